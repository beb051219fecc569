// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "errori/tentativo.h"

#include "errori/lettere.h"

namespace velmora {

using namespace lettere;

namespace {
// Syllables of a letter or more: a syllable of one letter left out is a letter left out.
constexpr qsizetype SillabaMinima = 2;

bool forte(QChar c)
{
    const QChar b = base(c);
    return b == u'a' || b == u'e' || b == u'o';
}

bool liquida(QChar c)
{
    const QChar m = c.toLower();
    return m == u'l' || m == u'r';
}

// Consonants that can open a syllable together: one alone; s before any that can ("stra");
// a plosive or f/v before l or r ("pra", "fla"); ch, gh, gn, gl. Never a double.
bool attacco(QStringView c)
{
    if (c.size() <= 1)
        return true;
    const QChar a = c[0].toLower();
    const QChar b = c[1].toLower();
    if (a == b)
        return false;
    if (a == u's')
        return attacco(c.sliced(1));
    if (c.size() > 2)
        return false;
    static const QStringView Muta(u"pbtdcgfv");
    return (Muta.contains(a) && liquida(b)) || (b == u'h' && (a == u'c' || a == u'g')) ||
           (a == u'g' && (b == u'n' || b == u'l'));
}

// Syllables of a run of letters from `inizio`, appended to `inizi`.
void sillabeDi(QStringView parola, qsizetype inizio, qsizetype fine, std::vector<qsizetype>& inizi)
{
    inizi.push_back(inizio);
    // The vowel groups: a syllable's heart. Two of a, e, o side by side part (po-e-ta).
    qsizetype fineGruppo = -1;
    for (qsizetype i = inizio; i < fine; ++i) {
        if (!vocale(parola[i]))
            continue;
        if (fineGruppo < 0) {
            fineGruppo = i + 1;
            continue;
        }
        if (i == fineGruppo && !(forte(parola[i - 1]) && forte(parola[i]))) {
            fineGruppo = i + 1;
            continue;
        }
        // Between the group before and this vowel: the consonants, split where the rest can
        // open a syllable.
        qsizetype k = fineGruppo;
        while (k < i && !attacco(parola.sliced(k, i - k)))
            ++k;
        inizi.push_back(k);
        fineGruppo = i + 1;
    }
}

// The word without regard to case, as a pupil's attempt is compared with it.
QString minuscole(QStringView s)
{
    QString m(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        m[i] = s[i].toLower();
    return m;
}

qsizetype primaDifferenza(QStringView a, QStringView b)
{
    qsizetype d = 0;
    while (d < a.size() && d < b.size() && a[d] == b[d])
        ++d;
    return d;
}

// The syllable [inizio, fine) of each syllable of the word, of SillabaMinima letters or more.
template <typename F> bool perOgniSillaba(QStringView parola, F&& f)
{
    const std::vector<qsizetype> inizi = inizioSillabe(parola);
    for (size_t k = 0; k < inizi.size(); ++k) {
        qsizetype fine = k + 1 < inizi.size() ? inizi[k + 1] : parola.size();
        // An apostrophe ends a syllable without being part of it.
        while (fine > inizi[k] && apostrofo(parola[fine - 1]))
            --fine;
        if (fine - inizi[k] >= SillabaMinima && f(inizi[k], fine))
            return true;
    }
    return false;
}
} // namespace

std::vector<qsizetype> inizioSillabe(QStringView parola)
{
    std::vector<qsizetype> inizi;
    qsizetype i = 0;
    while (i < parola.size()) {
        while (i < parola.size() && apostrofo(parola[i]))
            ++i;
        qsizetype fine = i;
        while (fine < parola.size() && !apostrofo(parola[fine]))
            ++fine;
        if (fine > i)
            sillabeDi(parola, i, fine, inizi);
        i = fine;
    }
    return inizi;
}

std::optional<TipoErrore> leggiTentativo(QStringView parola, QStringView scritta)
{
    const QString w = minuscole(parola);
    const QString s = minuscole(scritta);
    const qsizetype d = primaDifferenza(w, s);
    if (s.size() == w.size() && d + 1 < w.size()) {
        if (s[d] == w[d + 1] && s[d + 1] == w[d] && w[d].isLetter() && w[d + 1].isLetter() &&
            QStringView(s).sliced(d + 2) == QStringView(w).sliced(d + 2))
            return TipoErrore::Inversione;
        return std::nullopt;
    }
    if (s.size() == w.size() + 1) {
        // The first letter that differs is the one added; a double it makes is a double's mistake.
        const QChar x = s[d];
        const bool doppia = (d > 0 && s[d - 1] == x) || (d + 1 < s.size() && s[d + 1] == x);
        if (x.isLetter() && !doppia && QStringView(s).sliced(d + 1) == QStringView(w).sliced(d))
            return TipoErrore::LetteraAggiunta;
        return std::nullopt;
    }
    const QStringView wv(w);
    const QStringView sv(s);
    if (s.size() < w.size()) {
        const qsizetype n = w.size() - s.size();
        const bool saltata = perOgniSillaba(wv, [&](qsizetype a, qsizetype b) {
            return b - a == n && sv.first(a) == wv.first(a) && sv.sliced(a) == wv.sliced(b);
        });
        return saltata ? std::optional(TipoErrore::SillabaSaltata) : std::nullopt;
    }
    const qsizetype n = s.size() - w.size();
    const bool aggiunta = perOgniSillaba(wv, [&](qsizetype a, qsizetype b) {
        return b - a == n && sv.first(b) == wv.first(b) && sv.sliced(b, n) == wv.sliced(a, n) &&
               sv.sliced(b + n) == wv.sliced(b);
    });
    return aggiunta ? std::optional(TipoErrore::SillabaAggiunta) : std::nullopt;
}

std::optional<Esempio> esempioDi(QStringView frase, int posizione, QChar battuto, TipoErrore tipo)
{
    const qsizetype i = qsizetype(posizione) - 1;
    if (i < 0 || i >= frase.size())
        return std::nullopt;
    const Tratto t = trattoParola(frase, posizione);
    const QStringView parola = frase.sliced(t.inizio, t.fine - t.inizio);
    const qsizetype k = i - t.inizio; // the expected character's place in the word
    if (parola.isEmpty() || k < 0 || k > parola.size())
        return std::nullopt;
    const QChar atteso = frase[i];
    const QChar dopo = i + 1 < frase.size() ? frase[i + 1] : QChar();
    const bool saltaUna = !dopo.isNull() && battuto.toLower() == dopo.toLower();
    Esempio e{parola.toString(), parola.toString()};

    switch (tipo) {
    case TipoErrore::Inversione:
        if (k + 1 >= parola.size())
            return std::nullopt;
        std::swap(e.scritta[k], e.scritta[k + 1]);
        break;
    case TipoErrore::LetteraAggiunta:
        e.scritta.insert(k, battuto);
        break;
    case TipoErrore::SillabaSaltata:
        // The syllable whose leaving out brings the key where the expected letter was.
        perOgniSillaba(parola, [&](qsizetype a, qsizetype b) {
            const qsizetype m = k - a; // letters after the syllable that the pupil typed right
            if (m < 0 || b + m >= parola.size() || parola[b + m].toLower() != battuto.toLower() ||
                parola.sliced(a, m) != parola.sliced(b, m))
                return false;
            e.scritta.remove(a, b - a);
            return true;
        });
        break;
    case TipoErrore::SillabaAggiunta:
        // The syllable just written, written again where the key came.
        perOgniSillaba(parola, [&](qsizetype a, qsizetype b) {
            const qsizetype m = k - b; // letters of the copy the word itself has after it
            if (m < 0 || m >= b - a || parola[a + m].toLower() != battuto.toLower() ||
                parola.sliced(a, m) != parola.sliced(b, m))
                return false;
            e.scritta.insert(b, parola.sliced(a, b - a));
            return true;
        });
        break;
    case TipoErrore::ParoleUnite: {
        // Both words: the space between them left out.
        qsizetype fine = i + 1;
        while (fine < frase.size() && diParola(frase[fine]))
            ++fine;
        e.giusta = frase.sliced(t.inizio, fine - t.inizio).toString();
        e.scritta = e.giusta;
        e.scritta.remove(k, 1);
        break;
    }
    case TipoErrore::Maiuscola:
    case TipoErrore::Accento:
    case TipoErrore::SuoniSimili:
    case TipoErrore::Apostrofo:
    case TipoErrore::GrafemaOmofono:
    case TipoErrore::Doppia:
    case TipoErrore::H:
    case TipoErrore::LetteraSaltata:
    case TipoErrore::ParolaSpezzata: {
        // The rules say which: the key is the next letter (one left out), a letter the word does
        // not have there (one added), or the expected one written otherwise.
        const QChar b = base(battuto);
        const QChar a = base(atteso);
        const bool tolta =
            saltaUna &&
            (tipo == TipoErrore::LetteraSaltata || (tipo == TipoErrore::H && a == u'h') ||
             (tipo == TipoErrore::Doppia && k > 0 && parola[k - 1] == atteso) ||
             (tipo == TipoErrore::GrafemaOmofono && (a == u'i' || a == u'q')) ||
             (tipo == TipoErrore::Apostrofo && apostrofo(atteso)));
        const bool aggiunta = tipo == TipoErrore::ParolaSpezzata ||
                              (tipo == TipoErrore::H && b == u'h') ||
                              (tipo == TipoErrore::Doppia && !tolta) ||
                              (tipo == TipoErrore::GrafemaOmofono && b == u'i' && a != u'i') ||
                              (tipo == TipoErrore::Apostrofo && apostrofo(battuto));
        if (tolta)
            e.scritta.remove(k, 1);
        else if (aggiunta)
            e.scritta.insert(k, battuto);
        else if (k < parola.size())
            e.scritta[k] = battuto;
        else
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Shown only when the rebuilt word shows the kind: the key is what the rules call it.
    const bool mostra = tipo >= TipoErrore::Inversione && tipo <= TipoErrore::SillabaAggiunta
                            ? leggiTentativo(e.giusta, e.scritta) == tipo
                            : classifica({frase, posizione, atteso, battuto, false}) == tipo;
    if (!mostra || e.scritta == e.giusta)
        return std::nullopt;
    return e;
}

} // namespace velmora
