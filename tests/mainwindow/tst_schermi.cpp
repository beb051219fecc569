// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Both windows on the screens schools have, each run on a screen of its own (tests/CMakeLists.txt
// lists them): with or without a window manager and a panel, at every scale, on Wayland. What the
// X server says is taken for true, and the keys and clicks are real ones (xdotool).
// VELMORA_SCHERMATE names a folder for screenshots, VELMORA_SCHERMO this screen's name in them.

#include "exercise/barrastato.h"
#include "exercise/quadrolettere.h"
#include "mainwindow/dialoghi.h"
#include "state/twips.h"
#include "tests/supporto/supporto.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>
#include <functional>
#include <xcb/xcb.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// True only on Qt's xcb platform plugin; every test that reads the X server checks this first,
// since off X11 the X constructor leaves its connection null.
bool suX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

// QProcess::execute blocks until xdotool exits, so each real key or pointer event has reached the
// X server before the step goes on; the exit code is not looked at.
void xdotool(const QStringList& argomenti)
{
    QProcess::execute(QStringLiteral("xdotool"), argomenti);
}

// The sequence is split on spaces into separate key names: "Tab Tab Return" becomes three
// arguments after "key --delay 30", pressed 30 ms apart.
void tasti(const QString& sequenza)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
            sequenza.split(u' '));
}

// Steps run in order from a timer, each once its condition holds, so they go on inside the
// dialogs' and the exercise's own event loops. A step must not open such a loop itself (the timer
// would wait for it): it queues what does.
class Copione : public QObject
{
  public:
    // Steps run in the order they are added; a step without an action only waits for its
    // condition.
    void passo(const QString& nome, std::function<bool()> quando, std::function<void()> fai = {})
    {
        m_passi.push_back({nome, std::move(quando), std::move(fai)});
    }
    // False, with the step that never came in `bloccato`, after `ms` milliseconds.
    bool esegui(int ms)
    {
        // esegui returns only when this loop quits, after all steps ran or the deadline passed;
        // the timer polls the conditions every 20 ms.
        QEventLoop ciclo;
        QTimer timer;
        QElapsedTimer tempo;
        tempo.start();
        // Index of the first step not yet run, kept across timer ticks.
        size_t prossimo = 0;
        connect(&timer, &QTimer::timeout, &ciclo, [&] {
            // The deadline is checked before the conditions: with steps left after `ms`, the
            // pending step's name is kept and the index jumps to the end so no later step runs.
            if (prossimo < m_passi.size() && tempo.elapsed() > ms) {
                bloccato = m_passi[prossimo].nome;
                prossimo = m_passi.size();
                // Unwind whatever waits: a dialog, an exercise.
                if (QWidget* modale = QApplication::activeModalWidget())
                    if (auto* d = qobject_cast<QDialog*>(modale))
                        d->reject();
                // Character 27 is Escape, sent after the modal dialog is rejected, for whatever
                // else is waiting, such as a running exercise.
                digita(QChar(27));
            }
            // Several steps can run in one tick when their conditions already hold; the index
            // moves past a step before its action runs, so each action runs once.
            while (prossimo < m_passi.size() && m_passi[prossimo].quando()) {
                Passo& p = m_passi[prossimo++];
                if (p.fai)
                    p.fai();
            }
            // Reached both when all steps ran and after a timeout, since the timeout also moved
            // the index to the end.
            if (prossimo >= m_passi.size())
                ciclo.quit();
        });
        timer.start(20);
        ciclo.exec();
        // True only if no step timed out; `bloccato` is never cleared, so after a timeout a second
        // run on the same object would also report false.
        return bloccato.isEmpty();
    }
    // Name of the step still pending at the deadline, empty while every step came in time.
    QString bloccato;

  private:
    // One step: its name for the failure message, the condition polled on every tick and an
    // optional action.
    struct Passo
    {
        QString nome;
        std::function<bool()> quando;
        std::function<void()> fai;
    };
    std::vector<Passo> m_passi;
};

// The X server's view: device pixels of the root window.
struct X
{
    // Qt's own connection on X11, null elsewhere.
    xcb_connection_t* c = nullptr;
    // Root window of the first screen in the server's setup.
    xcb_window_t radice = 0;

