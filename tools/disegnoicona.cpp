#include "tools/disegnoicona.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {
// The design square, in units.
constexpr double Lato = 48;

// A letter as an outline, placed as a centred line of text in its box, so the scalable icon
// needs no font to show it.
QPainterPath lettera(QChar c, const QRectF& scatola)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    const QFontMetricsF m(f);
    const QString testo(c);
    const QPointF base(scatola.left() + (scatola.width() - m.horizontalAdvance(testo)) / 2,
                       scatola.top() + (scatola.height() - m.height()) / 2 + m.ascent());
    QPainterPath percorso;
    percorso.addText(base, f, testo);
    return percorso;
}
} // namespace

void disegnaIcona(QPainter& p, double lato, bool arrotondata)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lato / Lato, lato / Lato);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (arrotondata)
        p.drawRoundedRect(QRectF(0, 0, Lato, Lato), 6, 6);
    else
        p.drawRect(QRectF(0, 0, Lato, Lato));
    p.setBrush(QColor(255, 215, 0));
    p.drawEllipse(QPointF(24, 24), 21, 21);
    p.setBrush(QColor(20, 40, 220));
    p.drawPath(lettera(u'A', QRectF(2, 4, 26, 36)));
    p.setBrush(QColor(150, 40, 200));
    p.drawPath(lettera(u'B', QRectF(21, 10, 26, 36)));
    p.restore();
}

} // namespace velmora
