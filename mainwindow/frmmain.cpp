// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "mainwindow/frmmain.h"

#include "controller/esercizio.h"
#include "mainwindow/dialoghi.h"
#include "mainwindow/etichetta.h"
#include "pictures/immagini.h"
#include "results/risultati.h"
#include "sound/mcimidi.h"
#include "sound/volume.h"
#include "state/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace velmora {

namespace {
// How long the name prompt waits for the class list on a share that does not answer.
constexpr int AttesaElencoMs = 300;
constexpr double LarghezzaOUT = 10560;
constexpr double AltezzaOUT = 6915;
constexpr double LarghezzaFrame1 = 10515;
constexpr double AltezzaFrame1 = 495;
constexpr double LeftFrame1 = 180;
constexpr double ScostamentoOmbra = 20; // twips between the two copies of the instructions
constexpr double LatoIcona = 720;       // twips
constexpr int MargineCartella = 8; // pixels from the picture's edges to the results folder's line
constexpr int SpazioCartella = 6;  // pixels around its text
const QString CreditoAutore = QStringLiteral("a cura di Velmora Software");
} // namespace

QSizeF dimensioneFinestraTwips(double larghezzaOUT, double altezzaOUT, double altezzaFrame1)
{
    const double w = larghezzaOUT + 2 * MargineOUT;
    const float h =
        static_cast<float>(altezzaOUT + FattorePannello * altezzaFrame1 + 2 * MargineOUT);
    return {w, h};
}

QTransform logicoAPixel(QSizeF logico, QSize client)
{
    return QTransform::fromScale(client.width() / logico.width(),
                                 client.height() / logico.height());
}

void installaSostituzioniFont()
{
    // Liberation Mono has Courier New's metrics; Liberation Sans stands for MS Sans Serif.
    for (const char* nome : {"Courier New", "COURIER NEW", "courier new"})
        QFont::insertSubstitution(QString::fromLatin1(nome), QStringLiteral("Liberation Mono"));
    for (const char* nome : {"MS Sans Serif", "ms sans serif"})
        QFont::insertSubstitution(QString::fromLatin1(nome), QStringLiteral("Liberation Sans"));
}

// A picture box that shows its picture once, at natural size from the top-left corner, and its
// own background wherever the picture does not reach.
class QuadroImmagine : public QWidget
{
  public:
    explicit QuadroImmagine(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor::fromRgb(SfondoQuadro));
        setPalette(p);
    }
    void setImmagine(const QPixmap& immagine)
    {
        m_immagine = immagine;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_immagine);
    }

  private:
    QPixmap m_immagine;
};

// Client area of the main window: lays the picture box and the bottom strip out in window units
// and keeps the raised border around the picture box on every repaint.
class ClientePrincipale : public QWidget
{
  public:
    explicit ClientePrincipale(frmMain* finestra) : QWidget(finestra), m_f(finestra)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(40, 44, 80));
        setPalette(p);
    }

  protected:
    void resizeEvent(QResizeEvent*) override { m_f->disponi(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QTransform t = m_f->trasformazione();
        const QTransform inversa = t.inverted();
        const QRectF controllo = inversa.mapRect(QRectF(m_f->m_out->geometry()));
        Bordo3D(p, m_f->m_penna, t, controllo, true, LarghezzaBordo);
    }

  private:
    frmMain* m_f;
};

