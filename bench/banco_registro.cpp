// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Benchmark of the teacher's register on a virtual display: class files of 100 000 and 1 000 000
// records opened by the real executable (watched from outside through the X server and /proc),
// the same window sorting every column and exporting the workbook inside a driver process while
// clicks are posted to it, an empty folder, and how soon appended records show.
//
//   velmora_banco_registro <velmora-registro> [--breve] [<velmora>] [--prima <driver> <registro>]
//   velmora_banco_registro misura <velmora-registro> <working folder> <class folder> <records>
//                          [--esporta]
//
// With --prima, an earlier build's driver and executable are measured the same way, in turns
// with this one (before, after, before, ...), on the same files. The exercise's executable, when
// given, is started the same way on an empty folder, as a reference for what any Qt program costs
// on this machine at this load. `misura` makes one run of one build and prints its figures as
// "name value" lines. Prints a Markdown section for bench/REPORT.md.

#include "bench/processo.h"
#include "classe.h"
#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

using namespace velmora;
using namespace velmora::registro;

using velmora::banco::secondiCpu;

namespace {

QTextStream out(stdout);

using velmora::banco::cifre;
using velmora::banco::mediana;

using velmora::banco::aspettaChe;
using velmora::banco::statoKb;

void aspetta(int ms)
{
    QElapsedTimer t;
    t.start();
    aspettaChe([&t, ms] { return t.elapsed() >= ms; }, ms + 1000);
}

// CPU milliseconds of this process so far, every thread (the reading thread too).
double cpuProcesso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

qint64 adessoNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The real executable from exec until the screen stops changing: the time of the last change.
struct Avvio
{
    double ms = -1;
    long picco = -1; // VmHWM, kB
    long residente = -1;
    double cpuRiposo = -1; // % of one core while the window only checks the file
    double cpu = -1;       // CPU seconds from exec to settled, all threads
};

Avvio avvia(const QString& eseguibile, const QString& cartellaLavoro, int quieteMs, int limiteMs,
            int riposoMs = 0)
{
    QScreen* schermo = QGuiApplication::primaryScreen();
    const QImage vuoto = schermo->grabWindow(0).toImage();
    QProcess p;
    p.setWorkingDirectory(cartellaLavoro);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(eseguibile, {});
    if (!p.waitForStarted())
        return {};
    QImage prima = vuoto;
    double ultimoCambio = -1;
    while (t.elapsed() < limiteMs) {
        const QImage ora = schermo->grabWindow(0).toImage();
        const double quando = t.nsecsElapsed() / 1e6;
        if (ora != prima) {
            ultimoCambio = quando;
            prima = ora;
        } else if (ultimoCambio >= 0 && quando - ultimoCambio > quieteMs) {
            break;
        }
        QThread::msleep(15); // grabbing the screen costs CPU too: not too often
    }
    Avvio a;
    a.ms = ultimoCambio;
    a.cpu = secondiCpu(p.processId());
    a.picco = statoKb(p.processId(), "VmHWM:");
    a.residente = statoKb(p.processId(), "VmRSS:");
    if (riposoMs > 0) {
        const double prima = secondiCpu(p.processId());
        QThread::msleep(riposoMs);
        a.cpuRiposo = (secondiCpu(p.processId()) - prima) * 100000.0 / riposoMs;
    }
    p.terminate();
    p.waitForFinished(5000);
    return a;
}

QString cartellaConPercorso(const QString& base, const QString& risultati)
{
    const QString lavoro = QDir(base).filePath(QStringLiteral("lavoro"));
    QDir().mkpath(lavoro);
    QFile f(QDir(lavoro).filePath(QStringLiteral("percorso.txt")));
    if (f.open(QIODevice::WriteOnly))
        f.write(QFile::encodeName(risultati) + "/\r\n");
    return lavoro;
}

// Clicks posted to a widget from another thread, as the window system would deliver a teacher's
// clicks: the time from posting each one to its delivery.
class Clic : public QObject
{
  public:
    explicit Clic(QWidget* bersaglio) : m_bersaglio(bersaglio)
    {
        bersaglio->installEventFilter(this);
        m_thread = std::thread([this] {
            while (!m_fine) {
                const QPointF p(10, 10);
                {
                    const std::lock_guard<std::mutex> l(m_mutex);
                    m_postati.push_back(adessoNs());
                }
                QCoreApplication::postEvent(m_bersaglio,
                                            new QMouseEvent(QEvent::MouseButtonPress, p, p,
                                                            Qt::LeftButton, Qt::LeftButton, {}));
                QCoreApplication::postEvent(m_bersaglio,
                                            new QMouseEvent(QEvent::MouseButtonRelease, p, p,
                                                            Qt::LeftButton, Qt::NoButton, {}));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    // Stops posting and waits for the clicks already posted.
    std::vector<double> ferma()
    {
        m_fine = true;
        m_thread.join();
        aspettaChe(
            [this] {
                const std::lock_guard<std::mutex> l(m_mutex);
                return m_postati.empty();
            },
            600000);
        m_bersaglio->removeEventFilter(this);
        return m_attese;
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            const std::lock_guard<std::mutex> l(m_mutex);
            if (!m_postati.empty()) {
                m_attese.push_back((adessoNs() - m_postati.front()) / 1e6);
                m_postati.pop_front();
            }
        }
        return false;
    }

  private:
    QWidget* m_bersaglio;
    std::thread m_thread;
    std::atomic<bool> m_fine{false};
    std::mutex m_mutex;
    std::deque<qint64> m_postati;
    std::vector<double> m_attese;
};

// The workbook of the rows shown; returns when it is written. The export runs the way the build
// at hand runs it (before: in the window's thread, after: off it).
template <class Finestra> bool esporta(Finestra& f, const QString& percorso)
{
    if constexpr (requires { f.avviaEsportazioneXlsx(percorso); }) {
        bool finita = false;
        QString errore;
        QObject::connect(&f, &Finestra::lavoroFinito, &f, [&](const QString& e, bool) {
            finita = true;
            errore = e;
        });
        if (!f.avviaEsportazioneXlsx(percorso, &errore))
            return false;
        aspettaChe([&finita] { return finita; }, 600000);
        return errore.isEmpty();
    } else {
        return f.esportaXlsx(percorso);
    }
}

// Reads both files and adds their records to `reg` as the window does (a long reading in parts,
// each added as it comes): milliseconds reading and parsing, and adding.
template <class Lettore> std::pair<double, double> leggiEAggiungi(Lettore& lettore, Registro& reg)
{
    QElapsedTimer t;
    t.start();
    double aggiunta = 0;
    const auto aggiungi = [&](const auto& elenco) {
        QElapsedTimer u;
        u.start();
        reg.aggiungi(elenco);
        aggiunta += u.nsecsElapsed() / 1e6;
    };
    if constexpr (requires { lettore.leggi([](auto&&) {}); })
        lettore.leggi([&](auto&& l) { aggiungi(l.lotto); });
    else
        aggiungi(lettore.leggi().record);
    return {t.nsecsElapsed() / 1e6 - aggiunta, aggiunta};
}

// One run of the build this driver was made with: "name value" lines.
int misura(const QStringList& a)
{
    const QString eseguibile = QFileInfo(a.value(0)).absoluteFilePath();
    const QString lavoro = a.value(1);
    const QString classe = a.value(2);
    const int record = a.value(3).toInt();
    const bool conEsportazione = a.contains(QStringLiteral("--esporta"));
    const auto stampa = [](const QString& nome, double valore) {
        out << nome << ' ' << QString::number(valore, 'f', 3) << '\n';
        out.flush();
    };

    // The window may show nothing new while it reads a large file: the quiet that says it has
    // settled must outlast the reading.
    const Avvio esterno = avvia(eseguibile, lavoro, record >= 500000 ? 6000 : 1000, 120000);
    stampa(QStringLiteral("esterno_ms"), esterno.ms);
    stampa(QStringLiteral("esterno_cpu_ms"), esterno.cpu * 1000);
    stampa(QStringLiteral("esterno_picco_mb"), esterno.picco / 1024.0);
    stampa(QStringLiteral("esterno_rss_mb"), esterno.residente / 1024.0);

    FinestraRegistro f(lavoro);
    f.show();
    QElapsedTimer t;
    t.start();
    const double cpuPrima = cpuProcesso();
    f.apriCartella(classe);
    aspettaChe([&f, record] { return f.modello().rowCount() >= record; }, 120000);
    f.tabella()->viewport()->repaint();
    stampa(QStringLiteral("interno_ms"), t.nsecsElapsed() / 1e6);
    stampa(QStringLiteral("interno_cpu_ms"), cpuProcesso() - cpuPrima);
    for (int c = 0; c < NumeroColonne; ++c)
        for (Qt::SortOrder verso : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            t.restart();
            f.tabella()->horizontalHeader()->setSortIndicator(c, verso); // what a click does
            f.tabella()->viewport()->repaint();
            stampa(QStringLiteral("ordina_%1").arg(c), t.nsecsElapsed() / 1e6);
        }
    if (conEsportazione) {
        QTemporaryDir uscita;
        Clic clic(f.tabella()->viewport());
        t.restart();
        const bool riuscita = esporta(f, uscita.filePath(QStringLiteral("classe.xlsx")));
        const double durata = t.nsecsElapsed() / 1e9;
        std::vector<double> attese = clic.ferma();
        std::sort(attese.begin(), attese.end());
        stampa(QStringLiteral("esporta_s"), riuscita ? durata : -1);
        stampa(QStringLiteral("clic_max_ms"), attese.empty() ? -1 : attese.back());
        stampa(QStringLiteral("clic_p99_ms"),
               attese.empty() ? -1 : attese[std::min(attese.size() - 1, attese.size() * 99 / 100)]);
        stampa(QStringLiteral("clic_mediana_ms"), mediana(attese));
        stampa(QStringLiteral("clic_n"), double(attese.size()));
    }
    return 0;
}

using Cifre = QMap<QString, std::vector<double>>;

// Runs `driver misura ...` and adds its figures to `cifre`.
void esegui(const QString& driver, const QStringList& argomenti, Cifre& cifre)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(driver, QStringList{QStringLiteral("misura")} + argomenti);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qWarning("%s misura failed", qPrintable(driver));
    for (const QByteArray& riga : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parti = riga.split(' ');
        if (parti.size() == 2)
            cifre[QString::fromLatin1(parti[0])].push_back(parti[1].toDouble());
    }
}

struct Build
{
    QString nome;
    QString driver;
    QString eseguibile;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList a = QApplication::arguments().mid(1);
    if (a.value(0) == u"misura")
        return misura(a.mid(1));
    if (a.isEmpty())
        qFatal("usage: velmora_banco_registro <velmora-registro> [--breve] [<velmora>] "
               "[--prima <driver> <velmora-registro>]");
    QList<Build> build;
    const QString eseguibile = QFileInfo(a.first()).absoluteFilePath();
    bool breve = false;
    QString esercizio;
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == u"--breve") {
            breve = true;
        } else if (a[i] == u"--prima" && i + 2 < a.size()) {
            build << Build{QStringLiteral("prima"), QFileInfo(a[i + 1]).absoluteFilePath(),
                           QFileInfo(a[i + 2]).absoluteFilePath()};
            i += 2;
        } else {
            esercizio = QFileInfo(a[i]).absoluteFilePath();
        }
    }
    build << Build{QStringLiteral("dopo"), QCoreApplication::applicationFilePath(), eseguibile};
    const QList<int> dimensioni = breve ? QList<int>{10000, 50000} : QList<int>{100000, 1000000};

