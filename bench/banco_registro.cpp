// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Benchmark of the teacher's register on a virtual display: a class of 100 000 records opened by
// the real executable (watched from outside through the X server and /proc), the same window
// sorting every column inside this process, an empty folder, and how soon appended records show.
//
//   velmora_banco_registro <velmora-registro executable> [--breve] [<velmora executable>]
//
// The exercise's executable, when given, is started the same way on an empty folder, as a
// reference for what any Qt program costs on this machine at this load.
//
// Prints a Markdown section for bench/REPORT.md.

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
#include <QProcess>
#include <QScreen>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace velmora;
using namespace velmora::registro;

using velmora::banco::secondiCpu;

namespace {

QTextStream out(stdout);

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString cifre(const std::vector<double>& v, int decimali = 0)
{
    if (v.empty())
        return QStringLiteral("–");
    const auto [min, max] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1 (%2–%3)")
        .arg(mediana(v), 0, 'f', decimali)
        .arg(*min, 0, 'f', decimali)
        .arg(*max, 0, 'f', decimali);
}

long statoKb(qint64 pid, const char* voce)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(qstrlen(voce)).trimmed().split(' ').value(0).toLong();
    return -1;
}

void aspetta(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The real executable from exec until the screen stops changing: the time of the last change.
struct Avvio
{
    double ms = -1;
    long picco = -1; // VmHWM, kB
    long residente = -1;
    double cpuRiposo = -1; // % of one core while the window only checks the file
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

QString cartellaConPercorso(const QTemporaryDir& d, const QString& risultati)
{
    const QString lavoro = d.filePath(QStringLiteral("lavoro"));
    QDir().mkpath(lavoro);
    QFile f(QDir(lavoro).filePath(QStringLiteral("percorso.txt")));
    if (f.open(QIODevice::WriteOnly))
        f.write(QFile::encodeName(risultati) + "/\r\n");
    return lavoro;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        qFatal("usage: velmora_banco_registro <velmora-registro> [--breve]");
    const QString eseguibile = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    bool breve = false;
    QString esercizio;
    for (int i = 2; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--breve")
            breve = true;
        else
            esercizio = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    }
    const int record = breve ? 10000 : 100000;
    const int giri = breve ? 1 : 5;

    QTemporaryDir dir;
    const QString classe = dir.filePath(QStringLiteral("classe"));
    const QString vuota = dir.filePath(QStringLiteral("vuota"));
    QDir().mkpath(vuota);
    if (!banco::scriviClasse(classe, record))
        qFatal("cannot write the class files");
    const qint64 byteCsv = QFileInfo(QDir(classe).filePath(FileCsv)).size();
    const QString lavoroClasse = cartellaConPercorso(dir, classe);
    QTemporaryDir dirVuota;
    const QString lavoroVuoto = cartellaConPercorso(dirVuota, vuota);

    // 1. The real executable, from outside.
    std::vector<double> apertura, vuotaMs, picco, residente, riferimento, riposo;
    for (int i = 0; i < giri; ++i) {
        const Avvio a = avvia(eseguibile, lavoroClasse, 1000, 20000, breve ? 1000 : 10000);
        riposo.push_back(a.cpuRiposo);
        apertura.push_back(a.ms);
        picco.push_back(a.picco / 1024.0);
        residente.push_back(a.residente / 1024.0);
        vuotaMs.push_back(avvia(eseguibile, lavoroVuoto, 1000, 10000).ms);
        if (!esercizio.isEmpty())
            riferimento.push_back(avvia(esercizio, lavoroVuoto, 1000, 10000).ms);
    }

    // 2. The plain code alone: reading and parsing the file, then adding the records.
    std::vector<double> lettura, aggiunta, filtroOrdine;
    for (int i = 0; i < giri; ++i) {
        LettoreRisultati lettore(QDir(classe).filePath(FileCsv), QDir(classe).filePath(FileTesto));
        QElapsedTimer t;
        t.start();
        const Lettura l = lettore.leggi();
        lettura.push_back(t.nsecsElapsed() / 1e6);
        Registro reg;
        t.restart();
        reg.aggiungi(l.record);
        aggiunta.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        std::vector<quint32> righe = reg.filtra({});
        reg.ordina(righe, Colonna::Data, Qt::DescendingOrder);
        filtroOrdine.push_back(t.nsecsElapsed() / 1e6);
    }

    // 3. The same window in this process: open, then sort every column both ways.
    std::vector<double> riempimento;
    std::vector<double> ordinamenti[NumeroColonne];
    std::vector<double> comparsaNotifiche, comparsaControllo;
    long piccoInterno = 0;
    for (int i = 0; i < giri; ++i) {
        FinestraRegistro f(lavoroClasse);
        f.show();
        QElapsedTimer t;
        t.start();
        f.apriCartella(classe);
        while (f.modello().rowCount() < record && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        f.tabella()->viewport()->repaint();
        riempimento.push_back(t.nsecsElapsed() / 1e6);
        for (int c = 0; c < NumeroColonne; ++c)
            for (Qt::SortOrder verso : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                t.restart();
                f.tabella()->horizontalHeader()->setSortIndicator(c, verso); // what a click does
                f.tabella()->viewport()->repaint();
                ordinamenti[c].push_back(t.nsecsElapsed() / 1e6);
            }
        piccoInterno =
            std::max(piccoInterno, statoKb(QCoreApplication::applicationPid(), "VmHWM:"));
    }

    // 4. A record appended by a pupil's PC: how soon the open register shows it.
    for (bool notifiche : {true, false}) {
        FinestraRegistro f(lavoroClasse,
                           OpzioniSorveglianza{notifiche ? 3600 * 1000 : 1000, notifiche});
        f.show();
        f.apriCartella(classe);
        while (f.modello().rowCount() < record)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        for (int i = 0; i < (breve ? 2 : 8); ++i) {
            aspetta(137 + 211 * i % 700); // not in step with the periodic check
            const int prima = f.modello().rowCount();
            QElapsedTimer t;
            t.start();
            Record r{QStringLiteral("Nuovo Alunno"), QStringLiteral(" VelmoraLettere Liv15"), 99, 1,
                     5};
            ScriviRisultati(r, lavoroClasse);
            while (f.modello().rowCount() == prima && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            (notifiche ? comparsaNotifiche : comparsaControllo).push_back(t.nsecsElapsed() / 1e6);
        }
    }

    double massimoOrdinamento = 0;
    for (const auto& v : ordinamenti)
        for (double x : v)
            massimoOrdinamento = std::max(massimoOrdinamento, x);

    out << "## The teacher's register\n\n";
    out << QStringLiteral("A class file of %1 records (%2 MB of CSV, 25 pupils, levels 11 to 20), "
                          "written in the results files' formats. Release build; Xvfb 1024x768x24. "
                          "Figures are the median with min–max in brackets, over %3 runs.\n\n")
               .arg(record)
               .arg(byteCsv / 1e6, 0, 'f', 1)
               .arg(giri);
    out << "| What | Result | Target |\n|---|---|---|\n";
    out << "| Real executable, " << record << " records: exec to window filled and settled, ms | "
        << cifre(apertura) << " | < 1000 |\n";
    out << "| Real executable, " << record << " records: peak memory VmHWM, MB | "
        << cifre(picco, 1) << " | < 150 |\n";
    out << "| Real executable, " << record << " records: resident memory VmRSS when settled, MB | "
        << cifre(residente, 1) << " | |\n";
    out << "| Real executable, " << record
        << " records: CPU while open and idle (a check of the file every second), % of one core | "
        << cifre(riposo, 2) << " | |\n";
    out << "| Real executable, empty folder: exec to window settled, ms | " << cifre(vuotaMs)
        << " | < 300 |\n";
    if (!riferimento.empty())
        out << "| For reference, the exercise `velmora` measured the same way, ms | "
            << cifre(riferimento) << " | |\n";
    out << "| Plain code: read and parse the whole file (the reading thread's work), ms | "
        << cifre(lettura, 1) << " | |\n";
    out << "| Plain code: add the records to the register (pupils, levels), ms | "
        << cifre(aggiunta, 1) << " | |\n";
    out << "| Plain code: filter and sort by date, ms | " << cifre(filtroOrdine, 1) << " | |\n";
    out << "| Same window in the driver: open the folder to the table filled and painted, ms | "
        << cifre(riempimento, 1) << " | |\n";
    for (int c = 0; c < NumeroColonne; ++c)
        out << "| Sort by " << ModelloRegistro::intestazione(Colonna(c))
            << " (either way) and repaint, ms | " << cifre(ordinamenti[c], 1) << " | < 500 |\n";
    out << "| Slowest sort of all, ms | " << QString::number(massimoOrdinamento, 'f', 1)
        << " | < 500 |\n";
    out << "| Driver process (window, all the sorts) VmHWM, MB | "
        << QString::number(piccoInterno / 1024.0, 'f', 1) << " | |\n";
    out << "| Appended record on screen, with change notifications, ms | "
        << cifre(comparsaNotifiche) << " | < 2000 |\n";
    out << "| Appended record on screen, periodic check only (network share), ms | "
        << cifre(comparsaControllo) << " | < 2000 |\n\n";
    out.flush();
    return 0;
}