frmMain::frmMain(Dichiarazioni& d, Esercizio& esercizio, Dipendenze dipendenze, QWidget* parent)
    : QMainWindow(parent), m_d(d), m_esercizio(esercizio), m_dip(std::move(dipendenze)),
      m_attesaElencoMs(AttesaElencoMs)
{
    setObjectName(QStringLiteral("frmMain"));
    if (m_dip.cartellaLavoro.isEmpty())
        m_dip.cartellaLavoro = QDir::currentPath();
    m_volume = std::make_unique<Volume>(m_dip.dispositivoMixer);
    impostaPrimaDiSuonare(this, [this] { m_volume->riafferma(); });
    m_mci33 = m_dip.musica ? m_dip.musica : new MciMidi(this);
    m_mci33->setParent(this);
    m_mci33->setObjectName(QStringLiteral("Mci33"));
    m_mci33->setFileName(QStringLiteral("trentatre.mid"));
    connect(m_mci33, &Mci::fatto, this, &frmMain::Mci33_Done);
    creaMenu();
    creaControlli();
    // The background music stays off while an exercise runs.
    connect(&m_esercizio, &Esercizio::iniziato, this,
            [this] { m_mci33->comando(QStringLiteral("Stop")); });
    connect(&m_esercizio, &Esercizio::chiuso, this, &frmMain::esercizioChiuso);
    connect(&m_esercizio, &Esercizio::nascosto, this, &frmMain::giocoNascosto);
    connect(&m_esercizio, &Esercizio::finito, this, [this] { m_startInCorso = false; });
}

frmMain::~frmMain()
{
    togliPrimaDiSuonare(this);
}

void frmMain::setFinestraGioco(QWidget* gioco)
{
    m_gioco = gioco;
    if (m_gioco)
        m_gioco->installEventFilter(this);
}

void frmMain::creaMenu()
{
    auto nomina = [](QAction* a, const char* nome) {
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    nomina(file->menuAction(), "mnuFile");
    connect(nomina(file->addAction(QStringLiteral("Esci")), "mnuEsci"), &QAction::triggered, this,
            &frmMain::mnuEsci_Click);

    QMenu* modifica = menuBar()->addMenu(QStringLiteral("Modifica"));
    nomina(modifica->menuAction(), "MnuModifuca");
    connect(nomina(modifica->addAction(QStringLiteral("Alunno")), "mnuAlunno"), &QAction::triggered,
            this, &frmMain::InserisciAlunno);
    QMenu* livelli = modifica->addMenu(QStringLiteral("Livello 11-20"));
    nomina(livelli->menuAction(), "mnuLivello");
    for (int livello = 1; livello <= 10; ++livello) {
        QAction* a = livelli->addAction(QStringLiteral("Livello %1").arg(livello + 10));
        nomina(a, NomiVociLivello[livello - 1]);
        connect(a, &QAction::triggered, this,
                [this, livello] { CaricaLivello(m_d, livello, *this); });
    }
    m_mnusuono = nomina(modifica->addAction(QStringLiteral("Suono")), "Mnusuono");
    m_mnusuono->setCheckable(true);
    connect(m_mnusuono, &QAction::triggered, this, &frmMain::Mnusuono_Click);

    connect(nomina(menuBar()->addAction(QStringLiteral("?")), "mnuInfo"), &QAction::triggered, this,
            &frmMain::mnuInfo_Click);

    // F10 opens the menu bar, as on every desktop; only here, never over an exercise.
    auto* f10 = new QAction(this);
    f10->setShortcut(Qt::Key_F10);
    f10->setShortcutContext(Qt::WindowShortcut);
    addAction(f10);
    connect(f10, &QAction::triggered, this, [this, file] {
        m_fuocoPrimaDelMenu = QApplication::focusWidget();
        menuBar()->setActiveAction(file->menuAction());
    });
    // Esc closes the menus at once: a menu bar left waiting for keys would take the letters of a
    // name being typed as menu choices ("e" is Esci).
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::activePopupWidget() && menuBar()->hasFocus() &&
                    m_fuocoPrimaDelMenu)
                    m_fuocoPrimaDelMenu->setFocus(Qt::OtherFocusReason);
            });
        });
}

QAction* frmMain::azione(const QString& nome) const
{
    return findChild<QAction*>(nome);
}

