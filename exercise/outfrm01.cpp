// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/outfrm01.h"

#include "exercise/barrastato.h"
#include "exercise/bordo3d.h"
#include "exercise/finestre.h"
#include "exercise/quadrolettere.h"
#include "levels/generatore.h"
#include "results/punteggio.h"
#include "results/risultati.h"
#include "sound/mci.h"
#include "sound/mcieffetto.h"
#include "state/formati.h"
#include "state/giudizio.h"
#include "state/motolettere.h"
#include "state/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <cmath>

namespace velmora {

namespace {
constexpr double MarginePicture = 245;     // twips
constexpr double LarghezzaPicture = 10560; // twips
constexpr double AltezzaPicture = 6915;
constexpr double AltezzaBarra = 495;
constexpr int IntervalloOrologioMs = 250;

// The client area of the game window: places the picture box and the status bar and keeps the
// raised border around the picture box on every repaint.
class ClienteGioco : public QWidget
{
  public:
    ClienteGioco(QuadroLettere*& quadro, BarraStato*& barra, QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(40, 44, 80));
        setPalette(pal);
        quadro = m_quadro = new QuadroLettere(this);
        barra = m_barra = new BarraStato(this);
        m_barra->setAutoFillBackground(true);
        QPalette pb = m_barra->palette();
        pb.setColor(QPalette::Window, QColor(212, 208, 200));
        pb.setColor(QPalette::WindowText, Qt::black);
        m_barra->setPalette(pb);
        setFattore(1);
    }

    double fattore() const { return m_fattore; }
    void setFattore(double fattore)
    {
        m_fattore = fattore;
        m_quadro->setFattore(fattore);
        m_barra->setFattore(fattore);
        m_quadro->setGeometry(
            twipsAPixelIntero(MarginePicture, dpiX()), twipsAPixelIntero(MarginePicture, dpiY()),
            twipsAPixelIntero(LarghezzaPicture, dpiX()), twipsAPixelIntero(AltezzaPicture, dpiY()));
        dockBarra();
        update();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { dockBarra(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRectF controllo(
            pixelATwips(m_quadro->x(), dpiX()), pixelATwips(m_quadro->y(), dpiY()),
            pixelATwips(m_quadro->width(), dpiX()), pixelATwips(m_quadro->height(), dpiY()));
        Bordo3D(p, m_penna, QTransform::fromScale(dpiX() / 1440.0, dpiY() / 1440.0), controllo,
                true, LarghezzaBordo);
    }

  private:
    double dpiX() const { return logicalDpiX() * m_fattore; }
    double dpiY() const { return logicalDpiY() * m_fattore; }
    void dockBarra()
    {
        const int h = twipsAPixelIntero(AltezzaBarra, dpiY());
        m_barra->setGeometry(0, height() - h, width(), h);
    }

    QuadroLettere* m_quadro;
    BarraStato* m_barra;
    Penna m_penna;
    double m_fattore = 1;
};
} // namespace

OUTFrm01::OUTFrm01(Dichiarazioni& d, const Orologio& orologio, FinestraPrincipale& principale,
                   LettoreCue lettori, QWidget* parent)
    : QMainWindow(parent), m_d(d), m_orologio(orologio), m_principale(principale),
      m_lettori(lettori), m_cartellaLavoro(QDir::currentPath())
{
    setObjectName(QStringLiteral("OUTFrm01"));
    auto prepara = [this](Mci*& lettore, const char* nome, const char* file) {
        if (!lettore)
            lettore = new MciEffetto(this);
        else
            lettore->setParent(this);
        lettore->setObjectName(QString::fromLatin1(nome));
        lettore->setFileName(QString::fromLatin1(file));
    };
    prepara(m_lettori.applausi, "MciApplausi", "applauso.wav");
    prepara(m_lettori.click, "MciClick", "CLICK.WAV");
    prepara(m_lettori.ping, "MciPing", "Ping.wav");

    m_vuota = menuBar()->addAction(QString());
    m_vuota->setObjectName(QStringLiteral("vuota"));
    // The title line is one line of text tall from the first frame: an empty menu bar would be a
    // few pixels tall and grow when the first title is written, moving the picture box down.
    m_vuota->setText(QStringLiteral("Alunno"));
    menuBar()->setFixedHeight(menuBar()->sizeHint().height());
    m_vuota->setText(QString());
    // No minimise button: without a taskbar a pupil could not bring the exercise back. On Wayland
    // the frame is drawn by Qt with a minimise button whatever the flags say, and a minimised
    // window cannot be brought back by the program: there the window has no frame (the main
    // window is hidden meanwhile, so there is no outline to match).
    setWindowFlags(QGuiApplication::platformName().startsWith(u"wayland")
                       ? Qt::Window | Qt::FramelessWindowHint
                       : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setCentralWidget(new ClienteGioco(m_outpct, m_sb1, this));
    m_outpct->setSfondo(QStringLiteral("notte"));
    connect(m_outpct, &QuadroLettere::carattere, this, &OUTFrm01::OUTpct_KeyPress);

    // The clock ticks from the moment the window exists, shown or hidden.
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(IntervalloOrologioMs);
    connect(&m_timer1, &QTimer::timeout, this, &OUTFrm01::Timer1_Timer);
    m_timer1.start();
}

OUTFrm01::~OUTFrm01() = default;

double OUTFrm01::fattore() const
{
    return static_cast<const ClienteGioco*>(centralWidget())->fattore();
}

void OUTFrm01::setFattore(double fattore)
{
    static_cast<ClienteGioco*>(centralWidget())->setFattore(fattore);
}

void OUTFrm01::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // A window manager may minimise the window all the same (a key of its own): shown only for an
    // exercise, it comes back at once, with the keys.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        isVisible())
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || !(windowState() & Qt::WindowMinimized))
                return;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
            m_outpct->setFocus(Qt::OtherFocusReason);
        });
}

