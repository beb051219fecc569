// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The game window: the phrase falls and bounces in OUTpct while the pupil types it.

#include "results/risultati.h"
#include "state/dichiarazioni.h"
#include "state/orologio.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;

namespace velmora {

class BarraStato;
class FinestraPrincipale;
class Mci;
class QuadroLettere;

struct LettoreCue
{
    Mci* applausi = nullptr;
    Mci* click = nullptr;
    Mci* ping = nullptr;
};

class OUTFrm01 : public QMainWindow
{
    Q_OBJECT
  public:
    // Players not given are made as real ones; the window owns them either way.
    OUTFrm01(Dichiarazioni& d, const Orologio& orologio, FinestraPrincipale& principale,
             LettoreCue lettori = {}, QWidget* parent = nullptr);
    ~OUTFrm01() override;

    // Shows the window modally and returns when it has been hidden again.
    void mostraModale();
    void Suoni(const QString& tip);
    void CHIUSURA(int giusta);
    void Timer1_Timer();
    void OUTpct_KeyPress(QChar tasto);

    QuadroLettere* OUTpct() const { return m_outpct; }
    BarraStato* Sb1() const { return m_sb1; }
    QAction* vuota() const { return m_vuota; }
    QTimer& Timer1() { return m_timer1; }
    LettoreCue lettori() const { return m_lettori; }
    // What the last close wrote, and where.
    const EsitoSalvataggio& salvataggio() const { return m_salvataggio; }
    bool inCorso() const { return m_inCorso; }
    // Share of the layout's own pixels a window unit is drawn with (see state/adattamento.h).
    double fattore() const;
    void setFattore(double fattore);
    void setCartellaLavoro(const QString& cartella) { m_cartellaLavoro = cartella; }

  signals:
    void nascosta();
    void ripetizioneIniziata(int numFrase);

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void eseguiEsercizio();
    void CadutaLettere();
    void prendiTastiera();
    QString rigaTitolo() const;

    Dichiarazioni& m_d;
    const Orologio& m_orologio;
    FinestraPrincipale& m_principale;
    LettoreCue m_lettori;
    QAction* m_vuota = nullptr;
    QuadroLettere* m_outpct = nullptr;
    BarraStato* m_sb1 = nullptr;
    QTimer m_timer1;
    bool m_inCorso = false;
    bool m_inAnimazione = false;               // the letters on screen are this repetition's
    std::function<void()> m_svegliaAnimazione; // frames again after the letters came to rest
    EsitoSalvataggio m_salvataggio;
    QString m_cartellaLavoro;
};

} // namespace velmora