    QTemporaryDir dir;
    const QString vuota = dir.filePath(QStringLiteral("vuota"));
    QDir().mkpath(vuota);
    const QString lavoroVuoto = cartellaConPercorso(dir.filePath(QStringLiteral("v")), vuota);

    // 1. Each build, in turns, on the same files: real executable from outside, then the same
    // window inside its own driver.
    QMap<int, QMap<QString, Cifre>> perDimensione;
    QMap<int, QString> lavori;
    QMap<int, qint64> byte;
    for (int record : dimensioni) {
        const QString classe = dir.filePath(QStringLiteral("classe%1").arg(record));
        if (!banco::scriviClasse(classe, record))
            qFatal("cannot write the class files");
        byte[record] = QFileInfo(QDir(classe).filePath(FileCsv)).size() +
                       QFileInfo(QDir(classe).filePath(FileTesto)).size();
        lavori[record] =
            cartellaConPercorso(dir.filePath(QStringLiteral("l%1").arg(record)), classe);
        const bool grande = record == dimensioni.last();
        const int giri = breve ? 1 : (grande ? 3 : 5);
        for (int g = 0; g < giri; ++g)
            for (const Build& b : build) {
                QStringList argomenti{b.eseguibile, lavori[record], classe,
                                      QString::number(record)};
                if (grande)
                    argomenti << QStringLiteral("--esporta");
                esegui(b.driver, argomenti, perDimensione[record][b.nome]);
            }
    }