void OUTFrm01::mostraModale()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop attesa;
    connect(this, &OUTFrm01::nascosta, &attesa, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    if (isVisible())
        attesa.exec();
}

void OUTFrm01::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Set-up runs once per showing, never again on a mere re-activation.
    if (e->spontaneous() || m_inCorso)
        return;
    m_inCorso = true;
    QTimer::singleShot(0, this, &OUTFrm01::eseguiEsercizio);
}

void OUTFrm01::hideEvent(QHideEvent* e)
{
    QMainWindow::hideEvent(e);
    if (e->spontaneous())
        return;
    if (m_d.suonoAttivo())
        m_principale.musica().comando(QStringLiteral("Play"));
    emit nascosta();
}

void OUTFrm01::closeEvent(QCloseEvent* e)
{
    // Closing the window abandons the exercise, as Esc does.
    e->ignore();
    m_d.FraseAttiva = false;
    m_d.Abbandono = true;
    hide();
    if (m_svegliaAnimazione)
        m_svegliaAnimazione();
}

void OUTFrm01::eseguiEsercizio()
{
    m_principale.musica().comando(QStringLiteral("Stop"));
    m_lettori.applausi->comando(QStringLiteral("Open"));
    m_lettori.click->comando(QStringLiteral("Open"));
    m_lettori.ping->comando(QStringLiteral("Open"));
    m_salvataggio = {};
    m_d.Abbandono = false;
    m_d.NumErrori = 0;
    m_d.NumFrase = 0;
    m_d.NumBattute = 0;
    m_sb1->setTesto(3, QStringLiteral(" s:") + formatoZeri(0, 4));
    m_sb1->setTesto(4, QStringLiteral(" err.:") + formatoZeri(0, 4));
    m_sb1->setTesto(5, QStringLiteral(" batt.:") + formatoZeri(0, 4));
    m_d.Livello = m_principale.indiceLivello() + 1;
    m_sb1->setTesto(6, QStringLiteral(" Liv.:") + formatoZeri(m_d.Livello + 10, 2));
    m_d.TotFrasi = frasiPerLivello(m_d.Livello);
    centralWidget()->update();
    // Keys typed in the opening pause are judged too, so the picture box must take them already.
    m_outpct->setEnabled(true);
    prendiTastiera();
    Pausa(m_orologio, 1);
    for (int i = 1; i < MaxFrasiEsercizio; ++i)
        m_d.FrasiUsate[static_cast<size_t>(i)].clear();
    for (;;) {
        if (m_d.NumFrase >= m_d.TotFrasi) {
            CHIUSURA(1);
            hide();
            break;
        }
        if (m_d.Abbandono)
            break;
        m_d.FraseAttiva = true;
        emit ripetizioneIniziata(m_d.NumFrase);
        CadutaLettere();
        if (m_d.NumFrase >= 0 && m_d.NumFrase < MaxFrasiEsercizio)
            m_d.FrasiUsate[static_cast<size_t>(m_d.NumFrase)] = m_d.Frase;
        QCoreApplication::processEvents();
        ++m_d.NumFrase;
    }
    m_inCorso = false;
}

