// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "errori/classificatore.h"

#include "errori/tastiera.h"
#include "state/giudizio.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr std::array<const char16_t*, NumeroTipi> Nomi = {u"Esc",
                                                          u"correzione",
                                                          u"tasto tenuto",
                                                          u"pausa",
                                                          u"variante",
                                                          u"maiuscola",
                                                          u"accento",
                                                          u"apostrofo",
                                                          u"parole unite",
                                                          u"parola spezzata",
                                                          u"grafema omofono",
                                                          u"doppia",
                                                          u"h",
                                                          u"suoni simili",
                                                          u"punteggiatura",
                                                          u"lettera saltata",
                                                          u"tasto vicino",
                                                          u"altro"};

// The bank writes these words otherwise than the standard spelling. A pupil who types the
// standard letter knows the rule: that key is no spelling mistake.
constexpr std::array<Variante, 11> Varianti = {{
    {u"un chiodo arruginito", u"arruginito", u"arrugginito"},
    {u"ci piacciono le coscie di pollo", u"coscie", u"cosce"},
    {u"non è il momento dei perchè", u"perchè", u"perché"},
    {u"nè di giorno nè di sera", u"nè", u"né"},
    {u"faceva tutto da sè", u"sè", u"sé"},
    {u"chi fa da sè fa per tre", u"sè", u"sé"},
    {u"erano ventitrè amici", u"ventitrè", u"ventitré"},
    // The pronoun: "tè" is the drink.
    {u"è veramente adatto a tè", u"tè", u"te"},
    {u"questo libro non è per tè", u"tè", u"te"},
    // The people, and Michelangelo's statue, take a capital.
    {u"Giulio Cesare sconfisse i galli.", u"galli", u"Galli"},
    {u"La pietà di Michelangelo.", u"pietà", u"Pietà"},
}};

bool apostrofo(QChar c)
{
    return c == u'\'' || c == u'\u2019' || c == u'`' || c == u'\u00b4';
}

bool diParola(QChar c)
{
    return c.isLetter() || apostrofo(c);
}

// A mark of punctuation: neither letter, digit, space, control nor apostrophe.
bool segno(QChar c)
{
    return !c.isLetterOrNumber() && !c.isSpace() && c.unicode() >= 0x20 && c.unicode() != 0x7f &&
           !apostrofo(c);
}

// The letter without accent, in lower case: "È" gives 'e'.
QChar base(QChar c)
{
    const QChar m = c.toLower();
    switch (m.unicode()) {
    case u'à':
    case u'á':
        return u'a';
    case u'è':
    case u'é':
        return u'e';
    case u'ì':
    case u'í':
        return u'i';
    case u'ò':
    case u'ó':
        return u'o';
    case u'ù':
    case u'ú':
        return u'u';
    default:
        return m;
    }
}

bool vocale(QChar c)
{
    const QChar b = base(c);
    return b == u'a' || b == u'e' || b == u'i' || b == u'o' || b == u'u';
}

bool consonante(QChar c)
{
    return c.isLetter() && !vocale(c);
}

bool accentata(QChar c)
{
    return vocale(c) && base(c) != c.toLower();
}

// The phrase around the expected character, as the rules read it: `prima(1)` is the character
// just typed, `dopo(1)` the one after the expected; a null QChar outside the phrase.
struct Intorno
{
    QStringView frase;
    qsizetype i; // index of the expected character

    QChar prima(int n) const { return i - n >= 0 ? frase[i - n] : QChar(); }
    QChar dopo(int n) const { return i + n < frase.size() ? frase[i + n] : QChar(); }
    bool inizioParola() const { return !diParola(prima(1)); }
};

