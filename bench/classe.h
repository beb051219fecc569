// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A class's results files as the exercise writes them, made up for the benchmark and the
// screenshots: 25 pupils whose speed grows and whose errors fall over the school year.

#include "results/risultati.h"

#include <QString>

namespace velmora::banco {

// Writes `record` records to DatiLett.csv and DatiLett.txt in `cartella`, in the writer's formats,
// from 12 September 2024 on; with `righeDiErrori` >= 0, DatiErrori.csv too, with that many lines
// about, each record's errors being its wrong keys: each pupil has mistakes of his own, typed
// on phrases of the level and named by the exercise's classifier. False when a file cannot be
// written.
bool scriviClasse(const QString& cartella, int record, quint32 seme = 2024,
                  qint64 righeDiErrori = -1);

} // namespace velmora::banco
