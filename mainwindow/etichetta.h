// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A label placed in twips inside its container, with a caption that keeps its CR LF line ends.
// Its place and its font are drawn at the window's factor (see state/adattamento.h).

#include <QLabel>

namespace velmora {

class Etichetta : public QLabel
{
    Q_OBJECT
  public:
    explicit Etichetta(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& testo);

    // Position and size in twips of the container.
    double left() const { return m_left; }
    double top() const { return m_top; }
    double larghezza() const { return m_larghezza; }
    double altezza() const { return m_altezza; }
    void setLeft(double twips);
    void setTop(double twips);
    void setLarghezza(double twips);
    void setAltezza(double twips);
    void setGeometriaTwips(double left, double top, double larghezza, double altezza);

    // The font as defined; the label draws it at the factor.
    QFont carattere() const { return m_carattere; }
    void setCarattere(const QFont& f);
    double fattore() const { return m_fattore; }
    void setFattore(double fattore);

    void setColoreTesto(QRgb colore);
    QRgb coloreTesto() const { return m_colore; }

  private:
    void applicaGeometria();
    QString m_caption;
    double m_left = 0, m_top = 0, m_larghezza = 0, m_altezza = 0;
    QFont m_carattere;
    double m_fattore = 1;
    QRgb m_colore = qRgb(255, 255, 255);
};

} // namespace velmora
