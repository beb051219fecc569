#pragma once
// The raised or sunken 3D border drawn 8 units outside a control.

#include <QColor>
#include <QRectF>
#include <QRgb>
#include <QTransform>

class QPainter;

namespace velmora {

constexpr int LarghezzaBordo = 11;     // pixels
constexpr double ScostamentoBordo = 8; // window units

struct RettangoloBordo
{
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QRgb chiaro = 0; // left and top edges
    QRgb scuro = 0;  // right and bottom edges
};

// The border's corners for a control at left/top/width/height in window units.
RettangoloBordo calcolaBordo3D(const QRectF& controllo, bool rialzato);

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
