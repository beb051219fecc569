// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// `velmora --verifica`: tells a technician, without a display, whether the installed program
// finds its sounds, its tune, the SoundFont and Qt's Italian translations.

#include <QTextStream>

namespace velmora {

// Writes one line a piece of data; returns the exit code: 0 when everything was found, else 1.
int verificaInstallazione(QTextStream& uscita);

} // namespace velmora
