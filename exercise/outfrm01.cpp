// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/outfrm01.h"

#include "exercise/barrastato.h"
#include "exercise/bordo3d.h"
#include "exercise/quadrolettere.h"
#include "state/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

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
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(9.75);
        f.setBold(true);
        m_barra->setFont(f);
        m_barra->setAutoFillBackground(true);
        QPalette pb = m_barra->palette();
        pb.setColor(QPalette::Window, QColor(212, 208, 200));
        pb.setColor(QPalette::WindowText, Qt::black);
        m_barra->setPalette(pb);
        m_quadro->setGeometry(twipsAPixelIntero(MarginePicture, logicalDpiX()),
                              twipsAPixelIntero(MarginePicture, logicalDpiY()),
                              twipsAPixelIntero(LarghezzaPicture, logicalDpiX()),
                              twipsAPixelIntero(AltezzaPicture, logicalDpiY()));
    }

  protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int h = twipsAPixelIntero(AltezzaBarra, logicalDpiY());
        m_barra->setGeometry(0, height() - h, width(), h);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const double scala = logicalDpiX() / 1440.0;
        const QRectF controllo(pixelATwips(m_quadro->x(), logicalDpiX()),
                               pixelATwips(m_quadro->y(), logicalDpiY()),
                               pixelATwips(m_quadro->width(), logicalDpiX()),
                               pixelATwips(m_quadro->height(), logicalDpiY()));
        Bordo3D(p, m_penna, QTransform::fromScale(scala, logicalDpiY() / 1440.0), controllo, true,
                LarghezzaBordo);
    }

  private:
    QuadroLettere* m_quadro;
    BarraStato* m_barra;
    Penna m_penna;
};
} // namespace

OUTFrm01::OUTFrm01(Esercizio& esercizio, QWidget* parent)
    : QMainWindow(parent), m_esercizio(esercizio)
{
    setObjectName(QStringLiteral("OUTFrm01"));
    m_vuota = menuBar()->addAction(QString());
    m_vuota->setObjectName(QStringLiteral("vuota"));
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
