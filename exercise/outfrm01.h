// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The game window: the phrase falls and bounces in OUTpct while the pupil types it. It shows what
// the exercise reports and hands it the keys.

#include "controller/esercizio.h"

#include <QMainWindow>

class QAction;

namespace velmora {

class BarraStato;
class QuadroLettere;

class OUTFrm01 : public QMainWindow, public SuperficieCaduta
{
    Q_OBJECT
  public:
    explicit OUTFrm01(Esercizio& esercizio, QWidget* parent = nullptr);
    ~OUTFrm01() override;

    QuadroLettere* OUTpct() const { return m_outpct; }
    BarraStato* Sb1() const { return m_sb1; }
    QAction* vuota() const { return m_vuota; }
    // Share of the layout's own pixels a window unit is drawn with (see state/adattamento.h).
    double fattore() const;
    void setFattore(double fattore);

    // SuperficieCaduta
    double scaleWidth() const override;
    double scaleHeight() const override;
    double setDimensioneCarattere(double punti) override;
    double mezzoPixel() const override;
    double frequenza() const override;
    bool visibile() const override { return isVisible(); }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void mostra(const RichiestaEsercizio& richiesta);
    void prendiTastiera();

    Esercizio& m_esercizio;
    QAction* m_vuota = nullptr;
    QuadroLettere* m_outpct = nullptr;
    BarraStato* m_sb1 = nullptr;
};

} // namespace velmora