    // Borrows the connection Qt already has, so these requests go on the connection the program's
    // own windows were made on.
    X()
    {
        if (!suX11())
            return;
        c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    // Interns the atom synchronously (only_if_exists is 0, so it is created if absent); a failed
    // reply gives XCB_ATOM_NONE.
    xcb_atom_t atomo(const char* nome) const
    {
        auto* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(nome)), nome), nullptr);
        xcb_atom_t a = XCB_ATOM_NONE;
        if (r)
            a = r->atom;
        free(r);
        return a;
    }
    // Reads at most 64 values; a missing property or one not in 32-bit format gives an empty list,
    // and the byte length over 4 is the count: a single desktop's _NET_WORKAREA is 16 bytes, four
    // values.
    QList<quint32> cardinali(xcb_window_t w, const char* nome, xcb_atom_t tipo) const
    {
        QList<quint32> valori;
        auto* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, atomo(nome), tipo, 0, 64), nullptr);
        if (r && r->format == 32) {
            const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
            valori = QList<quint32>(v, v + xcb_get_property_value_length(r) / 4);
        }
        free(r);
        return valori;
    }
    // The origin is translated to root coordinates and the border added on every side: a 100x50
    // window with a 1-pixel border whose origin is at 10,20 gives 102x52+9+19; if either reply
    // fails the rectangle is empty.
    QRect rettangolo(xcb_window_t w) const
    {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, radice, 0, 0),
                                                  nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x - g->border_width, t->dst_y - g->border_width,
                      g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        free(g);
        free(t);
        return r;
    }
    // The room for windows: the work area the window manager computes, or the whole screen.
    QRect areaDiLavoro() const
    {
        const QList<quint32> a = cardinali(radice, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (a.size() >= 4)
            return QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
        return rettangolo(radice);
    }
    // The top-level window on the root that holds `w`: the frame a window manager put around it.
    xcb_window_t cornice(xcb_window_t w) const
    {
        for (;;) {
            auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            const xcb_window_t genitore = t ? t->parent : radice;
            free(t);
            if (genitore == radice || genitore == XCB_WINDOW_NONE)
                return w;
            w = genitore;
        }
    }
    // Frame rectangle, in root coordinates, of the native window behind a widget.
    QRect cornice(const QWidget* finestra) const
    {
        return rettangolo(cornice(static_cast<xcb_window_t>(finestra->winId())));
    }
    // Where a widget lies on the screen.
    QRect rettangolo(const QWidget* w) const
    {
        const double dpr = w->devicePixelRatioF();
        const QPoint angolo = rettangolo(static_cast<xcb_window_t>(w->window()->winId())).topLeft();
        const QPoint qui = w->mapTo(w->window(), QPoint(0, 0));
        return QRect(
            angolo + QPoint(int(std::lround(qui.x() * dpr)), int(std::lround(qui.y() * dpr))),
            QSize(int(std::lround(w->width() * dpr)), int(std::lround(w->height() * dpr))));
    }
    // The top-level window that takes a click at `p`: the pointer goes there.
    xcb_window_t sotto(QPoint p) const
    {
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        auto* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, radice), nullptr);
        xcb_window_t w = XCB_WINDOW_NONE;
        if (r)
            w = r->child;
        free(r);
        return w;
    }
    // True only when the server reports the widget's window viewable, that is mapped with all its
    // ancestors.
    bool mappata(const QWidget* w) const
    {
        auto* a = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(w->winId())), nullptr);
        const bool vista = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return vista;
    }
    // Xft.dpi as desktops set it for their scale, 96 without.
    double xftDpi() const
    {
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, radice, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384),
            nullptr);
        double dpi = 96;
        if (r) {
            const QByteArray risorse(static_cast<const char*>(xcb_get_property_value(r)),
                                     xcb_get_property_value_length(r));
            for (const QByteArray& riga : risorse.split('\n'))
                if (riga.startsWith("Xft.dpi:"))
                    dpi = riga.mid(8).trimmed().toDouble();
        }
        free(r);
        return dpi;
    }
    // An EWMH window manager puts _NET_SUPPORTING_WM_CHECK on the root; an empty list means no
    // such manager runs.
    bool conGestore() const
    {
        return !cardinali(radice, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty();
    }
};

