// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Status bar of the game window: seven panels with texts and widths set at run time, the
// first showing the date by itself.

#include "state/pannelli.h"

#include <QWidget>

namespace velmora {

class BarraStato : public QWidget
{
    Q_OBJECT
  public:
    explicit BarraStato(QWidget* parent = nullptr);

    QString testo(int pannello) const;
    void setTesto(int pannello, const QString& testo);
    double larghezza(int pannello) const; // twips
    // Sets a width in twips; the bar keeps whole pixels and never goes below the minimum.
    double setLarghezza(int pannello, double twips);
    double larghezzaBarra() const; // twips
    // Rescales the panels over the given width in twips.
    void disponi(double larghezzaFinestra);
    // Share of the layout's own pixels a twip is drawn with (see state/adattamento.h).
    void setFattore(double fattore);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double twipsPerPixel() const;
    std::array<QString, NumPannelli> m_testi;
    std::array<double, NumPannelli> m_larghezze = LarghezzePannelli;
    double m_fattore = 1;
};

} // namespace velmora
