// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The falling letters as the X server shows them, at every scale a screen may have: frames leave
// no trace of a letter's old place, and a window covered for a while shows right when uncovered.
// Run once per scale.

#include "exercise/quadrolettere.h"
#include "pictures/immagini.h"
#include "tests/supporto/supporto.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>
#include <xcb/xcb.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Checks pixel by pixel what the X server holds for the falling-letter board, with all positions
// in the inner area's device pixels. Each test starts a Programma at level 1, and a timer starts
// when the first sentence is presented. On each tick the timer reads the window's pixels back with
// GetImage, compares them with a background rebuilt from the "notte" picture and ignores pixels
// inside letter rectangles. The covering test also checks that the letters kept moving while
// covered and that each visible letter has a pixel of its own. Escape is typed into the board to
// close a run.
void scegliLivello(Programma& p, int livello)
{
    p.finestra->azione(QString::fromLatin1(NomiVociLivello[livello - 1]))->trigger();
}

// The inner area's corner in the window, device pixels.
QPoint angoloInterno(const QuadroLettere& q)
{
    // mapTo gives logical pixels, so these are scaled by dpr and rounded; with dpr 1.5 a corner at
    // (10, 21) becomes (15, 32), since lround rounds 31.5 up.
    const double dpr = q.devicePixelRatioF();
    const QPoint qui = q.mapTo(q.window(), QPoint(0, 0));
    return QPoint(static_cast<int>(std::lround(qui.x() * dpr)),
                  static_cast<int>(std::lround(qui.y() * dpr))) +
           q.internoDispositivo().topLeft();
}

// What the inner area shows with no letters: the night town from its corner, black beyond.
QImage fondoAtteso(const QuadroLettere& q)
{
    const double dpr = q.devicePixelRatioF();
    // Whatever the picture does not cover keeps the SfondoQuadro colour.
    QImage fondo(q.internoDispositivo().size(), QImage::Format_RGB32);
    fondo.fill(QColor::fromRgb(SfondoQuadro));
    // The picture's natural size is scaled by logical DPI over 96 times fattore, so at 144 DPI
    // with fattore 1 it is drawn 1.5 times its natural size.
    QImage quadro = immagine(QStringLiteral("notte"),
                             QSizeF(dimensioneNaturale(QStringLiteral("notte"))) *
                                 (q.logicalDpiX() * q.fattore() / 96.0),
                             dpr)
                        .toImage();
    // With a ratio of 1 the painter copies the picture pixel for pixel; otherwise it would draw it
    // at its size divided by dpr on this ratio-1 background.
    quadro.setDevicePixelRatio(1);
    QPainter p(&fondo);
    p.drawImage(QPoint(0, 0), quadro);
    return fondo;
}

// The part of the inner area that lies on the screen (a scaled window can be larger than the
// screen), in the inner area's device pixels.
QRect visibile(const QuadroLettere& q)
{
    const double dpr = q.devicePixelRatioF();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // First root screen of the connection, whose size is in device pixels.
    const xcb_screen_t* radice = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    const QRect schermo(0, 0, radice->width_in_pixels, radice->height_in_pixels);
    const QPoint finestra(static_cast<int>(std::lround(q.window()->x() * dpr)),
                          static_cast<int>(std::lround(q.window()->y() * dpr)));
    const QPoint angolo = finestra + angoloInterno(q);
    // Clipped to the screen, then moved back to the inner corner: a 400-wide area starting at x
    // 1800 on a 1920-wide screen keeps 120 columns from x 0.
    return (QRect(angolo, q.internoDispositivo().size()) & schermo).translated(-angolo);
}

// The inner area's pixels as the X server has them; outside the screen, the background.
QImage schermo(QuadroLettere& q, const QImage& fondo)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    // A round trip on the connection the frames went through: the server has them all by then.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // X refuses GetImage for window areas off the screen, so only the on-screen part is requested.
    const QRect parte = visibile(q);
    const QPoint angolo = angoloInterno(q) + parte.topLeft();
    // Coordinates are relative to the window; the plane mask ~0u asks for every plane.
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(q.window()->winId()),
                      static_cast<int16_t>(angolo.x()), static_cast<int16_t>(angolo.y()),
                      static_cast<uint16_t>(parte.width()), static_cast<uint16_t>(parte.height()),
                      ~0u),
        nullptr);
    // A failed request gives a null image, which differenzeFuori then reports as a 0x0 screen.
    if (!r) {
        qWarning() << "no image of" << parte << "at" << angolo;
        return {};
    }
    // The reply is read as 32-bit pixels with rows of width*4 bytes, and the QImage points into
    // the reply without copying it.
    const QImage img(xcb_get_image_data(r), parte.width(), parte.height(), parte.width() * 4,
                     QImage::Format_RGB32);
    // Off-screen parts keep the background so they never count as differences.
    QImage visto = fondo.copy();
    QPainter p(&visto);
    p.drawImage(parte.topLeft(), img);
    p.end();
    // Freed only after the painter has ended, since img still points into the reply until then.
    free(r);
    return visto;
}