// X geometry notation, width x height + x + y: a 1000x700 rectangle at 0,24 reads 1000x700+0+24.
QString descrivi(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Does nothing unless VELMORA_SCHERMATE is set; otherwise ImageMagick's import grabs the whole
// root window to <folder>/<cosa>-<screen name>.png and the step waits for it.
void schermata(const QString& cosa)
{
    const QString cartella = qEnvironmentVariable("VELMORA_SCHERMATE");
    if (cartella.isEmpty())
        return;
    const QString nome = cartella + u'/' + cosa + u'-' + qEnvironmentVariable("VELMORA_SCHERMO") +
                         QStringLiteral(".png");
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), nome});
}

// The name prompt or a message box once it is shown and takes the keys, as a pupil sees it.
QInputDialog* richiesta()
{
    // A prompt that exists but is not yet shown and active is ignored, so a step waits until typed
    // keys would really reach it.
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() && d->isActiveWindow() ? d : nullptr;
}

// The same test for a message box, such as the one shown when no level is chosen.
QMessageBox* messaggio()
{
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return m && m->isVisible() && m->isActiveWindow() ? m : nullptr;
}

// A phrase falls and the picture box takes the keys.
bool cadono(Programma& p)
{
    // All four must hold: keys typed before the picture box has focus would go elsewhere.
    return p.gioco->isVisible() && p.d.FraseAttiva && !p.gioco->OUTpct()->lettere().empty() &&
           QApplication::focusWidget() == p.gioco->OUTpct();
}

// The program as it starts, on the real clock: its first window activates itself, as main() does.
struct Avviato : Programma
{
    // Asks for activation at once, so the tests can wait for START to take the focus without
    // clicking anything.
    Avviato() : Programma(true, true, true) { finestra->activateWindow(); }
};

// A moment for the window manager to frame and place the window and for the program to fit it.
bool assestata(const QWidget* w, QElapsedTimer& tempo)
{
    // Hiding or unexposing the window resets the clock, so the 700 ms count from the latest
    // exposure; the caller's timer is reset only here, so one still running from an earlier window
    // counts for the next one too.
    if (!w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) {
        tempo.invalidate();
        return false;
    }
    if (!tempo.isValid())
        tempo.start();
    return tempo.elapsed() > 700;
}

// The main window framed and settled, START with the keys: where a pupil starts.
bool startPronto(Programma& p, QElapsedTimer& tempo)
{
    // Also needs START to hold the focus, since the Return or space sent next go wherever the
    // focus is.
    return assestata(p.finestra, tempo) &&
           QApplication::focusWidget() == p.finestra->cmdLetItRain();
}

} // namespace

// Each slot starts its own program; all but the focus check drive it with real input through a
// Copione and check the results after it ends.
class TestSchermi : public QObject
{
    Q_OBJECT
  private slots:
    void leFinestreStannoNelloSpazioDelloSchermo();
    void startMostraIlFuocoDallAvvio();
    void invioESpazioPremonoIPulsanti_data();
    void invioESpazioPremonoIPulsanti();
    void unInvioTenutoNonConfermaIlNomeProposto();
    void iTitoliDeiDialoghiSiLeggonoInteri();
    void laFinestraDiGiocoNonRestaRidotta();
    void suWaylandIlGiocoPrendeIlPostoDellaPrincipale();
};

