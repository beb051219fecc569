// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Benchmark of Velmora di parole on a virtual display: start-up, idle cost, the fall of the longest
// phrase, key-to-screen latency, memory over many exercises and the results-file append.
//
//   velmora_banco rapporto <velmora executable> <report.md> [--breve]
//
// The other modes are the children it starts: caduta, esercizi, scrivi; and
//   velmora_banco prepara <folder> <lines>   a results folder whose files already hold that many
//   lines

#include "bench/processo.h"
#include "exercise/quadrolettere.h"
#include "mainwindow/etichetta.h"
#include "mainwindow/frmmain.h"
#include "results/risultati.h"
#include "tests/supporto/supporto.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace velmora;

using velmora::banco::secondiCpu;

namespace {

// ---------- measuring helpers ----------

// The letters of the longest phrase come to rest within about 10 s of the start of the fall.
constexpr double SecondiMoto = 10;

// CPU time of this process, in seconds, from the scheduler's nanosecond counters; unlike a sum
// over /proc/self/task it keeps the time of threads that ended (the cues' audio thread closes
// while idle).
double secondiCpuProprio()
{
    // Seconds and nanoseconds are joined into one double: 2 s and 500000000 ns give 2.5.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU time of every thread of a process, in seconds, from the scheduler's nanosecond counters.
double secondiSchedstat(qint64 pid)
{
    // The first field of each thread's schedstat is its time on the CPU in nanoseconds. A thread
    // whose file fails to open, for example one that ended after the listing, is left out.
    double totale = 0;
    const QDir compiti(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : compiti.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(compiti.filePath(t + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly))
            totale += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return totale;
}

// Only the Rss and Pss lines of smaps_rollup are kept, keyed without their colon and in kB as the
// file gives them. An unreadable file gives an empty map, so value() then reads 0.
QMap<QString, long> memoria(qint64 pid)
{
    QMap<QString, long> m;
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& riga : f.readAll().split('\n')) {
            const QList<QByteArray> p = riga.simplified().split(' ');
            if (p.size() >= 2 && (p[0] == "Rss:" || p[0] == "Pss:"))
                m[QString::fromLatin1(p[0].chopped(1))] = p[1].toLong();
        }
    return m;
}

long rssKb()
{
    return memoria(QCoreApplication::applicationPid()).value(QStringLiteral("Rss"));
}

// Interpolates linearly between the two nearest ranks of a sorted copy, and gives NAN for an empty
// list. Example: {10, 20, 30, 40} at p = 0.5 gives pos 1.5 and i = 1, so 20 + 0.5 × 10 = 25. At p
// = 1 the last element is returned as it is.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const double pos = p * (v.size() - 1);
    const size_t i = static_cast<size_t>(pos);
    return i + 1 < v.size() ? v[i] + (pos - i) * (v[i + 1] - v[i]) : v[i];
}

// NAN prints as a dash, so a measurement that never happened shows in the report without a number.
QString fmt(double v, int decimali = 1)
{
    return std::isnan(v) ? QStringLiteral("–") : QString::number(v, 'f', decimali);
}

// "median (min–max)"
QString riassunto(const std::vector<double>& v, int decimali = 1)
{
    // min_element and max_element need a nonempty list, hence the early dash.
    if (v.empty())
        return QStringLiteral("–");
    return fmt(percentile(v, 0.5), decimali) + QStringLiteral(" (") +
           fmt(*std::min_element(v.begin(), v.end()), decimali) + QStringLiteral("–") +
           fmt(*std::max_element(v.begin(), v.end()), decimali) + QStringLiteral(")");
}

// The program's sounds are copied in, and a percorso.txt points at a risultati/ subfolder, so the
// started program keeps its results inside the temporary folder.
void preparaCartella(const QTemporaryDir& dir)
{
    test::copiaSuoni(dir.path());
    QFile f(dir.filePath(QStringLiteral("percorso.txt")));
    if (f.open(QIODevice::WriteOnly))
        f.write(dir.filePath(QStringLiteral("risultati/")).toUtf8() + "\r\n");
}

// ---------- start-up, measured from outside through the X server ----------

struct Avvio
{
    // NAN stays when no main window was seen. rss and pss are in kB, and cpuRiposo is a percentage
    // of one core over the idle interval.
    double msAssestato = NAN;
    long rss = 0, pss = 0;
    double cpuRiposo = NAN;
};

Avvio misuraAvvio(const QString& eseguibile, double secondiRiposo)
{
    Avvio a;
    // The display comes from DISPLAY, as it does for the program. When there is no connection, the
    // Avvio comes back with NAN and zeros.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return a;
    xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t maschera = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notification on the root is set and flushed before the program starts, so the
    // map of its first top-level window cannot go unseen.
    xcb_change_window_attributes(c, radice, XCB_CW_EVENT_MASK, &maschera);
    xcb_flush(c);

    QTemporaryDir dir;
    preparaCartella(dir);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The child's standard error goes straight to ours; its standard output is never read.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer tempo;
    tempo.start();
    p.start(eseguibile, {});
    xcb_window_t finestra = 0;
    uint16_t w = 0, h = 0;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    // Waits up to 15 s for the first mapped window larger than 300×300. poll wakes on X events, or
    // every 100 ms to recheck the limit.
    while (!finestra && tempo.elapsed() < 15000) {
        poll(&pfd, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The high bit of response_type marks events sent by another client, so it is masked
            // off before the type is compared.
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                xcb_get_geometry_reply_t* g =
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, m->window), nullptr);
                if (g && g->width > 300 && g->height > 300) { // the main window, not a helper
                    finestra = m->window;
                    w = g->width;
                    h = g->height;
                }
                // The geometry reply and the event are each freed, whether or not the window
                // matched.
                free(g);
            }
            free(e);
        }
    }
    // Settled: the window's pixels stop changing for 150 ms; the time is that of the first of them.
    QByteArray precedente;
    double inizioStabile = -1;
    // Reads the whole window every 2 ms. inizioStabile keeps the time of the last change, and the
    // loop ends after 150 ms without a change, or at 20 s. Example: the last change at 412 ms and
    // identical images until 562 ms give msAssestato 412.
    while (finestra && tempo.elapsed() < 20000) {
        const double ora = tempo.nsecsElapsed() / 1e6;
        xcb_get_image_reply_t* img = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, finestra, 0, 0, w, h, ~0u), nullptr);
        // A failed read, such as a window that has gone, ends the wait with the last change time
        // kept.
        if (!img)
            break;
        const QByteArray pixel(reinterpret_cast<const char*>(xcb_get_image_data(img)),
                               xcb_get_image_data_length(img));
        free(img);
        if (pixel == precedente) {
            if (ora - inizioStabile >= 150)
                break;
        } else {
            precedente = pixel;
            inizioStabile = ora;
        }
        QThread::msleep(2);
    }
    a.msAssestato = finestra ? inizioStabile : NAN;
    xcb_disconnect(c);
    // Memory is read after a further 3 s. Then CPU over secondiRiposo gives a percentage of one
    // core: 0.05 s of CPU in 10 s is 0.5.
    if (secondiRiposo > 0) {
        QThread::msleep(3000);
        const auto m = memoria(p.processId());
        a.rss = m.value(QStringLiteral("Rss"));
        a.pss = m.value(QStringLiteral("Pss"));
        const double cpu0 = secondiCpu(p.processId());
        QThread::msleep(static_cast<unsigned long>(secondiRiposo * 1000));
        a.cpuRiposo = (secondiCpu(p.processId()) - cpu0) / secondiRiposo * 100;
    }
    // The child is killed in every case; only the start-up and idle figures were wanted from it.
    p.kill();
    p.waitForFinished(3000);
    return a;
}

