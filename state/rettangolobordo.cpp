// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/rettangolobordo.h"

#include "state/dichiarazioni.h"

#include <cmath>

namespace velmora {

namespace {
qint16 intero16(double v)
{
    // Under the default rounding mode halves go to even, so 92.5 becomes 92 and 93.5 becomes 94.
    return static_cast<qint16>(std::nearbyint(v)); // halves to even
}
} // namespace

RettangoloBordo calcolaBordo3D(const QRectF& controllo, bool rialzato)
{
    RettangoloBordo r;
    r.x1 = intero16(controllo.left() - ScostamentoBordo);
    r.y1 = intero16(controllo.top() - ScostamentoBordo);
    // The far corners are built from the already rounded near ones. Example: left 100.5 and width
    // 50 give x1 = nearbyint(92.5) = 92 and x2 = 92 + 50 + 16 = 158.
    r.x2 = intero16(r.x1 + controllo.width() + 2 * ScostamentoBordo);
    r.y2 = intero16(r.y1 + controllo.height() + 2 * ScostamentoBordo);
    // A raised border is lit with white (15) and shaded with dark grey (8); a sunken one swaps the
    // two.
    r.chiaro = rialzato ? colorePalette(15) : colorePalette(8);
    r.scuro = rialzato ? colorePalette(8) : colorePalette(15);
    return r;
}

} // namespace velmora
