// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Drawing the raised or sunken 3D border around a control.

#include "state/rettangolobordo.h"

#include <QColor>
#include <QTransform>

class QPainter;

namespace velmora {

constexpr int LarghezzaBordo = 11; // pixels

// A window's drawing state that the border borrows and gives back.
struct Penna
{
    QColor colore = Qt::black;
    int larghezza = 1;
};

// Draws the border with `painter`, mapping window units to pixels with `aPixel`; the window's
// pen is set for the lines and restored after.
void Bordo3D(QPainter& painter, Penna& penna, const QTransform& aPixel, const QRectF& controllo,
             bool rialzato, int larghezza);

} // namespace velmora