// ---------- children that drive the real windows ----------

// The program on its real clock and real players, level 1 chosen, its sounds at hand.
struct Programma : test::Programma
{
    Programma() : test::Programma(false, true, true)
    {
        test::copiaSuoni(cartella.path());
        finestra->azione(QString::fromLatin1(NomiVociLivello[0]))->trigger();
    }
    // Runs exercises until `fatto` says so.
    void esegui(const std::function<bool()>& fatto)
    {
        // A start that returns false ends the loop before fatto holds, so callers may find their
        // condition unmet.
        while (!fatto()) {
            test::rispondiNome(QStringLiteral("Banco Prova"));
            if (!start(600))
                break;
        }
    }
};

// Watches the X server's pixels through a connection and a thread of its own: the time from a key
// to the moment its letter shows dark blue on the screen, however the program draws it.
class OsservatoreSchermo
{
  public:
    using Orologio = std::chrono::steady_clock;
    // m_c and the mutex are declared before m_filo, so they exist before the thread starts running
    // ciclo. The members' declaration order matters here.
    OsservatoreSchermo() : m_c(xcb_connect(nullptr, nullptr)), m_filo([this] { ciclo(); }) {}
    // m_fine is set under the lock and the thread is joined before the connection closes, because
    // ciclo may still be reading images through it.
    ~OsservatoreSchermo()
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_fine = true;
        }
        m_cv.notify_all();
        m_filo.join();
        xcb_disconnect(m_c);
    }
    // Starts one measurement: the window, the letter's rectangle in window coordinates and the
    // time of the key. Only one measurement is kept at a time, so callers wait for libero() first.
    void osserva(uint32_t finestra, QRect r, Orologio::time_point tasto)
    {
        std::lock_guard<std::mutex> l(m_m);
        m_finestra = finestra;
        m_rettangolo = r;
        m_tasto = tasto;
        m_attivo = true;
        m_cv.notify_all();
    }
    bool libero()
    {
        std::lock_guard<std::mutex> l(m_m);
        return !m_attivo;
    }
    std::vector<double> latenze()
    {
        std::lock_guard<std::mutex> l(m_m);
        return m_latenze;
    }
    int persi()
    {
        std::lock_guard<std::mutex> l(m_m);
        return m_persi;
    }

  private:
    // Reads the letter's rectangle and looks at each pixel as four bytes. It matches when the
    // first byte is in 110–145 and the next two are below 20.
    bool blu()
    {
        xcb_get_image_reply_t* img =
            xcb_get_image_reply(m_c,
                                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_finestra,
                                              static_cast<int16_t>(m_rettangolo.x()),
                                              static_cast<int16_t>(m_rettangolo.y()),
                                              static_cast<uint16_t>(m_rettangolo.width()),
                                              static_cast<uint16_t>(m_rettangolo.height()), ~0u),
                                nullptr);
        if (!img)
            return false;
        const uint8_t* d = xcb_get_image_data(img);
        bool trovato = false;
        // Stops at the first matching pixel. The i + 3 bound keeps a last partial pixel out of the
        // loop.
        for (int i = 0; i + 3 < xcb_get_image_data_length(img) && !trovato; i += 4)
            trovato = d[0 + i] >= 110 && d[0 + i] <= 145 && d[1 + i] < 20 && d[2 + i] < 20;
        free(img);
        return trovato;
    }
    void ciclo()
    {
        std::unique_lock<std::mutex> l(m_m);
        for (;;) {
            // Sleeps until a measurement is asked for or the object is ending. m_fine is tested
            // first, so ending wins over a pending request.
            m_cv.wait(l, [this] { return m_fine || m_attivo; });
            if (m_fine)
                return;
            // The lock is released while the screen is polled, so osserva, libero and the readers
            // never wait on X round trips.
            l.unlock();
            bool visto = false;
            // Polls the rectangle as fast as the server answers, for up to 500 ms from the key. A
            // letter not seen by then counts as lost, and no latency is added for it.
            while (!visto && Orologio::now() - m_tasto < std::chrono::milliseconds(500))
                visto = blu();
            const double ms =
                std::chrono::duration<double, std::milli>(Orologio::now() - m_tasto).count();
            l.lock();
            if (visto)
                m_latenze.push_back(ms);
            else
                ++m_persi;
            // m_attivo turns false only after the result is recorded, so libero() never reports
            // free while a latency is still missing from latenze().
            m_attivo = false;
        }
    }

    xcb_connection_t* m_c;
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_fine = false, m_attivo = false;
    uint32_t m_finestra = 0;
    QRect m_rettangolo;
    Orologio::time_point m_tasto;
    std::vector<double> m_latenze;
    int m_persi = 0;
    std::thread m_filo;
};

