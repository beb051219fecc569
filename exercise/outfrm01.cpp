// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/outfrm01.h"

#include "exercise/barrastato.h"
#include "exercise/bordo3d.h"
#include "exercise/quadrolettere.h"
#include "state/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace velmora {

namespace {
constexpr double MarginePicture = 245;     // twips
constexpr double LarghezzaPicture = 10560; // twips
constexpr double AltezzaPicture = 6915;
constexpr double AltezzaBarra = 495;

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

OUTFrm01::OUTFrm01(Esercizio& esercizio, QWidget* parent)
    : QMainWindow(parent), m_esercizio(esercizio)
{
    setObjectName(QStringLiteral("OUTFrm01"));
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
    connect(m_outpct, &QuadroLettere::carattere, &m_esercizio, &Esercizio::tasto);

    m_esercizio.setSuperficie(this);
    connect(&m_esercizio, &Esercizio::iniziato, this, &OUTFrm01::mostra);
    connect(&m_esercizio, &Esercizio::testoBarra, m_sb1, &BarraStato::setTesto);
    connect(&m_esercizio, &Esercizio::prendiTastiera, this, &OUTFrm01::prendiTastiera);
    connect(&m_esercizio, &Esercizio::titolo, m_vuota, &QAction::setText);
    connect(&m_esercizio, &Esercizio::lettere, m_outpct, &QuadroLettere::mostraLettere);
    connect(&m_esercizio, &Esercizio::ricolora, m_outpct, &QuadroLettere::ricolora);
    connect(&m_esercizio, &Esercizio::nascosto, this, &QWidget::hide);
}

OUTFrm01::~OUTFrm01()
{
    m_esercizio.setSuperficie(nullptr);
}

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

void OUTFrm01::mostra(const RichiestaEsercizio& richiesta)
{
    m_sb1->disponi(richiesta.larghezzaBarra);
    centralWidget()->update();
    // Over the main window, which takes no input until the exercise is over.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void OUTFrm01::closeEvent(QCloseEvent* e)
{
    // Closing the window abandons the exercise, as Esc does.
    e->ignore();
    m_esercizio.abbandona();
}

void OUTFrm01::prendiTastiera()
{
    m_outpct->setEnabled(true);
    // Without a window manager (or when a closing dialog took it) the window may have lost the
    // activation that show() asked for: keys reach the picture box only in the active window.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    m_outpct->setFocus(Qt::OtherFocusReason);
}

double OUTFrm01::scaleWidth() const
{
    return m_outpct->scaleWidth();
}

double OUTFrm01::scaleHeight() const
{
    return m_outpct->scaleHeight();
}

double OUTFrm01::setDimensioneCarattere(double punti)
{
    return m_outpct->setDimensioneCarattere(punti);
}

double OUTFrm01::mezzoPixel() const
{
    return 0.5 / ((m_outpct->aPixel(0, 1).y() - m_outpct->aPixel(0, 0).y()) *
                  m_outpct->devicePixelRatioF());
}

double OUTFrm01::frequenza() const
{
    const QScreen* schermo = screen();
    return schermo ? schermo->refreshRate() : 0;
}

} // namespace velmora
