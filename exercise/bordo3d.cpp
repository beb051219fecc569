#include "exercise/bordo3d.h"

#include "state/dichiarazioni.h"

#include <QPainter>
#include <cmath>

namespace velmora {

namespace {
qint16 intero16(double v)
{
    return static_cast<qint16>(std::nearbyint(v)); // halves to even
}

void linea(QPainter& painter, const Penna& penna, const QTransform& aPixel, QPointF da, QPointF a)
{
    QPen pen(penna.colore, penna.larghezza, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(aPixel.map(da), aPixel.map(a));
}
} // namespace

RettangoloBordo calcolaBordo3D(const QRectF& controllo, bool rialzato)
{
    RettangoloBordo r;
    r.x1 = intero16(controllo.left() - ScostamentoBordo);
    r.y1 = intero16(controllo.top() - ScostamentoBordo);
    r.x2 = intero16(r.x1 + controllo.width() + 2 * ScostamentoBordo);
    r.y2 = intero16(r.y1 + controllo.height() + 2 * ScostamentoBordo);
    r.chiaro = rialzato ? colorePalette(15) : colorePalette(8);
    r.scuro = rialzato ? colorePalette(8) : colorePalette(15);
    return r;
}

void Bordo3D(QPainter& painter, Penna& penna, const QTransform& aPixel, const QRectF& controllo,
             bool rialzato, int larghezza)
{
    const RettangoloBordo r = calcolaBordo3D(controllo, rialzato);
    const Penna salvata = penna;
    painter.save();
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