void TestSchermi::leFinestreStannoNelloSpazioDelloSchermo()
{
    // Reads geometry and stacking from the X server, so it cannot run elsewhere.
    if (!suX11())
        QSKIP("the X server's view");
    const X x;
    Avviato p;
    frmMain& f = *p.finestra;
    OUTFrm01& game = *p.gioco;
    const QRect area = x.areaDiLavoro();
    QStringList difetti;
    // Problems are collected rather than failing at once, so one run reports every window and
    // widget that is out of place.
    auto dentro = [&](const QString& cosa, const QRect& r) {
        if (!area.contains(r))
            difetti << QStringLiteral("%1 %2 outside the work area %3")
                           .arg(cosa, descrivi(r), descrivi(area));
    };
    // Besides lying in the work area, the widget's centre must take the pointer on its own
    // window's frame, not on a panel or another window above it.
    auto cliccabile = [&](const QString& cosa, const QRect& r, const QWidget* finestra) {
        dentro(cosa, r);
        if (x.sotto(r.center()) != x.cornice(static_cast<xcb_window_t>(finestra->winId())))
            difetti << cosa + QStringLiteral(" is covered at its centre");
    };
    QElapsedTimer tempo;
    QPoint quadroPrima;
    Copione c;
    c.passo(
        QStringLiteral("main window framed and fitted"), [&] { return assestata(&f, tempo); },
        [&] {
            const QRect cornice = x.cornice(&f);
            dentro(QStringLiteral("main window"), cornice);
            // The largest that fits: drawn smaller only where it reaches the area's edge.
            if (f.fattore() < 1 && cornice.height() < area.height() - 4 &&
                cornice.width() < area.width() - 4)
                difetti << QStringLiteral("factor %1, yet %2 leaves room in %3")
                               .arg(f.fattore())
                               .arg(descrivi(cornice), descrivi(area));
            // START is checked last in this step, so the pointer rests on its centre for the click
            // sent below.
            cliccabile(QStringLiteral("START"), x.rettangolo(f.cmdLetItRain()), &f);
            // The results folder's line still lies on the picture once it was fitted.
            if (const auto* riga = f.OUT()->findChild<QLabel*>(QStringLiteral("CartellaRisultati"));
                !riga || !f.OUT()->rect().contains(riga->geometry()))
                difetti << QStringLiteral("the results folder's line is off the picture");
            qInfo("%s: factor %.4f, main window %s in the work area %s",
                  qPrintable(qEnvironmentVariable("VELMORA_SCHERMO")), f.fattore(),
                  qPrintable(descrivi(cornice)), qPrintable(descrivi(area)));
            schermata(QStringLiteral("principale"));
            // Clicks where cliccabile left the pointer: START's centre.
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
        });
    // The prompt must appear in the work area before the name is typed and confirmed with a real
    // Return.
    c.passo(
        QStringLiteral("START clicked: the name prompt"), [] { return richiesta(); },
        [&] {
            dentro(QStringLiteral("name prompt"), x.cornice(richiesta()));
            xdotool({QStringLiteral("type"), QStringLiteral("Bianchi Ugo")});
            tasti(QStringLiteral("Return"));
        });
    // Taken as soon as the game window shows, before it settles, so a later shift of the picture
    // box can be seen.
    c.passo(
        QStringLiteral("the game window"), [&] { return game.isVisible(); },
        [&] { quadroPrima = game.OUTpct()->mapTo(&game, QPoint()); });
    // The game window is measured only once a phrase falls and the window has settled.
    c.passo(
        QStringLiteral("a phrase falls"), [&] { return cadono(p) && assestata(&game, tempo); },
        [&] {
            dentro(QStringLiteral("game window"), x.cornice(&game));
            cliccabile(QStringLiteral("status bar"), x.rettangolo(game.Sb1()), &game);
            // Its texts whole in their panels (less the 7 pixels of their frame and padding).
            const QFontMetrics metriche(game.Sb1()->font());
            // Panels are numbered from 1; widths are kept in twips and turned into pixels with the
            // game's logical DPI times its factor.
            for (int i = 1; i <= NumPannelli; ++i) {
                const double pannello =
                    twipsAPixel(game.Sb1()->larghezza(i), game.logicalDpiX() * game.fattore());
                if (metriche.horizontalAdvance(game.Sb1()->testo(i)) > pannello - 7)
                    difetti
                        << QStringLiteral("panel %1 cuts \"%2\"").arg(i).arg(game.Sb1()->testo(i));
            }
            // The title line had its height from the first frame: nothing below it moved.
            const QPoint quadro = game.OUTpct()->mapTo(&game, QPoint());
            // Any difference from the first frame means the title line changed height after the
            // window first showed.
            if (quadro != quadroPrima)
                difetti << QStringLiteral("the picture box moved from %1,%2 to %3,%4 in its window")
                               .arg(quadroPrima.x())
                               .arg(quadroPrima.y())
                               .arg(quadro.x())
                               .arg(quadro.y());
            schermata(QStringLiteral("caduta"));
            // Escape ends the exercise, which the last step waits for.
            tasti(QStringLiteral("Escape"));
        });
    // No action: the run ends once the game window hides.
    c.passo(QStringLiteral("back to the main window"), [&] { return !game.isVisible(); });
    // One minute for the whole path; on timeout the message names the step that never came.
    QVERIFY2(c.esegui(60000), qPrintable(c.bloccato));
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
    // The name typed in the prompt must have reached the program's data.
    QCOMPARE(p.d.NomeAlunno, QStringLiteral("Bianchi Ugo"));
}