    // 2. This build alone: idle, an empty folder, the reference program.
    const int piccola = dimensioni.first();
    std::vector<double> riposo, vuotaMs, riferimento;
    for (int i = 0; i < (breve ? 1 : 3); ++i) {
        riposo.push_back(
            avvia(eseguibile, lavori[piccola], 1000, 20000, breve ? 1000 : 10000).cpuRiposo);
        vuotaMs.push_back(avvia(eseguibile, lavoroVuoto, 1000, 10000).ms);
        if (!esercizio.isEmpty())
            riferimento.push_back(avvia(esercizio, lavoroVuoto, 1000, 10000).ms);
    }

    // 3. The plain code alone, both files: reading and parsing, adding, filtering and sorting.
    QMap<int, std::vector<double>> lettura, aggiunta, filtroOrdine;
    for (int record : dimensioni) {
        const QString classe = dir.filePath(QStringLiteral("classe%1").arg(record));
        for (int i = 0; i < (breve ? 1 : 3); ++i) {
            LettoreRisultati lettore(QDir(classe).filePath(FileCsv),
                                     QDir(classe).filePath(FileTesto));
            Registro reg;
            const auto [letturaMs, aggiuntaMs] = leggiEAggiungi(lettore, reg);
            if (reg.righe().empty())
                qFatal("nothing read");
            lettura[record].push_back(letturaMs);
            aggiunta[record].push_back(aggiuntaMs);
            QElapsedTimer t;
            t.start();
            std::vector<quint32> righe = reg.filtra({});
            reg.ordina(righe, Colonna::Data, Qt::DescendingOrder);
            filtroOrdine[record].push_back(t.nsecsElapsed() / 1e6);
        }
    }