int figlioCaduta(double secondiCaduta, int lunghezzaMinima, int tastiVoluti)
{
    Programma p;
    QuadroLettere* quadro = p.gioco->OUTpct();
    // The X server's pid is used when the variable gives one. When it is unset, the value is 0 and
    // the xvfb figures stay NAN.
    const long xvfb = qEnvironmentVariableIntValue("VELMORA_XVFB_PID");
    QElapsedTimer orologio;
    orologio.start();
    auto ora = [&] { return orologio.nsecsElapsed() / 1e6; };

    // Cerca looks for a long enough phrase, Caduta measures its fall for secondiCaduta seconds,
    // Tasti types keys until tastiVoluti results are in, and Fine lets esegui stop.
    enum class Fase { Cerca, Caduta, Tasti, Fine } fase = Fase::Cerca;
    std::vector<double> dipinti;
    int lunghezza = 0;
    // CPU of the program and of the X server at the start, after the motion, at the end.
    double cpu0 = 0, xvfb0 = 0, cpuM = 0, xvfbM = 0;
    double cpuProgramma = NAN, cpuXvfb = NAN, cpuMoto = NAN, xvfbMoto = NAN;
    double cpuRiposo = NAN, xvfbRiposo = NAN;
    // The motion window is capped at SecondiMoto. With a 3 s fall the whole fall counts as motion,
    // and the idle figures stay NAN.
    const double secondiMoto = std::min(secondiCaduta, SecondiMoto);
    long rssCaduta = 0;
    // Its thread starts here and is joined when the function returns.
    OsservatoreSchermo schermo;

    struct Filtro : QObject
    {
        std::function<void()> suDipinto;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Paint events of the letters' widget are recorded only during Caduta. Returning false
            // lets every event through.
            if (e->type() == QEvent::Paint)
                suDipinto();
            return false;
        }
    } filtro;
    // The animation's frames are the expiries of its precise single-shot timer; seen from outside
    // through an application-wide filter, so the product carries no timing code of its own.
    std::vector<double> fotogrammi;
    struct FiltroTimer : QObject
    {
        std::function<void()> suFotogramma;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Timer)
                if (auto* t = qobject_cast<QTimer*>(o);
                    t && t->isSingleShot() && t->timerType() == Qt::PreciseTimer && !t->parent())
                    suFotogramma();
            return false;
        }
    } filtroTimer;
    // Frames are recorded only during Caduta, so timers that expire while searching or typing
    // never enter the rates.
    filtroTimer.suFotogramma = [&] {
        if (fase == Fase::Caduta)
            fotogrammi.push_back(ora());
    };
    qApp->installEventFilter(&filtroTimer);
    filtro.suDipinto = [&] {
        if (fase == Fase::Caduta)
            dipinti.push_back(ora());
    };
    quadro->installEventFilter(&filtro);

    QObject::connect(p.esercizio, &Esercizio::frasePresentata, p.finestra, [&] {
        if (fase != Fase::Cerca)
            return;
        QTimer::singleShot(0, p.finestra, [&] {
            // A phrase shorter than lunghezzaMinima is dismissed with Escape and the next one is
            // awaited, so the fall is measured on one of at least that many characters.
            if (p.d.Frase.size() < lunghezzaMinima) {
                test::digita(QChar(27), quadro); // another phrase, please
                return;
            }
            fase = Fase::Caduta;
            lunghezza = static_cast<int>(p.d.Frase.size());
            QTextStream(stderr) << "CADUTA_INIZIO" << Qt::endl;
            // The start counters are taken as the phase turns to Caduta. Frames and paints count
            // from here.
            cpu0 = secondiCpuProprio();
            xvfb0 = xvfb ? secondiSchedstat(xvfb) : 0;
            // Two timers split the fall. The first measures the motion's CPU; the second measures
            // the whole fall and the idle rest after the motion. Example: a 60 s fall with 1.0 s
            // of CPU in the first 10 s gives cpuMoto 10, and 0.5 s more over the last 50 s gives
            // cpuRiposo 1.
            QTimer::singleShot(static_cast<int>(secondiMoto * 1000), p.finestra, [&] {
                cpuM = secondiCpuProprio();
                xvfbM = xvfb ? secondiSchedstat(xvfb) : 0;
                cpuMoto = (cpuM - cpu0) / secondiMoto * 100;
                xvfbMoto = xvfb ? (xvfbM - xvfb0) / secondiMoto * 100 : NAN;
            });
            QTimer::singleShot(static_cast<int>(secondiCaduta * 1000), p.finestra, [&] {
                const double cpu1 = secondiCpuProprio();
                const double xvfb1 = xvfb ? secondiSchedstat(xvfb) : 0;
                cpuProgramma = (cpu1 - cpu0) / secondiCaduta * 100;
                cpuXvfb = xvfb ? (xvfb1 - xvfb0) / secondiCaduta * 100 : NAN;
                if (secondiCaduta > secondiMoto) {
                    cpuRiposo = (cpu1 - cpuM) / (secondiCaduta - secondiMoto) * 100;
                    xvfbRiposo = xvfb ? (xvfb1 - xvfbM) / (secondiCaduta - secondiMoto) * 100 : NAN;
                }
                // RSS at the end of the fall, before any key is typed.
                rssCaduta = rssKb();
                fase = Fase::Tasti;
            });
        });
    });

    // The pupil: after the fall, correct keys at irregular intervals.
    QTimer pupillo;
    pupillo.setSingleShot(true);
    QObject::connect(&pupillo, &QTimer::timeout, p.finestra, [&] {
        // A key goes out only while typing, with a phrase active and letters left, with focus on
        // the letters' widget or on none, and with the observer free. Otherwise the next try comes
        // after 40–89 ms.
        if (fase == Fase::Tasti && p.d.FraseAttiva && !p.d.FraseRestante.isEmpty() &&
            (!QApplication::focusWidget() ||
             QApplication::focusWidget() == static_cast<QWidget*>(quadro)) &&
            schermo.libero()) {
            // Once measured and lost keys together reach tastiVoluti, Escape ends the phrase and
            // Fine lets esegui return.
            if (static_cast<int>(schermo.latenze().size()) + schermo.persi() >= tastiVoluti) {
                fase = Fase::Fine;
                test::digita(QChar(27), quadro);
                return;
            }
            // A space draws no letter to watch, so it is typed without a measurement, and the next
            // key comes 40 ms later.
            if (p.d.FraseRestante.front().isSpace()) {
                test::digita(p.d.FraseRestante.front(), quadro); // nothing to see on the screen
                pupillo.start(40);
                return;
            }
            // The next letter's position counts from 1: with a 12-character phrase and 9 left, it
            // is 4.
            const int posizione = static_cast<int>(p.d.Frase.size() - p.d.FraseRestante.size() + 1);
            const QRect r = quadro->rettangoloLettera(posizione);
            // The rectangle is mapped to top-level window coordinates, because the observer reads
            // the image of that window's X id.
            const QPoint angolo = quadro->mapTo(quadro->window(), r.topLeft());
            // Observation is armed before the key is typed, so the key's time precedes any drawing
            // of its letter.
            schermo.osserva(static_cast<uint32_t>(quadro->window()->winId()),
                            QRect(angolo, r.size()), OsservatoreSchermo::Orologio::now());
            test::digita(p.d.FraseRestante.front(), quadro);
        }
        pupillo.start(40 + QRandomGenerator::global()->bounded(50));
    });
    pupillo.start(50);

    p.esegui([&] { return fase == Fase::Fine; });

    const std::vector<double> latenze = schermo.latenze();
    // Intervals in ms between successive frames. fps divides their count by the span from the
    // first frame to the last: 301 frames over 10 s give 30.
    std::vector<double> intervalli;
    for (size_t i = 1; i < fotogrammi.size(); ++i)
        intervalli.push_back(fotogrammi[i] - fotogrammi[i - 1]);
    const double durata =
        fotogrammi.size() > 1 ? (fotogrammi.back() - fotogrammi.front()) / 1000.0 : 0;
    // Paints per second are taken over the whole fall time, not over the span of the paints.
    const double dipintiAlSecondo = dipinti.size() / secondiCaduta;
    QTextStream out(stdout);
    // One line per label of space-separated key=value words, the form leggiCampi reads back.
    out << "CADUTA lunghezza=" << lunghezza
        << " fps=" << (durata > 0 ? intervalli.size() / durata : NAN)
        << " dipinti=" << dipintiAlSecondo << " p50=" << percentile(intervalli, 0.5)
        << " p99=" << percentile(intervalli, 0.99) << " max="
        << (intervalli.empty() ? NAN : *std::max_element(intervalli.begin(), intervalli.end()))
        << " moto=" << (dipinti.size() > 1 ? (dipinti.back() - dipinti.front()) / 1000.0 : 0.0)
        << " cpu=" << cpuProgramma << " xvfb=" << cpuXvfb << " cpuMoto=" << cpuMoto
        << " xvfbMoto=" << xvfbMoto << " cpuRiposo=" << cpuRiposo << " xvfbRiposo=" << xvfbRiposo
        << " rss=" << rssCaduta << "\nTASTI n=" << latenze.size() << " persi=" << schermo.persi()
        << " p50=" << percentile(latenze, 0.5) << " p99=" << percentile(latenze, 0.99)
        << " max=" << (latenze.empty() ? NAN : *std::max_element(latenze.begin(), latenze.end()))
        << "\n";
    return 0;
}