// Runs on any platform: START must hold the focus right after start-up, and its look must differ
// once the focus leaves it.
void TestSchermi::startMostraIlFuocoDallAvvio()
{
    Avviato p;
    QPushButton* start = p.finestra->cmdLetItRain();
    QTRY_VERIFY(p.finestra->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), start);
    const QImage conFuoco = start->grab().toImage();
    // The focus goes to the level list so START is drawn without it.
    p.finestra->LivelliCmb()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!start->hasFocus());
    // A focused and an unfocused START drawn alike would give identical grabs.
    QVERIFY2(start->grab().toImage() != conFuoco, "START looks the same with and without focus");
}

// Key names are xdotool's, split on spaces; `livello` false means no level, so START shows a
// message instead of the name prompt.
void TestSchermi::invioESpazioPremonoIPulsanti_data()
{
    // Keys on the main window, then on the dialog that opens; whether the exercise starts.
    QTest::addColumn<QString>("suStart");
    QTest::addColumn<QString>("suDialogo");
    QTest::addColumn<bool>("livello");
    QTest::addColumn<bool>("esercizio");
    QTest::newRow("Invio, Invio") << "Return"
                                  << "Return" << true << true;
    QTest::newRow("Invio del tastierino, Invio del tastierino") << "KP_Enter"
                                                                << "KP_Enter" << true << true;
    // From the prompt's field, one Tab reaches OK and two reach Cancel.
    QTest::newRow("Spazio, Tab a OK e Spazio") << "space"
                                               << "Tab space" << true << true;
    QTest::newRow("Invio, Tab ad Annulla e Invio") << "Return"
                                                   << "Tab Tab Return" << true << false;
    QTest::newRow("Invio, Tab ad Annulla e Spazio") << "Return"
                                                    << "Tab Tab space" << true << false;
    QTest::newRow("senza livello: Invio chiude il messaggio") << "Return"
                                                              << "Return" << false << false;
}

void TestSchermi::invioESpazioPremonoIPulsanti()
{
    QFETCH(QString, suStart);
    QFETCH(QString, suDialogo);
    QFETCH(bool, livello);
    QFETCH(bool, esercizio);
    Avviato p;
    // A name already in the field makes the prompt propose it, so a bare Enter confirms it.
    p.finestra->AlunnoTxt()->setText(QStringLiteral("Neri Lia"));
    // With no index and an empty edit text no level is chosen.
    if (!livello) {
        p.finestra->LivelliCmb()->setCurrentIndex(-1);
        p.finestra->LivelliCmb()->setEditText(QString());
    }
    QElapsedTimer tempo;
    bool dialogoGiusto = false;
    bool partito = false;
    Copione c;
    c.passo(
        QStringLiteral("START has the keys"), [&] { return startPronto(p, tempo); },
        [&] { tasti(suStart); });
    c.passo(
        QStringLiteral("the dialog"), [&] { return richiesta() || messaggio(); },
        [&] {
            // The kind of dialog must match the row: the prompt with a level, the message box
            // without.
            dialogoGiusto = livello ? richiesta() != nullptr : messaggio() != nullptr;
            tasti(suDialogo);
        });
    c.passo(
        QStringLiteral("the dialog closed"),
        [&] {
            // `partito` stays true once the game window was seen, even if it later closes.
            partito = partito || p.gioco->isVisible();
            // The dialog is taken as closed when no modal widget remains or the exercise already
            // started; the clock restarts for the wait below.
            return !QApplication::activeModalWidget() || partito;
        },
        [&] { tempo.restart(); });
    c.passo(
        QStringLiteral("a moment for the exercise to start, or not"),
        [&] {
            partito = partito || p.gioco->isVisible();
            // A started exercise is waited for until a phrase falls; otherwise 500 ms must pass
            // with no game window before concluding nothing starts.
            return partito ? cadono(p) : tempo.elapsed() > 500;
        },
        [&] {
            if (partito)
                tasti(QStringLiteral("Escape"));
        });
    c.passo(QStringLiteral("back to the main window"), [&] { return !p.gioco->isVisible(); });
    QVERIFY2(c.esegui(30000), qPrintable(c.bloccato));
    QVERIFY(dialogoGiusto);
    QCOMPARE(partito, esercizio);
    // A name is stored only when the exercise started.
    QCOMPARE(p.d.NomeAlunno, esercizio ? QStringLiteral("Neri Lia") : QString());
}

