// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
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
    // The font size is in design units (30 of the 48) and the path is drawn under the caller's
    // scale, so the letter keeps its share of the icon at every size. If the named font is not
    // installed, Qt substitutes another, and the outline follows that font.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    const QFontMetricsF m(f);
    const QString testo(c);
    // The glyph's advance is centred horizontally. Vertically the font's line box of height
    // m.height() is centred, and the baseline lies one ascent below the top of that line box.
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
    // All drawing below is in the 48-unit design square: lato 16 scales by 1/3, lato 256 by about
    // 5.33. The save/restore pair leaves the caller's painter as it was.
    p.scale(lato / Lato, lato / Lato);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (arrotondata)
        p.drawRoundedRect(QRectF(0, 0, Lato, Lato), 6, 6);
    else
        p.drawRect(QRectF(0, 0, Lato, Lato));
    // The disc has radius 21 about the centre (24, 24), leaving a 3-unit black margin on each
    // side.
    p.setBrush(QColor(255, 215, 0));
    p.drawEllipse(QPointF(24, 24), 21, 21);
    p.setBrush(QColor(20, 40, 220));
    // The two letter boxes overlap from x 21 to 28. The B is drawn second and 6 units lower, so it
    // covers part of the A.
    p.drawPath(lettera(u'A', QRectF(2, 4, 26, 36)));
    p.setBrush(QColor(150, 40, 200));
    p.drawPath(lettera(u'B', QRectF(21, 10, 26, 36)));
    p.restore();
}

void disegnaIconaRegistro(QPainter& p, double lato)
{
    const QColor copertina(36, 84, 166);
    const QColor carta(250, 247, 236);
    const QColor righe(170, 178, 196);
    const QColor progresso(214, 58, 44);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Shape for shape and colour for colour, this matches forme() in genera_icone_registro.cpp;
    // changing one drawing does not change the other.
    p.scale(lato / 48.0, lato / 48.0);
    p.setPen(Qt::NoPen);
    p.setBrush(copertina);
    p.drawRoundedRect(QRectF(6, 4, 38, 41), 4, 4);
    p.setBrush(carta);
    p.drawRoundedRect(QRectF(11, 6, 31, 37), 2, 2);
    p.setPen(QPen(righe, 1.2));
    // Five page rules 6 units apart, plus the margin line drawn next with the same pen.
    for (double y : {14.0, 20.0, 26.0, 32.0, 38.0})
        p.drawLine(QPointF(14, y), QPointF(39, y));
    p.drawLine(QPointF(19, 9), QPointF(19, 41));
    const QPointF salita[] = {{14, 36}, {21, 30}, {27, 32}, {34, 20}, {40, 13}};
    p.setPen(QPen(progresso, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The pen set above gives the progress line round caps and joins; the dots drawn next sit on
    // its five points.
    p.drawPolyline(salita, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(progresso);
    for (const QPointF& punto : salita)
        p.drawEllipse(punto, 2.4, 2.4);
    p.restore();
}

} // namespace velmora
