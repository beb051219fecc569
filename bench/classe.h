// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A class's results files as the exercise writes them, made up for the benchmark and the
// screenshots: 25 pupils whose speed grows and whose errors fall over the school year.

#include "results/risultati.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora::banco {

// Writes `record` records to DatiLett.csv and DatiLett.txt in `cartella`, in the writer's formats,
// from 12 September 2024 on; with `righeDiErrori` >= 0, DatiErrori.csv too, with that many lines
// about, each record's errors being its wrong keys: each pupil has mistakes of his own, typed
// on phrases of the level and named by the exercise's classifier. False when a file cannot be
// written.
bool scriviClasse(const QString& cartella, int record, quint32 seme = 2024,
                  qint64 righeDiErrori = -1);

// A class as it really types its names: 24 pupils over eight months of lab sessions, where
// everyone starts together and does a few exercises; the names as 8-year-olds type them (Caps
// Lock, no accents, "Niccolo'", swapped order, double spaces, a letter dropped, doubled, swapped
// or hit beside), among them look-alike pupils (Rossi Mario and Rossi Maria).
struct ClasseReale
{
    QStringList alunni;           // the pupils, "Cognome Nome"
    QHash<QString, int> alunnoDi; // every spelling written -> its pupil in `alunni`
    int record = 0;
};
// Writes DatiLett.csv and DatiLett.txt in `cartella`; the class, or no pupils when a file cannot
// be written.
ClasseReale scriviClasseReale(const QString& cartella, int record = 4000, quint32 seme = 2026);

} // namespace velmora::banco
