# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Turns one page of pagine.txt, in one language, into a manual page in roff:
#   awk -v pagina=velmora -v lingua=it -v data=2026-12-13 -v fonte="Velmora di parole 1.1.0" \
#       -f roff.awk pagine.txt > velmora.6
# The format of the source is described at its head.

function errore(messaggio) {
    printf "%s:%d: %s\n", FILENAME, riga_errore, messaggio > "/dev/stderr"
    fallito = 1
    exit 1
}

# Plain text to roff: backslashes and hyphens escaped, **bold** and __italic__ marked up.
function testo(s,    prima) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    while (match(s, /\*\*[^*]+\*\*/))
        s = substr(s, 1, RSTART - 1) "\\fB" substr(s, RSTART + 2, RLENGTH - 4) "\\fR" \
            substr(s, RSTART + RLENGTH)
    while (match(s, /__[^_]+__/))
        s = substr(s, 1, RSTART - 1) "\\fI" substr(s, RSTART + 2, RLENGTH - 4) "\\fR" \
            substr(s, RSTART + RLENGTH)
    prima = substr(s, 1, 1)
    if (prima == "." || prima == "'")
        s = "\\&" s
    return s
}

# The Italian or English half of "Italiano | English".
function meta(s,    parti) {
    if (split(s, parti, / *\| */) != 2)
        errore("expected \"italiano | english\": " s)
    return lingua == "it" ? parti[1] : parti[2]
}

function chiudi_righe() {
    if (righe == "rientrate")
        print ".fi\n.RE"
    else if (righe == "piane")
        print ".fi"
    righe = ""
}

# A line of text of the chosen language, after its tag.
function emetti_testo(s,    modo) {
    if (s == "") {
        chiudi_righe()
        paragrafo = scritto
        return
    }
    modo = substr(s, 1, 2)
    if (modo == ": ") {
        chiudi_righe()
        print ".TP"
        print testo(substr(s, 3))
        paragrafo = 0
        scritto = 0
        return
    }
    if (modo == "| " || modo == "> ") {
        if (righe != (modo == "> " ? "rientrate" : "piane")) {
            chiudi_righe()
            if (paragrafo)
                print ".PP"
            paragrafo = 0
            righe = modo == "> " ? "rientrate" : "piane"
            print (righe == "rientrate" ? ".RS 4\n.nf" : ".nf")
        }
        print testo(substr(s, 3))
        scritto = 1
        return
    }
    chiudi_righe()
    if (paragrafo)
        print ".PP"
    paragrafo = 0
    print testo(s)
    scritto = 1
}

# Lines da..a of the source, with @usa expanded.
function emetti(da, a,    i, r, etichetta, resto) {
    for (i = da; i <= a; i++) {
        r = sorgente[i]
        riga_errore = i
        if (r ~ /^#/)
            continue
        if (r ~ /^[ \t]*$/) {
            emetti_testo("")
            continue
        }
        if (r ~ /^@usa /) {
            resto = substr(r, 6)
            if (!(resto in blocco_da))
                errore("no block named " resto)
            emetti(blocco_da[resto], blocco_a[resto])
            continue
        }
        if (r ~ /^@sezione /) {
            chiudi_righe()
            print ".SH \"" meta(substr(r, 10)) "\""
            paragrafo = 0
            scritto = 0
            continue
        }
        if (r == "@dentro" || r == "@fuori") {
            chiudi_righe()
            print (r == "@dentro" ? ".RS" : ".RE")
            paragrafo = 0
            continue
        }
        if (r ~ /^@/)
            errore("unknown directive: " r)
        etichetta = r
        sub(/ .*/, "", etichetta)
        if (etichetta != "it" && etichetta != "en" && etichetta != "*")
            errore("a line starts with it, en, * or @: " r)
        if (etichetta != "*" && etichetta != lingua)
            continue
        resto = length(r) > length(etichetta) ? substr(r, length(etichetta) + 2) : ""
        emetti_testo(resto)
    }
}

{ sorgente[NR] = $0 }

END {
    if (fallito)
        exit 1
    if (lingua != "it" && lingua != "en")
        errore("lingua must be it or en")
    # Where each block and the page start and end; a page ends where a page or a block starts.
    for (i = 1; i <= NR; i++) {
        riga_errore = i
        r = sorgente[i]
        if (r ~ /^@blocco /) {
            nome = substr(r, 9)
            blocco_da[nome] = i + 1
            for (j = i + 1; j <= NR && sorgente[j] != "@fine"; j++)
                ;
            if (j > NR)
                errore("@blocco without @fine")
            blocco_a[nome] = j - 1
            i = j
        }
    }
    for (i = 1; i <= NR; i++) {
        riga_errore = i
        r = sorgente[i]
        if (pagina_da && r ~ /^@(pagina|blocco) /)
            break
        if (pagina_da || r !~ /^@pagina /)
            continue
        split(substr(r, 9), campi, / /)
        if (campi[1] != pagina)
            continue
        sezione = campi[2]
        manuale = meta(substr(r, 9 + length(campi[1]) + length(campi[2]) + 2))
        pagina_da = i + 1
    }
    if (!pagina_da)
        errore("no page named " pagina)
    pagina_a = i - 1
    print "'\\\" -*- coding: UTF-8 -*-"
    print ".\\\" Made from docs/manuale/pagine.txt by docs/manuale/roff.awk."
    print ".TH \"" toupper(pagina) "\" \"" sezione "\" \"" data "\" \"" fonte "\" \"" manuale "\""
    # Ragged right, and no hyphens: groff's patterns are English, and paths must stay whole.
    print ".ad l\n.nh"
    emetti(pagina_da, pagina_a)
    chiudi_righe()
}