bool variante(const Intorno& f, QChar battuto)
{
    for (const Variante& v : Varianti) {
        if (f.frase != QStringView(v.frase))
            continue;
        const QStringView parola(v.parola);
        const QStringView standard(v.standard);
        // Every whole occurrence of the word that holds the expected character.
        for (qsizetype inizio = f.frase.indexOf(parola); inizio >= 0;
             inizio = f.frase.indexOf(parola, inizio + 1)) {
            const qsizetype k = f.i - inizio;
            const qsizetype fine = inizio + parola.size();
            if (k < 0 || k >= parola.size() || (inizio > 0 && diParola(f.frase[inizio - 1])) ||
                (fine < f.frase.size() && diParola(f.frase[fine])))
                continue;
            if (k < standard.size() && standard[k] == battuto && parola.left(k) == standard.left(k))
                return true;
        }
    }
    return false;
}

bool grafemaOmofono(const Intorno& f, QChar atteso, QChar battuto)
{
    const QChar a = base(atteso);
    const QChar b = base(battuto);
    // c and q sound the same before u: quaderno, scuola, acqua.
    if ((a == u'c' || a == u'q') && (b == u'c' || b == u'q') && a != b)
        return true;
    const QChar p1 = base(f.prima(1));
    const QChar p2 = base(f.prima(2));
    const QChar d1 = base(f.dopo(1));
    // An i that is not heard, added after c or g before e: "ciero", "gielato", "pescie".
    if (a == u'e' && b == u'i' && (p1 == u'c' || p1 == u'g'))
        return true;
    // ...or left out where the spelling has it: "cielo", "scienza".
    if (a == u'i' && (p1 == u'c' || p1 == u'g') && d1 == u'e' && battuto == f.dopo(1))
        return true;
    // gli before a vowel: "meglio", "biglie"; the i is not heard.
    if (a == u'i' && p1 == u'l' && p2 == u'g' && vocale(f.dopo(1)) && d1 != u'i' &&
        battuto == f.dopo(1))
        return true;
    // gn needs no i: "montagna", not "montagnia".
    if (b == u'i' && p1 == u'n' && p2 == u'g' && vocale(atteso) && a != u'i')
        return true;
    return false;
}

bool doppia(const Intorno& f, QChar atteso, QChar battuto)
{
    const QChar p1 = f.prima(1);
    // The second of a double left out: the key is the letter after it ("mama", "orechie").
    if (atteso == p1 && atteso.isLetter() && !f.dopo(1).isNull() && battuto == f.dopo(1))
        return true;
    // A single consonant typed twice ("ammico"), unless it was double already.
    return battuto == p1 && consonante(battuto) && f.prima(2) != p1;
}

bool h(const Intorno& f, QChar atteso, QChar battuto)
{
    const bool attesaH = atteso.toLower() == u'h';
    const bool battutaH = battuto.toLower() == u'h';
    // Left out: the key is the letter after it ("cieso" for "chiesa", "a" for "ha").
    if (attesaH)
        return battuto == f.dopo(1);
    if (!battutaH)
        return false;
    // Added where an h can go: after c or g ("chena"), or at a word's start before a vowel
    // ("ha casa" for "a casa"). Elsewhere an h is a finger on the key beside g or j.
    const QChar p1 = base(f.prima(1));
    return p1 == u'c' || p1 == u'g' || (f.inizioParola() && vocale(atteso));
}

bool suoniSimili(QChar atteso, QChar battuto)
{
    static constexpr char16_t Coppie[][2] = {{u'p', u'b'}, {u't', u'd'}, {u'f', u'v'}, {u'c', u'g'},
                                             {u's', u'z'}, {u'r', u'l'}, {u'm', u'n'}};
    const QChar a = base(atteso);
    const QChar b = base(battuto);
    return std::any_of(std::begin(Coppie), std::end(Coppie), [&](const char16_t(&c)[2]) {
        return (a == c[0] && b == c[1]) || (a == c[1] && b == c[0]);
    });
}
} // namespace

