// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// One letter of the falling phrase as a frame shows it.

#include <QChar>
#include <QRgb>

namespace velmora {

struct LetteraDisegnata
{
    QChar carattere;
    QRgb colore = 0;
    double x = 0; // character units
    double y = 0;
};

} // namespace velmora