void TestSchermi::unInvioTenutoNonConfermaIlNomeProposto()
{
    Avviato p;
    // The prompt will propose this name, as it does for the pupil before.
    p.finestra->AlunnoTxt()->setText(QStringLiteral("Rossi Anna")); // the previous pupil
    QElapsedTimer tempo;
    QString dopoLaPressione = QStringLiteral("?");
    Copione c;
    c.passo(
        QStringLiteral("START has the keys"), [&] { return startPronto(p, tempo); },
        [&] {
            // Held for 1.5 s: the keyboard repeats it 20 times.
            xdotool({QStringLiteral("keydown"), QStringLiteral("Return")});
            // The key-up is queued so this step returns at once and the prompt can open while
            // Return is still held.
            QTimer::singleShot(1500, [] {
                xdotool({QStringLiteral("keyup"), QStringLiteral("Return")});
            });
        });
    // The clock restarts when the prompt appears, for the wait that follows.
    c.passo(
        QStringLiteral("the name prompt"), [] { return richiesta(); }, [&] { tempo.restart(); });
    // Two seconds after the prompt appeared the held Return was released; the prompt's text is
    // read, or empty if a repeat already closed it, and only then is a fresh Return sent.
    c.passo(
        QStringLiteral("Enter released, a moment later"), [&] { return tempo.elapsed() > 2000; },
        [&] {
            dopoLaPressione = richiesta() ? richiesta()->textValue() : QString();
            tasti(QStringLiteral("Return"));
        });
    c.passo(
        QStringLiteral("the exercise"), [&] { return cadono(p); },
        [&] { tasti(QStringLiteral("Escape")); });
    c.passo(QStringLiteral("back to the main window"), [&] { return !p.gioco->isVisible(); });
    QVERIFY2(c.esegui(30000), qPrintable(c.bloccato));
    // The prompt was still waiting, proposing the previous name, until a fresh Enter.
    QCOMPARE(dopoLaPressione, QStringLiteral("Rossi Anna"));
    // The fresh Return confirmed the proposed name.
    QCOMPARE(p.d.NomeAlunno, QStringLiteral("Rossi Anna"));
}