int figlioEsercizi(int quanti)
{
    Programma p;
    int fatti = 0;
    long dopoPrimo = 0;
    QTimer pupillo;
    pupillo.setInterval(3);
    // Types the next letter every 3 ms whenever a phrase waits and the letters' widget, or no
    // widget, has focus.
    QObject::connect(&pupillo, &QTimer::timeout, p.finestra, [&] {
        QWidget* quadro = p.gioco->OUTpct();
        if (p.d.FraseAttiva && !p.d.FraseRestante.isEmpty() &&
            (!QApplication::focusWidget() || QApplication::focusWidget() == quadro))
            test::digita(p.d.FraseRestante.front(), quadro);
    });
    pupillo.start();
    QObject::connect(p.esercizio, &Esercizio::nascosto, p.finestra, [&] {
        // Each nascosto counts one finished exercise. The first one records RSS, to compare with
        // RSS after the last.
        if (++fatti == 1)
            dopoPrimo = rssKb();
    });
    p.esegui([&] { return fatti >= quanti; });
    QTextStream(stdout) << "ESERCIZI n=" << fatti << " rss1=" << dopoPrimo << " rssN=" << rssKb()
                        << "\n";
    return 0;
}

int figlioScrivi(const QString& cartella, int quanti)
{
    QElapsedTimer t;
    t.start();
    int falliti = 0;
    for (int i = 0; i < quanti; ++i) {
        // The pid and index in the name keep the lines of concurrent writers distinct.
        Record r{QStringLiteral("Banco %1 %2").arg(QCoreApplication::applicationPid()).arg(i),
                 QStringLiteral(" VelmoraLettere Liv11"), 100 + i, 2, 4};
        // The number of failed targets is summed over all appends, and any failure gives exit code
        // 1.
        falliti += static_cast<int>(ScriviRisultati(r, cartella).falliti.size());
    }
    QTextStream(stdout) << "SCRIVI ms=" << t.nsecsElapsed() / 1e6 << " falliti=" << falliti << "\n";
    return falliti ? 1 : 0;
}

