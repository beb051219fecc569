// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The main window: instructions and results over the night town, the bottom strip with START,
// the level box, the pupil's name, the sound picture and the volume knob, and the menus.

#include "exercise/bordo3d.h"
#include "levels/livellim.h"
#include "results/letturaelenco.h"
#include "results/risultati.h"
#include "state/adattamento.h"
#include "state/dichiarazioni.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDial;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class Esercizio;
class Etichetta;
class Mci;
class Volume;
struct EsitoChiusura;

// Start-up sizes, twips.
constexpr double MargineOUT = 245;
constexpr double FattorePannello = 2.1;
inline const QString TitoloFinestra =
    QStringLiteral("Velmora di parole Liv.11-20 v.01 settembre 2005");
inline const QString TitoloApplicazione = QStringLiteral("Velmora_Lettere");
// Names of the ten level items of the menu, levels 1 to 10 (the last four with a lower-case "liv").
inline constexpr const char* NomiVociLivello[] = {
    "smnuLiv01", "smnuLiv02", "smnuLiv03", "smnuLiv04", "smnuLiv05",
    "smnuLiv06", "smnuliv07", "smnuliv08", "smnuliv09", "smnuliv10"};

// Outer size of the main window in twips, from the picture box and the bottom strip.
QSizeF dimensioneFinestraTwips(double larghezzaOUT, double altezzaOUT, double altezzaFrame1);

// Maps a window area of W x H logical units onto a client area in pixels.
QTransform logicoAPixel(QSizeF logico, QSize client);

struct Dipendenze
{
    Mci* musica = nullptr; // made as the real MIDI player when null
    QString dispositivoMixer = QStringLiteral("default");
    QString cartellaLavoro; // working directory when empty
};

class frmMain : public QMainWindow, public ScatolaLivelli
{
    Q_OBJECT
  public:
    frmMain(Dichiarazioni& d, Esercizio& esercizio, Dipendenze dipendenze = {},
            QWidget* parent = nullptr);
    ~frmMain() override;

    // The game window, which start-up gives this window's caption and rectangle.
    void setFinestraGioco(QWidget* gioco);

    // Start-up, in the order of its steps.
    void Form_Load();

    // Commands.
    void cmdLetItRain_Click();
    void mnuInfo_Click();
    void InserisciAlunno();
    // How long the name prompt waits for the class list on a share that does not answer.
    void impostaAttesaElenco(int ms) { m_attesaElencoMs = ms; }
    void Mnusuono_Click();
    void LivelliCmb_Change();
    void mnuEsci_Click();
    // After an exercise: tells what could not be saved, and once a run a percorso.txt that
    // names no folder.
    void segnalaSalvataggio(const EsitoSalvataggio& esito);
    void Mci33_Done(qint16 codice);

    int indiceLivello() const;
    Mci& musica() { return *m_mci33; }
    // Empties the title label and shows the result as the shadowed text block.
    void mostraRisultato(const QString& testo);
    // Width of the window in twips, for the game window's status bar.
    double larghezzaTwips() const;

    // ScatolaLivelli
    void selezionaIndice(int indice) override;
    void ridisegnaSubito() override;
    void messaggio(const QString& testo) override;

    // Controls, by their names.
    QWidget* OUT() const { return m_out; }
    QFrame* Frame1() const { return m_frame1; }
    QComboBox* LivelliCmb() const { return m_livelliCmb; }
    QLineEdit* AlunnoTxt() const { return m_alunnoTxt; }
    QPushButton* cmdLetItRain() const { return m_cmdLetItRain; }
    QDial* Knob2() const { return m_knob2; }
    Etichetta* Label2() const { return m_label2; }
    Etichetta* Label3(int i) const { return m_label3.at(static_cast<size_t>(i)); }
    QLabel* Suonoimg(int i) const { return m_suonoimg.at(static_cast<size_t>(i)); }
    QAction* azione(const QString& nome) const;
    Volume& volume() { return *m_volume; }
    // Window units of the client area after start-up.
    QSizeF dimensioneLogica() const { return m_logico; }
    QTransform trasformazione() const;
    Penna& penna() { return m_penna; }
    // Share of the layout's own pixels a window unit is drawn with (1 when the window fits).
    double fattore() const { return m_fattore; }

  signals:
    // Both windows are drawn at this factor (see state/adattamento.h).
    void fattoreCambiato(double fattore);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void creaMenu();
    void creaControlli();
    // Fits both windows to the room the screen leaves; places them too when `posiziona`, or
    // when the size or the frame changed.
    void adattaAlloSchermo(bool posiziona);
    // Draws every control, font and picture at a factor.
    void applicaFattore(const Adattamento& a);
    // The window manager's frame around this window (none before it is shown).
    QMargins cornice() const;
    void disponi();
    // The results folder's line at the foot of the picture, shortened to fit it.
    void disponiCartella();
    void avvisoSalvataggio(const QStringList& avvisi);
    // Activates this window with the focus on START.
    void tornaAStart();
    void esercizioChiuso(const EsitoChiusura& esito);
    void giocoNascosto();

    Dichiarazioni& m_d;
    Esercizio& m_esercizio;
    Dipendenze m_dip;
    std::unique_ptr<Volume> m_volume;
    Mci* m_mci33 = nullptr;
    QPointer<QWidget> m_gioco;
    QWidget* m_out = nullptr;
    QFrame* m_frame1 = nullptr;
    QComboBox* m_livelliCmb = nullptr;
    QLineEdit* m_alunnoTxt = nullptr;
    QPushButton* m_cmdLetItRain = nullptr;
    QDial* m_knob2 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_image1 = nullptr;
    Etichetta* m_label2 = nullptr;
    std::array<Etichetta*, 2> m_label3{};
    std::array<QLabel*, 2> m_suonoimg{};
    QAction* m_mnusuono = nullptr;
    QSizeF m_logico;
    // The controls' places and fonts as defined, drawn at every factor.
    struct Posto
    {
        QWidget* controllo;
        QRectF twips;
    };
    struct Carattere
    {
        QWidget* controllo;
        QFont font;
    };
    std::vector<Posto> m_posti;
    std::vector<Carattere> m_caratteri;
    double m_fattore = 1;
    double m_dprFatto = 0; // device pixel ratio the pictures were made for
    QMargins m_cornice;
    bool m_controlloInAttesa = false;
    Penna m_penna;
    bool m_startInCorso = false;
    QPointer<QWidget> m_fuocoPrimaDelMenu; // where the keys go back when F10's menus close
    QStringList m_avvisiPercorsoDetti;
    LetturaElenco m_letturaElenco; // alunni.txt of the results folder
    int m_attesaElencoMs;
    friend class ClientePrincipale;
};

// Font families of the window definitions mapped to installed metric-compatible ones.
void installaSostituzioniFont();

} // namespace velmora