// Title widths are estimated from the window manager's font and frame sizes, not read from the
// screen.
void TestSchermi::iTitoliDeiDialoghiSiLeggonoInteri()
{
    if (!suX11() || !X().conGestore())
        QSKIP("titles in a window manager's frames");
    const X x;
    Avviato p;
    // openbox writes titles in bold 8-point sans at Xft.dpi, centred between its icon and three
    // buttons: measured on its own windows, a title shows whole where the frame is at least six
    // bar heights wider than the text ("Inserimento nome alunno" is cut at 270 pixels, whole at
    // 285, with a 20-pixel bar).
    QFont carattere(QStringLiteral("Sans"));
    carattere.setPointSizeF(8);
    carattere.setBold(true);
    const QFontMetricsF metriche(carattere);
    // Qt measures at the window's logical DPI and the title is drawn at Xft.dpi, so widths scale
    // by their ratio: Xft.dpi 144 with a logical 96 gives 1.5, with a logical 144 gives 1.
    const double scala = x.xftDpi() / 96.0 * (96.0 / p.finestra->logicalDpiY());
    QStringList difetti;
    // Measures a dialog, takes its screenshot and answers it.
    auto misura = [&](QDialog* d, const QString& schermataDi, const QString& risposta) {
        const xcb_window_t w = static_cast<xcb_window_t>(d->winId());
        // _NET_FRAME_EXTENTS lists left, right, top and bottom; the top one, index 2, is the title
        // bar's height.
        const QList<quint32> bordi = x.cardinali(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        const QRect cornice = x.cornice(d);
        const int barra = bordi.size() == 4 ? int(bordi[2]) : 0;
        // Frame width less six bar heights: a 285-pixel frame with a 20-pixel bar leaves 165
        // pixels for the title.
        const double spazio = cornice.width() - 6.0 * barra;
        const double titolo = metriche.horizontalAdvance(d->windowTitle()) * scala;
        qInfo("\"%s\": frame %s, %.0f pixels for a title of %.0f", qPrintable(d->windowTitle()),
              qPrintable(descrivi(cornice)), spazio, titolo);
        // A dialog without frame extents counts as a problem too, since its title room cannot be
        // worked out.
        if (barra == 0 || titolo > spazio)
            difetti << QStringLiteral("\"%1\" needs %2 pixels, has %3")
                           .arg(d->windowTitle())
                           .arg(titolo)
                           .arg(spazio);
        if (!x.areaDiLavoro().contains(cornice))
            difetti << d->windowTitle() + QStringLiteral(" off the work area");
        schermata(schermataDi);
        tasti(risposta);
    };
    QElapsedTimer tempo;
    Copione c;
    c.passo(
        QStringLiteral("main window"), [&] { return assestata(p.finestra, tempo); },
        [&] {
            // Queued: the prompt's own loop must not run inside this step.
            QTimer::singleShot(0, p.finestra,
                               [&] { p.finestra->azione(QStringLiteral("mnuAlunno"))->trigger(); });
        });
    c.passo(
        QStringLiteral("name prompt framed"),
        [&] { return richiesta() && assestata(richiesta(), tempo); },
        [&] { misura(richiesta(), QStringLiteral("nome"), QStringLiteral("Escape")); });
    // Once the prompt is gone the level message is opened, queued for the same reason as the
    // prompt.
    c.passo(
        QStringLiteral("name prompt closed"), [&] { return !richiesta(); },
        [&] {
            QTimer::singleShot(0, p.finestra,
                               [&] { p.finestra->messaggio(MessaggioScegliLivello); });
        });
    c.passo(
        QStringLiteral("level message framed"),
        [&] { return messaggio() && assestata(messaggio(), tempo); },
        [&] { misura(messaggio(), QStringLiteral("messaggio"), QStringLiteral("Return")); });
    c.passo(QStringLiteral("level message closed"), [&] { return !messaggio(); });
    QVERIFY2(c.esegui(30000), qPrintable(c.bloccato));
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
}

// The game window is minimised as a window manager would do it, then must come back with the keys
// and still judge a typed letter.
void TestSchermi::laFinestraDiGiocoNonRestaRidotta()
{
    if (!suX11() || !X().conGestore())
        QSKIP("a window manager that minimises");
    const X x;
    Avviato p;
    OUTFrm01& game = *p.gioco;
    int ridotta = 0;
    // Counts state changes into the minimised state; it returns false, so the game window still
    // gets every event.
    struct Spia : QObject
    {
        int* conta;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::WindowStateChange &&
                (static_cast<QWidget*>(o)->windowState() & Qt::WindowMinimized))
                ++*conta;
            return false;
        }
    } spia;
    spia.conta = &ridotta;
    // The filter sees the game window's events from here on, before the exercise starts.
    game.installEventFilter(&spia);
    QElapsedTimer tempo;
    int battute = 0;
    Copione c;
    c.passo(
        QStringLiteral("START has the keys"), [&] { return startPronto(p, tempo); },
        [&] { tasti(QStringLiteral("Return")); });
    c.passo(
        QStringLiteral("name prompt"), [] { return richiesta(); },
        [&] {
            xdotool({QStringLiteral("type"), QStringLiteral("Gialli Teo")});
            tasti(QStringLiteral("Return"));
        });
    c.passo(
        QStringLiteral("a phrase falls"), [&] { return cadono(p) && assestata(&game, tempo); },
        [&] {
            // What a window manager's own key or a taskbar would do: openbox offers it even
            // without a minimise button.
            xdotool({QStringLiteral("windowminimize"), QString::number(game.winId())});
        });
    // No action: waits until the filter saw the minimised state.
    c.passo(QStringLiteral("minimised"), [&] { return ridotta > 0; });
    c.passo(
        QStringLiteral("shown again, with the keys"),
        [&] {
            // Shown again means viewable on the X server, active, and with the focus on the
            // picture box that takes the letters.
            return x.mappata(&game) && game.isActiveWindow() &&
                   QApplication::focusWidget() == game.OUTpct();
        },
        [&] {
            // The count of keystrokes is kept so the next step knows when the typed letter was
            // judged; the letter is the next one of the remaining phrase.
            battute = p.d.NumBattute;
            const QChar prossimo = p.d.FraseRestante.front();
            xdotool({QStringLiteral("type"), QString(prossimo)});
        });
    c.passo(
        QStringLiteral("the key judged"), [&] { return p.d.NumBattute > battute; },
        [&] { tasti(QStringLiteral("Escape")); });
    c.passo(QStringLiteral("back to the main window"), [&] { return !game.isVisible(); });
    QVERIFY2(c.esegui(40000), qPrintable(c.bloccato));
}

