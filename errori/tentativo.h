// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// What the keys typed within one word show when read together: the mistakes the school names
// that no single key can (two letters swapped, a letter more, a syllable left out or repeated).

#include "errori/classificatore.h"

#include <QStringView>
#include <optional>
#include <vector>

namespace velmora {

// Where a word's syllables begin, by the school's rules: a consonant between vowels opens the
// next syllable (ca-sa), a double splits (pal-la, ac-qua), s with consonants and a consonant
// before l or r open the next one (te-sta, pa-dre), l m n r close the one before (par-te,
// cam-po); vowels stay together but for two of a, e, o (po-e-ta). No syllable crosses an
// apostrophe. Offsets into `parola`, the first 0.
std::vector<qsizetype> inizioSillabe(QStringView parola);

// The kind the letters `scritta` show for the word `parola`, compared without regard to case:
// Inversione, LetteraAggiunta (not a double: "pratao", not "casaa"), SillabaSaltata or
// SillabaAggiunta (a syllable of two letters or more left out or written twice). None when the
// letters differ from the word in any other way.
std::optional<TipoErrore> leggiTentativo(QStringView parola, QStringView scritta);

// A wrong key shown as the word the pupil wrote against the word expected: «unna» invece di
// «una». `giusta` is usually one word; two where the pupil joined them.
struct Esempio
{
    QString scritta;
    QString giusta;
    bool operator==(const Esempio&) const = default;
};

// What a pupil wrote to give this wrong key of this kind, rebuilt from the key: the expected
// letter replaced, the key added, or the expected letter left out, as the kind says (a syllable
// for the syllables, two letters swapped for an inversion). `posizione` is the 1-based place of
// the expected character in `frase`. None when the key cannot show its kind in its word: a mark
// between words, a slip of the finger, an echo, or a key the kind's rule does not fit.
std::optional<Esempio> esempioDi(QStringView frase, int posizione, QChar battuto, TipoErrore tipo);

} // namespace velmora
