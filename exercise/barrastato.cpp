// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/barrastato.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>

namespace velmora {

// setFattore(1) runs here so the font is set before the first paint.
BarraStato::BarraStato(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Sb1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFattore(1);
}

void BarraStato::setFattore(double fattore)
{
    m_fattore = fattore;
    // The point size scales with the factor: at factor 2 the bold font is drawn at 19.5 points.
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75 * fattore);
    f.setBold(true);
    setFont(f);
    update();
}

QString BarraStato::testo(int pannello) const
{
    // Panel 1 always shows today's date as dd/MM/yyyy, whatever text was set for it.
    if (pannello == 1)
        return QLocale(QLocale::Italian)
            .toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy"));
    return m_testi.at(static_cast<size_t>(pannello - 1));
}

void BarraStato::setTesto(int pannello, const QString& testo)
{
    // at() throws for a panel outside 1..NumPannelli; panels are 1-based, so the index is pannello
    // - 1.
    QString& t = m_testi.at(static_cast<size_t>(pannello - 1));
    if (t == testo)
        return;
    t = testo;
    // Hidden, it costs nothing; shown, only the panel repaints.
    if (isVisible())
        update();
}

double BarraStato::twipsPerPixel() const
{
    // 1440 twips make an inch, so at 96 dpi and factor 1 a pixel is 15 twips.
    return 1440.0 / (logicalDpiX() * m_fattore);
}

double BarraStato::larghezza(int pannello) const
{
    return m_larghezze.at(static_cast<size_t>(pannello - 1));
}

double BarraStato::setLarghezza(int pannello, double twips)
{
    const double tpp = twipsPerPixel();
    const double minimo = LarghezzePannelli.at(static_cast<size_t>(pannello - 1));
    // Rounds to whole pixels, then applies the panel's minimum: 1000 twips at 15 per pixel gives
    // 67 pixels, so 1005 twips.
    const double accettata = std::max(minimo, std::round(twips / tpp) * tpp);
    m_larghezze.at(static_cast<size_t>(pannello - 1)) = accettata;
    update();
    return accettata;
}

double BarraStato::larghezzaBarra() const
{
    // Docked across the whole window, even before the hidden window has laid itself out.
    return window()->width() * twipsPerPixel();
}

void BarraStato::disponi(double larghezzaFinestra)
{
    // Each width goes through setLarghezza, so the layout gets back the rounded, clamped value.
    disponiPannelli(
        m_larghezze, larghezzaFinestra, larghezzaBarra(),
        [this](int i, double w) { return setLarghezza(i, w); },
        [this](int i) { return larghezza(i); });
}

void BarraStato::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const double tpp = twipsPerPixel();
    double x = 0;
    for (int i = 1; i <= NumPannelli; ++i) {
        const double w = larghezza(i) / tpp;
        const QRect r(static_cast<int>(std::lround(x)) + 1, 2, static_cast<int>(std::lround(w)) - 2,
                      height() - 3);
        // Grey top and left edges with white bottom and right edges draw each panel sunken.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, testo(i));
        // x adds the unrounded width, so rounding is done per panel and does not add up across the
        // bar.
        x += w;
    }
}

} // namespace velmora