// Letters' rectangles in the inner area's device pixels.
QList<QRect> rettangoli(const QuadroLettere& q)
{
    QList<QRect> r;
    // rettangoloDispositivo counts letters from 1; each rectangle is moved to the inner area's own
    // origin.
    for (int i = 1; i <= static_cast<int>(q.lettere().size()); ++i)
        r << q.rettangoloDispositivo(i).translated(-q.internoDispositivo().topLeft());
    return r;
}

// Pixels outside every letter that are not the background; empty when there are none.
QString differenzeFuori(const QImage& visto, const QImage& fondo, const QList<QRect>& lettere)
{
    // Images of different sizes are reported, not compared; a failed capture reads "screen 0x0".
    if (visto.size() != fondo.size())
        return QStringLiteral("screen %1x%2, background %3x%4")
            .arg(visto.width())
            .arg(visto.height())
            .arg(fondo.width())
            .arg(fondo.height());
    int contati = 0;
    QPoint primo;
    for (int y = 0; y < visto.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(visto.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fondo.constScanLine(y));
        for (int x = 0; x < visto.width(); ++x) {
            // Only the low 24 colour bits are compared, so whatever the top byte holds does not
            // matter.
            if ((a[x] & 0xffffff) == (b[x] & 0xffffff))
                continue;
            const QPoint punto(x, y);
            // Pixels under any letter rectangle may differ freely.
            if (std::any_of(lettere.begin(), lettere.end(),
                            [&](const QRect& r) { return r.contains(punto); }))
                continue;
            // Every differing pixel is counted, but only the first in row order is kept for the
            // message.
            if (contati++ == 0)
                primo = punto;
        }
    }
    if (contati == 0)
        return {};
    return QStringLiteral("%1 pixels outside the letters differ from the background, first at "
                          "(%2, %3)")
        .arg(contati)
        .arg(primo.x())
        .arg(primo.y());
}

// Letters (not spaces) with no pixel of their own on the screen.
int lettereMancanti(const QImage& visto, const QImage& fondo, const QuadroLettere& q)
{
    int mancanti = 0;
    const QList<QRect> r = rettangoli(q);
    for (int i = 0; i < r.size(); ++i) {
        // Spaces and letters not wholly on the visible part are skipped, since the latter are
        // partly or wholly background by construction.
        if (q.lettere()[static_cast<size_t>(i)].carattere.isSpace() || !visibile(q).contains(r[i]))
            continue;
        const QRect dentro = r[i] & visto.rect();
        bool vista = false;
        for (int y = dentro.top(); y <= dentro.bottom() && !vista; ++y)
            for (int x = dentro.left(); x <= dentro.right() && !vista; ++x)
                vista = (visto.pixel(x, y) & 0xffffff) != (fondo.pixel(x, y) & 0xffffff);
        mancanti += vista ? 0 : 1;
    }
    return mancanti;
}

} // namespace

// Each slot builds its own Programma and returns only after p.start comes back.
class TestSchermo : public QObject
{
    Q_OBJECT
  private slots:
    void ogniFotogrammaLasciaIlFondoFuoriDalleLettere();
    void unaFinestraCopertaSiMostraGiustaQuandoTornaVisibile();
};

