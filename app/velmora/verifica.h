// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// `velmora --verifica`: tells a technician, without a display, whether the installed program
// finds its sounds, its tune, the SoundFont and Qt's Italian translations, and where the results
// go: which percorso.txt says so, whether this account can write and lock there, and what the
// mount of the folder means for several PCs writing at once.

#include <QTextStream>

namespace velmora {

// Writes one line a piece of data; returns the exit code: 0 when everything was found and the
// results can be saved, else 1. Warnings about the folder's mount leave it 0.
int verificaInstallazione(QTextStream& uscita);
// The results folder's part alone, with the same exit code.
int verificaCartellaRisultati(QTextStream& uscita);

} // namespace velmora
