// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The kind of a wrong key, as a teacher reads a pupil's writing: spelling mistakes apart from
// slips of the finger. One kind per key: the rules are tried in the order of TipoErrore and the
// first that matches names it.

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace velmora {

// In the order the rules are tried. Why this order: README, "Mistakes by kind".
enum class TipoErrore : quint8 {
    Esc,            // Esc: the pupil leaves, whenever it comes
    Correzione,     // Backspace: the pupil tries to undo
    TastoTenuto,    // the keyboard's auto-repeat of a key held down
    Pausa,          // nothing was expected: before the phrase, or after it
    Variante,       // the standard spelling of a word the bank writes otherwise
    Maiuscola,      // the same letter in the other case
    Accento,        // the same vowel with the accent missing, added or the other way
    Apostrofo,      // an apostrophe missing or added
    ParoleUnite,    // a letter where a space was expected
    ParolaSpezzata, // a space inside a word
    GrafemaOmofono, // c/q/cq, the silent i of cie/gie/scie/gli, an i added after gn
    Doppia,         // the second of a double skipped, or a single consonant doubled
    H,              // an h missing, or added after c/g or before a word's vowel
    SuoniSimili,    // p/b, t/d, f/v, c/g, s/z, r/l, m/n
    Punteggiatura,  // a mark missing or wrong, or one between words
    LetteraSaltata, // the key typed is the one after the expected
    TastoVicino,    // a key next to the expected one on the Italian keyboard
    Altro,
};
inline constexpr int NumeroTipi = int(TipoErrore::Altro) + 1;

// Which of the teacher's three groups a kind belongs to.
enum class Gruppo : quint8 {
    Ortografia, // spelling: what the pupil has to learn
    Battitura,  // slips of the finger: tasto vicino, tasto tenuto, pausa
    Altro,      // Esc, corrections, variants of the bank, and what has no name
};
Gruppo gruppoDi(TipoErrore tipo);

// The kind's name as the files and the register write it: "tasto tenuto".
QString nomeTipo(TipoErrore tipo);
// The kind a name stands for; none when it is no kind's name.
std::optional<TipoErrore> tipoDaNome(QStringView nome);

// One wrong key in its phrase.
struct TastoSbagliato
{
    QStringView frase;
    int posizione = 0;           // 1-based position of the expected character
    std::optional<QChar> atteso; // none in a pause or after the phrase
    QChar battuto;
    bool ripetuto = false; // the keyboard's auto-repeat
};

TipoErrore classifica(const TastoSbagliato& t);

// The word the position falls in: letters and apostrophes around it; at a space or a mark, the
// word before it (the one the pupil was ending), else the one after. Empty outside the phrase.
QString parolaDi(QStringView frase, int posizione);

// A word of the bank spelt otherwise than the standard, in its phrase.
struct Variante
{
    const char16_t* frase;
    const char16_t* parola;
    const char16_t* standard;
};
// Every word of the bank whose spelling differs from the standard one.
const std::array<Variante, 11>& variantiDellaBanca();

} // namespace velmora