void frmMain::creaControlli()
{
    setCentralWidget(new ClientePrincipale(this));
    QWidget* cliente = centralWidget();
    auto posa = [this](QWidget* w, double l, double t, double larghezza, double altezza) {
        m_posti.push_back({w, QRectF(l, t, larghezza, altezza)});
    };
    auto carattere = [this](QWidget* w, double punti, bool grassetto) {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(punti);
        f.setBold(grassetto);
        m_caratteri.push_back({w, f});
    };

    m_frame1 = new QFrame(cliente);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    posa(m_frame1, LeftFrame1, 7200, LarghezzaFrame1, AltezzaFrame1);
    m_frame1->setAutoFillBackground(true);
    QPalette pf = m_frame1->palette();
    pf.setColor(QPalette::Window, QColor(212, 208, 200));
    pf.setColor(QPalette::WindowText, Qt::black);
    m_frame1->setPalette(pf);

    // In the order of the definition, later ones on top.
    m_suonoimg[1] = new QLabel(m_frame1);
    m_suonoimg[0] = new QLabel(m_frame1);
    for (int i = 0; i < 2; ++i) {
        m_suonoimg[i]->setObjectName(QStringLiteral("Suonoimg%1").arg(i));
        posa(m_suonoimg[i], 9780, 0, 585, 525);
        m_suonoimg[i]->setScaledContents(true);
    }
    m_suonoimg[1]->hide();

    m_label1 = new QLabel(m_frame1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    posa(m_label1, 6840, 0, 975, 375);
    m_label4 = new QLabel(QStringLiteral("Alunno :"), m_frame1);
    m_label4->setObjectName(QStringLiteral("Label4"));
    posa(m_label4, 4860, 120, 855, 255);
    carattere(m_label4, 9.75, false);

    // Tab order: START, the level box, the name box, the knob.
    m_cmdLetItRain = new QPushButton(m_frame1);
    m_cmdLetItRain->setObjectName(QStringLiteral("cmdLetItRain"));
    posa(m_cmdLetItRain, 60, 60, 1155, 375);
    m_cmdLetItRain->setAccessibleName(QStringLiteral("Start"));
    m_cmdLetItRain->setToolTip(QStringLiteral("Start"));
    // Enter presses it as Space does: pupils who learnt on Windows press Enter.
    m_cmdLetItRain->setAutoDefault(true);
    connect(m_cmdLetItRain, &QPushButton::clicked, this, &frmMain::cmdLetItRain_Click);

    m_livelliCmb = new QComboBox(m_frame1);
    m_livelliCmb->setObjectName(QStringLiteral("LivelliCmb"));
    posa(m_livelliCmb, 1680, 60, 2595, 360);
    m_livelliCmb->setEditable(true);
    m_livelliCmb->setInsertPolicy(QComboBox::NoInsert);
    carattere(m_livelliCmb, 9.75, true);
    for (int livello = 1; livello <= 10; ++livello)
        m_livelliCmb->addItem(QStringLiteral("Livello %1").arg(livello + 10));
    m_livelliCmb->setCurrentIndex(-1);
    m_livelliCmb->setEditText(QStringLiteral("Combo1"));
    // Only the pupil's own edits run the change command, never a selection made by the program.
    connect(m_livelliCmb->lineEdit(), &QLineEdit::textEdited, this, &frmMain::LivelliCmb_Change);

    m_alunnoTxt = new QLineEdit(m_frame1);
    m_alunnoTxt->setObjectName(QStringLiteral("AlunnoTxt"));
    posa(m_alunnoTxt, 5940, 60, 3075, 345);
    carattere(m_alunnoTxt, 9.75, true);

    m_knob2 = new QDial(m_frame1);
    m_knob2->setObjectName(QStringLiteral("Knob2"));
    posa(m_knob2, 9180, 60, 495, 435);
    m_knob2->setRange(0, 100);
    m_knob2->setValue(PosizioneIniziale);
    m_knob2->setNotchesVisible(true);
    m_knob2->setToolTip(QStringLiteral("Volume"));
    connect(m_knob2, &QDial::valueChanged, this,
            [this](int posizione) { m_volume->Knob2_PositionChanged(posizione); });
    QWidget::setTabOrder(m_cmdLetItRain, m_livelliCmb);
    QWidget::setTabOrder(m_livelliCmb, m_alunnoTxt);
    QWidget::setTabOrder(m_alunnoTxt, m_knob2);

    m_out = new QuadroImmagine(cliente);
    m_out->setObjectName(QStringLiteral("OUT"));
    posa(m_out, 180, 180, LarghezzaOUT, AltezzaOUT);
    // Takes no mouse or keyboard input, yet its pictures and labels keep their colours.
    m_out->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_out->setFocusPolicy(Qt::NoFocus);

    m_image1 = new QLabel(m_out);
    m_image1->setObjectName(QStringLiteral("Image1_0"));
    // The icon at its natural 48 x 48 pixels: stretched to 1680 x 1440 twips it would lie under
    // the second line of the centred title.
    posa(m_image1, 0, 0, LatoIcona, LatoIcona);
    m_image1->setScaledContents(true);
    QFont etichette(QStringLiteral("MS Sans Serif"));
    etichette.setPointSizeF(8.25);
    etichette.setBold(true);
    auto etichetta = [&](const char* nome, double l, double t, double w, double h) {
        auto* e = new Etichetta(m_out);
        e->setObjectName(QString::fromLatin1(nome));
        e->setCarattere(etichette);
        e->setGeometriaTwips(l, t, w, h);
        return e;
    };
    m_label3[0] = etichetta("Label3_0", 0, 2160, 5625, 3735);
    // The light copy lies over the black one, which then shows as its shadow.
    m_label3[1] = etichetta("Label3_1", 0, 0, 5625, 3735);
    m_label2 = etichetta("Label2", -60, -60, 5655, 3015);
    applicaFattore({1, size()});
    // The focus shows from the start, not only after a first Tab.
    m_cmdLetItRain->setFocus(Qt::TabFocusReason);
}

void frmMain::applicaFattore(const Adattamento& a)
{
    m_fattore = a.fattore;
    m_dprFatto = devicePixelRatioF();
    const double dx = logicalDpiX() * m_fattore;
    const double dy = logicalDpiY() * m_fattore;
    for (const Posto& p : m_posti)
        p.controllo->setGeometry(
            twipsAPixelIntero(p.twips.x(), dx), twipsAPixelIntero(p.twips.y(), dy),
            twipsAPixelIntero(p.twips.width(), dx), twipsAPixelIntero(p.twips.height(), dy));
    for (const Carattere& c : m_caratteri) {
        QFont f = c.font;
        f.setPointSizeF(c.font.pointSizeF() * m_fattore);
        c.controllo->setFont(f);
    }
    for (Etichetta* e : {m_label2, m_label3[0], m_label3[1]})
        e->setFattore(m_fattore);

    // The pictures follow the window units, as the controls do, from the stored scale they need.
    const double dpr = m_dprFatto;
    const double unita = dx / 96.0;
    const QString suoni[2] = {QStringLiteral("suono_no"), QStringLiteral("suono_si")};
    for (int i = 0; i < 2; ++i)
        m_suonoimg[i]->setPixmap(immagine(suoni[i], m_suonoimg[i]->size(), dpr));
    const QSizeF faccia = QSizeF(dimensioneNaturale(QStringLiteral("start"))) * unita;
    m_cmdLetItRain->setIcon(QIcon(immagine(QStringLiteral("start"), faccia, dpr)));
    m_cmdLetItRain->setIconSize(faccia.toSize());
    static_cast<QuadroImmagine*>(m_out)->setImmagine(immagine(
        QStringLiteral("notte"), QSizeF(dimensioneNaturale(QStringLiteral("notte"))) * unita, dpr));
    m_image1->setPixmap(immagine(QStringLiteral("icona"), m_image1->size(), dpr));

    if (m_logico.isEmpty())
        return; // before start-up: the design size stands
    setFixedSize(a.finestra);
    // Lay the client out now, so the game window copies the final rectangle.
    if (layout())
        layout()->activate();
    disponi();
    disponiCartella();
    centralWidget()->update();
    emit fattoreCambiato(m_fattore);
    if (m_gioco) {
        // Same size, and the same outer top-left corner once the window system adds the frames.
        m_gioco->setFixedSize(size());
    }
}

QMargins frmMain::cornice() const
{
    if (!isVisible())
        return m_cornice;
    const QRect fuori = frameGeometry();
    const QRect dentro = geometry();
    return {dentro.left() - fuori.left(), dentro.top() - fuori.top(),
            fuori.right() - dentro.right(), fuori.bottom() - dentro.bottom()};
}

void frmMain::adattaAlloSchermo(bool posiziona)
{
    const QScreen* s = screen();
    if (!s || m_logico.isEmpty())
        return;
    const QMargins c = cornice();
    const QRect area = s->availableGeometry();
    const Adattamento a = adatta(m_logico, QSizeF(logicalDpiX(), logicalDpiY()), c, area.size());
    const bool cambiato =
        a.fattore != m_fattore || a.finestra != size() || devicePixelRatioF() != m_dprFatto;
    if (cambiato || posiziona)
        applicaFattore(a);
    if (posiziona || cambiato || c != m_cornice) {
        m_cornice = c;
        move(posizioneIniziale(area, size(), c));
        // Same outer top-left corner once the window system adds the frames.
        if (m_gioco)
            m_gioco->move(pos());
    }
}

bool frmMain::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::ScreenChangeInternal:
        // The window manager's frame is known once it has framed the window, and another screen
        // leaves other room: check once the events of the moment are over. Never during an
        // exercise, whose window keeps its size.
        if (!m_controlloInAttesa && !m_logico.isEmpty()) {
            m_controlloInAttesa = true;
            QTimer::singleShot(0, this, [this] {
                m_controlloInAttesa = false;
                if (isVisible() && !(m_gioco && m_gioco->isVisible()))
                    adattaAlloSchermo(false);
            });
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void frmMain::Form_Load()
{
    m_volume->ApriMixer([this](const QString& testo) { messaggio(testo); });
    setWindowTitle(TitoloFinestra);
    if (m_gioco)
        m_gioco->setWindowTitle(TitoloFinestra);
    m_livelliCmb->setCurrentIndex(0);
    setWindowState(Qt::WindowNoState);
    if (m_gioco)
        m_gioco->setWindowState(Qt::WindowNoState);

    m_logico = dimensioneFinestraTwips(LarghezzaOUT, AltezzaOUT, AltezzaFrame1);
    adattaAlloSchermo(true);
    mnuInfo_Click();
    // percorso.txt is only read, never made: a default made here would hide a lab-wide one
    // written later. One passed over is told once, when the window shows.
    const QString avvisoPercorso =
        leggiCartellaRisultati(LuoghiPercorso::dalSistema(m_dip.cartellaLavoro)).avviso();
    if (!avvisoPercorso.isEmpty()) {
        m_avvisiPercorsoDetti << avvisoPercorso;
        QTimer::singleShot(0, this,
                           [this, avvisoPercorso] { avvisoSalvataggio({avvisoPercorso}); });
    }
}

QTransform frmMain::trasformazione() const
{
    if (m_logico.isEmpty())
        return QTransform::fromScale(logicalDpiX() * m_fattore / 1440.0,
                                     logicalDpiY() * m_fattore / 1440.0);
    return logicoAPixel(m_logico, centralWidget()->size());
}

void frmMain::disponi()
{
    if (m_logico.isEmpty() || !m_out)
        return;
    const QTransform t = trasformazione();
    const QPointF origine = t.map(QPointF(MargineOUT, MargineOUT));
    m_out->move(static_cast<int>(std::lround(origine.x())),
                static_cast<int>(std::lround(origine.y())));
    // The strip's lower edge on the client area's lower edge.
    m_frame1->move(m_frame1->x(), centralWidget()->height() - m_frame1->height());
}

double frmMain::larghezzaTwips() const
{
    return pixelATwips(width(), logicalDpiX() * m_fattore);
}

void frmMain::mnuInfo_Click()
{
    m_mci33->setFileName(QStringLiteral("trentatre.mid"));
    m_mci33->comando(QStringLiteral("Open"));
    m_mci33->comando(QStringLiteral("Prev"));
    m_mci33->comando(QStringLiteral("Pause"));

    const double larghezzaOUT = pixelATwips(m_out->width(), logicalDpiX() * m_fattore);
    const double altezzaOUT = pixelATwips(m_out->height(), logicalDpiY() * m_fattore);
    // The texts are built apart from the exercise's phrase: an abandoned exercise's tail must
    // stay a tail of the phrase it came from.
    QString testo = ACapo();
    testo += QStringLiteral("Velmora di parole") + ACapo();
    testo += QStringLiteral("Gioco didattico (adattamento)") + ACapo();
    testo += CreditoAutore + ACapo();
    m_label2->setLarghezza(larghezzaOUT);
    m_label3[0]->setLarghezza(larghezzaOUT);
    m_label2->setAltezza(altezzaOUT);
    QFont f2 = m_label2->carattere();
    f2.setFamily(QStringLiteral("COURIER NEW"));
    f2.setPointSizeF(24);
    m_label2->setCarattere(f2);
    m_label2->setCaption(testo);

    testo = ACapo();
    testo += QStringLiteral("Istruzioni") + ACapo();
    testo += ACapo();
    testo += QStringLiteral("Digita le parole che cadono nel minor tempo possibile ");
    testo += QStringLiteral("rispettando le maiuscole e minuscole e la punteggiatura!") + ACapo();
    testo += QStringLiteral("Prima di iniziare scegli il livello di gioco.") + ACapo();
    testo += QStringLiteral("Ti verrà chiesto di inserire il tuo Cognome") + ACapo();
    testo += QStringLiteral("ed il tuo Nome.") + ACapo();
    testo += ACapo();
    testo += QStringLiteral("Premi ESC per abbandonare.") + ACapo();
    testo += QStringLiteral("START per iniziare!") + ACapo();
    QFont f3 = m_label3[0]->carattere();
    f3.setFamily(QStringLiteral("COURIER NEW"));
    m_label3[0]->setCarattere(f3);
    m_label3[1]->setCarattere(m_label3[0]->carattere());
    f3.setPointSizeF(14);
    m_label3[0]->setCarattere(f3);
    m_label3[1]->setCarattere(m_label3[0]->carattere());
    m_label3[0]->setColoreTesto(colorePalette(0));
    m_label3[0]->setCaption(testo);
    QCoreApplication::processEvents();
    m_label3[1]->setLarghezza(larghezzaOUT);
    m_label3[1]->setTop(m_label3[0]->top() - ScostamentoOmbra);
    m_label3[1]->setLeft(m_label3[0]->left() - ScostamentoOmbra);
    m_label3[1]->setColoreTesto(colorePalette(11));
    m_label3[1]->setCaption(testo);

    // Where the results go, on the road at the foot of the picture.
    auto* cartella = m_out->findChild<QLabel*>(QStringLiteral("CartellaRisultati"));
    if (!cartella) {
        cartella = new QLabel(m_out);
        cartella->setObjectName(QStringLiteral("CartellaRisultati"));
        cartella->setAlignment(Qt::AlignCenter);
        cartella->setStyleSheet(
            QStringLiteral(
                "QLabel { background: rgba(0, 0, 0, 150); color: white; padding: 1px %1px; }")
                .arg(SpazioCartella));
        cartella->show();
    }
    cartella->setToolTip(
        leggiCartellaRisultati(LuoghiPercorso::dalSistema(m_dip.cartellaLavoro)).descrizione());
    disponiCartella();
}

void frmMain::disponiCartella()
{
    auto* cartella = m_out->findChild<QLabel*>(QStringLiteral("CartellaRisultati"));
    if (!cartella)
        return;
    // Drawn at the windows' factor, as every font of theirs.
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * m_fattore);
    cartella->setFont(f);
    cartella->setText(cartella->fontMetrics().elidedText(
        cartella->toolTip(), Qt::ElideMiddle,
        m_out->width() - 2 * (MargineCartella + SpazioCartella)));
    cartella->adjustSize();
    cartella->move((m_out->width() - cartella->width()) / 2,
                   m_out->height() - cartella->height() - MargineCartella);
}

void frmMain::InserisciAlunno()
{
    QString proposta = m_alunnoTxt->text();
    QString domanda = QStringLiteral("Inserisci prima il Cognome e poi il Nome");
    // Read again at each prompt: the teacher may add a pupil while the lab works. A list that is
    // slow to come never holds the prompt: the last one read serves.
    const QList<AlunnoElencato> alunni =
        m_letturaElenco
            .leggi(leggiCartellaRisultati(LuoghiPercorso::dalSistema(m_dip.cartellaLavoro))
                       .file(FileAlunni, m_dip.cartellaLavoro),
                   m_attesaElencoMs)
            .alunni;
    for (;;) {
        bool ok = false;
        // Spaces around a name are no part of it; a name of spaces alone is no name.
        const QString risposta = chiediNomeAlunno(this, QStringLiteral("Inserimento nome alunno"),
                                                  domanda, proposta, &ok, alunni)
                                     .trimmed();
        if (!ok || !risposta.isEmpty()) {
            m_d.NomeAlunno = ok ? risposta : QString();
            break;
        }
        domanda = QStringLiteral("Il nome non può essere vuoto.\n"
                                 "Inserisci prima il Cognome e poi il Nome");
        proposta.clear();
    }
    m_alunnoTxt->setText(m_d.NomeAlunno);
}

void frmMain::cmdLetItRain_Click()
{
    // START cannot run twice: this guards the prompt, and the exercise until it is over.
    if (m_startInCorso || m_esercizio.inCorso())
        return;
    m_startInCorso = true;
    if (m_livelliCmb->currentIndex() < 0) {
        messaggio(MessaggioScegliLivello);
        tornaAStart();
        m_startInCorso = false;
        return;
    }
    InserisciAlunno();
    if (m_d.NomeAlunno.isEmpty()) {
        tornaAStart();
        m_startInCorso = false;
        return;
    }
    m_volume->ricollega();
    m_mci33->comando(QStringLiteral("Stop"));
    RichiestaEsercizio richiesta;
    richiesta.livello = indiceLivello() + 1;
    richiesta.nomeAlunno = m_d.NomeAlunno;
    richiesta.suono = m_d.suonoAttivo();
    richiesta.cartellaLavoro = m_dip.cartellaLavoro;
    richiesta.larghezzaBarra = larghezzaTwips();
    richiesta.scatola = this;
    m_esercizio.avvia(richiesta);
}

void frmMain::esercizioChiuso(const EsitoChiusura& esito)
{
    mostraRisultato(esito.testo);
    segnalaSalvataggio(esito.salvataggio);
}

void frmMain::giocoNascosto()
{
    if (m_d.suonoAttivo())
        m_mci33->comando(QStringLiteral("Play"));
    // Queued: the game window has finished hiding (and left its modal state) by then.
    QTimer::singleShot(0, this, &frmMain::tornaAStart);
}

void frmMain::segnalaSalvataggio(const EsitoSalvataggio& esito)
{
    QStringList avvisi;
    // A percorso.txt passed over is told once a run, not after every pupil.
    const QString percorso = esito.cartella.avviso();
    if (!percorso.isEmpty() && !m_avvisiPercorsoDetti.contains(percorso)) {
        m_avvisiPercorsoDetti << percorso;
        avvisi << percorso;
    }
    if (!esito.falliti.isEmpty())
        avvisi << messaggioSalvataggio(esito);
    // Shown over the result, once the pupil can see it.
    if (!avvisi.isEmpty())
        QTimer::singleShot(0, this, [this, avvisi] { avvisoSalvataggio(avvisi); });
}

void frmMain::avvisoSalvataggio(const QStringList& avvisi)
{
    mostraMessaggio(this, QMessageBox::Warning, TitoloApplicazione,
                    avvisi.join(QStringLiteral("\n\n")), QStringLiteral("avvisoSalvataggio"));
    tornaAStart();
}

void frmMain::tornaAStart()
{
    // Without a window manager nobody gives the activation back when a window over this one
    // hides; the pupil's next key (often a second Esc) must find START.
    activateWindow();
    m_cmdLetItRain->setFocus(Qt::TabFocusReason); // with its focus cue
}

void frmMain::Mnusuono_Click()
{
    // The action toggles its own check mark before this runs.
    const bool acceso = m_mnusuono->isChecked();
    m_suonoimg[acceso ? 0 : 1]->hide();
    m_suonoimg[acceso ? 1 : 0]->show();
    m_d.SuonoAttivo = acceso ? -1 : 0;
    m_mci33->comando(acceso ? QStringLiteral("Play") : QStringLiteral("Pause"));
}

void frmMain::Mci33_Done(qint16 codice)
{
    if (codice != static_cast<qint16>(Completamento::Riuscito))
        return;
    m_mci33->comando(QStringLiteral("Prev"));
    m_mci33->comando(QStringLiteral("Play"));
}

void frmMain::LivelliCmb_Change()
{
    const int i = m_livelliCmb->findText(m_livelliCmb->currentText(), Qt::MatchExactly);
    if (i != m_livelliCmb->currentIndex()) {
        const QString testo = m_livelliCmb->currentText();
        const QSignalBlocker blocco(m_livelliCmb);
        m_livelliCmb->setCurrentIndex(i);
        m_livelliCmb->setEditText(testo);
    }
    CaricaLivello(m_d, static_cast<qint16>(m_livelliCmb->currentIndex() + 1), *this);
}

void frmMain::mnuEsci_Click()
{
    QCoreApplication::exit(0);
}

bool frmMain::eventFilter(QObject* o, QEvent* e)
{
    // Where the compositor places every window itself (Wayland) the game window cannot be put
    // over this one: this one steps aside while the game window shows.
    if (m_gioco && o == m_gioco.data() && !e->spontaneous() &&
        QGuiApplication::platformName().startsWith(u"wayland")) {
        if (e->type() == QEvent::Show)
            hide();
        else if (e->type() == QEvent::Hide)
            show();
    }
    return QMainWindow::eventFilter(o, e);
}

void frmMain::keyPressEvent(QKeyEvent* e)
{
    // Esc ends the program only when it reaches the window itself, never from a control, so a
    // pupil's extra Esc after leaving an exercise does not close it. The window's own focus
    // widget counts, not the application's: while no window is active the latter is empty, yet
    // the X server can still route a key here.
    if (e->key() == Qt::Key_Escape && (!focusWidget() || focusWidget() == this)) {
        mnuEsci_Click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

int frmMain::indiceLivello() const
{
    return m_livelliCmb->currentIndex();
}

void frmMain::mostraRisultato(const QString& testo)
{
    m_label2->setCaption(QString());
    m_label3[0]->setCaption(testo);
    m_label3[1]->setCaption(testo);
}

void frmMain::selezionaIndice(int indice)
{
    const QString testo = m_livelliCmb->currentText();
    const QSignalBlocker blocco(m_livelliCmb);
    m_livelliCmb->setCurrentIndex(indice);
    if (indice < 0)
        m_livelliCmb->setEditText(testo); // no selection keeps what the pupil typed
}

void frmMain::ridisegnaSubito()
{
    m_livelliCmb->repaint();
}

void frmMain::messaggio(const QString& testo)
{
    mostraMessaggio(this, QMessageBox::NoIcon, TitoloApplicazione, testo);
}

} // namespace velmora
