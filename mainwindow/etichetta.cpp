// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "mainwindow/etichetta.h"

#include "state/twips.h"

#include <cmath>

namespace velmora {

Etichetta::Etichetta(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Puts the default white into the palette at once, so the label never draws in the style's own
    // text colour.
    setColoreTesto(m_colore);
    // Until setCarattere is called, the defined font is the one the widget inherits, taken at
    // factor 1.
    m_carattere = font();
}

// The caption keeps the text as given, CR LF included; only the shown copy changes. For example,
// "ab  \r\ncd" shows as "ab", two non-breaking spaces, a line break, then "cd".
void Etichetta::setCaption(const QString& testo)
{
    m_caption = testo;
    QString mostrato = testo;
    mostrato.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Trailing spaces are part of a centred line, so fields of equal width line up; Qt would drop
    // them when centring, non-breaking spaces it keeps.
    QStringList righe = mostrato.split(u'\n');
    for (QString& riga : righe)
        for (qsizetype i = riga.size() - 1; i >= 0 && riga.at(i) == u' '; --i)
            riga[i] = QChar(0x00A0);
    setText(righe.join(u'\n'));
}

void Etichetta::setLeft(double twips)
{
    m_left = twips;
    applicaGeometria();
}
void Etichetta::setTop(double twips)
{
    m_top = twips;
    applicaGeometria();
}
void Etichetta::setLarghezza(double twips)
{
    m_larghezza = twips;
    applicaGeometria();
}
void Etichetta::setAltezza(double twips)
{
    m_altezza = twips;
    applicaGeometria();
}

void Etichetta::setGeometriaTwips(double left, double top, double larghezza, double altezza)
{
    m_left = left;
    m_top = top;
    m_larghezza = larghezza;
    m_altezza = altezza;
    applicaGeometria();
}

void Etichetta::setCarattere(const QFont& f)
{
    m_carattere = f;
    QFont disegnato = f;
    // The factor scales only the drawn copy: 14 points at factor 1.5 draws 21, while m_carattere
    // keeps 14. Repeated factor changes therefore never compound.
    disegnato.setPointSizeF(f.pointSizeF() * m_fattore);
    setFont(disegnato);
}

void Etichetta::setFattore(double fattore)
{
    m_fattore = fattore;
    // The font is rebuilt from the defined one before the geometry is placed again.
    setCarattere(m_carattere);
    applicaGeometria();
}

void Etichetta::applicaGeometria()
{
    // The window's factor scales the screen's dots per inch, so the twips map to more or fewer
    // pixels. The corner is floored to whole pixels, and the size goes through twipsAPixelIntero.
    const double dx = logicalDpiX() * m_fattore;
    const double dy = logicalDpiY() * m_fattore;
    const int x = static_cast<int>(std::floor(twipsAPixel(m_left, dx)));
    const int y = static_cast<int>(std::floor(twipsAPixel(m_top, dy)));
    setGeometry(x, y, twipsAPixelIntero(m_larghezza, dx), twipsAPixelIntero(m_altezza, dy));
}

void Etichetta::setColoreTesto(QRgb colore)
{
    m_colore = colore;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(colore));
    setPalette(p);
}

} // namespace velmora
