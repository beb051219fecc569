// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "errori/classificatore.h"

#include "errori/lettere.h"
#include "errori/tastiera.h"
#include "state/giudizio.h"

#include <algorithm>

namespace velmora {

using namespace lettere;

namespace {
struct Voce
{
    const char16_t* nome;
    Categoria categoria;
};
// Each kind's name in the files and its group, in the order of TipoErrore.
constexpr std::array<Voce, NumeroTipi> Voci = {{
    {u"Esc", Categoria::Altro},
    {u"correzione", Categoria::Altro},
    {u"tasto tenuto", Categoria::Battitura},
    {u"pausa", Categoria::Battitura},
    {u"seguito", Categoria::Seguiti},
    {u"variante", Categoria::Altro},
    {u"maiuscola", Categoria::MaiuscolePunteggiatura},
    {u"accento", Categoria::AccentiDoppie},
    {u"apostrofo", Categoria::NonFonologici},
    {u"parole unite", Categoria::NonFonologici},
    {u"spazio doppio", Categoria::Battitura},
    {u"parola spezzata", Categoria::NonFonologici},
    {u"grafema omofono", Categoria::NonFonologici},
    {u"doppia", Categoria::AccentiDoppie},
    {u"h", Categoria::NonFonologici},
    {u"suoni simili", Categoria::Fonologici},
    {u"punteggiatura", Categoria::MaiuscolePunteggiatura},
    {u"lettera saltata", Categoria::Fonologici},
    {u"tasto vicino", Categoria::Battitura},
    {u"inversione", Categoria::Fonologici},
    {u"lettera aggiunta", Categoria::Fonologici},
    {u"sillaba saltata", Categoria::Fonologici},
    {u"sillaba aggiunta", Categoria::Fonologici},
    {u"altro", Categoria::Altro},
}};

constexpr std::array<const char16_t*, NumeroCategorie> NomiCategorie = {
    u"errori fonologici",
    u"errori non fonologici",
    u"accenti e doppie",
    u"maiuscole e punteggiatura",
    u"battitura",
    u"altro",
    u"seguiti"};

// The phrase around the expected character, as the rules read it: `prima(1)` is the character
// just typed, `dopo(1)` the one after the expected; a null QChar outside the phrase.
struct Intorno
{
    QStringView frase;
    qsizetype i; // index of the expected character

    QChar prima(int n) const { return i - n >= 0 ? frase[i - n] : QChar(); }
    QChar dopo(int n) const { return i + n < frase.size() ? frase[i + n] : QChar(); }
    // A word, or what follows its apostrophe ("l'anno"), starts at the expected character.
    bool inizioParola() const { return !prima(1).isLetter(); }
};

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
    if (a == u'i' && (p1 == u'c' || p1 == u'g') && d1 == u'e' && stessa(battuto, f.dopo(1)))
        return true;
    // cq written c: "acuisto", "acua".
    if (a == u'q' && p1 == u'c' && d1 == u'u' && stessa(battuto, f.dopo(1)))
        return true;
    // gli before a vowel: "meglio", "biglie"; the i is not heard.
    if (a == u'i' && p1 == u'l' && p2 == u'g' && vocale(f.dopo(1)) && d1 != u'i' &&
        stessa(battuto, f.dopo(1)))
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
    if (atteso == p1 && atteso.isLetter() && stessa(battuto, f.dopo(1)))
        return true;
    // A single consonant typed twice ("ammico"), unless it was double already.
    return stessa(battuto, p1) && consonante(battuto) && !stessa(f.prima(2), p1);
}

bool h(const Intorno& f, QChar atteso, QChar battuto)
{
    const bool attesaH = atteso.toLower() == u'h';
    const bool battutaH = battuto.toLower() == u'h';
    // Left out: the key is the letter after it ("cieso" for "chiesa", "a" for "ha").
    if (attesaH)
        return stessa(battuto, f.dopo(1));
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

Categoria categoriaDi(TipoErrore tipo)
{
    return Voci[size_t(tipo)].categoria;
}

QString nomeCategoria(Categoria categoria)
{
    return QString::fromUtf16(NomiCategorie[size_t(categoria)]);
}

bool ortografica(Categoria categoria)
{
    return perIGenitori(categoria) || categoria == Categoria::MaiuscolePunteggiatura;
}

bool perIGenitori(Categoria categoria)
{
    return categoria == Categoria::Fonologici || categoria == Categoria::NonFonologici ||
           categoria == Categoria::AccentiDoppie;
}

Gruppo gruppoDi(TipoErrore tipo)
{
    const Categoria c = categoriaDi(tipo);
    if (ortografica(c))
        return Gruppo::Ortografia;
    return c == Categoria::Battitura ? Gruppo::Battitura : Gruppo::Altro;
}

QString nomeTipo(TipoErrore tipo)
{
    return QString::fromUtf16(Voci[size_t(tipo)].nome);
}

std::optional<TipoErrore> tipoDaNome(QStringView nome)
{
    for (int i = 0; i < NumeroTipi; ++i)
        if (nome.compare(QStringView(Voci[size_t(i)].nome), Qt::CaseInsensitive) == 0)
            return TipoErrore(i);
    return std::nullopt;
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

    if (atteso.isLetter() && atteso.toLower() == battuto.toLower())
        return TipoErrore::Maiuscola;
    // The accent written as an apostrophe ("perche'") is an accent missing.
    if ((vocale(atteso) && vocale(battuto) && base(atteso) == base(battuto)) ||
        (accentata(atteso) && apostrofo(battuto)))
        return TipoErrore::Accento;
    if (apostrofo(atteso) || apostrofo(battuto))
        return TipoErrore::Apostrofo;
    // Only the next word's own first letter joins the words: any other letter is the pupil's
    // word going on ("uno cane").
    if (atteso == u' ' && battuto.isLetter() && stessa(battuto, f.dopo(1)))
        return TipoErrore::ParoleUnite;
    // A space for a word's last letter leaves the letter out rather than splitting the word; at
    // a word's start it splits nothing: the thumb hit the bar again.
    if (battuto == u' ' && atteso.isLetter() && f.dopo(1).isLetter())
        return f.prima(1).isNull() || f.prima(1).isSpace() ? TipoErrore::SpazioDoppio
                                                           : TipoErrore::ParolaSpezzata;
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
    if (stessa(battuto, f.dopo(1)))
        return TipoErrore::LetteraSaltata;
    if (tastiVicini(atteso, battuto))
        return TipoErrore::TastoVicino;
    return TipoErrore::Altro;
}

Tratto trattoParola(QStringView frase, int posizione)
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
    Tratto t{i, i + 1};
    while (t.inizio > 0 && diParola(frase[t.inizio - 1]))
        --t.inizio;
    while (t.fine < frase.size() && diParola(frase[t.fine]))
        ++t.fine;
    return t;
}

QString parolaDi(QStringView frase, int posizione)
{
    const Tratto t = trattoParola(frase, posizione);
    return frase.mid(t.inizio, t.fine - t.inizio).toString();
}

} // namespace velmora
