// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/stampa.h"

#include <QFontMetricsF>

namespace velmora::registro {

namespace {
constexpr double MillimetriPerPollice = 25.4;
constexpr double AltezzaPiedeMm = 8;
constexpr double SpazioCellaMm = 1.2;
} // namespace

Impaginatore::Impaginatore(QPagedPaintDevice& dispositivo, const QString& piede)
    : m_dispositivo(dispositivo), m_piede(piede)
{
    m_pronto = m_p.begin(&m_dispositivo);
    if (!m_pronto)
        return;
    const QRect pagina = m_dispositivo.pageLayout().paintRectPixels(m_dispositivo.logicalDpiX());
    m_area = QRectF(0, 0, pagina.width(), pagina.height() - mm(AltezzaPiedeMm));
    m_normale = QFont(QStringLiteral("Liberation Sans"), 9);
    m_grassetto = m_normale;
    m_grassetto.setBold(true);
    m_titolo = QFont(QStringLiteral("Liberation Sans"), 15, QFont::Bold);
}

Impaginatore::~Impaginatore()
{
    if (m_p.isActive())
        fine();
}

double Impaginatore::mm(double millimetri) const
{
    return millimetri * m_dispositivo.logicalDpiY() / MillimetriPerPollice;
}

void Impaginatore::spazio(double altezza)
{
    if (m_y + altezza > m_area.bottom() && m_y > m_area.top())
        nuovaPagina();
}

void Impaginatore::piede()
{
    m_p.setFont(m_normale);
    m_p.setPen(Qt::darkGray);
    const QRectF riga(0, m_area.bottom() + mm(2), m_area.width(), mm(AltezzaPiedeMm - 2));
    m_p.drawText(riga, Qt::AlignLeft | Qt::AlignVCenter, m_piede);
    m_p.drawText(riga, Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("Pagina %1").arg(m_pagina));
    m_p.setPen(Qt::black);
}

void Impaginatore::nuovaPagina()
{
    piede();
    m_dispositivo.newPage();
    ++m_pagina;
    m_y = 0;
}

bool Impaginatore::fine()
{
    if (!m_p.isActive())
        return false;
    piede();
    return m_p.end();
}

void Impaginatore::titolo(const QString& grande, const QString& piccolo)
{
    const QFontMetricsF mt(m_titolo, &m_dispositivo);
    const QFontMetricsF mn(m_normale, &m_dispositivo);
    spazio(mt.height() + mn.height() * 2);
    m_p.setFont(m_titolo);
    m_p.drawText(QRectF(0, m_y, m_area.width(), mt.height()), Qt::AlignLeft, grande);
    m_y += mt.height() * 1.2;
    if (!piccolo.isEmpty())
        paragrafo(piccolo);
    m_y += mm(2);
}

void Impaginatore::paragrafo(const QString& testo)
{
    m_p.setFont(m_normale);
    const QRectF misura =
        m_p.boundingRect(QRectF(0, 0, m_area.width(), m_area.height()), Qt::TextWordWrap, testo);
    spazio(misura.height());
    m_p.drawText(QRectF(0, m_y, m_area.width(), misura.height()), Qt::TextWordWrap, testo);
    m_y += misura.height() + mm(1.5);
}

void Impaginatore::tabella(const TabellaStampa& t)
{
    const QFontMetricsF m(m_normale, &m_dispositivo);
    const double altezza = m.height() + mm(SpazioCellaMm);
    double totale = 0;
    for (double p : t.pesi)
        totale += p;
    QList<double> x{0};
    for (double p : t.pesi)
        x << x.last() + m_area.width() * p / totale;
    const double margine = mm(1);

    const auto riga = [&](const QStringList& testi, bool intestazione) {
        m_p.setFont(intestazione ? m_grassetto : m_normale);
        for (int c = 0; c < testi.size() && c + 1 < x.size(); ++c) {
            const QRectF cella(x[c] + margine, m_y, x[c + 1] - x[c] - 2 * margine, altezza);
            const Qt::Alignment a = c < t.colonneASinistra ? Qt::AlignLeft : Qt::AlignRight;
            const QString testo = QFontMetricsF(m_p.font(), &m_dispositivo)
                                      .elidedText(testi[c], Qt::ElideRight, cella.width());
            m_p.drawText(cella, a | Qt::AlignVCenter, testo);
        }
        m_y += altezza;
        if (intestazione) {
            m_p.drawLine(QPointF(0, m_y), QPointF(m_area.width(), m_y));
            m_y += mm(0.5);
        }
    };
    spazio(altezza * 2);
    riga(t.intestazioni, true);
    for (int r = 0; r < t.righe; ++r) {
        if (m_y + altezza > m_area.bottom()) {
            nuovaPagina();
            riga(t.intestazioni, true);
        }
        if (r % 2 == 1)
            m_p.fillRect(QRectF(0, m_y, m_area.width(), altezza), QColor(240, 240, 240));
        riga(t.riga(r), false);
    }
    m_y += mm(3);
}

void Impaginatore::disegno(double altezzaMm,
                           const std::function<void(QPainter&, const QRectF&)>& disegna)
{
    const double altezza = std::min(mm(altezzaMm), m_area.height());
    spazio(altezza);
    disegna(m_p, QRectF(0, m_y, m_area.width(), altezza));
    m_y += altezza + mm(3);
}

} // namespace velmora::registro
