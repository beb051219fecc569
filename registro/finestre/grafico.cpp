// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/grafico.h"

#include "levels/bancafrasi.h"

#include "registro/grafici.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <limits>

namespace velmora::registro {

namespace {
// Adds a fully opaque alpha byte to the level's stored RGB value, because a QRgb with a zero alpha
// would paint nothing: for example, 0x3366CC becomes 0xFF3366CC.
QColor coloreDi(const AspettoLivello& a)
{
    return QColor(QRgb(0xFF000000u | a.colore));
}

// The flat cap keeps each dash at its set length. Square or round caps would lengthen every dash
// by the pen width and blur the short dots together. The round join smooths the corners of the
// polylines.
QPen pennaLinea(const AspettoLivello& a, double larghezza)
{
    QPen p(coloreDi(a), larghezza);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    // In pen widths: long enough to read on paper at any line width.
    switch (a.tratto) {
    case Tratto::Continuo:
        break;
    case Tratto::Lineette:
        p.setDashPattern({6, 3});
        break;
    case Tratto::Punti:
        p.setDashPattern({1.2, 2.4});
        break;
    case Tratto::LineaPunto:
        p.setDashPattern({6, 2.4, 1.2, 2.4});
        break;
    case Tratto::LineaPuntoPunto:
        p.setDashPattern({6, 2.4, 1.2, 2.4, 1.2, 2.4});
        break;
    }
    return p;
}

// Draws a marker centred on c, with lato as the nominal side. The factors on r make the square and
// the triangles look about as big as the circle. For example, lato 6 gives r 3, and the square
// then has side 1.76 × 3 = 5.28. Hollow markers are filled white so the line underneath does not
// show through them.
void disegnaSegno(QPainter& p, QPointF c, const AspettoLivello& a, double lato, double linea)
{
    const double r = lato / 2;
    QPainterPath forma;
    switch (a.forma) {
    case Forma::Cerchio:
        forma.addEllipse(c, r, r);
        break;
    case Forma::Quadrato:
        forma.addRect(QRectF(c.x() - r * 0.88, c.y() - r * 0.88, r * 1.76, r * 1.76));
        break;
    case Forma::Triangolo:
        forma.addPolygon(
            QPolygonF({QPointF(c.x(), c.y() - r * 1.1), QPointF(c.x() + r * 1.05, c.y() + r * 0.8),
                       QPointF(c.x() - r * 1.05, c.y() + r * 0.8)}));
        // addPolygon leaves the three-point outline open, so closeSubpath is needed to stroke its
        // last side.
        forma.closeSubpath();
        break;
    case Forma::TriangoloGiu:
        forma.addPolygon(
            QPolygonF({QPointF(c.x(), c.y() + r * 1.1), QPointF(c.x() + r * 1.05, c.y() - r * 0.8),
                       QPointF(c.x() - r * 1.05, c.y() - r * 0.8)}));
        forma.closeSubpath();
        break;
    case Forma::Rombo:
        forma.addPolygon(QPolygonF({QPointF(c.x(), c.y() - r * 1.15), QPointF(c.x() + r, c.y()),
                                    QPointF(c.x(), c.y() + r * 1.15), QPointF(c.x() - r, c.y())}));
        forma.closeSubpath();
        break;
    }
    p.setPen(QPen(coloreDi(a), linea));
    p.setBrush(a.pieno ? QBrush(coloreDi(a)) : QBrush(Qt::white));
    p.drawPath(forma);
}

// Sizes in device pixels, all derived from the resolution in disegnaProgressi: mm is pixels per
// millimetre, linea is the pen width, and segno is the marker size.
struct Misure
{
    double mm;
    double linea;
    double segno;
};

// One plot: its title, the value axis at the left, the date grid, each level's stretches and
// markers.
void disegnaPiano(QPainter& p, const QRectF& area, const QString& titolo, const Asse& valori,
                  const Asse& tempo, const std::vector<SerieLivello>& serie, bool battute,
                  const Misure& m)
{
    // The metrics are taken on the painter's device, so text is measured in that device's pixels,
    // whether screen or printer.
    const QFontMetricsF fm(p.font(), p.device());
    p.setPen(Qt::black);
    // The title sits above the frame, with its descent plus 1 mm clear of the top edge.
    p.drawText(QPointF(area.left(), area.top() - fm.descent() - m.mm), titolo);
    // Both lambdas map linearly from axis to pixels, and y puts the minimum at the bottom. For
    // example, with a time axis from 0 to 100 and a width of 200, instant 25 lands 50 px right of
    // the left edge.
    const auto x = [&](double istante) {
        return area.left() +
               (istante - tempo.minimo) / (tempo.massimo - tempo.minimo) * area.width();
    };
    const auto y = [&](double v) {
        return area.bottom() -
               (v - valori.minimo) / (valori.massimo - valori.minimo) * area.height();
    };
    const QPen griglia(QColor(200, 200, 200), m.linea * 0.6);
    for (const Tacca& t : valori.tacche) {
        p.setPen(griglia);
        p.drawLine(QPointF(area.left(), y(t.valore)), QPointF(area.right(), y(t.valore)));
        p.setPen(Qt::black);
        // Each value label sits in a 30 mm box that ends 1.5 mm before the frame. It is
        // right-aligned and centred vertically on its grid line.
        const QRectF etichetta(area.left() - 30 * m.mm, y(t.valore) - fm.height() / 2,
                               30 * m.mm - 1.5 * m.mm, fm.height());
        p.drawText(etichetta, Qt::AlignRight | Qt::AlignVCenter, t.etichetta);
    }
    p.setPen(griglia);
    for (const Tacca& t : tempo.tacche)
        p.drawLine(QPointF(x(t.valore), area.top()), QPointF(x(t.valore), area.bottom()));
    p.setPen(QPen(Qt::black, m.linea * 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);

    p.save();
    // The clip is enlarged by one marker size, so markers on the frame's border are not cut off,
    // while lines that go past it are still clipped.
    p.setClipRect(area.adjusted(-m.segno, -m.segno, m.segno, m.segno));
    for (const SerieLivello& s : serie) {
        const AspettoLivello a = aspettoLivello(s.livello);
        QList<QPointF> punti;
        QList<qint64> istanti;
        for (const Punto& pt : s.punti) {
            // Only points with a rate enter punti, so in the rate plot the stretches and markers
            // both skip those points.
            if (battute && !pt.battute)
                continue; // no rate without elapsed time
            punti << QPointF(x(double(pt.istante)),
                             y(battute ? double(*pt.battute) : double(pt.errori)));
            istanti << pt.istante;
        }
        const QList<qsizetype> inizi = iniziTratti(istanti);
        p.setPen(pennaLinea(a, m.linea));
        p.setBrush(Qt::NoBrush);
        // Each index in inizi starts a stretch, which runs to the next start or to the end of
        // punti.
        for (qsizetype k = 0; k < inizi.size(); ++k) {
            const qsizetype da = inizi[k];
            const qsizetype a2 = k + 1 < inizi.size() ? inizi[k + 1] : punti.size();
            // A stretch of a single point gets no line, only its marker drawn below.
            if (a2 - da > 1)
                p.drawPolyline(punti.constData() + da, int(a2 - da));
        }
        for (const QPointF& q : punti)
            disegnaSegno(p, q, a, m.segno, m.linea * 0.8);
    }
    p.restore();
}
} // namespace

// Sizes come from the device's logical resolution, so the chart keeps the same millimetres on
// screen and on paper. At 96 dpi, mm is about 3.78 px, the line is max(1, 1.51) = 1.51 px, and the
// marker is 9.07 px.
void disegnaProgressi(QPainter& p, const QRectF& dove, const std::vector<SerieLivello>& serie,
                      const QFont& carattere)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double mm = p.device()->logicalDpiY() / 25.4;
    const Misure m{mm, std::max(1.0, 0.4 * mm), 2.4 * mm};
    QFont f = carattere;
    f.setPointSizeF(8);
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    p.fillRect(dove, Qt::white);