// Checks 80 frames at 30 ms intervals, each one outside the letters against the background.
void TestSchermo::ogniFotogrammaLasciaIlFondoFuoriDalleLettere()
{
    Programma p(true, true, true); // frames at the screen's own pace
    scegliLivello(p, 1);
    QuadroLettere* q = p.gioco->OUTpct();
    QImage fondo;
    int controllati = 0;
    QStringList errori;
    QTimer t;
    t.setInterval(30);
    connect(&t, &QTimer::timeout, q, [&] {
        // Ticks with no active sentence or no letters neither check nor count.
        if (!p.d.FraseAttiva || q->lettere().empty())
            return;
        // The background is built once, on the first check, when the window already has its scale.
        if (fondo.isNull())
            fondo = fondoAtteso(*q);
        const QString e = differenzeFuori(schermo(*q, fondo), fondo, rettangoli(*q));
        if (!e.isEmpty())
            errori << QStringLiteral("frame %1: %2").arg(controllati).arg(e);
        // After 80 checked frames the timer stops and Escape is typed into the board.
        if (++controllati == 80) {
            t.stop();
            digita(QChar(27), q);
        }
    });
    connect(p.esercizio, &Esercizio::frasePresentata, q, [&] { t.start(); });
    rispondiNome(QStringLiteral("Prova Schermo"));
    QVERIFY(p.start(60));
    // Proves the run lasted until all 80 checks were made.
    QCOMPARE(controllati, 80);
    // Only the first five errors are shown.
    QVERIFY2(errori.isEmpty(), qPrintable(errori.mid(0, 5).join(u'\n')));
}

// Covers the window with another for about half a second, then checks the frames kept running and
// the picture is right once it is uncovered.
void TestSchermo::unaFinestraCopertaSiMostraGiustaQuandoTornaVisibile()
{
    Programma p(true, true, true);
    scegliLivello(p, 1);
    OUTFrm01* game = p.gioco;
    QuadroLettere* q = game->OUTpct();
    QWidget copertura;
    copertura.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The cover does not take activation from the game window.
    copertura.setAttribute(Qt::WA_ShowWithoutActivating);
    enum class Fase { Attesa, Coperta, Scoperta, Fine } fase = Fase::Attesa;
    double quotaCoperta = 0;
    int passi = 0;
    QStringList errori;
    QTimer t;
    t.setInterval(20);
    // Sum of the letters' heights, which changes as soon as any letter moves.
    auto quota = [&] {
        double somma = 0;
        for (const LetteraDisegnata& l : q->lettere())
            somma += l.y;
        return somma;
    };
    connect(&t, &QTimer::timeout, q, [&] {
        ++passi;
        switch (fase) {
        case Fase::Attesa:
            if (passi == 10) { // the letters are falling
                // 20 pixels beyond the frame on each side, so decorations are covered too.
                copertura.setGeometry(game->frameGeometry().adjusted(-20, -20, 20, 20));
                copertura.show();
                copertura.raise();
                fase = Fase::Coperta;
                passi = 0;
                quotaCoperta = quota();
            }
            break;
        case Fase::Coperta:
            // 25 ticks of 20 ms keep the window covered for about 0.5 s.
            if (passi < 25)
                break;
            // Equal sums mean no letter moved, so frames must not stop while the window is
            // obscured.
            if (quota() == quotaCoperta)
                errori << QStringLiteral("the letters stopped while covered");
            copertura.hide();
            fase = Fase::Scoperta;
            passi = 0;
            break;
        case Fase::Scoperta:
            // About 0.2 s after hiding the cover before the screen is read.
            if (passi < 10)
                break;
            {
                const QImage fondo = fondoAtteso(*q);
                const QImage visto = schermo(*q, fondo);
                const QString e = differenzeFuori(visto, fondo, rettangoli(*q));
                if (!e.isEmpty())
                    errori << QStringLiteral("after uncovering: ") + e;
                if (const int m = lettereMancanti(visto, fondo, *q))
                    errori << QStringLiteral("after uncovering %1 letters are not shown").arg(m);
            }
            fase = Fase::Fine;
            t.stop();
            digita(QChar(27), q);
            break;
        case Fase::Fine:
            break;
        }
        // passi restarts at each phase change, so the limit applies to each phase on its own.
        if (passi > 250) { // 5 s
            errori << QStringLiteral("stuck in phase %1").arg(int(fase));
            t.stop();
            digita(QChar(27), q);
        }
    });
    connect(p.esercizio, &Esercizio::frasePresentata, q, [&] {
        // Only the first presentation starts the timer, so later sentences cannot restart it after
        // it has stopped.
        if (fase == Fase::Attesa)
            t.start();
    });
    rispondiNome(QStringLiteral("Prova Copertura"));
    QVERIFY(p.start(60));
    // Proves every phase was run through, not just started.
    QCOMPARE(fase, Fase::Fine);
    QVERIFY2(errori.isEmpty(), qPrintable(errori.join(u'\n')));
}

QTEST_MAIN(TestSchermo)
#include "tst_schermo.moc"