void OUTFrm01::prendiTastiera()
{
    // Without a window manager (or when a closing dialog took it) the window may have lost the
    // activation that show() asked for: keys reach the picture box only in the active window.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    m_outpct->setFocus(Qt::OtherFocusReason);
}

QString OUTFrm01::rigaTitolo() const
{
    return QStringLiteral("  ") + campo(QStringLiteral("Alunno : ") + m_d.NomeAlunno, 30) +
           campo(QStringLiteral("Esercizio : ") + QStringLiteral(" Velmora di Lettere "), 50) +
           QStringLiteral("frase: ") + formatoIntero(m_d.NumFrase + 1) + QStringLiteral(" di ") +
           formatoIntero(m_d.TotFrasi);
}

void OUTFrm01::CadutaLettere()
{
    m_d.Livello = m_principale.indiceLivello() + 1;
    m_vuota->setText(rigaTitolo());

    auto giaUsata = [this] {
        if (m_d.Frase.isEmpty())
            return false; // no level: nothing to redraw
        for (int j = 0; j < m_d.NumFrase && j < MaxFrasiEsercizio; ++j)
            if (m_d.FrasiUsate[static_cast<size_t>(j)] == m_d.Frase)
                return true;
        return false;
    };
    do {
        CaricaLivello(m_d, m_d.Livello, m_principale.scatolaLivelli());
    } while (giaUsata());
    m_d.FraseRestante = m_d.Frase;
    generatore().semina(secondiDaMezzanotte());

    const int n = static_cast<int>(std::min<qsizetype>(m_d.Frase.size(), MaxLettere));
    // An empty phrase (no level chosen) has no font size to compute and nothing to animate.
    if (n == 0 || m_d.Frase.trimmed().isEmpty()) {
        m_outpct->mostraLettere({});
        return;
    }
    const double dimensione =
        m_outpct->setDimensioneCarattere(dimensioneCarattere(m_outpct->scaleWidth(), n));
    m_outpct->setEnabled(true);
    if (!isVisible())
        return;
    prendiTastiera();

    std::vector<double> smorzamenti(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        smorzamenti[static_cast<size_t>(i - 1)] =
            MotoLettere::smorzamentoDa(generatore().prossimo());
        m_d.ColoreLettera[static_cast<size_t>(i)] = Bianco;
    }
    const double cella = dimensione / 10.0;
    const double scaleWidth = m_outpct->scaleWidth();
    MotoLettere moto(m_outpct->scaleHeight(), dimensione, smorzamenti, m_orologio.adesso());

    auto disegna = [&](int ultimaBlu) {
        std::vector<LetteraDisegnata> lettere(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            LetteraDisegnata& l = lettere[static_cast<size_t>(i - 1)];
            l.carattere = m_d.Frase.at(i - 1);
            l.colore = i == ultimaBlu ? BluScuro : m_d.ColoreLettera[static_cast<size_t>(i)];
            l.x = MotoLettere::colonna(scaleWidth, n, i, cella);
            l.y = moto.lettera(i).PosY;
        }
        m_outpct->mostraLettere(std::move(lettere));
    };

    // Frames follow the display's rate on a precise timer; the motion itself comes from the
    // clock, so a slow frame only makes the picture less smooth.
    const QScreen* schermo = screen();
    const double frequenza =
        schermo && schermo->refreshRate() >= 30 ? schermo->refreshRate() : 60.0;
    const double periodo = 1.0 / std::min(frequenza, 144.0);
    QElapsedTimer tempoReale;
    tempoReale.start();
    double prossimo = periodo;
    QEventLoop animazione;
    QTimer fotogramma;
    fotogramma.setSingleShot(true);
    fotogramma.setTimerType(Qt::PreciseTimer);
    auto programma = [&] {
        const double ora = tempoReale.nsecsElapsed() / 1e9;
        if (prossimo < ora)
            prossimo = ora + periodo * 0.5; // behind: do not pile frames up
        fotogramma.start(std::max(0, static_cast<int>(std::lround((prossimo - ora) * 1000.0))));
        prossimo += periodo;
    };
    // Once every letter keeps within half a device pixel of the floor no frame can change the
    // picture: frames stop until a key needs the loop again.
    const double mezzoPixel = 0.5 / ((m_outpct->aPixel(0, 1).y() - m_outpct->aPixel(0, 0).y()) *
                                     m_outpct->devicePixelRatioF());
    bool ferma = false;
    m_svegliaAnimazione = [&] {
        if (ferma) {
            ferma = false;
            prossimo = tempoReale.nsecsElapsed() / 1e9;
            programma();
        }
    };
    connect(&fotogramma, &QTimer::timeout, &animazione, [&] {
        moto.aggiorna(m_orologio.adesso());
        if (!m_d.FraseAttiva) {
            animazione.quit();
            return;
        }
        moto.muovi(m_orologio.adesso());
        disegna(0);
        ferma = moto.fermeEntro(mezzoPixel);
        if (!ferma)
            programma();
    });
    moto.muovi(m_orologio.adesso());
    disegna(0);
    programma();
    m_inAnimazione = true;
    animazione.exec();
    m_inAnimazione = false;
    m_svegliaAnimazione = nullptr;

    if (!m_d.FraseRestante.isEmpty())
        return; // abandoned: no applause, the letters stay as drawn
    disegna(n);
    QCoreApplication::processEvents();
    Suoni(QStringLiteral("Applausi"));
}