// A results folder for the writer: percorso.txt in `cartella` naming its subfolder r/, where both
// results files already hold `righe` lines (none: no files).
bool preparaCartella(const QString& cartella, int righe)
{
    // Returns false when r/ or percorso.txt cannot be made. With righe 0, only percorso.txt and an
    // empty r/ exist.
    const QString risultati = QDir(cartella).filePath(QStringLiteral("r/"));
    QFile perc(QDir(cartella).filePath(QStringLiteral("percorso.txt")));
    if (!QDir().mkpath(risultati) || !perc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    perc.write(risultati.toUtf8() + "\r\n");
    if (righe <= 0)
        return true;
    // A fixed moment makes every filler line identical.
    const QDateTime quando(QDate(2006, 11, 30), QTime(10, 7, 45));
    const Record r{QStringLiteral("Riempimento Alunno"), QStringLiteral(" VelmoraLettere Liv11"),
                   95, 2, 4};
    // Each file gets its header and righe − 1 copies of one record, so the header counts as a
    // line: 100000 gives one header and 99999 records.
    const auto riempi = [&](const QString& nome, const QString& intestazione, const QString& riga) {
        QByteArray dati = codificaAnsi(intestazione) + "\r\n";
        const QByteArray record = codificaAnsi(riga) + "\r\n";
        dati.reserve(dati.size() + record.size() * righe);
        for (int i = 1; i < righe; ++i)
            dati += record;
        QFile f(risultati + nome);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
    };
    // The CSV file is written only if the text file succeeded.
    return riempi(FileTesto, intestazioneTesto(), rigaTesto(r, quando)) &&
           riempi(FileCsv, intestazioneCsv(), rigaCsv(r, quando));
}

// Screenshots for the README: the main window, a phrase in mid-bounce, the result.
int figlioFoto(const QString& cartella)
{
    Programma p;
    QuadroLettere* quadro = p.gioco->OUTpct();
    auto foto = [&](const char* nome, QWidget* w) {
        // Queued events, paints among them, are handled before the grab.
        QApplication::processEvents();
        const QRect r = w->frameGeometry();
        // A grab of window 0 takes that area of the whole screen, frame included, not just the
        // widget's own pixels.
        QApplication::primaryScreen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(QDir(cartella).filePath(QString::fromLatin1(nome)));
    };
    QTimer::singleShot(500, p.finestra, [&] { foto("principale.png", p.finestra); });
    int fatti = 0;
    QTimer pupillo;
    QObject::connect(p.esercizio, &Esercizio::frasePresentata, p.finestra, [&](int n) {
        // Only the first phrase, n == 0, gets the seven keys and the picture.
        if (n != 0)
            return;
        // A few letters typed, then the picture while the letters bounce.
        for (int i = 0; i < 7; ++i)
            QTimer::singleShot(300 + 120 * i, p.finestra,
                               [&] { test::digita(p.d.FraseRestante.front(), quadro); });
        QTimer::singleShot(3000, p.finestra, [&] {
            foto("caduta.png", p.gioco);
            // After the picture, the pupil types every 25 ms to finish the exercise.
            pupillo.start(25);
        });
    });
    QObject::connect(&pupillo, &QTimer::timeout, p.finestra, [&] {
        if (p.d.FraseAttiva && !p.d.FraseRestante.isEmpty())
            test::digita(p.d.FraseRestante.front(), quadro);
    });
    QObject::connect(p.esercizio, &Esercizio::nascosto, p.finestra, [&] {
        ++fatti;
        // The result is photographed 600 ms after the exercise hides, and then the event loop
        // ends.
        QTimer::singleShot(600, p.finestra, [&] {
            foto("risultato.png", p.finestra);
            QCoreApplication::quit();
        });
    });
    // rispondiNome is called just before the button click that starts the exercise.
    QTimer::singleShot(800, p.finestra, [&] {
        test::rispondiNome(QStringLiteral("Banco Prova"));
        p.finestra->cmdLetItRain()->click();
    });
    QApplication::exec();
    // 0 only when exactly one exercise ended.
    return fatti == 1 ? 0 : 1;
}

// ---------- the report ----------

QMap<QString, double> leggiCampi(const QString& uscita, const QString& etichetta)
{
    // Every line that starts with the label and a space is split into key=value words, and later
    // lines overwrite earlier keys. Example: "TASTI n=118 persi=2" gives n 118 and persi 2.
    QMap<QString, double> m;
    for (const QString& riga : uscita.split(u'\n'))
        if (riga.startsWith(etichetta + u' '))
            for (const QString& parte :
                 riga.mid(etichetta.size() + 1).split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype uguale = parte.indexOf(u'=');
                m[parte.left(uguale)] = parte.mid(uguale + 1).toDouble();
            }
    return m;
}

QString eseguiFiglio(const QStringList& argomenti, int timeoutMs = 600000)
{
    // Runs this same executable with the mode's arguments and returns its standard output, even
    // what was gathered when the limit passed. Standard error goes straight to ours as progress.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argomenti);
    p.waitForFinished(timeoutMs);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString macchina()
{
    QString cpu;
    QFile f(QStringLiteral("/proc/cpuinfo"));
    // The first "model name" line of /proc/cpuinfo, taken after its ": ".
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& riga : f.readAll().split('\n'))
            if (riga.startsWith("model name")) {
                cpu = QString::fromLatin1(riga.mid(riga.indexOf(':') + 2));
                break;
            }
    return QStringLiteral("%1, %2 cores, %3; %4; Qt %5")
        .arg(cpu)
        .arg(QThread::idealThreadCount())
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
             QString::fromLatin1(qVersion()));
}

