// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Benchmark of the wrong keys' file: appending an exercise's record with 60 wrong keys beside
// one without, and the register opening a class of 100 000 records with 1 000 000 lines of
// DatiErrori.csv, against the same records without that file (each opening in a process of its
// own, so its peak memory is its own).
//
//   velmora_banco_errori [--breve] [--prima <earlier build's velmora_banco_errori>]
//   velmora_banco_errori apri <class folder> <records> <error lines or -1>
//
// Prints a Markdown section for bench/REPORT.md from bench/modelli/errori.md; `apri` prints
// "name value" lines. With --prima, an earlier build opens a class in turns with this one (before,
// after, ...): the class is written by the earlier build's own generator (genera_classe beside
// its driver), so both builds know every kind of mistake in it; a second section compares them.

#include "bench/processo.h"
#include "classe.h"
#include "errori/raccolta.h"
#include "levels/bancafrasi.h"
#include "registro/datierrori.h"
#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/lettore.h"
#include "registro/lettoreerrori.h"
#include "results/datierrori.h"
#include "results/risultati.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <unistd.h>

using namespace velmora;
using namespace velmora::registro;

namespace {
QTextStream out(stdout);

using velmora::banco::cifre;
using velmora::banco::mediana;

// The file system the temporary folder is on, as the report names it.
QString disco(const QString& cartella)
{
    QStorageInfo s(cartella);
    return QStringLiteral("%1 local disk").arg(QString::fromLatin1(s.fileSystemType()));
}

QString carico()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().split(' ').value(0))
                                       : QStringLiteral("?");
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

using velmora::banco::aspettaChe;

long vmHwmKb()
{
    return velmora::banco::statoKb(QCoreApplication::applicationPid(), "VmHWM:");
}

// One opening, in this process: prints its figures.
int apri(const QString& cartella, qint64 record, qint64 righeErrori)
{
    // The wrong keys of the file: its lines less the header (a counting line may stand for more).
    qint64 attese = 0;
    if (righeErrori >= 0) {
        QFile f(QDir(cartella).filePath(FileErrori));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        while (!f.atEnd())
            attese += f.readLine().endsWith('\n') ? 1 : 0;
        attese -= 1;
    }
    QTemporaryDir lavoro;
    QElapsedTimer t;
    const double cpu0 = cpuMs();
    t.start();
    FinestraRegistro f(lavoro.path());
    f.apriCartella(cartella);
    f.show();
    const bool pieno = aspettaChe(
        [&] {
            return f.modello().rowCount() == record && !f.modello().inCaricamento() &&
                   (attese <= 0 ||
                    (qint64(f.errori().righe().size()) >= attese && f.errori().scollegati() == 0));
        },
        120000);
    // Linked and shown: the class's table of kinds made too.
    f.mostraScheda(Scheda::Errori);
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    out << "pieno " << (pieno ? 1 : 0) << "\n"
        << "tempo " << ms << "\n"
        << "cpu " << (cpuMs() - cpu0) << "\n"
        << "vmhwm " << double(vmHwmKb()) / 1024.0 << "\n"
        << "righeErrori " << f.errori().righe().size() << "\n";
    return pieno ? 0 : 1;
}

struct Figure
{
    std::vector<double> tempo, cpu, vmhwm;
};

bool misuraApertura(const QString& io, const QString& cartella, qint64 record, qint64 righe,
                    Figure& fig)
{
    QProcess p;
    p.start(io,
            {QStringLiteral("apri"), cartella, QString::number(record), QString::number(righe)});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        QTextStream(stderr) << "opening failed: " << p.readAllStandardError() << "\n";
        return false;
    }
    for (const QByteArray& riga : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> c = riga.split(' ');
        if (c.size() != 2)
            continue;
        if (c[0] == "tempo")
            fig.tempo.push_back(c[1].toDouble());
        else if (c[0] == "cpu")
            fig.cpu.push_back(c[1].toDouble());
        else if (c[0] == "vmhwm")
            fig.vmhwm.push_back(c[1].toDouble());
    }
    return true;
}

