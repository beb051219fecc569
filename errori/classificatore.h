// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The kind of a wrong key, as a teacher reads a pupil's writing: spelling mistakes apart from
// slips of the finger. One kind per key: the rules are tried in the order of TipoErrore and the
// first that matches names it.

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmora {

// The per-key rules are tried in this order. Why this order: README, "Mistakes by kind".
enum class TipoErrore : quint8 {
    Esc,            // Esc: the pupil leaves, whenever it comes
    Correzione,     // Backspace: the pupil tries to undo
    TastoTenuto,    // the keyboard's auto-repeat of a key held down
    Pausa,          // nothing was expected: before the phrase, or after it
    Seguito,        // an echo: a wrong key that follows a mistake while the phrase waits on it
    Variante,       // older files only: the standard spelling of a word the bank once misspelt
    Maiuscola,      // the same letter in the other case
    Accento,        // the same vowel with the accent missing, added or the other way
    Apostrofo,      // an apostrophe missing or added
    ParoleUnite,    // the next word's first letter where a space was expected
    SpazioDoppio,   // a space where a word begins: the thumb on the bar once more
    ParolaSpezzata, // a space inside a word
    GrafemaOmofono, // c/q/cq, the silent i of cie/gie/scie/gli, an i added after gn
    Doppia,         // the second of a double skipped, or a single consonant doubled
    H,              // an h missing, or added after c/g or before a word's vowel
    SuoniSimili,    // p/b, t/d, f/v, c/g, s/z, r/l, m/n
    Punteggiatura,  // a mark missing or wrong, or one between words
    LetteraSaltata, // the key typed is the one after the expected
    TastoVicino,    // a key next to the expected one on the Italian keyboard
    // What the keys typed within a word show, which no key alone can (errori/tentativo.h).
    Inversione,      // two letters next to each other swapped
    LetteraAggiunta, // one letter more, not a double
    SillabaSaltata,  // one syllable left out
    SillabaAggiunta, // one syllable written twice
    Altro,
};
inline constexpr int NumeroTipi = int(TipoErrore::Altro) + 1;

// Which of the register's three groups a kind belongs to: the finer school groups below each
// fall in one of them.
enum class Gruppo : quint8 {
    Ortografia, // spelling: what the pupil has to learn
    Battitura,  // slips of the finger: tasto vicino, tasto tenuto, pausa, spazio doppio
    Altro,      // Esc, corrections, variants of the bank, echoes, and what has no name
};
Gruppo gruppoDi(TipoErrore tipo);

// The groups the school's dictation batteries use for spelling mistakes, and the rest apart.
enum class Categoria : quint8 {
    Fonologici,             // errori fonologici: the sounds not written as heard
    NonFonologici,          // errori non fonologici: heard right, spelt wrong
    AccentiDoppie,          // accenti e doppie
    MaiuscolePunteggiatura, // shown to the teacher, not among the parents' spelling kinds
    Battitura,              // slips of the finger
    Altro,                  // Esc, corrections, variants of the bank, what has no name
    Seguiti,                // echoes: in the error count, in no kind's rate
};
inline constexpr int NumeroCategorie = int(Categoria::Seguiti) + 1;
Categoria categoriaDi(TipoErrore tipo);
// "errori fonologici", as the teacher reads it.
QString nomeCategoria(Categoria categoria);
// A spelling group: one of the three the batteries name, or capitals and punctuation.
bool ortografica(Categoria categoria);
// One of the batteries' three spelling groups, which the parents' sheets speak of.
bool perIGenitori(Categoria categoria);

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
// Where that word lies in the phrase: indices [inizio, fine); empty outside the phrase.
struct Tratto
{
    qsizetype inizio = 0;
    qsizetype fine = 0;
};
Tratto trattoParola(QStringView frase, int posizione);

} // namespace velmora
