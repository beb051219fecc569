// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The register's real window over a class whose wrong keys are in DatiErrori.csv: the pupil's
// kinds and words, the class's table, the status line's notes about the file, the printed pages
// and the sheets for the parents' meeting.

#include "bench/classe.h"
#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/finestre/vistaerrori.h"
#include "results/datierrori.h"
#include "results/risultati.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::registro;

namespace {
// Creates any missing parent folders and overwrites the file. A failed QVERIFY here returns from
// this helper only, but the failure is still recorded for the test.
void scrivi(const QString& percorso, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
}

// Runs an external program, the first element being its name, and returns its standard output. It
// returns an empty string if the program does not finish within 30 s or cannot be started. The
// callers need pdftotext and pdfinfo on the PATH.
QString pdf(const QStringList& argomenti)
{
    QProcess p;
    p.start(argomenti.first(), argomenti.mid(1));
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page of 0 means the whole document. Otherwise -f and -l limit the text to that one page, and
// "-" sends it to standard output.
QString testoPdf(const QString& file, int pagina = 0)
{
    QStringList a{QStringLiteral("pdftotext"), QStringLiteral("-layout")};
    if (pagina > 0)
        a << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l")
          << QString::number(pagina);
    return pdf(a << file << QStringLiteral("-"));
}

int paginePdf(const QString& file)
{
    // Takes the count from pdfinfo's "Pages: N" line, or -1 if there is no such line.
    const QRegularExpression pagine(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pagine.match(pdf({QStringLiteral("pdfinfo"), file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A working folder whose percorso.txt names "ris/", with the benchmark's class in it.
struct Classe
{
    QTemporaryDir dir;
    // percorso.txt holds the absolute path of ris/ followed by CRLF. When record is positive, the
    // benchmark writes that many records into ris, passing righeErrori through.
    explicit Classe(int record = 0, qint64 righeErrori = -1)
    {
        scrivi(dir.filePath(QStringLiteral("percorso.txt")),
               dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
        QDir().mkpath(ris());
        if (record > 0)
            QVERIFY(banco::scriviClasse(ris(), record, 11, righeErrori));
    }
    QString ris() const { return dir.filePath(QStringLiteral("ris")); }
};

struct Aperto
{
    // The window is built on the working folder. It opens its default location, is shown, and the
    // constructor waits until it is exposed, so tests can click on it.
    FinestraRegistro f;
    explicit Aperto(const Classe& c) : f(c.dir.path())
    {
        f.apriPredefinita();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
    }
    // Returns the text lavoroFinito carried; the tests expect an empty string on success. It
    // returns "nessun lavoro" if no work was running, or if the signal came before the spy was
    // made, and "non finito" after 120 s.
    QString fineLavoro()
    {
        QSignalSpy fine(&f, &FinestraRegistro::lavoroFinito);
        if (f.lavoroInCorso() && !fine.wait(120000))
            return QStringLiteral("non finito");
        return fine.isEmpty() ? QStringLiteral("nessun lavoro") : fine.first().first().toString();
    }
};

const QString Rossi = QStringLiteral("Rossi Mario");
} // namespace

class TestFinestraErrori : public QObject
{
    Q_OBJECT
    QTemporaryDir m_casa;
  private slots:
    void initTestCase();
    void laPaginaDellAlunnoELaTabellaDellaClasseMostranoITipi();
    void laRigaDiStatoDiceCosaNonVaInDatiErrori();
    void laPaginaStampataDellAlunnoHaGliErroriPerTipo();
    void leSchedeHannoUnaPaginaPerAlunno();
};

void TestFinestraErrori::initTestCase()
{
    // Points HOME at a temporary folder for the whole run, so anything written under the home
    // folder stays out of the real one.
    qputenv("HOME", QFile::encodeName(m_casa.path()));
}

void TestFinestraErrori::laPaginaDellAlunnoELaTabellaDellaClasseMostranoITipi()
{
    // 800 records and 8000 error lines, written by the benchmark.
    Classe c(800, 8000);
    Aperto r(c);
    // Loading runs without blocking, so QTRY polls until all rows are in.
    QTRY_COMPARE(r.f.modello().rowCount(), 800);
    QTRY_VERIFY(!r.f.errori().righe().empty());
    QCOMPARE(r.f.errori().scollegati(), 0);
    QVERIFY2(!r.f.stato().contains(FileErrori), qPrintable(r.f.stato()));

    // The pupil's weeks or months add up to the pupil's row of the class's table.
    QVERIFY(r.f.mostraAlunno(Rossi));
    const ErroriAlunno* alunno = r.f.erroriAlunno();
    QVERIFY(!alunno->punti().empty());
    qint64 nelTempo = 0;
    // Sums every kind over the pupil's time points. This total must match the class table's row
    // for the same pupil further on.
    for (const PuntoErrori& p : alunno->punti())
        nelTempo += p.conteggi.totale();
    QVERIFY(nelTempo > 0);
    QVERIFY(!alunno->parole().empty());
    for (const ParolaSbagliata& p : alunno->parole())
        QCOMPARE(gruppoDi(p.tipo), Gruppo::Ortografia);

    r.f.mostraScheda(Scheda::Errori);
    QTableView* t = r.f.tabellaErrori();
    QAbstractItemModel* m = t->model();
    QCOMPARE(m->rowCount(), 25);
    QCOMPARE(m->index(0, ModelloErroriClasse::Alunno).data().toString(),
             QStringLiteral("Barbieri Noemi"));
    // Per 100 keystrokes: the pupil's count over the pupil's keystrokes.
    int rossi = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString() == Rossi)
            rossi = i;
    QVERIFY(rossi >= 0);
    // RuoloOrdine gives the unrounded number used for sorting, not the shown text.
    const double battute = m->index(rossi, ModelloErroriClasse::Battute)
                               .data(ModelloErroriClasse::RuoloOrdine)
                               .toDouble();
    double somma = 0;
    // Only single-kind columns are summed; group columns, whose gruppo is set, are skipped. The
    // rate sum times battute / 100 gives back a count, which may differ from nelTempo by under 0.5
    // from rounding.
    for (int c = ModelloErroriClasse::PrimaColonnaTipi; c < m->columnCount(); ++c)
        if (!ModelloErroriClasse::colonneTipi()[size_t(c - ModelloErroriClasse::PrimaColonnaTipi)]
                 .gruppo)
            somma += m->index(rossi, c).data(ModelloErroriClasse::RuoloOrdine).toDouble();
    QVERIFY(battute > 0);
    QVERIFY2(qAbs(somma * battute / 100 - double(nelTempo)) < 0.5,
             qPrintable(QStringLiteral("%1 %2").arg(somma * battute / 100).arg(nelTempo)));

    // Every kind's column marks its largest values: at most three, and none of them smaller
    // than a value left unmarked.
    for (int c = ModelloErroriClasse::PrimaColonnaTipi; c < m->columnCount(); ++c) {
        // 1e9 stands above any rate, so the first marked value replaces it.
        double piuPiccoloSegnato = 1e9, piuGrandeNo = 0;
        int segnati = 0;
        for (int i = 0; i < m->rowCount(); ++i) {
            const double v = m->index(i, c).data(ModelloErroriClasse::RuoloOrdine).toDouble();
            if (m->index(i, c).data(ModelloErroriClasse::RuoloMaggiore).toBool()) {
                ++segnati;
                piuPiccoloSegnato = std::min(piuPiccoloSegnato, v);
                QVERIFY(m->index(i, c).data(Qt::FontRole).value<QFont>().bold());
            } else {
                piuGrandeNo = std::max(piuGrandeNo, v);
            }
        }
        QVERIFY(segnati <= 3);
        if (segnati > 0)
            QVERIFY(piuPiccoloSegnato >= piuGrandeNo);
    }

    // A click on a kind's header sorts by it, largest first on the second click.
    const int doppia =
        ModelloErroriClasse::PrimaColonnaTipi +
        int(std::find_if(ModelloErroriClasse::colonneTipi().begin(),
                         ModelloErroriClasse::colonneTipi().end(),
                         [](const auto& v) { return !v.gruppo && v.t == TipoErrore::Doppia; }) -
            ModelloErroriClasse::colonneTipi().begin());
    QCOMPARE(ModelloErroriClasse::intestazione(doppia), QStringLiteral("doppia"));
    QHeaderView* h = t->horizontalHeader();
    // Scrolls first so the section is visible in the header before its centre is clicked.
    t->scrollTo(m->index(0, doppia));
    const QPoint punto(h->sectionViewportPosition(doppia) + h->sectionSize(doppia) / 2,
                       h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, punto);
    // The first click may sort in ascending order. A second click then turns it to descending.
    if (h->sortIndicatorOrder() != Qt::DescendingOrder)
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, punto);
    QCOMPARE(h->sortIndicatorSection(), doppia);
    for (int i = 1; i < m->rowCount(); ++i)
        QVERIFY(m->index(i - 1, doppia).data(ModelloErroriClasse::RuoloOrdine).toDouble() >=
                m->index(i, doppia).data(ModelloErroriClasse::RuoloOrdine).toDouble());

    // The filters apply: one level leaves fewer keystrokes to each pupil, the name one pupil.
    const double tutte =
        m->index(0, ModelloErroriClasse::Battute).data(ModelloErroriClasse::RuoloOrdine).toDouble();
    const QString primo = m->index(0, 0).data().toString();
    r.f.filtroAlunno()->setText(primo);
    QTRY_COMPARE(m->rowCount(), 1);
    QVERIFY(m->index(0, ModelloErroriClasse::Battute)
                .data(ModelloErroriClasse::RuoloOrdine)
                .toDouble() == tutte);
    r.f.filtroAlunno()->clear();
    QTRY_COMPARE(m->rowCount(), 25);
}

void TestFinestraErrori::laRigaDiStatoDiceCosaNonVaInDatiErrori()
{
    Classe c;
    // Writes one result with a fixed clock of 2 October 2024, 09:00, and no error file.
    ScriviRisultati(Record{Rossi, QStringLiteral(" VelmoraLettere Liv11"), 80, 2, 5}, c.dir.path(),
                    [] { return QDateTime(QDate(2024, 10, 2), QTime(9, 0)); });
    Aperto r(c);
    QTRY_COMPARE(r.f.modello().rowCount(), 1);
    // Results of older versions have no DatiErrori.csv: nothing to say about it.
    QVERIFY2(!r.f.stato().contains(FileErrori), qPrintable(r.f.stato()));
    QVERIFY2(!r.f.avviso().contains(FileErrori), qPrintable(r.f.avviso()));

    // Read as it appears: a damaged line, two linked, one of an exercise the results lack.
    scrivi(QDir(c.ris()).filePath(FileErrori),
           intestazioneErrori().toUtf8() +
               "\r\n"
               "Rossi Mario;11;10-02-2024 09:00:00;1;3;l;k;palla;tasto vicino\r\n"
               "Rossi Mario;11;10-02-2024 09:00:00;1;4;l;l;palla;doppia\r\n"
               "Rossi Mario;11;10-02-2024 09:00;rotta\r\n"
               "Rossi Mario;12;10-03-2024 09:00:00;1;1;c;C;casa;maiuscola\r\n");
    // QTRY waits for the window to notice the new file and reread it.
    QTRY_VERIFY2(r.f.stato().contains(QStringLiteral("1 riga non leggibile in DatiErrori.csv")),
                 qPrintable(r.f.stato()));
    QVERIFY2(
        r.f.stato().contains(QStringLiteral("1 errore di DatiErrori.csv senza il suo esercizio")),
        qPrintable(r.f.stato()));
    QVERIFY(r.f.mostraAlunno(Rossi));
    // Only the doppia line lists the word palla, and it counts once. The tasto vicino line adds
    // nothing here, and the unlinked line is left out.
    QCOMPARE(r.f.erroriAlunno()->righeParole(),
             QList<QStringList>{QStringList({"palla", "1", "doppia"})});

    // A later exercise with errors whose wrong keys did not reach the file is noted.
    ScriviRisultati(Record{Rossi, QStringLiteral(" VelmoraLettere Liv11"), 85, 3, 5}, c.dir.path(),
                    [] { return QDateTime(QDate(2024, 10, 9), QTime(9, 0)); });
    QTRY_VERIFY2(r.f.stato().contains(QStringLiteral(
                     "1 esercizio con errori non ha il dettaglio in DatiErrori.csv")),
                 qPrintable(r.f.stato()));
}

void TestFinestraErrori::laPaginaStampataDellAlunnoHaGliErroriPerTipo()
{
    Classe c(300, 3000);
    Aperto r(c);
    QTRY_COMPARE(r.f.modello().rowCount(), 300);
    QTRY_VERIFY(!r.f.errori().righe().empty());
    QVERIFY(r.f.mostraAlunno(Rossi));
    QTemporaryDir uscita;
    QString errore;
    // One PDF for the pupil's page and one for the class table. int(s) in the file name keeps them
    // apart.
    for (Scheda s : {Scheda::Alunno, Scheda::Errori}) {
        const QString file = uscita.filePath(QStringLiteral("p%1.pdf").arg(int(s)));
        QVERIFY2(r.f.avviaPdf(s, file, &errore), qPrintable(errore));
        // An empty string means the print job finished without error.
        QCOMPARE(r.fineLavoro(), QString());
        const QString testo = testoPdf(file);
        const QStringList attesi = s == Scheda::Alunno
                                       ? QStringList{"Scivoloni delle dita", "una colonna per",
                                                     "maiuscola", "Le parole sbagliate più spesso",
                                                     r.f.erroriAlunno()->parole().front().parola}
                                       : QStringList{"Errori per tipo", "BATTITURA",      "doppia",
                                                     "pausa",           "Barbieri Noemi", " *"};
        for (const QString& t : attesi)
            QVERIFY2(testo.contains(t), qPrintable(t + QStringLiteral(" in:\n") + testo));
    }
}

void TestFinestraErrori::leSchedeHannoUnaPaginaPerAlunno()
{
    Classe c(300, 3000);
    Aperto r(c);
    QTRY_COMPARE(r.f.modello().rowCount(), 300);
    QTRY_VERIFY(!r.f.errori().righe().empty());
    QTemporaryDir uscita;
    const QString file = uscita.filePath(QStringLiteral("schede.pdf"));
    QString errore;
    QVERIFY2(r.f.avviaSchedePdf(file, &errore), qPrintable(errore));
    QCOMPARE(r.fineLavoro(), QString());
    // The benchmark class has 25 pupils, and the file must hold exactly one page for each.
    QCOMPARE(paginePdf(file), 25);
    // Only the first page is checked, and it must be Barbieri Noemi's.
    const QString prima = testoPdf(file, 1);
    for (const QString& t :
         {QStringLiteral("Barbieri Noemi"), QStringLiteral("Esercizi fatti:"),
          QStringLiteral("alla settimana"), QStringLiteral("Velocità di scrittura: all'inizio"),
          QStringLiteral("Gli errori di scrittura più frequenti"), QStringLiteral("per esempio"),
          QStringLiteral("Battute al minuto")})
        QVERIFY2(prima.contains(t), qPrintable(t + QStringLiteral(" in:\n") + prima));
    // No teacher's words for parents.
    for (const QString& t :
         {QStringLiteral("grafema"), QStringLiteral("tasto vicino"), QStringLiteral("ortogr")})
        QVERIFY2(!prima.contains(t), qPrintable(t));

    // The pupil filter: one sheet.
    r.f.filtroAlunno()->setText(QStringLiteral("rossi"));
    QTRY_COMPARE(r.f.modello().rowCount() < 300, true);
    QVERIFY2(r.f.avviaSchedePdf(file, &errore), qPrintable(errore));
    QCOMPARE(r.fineLavoro(), QString());
    QCOMPARE(paginePdf(file), 1);
    QVERIFY(testoPdf(file).contains(Rossi));
}

QTEST_MAIN(TestFinestraErrori)
#include "tst_finestra_errori.moc"
