// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The register's real window over real results files written by the real writer, driven by
// mouse and keys; appends from another process while it is open.

#include "levels/bancafrasi.h"
#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/finestre/paginaalunno.h"
#include "results/risultati.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;
using namespace velmora::registro;

namespace {
// Creates the parent folders, then opens the file for writing with `modo` added: Truncate replaces
// the file, Append adds at its end, and ReadWrite without Truncate overwrites bytes from the start
// and keeps the rest. The written byte count must equal the data size. A failed QVERIFY here only
// leaves this helper; the test still records the failure.
void scrivi(const QString& percorso, const QByteArray& dati,
            QIODevice::OpenMode modo = QIODevice::Truncate)
{
    // The results folder may not exist yet, for example when a case writes a CSV by hand before
    // any record went through the writer.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | modo));
    QCOMPARE(f.write(dati), dati.size());
}

// A working folder whose percorso.txt names its results folder "ris/".
struct Classe
{
    // Temporary working folder. It holds percorso.txt and, under it, the results folder ris/.
    QTemporaryDir dir;
    // Counts the exercises written so far and is used as the number of days added to the first
    // timestamp.
    int minuti = 0;
    Classe()
    {
        // percorso.txt holds the absolute path of ris/ with its trailing slash, ended by CRLF.
        scrivi(dir.filePath(QStringLiteral("percorso.txt")),
               dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    }
    QString ris() const { return dir.filePath(QStringLiteral("ris")); }
    QString csv() const { return dir.filePath(QStringLiteral("ris/DatiLett.csv")); }
    QString testo() const { return dir.filePath(QStringLiteral("ris/DatiLett.txt")); }
    // One exercise a day from 2 October 2024, through the real writer.
    void esercizio(const QString& nome, int livello, std::optional<long long> battute,
                   int errori = 2)
    {
        // Each call moves one day later at 09:00. In classeDiProva the four records get 02/10,
        // 03/10, 04/10 and 05/10/2024, the dates the first test expects newest first.
        const QDateTime quando = QDateTime(QDate(2024, 10, 2), QTime(9, 0)).addDays(minuti++);
        // The clock is passed in as a lambda, so the stamped time is the fixed `quando` and not
        // the real time. The exercise label carries a leading space, as the written files have it.
        const EsitoSalvataggio e = ScriviRisultati(
            Record{nome, QStringLiteral(" VelmoraLettere Liv%1").arg(livello), battute, errori, 5},
            dir.path(), [quando] { return quando; });
        // An empty `falliti` means the writer reported no file it failed to write.
        QVERIFY(e.falliti.isEmpty());
    }
    // Four exercises by three pupils, because "ROSSI MARIO" is expected to count as the same pupil
    // as "Rossi Mario". Niccolò's record has no strokes, so its cell is empty. Bianchi Anna has 95
    // strokes and 1 error.
    void classeDiProva()
    {
        esercizio(QStringLiteral("Rossi Mario"), 11, 80);
        esercizio(QStringLiteral("Bianchi Anna"), 12, 95, 1);
        esercizio(QStringLiteral("Niccolò Fabbri"), 11, std::nullopt, 7);
        esercizio(QStringLiteral("ROSSI MARIO"), 12, 120, 0);
    }
};

// Display text of one cell, read through the model the table shows, so the row follows the current
// sorting and filters.
QString cella(const QAbstractItemModel* m, int riga, Colonna c)
{
    return m->index(riga, int(c)).data().toString();
}

// All values of one column from top to bottom, in the order the view shows them.
QStringList colonna(const QAbstractItemModel* m, Colonna c)
{
    QStringList t;
    for (int r = 0; r < m->rowCount(); ++r)
        t << cella(m, r, c);
    return t;
}

// Clicks the middle of a header section. sectionViewportPosition gives its position in viewport
// coordinates, so the click lands on the right column even when the header is scrolled.
void clicIntestazione(QTableView* t, int sezione)
{
    QHeaderView* h = t->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(sezione) + h->sectionSize(sezione) / 2,
                   h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

// Returns an empty array when the file cannot be opened, so a later comparison fails instead of
// the test crashing.
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a PDF; `pagina` > 0: of that page alone.
QString testoPdf(const QString& pdf, int pagina = 0)
{
    // pdftotext with -layout keeps table columns on their own lines, so names and values can be
    // searched as plain text.
    QStringList argomenti{QStringLiteral("-layout")};
    // Passing the same page to -f and -l limits the output to that page.
    if (pagina > 0)
        argomenti << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l")
                  << QString::number(pagina);
    QProcess p;
    // "-" sends the text to standard output, which is then read back.
    p.start(QStringLiteral("pdftotext"), argomenti << pdf << QStringLiteral("-"));
    // If the program does not finish within 30 s or cannot run, the result is an empty string, and
    // every expected text check then fails.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A window reading the class's folder, shown, with the first reading in.
struct Aperto
{
    // The window under test, built on the class's working folder and its watching options.
    FinestraRegistro f;
    explicit Aperto(const Classe& c, OpzioniSorveglianza o = {}) : f(c.dir.path(), o)
    {
        // Opens the default source, shows the window and waits for it to be exposed. Reading
        // finishes later, so the constructor polls until a status line or a warning exists.
        f.apriPredefinita();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(!f.stato().isEmpty() || !f.avviso().isEmpty());
    }
    // Model of the main table, which the tests read in the order the view presents it.
    QAbstractItemModel* m() const { return f.tabella()->model(); }
    // Waits for the export or printing under way; its error, empty when it went well.
    QString fineLavoro()
    {
        // The spy is attached before checking for a running job. If no job is running and nothing
        // was emitted, the result is "nessun lavoro". Otherwise it waits up to two minutes and
        // returns the first argument of the first emission, the error text.
        QSignalSpy fine(&f, &FinestraRegistro::lavoroFinito);
        if (f.lavoroInCorso() && !fine.wait(120000))
            return QStringLiteral("non finito");
        return fine.isEmpty() ? QStringLiteral("nessun lavoro") : fine.first().first().toString();
    }
};
} // namespace

// Each slot builds its own temporary class and window. The only shared state is the fake home
// folder.
class TestFinestraRegistro : public QObject
{
    Q_OBJECT
    QTemporaryDir m_casa;
  private slots:
    void initTestCase();
    void siApreSullaCartellaDiPercorsoTxt();
    void unClicSullIntestazioneOrdina_data();
    void unClicSullIntestazioneOrdina();
    void ilFiltroDellAlunnoSiScriveComeViene();
    void iNuoviEserciziCompaionoDaSoli_data();
    void iNuoviEserciziCompaionoDaSoli();
    void gliAvvisiDiconoCosaNonVa_data();
    void gliAvvisiDiconoCosaNonVa();
    void iRisultatiRestanoSeLaCartellaSparisce();
    void unDoppioClicMostraIProgressiDellAlunno();
    void ilRiepilogoHaUnaRigaPerAlunnoELivello();
    void ogniSchedaStampaCioCheMostra_data();
    void ogniSchedaStampaCioCheMostra();
    void unPdfCheNonSiPuoFareNonLasciaFile();
    void laFinestraRispondeMentreEsporta();
    void unEsportazioneAnnullataNonLasciaFile_data();
    void unEsportazioneAnnullataNonLasciaFile();
    void unaModificaInMezzoAlFileSiVede();
    void ilCompletamentoIgnoraGliAccenti();
    void leInformazioniDiconoLaVersione();
    void ilFileScelto();
    void laCartellaDeiRisultatiScelta_data();
    void laCartellaDeiRisultatiScelta();
};

// HOME is redirected before any window exists, so a default results folder that resolves under the
// home folder points into this test's temporary folder.
void TestFinestraRegistro::initTestCase()
{
    // The default results folder is in the home folder: this test's own.
    qputenv("HOME", QFile::encodeName(m_casa.path()));
}

void TestFinestraRegistro::siApreSullaCartellaDiPercorsoTxt()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    // QTRY_ because the rows appear only once the reading completes, after the window is shown.
    QTRY_COMPARE(r.m()->rowCount(), 4);
    // The source label must show the results folder in native separators and name both the CSV and
    // the text file.
    QVERIFY2(r.f.sorgente().contains(QDir::toNativeSeparators(c.ris())),
             qPrintable(r.f.sorgente()));
    QVERIFY(r.f.sorgente().contains(QStringLiteral("DatiLett.csv")));
    QVERIFY(r.f.sorgente().contains(QStringLiteral("DatiLett.txt")));
    // The title starts with the results folder's name, "ris", followed by a dash.
    QVERIFY(r.f.windowTitle().startsWith(QStringLiteral("ris — ")));
    // The export's name says which class.
    QVERIFY(r.f.nomeProposto(QStringLiteral("Registro"), QStringLiteral(".xlsx"))
                .startsWith(QStringLiteral("Registro ris ")));
    // The 25 characters are "4 esercizi di 3 alunni" (22), two spaces and a middle dot. Four
    // records from three pupils, since the two spellings of Rossi Mario merge.
    QCOMPARE(r.f.stato().left(25), QStringLiteral("4 esercizi di 3 alunni  ·"));
    // Newest first; dates the Italian way; one pupil under the spelling used first when tied.
    QCOMPARE(colonna(r.m(), Colonna::Data),
             QStringList({"05/10/2024", "04/10/2024", "03/10/2024", "02/10/2024"}));
    // Row 0 is the 05/10 record written as "ROSSI MARIO". It shows the spelling seen first, "Rossi
    // Mario".
    QCOMPARE(cella(r.m(), 0, Colonna::Alunno), QStringLiteral("Rossi Mario"));
    // Row 1 is Niccolò's 04/10 record, which was written without strokes.
    QCOMPARE(cella(r.m(), 1, Colonna::Battute), QString());
    QCOMPARE(r.f.avviso(), QString());
}

// Each row gives the pupil order after one click on the column's header and after a second click.
// The table starts newest first, so the first click sorts ascending.
void TestFinestraRegistro::unClicSullIntestazioneOrdina_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QStringList>("unClic");
    QTest::addColumn<QStringList>("dueClic");
    // By name: Bianchi, Niccolò, Rossi, Rossi ascending, then the exact reverse.
    QTest::newRow("alunno") << int(Colonna::Alunno)
                            << QStringList{"Bianchi Anna", "Niccolò Fabbri", "Rossi Mario",
                                           "Rossi Mario"}
                            << QStringList{"Rossi Mario", "Rossi Mario", "Niccolò Fabbri",
                                           "Bianchi Anna"};
    // Strokes are Rossi 80, Bianchi 95, Rossi 120 and Niccolò none. Ascending gives 80, 95, 120
    // and the empty one. Descending gives 120, 95, 80 and again the empty one last, so the names
    // come out the same because Rossi sits at both ends.
    QTest::newRow("battute, la vuota in fondo")
        << int(Colonna::Battute)
        << QStringList{"Rossi Mario", "Bianchi Anna", "Rossi Mario", "Niccolò Fabbri"}
        << QStringList{"Rossi Mario", "Bianchi Anna", "Rossi Mario", "Niccolò Fabbri"};
    // Errors are 0 (ROSSI), 1 (Bianchi), 2 (Rossi) and 7 (Niccolò), so ascending reads Rossi,
    // Bianchi, Rossi, Niccolò, and descending runs from Niccolò's 7 down to 0.
    QTest::newRow("errori") << int(Colonna::Errori)
                            << QStringList{"Rossi Mario", "Bianchi Anna", "Rossi Mario",
                                           "Niccolò Fabbri"}
                            << QStringList{"Niccolò Fabbri", "Rossi Mario", "Bianchi Anna",
                                           "Rossi Mario"};
}

void TestFinestraRegistro::unClicSullIntestazioneOrdina()
{
    QFETCH(int, colonna);
    QFETCH(QStringList, unClic);
    QFETCH(QStringList, dueClic);
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    clicIntestazione(r.f.tabella(), colonna);
    // The leading :: selects the helper function, because the int fetched by QFETCH is also called
    // `colonna`.
    QCOMPARE(::colonna(r.m(), Colonna::Alunno), unClic);
    clicIntestazione(r.f.tabella(), colonna);
    QCOMPARE(::colonna(r.m(), Colonna::Alunno), dueClic);
}

void TestFinestraRegistro::ilFiltroDellAlunnoSiScriveComeViene()
{
    Classe c;
    c.classeDiProva();
    // A fifth record on the fifth day, level 13, spelled without the accent.
    c.esercizio(QStringLiteral("Niccolo Fabbri"), 13, 70);
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 5);
    auto* filtro = r.f.findChild<QLineEdit*>(QStringLiteral("filtroAlunno"));
    filtro->setFocus();
    // Upper-case input must still match both Rossi rows, since the filter is typed keystroke by
    // keystroke.
    QTest::keyClicks(filtro, QStringLiteral("ROSSI"));
    QTRY_COMPARE(colonna(r.m(), Colonna::Alunno), QStringList({"Rossi Mario", "Rossi Mario"}));
    // The status line reports how many rows the filters let through.
    QVERIFY(r.f.stato().contains(QStringLiteral("2 mostrati dai filtri")));

