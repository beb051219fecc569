// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// DatiErrori.csv: the wrong keys of each completed exercise, one line each, beside the two
// results files and in the encoding and line ends of DatiLett.csv. Its lines carry the pupil,
// the level and the date and time of the exercise's record, which link them to it.

#include "errori/raccolta.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <span>

namespace velmora {

inline const QString FileErrori = QStringLiteral("DatiErrori.csv");
// Lines of one exercise at most; a line counting the others follows.
constexpr int MassimoRigheErrori = 200;
// The kind field of the counting line: "altri" and how many.
inline const QString TipoAltri = QStringLiteral("altri");

// A key as the file writes it: itself, or its name where it would be unseen or break the line
// (";" PUNTOEVIRGOLA, Enter INVIO, Backspace INDIETRO, Esc ESC, Tab TAB, space SPAZIO), and
// U+XXXX for another control character or one the code page lacks.
QString nomeTasto(QChar c);
// The key a field names; none for a field that names no key.
std::optional<QChar> tastoDaNome(QStringView campo);

// The wrong keys of an exercise, for the record that goes with them.
struct ErroriEsercizio
{
    int livello = 0; // as the pupil knows it: 11..20
    std::span<const Sbaglio> sbagli;
};

QString intestazioneErrori();
// The exercise's lines: the first MassimoRigheErrori wrong keys, then, if there are more, one
// line with the kind "altri N" and, in the word's field, how many of each kind they were.
QStringList righeErrori(const QString& nomeAlunno, const ErroriEsercizio& errori,
                        const QDateTime& quando);

} // namespace velmora
