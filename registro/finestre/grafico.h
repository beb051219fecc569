// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A pupil's progress drawn with a painter, the same on screen and on paper: keystrokes per minute
// above, errors below, one time axis under both, one legend for both. Sizes are millimetres of
// the device, so a page gets the proportions of the screen.

#include "registro/registro.h"

#include <QFont>
#include <QWidget>
#include <vector>

class QPainter;

namespace velmora::registro {

void disegnaProgressi(QPainter& p, const QRectF& dove, const std::vector<SerieLivello>& serie,
                      const QFont& carattere);

class GraficoProgressi : public QWidget
{
    Q_OBJECT
  public:
    explicit GraficoProgressi(QWidget* parent = nullptr);
    void imposta(std::vector<SerieLivello> serie);
    const std::vector<SerieLivello>& serie() const { return m_serie; }
    QSize sizeHint() const override { return {560, 380}; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    std::vector<SerieLivello> m_serie;
};

} // namespace velmora::registro
