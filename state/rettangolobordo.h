// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Where the raised or sunken 3D border goes: 8 window units outside a control, light on the left
// and top edges, dark on the right and bottom ones (the other way round when sunken).

#include <QRectF>
#include <QRgb>

namespace velmora {

constexpr double ScostamentoBordo = 8; // window units

struct RettangoloBordo
{
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QRgb chiaro = 0; // left and top edges
    QRgb scuro = 0;  // right and bottom edges
};

// The border's corners for a control at left/top/width/height in window units.
RettangoloBordo calcolaBordo3D(const QRectF& controllo, bool rialzato);

} // namespace velmora