void OUTFrm01::OUTpct_KeyPress(QChar tasto)
{
    const qsizetype posizione = m_d.Frase.size() - m_d.FraseRestante.size() + 1;
    const EsitoTasto esito = giudicaTasto(m_d, tasto);
    // The typed letter turns blue at once, where the last frame drew it, instead of a frame later.
    if (esito.giusto && m_inAnimazione)
        m_outpct->ricolora(static_cast<int>(posizione), BluScuro);
    if (esito.esc)
        hide();
    if (m_svegliaAnimazione)
        m_svegliaAnimazione(); // the phrase may be over
    Suoni(esito.giusto ? QStringLiteral("Click") : QStringLiteral("Ping"));
}

void OUTFrm01::Suoni(const QString& tip)
{
    const bool suono = m_d.suonoAttivo();
    auto suona = [](Mci* lettore) {
        lettore->comando(QStringLiteral("Prev"));
        lettore->comando(QStringLiteral("Play"));
    };
    if (tip == u"Ping") {
        if (suono)
            suona(m_lettori.ping);
    } else if (tip == u"Click") {
        if (suono)
            suona(m_lettori.click);
    } else if (tip == u"Applausi") {
        if (suono) {
            suona(m_lettori.applausi);
            Pausa(m_orologio, 2);
            m_lettori.applausi->comando(QStringLiteral("Stop"));
        } else {
            Pausa(m_orologio, 1);
        }
    }
}

void OUTFrm01::Timer1_Timer()
{
    m_sb1->setTesto(2, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    m_d.Secondi += 0.25;
    m_sb1->setTesto(3, QStringLiteral("sec: ") + formatoZeri(m_d.Secondi, 4));
    m_sb1->setTesto(4, QStringLiteral("err.:") + formatoZeri(m_d.NumErrori, 4));
    m_sb1->setTesto(5, QStringLiteral("batt.:") + formatoZeri(m_d.NumBattute, 4));
    m_sb1->setTesto(7, QStringLiteral("frase: ") + formatoIntero(m_d.NumFrase + 1) +
                           QLatin1Char('/') + formatoIntero(m_d.TotFrasi));
}

void OUTFrm01::CHIUSURA(int giusta)
{
    if (giusta == 0)
        return;
    const auto battuteMinuto = BattuteMinuto(m_d.NumBattute, m_d.Secondi);
    m_d.NomeEsercizio = NomeEsercizio(m_d.Livello);
    m_salvataggio = ScriviRisultati(
        Record{m_d.NomeAlunno, m_d.NomeEsercizio, battuteMinuto, m_d.NumErrori, m_d.NumFrase},
        m_cartellaLavoro);
    m_principale.mostraRisultato(TestoRisultato(m_d.NomeAlunno, m_d.NomeEsercizio, m_d.Livello,
                                                battuteMinuto, m_d.NumErrori));
}

} // namespace velmora