    // Starting from the extremes means any point moves both bounds. With no points at all, primo
    // stays greater than ultimo, and only the message is drawn.
    qint64 primo = std::numeric_limits<qint64>::max();
    qint64 ultimo = std::numeric_limits<qint64>::min();
    double massimoBattute = 0;
    double massimoErrori = 0;
    for (const SerieLivello& s : serie)
        for (const Punto& pt : s.punti) {
            primo = std::min(primo, pt.istante);
            ultimo = std::max(ultimo, pt.istante);
            if (pt.battute)
                massimoBattute = std::max(massimoBattute, double(*pt.battute));
            massimoErrori = std::max(massimoErrori, double(pt.errori));
        }
    if (primo > ultimo) {
        p.setPen(Qt::darkGray);
        p.drawText(dove, Qt::AlignCenter, QStringLiteral("Nessun esercizio da mostrare"));
        p.restore();
        return;
    }

    // The legend, on as many rows as it needs, names each level with its marker and line.
    const double campione = 9 * mm;
    const double riga = std::max(fm.height(), m.segno) + mm;
    double lx = dove.left();
    double ly = dove.top() + riga / 2;
    for (const SerieLivello& s : serie) {
        const AspettoLivello a = aspettoLivello(s.livello);
        const QString nome = etichettaLivello(s.livello - 10);
        const double largo = campione + mm + fm.horizontalAdvance(nome) + 4 * mm;
        // An entry wraps only when it is not already first on its row. An entry wider than the
        // whole chart therefore still takes a row of its own instead of wrapping forever.
        if (lx + largo > dove.right() && lx > dove.left()) {
            lx = dove.left();
            ly += riga;
        }
        p.setPen(pennaLinea(a, m.linea));
        p.drawLine(QPointF(lx, ly), QPointF(lx + campione, ly));
        disegnaSegno(p, QPointF(lx + campione / 2, ly), a, m.segno, m.linea * 0.8);
        p.setPen(Qt::black);
        p.drawText(QRectF(lx + campione + mm, ly - riga / 2, largo, riga), Qt::AlignVCenter, nome);
        lx += largo;
    }
    // The plots begin below the last legend row, however many rows the legend needed.
    const double cimaGrafici = ly + riga / 2 + mm;