int rapporto(const QString& velmora, const QString& uscita, bool breve)
{
    QTextStream log(stderr);
    // Seven starts, or two in short runs. Only the first three, or one, also wait for memory and
    // for 10 s (2 s) of idle CPU.
    const int avvii = breve ? 2 : 7;
    const int conMemoria = breve ? 1 : 3;
    std::vector<double> ms, rss, pss, riposo;
    for (int i = 0; i < avvii; ++i) {
        const Avvio a = misuraAvvio(velmora, i < conMemoria ? (breve ? 2.0 : 10.0) : 0.0);
        log << "avvio " << i + 1 << ": " << a.msAssestato << " ms" << Qt::endl;
        ms.push_back(a.msAssestato);
        if (i < conMemoria) {
            rss.push_back(a.rss / 1024.0);
            pss.push_back(a.pss / 1024.0);
            riposo.push_back(a.cpuRiposo);
        }
    }
    const int cadute = breve ? 1 : 3;
    std::vector<double> fps, p50, p99, fmax, cpu, xvfb, rssC, k50, k99, kmax, kn;
    for (int i = 0; i < cadute; ++i) {
        // Fall children get 10 s of fall, phrases of at least 39 characters and 120 keys. In short
        // runs they get 3 s, 1 and 20.
        const QString out =
            eseguiFiglio({QStringLiteral("caduta"), QString::number(breve ? 3 : 10),
                          QString::number(breve ? 1 : 39), QString::number(breve ? 20 : 120)});
        log << out << Qt::flush;
        const auto c = leggiCampi(out, QStringLiteral("CADUTA"));
        const auto t = leggiCampi(out, QStringLiteral("TASTI"));
        fps.push_back(c.value(QStringLiteral("fps"), NAN));
        p50.push_back(c.value(QStringLiteral("p50"), NAN));
        p99.push_back(c.value(QStringLiteral("p99"), NAN));
        fmax.push_back(c.value(QStringLiteral("max"), NAN));
        cpu.push_back(c.value(QStringLiteral("cpu"), NAN));
        xvfb.push_back(c.value(QStringLiteral("xvfb"), NAN));
        // rss arrives in kB and is divided by 1024 for MB, like the start-up figures.
        rssC.push_back(c.value(QStringLiteral("rss"), NAN) / 1024.0);
        k50.push_back(t.value(QStringLiteral("p50"), NAN));
        k99.push_back(t.value(QStringLiteral("p99"), NAN));
        kmax.push_back(t.value(QStringLiteral("max"), NAN));
        kn.push_back(t.value(QStringLiteral("n"), NAN));
    }
    const int numEsercizi = breve ? 2 : 20;
    const QString outEs = eseguiFiglio({QStringLiteral("esercizi"), QString::number(numEsercizi)});
    log << outEs << Qt::flush;
    const auto es = leggiCampi(outEs, QStringLiteral("ESERCIZI"));

    // This folder starts empty. It serves the single writer and later the eight concurrent writers
    // as well.
    QTemporaryDir dir;
    preparaCartella(dir.path(), 0);
    const int singoli = breve ? 100 : 2000;
    const auto uno =
        leggiCampi(eseguiFiglio({QStringLiteral("scrivi"), dir.path(), QString::number(singoli)}),
                   QStringLiteral("SCRIVI"));
    // The same writer on the files of a school year: the append must not grow with them.
    constexpr int RigheGrandi = 100000;
    std::vector<double> usGrandi;
    for (int i = 0; i < (breve ? 1 : 5); ++i) {
        QTemporaryDir grande;
        preparaCartella(grande.path(), RigheGrandi);
        const auto g = leggiCampi(
            eseguiFiglio({QStringLiteral("scrivi"), grande.path(), QString::number(singoli)}),
            QStringLiteral("SCRIVI"));
        // Microseconds per append are ms × 1000 / singoli: 2000 appends in 400 ms give 200 µs.
        usGrandi.push_back(g.value(QStringLiteral("ms"), NAN) * 1000.0 / singoli);
    }
    const int perScrittore = breve ? 20 : 250;
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<QProcess>> scrittori;
    // Eight writers start together on one folder. The time runs from their launch to the end of
    // the last, so 8 × 250 appends in 1000 ms give 2000 per second.
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("scrivi"), dir.path(), QString::number(perScrittore)});
        scrittori.push_back(std::move(p));
    }
    for (auto& p : scrittori)
        p->waitForFinished(600000);
    const double msOtto = t.nsecsElapsed() / 1e6;

    // Each key is one placeholder of the rapporto.md model, which riempiModello fills.
    const QHash<QString, QString> valori = {
        {QStringLiteral("breve"), breve ? QStringLiteral(" (short run)") : QString()},
        {QStringLiteral("data"), QDateTime::currentDateTime().toString(Qt::ISODate)},
        {QStringLiteral("macchina"), macchina()},
        {QStringLiteral("avvii"), QString::number(avvii)},
        {QStringLiteral("avvio"), riassunto(ms, 0)},
        {QStringLiteral("conMemoria"), QString::number(conMemoria)},
        {QStringLiteral("rss"), riassunto(rss)},
        {QStringLiteral("pss"), riassunto(pss)},
        {QStringLiteral("secondiRiposo"), QString::number(breve ? 2 : 10)},
        {QStringLiteral("riposo"), riassunto(riposo, 2)},
        {QStringLiteral("cadute"), QString::number(cadute)},
        {QStringLiteral("fps"), riassunto(fps)},
        {QStringLiteral("p50"), riassunto(p50, 2)},
        {QStringLiteral("p99"), riassunto(p99, 2)},
        {QStringLiteral("max"), riassunto(fmax, 2)},
        {QStringLiteral("secondiCaduta"), QString::number(breve ? 3 : 10)},
        {QStringLiteral("cpu"), riassunto(cpu, 2)},
        {QStringLiteral("xvfb"), riassunto(xvfb, 2)},
        {QStringLiteral("rssCaduta"), riassunto(rssC)},
        {QStringLiteral("tasti"), riassunto(kn, 0)},
        {QStringLiteral("k50"), riassunto(k50, 2)},
        {QStringLiteral("k99"), riassunto(k99, 2)},
        {QStringLiteral("kmax"), riassunto(kmax, 2)},
        {QStringLiteral("esercizi"), QString::number(numEsercizi)},
        {QStringLiteral("rss1"), fmt(es.value(QStringLiteral("rss1")) / 1024.0)},
        {QStringLiteral("rssN"), fmt(es.value(QStringLiteral("rssN")) / 1024.0)},
        {QStringLiteral("unoAlSecondo"),
         fmt(singoli / (uno.value(QStringLiteral("ms"), NAN) / 1000.0), 0)},
        {QStringLiteral("ottoAlSecondo"), fmt(8 * perScrittore / (msOtto / 1000.0), 0)},
        {QStringLiteral("righeGrandi"), QString::number(RigheGrandi)},
        {QStringLiteral("giriGrandi"), QString::number(usGrandi.size())},
        {QStringLiteral("usGrandi"), riassunto(usGrandi)},
        {QStringLiteral("singoli"), QString::number(singoli)},
        {QStringLiteral("perScrittore"), QString::number(perScrittore)},
    };
    QFile f(uscita);
    // The report is written only at the end; a path that cannot be written gives 1 after all the
    // measuring.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    f.write(banco::riempiModello(QStringLiteral("rapporto.md"), valori).toUtf8());
    log << "report written to " << uscita << "\n";
    return 0;
}