void TestSchermi::suWaylandIlGiocoPrendeIlPostoDellaPrincipale()
{
    // Matches every Wayland plugin name starting with "wayland".
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        QSKIP("Wayland only");
    Avviato p;
    frmMain& f = *p.finestra;
    OUTFrm01& game = *p.gioco;
    QElapsedTimer tempo;
    bool principaleNascosta = false;
    bool giocoConCornice = true;
    QWindow* genitoreRichiesta = nullptr;
    QString titoloTagliato;
    Copione c;
    c.passo(
        QStringLiteral("START has the keys"), [&] { return startPronto(p, tempo); },
        [&] {
            schermata(QStringLiteral("principale"));
            tasti(QStringLiteral("Return"));
        });
    c.passo(
        QStringLiteral("name prompt"), [&] { return richiesta() && assestata(richiesta(), tempo); },
        [&] {
            // The prompt's transient parent is kept to check it is the main window's QWindow.
            genitoreRichiesta = richiesta()->windowHandle()->transientParent();
            schermata(QStringLiteral("nome"));
            xdotool({QStringLiteral("type"), QStringLiteral("Verdi Ada")});
            tasti(QStringLiteral("Return"));
        });
    c.passo(
        QStringLiteral("a phrase falls"), [&] { return cadono(p) && assestata(&game, tempo); },
        [&] {
            principaleNascosta = !f.isVisible();
            // No frame, so no minimise button that nothing could undo.
            giocoConCornice = game.frameGeometry() != game.geometry();
            schermata(QStringLiteral("caduta"));
            tasti(QStringLiteral("Escape"));
        });
    // Back means the game window hidden and the main window shown again.
    c.passo(QStringLiteral("back to the main window"),
            [&] { return !game.isVisible() && f.isVisible(); });
    QVERIFY2(c.esegui(60000), qPrintable(c.bloccato));
    QCOMPARE(genitoreRichiesta, f.windowHandle());
    QVERIFY2(titoloTagliato.isEmpty(), qPrintable(titoloTagliato));
    QVERIFY(principaleNascosta);
    QVERIFY(!giocoConCornice);
    QCOMPARE(p.d.NomeAlunno, QStringLiteral("Verdi Ada"));
}

// QTEST_MAIN builds the application and runs the private slots in their declared order.
QTEST_MAIN(TestSchermi)
#include "tst_schermi.moc"