    filtro->clear();
    QTest::keyClicks(filtro, QStringLiteral("nicco"));
    // Key events carrying explicit text, so the line edit receives the accented letter as a
    // keyboard with that key would send it.
    QTest::sendKeyEvent(QTest::Click, filtro, Qt::Key_L, QStringLiteral("l"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, filtro, Qt::Key_Ograve, QStringLiteral("ò"), Qt::NoModifier);
    QCOMPARE(filtro->text(), QStringLiteral("niccolò"));
    // Written with or without the accent, Niccolò is one pupil.
    QTRY_COMPARE(colonna(r.m(), Colonna::Livello), QStringList({"13", "11"}));
    QCOMPARE(colonna(r.m(), Colonna::Alunno), QStringList({"Niccolò Fabbri", "Niccolò Fabbri"}));

    // etichettaLivello(3) is the label the level filter uses for level 13, the same offset of 10
    // the summary uses for 11 and 12. With the name filter still set, one row remains.
    auto* livello = r.f.findChild<QComboBox*>(QStringLiteral("filtroLivello"));
    livello->setCurrentIndex(livello->findText(etichettaLivello(3)));
    // No QTRY: a change in the level combo is expected to filter at once.
    QCOMPARE(r.m()->rowCount(), 1);
}

void TestFinestraRegistro::iNuoviEserciziCompaionoDaSoli_data()
{
    // Watching options per row: whether file-system notifications are used, and the interval of
    // the periodic check.
    QTest::addColumn<bool>("notifiche");
    QTest::addColumn<int>("intervalloMs");
    // With notifications the periodic check is made too slow to be what notices the records.
    QTest::newRow("con le notifiche") << true << 3600 * 1000;
    QTest::newRow("senza notifiche, come su una cartella di rete") << false << 1000;
}

void TestFinestraRegistro::iNuoviEserciziCompaionoDaSoli()
{
    QFETCH(bool, notifiche);
    QFETCH(int, intervalloMs);
    Classe c;
    c.classeDiProva();
    // The first two fields of OpzioniSorveglianza are the interval in milliseconds and whether
    // notifications are on.
    Aperto r(c, OpzioniSorveglianza{intervalloMs, notifiche});
    QTRY_COMPARE(r.m()->rowCount(), 4);
    // The teacher has a row selected: reading only what was appended keeps it.
    r.f.tabella()->selectRow(2);
    const QString scelto = cella(r.m(), 2, Colonna::Data);

    // A separate process writes into the same folder, as another computer in the class would. The
    // test expects it to add three records.
    QProcess altroPc;
    altroPc.start(QStringLiteral(SCRITTORE),
                  {c.dir.path(), QStringLiteral("1"), QStringLiteral("3")});
    QVERIFY(altroPc.waitForFinished(30000));
    QCOMPARE(altroPc.exitCode(), 0);
    // Within 5 s, covering a 1 s poll several times over.
    QTRY_COMPARE_WITH_TIMEOUT(r.m()->rowCount(), 7, 5000);
    QVERIFY(colonna(r.m(), Colonna::Alunno).contains(QStringLiteral("Scrittore 1 record 2")));
    // Exactly one row must still be selected, and it must be the record with the remembered date.
    const QModelIndexList selezione =
        r.f.tabella()->selectionModel()->selectedRows(int(Colonna::Data));
    QCOMPARE(selezione.size(), 1);
    QCOMPARE(selezione.first().data().toString(), scelto);
    // Seven exercises by six pupils: the three original pupils plus three new names from the other
    // process.
    QVERIFY2(r.f.stato().startsWith(QStringLiteral("7 esercizi di 6 alunni")),
             qPrintable(r.f.stato()));
}

void TestFinestraRegistro::gliAvvisiDiconoCosaNonVa_data()
{
    // `caso` picks the setup below. `righe` is the expected row count. `avviso` is text the
    // warning must contain, and empty means no warning at all. `stato` is text the status line
    // must contain.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("righe");
    QTest::addColumn<QString>("avviso");
    QTest::addColumn<QString>("stato");
    QTest::newRow("cartella mancante")
        << QStringLiteral("cartella mancante") << 0 << QStringLiteral("non esiste") << QString();
    QTest::newRow("cartella vuota") << QStringLiteral("cartella vuota") << 0
                                    << QStringLiteral("non ci sono ancora risultati") << QString();
    // Three unreadable lines, because the foreign file's header counts too.
    QTest::newRow("un file di altro")
        << QStringLiteral("straniero") << 0 << QStringLiteral("non contiene risultati leggibili")
        << QStringLiteral("3 righe non leggibili");
    QTest::newRow("percorso di Windows")
        << QStringLiteral("windows") << 0 << QStringLiteral("percorso di Windows") << QString();
    QTest::newRow("righe rovinate")
        << QStringLiteral("rovinate") << 4 << QString() << QStringLiteral("2 righe non leggibili");
    QTest::newRow("ultima riga troncata") << QStringLiteral("troncata") << 4 << QString()
                                          << QStringLiteral("l'ultima riga è incompleta");
    QTest::newRow("righe finite da LF e solo testo")
        << QStringLiteral("lf") << 4 << QString() << QStringLiteral("manca DatiLett.csv");
    // The CSV could not be written: the record is in the text file only.
    QTest::newRow("un esercizio solo nel testo")
        << QStringLiteral("solo testo") << 4 << QString()
        << QStringLiteral("1 esercizio manca in DatiLett.csv");
    QTest::newRow("copiati da Windows in maiuscolo")
        << QStringLiteral("maiuscolo") << 4 << QString()
        << QStringLiteral("4 esercizi di 3 alunni");
    QTest::newRow("due grafie dello stesso file")
        << QStringLiteral("due grafie") << 4 << QString()
        << QStringLiteral("c'è anche datilett.csv: leggo DatiLett.csv");
    QTest::newRow("CSV risalvato da Excel")
        << QStringLiteral("excel") << 4 << QString()
        << QStringLiteral("DatiLett.csv è stato salvato di nuovo da un foglio di calcolo");
}

// Each case damages or rearranges the class's files in its own way before the window opens, then
// checks rows, warning and status.
void TestFinestraRegistro::gliAvvisiDiconoCosaNonVa()
{
    QFETCH(QString, caso);
    QFETCH(int, righe);
    QFETCH(QString, avviso);
    QFETCH(QString, stato);
    Classe c;
    if (caso == u"cartella vuota") {
        // The results folder exists but holds no file.
        QDir().mkpath(c.ris());
    } else if (caso == u"straniero") {
        // A CSV whose three lines carry none of the expected fields.
        scrivi(c.csv(), "Name,Surname,Score\r\nJohn,Smith,12\r\nJane,Doe,15\r\n");
    } else if (caso == u"windows") {
        // percorso.txt is replaced by a drive-letter path, which cannot be a folder here.
        scrivi(c.dir.filePath(QStringLiteral("percorso.txt")), "C:\\Aulamira\\\r\n");
    } else if (caso == u"rovinate") {
        c.classeDiProva();
        // Two malformed lines after the four good records. They are counted in the status and
        // skipped.
        scrivi(c.csv(), "riga qualsiasi\r\nRossi;;;\r\n", QIODevice::Append);
    } else if (caso == u"troncata") {
        c.classeDiProva();
        // A last line without CRLF, as when a write stopped partway.
        scrivi(c.csv(), "Verdi Luca; VelmoraLettere Liv1", QIODevice::Append);
    } else if (caso == u"solo testo") {
        c.classeDiProva();
        // chop(1) drops the final '\n', so lastIndexOf finds the end of the previous line.
        // Truncating after it removes the last record from the CSV only, while the text file keeps
        // it, so all 4 rows remain.
        QByteArray csv = leggi(c.csv());
        csv.chop(1);
        csv.truncate(csv.lastIndexOf('\n') + 1);
        scrivi(c.csv(), csv);
    } else if (caso == u"maiuscolo") {
        c.classeDiProva();
        // Upper-case names must still be found, and no status text with "manca" may appear.
        QVERIFY(QFile::rename(c.csv(), c.ris() + QStringLiteral("/DATILETT.CSV")));
        QVERIFY(QFile::rename(c.testo(), c.ris() + QStringLiteral("/DATILETT.TXT")));
    } else if (caso == u"due grafie") {
        c.classeDiProva();
        // A second, lower-case CSV beside the real one. The window reads DatiLett.csv and names
        // the other one in the status.
        scrivi(c.ris() + QStringLiteral("/datilett.csv"), "Rossi;;;\r\n");
    } else if (caso == u"excel") {
        c.classeDiProva();
        // As Italian Excel saves it: day first, no seconds, spaces gone.
        QByteArray csv = leggi(c.csv());
        // A stamp such as "10-02-2024 09:00:00" becomes "02/10/2024 09:00": the first two groups
        // swap and the seconds go. Then every "; " loses its space.
        const QRegularExpression data(
            QStringLiteral("(\\d\\d)-(\\d\\d)-(\\d{4}) (\\d\\d:\\d\\d):\\d\\d"));
        scrivi(c.csv(), QString::fromLatin1(csv)
                            .replace(data, QStringLiteral("\\2/\\1/\\3 \\4"))
                            .replace(QStringLiteral("; "), QStringLiteral(";"))
                            .toLatin1());
    } else if (caso == u"lf") {
        c.classeDiProva();
        // The text file is rewritten with LF line ends and the CSV is deleted, so the 4 rows can
        // come only from the text file.
        QFile f(c.dir.filePath(QStringLiteral("ris/DatiLett.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray testo = f.readAll().replace("\r\n", "\n");
        f.close();
        QVERIFY(QFile::remove(c.csv()));
        // The closed QFile still holds its name and is reused as the target.
        scrivi(f.fileName(), testo);
    }
    Aperto r(c);
    // Waits for a status that counts exercises, singular or plural, so the reading is known to
    // have finished before checking.
    QTRY_VERIFY(r.f.stato().contains(QStringLiteral("esercizi")) ||
                r.f.stato().contains(QStringLiteral("esercizio")));
    QTRY_COMPARE(r.m()->rowCount(), righe);
    QVERIFY2(r.f.avviso().contains(avviso), qPrintable(r.f.avviso()));
    // A warning appears exactly when the row expects one, so an unexpected warning also fails.
    QVERIFY2(avviso.isEmpty() == r.f.avviso().isEmpty(), qPrintable(r.f.avviso()));
    QVERIFY2(r.f.stato().contains(stato), qPrintable(r.f.stato()));
    // A "manca" in the status is allowed only in the cases whose expected status names something
    // missing.
    QVERIFY2(stato.contains(QStringLiteral("manca")) ||
                 !r.f.stato().contains(QStringLiteral("manca")),
             qPrintable(r.f.stato()));
}

void TestFinestraRegistro::iRisultatiRestanoSeLaCartellaSparisce()
{
    Classe c;
    c.classeDiProva();
    // Polling every 200 ms without notifications.
    Aperto r(c, OpzioniSorveglianza{200, false});
    QTRY_COMPARE(r.m()->rowCount(), 4);
    const QString via = c.dir.filePath(QStringLiteral("via"));
    // The results folder is moved away while the window is open. The rows already read must stay
    // while a warning says the files can no longer be read.
    QVERIFY(QDir().rename(c.ris(), via));
    QTRY_VERIFY(r.f.avviso().contains(QStringLiteral("Non riesco più a leggere")));
    QCOMPARE(r.m()->rowCount(), 4);
    // Once the folder is back and a record is added, the new row must appear and the warning must
    // clear.
    QVERIFY(QDir().rename(via, c.ris()));
    c.esercizio(QStringLiteral("Verdi Luca"), 14, 101);
    QTRY_COMPARE(r.m()->rowCount(), 5);
    QCOMPARE(r.f.avviso(), QString());
}

void TestFinestraRegistro::unDoppioClicMostraIProgressiDellAlunno()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    QTableView* t = r.f.tabella();
    // Row 2 in newest-first order is Bianchi Anna's 03/10 record.
    const QRect riga = t->visualRect(r.m()->index(2, 0));
    // A double click as the mouse makes it: press and release, then the second press.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, riga.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, riga.center());
    // Tab 1 is the pupil's page. It must open on the pupil of the double-clicked row, with a
    // summary that shows her 95 strokes.
    QCOMPARE(r.f.findChild<QTabWidget*>(QStringLiteral("schede"))->currentIndex(), 1);
    QCOMPARE(r.f.paginaAlunno()->nomeScelto(), QStringLiteral("Bianchi Anna"));
    QVERIFY(r.f.findChild<QLabel*>(QStringLiteral("riepilogoAlunno"))
                ->text()
                .contains(QStringLiteral("95")));
}

void TestFinestraRegistro::ilRiepilogoHaUnaRigaPerAlunnoELivello()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    // Tab 2 is the summary. It has one row per pupil and level, so Rossi Mario's levels 11 and 12
    // give two rows and the total is 4.
    r.f.findChild<QTabWidget*>(QStringLiteral("schede"))->setCurrentIndex(2);
    QAbstractItemModel* s = r.f.tabellaRiepilogo()->model();
    QCOMPARE(s->rowCount(), 4);
    QStringList righe;
    for (int i = 0; i < s->rowCount(); ++i) {
        QStringList t;
        // The first five columns are name, level label, a count and two rates. Each group holds
        // one exercise, so both rates equal that exercise's strokes and stay empty for Niccolò.
        for (int k = 0; k < 5; ++k)
            t << s->index(i, k).data().toString();
        righe << t.join(u'|');
    }
    const QString l11 = etichettaLivello(1);
    const QString l12 = etichettaLivello(2);
    QCOMPARE(righe,
             QStringList({"Bianchi Anna|" + l12 + "|1|95|95", "Niccolò Fabbri|" + l11 + "|1||",
                          "Rossi Mario|" + l11 + "|1|80|80", "Rossi Mario|" + l12 + "|1|120|120"}));
    // By best rate, either way: the pupil with no rate stays last.
    for (const QString& prima : {"Rossi Mario|" + l11, "Rossi Mario|" + l12}) {
        clicIntestazione(r.f.tabellaRiepilogo(), 3);
        QCOMPARE(s->index(0, 0).data().toString() + u'|' + s->index(0, 1).data().toString(), prima);
        QCOMPARE(s->index(3, 0).data().toString(), QStringLiteral("Niccolò Fabbri"));
    }
}

void TestFinestraRegistro::ogniSchedaStampaCioCheMostra_data()
{
    // The Scheda value to print. `prima` lists texts the first page must contain, and `assenti`
    // lists texts no page may contain.
    QTest::addColumn<int>("scheda");
    QTest::addColumn<QStringList>("prima");   // on the first page
    QTest::addColumn<QStringList>("assenti"); // nowhere
    QTest::newRow("registro") << int(Scheda::Registro)
                              << QStringList{"Registro dei risultati", "Bianchi Anna",
                                             "Niccolò Fabbri", "05/10/2024", "Pagina 1"}
                              << QStringList{"Riepilogo della classe"};
    // The summary prints dates only inside rows, so a full timestamp must not appear in it.
    QTest::newRow("riepilogo") << int(Scheda::Riepilogo)
                               << QStringList{"Riepilogo della classe", "Migliore B/min",
                                              "Bianchi Anna", "Niccolò Fabbri"}
                               << QStringList{"Registro dei risultati", "05/10/2024 09:00:00"};
    // The chart and the summary by level lead; the rows come after.
    QTest::newRow("alunno") << int(Scheda::Alunno) << QStringList{"Progressi di Rossi Mario",
                                                                  "Battute al minuto",
                                                                  "Livello 11",
                                                                  "Livello 12",
                                                                  "Migliore",
                                                                  "120"}
                            << QStringList{"Bianchi"};
}

// For each tab, selects Rossi Mario, prints the tab to PDF, and checks the PDF's text against what
// that tab shows.
void TestFinestraRegistro::ogniSchedaStampaCioCheMostra()
{
    QFETCH(int, scheda);
    QFETCH(QStringList, prima);
    QFETCH(QStringList, assenti);
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    // The lower-case name must still select the pupil.
    QVERIFY(r.f.mostraAlunno(QStringLiteral("rossi mario")));
    r.f.mostraScheda(Scheda(scheda));
    QTemporaryDir uscita;
    const QString pdf = uscita.filePath(QStringLiteral("scheda.pdf"));
    QString errore;
    // avviaPdf only starts the job and gives its error through the pointer when it refuses.
    // fineLavoro returning empty means the job ended without error.
    QVERIFY2(r.f.avviaPdf(Scheda(scheda), pdf, &errore), qPrintable(errore));
    QCOMPARE(r.fineLavoro(), QString());
    const QString pagina = testoPdf(pdf, 1);
    for (const QString& t : prima)
        QVERIFY2(pagina.contains(t), qPrintable(t + QStringLiteral(" in:\n") + pagina));
    const QString tutto = testoPdf(pdf);
    for (const QString& t : assenti)
        QVERIFY2(!tutto.contains(t), qPrintable(t));
    // On the pupil's page the "Migliore" summary must come before the full list of exercises.
    if (Scheda(scheda) == Scheda::Alunno)
        QVERIFY(tutto.indexOf(QStringLiteral("Migliore")) <
                tutto.indexOf(QStringLiteral("Tutti gli esercizi")));
    // Hidden files are listed too, so no temporary or partial file may remain beside the PDF.
    QCOMPARE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scheda.pdf"});
}

void TestFinestraRegistro::unPdfCheNonSiPuoFareNonLasciaFile()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    QTemporaryDir uscita;
    QString errore;
    // With no pupil chosen, the pupil tab refuses at once with a fixed message.
    QVERIFY(!r.f.avviaPdf(Scheda::Alunno, uscita.filePath(QStringLiteral("nessuno.pdf")), &errore));
    QCOMPARE(errore, QStringLiteral("nessun alunno scelto"));
    // A target inside a folder that does not exist is refused before any job starts. The output
    // folder must stay empty.
    QVERIFY(
        !r.f.avviaPdf(Scheda::Registro, uscita.filePath(QStringLiteral("manca/r.pdf")), &errore));
    QVERIFY2(errore.contains(QStringLiteral("non esiste")), qPrintable(errore));
    QVERIFY(!r.f.lavoroInCorso());
    QCOMPARE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

namespace {
// A class of `n` records written straight in both files' formats.
void classeGrande(const Classe& c, int n)
{
    QByteArray csv = codificaAnsi(intestazioneCsv()) + "\r\n";
    QByteArray testo = codificaAnsi(intestazioneTesto()) + "\r\n";
    const QDateTime inizio(QDate(2024, 9, 12), QTime(8, 30));
    for (int i = 0; i < n; ++i) {
        const Record x{QStringLiteral("Alunno %1").arg(i % 25),
                       QStringLiteral(" VelmoraLettere Liv%1").arg(11 + i % 10), 40 + i % 97,
                       i % 13, 4};
        csv += codificaAnsi(rigaCsv(x, inizio.addSecs(i * 97))) + "\r\n";
        testo += codificaAnsi(rigaTesto(x, inizio.addSecs(i * 97))) + "\r\n";
    }
    scrivi(c.csv(), csv);
    scrivi(c.testo(), testo);
}
} // namespace

void TestFinestraRegistro::laFinestraRispondeMentreEsporta()
{
    // Large enough that writing the workbook takes long enough to observe the window during it.
    constexpr int Righe = 20000;
    Classe c;
    classeGrande(c, Righe);
    // Polling every 200 ms, so the record added during the export is picked up without
    // notifications.
    Aperto r(c, OpzioniSorveglianza{200, false});
    QTRY_COMPARE_WITH_TIMEOUT(r.m()->rowCount(), Righe, 60000);
    QTemporaryDir uscita;
    const QString xlsx = uscita.filePath(QStringLiteral("classe.xlsx"));

    // Beats of the event loop while the workbook is written, and a click on a heading posted
    // as the mouse would: both must be handled before the export ends.
    int battiti = 0;
    // Every 10 ms the beat adds 1 only while the job is running, counting event-loop turns during
    // the export.
    QTimer battito;
    battito.setInterval(10);
    connect(&battito, &QTimer::timeout, &r.f, [&] { battiti += r.f.lavoroInCorso(); });
    bool ordinatoDurante = false;
    // A layout change while the job runs shows that the header click was handled before the export
    // ended.
    connect(r.m(), &QAbstractItemModel::layoutChanged, &r.f,
            [&] { ordinatoDurante = ordinatoDurante || r.f.lavoroInCorso(); });
    QString errore;
    QVERIFY2(r.f.avviaEsportazioneXlsx(xlsx, &errore), qPrintable(errore));
    battito.start();
    QHeaderView* h = r.f.tabella()->horizontalHeader();
    // Five pixels into the errors section, which lands the click on that column.
    const QPoint p(h->sectionViewportPosition(int(Colonna::Errori)) + 5, h->height() / 2);
    // Posted, not sent: press and release wait in the queue and are handled only if the event loop
    // keeps running while the workbook is written.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(h->viewport(),
                                    new QMouseEvent(t, p, h->viewport()->mapToGlobal(p),
                                                    Qt::LeftButton, Qt::LeftButton, {}));
    // A pupil finishes an exercise meanwhile: the workbook keeps the rows it started with.
    c.esercizio(QStringLiteral("Verdi Luca"), 14, 101);
    QCOMPARE(r.fineLavoro(), QString());
    // At least three beats prove the loop ran for about 30 ms or more during the job.
    QVERIFY2(battiti >= 3, qPrintable(QString::number(battiti)));
    QVERIFY(ordinatoDurante);
    QCOMPARE(r.f.modello().colonnaOrdinata(), int(Colonna::Errori));
    // unzip -p prints the worksheet XML to standard output. The first 1000 bytes are enough to
    // include the dimension element.
    const QByteArray foglio = [&] {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        unzip.waitForFinished(60000);
        return unzip.readAllStandardOutput().left(1000);
    }();
    // A1:G20001 means seven columns and one header row plus 20000 records. The record added during
    // the export is not in the workbook.
    QVERIFY2(foglio.contains(QStringLiteral("<dimension ref=\"A1:G%1\"/>").arg(Righe + 1).toUtf8()),
             foglio.constData());
    // The appended record reaches the table once the export is over.
    QTRY_COMPARE(r.m()->rowCount(), Righe + 1);
}

void TestFinestraRegistro::unEsportazioneAnnullataNonLasciaFile_data()
{
    QTest::addColumn<bool>("chiusa");
    QTest::newRow("annullata") << false;
    QTest::newRow("finestra chiusa mentre esporta") << true;
}

void TestFinestraRegistro::unEsportazioneAnnullataNonLasciaFile()
{
    QFETCH(bool, chiusa);
    Classe c;
    classeGrande(c, 10000);
    // Held in a unique_ptr so the window can be destroyed while the export runs.
    auto r = std::make_unique<Aperto>(c);
    QTRY_COMPARE_WITH_TIMEOUT(r->m()->rowCount(), 10000, 60000);
    QTemporaryDir uscita;
    // Attached before the start, so an early finish is not missed.
    QSignalSpy fine(&r->f, &FinestraRegistro::lavoroFinito);
    QVERIFY(r->f.avviaEsportazioneXlsx(uscita.filePath(QStringLiteral("classe.xlsx"))));
    if (chiusa) {
        // Destroying the window mid-export must not leave a partial workbook behind.
        r.reset(); // the register goes: the workbook's thread must stop first
    } else {
        // After cancelling, the finish signal's second argument must be true.
        r->f.annullaLavoro();
        QVERIFY(fine.wait(60000));
        QCOMPARE(fine.first().at(1).toBool(), true);
    }
    // In both cases the output folder must end up empty, hidden files included.
    QCOMPARE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFinestraRegistro::unaModificaInMezzoAlFileSiVede()
{
    // Corrected by hand in an editor while the pupils go on: same length, records after it.
    Classe c;
    c.classeDiProva();
    // Polling every 100 ms without notifications. The third field is passed as 300.
    FinestraRegistro f(c.dir.path(), OpzioniSorveglianza{100, false, 300});
    // Opens the CSV directly instead of the default source.
    f.apriFile(c.csv());
    f.show();
    QTRY_COMPARE(f.tabella()->model()->rowCount(), 4);
    QByteArray csv = leggi(c.csv());
    // "Anna" and "Enza" have the same length, so the file keeps its size and only bytes in the
    // middle change.
    csv.replace("Bianchi Anna", "Bianchi Enza");
    // ReadWrite without Truncate overwrites from the start, leaving the size and the tail
    // unchanged.
    scrivi(c.csv(), csv, QIODevice::ReadWrite);
    c.esercizio(QStringLiteral("Verdi Luca"), 14, 101);
    // The record appended afterwards must arrive, and the edit earlier in the file must show too:
    // the new name present and the old one gone.
    QTRY_COMPARE(f.tabella()->model()->rowCount(), 5);
    QTRY_VERIFY(
        colonna(f.tabella()->model(), Colonna::Alunno).contains(QStringLiteral("Bianchi Enza")));
    QVERIFY(
        !colonna(f.tabella()->model(), Colonna::Alunno).contains(QStringLiteral("Bianchi Anna")));
}

void TestFinestraRegistro::ilCompletamentoIgnoraGliAccenti()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    QLineEdit* filtro = r.f.filtroAlunno();
    filtro->setFocus();
    // An unaccented, lower-case prefix must give exactly one completion, the accented name.
    QTest::keyClicks(filtro, QStringLiteral("niccolo"));
    QCompleter* k = filtro->completer();
    QCOMPARE(k->completionCount(), 1);
    QCOMPARE(k->currentCompletion(), QStringLiteral("Niccolò Fabbri"));
    filtro->clear();
    // The case of the typed prefix must not matter.
    QTest::keyClicks(filtro, QStringLiteral("ROSS"));
    QCOMPARE(k->currentCompletion(), QStringLiteral("Rossi Mario"));
}

void TestFinestraRegistro::leInformazioniDiconoLaVersione()
{
    Classe c;
    Aperto r(c);
    QString testo;
    // The zero-delay timer runs from the event loop once control returns to it, as in a modal
    // box's own loop. It records the text and closes the box. If no modal box is active, `testo`
    // stays empty and the check fails.
    QTimer::singleShot(0, &r.f, [&testo] {
        auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!m)
            return;
        testo = m->text();
        m->accept();
    });
    // Triggers every action whose text is "&Informazioni".
    for (QAction* a : r.f.findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Informazioni"))
            a->trigger();
    // VELMORA_VERSIONE is joined to the literal at compile time, so the check uses the same text
    // the program was built with.
    QVERIFY2(testo.contains(QStringLiteral("Versione " VELMORA_VERSIONE)), qPrintable(testo));
}

void TestFinestraRegistro::ilFileScelto()
{
    Classe c;
    c.classeDiProva();
    FinestraRegistro f(c.dir.path());
    // Opening the text file directly must read the same 4 records and name that file as the
    // source.
    f.apriFile(c.dir.filePath(QStringLiteral("ris/DatiLett.txt")));
    f.show();
    QTRY_COMPARE(f.tabella()->model()->rowCount(), 4);
    QVERIFY(f.sorgente().contains(QStringLiteral("DatiLett.txt")));
}

void TestFinestraRegistro::laCartellaDeiRisultatiScelta_data()
{
    // `conferma` is the answer to the question. `percorsoQui` decides whether a percorso.txt
    // pointing elsewhere sits in the folder the register starts in.
    QTest::addColumn<bool>("conferma");
    QTest::addColumn<bool>("percorsoQui"); // a percorso.txt where the register started
    QTest::newRow("confermata") << true << false;
    QTest::newRow("non confermata") << false << false;
    QTest::newRow("confermata, ma ne vale un altro") << true << true;
}

void TestFinestraRegistro::laCartellaDeiRisultatiScelta()
{
    QFETCH(bool, conferma);
    QFETCH(bool, percorsoQui);
    QTemporaryDir dir;
    const QString lavoro = dir.filePath(QStringLiteral("lavoro"));
    const QString classe = dir.filePath(QStringLiteral("classe 3"));
    // Where the user's percorso.txt is expected to be written under the redirected config home.
    const QString utente = dir.filePath(QStringLiteral("config/velmora/percorso.txt"));
    // Restores both variables when the function returns, on early returns after a failed check as
    // well.
    const auto ripristino =
        qScopeGuard([casa = qgetenv("XDG_CONFIG_HOME"), sistema = qgetenv("XDG_CONFIG_DIRS")] {
            qputenv("XDG_CONFIG_HOME", casa);
            qputenv("XDG_CONFIG_DIRS", sistema);
        });
    // Both the user's and the system's config folders point into the temporary folder, so nothing
    // outside it is read or written.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("xdg"))));
    QVERIFY(QDir().mkpath(lavoro));
    // The chosen class folder, whose name contains a space, gets a CSV with a header and one
    // record.
    scrivi(classe + QStringLiteral("/DatiLett.csv"),
           "Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n"
           "Rossi Mario; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4\r\n");
    if (percorsoQui)
        scrivi(lavoro + QStringLiteral("/percorso.txt"), "/srv/altrove/\r\n");
    FinestraRegistro f(lavoro);
    f.apriPredefinita();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // The teacher picks the folder, reads the question and the technician's command, answers.
    QStringList messaggi;
    // Every 20 ms it answers whatever modal dialog is active, since each one blocks the code that
    // opened it.
    QTimer risposte;
    connect(&risposte, &QTimer::timeout, this, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* scelta = qobject_cast<QFileDialog*>(w)) {
            // Typed as a path in the name field: selectFile() leaves that field alone once it
            // has the keyboard, and the dialog would answer with the folder it opened on.
            auto* nome = scelta->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nome);
            nome->setText(classe);
            // Chosen at once: accept() may wait for the dialog's own listing of the folder.
            static_cast<QDialog*>(scelta)->done(QDialog::Accepted);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            messaggi << box->text();
            // A box with a No button is the question. It gets No only when the row says not to
            // confirm. Every other box, and a confirmed question, gets its first button.
            const bool domanda = box->button(QMessageBox::No) != nullptr;
            (domanda && !conferma ? box->button(QMessageBox::No) : box->buttons().first())->click();
        }
    });
    risposte.start(20);
    const QList<QAction*> azioni = f.findChildren<QAction*>();
    // Finds the menu action by its exact text, accelerator included.
    const auto voce = std::find_if(azioni.begin(), azioni.end(), [](QAction* a) {
        return a->text() == u"Cartella dei &risultati...";
    });
    QVERIFY(voce != azioni.end());
    (*voce)->trigger();
    QTRY_VERIFY(!messaggi.isEmpty());
    // The question must name the chosen folder, the user's percorso.txt, and a "sudo mkdir -p"
    // command.
    QVERIFY2(messaggi.first().contains(classe) && messaggi.first().contains(utente) &&
                 messaggi.first().contains(QStringLiteral("sudo mkdir -p")),
             qPrintable(messaggi.first()));
    // The user's percorso.txt exists only after a yes.
    QCOMPARE(QFile::exists(utente), conferma);
    if (!conferma)
        return;
    QFile scritto(utente);
    QVERIFY(scritto.open(QIODevice::ReadOnly));
    // The written content is the folder path with a trailing slash and an LF line end.
    QCOMPARE(scritto.readAll(), classe.toUtf8() + "/\n");
    if (percorsoQui) {
        // A second message must point at the starting folder's percorso.txt.
        QTRY_COMPARE(messaggi.size(), 2);
        QVERIFY2(messaggi.last().contains(lavoro + QStringLiteral("/percorso.txt")),
                 qPrintable(messaggi.last()));
    } else {
        // The register reads the chosen folder at once.
        QTRY_COMPARE(f.tabella()->model()->rowCount(), 1);
        // The source text is compared against the HTML-escaped path.
        QVERIFY(f.sorgente().contains(classe.toHtmlEscaped()));
    }
}

// Creates the application object the widgets need and runs every private slot in declaration
// order.
QTEST_MAIN(TestFinestraRegistro)
#include "tst_finestra_registro.moc"
