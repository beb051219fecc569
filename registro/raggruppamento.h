// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A class list proposed from the names in the results files: one pupil for each group of
// spellings, for the teacher to accept, rename, merge and split.
//
// Spellings are surely one pupil when they are one name by chiaveAlunno() in some order of their
// words (case, accents, spaces, the apostrophes' shapes, "Niccolo'", "Mancini Emma"/"Emma
// Mancini"). A group is also proposed as a near spelling of a larger one (to be confirmed, never
// merged by itself) when the names differ in one part only, surname or first name, by at most
// two letters inserted, removed, changed or swapped (one for parts of four letters or fewer:
// "Ada"/"Eva" are two girls), and:
// - never when the parts differ only in their final vowel: "Mario"/"Maria", "Giulio"/"Giulia";
// - never when both groups have exercises finished less than SovrapposizioneSecondi apart: one
//   pupil at one PC cannot, so they are two pupils in the same lab session;
// - as near to two pupils ("Giuli": Giulio or Giulia?), it goes to the one with more exercises
//   and the other is named beside it.
// "De Luca" and "Deluca" differ by a space, which counts as a letter: both surnames are common,
// so the register proposes them as a near spelling and lets the teacher decide.

#include "results/elencoalunni.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora::registro {

class Registro;

inline constexpr qint64 SovrapposizioneSecondi = 20;

struct GrafiaIncontrata
{
    QString testo;
    std::vector<qint64> istanti; // of its exercises, ascending
};

struct PropostaAlunno
{
    QString nome;                    // the spelling used most
    QStringList grafie;              // spellings surely of this pupil, the most used first
    QStringList vicine;              // near spellings, for the teacher to confirm
    QHash<QString, QString> contese; // near spellings as near to another pupil -> that pupil
    int esercizi = 0;                // of the sure spellings
    int eserciziVicine = 0;
};

// The spellings of the register's records, with the instants of their exercises.
std::vector<GrafiaIncontrata> grafieDelRegistro(const Registro& registro);
// Edit distance with swaps of neighbouring letters, up to `limite`; limite + 1 beyond it.
int distanzaGrafie(QStringView a, QStringView b, int limite);
// How near two identity keys (chiaveAlunno) are by the rule above, the times aside: the edit
// distance of the part that differs, 0 when they are not near spellings of one name.
int vicinanzaNomi(const QString& chiaveA, const QString& chiaveB);
// One proposal per group, the groups with most exercises first.
std::vector<PropostaAlunno> proponiAlunni(const std::vector<GrafiaIncontrata>& grafie);
// The class list the proposals make once the teacher accepts them all.
QList<AlunnoElencato> elencoDaProposte(const std::vector<PropostaAlunno>& proposte);

} // namespace velmora::registro