    // 4. A record appended by a pupil's PC: how soon the open register shows it.
    std::vector<double> comparsaNotifiche, comparsaControllo;
    for (bool notifiche : {true, false}) {
        FinestraRegistro f(lavori[piccola],
                           OpzioniSorveglianza{notifiche ? 3600 * 1000 : 1000, notifiche});
        f.show();
        f.apriPredefinita();
        aspettaChe([&f, piccola] { return f.modello().rowCount() >= piccola; }, 120000);
        for (int i = 0; i < (breve ? 2 : 8); ++i) {
            aspetta(137 + 211 * i % 700); // not in step with the periodic check
            const int prima = f.modello().rowCount();
            QElapsedTimer t;
            t.start();
            Record r{QStringLiteral("Nuovo Alunno"), QStringLiteral(" VelmoraLettere Liv15"), 99, 1,
                     5};
            ScriviRisultati(r, lavori[piccola]);
            aspettaChe([&f, prima] { return f.modello().rowCount() != prima; }, 10000);
            (notifiche ? comparsaNotifiche : comparsaControllo).push_back(t.nsecsElapsed() / 1e6);
        }
    }

    const bool confronto = build.size() > 1;
    out << "## The teacher's register\n\n";
    out << QStringLiteral(
               "Class files of %1 records (%2 MB for both files, 25 pupils, levels 11 to 20), "
               "written in the results files' formats. Release build; Xvfb 1024x768x24. Figures "
               "are the median with min–max in brackets.%3\n\n")
               .arg(
                   QStringList{QString::number(dimensioni[0]), QString::number(dimensioni[1])}.join(
                       QStringLiteral(" and ")))
               .arg(QStringList{QString::number(byte[dimensioni[0]] / 1e6, 'f', 1),
                                QString::number(byte[dimensioni[1]] / 1e6, 'f', 1)}
                        .join(QStringLiteral(" and ")))
               .arg(confronto ? QStringLiteral(" Before and after were measured in one run, in "
                                               "turns, on the same files.")
                              : QString());
    out << (confronto ? "| What | Before | After | Target |\n|---|---|---|---|\n"
                      : "| What | Result | Target |\n|---|---|---|\n");
    const auto riga = [&](const QString& cosa, int record, const QString& chiave,
                          const QString& obiettivo, int decimali = 0, double scala = 1) {
        out << "| " << cosa << " | ";
        for (const Build& b : build) {
            std::vector<double> v = perDimensione[record][b.nome].value(chiave);
            for (double& x : v)
                x *= scala;
            out << cifre(v, decimali) << " | ";
        }
        out << obiettivo << " |\n";
    };
    for (int record : dimensioni) {
        const bool grande = record == dimensioni.last();
        const QString n = QString::number(record);
        riga(QStringLiteral("%1 records, real executable: exec to window filled and settled, ms")
                 .arg(n),
             record, QStringLiteral("esterno_ms"),
             grande ? QStringLiteral("< 1500") : QStringLiteral("< 500"));
        riga(QStringLiteral("%1 records, real executable: CPU from exec to settled, all threads, "
                            "ms (independent of the machine's load)")
                 .arg(n),
             record, QStringLiteral("esterno_cpu_ms"), QString(), 0);
        riga(QStringLiteral("%1 records, real executable: peak memory VmHWM, MB").arg(n), record,
             QStringLiteral("esterno_picco_mb"),
             grande ? QStringLiteral("≤ 220") : QStringLiteral("< 150"), 1);
        riga(QStringLiteral("%1 records, real executable: VmRSS when settled, MB").arg(n), record,
             QStringLiteral("esterno_rss_mb"), QString(), 1);
        riga(QStringLiteral("%1 records, window in the driver: open the folder to the table "
                            "filled and painted, ms")
                 .arg(n),
             record, QStringLiteral("interno_ms"), QString());
        riga(QStringLiteral("%1 records, window in the driver: CPU to the table filled, all "
                            "threads, ms")
                 .arg(n),
             record, QStringLiteral("interno_cpu_ms"), QString());
        for (int c = 0; c < NumeroColonne; ++c)
            riga(QStringLiteral("%1 records, sort by %2 (either way) and repaint, ms")
                     .arg(n, ModelloRegistro::intestazione(Colonna(c))),
                 record, QStringLiteral("ordina_%1").arg(c),
                 grande ? QStringLiteral("< 300") : QStringLiteral("< 100"), 1);
        if (grande) {
            riga(QStringLiteral("%1 records, export to .xlsx, s").arg(n), record,
                 QStringLiteral("esporta_s"), QString(), 1);
            riga(QStringLiteral("%1 records, during the export: a posted click handled after, "
                                "longest wait, ms")
                     .arg(n),
                 record, QStringLiteral("clic_max_ms"), QStringLiteral("< 100"), 1);
            riga(QStringLiteral("%1 records, during the export: click wait p99, ms").arg(n), record,
                 QStringLiteral("clic_p99_ms"), QString(), 1);
            riga(QStringLiteral("%1 records, during the export: click wait median, ms").arg(n),
                 record, QStringLiteral("clic_mediana_ms"), QString(), 1);
        }
    }
    out << "\nThis build alone:\n\n| What | Result | Target |\n|---|---|---|\n";
    out << "| Real executable, " << piccola
        << " records: CPU while open and idle (a check of the files every second), % of one "
           "core | "
        << cifre(riposo, 2) << " | |\n";
    out << "| Real executable, empty folder: exec to window settled, ms | " << cifre(vuotaMs)
        << " | < 300 |\n";
    if (!riferimento.empty())
        out << "| For reference, the exercise `velmora` measured the same way, ms | "
            << cifre(riferimento) << " | |\n";
    for (int record : dimensioni) {
        out << "| Plain code, " << record
            << " records: read and parse both files (the reading thread's work), ms | "
            << cifre(lettura[record], 1) << " | |\n";
        out << "| Plain code, " << record
            << " records: merge both files' records into the register, ms | "
            << cifre(aggiunta[record], 1) << " | |\n";
        out << "| Plain code, " << record << " records: filter and sort by date, ms | "
            << cifre(filtroOrdine[record], 1) << " | |\n";
    }
    out << "| Appended record on screen, with change notifications, ms | "
        << cifre(comparsaNotifiche) << " | < 2000 |\n";
    out << "| Appended record on screen, periodic check only (network share), ms | "
        << cifre(comparsaControllo) << " | < 2000 |\n\n";
    out.flush();
    return 0;
}