    const Asse tempo = asseTempo(primo, ultimo);
    const Asse battute = asseValori(massimoBattute);
    const Asse errori = asseValori(massimoErrori, 4);
    // One left margin for both plots, from the widest label of either: their dates line up.
    double etichette = 0;
    for (const Asse* a : {&battute, &errori})
        for (const Tacca& t : a->tacche)
            etichette = std::max(etichette, fm.horizontalAdvance(t.etichetta));
    const double sinistra = dove.left() + etichette + 2.5 * mm;
    const double destra = dove.right() - 2 * mm;
    const double titolo = fm.height() + 1.5 * mm;
    const double sotto = fm.height() + 2 * mm; // the dates under the lower plot
    // This is the height left for both plots after the legend, the two titles and the row of
    // dates. When nothing is left, the legend alone is drawn.
    const double alto = dove.bottom() - sotto - cimaGrafici - 2 * titolo;
    if (alto <= 0 || destra <= sinistra) {
        p.restore();
        return;
    }
    // The rate plot takes 58% of the height and the error plot 42%, less half a text line of gap.
    // For example, alto 200 with a 12 px line gives 116 and 78.
    const QRectF sopra(sinistra, cimaGrafici + titolo, destra - sinistra, alto * 0.58);
    const QRectF giu(sinistra, sopra.bottom() + titolo + fm.height() * 0.5, destra - sinistra,
                     alto * 0.42 - fm.height() * 0.5);
    disegnaPiano(p, sopra, QStringLiteral("Battute al minuto"), battute, tempo, serie, true, m);
    disegnaPiano(p, giu, QStringLiteral("Errori"), errori, tempo, serie, false, m);

    p.setPen(Qt::black);
    for (const Tacca& t : tempo.tacche) {
        // This repeats disegnaPiano's x mapping on the lower plot. Both plots share the same left
        // and right edges, so the dates fit both.
        const double x =
            giu.left() + (t.valore - tempo.minimo) / (tempo.massimo - tempo.minimo) * giu.width();
        const double largo = fm.horizontalAdvance(t.etichetta) + 2 * mm;
        // Under its tick, but never past the edges of the chart.
        const double sinistraEtichetta =
            std::clamp(x - largo / 2, dove.left(), std::max(dove.left(), dove.right() - largo));
        p.drawText(QRectF(sinistraEtichetta, giu.bottom() + mm, largo, fm.height()),
                   Qt::AlignHCenter, t.etichetta);
    }
    p.restore();
}

GraficoProgressi::GraficoProgressi(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 240);
    // paintEvent fills the whole rectangle white, so Qt does not need to clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Takes the series by value and moves them in, then schedules a repaint rather than painting at
// once.
void GraficoProgressi::imposta(std::vector<SerieLivello> serie)
{
    m_serie = std::move(serie);
    update();
}

void GraficoProgressi::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Leaves a 6 px white margin inside the widget.
    disegnaProgressi(p, QRectF(rect()).adjusted(6, 6, -6, -6), m_serie, font());
}

} // namespace velmora::registro