QString caricoMacchina()
{
    // The three load averages of /proc/loadavg, or "?" when the file is unreadable.
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// The fall of the longest phrase, old and new builds alternated on one machine in one run; the
// section it writes replaces any earlier one at the end of the report.
int confronto(const QString& vecchio, const QString& nuovo, const QString& uscita, int coppie,
              double secondi)
{
    QTextStream log(stderr);
    struct Giro
    {
        QString build, carico;
        QMap<QString, double> c, t;
    };
    std::vector<Giro> giri;
    // Comparison falls use phrases of at least 39 characters and 60 keys, for secondi seconds
    // each.
    const QStringList argomenti = {QStringLiteral("caduta"), QString::number(secondi),
                                   QStringLiteral("39"), QStringLiteral("60")};
    // The builds alternate within each pair, old first, so a slow drift of the machine falls on
    // both alike.
    for (int i = 0; i < coppie; ++i)
        for (const QString& build : {vecchio, nuovo}) {
            Giro g;
            g.build = build == vecchio ? QStringLiteral("before") : QStringLiteral("after");
            g.carico = caricoMacchina();
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(build, argomenti);
            // The limit is the fall time plus ten minutes.
            p.waitForFinished(static_cast<int>(secondi * 1000) + 600000);
            const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
            log << g.build << " (load " << g.carico << "): " << out << Qt::flush;
            g.c = leggiCampi(out, QStringLiteral("CADUTA"));
            g.t = leggiCampi(out, QStringLiteral("TASTI"));
            giri.push_back(g);
        }
    auto misure = [&](const QString& build, const QString& campo, bool tasti = false) {
        std::vector<double> v;
        for (const Giro& g : giri)
            if (g.build == build)
                v.push_back((tasti ? g.t : g.c).value(campo, NAN));
        return v;
    };
    QHash<QString, QString> valori = {
        {QStringLiteral("data"), QDateTime::currentDateTime().toString(Qt::ISODate)},
        {QStringLiteral("coppie"), QString::number(coppie)},
        {QStringLiteral("secondi"), QString::number(secondi)},
        {QStringLiteral("secondiMoto"), QString::number(SecondiMoto)},
    };
    // "before | after | change" of one figure.
    auto confronta = [&](const QString& campo, int decimali, bool tasti) {
        const auto a = misure(QStringLiteral("before"), campo, tasti);
        const auto b = misure(QStringLiteral("after"), campo, tasti);
        // The change is a percentage of the medians: before 4.0 and after 3.0 give −25 %. It is
        // left empty when the before median is not positive or is NAN.
        const double ma = percentile(a, 0.5), mb = percentile(b, 0.5);
        return riassunto(a, decimali) + QStringLiteral(" | ") + riassunto(b, decimali) +
               QStringLiteral(" | ") +
               (ma > 0 ? fmt((mb - ma) / ma * 100, 0) + QStringLiteral(" %") : QString());
    };
    for (const char* campo : {"cpu", "xvfb", "cpuMoto", "xvfbMoto", "cpuRiposo", "xvfbRiposo"})
        valori.insert(QString::fromLatin1(campo), confronta(QString::fromLatin1(campo), 2, false));
    valori.insert(QStringLiteral("fps"), confronta(QStringLiteral("fps"), 1, false));
    for (const char* campo : {"p50", "p99", "max"}) {
        valori.insert(QString::fromLatin1(campo), confronta(QString::fromLatin1(campo), 2, false));
        valori.insert(QStringLiteral("tasti.") + QString::fromLatin1(campo),
                      confronta(QString::fromLatin1(campo), 2, true));
    }
    QString righe;
    QTextStream md(&righe);
    // One table row per run, in run order, with the load measured just before it.
    for (size_t i = 0; i < giri.size(); ++i) {
        const Giro& g = giri[i];
        md << "| " << i + 1 << " | " << g.build << " | " << g.carico << " | "
           << fmt(g.c.value(QStringLiteral("cpu"), NAN), 2) << " | "
           << fmt(g.c.value(QStringLiteral("xvfb"), NAN), 2) << " | "
           << fmt(g.c.value(QStringLiteral("cpuMoto"), NAN), 2) << " / "
           << fmt(g.c.value(QStringLiteral("xvfbMoto"), NAN), 2) << " | "
           << fmt(g.c.value(QStringLiteral("fps"), NAN), 1) << " | "
           << fmt(g.c.value(QStringLiteral("p99"), NAN), 2) << " |\n";
    }
    md.flush();
    valori.insert(QStringLiteral("giri"), righe);
    const QString testo = banco::riempiModello(QStringLiteral("confronto.md"), valori);
    QFile f(uscita);
    QString rapporto;
    // A missing or unreadable report starts empty. Otherwise everything from an earlier comparison
    // heading on is cut, and the new section is appended.
    if (f.open(QIODevice::ReadOnly))
        rapporto = QString::fromUtf8(f.readAll());
    f.close();
    const qsizetype inizio =
        rapporto.indexOf(QStringLiteral("\n## Fall of the longest phrase, before and after"));
    if (inizio >= 0)
        rapporto.truncate(inizio);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    f.write((rapporto + testo).toUtf8());
    log << "comparison written to " << uscita << "\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Writers need no display.
    if (argc >= 2 && QByteArray(argv[1]) == "scrivi") {
        // scrivi and prepara run with QCoreApplication and need no display. Every other mode makes
        // a QApplication.
        QCoreApplication app(argc, argv);
        const QStringList a = QCoreApplication::arguments();
        return figlioScrivi(a.value(2), a.value(3).toInt());
    }
    if (argc >= 2 && QByteArray(argv[1]) == "prepara") {
        QCoreApplication app(argc, argv);
        const QStringList a = QCoreApplication::arguments();
        return preparaCartella(a.value(2), a.value(3).toInt()) ? 0 : 1;
    }
    QApplication app(argc, argv);
    installaSostituzioniFont();
    const QStringList a = QCoreApplication::arguments();
    const QString modo = a.value(1);
    // The velmora path is made absolute because misuraAvvio starts it in a temporary working
    // folder.
    if (modo == u"rapporto" && a.size() >= 4)
        return rapporto(QFileInfo(a.at(2)).absoluteFilePath(), a.at(3),
                        a.contains(QStringLiteral("--breve")));
    // confronto defaults to 3 pairs of 60 s falls.
    if (modo == u"confronto" && a.size() >= 5)
        return confronto(
            QFileInfo(a.at(2)).absoluteFilePath(), QFileInfo(a.at(3)).absoluteFilePath(), a.at(4),
            a.value(5, QStringLiteral("3")).toInt(), a.value(6, QStringLiteral("60")).toDouble());
    if (modo == u"caduta")
        return figlioCaduta(a.value(2).toDouble(), a.value(3).toInt(), a.value(4).toInt());
    if (modo == u"foto")
        return figlioFoto(a.value(2));
    if (modo == u"esercizi")
        return figlioEsercizi(a.value(2).toInt());
    // Any other mode, or too few arguments, prints the usage and exits with 2.
    QTextStream(stderr) << "usage: velmora_banco rapporto <velmora> <report.md> [--breve]\n"
                           "       velmora_banco confronto <old velmora_banco> <new velmora_banco> "
                           "<report.md> [pairs] [seconds]\n";
    return 2;
}