// CPU µs a key of `batti`, which hands keys to one exercise's collection and says how many: the
// thread's own time, which the other work on the machine does not inflate.
template <typename Batti> std::vector<double> microsecondiATasto(int giri, Batti batti)
{
    auto adesso = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    std::vector<double> v;
    for (int g = 0; g < giri; ++g) {
        RaccoltaErrori raccolta;
        const double inizio = adesso();
        const qint64 tasti = batti(raccolta);
        v.push_back((adesso() - inizio) / double(tasti));
    }
    return v;
}

// Median ms of appending one exercise's record, with `sbagli` wrong keys, to files that grow.
std::vector<double> appendi(int volte, int sbagli)
{
    QTemporaryDir dir;
    QFile percorso(dir.filePath(QStringLiteral("percorso.txt")));
    if (!percorso.open(QIODevice::WriteOnly))
        return {};
    percorso.write(dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    percorso.close();
    const QString frase = QStringLiteral("la palla rossa rotola giù per la collina");
    std::vector<Sbaglio> errori;
    for (int i = 0; i < sbagli; ++i) {
        const int pos = i % int(frase.size()) + 1;
        errori.push_back(Sbaglio{i / int(frase.size()) + 1, pos, frase[pos - 1], QChar(u'k'),
                                 parolaDi(frase, pos), false, TipoErrore::TastoVicino});
    }
    std::vector<double> ms;
    QDateTime quando(QDate(2026, 9, 14), QTime(9, 0));
    for (int i = 0; i < volte; ++i) {
        quando = quando.addSecs(97);
        QElapsedTimer t;
        t.start();
        const EsitoSalvataggio e = ScriviRisultati(
            Record{QStringLiteral("Rossi Mario"), QStringLiteral(" VelmoraLettere Liv11"), 80,
                   sbagli, 5},
            dir.path(), [quando] { return quando; }, ErroriEsercizio{11, errori});
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!e.falliti.isEmpty() || !e.erroriMancati.isEmpty())
            return {};
    }
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.value(1) == QStringLiteral("apri"))
        return apri(a.value(2), a.value(3).toLongLong(), a.value(4).toLongLong());
    const bool breve = a.contains(QStringLiteral("--breve"));
    const qsizetype indicePrima = a.indexOf(QStringLiteral("--prima"));
    const QString prima =
        indicePrima > 0 ? QFileInfo(a.value(indicePrima + 1)).absoluteFilePath() : QString();
    const int record = breve ? 10000 : 100000;
    const qint64 righe = breve ? 100000 : 1000000;
    const int giri = breve ? 1 : 3;
    const int aggiunte = breve ? 40 : 400;

    const QString caricoInizio = carico();

    // Append first: alternating, so load changes fall on both.
    std::vector<double> con, senza;
    for (int g = 0; g < 4; ++g) {
        const auto c = appendi(aggiunte / 4, 60);
        const auto s = appendi(aggiunte / 4, 0);
        if (c.empty() || s.empty()) {
            QTextStream(stderr) << "append failed\n";
            return 1;
        }
        con.insert(con.end(), c.begin(), c.end());
        senza.insert(senza.end(), s.begin(), s.end());
    }

    QTemporaryDir dir;
    const QString conErrori = dir.filePath(QStringLiteral("con"));
    const QString soloRecord = dir.filePath(QStringLiteral("senza"));
    if (!banco::scriviClasse(conErrori, record, 2024, righe) || !QDir().mkpath(soloRecord))
        return 1;
    // The same records, without DatiErrori.csv: hard links, no second copy.
    for (const QString& nome : {FileCsv, FileTesto})
        if (::link(QFile::encodeName(QDir(conErrori).filePath(nome)).constData(),
                   QFile::encodeName(QDir(soloRecord).filePath(nome)).constData()) != 0)
            return 1;
    const qint64 byte = QFileInfo(QDir(conErrori).filePath(FileErrori)).size();

    Figure fc, fs;
    for (int g = 0; g < giri; ++g) {
        if (!misuraApertura(app.applicationFilePath(), soloRecord, record, -1, fs) ||
            !misuraApertura(app.applicationFilePath(), conErrori, record, righe, fc))
            return 1;
    }

    // Plain code: the reading thread's work on the file, and linking in the window's thread.
    std::vector<double> lettura, collegamento;
    {
        Registro reg;
        LettoreRisultati lr(QDir(conErrori).filePath(FileCsv), QDir(conErrori).filePath(FileTesto));
        lr.leggi([&reg](Lettura&& l) { reg.aggiungi(l.lotto); });
        for (int g = 0; g < giri; ++g) {
            LettoreErrori le(conErrori);
            QElapsedTimer t;
            t.start();
            LetturaErrori l = le.leggi();
            lettura.push_back(double(t.nsecsElapsed()) / 1e6);
            ErroriClasse e;
            t.restart();
            e.aggiungi(std::move(l.lotto));
            e.collega(reg);
            collegamento.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }

    // What the exercise does with a wrong key beside judging it: classify it and keep it.
    const std::vector<double> perTasto = microsecondiATasto(giri, [](RaccoltaErrori& raccolta) {
        qint64 tasti = 0;
        for (int livello = 1; livello <= NumLivelli; ++livello)
            for (const char16_t* testo : frasiDelLivello(livello)) {
                const QStringView frase(testo);
                for (int p = 1; p <= int(frase.size()); ++p, ++tasti) {
                    // The key after, a neighbour's or a letter far away, in turn.
                    const QChar battuto = p < frase.size() && tasti % 3 == 0 ? frase[p]
                                          : tasti % 3 == 1                   ? QChar(u'k')
                                                                             : QChar(u'z');
                    raccolta.aggiungi(0, TastoSbagliato{frase, p, frase[p - 1], battuto, false});
                }
            }
        return tasti;
    });

    // Every key of a pupil who writes one word in three her way (two letters swapped), types her
    // space and puts it right, judged as the exercise does: right keys go into the word's
    // attempt, wrong ones are classified, kept, and read with their word.
    std::vector<std::pair<QString, QString>> scritte; // phrase, keys
    for (int livello = 1; livello <= NumLivelli; ++livello)
        for (const char16_t* testo : frasiDelLivello(livello)) {
            const QString frase = QString::fromUtf16(testo);
            QString battute;
            int parola = 0;
            for (const QString& w : frase.split(u' ')) {
                if (!battute.isEmpty())
                    battute += u' ';
                if (parola++ % 3 == 0 && w.size() >= 3)
                    battute += w.left(1) + w.at(2) + w.at(1) + w.mid(3) + u' ';
                battute += w;
            }
            scritte.emplace_back(frase, battute);
        }
    const std::vector<double> perBattuta =
        microsecondiATasto(giri, [&scritte](RaccoltaErrori& raccolta) {
            qint64 tasti = 0;
            for (const auto& [frase, battute] : scritte) {
                qsizetype fatti = 0;
                for (QChar c : battute) {
                    const bool giusto = fatti < frase.size() && frase.at(fatti) == c;
                    const auto atteso =
                        fatti < frase.size() ? std::optional(frase.at(fatti)) : std::nullopt;
                    raccolta.tasto(0, {frase, int(fatti) + 1, atteso, c, false}, giusto);
                    fatti += giusto;
                }
                tasti += battute.size();
            }
            return tasti;
        });

    // Before and after on one class, in turns.
    QString confronto;
    if (!prima.isEmpty()) {
        const QString classePrima = dir.filePath(QStringLiteral("prima"));
        const QString generatore = QFileInfo(prima).dir().filePath(QStringLiteral("genera_classe"));
        if (QProcess::execute(
                generatore, {classePrima, QString::number(record), QString::number(righe)}) != 0) {
            QTextStream(stderr) << "the earlier build's generator failed\n";
            return 1;
        }
        Figure fp, fd;
        const int coppie = breve ? 1 : 5;
        for (int g = 0; g < coppie; ++g)
            if (!misuraApertura(prima, classePrima, record, righe, fp) ||
                !misuraApertura(app.applicationFilePath(), classePrima, record, righe, fd))
                return 1;
        auto cambio = [](const std::vector<double>& da, const std::vector<double>& a) {
            return QStringLiteral("%1 %").arg(
                100.0 * (banco::mediana(a) - banco::mediana(da)) / banco::mediana(da), 0, 'f', 1);
        };
        confronto =
            banco::riempiModello(QStringLiteral("errori-prima.md"),
                                 {{QStringLiteral("coppie"), QString::number(coppie)},
                                  {QStringLiteral("record"), QString::number(record)},
                                  {QStringLiteral("righe"), QString::number(righe)},
                                  {QStringLiteral("tempoPrima"), cifre(fp.tempo)},
                                  {QStringLiteral("tempoDopo"), cifre(fd.tempo)},
                                  {QStringLiteral("tempoCambio"), cambio(fp.tempo, fd.tempo)},
                                  {QStringLiteral("cpuPrima"), cifre(fp.cpu)},
                                  {QStringLiteral("cpuDopo"), cifre(fd.cpu)},
                                  {QStringLiteral("cpuCambio"), cambio(fp.cpu, fd.cpu)},
                                  {QStringLiteral("hwmPrima"), cifre(fp.vmhwm, 1)},
                                  {QStringLiteral("hwmDopo"), cifre(fd.vmhwm, 1)},
                                  {QStringLiteral("hwmCambio"), cambio(fp.vmhwm, fd.vmhwm)},
                                  {QStringLiteral("carico"), carico()}});
    }

    const QHash<QString, QString> valori{
        {QStringLiteral("data"),
         QDateTime::currentDateTime().toString(QStringLiteral("d MMMM yyyy 'at' HH:mm"))},
        {QStringLiteral("breve"), breve ? QStringLiteral(" (short run)") : QString()},
        {QStringLiteral("caricoInizio"), caricoInizio},
        {QStringLiteral("caricoFine"), carico()},
        {QStringLiteral("aggiunte"), QString::number(con.size())},
        {QStringLiteral("disco"), disco(QDir::tempPath())},
        {QStringLiteral("conErrori"), cifre(con, 3)},
        {QStringLiteral("senzaErrori"), cifre(senza, 3)},
        {QStringLiteral("record"), QString::number(record)},
        {QStringLiteral("righe"), QString::number(righe)},
        {QStringLiteral("mb"), QString::number(double(byte) / 1e6, 'f', 1)},
        {QStringLiteral("giri"), QString::number(giri)},
        {QStringLiteral("apertura"), cifre(fc.tempo)},
        {QStringLiteral("aperturaCpu"), cifre(fc.cpu)},
        {QStringLiteral("aperturaHwm"), cifre(fc.vmhwm, 1)},
        {QStringLiteral("soloRecord"), cifre(fs.tempo)},
        {QStringLiteral("soloRecordCpu"), cifre(fs.cpu)},
        {QStringLiteral("soloRecordHwm"), cifre(fs.vmhwm, 1)},
        {QStringLiteral("lettura"), cifre(lettura, 1)},
        {QStringLiteral("collegamento"), cifre(collegamento, 1)},
        {QStringLiteral("perTasto"), cifre(perTasto, 2)},
        {QStringLiteral("perBattuta"), cifre(perBattuta, 2)},
    };
    out << banco::riempiModello(QStringLiteral("errori.md"), valori) << confronto;
    return 0;
}