Gruppo gruppoDi(TipoErrore tipo)
{
    switch (tipo) {
    case TipoErrore::TastoVicino:
    case TipoErrore::TastoTenuto:
    case TipoErrore::Pausa:
        return Gruppo::Battitura;
    case TipoErrore::Esc:
    case TipoErrore::Correzione:
    case TipoErrore::Variante:
    case TipoErrore::Altro:
        return Gruppo::Altro;
    default:
        return Gruppo::Ortografia;
    }
}

QString nomeTipo(TipoErrore tipo)
{
    return QString::fromUtf16(Nomi[size_t(tipo)]);
}

std::optional<TipoErrore> tipoDaNome(QStringView nome)
{
    for (int i = 0; i < NumeroTipi; ++i)
        if (nome.compare(QStringView(Nomi[size_t(i)]), Qt::CaseInsensitive) == 0)
            return TipoErrore(i);
    return std::nullopt;
}

const std::array<Variante, 11>& variantiDellaBanca()
{
    return Varianti;
}

TipoErrore classifica(const TastoSbagliato& t)
{
    const char16_t b = t.battuto.unicode();
    if (b == TastoEsc)
        return TipoErrore::Esc;
    if (b == TastoCancella)
        return TipoErrore::Correzione;
    if (t.ripetuto)
        return TipoErrore::TastoTenuto;
    if (!t.atteso)
        return TipoErrore::Pausa;
    const QChar atteso = *t.atteso;
    const QChar battuto = t.battuto;
    const Intorno f{t.frase, qsizetype(t.posizione) - 1};

    if (variante(f, battuto))
        return TipoErrore::Variante;
    if (atteso.isLetter() && atteso.toLower() == battuto.toLower())
        return TipoErrore::Maiuscola;
    // The accent written as an apostrophe ("perche'") is an accent missing.
    if ((vocale(atteso) && vocale(battuto) && base(atteso) == base(battuto)) ||
        (accentata(atteso) && apostrofo(battuto)))
        return TipoErrore::Accento;
    if (apostrofo(atteso) || apostrofo(battuto))
        return TipoErrore::Apostrofo;
    if (atteso == u' ' && battuto.isLetter())
        return TipoErrore::ParoleUnite;
    // A space for a word's last letter leaves the letter out rather than splitting the word.
    if (battuto == u' ' && atteso.isLetter() && f.dopo(1).isLetter())
        return TipoErrore::ParolaSpezzata;
    if (grafemaOmofono(f, atteso, battuto))
        return TipoErrore::GrafemaOmofono;
    if (doppia(f, atteso, battuto))
        return TipoErrore::Doppia;
    if (h(f, atteso, battuto))
        return TipoErrore::H;
    if (suoniSimili(atteso, battuto))
        return TipoErrore::SuoniSimili;
    if (segno(atteso) || (atteso == u' ' && segno(battuto)))
        return TipoErrore::Punteggiatura;
    if (!f.dopo(1).isNull() && battuto == f.dopo(1))
        return TipoErrore::LetteraSaltata;
    if (tastiVicini(atteso, battuto))
        return TipoErrore::TastoVicino;
    return TipoErrore::Altro;
}

QString parolaDi(QStringView frase, int posizione)
{
    qsizetype i = qsizetype(posizione) - 1;
    if (i < 0 || i >= frase.size())
        return {};
    if (!diParola(frase[i])) {
        qsizetype j = i - 1;
        while (j >= 0 && !diParola(frase[j]))
            --j;
        if (j < 0) {
            j = i + 1;
            while (j < frase.size() && !diParola(frase[j]))
                ++j;
            if (j >= frase.size())
                return {};
        }
        i = j;
    }
    qsizetype inizio = i;
    qsizetype fine = i + 1;
    while (inizio > 0 && diParola(frase[inizio - 1]))
        --inizio;
    while (fine < frase.size() && diParola(frase[fine]))
        ++fine;
    return frase.mid(inizio, fine - inizio).toString();
}

} // namespace velmora
