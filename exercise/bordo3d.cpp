// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/bordo3d.h"

#include <QPainter>
#include <cmath>

namespace velmora {

namespace {
// Each edge gets a new pen from penna's colour and width, with round caps and joins so that
// neighbouring edges meet without a notch; both ends are mapped from window units to pixels
// through aPixel.
void linea(QPainter& painter, const Penna& penna, const QTransform& aPixel, QPointF da, QPointF a)
{
    QPen pen(penna.colore, penna.larghezza, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(aPixel.map(da), aPixel.map(a));
}
} // namespace

void Bordo3D(QPainter& painter, Penna& penna, const QTransform& aPixel, const QRectF& controllo,
             bool rialzato, int larghezza)
{
    const RettangoloBordo r = calcolaBordo3D(controllo, rialzato);
    // penna is the caller's drawing state: this copy is written back at the end, so the border's
    // colour and width last only for these four lines.
    const Penna salvata = penna;
    painter.save();
    // The lines are drawn without antialiasing; restore brings back the caller's hints.
    painter.setRenderHint(QPainter::Antialiasing, false);
    penna.larghezza = larghezza;
    penna.colore = QColor::fromRgb(r.chiaro);
    linea(painter, penna, aPixel, {double(r.x1), double(r.y2)}, {double(r.x1), double(r.y1)});
    linea(painter, penna, aPixel, {double(r.x1), double(r.y1)}, {double(r.x2), double(r.y1)});
    penna.colore = QColor::fromRgb(r.scuro);
    linea(painter, penna, aPixel, {double(r.x2), double(r.y1)}, {double(r.x2), double(r.y2)});
    linea(painter, penna, aPixel, {double(r.x2), double(r.y2)}, {double(r.x1), double(r.y2)});
    painter.restore();
    penna = salvata;
}

} // namespace velmora
