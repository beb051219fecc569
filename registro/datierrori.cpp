// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/datierrori.h"

#include "levels/bancafrasi.h"
#include "results/datierrori.h"

#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <map>

namespace velmora::registro {

namespace {
// A wrong-key line has exactly nine semicolon fields: 0 pupil, 1 level, 2 date and time, 3
// sentence, 4 position, 5 expected key, 6 typed key, 7 word (or the breakdown of an "altri" line),
// 8 kind.
constexpr int CampiErrori = 9;

// Returns a narrower view with no copy. Spaces and tabs are dropped at both ends, and a CR is also
// dropped at the end.
QByteArrayView senzaSpazi(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

// A whole number of at most nine digits, spaces around allowed; -1 when it is none.
qint64 intero(QByteArrayView v)
{
    v = senzaSpazi(v);
    // Nine digits keep the value below one billion, so it fits every field it is narrowed into.
    // There is no sign: "-3" gives -1, just like an empty field.
    if (v.isEmpty() || v.size() > 9)
        return -1;
    qint64 n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The fields of a semicolon line; a field in quotes keeps its semicolons and its doubled quotes
// stand for one. Views into the line, or into `copie` for a field that had doubled quotes.
bool campi(QByteArrayView riga, QVarLengthArray<QByteArrayView, CampiErrori>& fuori,
           QVarLengthArray<QByteArray, 2>& copie)
{
    qsizetype i = 0;
    for (;;) {
        // The check comes before each field is read. So a line only fails here when a tenth field
        // follows the ninth. A line with fewer fields still returns true, and analizza rejects it
        // by its count.
        if (fuori.size() == CampiErrori)
            return false;
        // A field is quoted only when the quote is its very first byte. A field like ` "a"` is
        // read unquoted, with its quotes kept as bytes.
        if (i < riga.size() && riga[i] == '"') {
            QByteArray testo;
            bool doppie = false;
            qsizetype j = i + 1;
            qsizetype inizio = j;
            for (;; ++j) {
                if (j >= riga.size())
                    return false; // a quote never closed
                if (riga[j] != '"')
                    continue;
                // For a doubled quote, the text up to and including its first quote is kept and
                // the second is skipped. So `"a""b"` builds `a"` and then appends `b`, giving
                // `a"b`.
                if (j + 1 < riga.size() && riga[j + 1] == '"') {
                    testo += riga.sliced(inizio, j + 1 - inizio);
                    doppie = true;
                    inizio = ++j + 1;
                    continue;
                }
                break;
            }
            // Only a field with doubled quotes is rebuilt, into `copie`. Any other quoted field
            // stays a view of the line between its quotes.
            if (doppie) {
                testo += riga.sliced(inizio, j - inizio);
                copie.append(testo);
                fuori.append(copie.back());
            } else {
                fuori.append(riga.sliced(i + 1, j - i - 1));
            }
            i = j + 1;
            // After a closing quote the line must end or a ';' must follow. Anything else, as in
            // `"a"b`, makes the line unreadable.
            if (i == riga.size())
                return true;
            if (riga[i] != ';')
                return false;
            ++i;
            continue;
        }
        const qsizetype fine = riga.indexOf(';', i);
        if (fine < 0) {
            // A line ending in ';' still yields a last, empty field: "a;" gives two fields.
            fuori.append(riga.sliced(i));
            return true;
        }
        fuori.append(riga.sliced(i, fine - i));
        i = fine + 1;
    }
}

std::optional<QChar> tasto(QByteArrayView campo)
{
    campo = senzaSpazi(campo);
    // A single ASCII byte is the key itself and needs no decoding: "e" gives 'e'. A trimmed empty
    // field gives no key, which analizza treats as unreadable.
    if (campo.size() == 1 && uchar(campo.front()) < 0x80)
        return QChar(char16_t(campo.front()));
    if (campo.isEmpty())
        return std::nullopt;
    const QString testo = decodificaRiga(campo);
    // A key field holds one character or a name: a space kept bare is the one exception.
    if (testo.isEmpty() && campo.contains(' '))
        return QChar(u' ');
    // Longer text is a key's name. tastoDaNome may know no such name, and then the line is
    // unreadable.
    return tastoDaNome(testo);
}

// The date and time of an exercise as the program writes it; or without its seconds, as a
// spreadsheet may save it again.
bool dataOra(QByteArrayView v, ErroreLetto& e)
{
    v = senzaSpazi(v);
    quint8 segni = 0;
    // The full form is tried first, and its SenzaSecondi bit is copied into the record.
    if (leggiDataOra(v, e.giorno, e.secondi, segni)) {
        e.senzaSecondi = segni & segno::SenzaSecondi;
        return true;
    }
    // The fallback is taken only when the first reading failed and there is exactly one ':'. Then
    // ":00" is appended, so "11-30-2006 10:07" is read as 10:07:00 and marked as having no
    // seconds.
    if (v.count(':') != 1)
        return false;
    e.senzaSecondi = true;
    return leggiDataOra(v.toByteArray() + ":00", e.giorno, e.secondi, segni);
}
} // namespace

quint32 AnalizzatoreErrori::numero(QByteArrayView byte, QHash<QByteArray, quint32>& numeri,
                                   QStringList& nuovi, quint32 primo)
{
    // The lookup key only points at the line's bytes, so a spelling already met costs no copy. The
    // hash gets its own copy at insert, because the line's buffer does not outlive the call.
    const QByteArray chiave = QByteArray::fromRawData(byte.data(), byte.size());
    const auto it = numeri.constFind(chiave);
    if (it != numeri.constEnd())
        return *it;
    // Numbers run on from `primo` in the order first met. Names start at 0. Words start at 1,
    // which leaves 0 to mean "no word". `nuovi` receives only the spellings new to this hash, in
    // that same order.
    const quint32 n = primo + quint32(numeri.size());
    numeri.insert(byte.toByteArray(), n);
    nuovi << decodificaRiga(byte);
    return n;
}

void AnalizzatoreErrori::svuota()
{
    // Clearing m_inizio also keeps the next line from reusing m_comune, whose name number belongs
    // to the forgotten numbering.
    m_nomi.clear();
    m_parole.clear();
    m_tipi.clear();
    m_inizio.clear();
}

EsitoRiga AnalizzatoreErrori::analizza(QByteArrayView riga, LottoErrori& lotto)
{
    if (riga.endsWith('\r'))
        riga.chop(1);
    if (senzaSpazi(riga).isEmpty())
        return EsitoRiga::Vuota;
    // A header is recognised by its first two field names. Any number of header lines is skipped,
    // wherever they appear.
    if (riga.startsWith("Nome alunno;Livello;"))
        return EsitoRiga::Intestazione;
    QVarLengthArray<QByteArrayView, CampiErrori> c;
    QVarLengthArray<QByteArray, 2> copie;
    if (!campi(riga, c, copie) || c.size() != CampiErrori)
        return EsitoRiga::Illeggibile;

    // Pupil, level, date and time: read again only when they change.
    const qsizetype lunghezzaInizio = c[2].data() + c[2].size() - riga.data();
    const bool comune = copie.isEmpty() && lunghezzaInizio >= 0 && lunghezzaInizio < riga.size() &&
                        !m_inizio.isEmpty() && riga.first(lunghezzaInizio) == m_inizio;
    // Starting from m_comune keeps pupil, level and date when the prefix matched. Otherwise those
    // fields are overwritten below.
    ErroreLetto e = m_comune;
    if (!comune) {
        const qint64 livello = intero(c[1]);
        const QByteArrayView nome = c[0];
        if (livello < PrimoLivelloErrori || livello > UltimoLivelloErrori || nome.isEmpty() ||
            !dataOra(c[2], e))
            return EsitoRiga::Illeggibile;
        e.livello = quint8(livello);
        e.nome = numero(nome, m_nomi, lotto.nomi, 0);
        m_comune = e;
        // The prefix is remembered only when it lies in the line itself. An empty one forces the
        // next line to be read in full.
        m_inizio = copie.isEmpty() && lunghezzaInizio >= 0 && lunghezzaInizio < riga.size()
                       ? riga.first(lunghezzaInizio).toByteArray()
                       : QByteArray();
    }

    const QByteArrayView tipo = senzaSpazi(c[8]);
    // "altri N" sums up N wrong keys past the exercise's limit. Field 7 then lists parts like
    // "Nome tipo 3". The last space of each part splits the kind's name from its count.
    if (tipo.startsWith("altri ")) {
        // The wrong keys past the exercise's limit, counted by kind in the word's field.
        const qint64 quanti = intero(tipo.sliced(6));
        if (quanti < 0)
            return EsitoRiga::Illeggibile;
        // A summary line is tied to no key, word or sentence, so those fields are zeroed rather
        // than inherited.
        e.parola = 0;
        e.posizione = 0;
        e.atteso = 0;
        e.battuto = 0;
        e.frase = 0;
        const qsizetype prima = lotto.righe.size();
        qint64 contati = 0;
        // `<=` lets the text after the last comma be read as a part. Parts without a positive
        // count or a known kind are skipped, and names are taken as Latin-1.
        for (qsizetype da = 0; da <= c[7].size();) {
            qsizetype a = c[7].indexOf(',', da);
            if (a < 0)
                a = c[7].size();
            const QByteArrayView parte = senzaSpazi(c[7].sliced(da, a - da));
            da = a + 1;
            const qsizetype spazio = parte.lastIndexOf(' ');
            const qint64 n = spazio > 0 ? intero(parte.sliced(spazio + 1)) : -1;
            const auto t =
                spazio > 0 ? tipoDaNome(QString::fromLatin1(parte.first(spazio))) : std::nullopt;
            if (n <= 0 || !t)
                continue;
            e.tipo = quint8(*t);
            e.quantita = quint32(n);
            lotto.righe.push_back(e);
            contati += n;
        }
        // What the breakdown does not say is counted as "altro".
        if (contati < quanti) {
            e.tipo = quint8(TipoErrore::Altro);
            e.quantita = quint32(quanti - contati);
            lotto.righe.push_back(e);
        }
        // A breakdown that adds up to more than its total is not trusted. Every row this line
        // pushed is dropped, and the line counts as unreadable.
        if (contati > quanti)
            lotto.righe.resize(size_t(prima));
        return contati > quanti ? EsitoRiga::Illeggibile : EsitoRiga::Record;
    }

    // A handful of kinds over a million lines: each spelling of a kind is decoded once (a field
    // that names none is not kept, so a damaged file cannot fill the memory with them).
    std::optional<TipoErrore> t;
    // The raw view is used again, so a known spelling is found without copying the field.
    const auto noto = m_tipi.constFind(QByteArray::fromRawData(tipo.data(), tipo.size()));
    if (noto != m_tipi.constEnd()) {
        t = *noto;
    } else if ((t = tipoDaNome(decodificaRiga(tipo)))) {
        m_tipi.insert(tipo.toByteArray(), *t);
    }
    const qint64 frase = intero(c[3]);
    // An empty position field means 0. esempioDellErrore treats position 0 as having no example.
    const qint64 posizione = senzaSpazi(c[4]).isEmpty() ? 0 : intero(c[4]);
    const auto battuto = tasto(c[6]);
    // An expected key that is truly empty, with no spaces, means none and is stored as character
    // 0. A field of spaces goes to tasto instead.
    const bool senzaAtteso = senzaSpazi(c[5]).isEmpty() && !c[5].contains(' ');
    const auto atteso = senzaAtteso ? std::optional<QChar>(QChar()) : tasto(c[5]);
    // Sentence and position must fit the 8-bit and 16-bit fields they are stored in.
    if (!t || frase < 0 || frase > 255 || posizione < 0 || posizione > 0xffff || !battuto ||
        !atteso)
        return EsitoRiga::Illeggibile;
    e.tipo = quint8(*t);
    e.frase = quint8(frase);
    e.posizione = quint16(posizione);
    e.battuto = battuto->unicode();
    e.atteso = atteso->unicode();
    e.quantita = 1;
    const QByteArrayView parola = senzaSpazi(c[7]);
    // The word is numbered from 1, so 0 can mean "no word".
    e.parola = parola.isEmpty() ? 0 : numero(parola, m_parole, lotto.parole, 1);
    lotto.righe.push_back(e);
    return EsitoRiga::Record;
}

// Lines are split on '\n'; analizza removes the CR of CRLF. A last line without a line end is
// still read, and a final line end adds no empty line. Only unreadable lines are counted: headers
// and blank lines are not.
void AnalizzatoreErrori::analizzaTutto(QByteArrayView dati, LottoErrori& lotto)
{
    qsizetype inizio = 0;
    while (inizio < dati.size()) {
        qsizetype fine = dati.indexOf('\n', inizio);
        if (fine < 0)
            fine = dati.size();
        if (analizza(dati.sliced(inizio, fine - inizio), lotto) == EsitoRiga::Illeggibile)
            ++lotto.illeggibili;
        inizio = fine + 1;
    }
}

void ErroriClasse::svuota()
{
    *this = ErroriClasse();
}

void ErroriClasse::aggiungi(LottoErrori&& lotto)
{
    m_nomi += lotto.nomi;
    m_parole += lotto.parole;
    // Names new in this batch get -1, meaning their pupil has not been looked up yet. collega
    // fills them in lazily.
    m_alunnoDelNome.resize(size_t(m_nomi.size()), -1);
    const size_t primo = m_righe.size();
    // The first reading is most of a file: taken over, not copied, so a million lines are not
    // held twice.
    if (m_righe.empty())
        m_righe.swap(lotto.righe);
    else
        m_righe.insert(m_righe.end(), lotto.righe.begin(), lotto.righe.end());
    // Only the new rows are grouped. The first of them is still compared with the last exercise so
    // far, so an exercise split across two batches stays one.
    for (size_t i = primo; i < m_righe.size(); ++i) {
        const ErroreLetto& e = m_righe[i];
        // An exercise's lines follow each other: they share pupil, level, date and time.
        const bool stesso = !m_esercizi.empty() && [&] {
            const ErroreLetto& p = m_righe[m_esercizi.back().inizio];
            return p.nome == e.nome && p.livello == e.livello && p.giorno == e.giorno &&
                   p.secondi == e.secondi;
        }();
        if (!stesso)
            m_esercizi.push_back({quint32(i), quint32(i), -1});
        // An exercise covers rows [inizio, fine), and fine grows with each row that matches.
        m_esercizi.back().fine = quint32(i + 1);
    }
}

namespace {
// The three parts do not overlap while the pupil is below 2^20 and the instant below 2^38. A date
// in 2006, near Julian day 2.45 million, gives about 2.1e11 seconds, and 2^38 is about 2.7e11.
// Levels 11..20 fit the six bits between.
quint64 chiave(quint32 alunno, int livello, qint64 tempo)
{
    // Pupil, level 11..20 and an instant (seconds or minutes since the Julian epoch) in one word.
    return (quint64(alunno) << 44) ^ (quint64(livello) << 38) ^ quint64(tempo);
}

// The instant keys and the keystroke estimate both take the level from here.
int livelloDellaRiga(const Registro&, const Riga& riga)
{
    return riga.livello;
}
} // namespace

// collega indexes only the rows past m_righeIndicizzate and keeps pupil numbers it has already
// found. This reset is what lets it index every row again and retry every exercise.
void ErroriClasse::scollega()
{
    for (Esercizio& e : m_esercizi)
        e.riga = -1;
    std::fill(m_alunnoDelNome.begin(), m_alunnoDelNome.end(), -1);
    m_perIstante.clear();
    m_perMinuto.clear();
    m_righeIndicizzate = 0;
    m_primoScollegato = 0;
    m_scollegati.clear();
}

void ErroriClasse::collega(const Registro& registro)
{
    const std::vector<Riga>& righe = registro.righe();
    // Exercises that failed before are retried only when this call indexes new rows. Without new
    // rows they cannot link.
    const bool nuoveRighe = righe.size() > m_righeIndicizzate;
    for (size_t i = m_righeIndicizzate; i < righe.size(); ++i) {
        const Riga& r = righe[i];
        const int livello = livelloDellaRiga(registro, r);
        // The first row of a key keeps it: the same exercise read twice is one.
        const quint64 k = chiave(r.alunno, livello, r.istante());
        if (!m_perIstante.contains(k))
            m_perIstante.insert(k, qint32(i));
        // A second index by whole minute serves the fallback below. A time whose seconds were
        // dropped still falls in the same minute: 10:07:45 and 10:07:00 both give the same key.
        const quint64 m = chiave(r.alunno, livello, r.istante() / 60);
        if (!m_perMinuto.contains(m))
            m_perMinuto.insert(m, qint32(i));
    }
    m_righeIndicizzate = righe.size();

    auto collegaUno = [&](Esercizio& es) {
        const ErroreLetto& e = m_righe[es.inizio];
        qint64& alunno = m_alunnoDelNome[e.nome];
        // Each name's pupil is looked up once and kept. A name with no pupil stays -1, so it is
        // looked up again on the next try.
        if (alunno < 0)
            alunno = registro.trovaAlunno(m_nomi[e.nome]);
        if (alunno < 0)
            return false;
        const qint64 istante = qint64(e.giorno) * 86400 + e.secondi;
        qint32 riga = m_perIstante.value(chiave(quint32(alunno), e.livello, istante), -1);
        // A spreadsheet may have dropped the seconds of either file.
        if (riga < 0)
            riga = m_perMinuto.value(chiave(quint32(alunno), e.livello, istante / 60), -1);
        es.riga = riga;
        return riga >= 0;
    };
    if (nuoveRighe) {
        // Exercises that now link leave the list of unlinked ones.
        std::erase_if(m_scollegati, [&](quint32 i) { return collegaUno(m_esercizi[i]); });
    }
    // Exercises added since the last call are tried once here. Those that fail wait in
    // m_scollegati, since m_primoScollegato then moves past them.
    for (size_t i = m_primoScollegato; i < m_esercizi.size(); ++i)
        if (m_esercizi[i].riga < 0 && !collegaUno(m_esercizi[i]))
            m_scollegati.push_back(quint32(i));
    m_primoScollegato = m_esercizi.size();
}

// This counts wrong keys, not exercises. An "altri" row adds its whole quantity.
qint64 ErroriClasse::scollegati() const
{
    qint64 n = 0;
    for (const Esercizio& es : m_esercizi)
        if (es.riga < 0)
            for (quint32 i = es.inizio; i < es.fine; ++i)
                n += m_righe[i].quantita;
    return n;
}

const std::vector<TipoErrore>& tipiInOrdine()
{
    // Built once: the kinds follow the group order of GruppiInOrdine, and within a group their
    // numeric order. Kinds of category Seguiti are left out.
    static const std::vector<TipoErrore> tipi = [] {
        std::vector<TipoErrore> v;
        for (Gruppo g : GruppiInOrdine)
            for (int t = 0; t < NumeroTipi; ++t)
                if (gruppoDi(TipoErrore(t)) == g &&
                    categoriaDi(TipoErrore(t)) != Categoria::Seguiti)
                    v.push_back(TipoErrore(t));
        return v;
    }();
    return tipi;
}

QString nomeGruppo(Gruppo g)
{
    switch (g) {
    case Gruppo::Ortografia:
        return QStringLiteral("Ortografia");
    case Gruppo::Battitura:
        return QStringLiteral("Battitura");
    case Gruppo::Altro:
        break;
    }
    // Gruppo::Altro and any value the switch does not name both give "Altro".
    return QStringLiteral("Altro");
}

// This counts registry rows with errors that no exercise links to, from the earliest linked
// exercise on. Rows before that instant are not counted, and with nothing linked `primo` stays at
// its maximum, so the result is 0.
qint64 ErroriClasse::senzaDettaglio(const Registro& registro) const
{
    const std::vector<Riga>& righe = registro.righe();
    std::vector<char> collegata(righe.size(), 0);
    qint64 primo = std::numeric_limits<qint64>::max();
    for (const Esercizio& es : m_esercizi)
        if (es.riga >= 0 && size_t(es.riga) < righe.size()) {
            collegata[size_t(es.riga)] = 1;
            primo = std::min(primo, righe[size_t(es.riga)].istante());
        }
    qint64 n = 0;
    for (size_t i = 0; i < righe.size(); ++i)
        n += righe[i].errori > 0 && !collegata[i] && righe[i].istante() >= primo;
    return n;
}

namespace {
template <typename Scelto>
qint64 sommaDei(const std::array<qint64, NumeroTipi>& tipi, Scelto scelto)
{
    qint64 n = 0;
    for (int t = 0; t < NumeroTipi; ++t)
        if (scelto(TipoErrore(t)))
            n += tipi[size_t(t)];
    return n;
}
} // namespace

qint64 Conteggi::somma(Gruppo g) const
{
    return sommaDei(tipi, [g](TipoErrore t) { return gruppoDi(t) == g; });
}

qint64 Conteggi::somma(Categoria c) const
{
    return sommaDei(tipi, [c](TipoErrore t) { return categoriaDi(t) == c; });
}

qint64 Conteggi::totale() const
{
    // Keys typed after an error (seguiti) count toward the total along with every kind.
    qint64 n = seguiti;
    for (qint64 v : tipi)
        n += v;
    return n;
}

qint64 battuteStimate(int livello, qint64 frasi, qint64 errori)
{
    // Built once: the average sentence length of each bank level, with the average over all levels
    // at index 0.
    static const std::array<double, NumLivelli + 1> medie = [] {
        std::array<double, NumLivelli + 1> m{};
        double tutte = 0;
        int quante = 0;
        for (int l = 1; l <= NumLivelli; ++l) {
            double somma = 0;
            for (const char16_t* f : frasiDelLivello(l))
                somma += double(std::char_traits<char16_t>::length(f));
            m[size_t(l)] = somma / double(frasiDelLivello(l).size());
            tutte += somma;
            quante += int(frasiDelLivello(l).size());
        }
        m[0] = tutte / quante; // a level the bank does not have
        return m;
    }();
    // Levels 11..20 map to bank levels 1..10; any other level uses the overall average. For
    // example, 4 sentences averaging 30.25 characters and 3 errors give 121 + 3 = 124. Negative
    // errors add nothing.
    const int indice = livello >= 11 && livello <= 20 ? livello - 10 : 0;
    return qint64(double(frasi) * medie[size_t(indice)] + 0.5) + std::max<qint64>(0, errori);
}

namespace {
std::vector<char> ammesse(const Registro& registro, const std::vector<quint32>& indici)
{
    std::vector<char> a(registro.righe().size(), 0);
    // Indices past the registry's rows are ignored.
    for (quint32 i : indici)
        if (i < a.size())
            a[i] = 1;
    return a;
}

// Each admitted row's exercise of wrong keys, -1 for none.
std::vector<qint32> eserciziDelleRighe(const Registro& registro, const ErroriClasse& errori,
                                       const std::vector<char>& ammessa)
{
    std::vector<qint32> es(registro.righe().size(), -1);
    const auto& esercizi = errori.esercizi();
    // When several exercises link to one row, the first in order keeps it, just as collega lets
    // the first row of a key keep it.
    for (size_t i = 0; i < esercizi.size(); ++i) {
        const qint32 r = esercizi[i].riga;
        if (r >= 0 && size_t(r) < es.size() && ammessa[size_t(r)] && es[size_t(r)] < 0)
            es[size_t(r)] = qint32(i);
    }
    return es;
}

void conta(const ErroriClasse& errori, const ErroriClasse::Esercizio& es, Conteggi& c)
{
    for (quint32 i = es.inizio; i < es.fine; ++i) {
        const ErroreLetto& e = errori.righe()[i];
        if (e.tipo == quint8(TipoErrore::Seguito))
            c.seguiti += e.quantita;
        else
            c.tipi[e.tipo < NumeroTipi ? e.tipo : size_t(TipoErrore::Altro)] += e.quantita;
    }
}

qint64 battuteDellaRiga(const Registro& registro, const Riga& r)
{
    return battuteStimate(livelloDellaRiga(registro, r), r.frasi, r.errori);
}
} // namespace

Periodo periodoAdatto(QDate da, QDate a)
{
    // A range longer than 122 days is grouped by month. A shorter range, or an invalid date, is
    // grouped by week.
    return da.isValid() && a.isValid() && da.daysTo(a) > 122 ? Periodo::Mese : Periodo::Settimana;
}

std::vector<PuntoErrori> erroriNelTempo(const Registro& registro, const ErroriClasse& errori,
                                        quint32 alunno, const std::vector<quint32>& indici,
                                        Periodo periodo)
{
    const std::vector<char> ammessa = ammesse(registro, indici);
    const std::vector<qint32> es = eserciziDelleRighe(registro, errori, ammessa);
    std::map<qint64, PuntoErrori> punti;
    // Each index must be below the registry's row count, since the rows are read without a check.
    for (quint32 i : indici) {
        const Riga& r = registro.righe()[i];
        if (r.alunno != alunno)
            continue;
        // Without the wrong keys of an exercise that had some, neither side of the rate counts.
        if (es[i] < 0 && r.errori > 0)
            continue;
        const QDate giorno = QDate::fromJulianDay(r.giorno);
        // A week starts on Monday, as dayOfWeek counts from Monday = 1. A Wednesday (3) moves back
        // 2 days.
        const QDate inizio = periodo == Periodo::Settimana
                                 ? giorno.addDays(1 - giorno.dayOfWeek())
                                 : QDate(giorno.year(), giorno.month(), 1);
        // The map keyed by the period's Julian day returns the points in date order.
        PuntoErrori& p = punti[inizio.toJulianDay()];
        p.inizio = inizio;
        ++p.esercizi;
        p.battute += battuteDellaRiga(registro, r);
        if (es[i] >= 0)
            conta(errori, errori.esercizi()[size_t(es[i])], p.conteggi);
    }
    std::vector<PuntoErrori> v;
    v.reserve(punti.size());
    for (auto& [chiave, p] : punti)
        v.push_back(std::move(p));
    return v;
}

std::vector<ParolaSbagliata> paroleSbagliate(const Registro& registro, const ErroriClasse& errori,
                                             quint32 alunno, const std::vector<quint32>& indici,
                                             int quante)
{
    const std::vector<char> ammessa = ammesse(registro, indici);
    QHash<quint32, std::array<qint64, NumeroTipi>> perParola;
    for (const ErroriClasse::Esercizio& es : errori.esercizi()) {
        if (es.riga < 0 || !ammessa[size_t(es.riga)] ||
            registro.righe()[size_t(es.riga)].alunno != alunno)
            continue;
        for (quint32 i = es.inizio; i < es.fine; ++i) {
            const ErroreLetto& e = errori.righe()[i];
            // Only spelling kinds tied to a word are counted, per word and per kind.
            if (e.parola != 0 && e.tipo < NumeroTipi &&
                gruppoDi(e.tipoErrore()) == Gruppo::Ortografia)
                perParola[e.parola][e.tipo] += e.quantita;
        }
    }
    std::vector<ParolaSbagliata> v;
    v.reserve(size_t(perParola.size()));
    for (auto it = perParola.cbegin(); it != perParola.cend(); ++it) {
        ParolaSbagliata p{errori.parola(it.key()), 0, TipoErrore::Altro};
        qint64 massimo = 0;
        for (int t = 0; t < NumeroTipi; ++t) {
            p.volte += it.value()[size_t(t)];
            // The prevailing kind is the one with the most errors. On a tie the lower kind number
            // stays.
            if (it.value()[size_t(t)] > massimo) {
                massimo = it.value()[size_t(t)];
                p.tipo = TipoErrore(t);
            }
        }
        v.push_back(std::move(p));
    }
    std::sort(v.begin(), v.end(), [](const ParolaSbagliata& a, const ParolaSbagliata& b) {
        // Words are sorted most frequent first, and by their text on equal counts. A negative
        // `quante` keeps them all.
        return a.volte != b.volte ? a.volte > b.volte : a.parola < b.parola;
    });
    if (quante >= 0 && v.size() > size_t(quante))
        v.resize(size_t(quante));
    return v;
}

std::optional<Esempio> esempioDellErrore(const ErroreLetto& e, QStringView parola)
{
    if (e.posizione == 0 || e.atteso == 0 || parola.isEmpty())
        return std::nullopt;
    // Level 11 uses bank level 1. The position counts from 1. The first sentence whose character
    // there is the expected key, and whose word around it is `parola`, gives the example.
    for (const char16_t* testo : frasiDelLivello(e.livello - 10)) {
        const QStringView frase(testo);
        const Tratto t = trattoParola(frase, e.posizione);
        if (e.posizione <= frase.size() && frase[e.posizione - 1] == QChar(e.atteso) &&
            frase.sliced(t.inizio, t.fine - t.inizio) == parola)
            return esempioDi(frase, e.posizione, QChar(e.battuto), e.tipoErrore());
    }
    return std::nullopt;
}

std::vector<VoceErrori> erroriDellaClasse(const Registro& registro, const ErroriClasse& errori,
                                          const std::vector<quint32>& indici)
{
    const std::vector<char> ammessa = ammesse(registro, indici);
    const std::vector<qint32> es = eserciziDelleRighe(registro, errori, ammessa);
    QHash<quint32, size_t> posto;
    std::vector<VoceErrori> voci;
    for (quint32 i : indici) {
        const Riga& r = registro.righe()[i];
        auto it = posto.constFind(r.alunno);
        // There is one entry per pupil, in the order the pupils are first met in `indici`.
        if (it == posto.constEnd()) {
            it = posto.insert(r.alunno, voci.size());
            voci.push_back({});
            voci.back().alunno = r.alunno;
        }
        VoceErrori& v = voci[*it];
        ++v.esercizi;
        // A row with errors but no detail counts as an exercise. It is kept out of keystrokes and
        // counts, so it does not lower the rate.
        if (es[i] < 0 && r.errori > 0) {
            ++v.senzaDettaglio;
            continue;
        }
        v.battute += battuteDellaRiga(registro, r);
        if (es[i] >= 0)
            conta(errori, errori.esercizi()[size_t(es[i])], v.conteggi);
    }
    return voci;
}

std::vector<std::array<bool, NumeroTipi>> valoriMaggiori(const std::vector<VoceErrori>& voci,
                                                         int quanti)
{
    std::vector<std::array<bool, NumeroTipi>> segni(voci.size());
    std::vector<double> valori(voci.size());
    for (int t = 0; t < NumeroTipi; ++t) {
        for (size_t i = 0; i < voci.size(); ++i)
            valori[i] = voci[i].ogniCento(voci[i].conteggi.tipi[size_t(t)]);
        std::vector<double> ordinati = valori;
        std::sort(ordinati.begin(), ordinati.end(), std::greater<>());
        // The threshold is the `quanti`-th largest rate, and every entry reaching it is marked,
        // ties included. A rate of 0 is never marked. With rates 5, 3, 3, 1 and quanti 2, three
        // entries are marked.
        const double soglia =
            ordinati.empty() ? 0 : ordinati[std::min(ordinati.size(), size_t(quanti)) - 1];
        for (size_t i = 0; i < voci.size(); ++i)
            segni[i][size_t(t)] = valori[i] > 0 && valori[i] >= soglia;
    }
    return segni;
}

} // namespace velmora::registro
