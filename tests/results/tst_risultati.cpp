// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Scoring, the result text and the results files on a real disk.

#include "results/punteggio.h"
#include "results/risultati.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

// Tests the results writer of the typing exercises: the keystrokes-per-minute figure, the summary
// text shown to the pupil, the line formats of the table, the semicolon file and the mistakes
// file, and how these files are found, created and appended to on disk. Most tests point a
// percorso.txt at a folder, call ScriviRisultati with a fixed clock and compare the bytes read
// back with the header and record constants below. Others run the writer as separate processes:
// with a preloaded fault library that fakes a full disk or pauses, on a real full tmpfs, as many
// concurrent writers, or as two lab accounts. Those files are judged by difetti, numeroRecord and
// nomiDeiRecord. Tests that need root, unshare, setpriv or setfacl skip themselves when these are
// absent, and registering Sbaglio as a metatype lets it be a column of test data.
Q_DECLARE_METATYPE(velmora::Sbaglio)

namespace {
// The one moment every in-process record is stamped with; each expected table and semicolon line
// below contains it as "MM-dd-yyyy HH:mm:ss".
const QDateTime Quando(QDate(2006, 11, 30), QTime(10, 7, 45));
// Passed to ScriviRisultati as its clock, so every write in these tests gets the same timestamp.
QDateTime quando()
{
    return Quando;
}

// A file that cannot be opened reads as a null array, which QCOMPARE treats as equal to an empty
// one; tests that must tell a missing file from an empty one check esiste as well.
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are made first so a path such as "xdg/velmora/percorso.txt" can be written in one
// call.
void scrivi(const QString& percorso, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    // QVERIFY returns from this helper only; the failure is still recorded, but the calling test
    // goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// percorso.txt naming the folder that holds it.
const QByteArray Qui("./\r\n");

// The sample record: exercise 1 (shown as level 11), 80 keystrokes a minute, 3 errors and 4 as the
// progress value, matching the "B/m: 80", "Err: 3" and "Av: 4" fields of the table line.
Record mario()
{
    return Record{QStringLiteral("Rossi Mario"), NomeEsercizio(1), 80, 3, 4};
}

// The table's header line, checked by difetti at the same 91 characters as its records.
const QByteArray
    IntestazioneTxt("Nome alunno              Esercizio            Punti-B/m Errori    "
                    "Data   Ora          Avanz\r\n");
// Six semicolon fields, the count formato gives for DatiLett.csv.
const QByteArray IntestazioneCsv("Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n");
// The sample record in the table: the name padded to 25 columns, fixed-width fields, 91 characters
// before CR LF.
const QByteArray MarioTxt("Rossi Mario               VelmoraLettere Liv11 B/m: 80  Err: 3    "
                          "11-30-2006 10:07:45 Av: 4\r\n");
// In the semicolon file the numbers keep a leading space, the timestamp does not.
const QByteArray MarioCsv("Rossi Mario; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4\r\n");
// A second pupil's record, used as content already on disk before the sample record is added.
const QByteArray AnnaTxt("Bianchi Anna              VelmoraLettere Liv12 B/m: 75  Err: 1    "
                         "11-29-2006 09:00:00 Av: 4\r\n");
// The same earlier record in the semicolon file.
const QByteArray AnnaCsv("Bianchi Anna; VelmoraLettere Liv12; 75; 1;11-29-2006 09:00:00; 4\r\n");
// One record of the mistakes file is three lines sharing name, level and timestamp, one per wrong
// key; the second shows a pause with position, expected key and word left empty.
const QByteArray AnnaErrori("Bianchi Anna;12;11-29-2006 09:00:00;1;4;m;n;mamma;suoni simili\r\n"
                            "Bianchi Anna;12;11-29-2006 09:00:00;2;;;x;;pausa\r\n"
                            "Bianchi Anna;12;11-29-2006 09:00:00;3;1;m;M;mi;maiuscola\r\n");

// Used to tell a file that must stay absent from one that is only empty.
bool esiste(const QString& percorso)
{
    return QFileInfo::exists(percorso);
}

// Nine fields, the count formato gives for DatiErrori.csv.
const QByteArray
    IntestazioneErrori("Nome alunno;Livello;Data;Frase;Posizione;Atteso;Battuto;Parola;Tipo\r\n");
// The wrong keys the test's writer process appends with each record.
constexpr int SbagliPerRecord = 3;

// Each results file by its name: its header, a record's lines, what a line holds.
struct Formato
{
    QByteArray intestazione; // with its line end
    // difetti uses it to check that a record's lines stay together and numeroRecord to turn a line
    // count into a record count.
    int righe = 1;           // lines of one record
    int caratteri = 0;       // of every line; 0: any
    int campi = 0;           // semicolon fields of every line; 0: any
};
// Chosen by suffix: the table has fixed width, the mistakes file has three lines per record, and
// any other name, DatiLett.csv included, gets the six-field semicolon format.
Formato formato(const QString& file)
{
    if (file.endsWith(u"DatiLett.txt"))
        return {IntestazioneTxt, 1, 91, 0};
    if (file.endsWith(u"DatiErrori.csv"))
        return {IntestazioneErrori, SbagliPerRecord, 0, 9};
    return {IntestazioneCsv, 1, 0, 6};
}

// The name a line of a results file starts with.
QByteArray nomeDellaRiga(const QByteArray& riga, const QString& file)
{
    // The table's name column ends where the exercise column begins; a semicolon file's name is
    // its first field. A quoted name containing ';' is cut at that ';', which still compares equal
    // between the lines of one record.
    return riga.left(
        riga.indexOf(file.endsWith(u".txt") ? QByteArrayLiteral(" VelmoraLettere") : ";"));
}

// What is wrong with a results file, empty when nothing: its header first and only there, every
// line whole and ended by CR LF, 91 characters in the table, its number of fields in a semicolon
// file, a record's lines together. `record` receives the number of records.
QString difetti(const QByteArray& dati, const QString& file, int* record = nullptr)
{
    // The expected header without its CR LF, since each line is compared after its CR is dropped.
    const Formato f = formato(file);
    const QByteArray intestazione = f.intestazione.chopped(2);
    if (!dati.endsWith("\r\n"))
        return QStringLiteral("does not end with CR LF");
    // Splitting at LF leaves one empty item after the final CR LF; the loop stops before it, and
    // its absence is ruled out by the endsWith check above.
    const QList<QByteArray> righe = dati.split('\n'); // the last one empty
    for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
        // Each report names the line, counted from 1, and shows its text.
        const QString dove = QStringLiteral("line %1: ").arg(i + 1) + QString::fromLatin1(righe[i]);
        if (!righe[i].endsWith('\r'))
            return dove + QStringLiteral(" (LF without CR)");
        // Only the final CR is dropped, so a CR left inside the line is still caught by the next
        // check.
        const QByteArray riga = righe[i].chopped(1);
        if (riga.contains('\r'))
            return dove + QStringLiteral(" (a CR inside)");
        // True for exactly two cases: the first line equals the header, or a later line differs
        // from it. A missing header and a header repeated further down both fail here.
        if ((i == 0) != (riga == intestazione))
            return dove + QStringLiteral(" (the header belongs to the first line only)");
        if (f.caratteri && riga.size() != f.caratteri)
            return dove + QStringLiteral(" (%1 characters)").arg(riga.size());
        // A line of n fields has n - 1 semicolons; for the mistakes file 9 fields mean 8
        // semicolons.
        if (f.campi && riga.count(';') != f.campi - 1)
            return dove + QStringLiteral(" (%1 fields)").arg(riga.count(';') + 1);
        if (i > 0 && (i - 1) % f.righe != 0 &&
            nomeDellaRiga(riga, file) != nomeDellaRiga(righe[i - 1], file))
            return dove + QStringLiteral(" (a record's lines apart)");
    }
    // The item count minus the header and the trailing empty item is the number of data lines,
    // which must fill whole records: a header plus 6 mistake lines split into 8 items, 6 lines, 2
    // records.
    if ((righe.size() - 2) % f.righe != 0)
        return QStringLiteral("%1 lines after the header").arg(righe.size() - 2);
    if (record)
        *record = static_cast<int>(righe.size() - 2) / f.righe;
    return {};
}

int numeroRecord(const QByteArray& dati, const QString& file)
{
    // Every LF after the header's ends one line; the max keeps a null or empty file at 0 instead
    // of -1. The earlier mistakes record, with 4 LFs, gives (4 - 1) / 3 = 1.
    return std::max(0, static_cast<int>(dati.count('\n')) - 1) / formato(file).righe;
}

// The names of the records of a results file, each once.
QSet<QByteArray> nomiDeiRecord(const QByteArray& dati, const QString& file)
{
    QSet<QByteArray> nomi;
    // mid(1) skips the header and the empty item after the last CR LF is dropped, so the three
    // lines of a mistakes record yield one name. The concurrency tests expect as many names as
    // records, so a record lost or written twice shows up here.
    for (const QByteArray& r : dati.split('\n').mid(1))
        if (!r.isEmpty())
            nomi.insert(nomeDellaRiga(r, file));
    return nomi;
}

// Sorted file names, so a list of failed paths can be compared with the expected names in any
// order.
QStringList nomiFile(const QStringList& percorsi)
{
    QStringList nomi;
    for (const QString& p : percorsi)
        nomi << QFileInfo(p).fileName();
    nomi.sort();
    return nomi;
}

// The environment of a writer process with faults of the disk or the file system beneath it.
QProcessEnvironment ambienteConGuasti(const QStringList& guasti)
{
    // The library named by GUASTI is preloaded into the writer, where the GUASTO_* variables below
    // steer it.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GUASTI));
    // The sanitizer runtime then no longer comes first; it works all the same.
    ambiente.insert(QStringLiteral("ASAN_OPTIONS"),
                    ambiente.value(QStringLiteral("ASAN_OPTIONS")) +
                        QStringLiteral(":verify_asan_link_order=0"));
    // Each fault is "NAME=value", split at its first '='; section(…, 1) keeps the rest whole, so a
    // value may itself contain '='.
    for (const QString& g : guasti)
        ambiente.insert(g.section(QLatin1Char('='), 0, 0), g.section(QLatin1Char('='), 1));
    return ambiente;
}

// The writer as a process of its own.
std::unique_ptr<QProcess> avviaScrittore(const QString& cartellaLavoro, int numero, int record,
                                         const QStringList& guasti)
{
    // The process is started but not waited for; callers choose how long to wait and whether to
    // kill it.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ambienteConGuasti(guasti));
    // The writer's arguments are the work folder, the writer's number and how many records it
    // writes.
    p->start(QStringLiteral(SCRITTORE),
             {cartellaLavoro, QString::number(numero), QString::number(record)});
    return p;
}

// Runs the writer to its end; the results files that did not get a record.
QStringList scriviConGuasti(const QString& cartellaLavoro, const QStringList& guasti)
{
    // Writer number 1, one record.
    auto p = avviaScrittore(cartellaLavoro, 1, 1, guasti);
    // The returned list then holds a text no results path can equal, so comparisons with expected
    // failures fail.
    if (!p->waitForFinished(60000))
        return {QStringLiteral("(the writer did not end)")};
    // Whatever the writer printed to stderr is passed on as a warning, to show why a test failed.
    const QByteArray errori = p->readAllStandardError();
    if (!errori.isEmpty())
        qWarning("%s", errori.constData());
    QStringList falliti;
    // Each stdout line "FALLITO <path>" names a file that missed the record; mid(8) drops the
    // eight-character prefix.
    for (const QByteArray& riga : p->readAllStandardOutput().split('\n'))
        if (riga.startsWith("FALLITO "))
            falliti << QString::fromLocal8Bit(riga.mid(8));
    return falliti;
}
} // namespace

// Each slot pair ending in _data feeds its test one row at a time; the real-disk, concurrency and
// account tests run external processes and may skip.
class TestRisultati : public QObject
{
    Q_OBJECT
  private:
    // A temporary home folder for the whole test case, so the default results folder is made under
    // it.
    QTemporaryDir m_casa;

  private slots:
    void initTestCase();
    void leBattuteAlMinutoSonoArrotondateInGiu_data();
    void leBattuteAlMinutoSonoArrotondateInGiu();
    void ilTestoDelRisultatoHaCampiAllineati();
    void ilPrimoEsercizioCreaIFileConIntestazione();
    void unFileEsistenteNonRiceveUnaSecondaIntestazione();
    void ilRecordIniziaSempreSuUnaRigaNuova_data();
    void ilRecordIniziaSempreSuUnaRigaNuova();
    void formatiDeiRecord_data();
    void formatiDeiRecord();
    void ogniNomeDaUnaRigaIntera();
    void laCartellaDeiRisultati_data();
    void laCartellaDeiRisultati();
    void unaCartellaNonScrivibileVieneSegnalata();
    void leRigheDegliErrori_data();
    void leRigheDegliErrori();
    void gliErroriVannoColRecordEUnloroGuastoNonAllarmaLAlunno();
    void iDueFileDiUnRecordHannoLaStessaOra_data();
    void iDueFileDiUnRecordHannoLaStessaOra();
    void unFileNuovoESDiChiPuoScrivereLaCartella_data();
    void unFileNuovoESDiChiPuoScrivereLaCartella();
    void dueAccountDelLaboratorioScrivonoInsieme_data();
    void dueAccountDelLaboratorioScrivonoInsieme();
    void unGuastoNonLasciaMezziRecordNeFileSenzaIntestazione_data();
    void unGuastoNonLasciaMezziRecordNeFileSenzaIntestazione();
    void unDiscoPienoVeroNonDanneggiaIFile_data();
    void unDiscoPienoVeroNonDanneggiaIFile();
    void scrittoriConcorrentiNonPerdonoNulla_data();
    void scrittoriConcorrentiNonPerdonoNulla();
    void unoScrittoreMortoOFermoDuranteLaCreazioneNonBloccaGliAltri_data();
    void unoScrittoreMortoOFermoDuranteLaCreazioneNonBloccaGliAltri();
};

// Runs once before every test, so every ScriviRisultati call and every writer started from here
// sees this HOME.
void TestRisultati::initTestCase()
{
    // The default folder stays inside the test.
    qputenv("HOME", QFile::encodeName(m_casa.path()));
}

void TestRisultati::leBattuteAlMinutoSonoArrotondateInGiu_data()
{
    // A count of keystrokes, the seconds they took and the whole keystrokes per minute expected.
    QTest::addColumn<int>("battute");
    QTest::addColumn<double>("secondi");
    QTest::addColumn<long long>("atteso");
    // The expected value is battute × 60 / secondi rounded down: 3000 / 37.25 is about 80.5,
    // giving 80.
    QTest::newRow("50 in 37.25") << 50 << 37.25 << 80LL;
    // 18000 / 45.5 is about 395.6, giving 395.
    QTest::newRow("300 in 45.5") << 300 << 45.5 << 395LL;
    QTest::newRow("120 in 60") << 120 << 60.0 << 120LL;
    // A quarter of a second: 420 / 0.25 = 1680, larger than the keystrokes themselves.
    QTest::newRow("7 in 0.25") << 7 << 0.25 << 1680LL;
}

void TestRisultati::leBattuteAlMinutoSonoArrotondateInGiu()
{
    QFETCH(int, battute);
    QFETCH(double, secondi);
    QFETCH(long long, atteso);
    // The value is wrapped in an optional, so a row that gives no value would fail here as well.
    QCOMPARE(BattuteMinuto(battute, secondi), std::optional<long long>(atteso));
    // Zero seconds yields no value for every row, whatever the count of keystrokes.
    QVERIFY(!BattuteMinuto(battute, 0).has_value());
}

void TestRisultati::ilTestoDelRisultatoHaCampiAllineati()
{
    // Exercise n is shown as level n + 10: exercise 1 is level 11, exercise 10 level 20.
    QCOMPARE(NomeEsercizio(1), QStringLiteral(" VelmoraLettere Liv11"));
    QCOMPARE(NomeEsercizio(10), QStringLiteral(" VelmoraLettere Liv20"));
    // Name, exercise name, level, keystrokes per minute and errors, built as a QString before any
    // encoding, so accented names appear unchanged.
    const QString t = TestoRisultato(QStringLiteral("Lòpez Ànna"), NomeEsercizio(1), 1, 80, 3);
    // Each value after "Livello", "Battute/m" and "Errori" is padded to nine characters.
    QCOMPARE(t, QStringLiteral(
                    "\nAlunno Lòpez Ànna,   l'esercizio è finito !\nScrivi i tuoi risultati.\n\n"
                    "Esercizio :  VelmoraLettere Liv11 \n"
                    "Livello   :  11       \n"
                    "Battute/m :  80       \n"
                    "Errori    :  3        \n"));
    // No speed and an error count of eleven digits, to check both fallbacks of the value column.
    const QString senzaTempo =
        TestoRisultato(QStringLiteral("A"), NomeEsercizio(10), 10, std::nullopt, 12345678901LL);
    // A missing speed prints as "-", padded like any value.
    QVERIFY(senzaTempo.contains(QStringLiteral("Battute/m :  -        \n")));
    // A value longer than nine characters keeps only its first nine: 12345678901 becomes
    // 123456789.
    QVERIFY(senzaTempo.contains(QStringLiteral("Errori    :  123456789\n")));
}

void TestRisultati::ilPrimoEsercizioCreaIFileConIntestazione()
{
    // Each test gets its own folder, removed when it ends.
    QTemporaryDir dir;
    // An absolute path to a folder that does not exist yet: the first write must make it.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")),
           dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    // An empty falliti list means both files received the record.
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    QCOMPARE(leggi(dir.filePath(QStringLiteral("ris/DatiLett.txt"))),
             QByteArray("Nome alunno              Esercizio            Punti-B/m Errori    Data   "
                        "Ora          Avanz\r\n"
                        "Rossi Mario               VelmoraLettere Liv11 B/m: 80  Err: 3    "
                        "11-30-2006 10:07:45 Av: 4\r\n"));
    QCOMPARE(leggi(dir.filePath(QStringLiteral("ris/DatiLett.csv"))),
             QByteArray("Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n"
                        "Rossi Mario; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4\r\n"));
    // A second exercise in the same folder must append, not restart the files.
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    const QByteArray testo = leggi(dir.filePath(QStringLiteral("ris/DatiLett.txt")));
    // The header appears once even after two records.
    QCOMPARE(testo.count("Nome alunno"), 1);
    QVERIFY(testo.endsWith("Av: 4\r\nRossi Mario               VelmoraLettere Liv11 B/m: 80  Err: "
                           "3    11-30-2006 10:07:45 Av: 4\r\n"));
    // Header plus two records: three CR LF in the semicolon file.
    QCOMPARE(leggi(dir.filePath(QStringLiteral("ris/DatiLett.csv"))).count("\r\n"), 3);
}

void TestRisultati::unFileEsistenteNonRiceveUnaSecondaIntestazione()
{
    QTemporaryDir dir;
    // percorso.txt names its own folder, so the results files are written beside it.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    scrivi(dir.filePath(QStringLiteral("DatiLett.txt")), IntestazioneTxt + AnnaTxt);
    // A first line that is not the header is still kept as it is and gets no header before it.
    scrivi(dir.filePath(QStringLiteral("DatiLett.csv")), "vecchio\r\n");
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    // An existing file with a complete last line is only appended to.
    QCOMPARE(leggi(dir.filePath(QStringLiteral("DatiLett.txt"))),
             IntestazioneTxt + AnnaTxt + MarioTxt);
    QCOMPARE(leggi(dir.filePath(QStringLiteral("DatiLett.csv"))),
             QByteArray("vecchio\r\n") + MarioCsv);
}

void TestRisultati::ilRecordIniziaSempreSuUnaRigaNuova_data()
{
    // The results file to prepare, its bytes before writing, and its bytes expected after the
    // sample record.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("prima");
    QTest::addColumn<QByteArray>("dopo");
    const QString txt = QStringLiteral("DatiLett.txt");
    const QString csv = QStringLiteral("DatiLett.csv");
    // A file cut inside a record gets CR LF before the new record, so the fragment stays on a line
    // of its own and the record starts a line.
    QTest::newRow("tabella tagliata a metà record")
        << txt << IntestazioneTxt + AnnaTxt.left(50)
        << IntestazioneTxt + AnnaTxt.left(50) + "\r\n" + MarioTxt;
    QTest::newRow("csv tagliato a metà record")
        << csv << IntestazioneCsv + AnnaCsv.left(20)
        << IntestazioneCsv + AnnaCsv.left(20) + "\r\n" + MarioCsv;
    // A file ending in a lone CR gets only the missing LF, which completes the earlier record.
    QTest::newRow("tagliato tra CR e LF")
        << txt << IntestazioneTxt + AnnaTxt.chopped(1) << IntestazioneTxt + AnnaTxt + MarioTxt;
    // Lines ended by LF alone are left as they are; the new record follows with its own CR LF.
    QTest::newRow("righe finite dal solo LF")
        << csv << QByteArray("vecchio\n") << QByteArray("vecchio\n") + MarioCsv;
    // An existing empty file used to stay without a header for good.
    QTest::newRow("file vuoto") << txt << QByteArray("") << IntestazioneTxt + MarioTxt;
    // A file holding only a leading part of the header, or only its first letter, gets the rest of
    // the header before the record.
    QTest::newRow("solo parte dell'intestazione")
        << txt << IntestazioneTxt.left(30) << IntestazioneTxt + MarioTxt;
    QTest::newRow("solo la prima lettera dell'intestazione")
        << txt << IntestazioneTxt.left(1) << IntestazioneTxt + MarioTxt;
    // A complete header lacking its line end gets CR LF and then the record.
    QTest::newRow("intestazione senza fine riga")
        << csv << IntestazioneCsv.chopped(2) << IntestazioneCsv + MarioCsv;
}

void TestRisultati::ilRecordIniziaSempreSuUnaRigaNuova()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, prima);
    QFETCH(QByteArray, dopo);
    QTemporaryDir dir;
    // Only the prepared file varies; the other results file is created fresh.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    scrivi(dir.filePath(nome), prima);
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    // Only the prepared file is compared; the other one is not checked here.
    QCOMPARE(leggi(dir.filePath(nome)), dopo);
}

void TestRisultati::formatiDeiRecord_data()
{
    // A pupil's name, a speed, a piece the encoded table line must contain and one the semicolon
    // line must contain.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<qlonglong>("battute"); // -1: no time passed
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<QByteArray>("csv");
    // A 30-character name is cut to 25 columns in the table, "…Uvw", while the semicolon file
    // keeps all of it.
    QTest::newRow("nome di 30 caratteri")
        << QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz") + QStringLiteral("12") << 80LL
        << QByteArray("Abcdefghij Klmnopqrst Uvw VelmoraLettere Liv11 B/m: 80")
        << QByteArray("Abcdefghij Klmnopqrst Uvwxyz12; VelmoraLettere Liv11; 80;");
    // Accented letters become one byte each in the single-byte encoding codificaAnsi produces.
    QTest::newRow("accenti") << QStringLiteral("Città Niccolò") << 80LL
                             << QByteArray("Citt\xe0 Niccol\xf2 ")
                             << QByteArray("Citt\xe0 Niccol\xf2;");
    // A name containing ';' is quoted in the semicolon file and left as it is in the table.
    QTest::newRow("punto e virgola")
        << QStringLiteral("Rossi;Mario") << 80LL << QByteArray("Rossi;Mario ")
        << QByteArray("\"Rossi;Mario\"; VelmoraLettere");
    // Quotes in the name make the semicolon field quoted, with each inner quote doubled.
    QTest::newRow("virgolette") << QStringLiteral("Rossi \"Mimmo\"") << 80LL
                                << QByteArray("Rossi \"Mimmo\" ")
                                << QByteArray("\"Rossi \"\"Mimmo\"\"\";");
    // A letter the single-byte code lacks becomes '?', while the euro sign has a byte of its own,
    // 0x80.
    QTest::newRow("fuori dal codice") << QStringLiteral("Łukasz €") << 80LL
                                      << QByteArray("?ukasz \x80") << QByteArray("?ukasz \x80;");
    // The table's speed column holds four characters, so 123456 is cut to "1234" and runs into
    // "Err:"; the semicolon file keeps the full number.
    QTest::newRow("10000 e oltre")
        << QStringLiteral("Veloce") << 123456LL << QByteArray("Liv11 B/m: 1234Err: 3")
        << QByteArray("; 123456; 3;");
    // A speed of -1 stands for no time passed, written as "-" in both files.
    QTest::newRow("tempo zero") << QStringLiteral("Subito") << -1LL
                                << QByteArray("Liv11 B/m: -   Err: 3")
                                << QByteArray("Liv11; -; 3;");
    // Outside the Basic Multilingual Plane: one character, one "?", two UTF-16 units.
    QTest::newRow("emoji") << QStringLiteral("Rossi \U0001F600 Mario") << 80LL
                           << QByteArray("Rossi ? Mario             VelmoraLettere")
                           << QByteArray("Rossi ? Mario;");
    QTest::newRow("emoji al taglio")
        << QStringLiteral("Abcdefghij Klmnopqrst Uv\U0001F600\U0001F600xyz") << 80LL
        << QByteArray("Abcdefghij Klmnopqrst Uv? VelmoraLettere")
        << QByteArray("Abcdefghij Klmnopqrst Uv??xyz;");
    QTest::newRow("bandiera e famiglia")
        << QStringLiteral("Ada \U0001F1EE\U0001F1F9 \U0001F468\u200D\U0001F469\u200D\U0001F467")
        << 80LL << QByteArray("Ada ?? ?????              VelmoraLettere")
        << QByteArray("Ada ?? ?????;");
    // A lone high surrogate, with no pair, still becomes a single '?'.
    QTest::newRow("surrogato isolato")
        << QString(QChar(0xD800)) + QStringLiteral("Eva") << 80LL
        << QByteArray("?Eva                      VelmoraLettere") << QByteArray("?Eva;");
    // Some input methods and pastes give the letter and then its accent.
    QTest::newRow("accento scomposto")
        << QStringLiteral("Niccolo\u0300 E\u0300lia") << 80LL
        << QByteArray("Niccol\xf2 \xc8lia              VelmoraLettere")
        << QByteArray("Niccol\xf2 \xc8lia;");
    // A combining mark with no precomposed letter to join becomes a '?' of its own.
    QTest::newRow("accento che non si compone")
        << QStringLiteral("Iq\u0300bal") << 80LL
        << QByteArray("Iq?bal                    VelmoraLettere") << QByteArray("Iq?bal;");
    // A reader that ends lines at CR or LF must still see one record.
    QTest::newRow("tabulazione e a capo") << QStringLiteral("Rossi\tMario\r\nBis") << 80LL
                                          << QByteArray("Rossi Mario  Bis          VelmoraLettere")
                                          << QByteArray("Rossi Mario  Bis; VelmoraLettere");
    // BEL, ESC, NEL, DEL and CR each become a space.
    QTest::newRow("altri caratteri di controllo")
        << QStringLiteral("A\u0007B\u001bC\u0085D\u007fE\rF") << 80LL
        << QByteArray("A B C D E F               VelmoraLettere") << QByteArray("A B C D E F;");
    // A byte order mark and a zero-width space are not in the code, so each becomes a visible '?'.
    QTest::newRow("invisibili") << QStringLiteral("\uFEFFAna\u200B") << 80LL
                                << QByteArray("?Ana?                     VelmoraLettere")
                                << QByteArray("?Ana?;");
}

void TestRisultati::formatiDeiRecord()
{
    QFETCH(QString, nome);
    QFETCH(qlonglong, battute);
    QFETCH(QByteArray, testo);
    QFETCH(QByteArray, csv);
    // The sample record with only the name and speed changed, so the rest of each line stays as in
    // the constants.
    Record r = mario();
    r.nomeAlunno = nome;
    // -1 in the data means no speed at all, an empty optional.
    r.battuteMinuto = battute < 0 ? std::nullopt : std::optional<long long>(battute);
    // Built and encoded directly first, so the expected pieces can be checked apart from the disk.
    const QByteArray rigaTxt = codificaAnsi(rigaTesto(r, Quando));
    const QByteArray rigaCsvAnsi = codificaAnsi(rigaCsv(r, Quando));
    // Whatever the name, the table line keeps 91 bytes.
    QCOMPARE(rigaTxt.size(), 91);
    QVERIFY2(rigaTxt.contains(testo), rigaTxt.constData());
    QVERIFY2(rigaCsvAnsi.contains(csv), rigaCsvAnsi.constData());

    // On disk: one whole line after the header in each file.
    QTemporaryDir dir;
    // Then the same record through ScriviRisultati into new files.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    QVERIFY(ScriviRisultati(r, dir.path(), quando).falliti.isEmpty());
    const QByteArray fileTxt = leggi(dir.filePath(QStringLiteral("DatiLett.txt")));
    const QByteArray fileCsv = leggi(dir.filePath(QStringLiteral("DatiLett.csv")));
    // The file holds exactly the header and the line built above, so ScriviRisultati writes the
    // same bytes rigaTesto and codificaAnsi produce.
    QCOMPARE(fileTxt, IntestazioneTxt + rigaTxt + "\r\n");
    QCOMPARE(fileCsv, IntestazioneCsv + rigaCsvAnsi + "\r\n");
    for (const QByteArray& f : {fileTxt, fileCsv}) {
        // Two CRs and two LFs, those of the header and the record: none came from the name.
        QCOMPARE(f.count('\r'), 2);
        QCOMPARE(f.count('\n'), 2);
    }
}

void TestRisultati::ogniNomeDaUnaRigaIntera()
{
    // Names of every kind of character a keyboard, an input method or a paste can give.
    const std::vector<std::pair<char32_t, char32_t>> gruppi{
        {0x20, 0x7e},       {0x00, 0x1f},     {0x7f, 0x9f},       {0xa0, 0xff},
        {0x152, 0x17e},     {0x300, 0x36f},   {0x2000, 0x206f},   {0x20ac, 0x20ac},
        {0xd800, 0xdfff},   {0xfe00, 0xfeff}, {0x1f1e6, 0x1f1ff}, {0x1f300, 0x1faff},
        {0x10000, 0x10ffff}};
    // A fixed seed makes each run draw the same 3000 names, so a failure repeats.
    QRandomGenerator caso(20061130);
    for (int prova = 0; prova < 3000; ++prova) {
        QString nome;
        // bounded's upper bound is exclusive: names of 1 to 39 characters.
        const int lunghezza = caso.bounded(1, 40);
        for (int i = 0; i < lunghezza; ++i) {
            const auto& [da, a] = gruppi[caso.bounded(static_cast<int>(gruppi.size()))];
            // A random code point in the chosen range; the + 1 makes its upper end reachable.
            const char32_t c = da + caso.bounded(static_cast<quint32>(a - da + 1));
            // A code point between 0xD800 and 0xDFFF is added as one UTF-16 unit, unpaired.
            if (c >= 0xd800 && c <= 0xdfff)
                nome += QChar(static_cast<char16_t>(c)); // a lone half of a pair
            else
                nome += QString::fromUcs4(&c, 1);
        }
        Record r = mario();
        r.nomeAlunno = nome;
        const QByteArray txt = codificaAnsi(rigaTesto(r, Quando));
        const QByteArray csv = codificaAnsi(rigaCsv(r, Quando));
        // The name as spaced hex of its UTF-8, printed with any failure so the name can be
        // rebuilt.
        const QByteArray mostra = nome.toUtf8().toHex(' ');
        QVERIFY2(txt.size() == 91, mostra.constData());
        // The date, time and progress stay at the end, so nothing in the name shifted the fixed
        // columns.
        QVERIFY2(txt.endsWith("11-30-2006 10:07:45 Av: 4"), mostra.constData());
        for (const QByteArray& riga : {txt, csv})
            for (char c : riga)
                QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, mostra.constData());
        // The fields after the name are untouched, so the name did not add a field.
        QVERIFY2(csv.endsWith("; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4"),
                 mostra.constData());
    }
}

void TestRisultati::laCartellaDeiRisultati_data()
{
    // The name given to the results-folder file, the text it holds and where the table is
    // expected.
    QTest::addColumn<QString>("nomeFile");     // empty: no results-folder file
    QTest::addColumn<QByteArray>("contenuto"); // %1 is the test folder
    QTest::addColumn<QString>("attesoTesto");  // relative to the test folder; ~ the home folder
    // With no such file, or an empty one, the results go to the default folder under HOME.
    QTest::newRow("nessuno") << "" << QByteArray() << "~/Aulamira/DatiLett.txt";
    QTest::newRow("vuoto") << "percorso.txt" << QByteArray() << "~/Aulamira/DatiLett.txt";
    // The file's name is matched without regard to case.
    QTest::newRow("con la maiuscola")
        << "Percorso.txt" << QByteArray("%1/a/\r\n") << "a/DatiLett.txt";
    // Only the first line names the folder; the second is ignored.
    QTest::newRow("tutto maiuscolo")
        << "PERCORSO.TXT" << QByteArray("%1/b/\r\nseconda riga\r\n") << "b/DatiLett.txt";
    // Spaces and tabs after the folder are dropped.
    QTest::newRow("spazi e tabulazione dopo la cartella")
        << "percorso.txt" << QByteArray("%1/a/  \t\r\n") << "a/DatiLett.txt";
    // A folder that exists gets the separator added.
    QTest::newRow("cartella esistente senza separatore finale")
        << "percorso.txt" << QByteArray("%1\r\n") << "DatiLett.txt";
    // A path whose last part does not exist is used as a plain prefix: "…/c" gives "cDatiLett.txt"
    // in the test folder.
    QTest::newRow("nome mancante senza separatore finale")
        << "percorso.txt" << QByteArray("%1/c\r\n") << "cDatiLett.txt";
    // Missing folders are made, and a line ended by LF alone is read the same.
    QTest::newRow("cartella mancante")
        << "percorso.txt" << QByteArray("%1/nuova/sotto/\n") << "nuova/sotto/DatiLett.txt";
    // A relative folder is taken from the folder passed to ScriviRisultati.
    QTest::newRow("relativa") << "percorso.txt" << QByteArray("rel/\r\n") << "rel/DatiLett.txt";
    // A leading "~" stands for HOME, which initTestCase set.
    QTest::newRow("tilde") << "percorso.txt" << QByteArray("~/classe/\r\n")
                           << "~/classe/DatiLett.txt";
}

void TestRisultati::laCartellaDeiRisultati()
{
    QFETCH(QString, nomeFile);
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, attesoTesto);
    QTemporaryDir dir;
    if (!nomeFile.isEmpty())
        scrivi(dir.filePath(nomeFile),
               QString::fromUtf8(contenuto).replace(QStringLiteral("%1"), dir.path()).toUtf8());
    const EsitoSalvataggio esito = ScriviRisultati(mario(), dir.path(), quando);
    QVERIFY(esito.falliti.isEmpty());
    // The expected path is built the same way as the rows describe it: "~" from the temporary
    // home, anything else from the test folder.
    QString testo = attesoTesto.startsWith(u'~') ? m_casa.path() + attesoTesto.mid(1)
                                                 : dir.filePath(attesoTesto);
    // The first saved path is the table; the semicolon file is found by changing its suffix.
    QCOMPARE(esito.salvati.value(0), testo);
    QVERIFY(QFileInfo(testo).isFile());
    // replace changes testo itself, now naming the semicolon file.
    QVERIFY(QFileInfo(testo.replace(QStringLiteral(".txt"), QStringLiteral(".csv"))).isFile());
    // The home folder is emptied and made again, so each row starts without the files of the row
    // before.
    QDir(m_casa.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_casa.path()));
}

void TestRisultati::unaCartellaNonScrivibileVieneSegnalata()
{
    QTemporaryDir dir;
    // Under a plain file no folder can be made, not even by root.
    scrivi(dir.filePath(QStringLiteral("file")), "x");
    // A results folder below a plain file, with no line end after it.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")),
           dir.filePath(QStringLiteral("file/ris/")).toUtf8());
    const QStringList falliti = ScriviRisultati(mario(), dir.path(), quando).falliti;
    // Both files fail, the table listed first.
    QCOMPARE(falliti.size(), 2);
    QVERIFY(falliti.at(0).endsWith(QStringLiteral("DatiLett.txt")));
    QVERIFY(falliti.at(1).endsWith(QStringLiteral("DatiLett.csv")));
    // ScriviRisultati runs a second time here only to build the message; it fails the same way.
    const QString nessuno = messaggioSalvataggio(ScriviRisultati(mario(), dir.path(), quando));
    QVERIFY(nessuno.contains(falliti.at(0)) && nessuno.contains(falliti.at(1)));
    // Why, in the pupil's language.
    QVERIFY2(nessuno.contains(falliti.at(0) + QStringLiteral(" (una parte del percorso non è una "
                                                             "cartella)")),
             qPrintable(nessuno));
    // This wording is used when no file received the record.
    QVERIFY(nessuno.contains(QStringLiteral("non è stato registrato")));

    // One file blocked by a folder of the same name: the other is still written.
    QTemporaryDir dir2;
    scrivi(dir2.filePath(QStringLiteral("percorso.txt")), Qui);
    // A folder named like the table stops only that file.
    QVERIFY(QDir(dir2.path()).mkdir(QStringLiteral("DatiLett.txt")));
    const EsitoSalvataggio uno = ScriviRisultati(mario(), dir2.path(), quando);
    QCOMPARE(uno.falliti.size(), 1);
    QVERIFY(uno.falliti.at(0).endsWith(QStringLiteral("DatiLett.txt")));
    QCOMPARE(uno.salvati.size(), 1);
    QVERIFY(uno.salvati.at(0).endsWith(QStringLiteral("DatiLett.csv")));
    // The pupil is told which file missed the record and which holds it.
    const QString messaggio = messaggioSalvataggio(uno);
    // The missed file is named before the one that holds the record.
    QVERIFY(messaggio.indexOf(uno.falliti.at(0)) < messaggio.indexOf(uno.salvati.at(0)));
    QVERIFY(messaggio.contains(QStringLiteral("registrato solo in")));
    QVERIFY(!messaggio.contains(QStringLiteral("non è stato registrato")));
    QVERIFY(leggi(dir2.filePath(QStringLiteral("DatiLett.csv"))).contains("Rossi Mario"));
}

void TestRisultati::unGuastoNonLasciaMezziRecordNeFileSenzaIntestazione_data()
{
    // The three files' contents before the write: null means no file, an empty array an empty
    // file.
    QTest::addColumn<QByteArray>("txtPrima"); // null: no file
    QTest::addColumn<QByteArray>("csvPrima");
    QTest::addColumn<QByteArray>("erroriPrima");
    // The fault library's GUASTO_FILE: part of a file name, so "DatiLett." hits both DatiLett
    // files and "Dati" all three.
    QTest::addColumn<QString>("guastoFile");
    // The bytes a file may still take before writes fail as on a full disk.
    QTest::addColumn<int>("spazio"); // bytes that still fit
    // The names of the files expected to miss the record, in sorted order since nomiFile sorts.
    QTest::addColumn<QStringList>("falliti");
    const QString txt = QStringLiteral("DatiLett.txt");
    const QString csv = QStringLiteral("DatiLett.csv");
    const QString err = QStringLiteral("DatiErrori.csv");
    const QByteArray anna[] = {IntestazioneTxt + AnnaTxt, IntestazioneCsv + AnnaCsv,
                               IntestazioneErrori + AnnaErrori};
    // Only 40 bytes fit, less than the 93-byte table line, so its record cannot fit whole.
    QTest::newRow("disco pieno a metà record della tabella")
        << anna[0] << anna[1] << anna[2] << txt << 40 << QStringList{txt};
    QTest::newRow("disco pieno a metà record del csv")
        << anna[0] << anna[1] << anna[2] << csv << 30 << QStringList{csv};
    // Both DatiLett files are hit and listed sorted, the semicolon file first.
    QTest::newRow("disco pieno a metà record, poi del tutto")
        << anna[0] << anna[1] << anna[2] << QStringLiteral("DatiLett.") << 20
        << QStringList{csv, txt};
    QTest::newRow("disco pieno nella seconda riga degli errori")
        << anna[0] << anna[1] << anna[2] << err << 90 << QStringList{err};
    // No files exist and every creation fails, so none may be left behind.
    QTest::newRow("disco pieno alla creazione")
        << QByteArray() << QByteArray() << QByteArray() << QStringLiteral("Dati") << 50
        << QStringList{err, csv, txt};
    // An empty table whose header does not fit must stay empty, not gain half a header.
    QTest::newRow("disco pieno nell'intestazione di un file vuoto")
        << QByteArray("") << QByteArray() << QByteArray() << txt << 50 << QStringList{txt};
    QTest::newRow("disco pieno nell'intestazione degli errori")
        << anna[0] << anna[1] << QByteArray("") << err << 30 << QStringList{err};
}

void TestRisultati::unGuastoNonLasciaMezziRecordNeFileSenzaIntestazione()
{
    QFETCH(QByteArray, txtPrima);
    QFETCH(QByteArray, csvPrima);
    QFETCH(QByteArray, erroriPrima);
    QFETCH(QString, guastoFile);
    QFETCH(int, spazio);
    QFETCH(QStringList, falliti);
    QTemporaryDir dir;
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    const std::pair<QString, QByteArray> file[] = {
        {dir.filePath(QStringLiteral("DatiLett.txt")), txtPrima},
        {dir.filePath(QStringLiteral("DatiLett.csv")), csvPrima},
        {dir.filePath(QStringLiteral("DatiErrori.csv")), erroriPrima}};
    // Only files with prior content, even empty, are created.
    for (const auto& [percorso, prima] : file)
        if (!prima.isNull())
            scrivi(percorso, prima);

    // One writer process, one record, with the fault and the room for this row.
    const QStringList mancati =
        scriviConGuasti(dir.path(), {QStringLiteral("GUASTO_FILE=") + guastoFile,
                                     QStringLiteral("GUASTO_SPAZIO=") + QString::number(spazio)});
    QCOMPARE(nomiFile(mancati), falliti);
    // Whole or absent: a file that missed the record is as it was, the others hold it whole.
    for (const auto& [percorso, prima] : file) {
        // A failed file is byte for byte what it was, and stays absent if it was absent.
        if (mancati.contains(percorso)) {
            QCOMPARE(esiste(percorso), !prima.isNull());
            QCOMPARE(leggi(percorso), prima);
        } else {
            const QByteArray dopo = leggi(percorso);
            // A file that got the record kept all it had before and gained one whole record.
            QVERIFY(dopo.startsWith(prima));
            QVERIFY2(difetti(dopo, percorso).isEmpty(), qPrintable(difetti(dopo, percorso)));
            QCOMPARE(numeroRecord(dopo, percorso), numeroRecord(prima, percorso) + 1);
        }
    }
    // Nothing half-made is left behind, not even hidden.
    QStringList attesi{QStringLiteral("percorso.txt")};
    for (const auto& [percorso, prima] : file)
        if (!prima.isNull() || !mancati.contains(percorso))
            attesi << QFileInfo(percorso).fileName();
    attesi.sort();
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             attesi);

    // With room again, the next record lands whole under a header.
    QVERIFY(scriviConGuasti(dir.path(), {}).isEmpty());
    for (const auto& [percorso, prima] : file) {
        int record = 0;
        QCOMPARE(difetti(leggi(percorso), percorso, &record), QString());
        // Files that missed the first record gain one record in total, the others two.
        QCOMPARE(record, numeroRecord(prima, percorso) + (mancati.contains(percorso) ? 1 : 2));
    }
}

void TestRisultati::unDiscoPienoVeroNonDanneggiaIFile_data()
{
    // Null means no table exists before the disk fills.
    QTest::addColumn<QByteArray>("txtPrima"); // null: no file
    // 44 lines of 93 bytes leave 4 bytes in the last page of the table: the next record is cut
    // by the kernel itself after 4 bytes.
    QByteArray quarantaquattro = IntestazioneTxt;
    // Header plus 43 records: 44 × 93 = 4092 bytes.
    for (int i = 0; i < 43; ++i)
        quarantaquattro += AnnaTxt;
    QTest::newRow("record a metà") << quarantaquattro;
    QTest::newRow("file nuovo") << QByteArray();
}

void TestRisultati::unDiscoPienoVeroNonDanneggiaIFile()
{
    QFETCH(QByteArray, txtPrima);
    // unshare makes the mount namespace in which a small tmpfs can be mounted.
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (sh.isEmpty())
        QSKIP("no unshare here: a real full disk cannot be made");
    QTemporaryDir dir;
    // The mount point; whatever was written here before the mount is hidden by it, which is why
    // the table is moved in by the script.
    const QString disco = dir.filePath(QStringLiteral("disco"));
    QVERIFY(QDir().mkpath(disco));
    // The results folder is the tmpfs for both writers in the script.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), disco.toUtf8() + "/\r\n");
    // The table is written beside percorso.txt and moved onto the tmpfs once it is mounted.
    if (!txtPrima.isNull())
        scrivi(dir.filePath(QStringLiteral("DatiLett.txt")), txtPrima);
    // A tmpfs of 64 KiB in a mount namespace of its own, seen by nobody else; filled to the last
    // page, then a writer; then room again, and another writer.
    const QString script = QStringLiteral(R"(
set -e
mount -t tmpfs -o size=64k tmpfs "$DISCO" || exit 77
if [ -f "$LAVORO/DatiLett.txt" ]; then mv "$LAVORO/DatiLett.txt" "$DISCO/"; fi
dd if=/dev/zero of="$DISCO/riempimento" bs=4096 2>/dev/null || true
"$SCRITTORE" "$LAVORO" 1 1 > "$LAVORO/pieno.txt" || true
mkdir "$LAVORO/pieno"
ls -A "$DISCO" > "$LAVORO/pieno/elenco"
for f in "$DISCO"/Dati*; do if [ -e "$f" ]; then cp "$f" "$LAVORO/pieno/"; fi; done
rm "$DISCO/riempimento"
"$SCRITTORE" "$LAVORO" 2 1 > "$LAVORO/libero.txt"
mkdir "$LAVORO/libero"
cp "$DISCO"/Dati* "$LAVORO/libero/"
)");
    QProcess p;
    // The script finds the mount point, the work folder and the writer through these variables.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DISCO"), disco);
    ambiente.insert(QStringLiteral("LAVORO"), dir.path());
    ambiente.insert(QStringLiteral("SCRITTORE"), QStringLiteral(SCRITTORE));
    p.setProcessEnvironment(ambiente);
    // Without root, a user namespace may still allow the mount.
    QStringList argomenti{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script};
    // -r maps the current user to root inside a new user namespace, which may permit the mount.
    if (::geteuid() != 0)
        argomenti.prepend(QStringLiteral("-r"));
    p.start(sh, argomenti);
    QVERIFY(p.waitForFinished(120000));
    // Skipped when the mount failed, or when the script failed before the first writer ran.
    if (p.exitCode() == 77 ||
        (p.exitCode() != 0 && !QFileInfo::exists(dir.filePath(QStringLiteral("pieno.txt")))))
        QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here (needs root or a user "
                                        "namespace): ") +
                         QString::fromLocal8Bit(p.readAllStandardError())));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

    const QByteArray pieno = leggi(dir.filePath(QStringLiteral("pieno.txt")));
    // On the full disk all three files missed the record.
    QVERIFY2(pieno.contains("DatiLett.txt") && pieno.contains("DatiLett.csv") &&
                 pieno.contains("DatiErrori.csv"),
             pieno.constData());
    const QString dopoPieno = dir.filePath(QStringLiteral("pieno/DatiLett.txt"));
    // The table is exactly as before, and stays absent if there was none.
    QCOMPARE(esiste(dopoPieno), !txtPrima.isNull());
    QCOMPARE(leggi(dopoPieno), txtPrima);
    // The files that did not exist were not left behind, even empty.
    QCOMPARE(esiste(dir.filePath(QStringLiteral("pieno/DatiLett.csv"))), false);
    QCOMPARE(esiste(dir.filePath(QStringLiteral("pieno/DatiErrori.csv"))), false);
    // Only the filler and the earlier table are on the tmpfs: no temporary file remains after the
    // failed writes.
    QCOMPARE(leggi(dir.filePath(QStringLiteral("pieno/elenco"))),
             QByteArray(txtPrima.isNull() ? "riempimento\n" : "DatiLett.txt\nriempimento\n"));

    // The second writer printed no failure.
    QCOMPARE(leggi(dir.filePath(QStringLiteral("libero.txt"))), QByteArray());
    for (const QString& nome :
         QStringList{QStringLiteral("DatiLett.txt"), QStringLiteral("DatiLett.csv"),
                     QStringLiteral("DatiErrori.csv")}) {
        int record = 0;
        QCOMPARE(difetti(leggi(dir.filePath(QStringLiteral("libero/") + nome)), nome, &record),
                 QString());
        // The table gains one record over what it had; the other two hold only the second writer's
        // record.
        QCOMPARE(record, nome == u"DatiLett.txt" ? numeroRecord(txtPrima, nome) + 1 : 1);
    }
}

void TestRisultati::scrittoriConcorrentiNonPerdonoNulla_data()
{
    QTest::addColumn<QStringList>("guasti");
    // The pause widens the moment between making a file and writing its header.
    const QStringList pausa{QStringLiteral("GUASTO_FILE=DatiLett"),
                            QStringLiteral("GUASTO_PAUSA_MS=100")};
    QTest::newRow("con i collegamenti fisici") << pausa;
    // The same race with hard links unavailable to the writer.
    QTest::newRow("senza collegamenti fisici") << pausa + QStringList{"GUASTO_SENZA_LINK=1"};
}

void TestRisultati::scrittoriConcorrentiNonPerdonoNulla()
{
    QFETCH(QStringList, guasti);
    QTemporaryDir dir;
    // A subfolder that does not exist yet, so the writers also race to make it.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")),
           dir.filePath(QStringLiteral("condivisa/")).toUtf8() + "\r\n");
    // 16 writers × 500 records = 8000 records expected in each file.
    constexpr int Scrittori = 16;
    constexpr int Record = 500;
    QElapsedTimer tempo;
    tempo.start();
    std::vector<std::unique_ptr<QProcess>> processi;
    // All writers are started before any is waited for, so they overlap.
    for (int s = 0; s < Scrittori; ++s)
        processi.push_back(avviaScrittore(dir.path(), s, Record, guasti));
    for (auto& p : processi) {
        // Up to ten minutes each; empty stdout means no writer reported a missed file.
        QVERIFY(p->waitForFinished(600000));
        QCOMPARE(p->readAllStandardOutput(), QByteArray());
        QCOMPARE(p->exitCode(), 0);
    }
    qInfo("%d writers x %d records: %lld ms", Scrittori, Record, tempo.elapsed());
    for (const QString& nome : QStringList{QStringLiteral("condivisa/DatiLett.txt"),
                                           QStringLiteral("condivisa/DatiLett.csv"),
                                           QStringLiteral("condivisa/DatiErrori.csv")}) {
        const QByteArray dati = leggi(dir.filePath(nome));
        int record = 0;
        const QString difetto = difetti(dati, nome, &record);
        QVERIFY2(difetto.isEmpty(), qPrintable(difetto));
        // Every record is present once, with no partial or merged line.
        QCOMPARE(record, Scrittori * Record);
        QCOMPARE(nomiDeiRecord(dati, nome).size(), Scrittori * Record);
    }
}

void TestRisultati::unoScrittoreMortoOFermoDuranteLaCreazioneNonBloccaGliAltri_data()
{
    QTest::addColumn<bool>("muore");
    // A dead writer's lock is free at once; a hanging one's is broken after 10 s.
    QTest::newRow("morto") << true;
    QTest::newRow("fermo") << false;
}

void TestRisultati::unoScrittoreMortoOFermoDuranteLaCreazioneNonBloccaGliAltri()
{
    QFETCH(bool, muore);
    QTemporaryDir dir;
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    // Without hard links, in both the paused writer and the one after it.
    const QStringList senzaLink{QStringLiteral("GUASTO_SENZA_LINK=1")};
    // Stopped while it makes the table, holding the creation lock: after its first try has
    // failed for want of hard links, at the second file it creates.
    auto primo =
        avviaScrittore(dir.path(), 1, 1,
                       senzaLink + QStringList{"GUASTO_FILE=DatiLett.txt", "GUASTO_PAUSA_MS=600000",
                                               "GUASTO_PAUSA_ALLA=2"});
    // The fault library announces the pause on stderr.
    primo->setReadChannel(QProcess::StandardError);
    // Each wait may take up to a minute; the loop ends when the pause marker arrives, and fails if
    // none comes.
    while (!primo->readAllStandardError().contains("GUASTO pausa"))
        QVERIFY(primo->waitForReadyRead(60000));
    // In the "fermo" row the first writer stays paused, still holding the lock.
    if (muore) {
        primo->kill();
        QVERIFY(primo->waitForFinished(60000));
    }

    QElapsedTimer attesa;
    attesa.start();
    // The next writer must finish and get both its records in, even with the lock still held.
    QVERIFY(scriviConGuasti(dir.path(), senzaLink).isEmpty());
    qInfo("the next writer waited %lld ms", attesa.elapsed());
    int record = 0;
    for (const QString& nome :
         QStringList{QStringLiteral("DatiLett.txt"), QStringLiteral("DatiErrori.csv")}) {
        // difetti overwrites record for each file; each must hold exactly the second writer's one
        // record.
        QCOMPARE(difetti(leggi(dir.filePath(nome)), nome, &record), QString());
        QCOMPARE(record, 1);
    }
    // No lock file is left once the second writer is done.
    QVERIFY(!esiste(dir.filePath(QStringLiteral(".DatiLett.txt.blocco"))));
    // What the first writer left is hidden from the teacher.
    for (const QString& nome : QDir(dir.path()).entryList(QDir::Files))
        QVERIFY2(nome == u"percorso.txt" || nome.startsWith(u"DatiLett.") ||
                     nome == u"DatiErrori.csv",
                 qPrintable(nome));
    // Ends the writer of the "fermo" row, and reaps the already killed one.
    primo->kill();
    primo->waitForFinished(60000);
}

void TestRisultati::leRigheDegliErrori_data()
{
    QTest::addColumn<QString>("nome");
    // Sbaglio's fields in the rows: sentence, position, expected key, key typed, word, a flag and
    // the kind.
    QTest::addColumn<Sbaglio>("sbaglio");
    QTest::addColumn<QByteArray>("riga");
    // Name, level 11 and the fixed timestamp start every line of the sample pupil.
    const QByteArray inizio("Rossi Mario;11;11-30-2006 10:07:45;");
    // Rows for the sample name get the common start; for another name coda is the whole expected
    // line.
    auto riga = [&](const char* caso, const Sbaglio& s, const QByteArray& coda,
                    const QString& nome = QStringLiteral("Rossi Mario")) {
        QTest::newRow(caso) << nome << s << (nome == u"Rossi Mario" ? inizio + coda : coda);
    };
    riga("doppia", {2, 18, u'c', u'h', QStringLiteral("orecchie"), false, TipoErrore::Doppia},
         "2;18;c;h;orecchie;doppia");
    riga("accenti", {1, 10, u'ò', u'o', QStringLiteral("può"), false, TipoErrore::Accento},
         "1;10;\xf2;o;pu\xf2;accento");
    // With no expected key, position and expected key are both empty.
    riga("pausa", {3, 0, std::nullopt, u'x', QString(), false, TipoErrore::Pausa}, "3;;;x;;pausa");
    // A ';' typed is written as PUNTOEVIRGOLA, so it never adds a field.
    riga("punto e virgola",
         {1, 4, u',', u';', QStringLiteral("era"), false, TipoErrore::Punteggiatura},
         "1;4;,;PUNTOEVIRGOLA;era;punteggiatura");
    // Enter, Backspace, Esc, Tab and space are written by name, the space on the expected side as
    // well.
    riga("Invio", {1, 0, std::nullopt, QChar(13), QString(), false, TipoErrore::Pausa},
         "1;;;INVIO;;pausa");
    riga("Indietro", {1, 2, u'a', QChar(8), QStringLiteral("ama"), false, TipoErrore::Correzione},
         "1;2;a;INDIETRO;ama;correzione");
    riga("Esc", {4, 7, u'o', QChar(27), QStringLiteral("molto"), false, TipoErrore::Esc},
         "4;7;o;ESC;molto;Esc");
    riga("Tab", {1, 1, u'a', QChar(9), QStringLiteral("ama"), false, TipoErrore::Altro},
         "1;1;a;TAB;ama;altro");
    riga("spazio atteso", {1, 3, u' ', u'c', QStringLiteral("un"), false, TipoErrore::ParoleUnite},
         "1;3;SPAZIO;c;un;parole unite");
    // A single quote typed becomes a quoted field with the quote doubled.
    riga("virgolette", {1, 1, u'a', u'"', QStringLiteral("ama"), false, TipoErrore::Altro},
         "1;1;a;\"\"\"\";ama;altro");
    // Any other control key is written as its code point.
    riga("altro carattere di controllo",
         {1, 1, u'a', QChar(1), QStringLiteral("ama"), false, TipoErrore::Altro},
         "1;1;a;U+0001;ama;altro");
    // A key outside the single-byte code is written as its code point, not as '?'.
    riga("fuori dal codice", {1, 1, u'l', u'ł', QStringLiteral("la"), false, TipoErrore::Altro},
         "1;1;l;U+0142;la;altro");
    // The euro sign is in the code and stays one byte.
    riga("euro, nel codice",
         {1, 1, u'e', u'€', QStringLiteral("era"), false, TipoErrore::TastoVicino},
         "1;1;e;\x80;era;tasto vicino");
    // A name with ';' is quoted, as in the semicolon results file.
    riga("nome col punto e virgola",
         {1, 1, u'a', u's', QStringLiteral("ama"), false, TipoErrore::TastoVicino},
         "\"Rossi;Mario\";11;11-30-2006 10:07:45;1;1;a;s;ama;tasto vicino",
         QStringLiteral("Rossi;Mario"));
}

void TestRisultati::leRigheDegliErrori()
{
    QFETCH(QString, nome);
    QFETCH(Sbaglio, sbaglio);
    QFETCH(QByteArray, riga);
    const std::vector<Sbaglio> uno{sbaglio};
    // The pair is the level and its mistakes; one mistake gives one line.
    const QStringList righe = righeErrori(nome, {11, uno}, Quando);
    QCOMPARE(righe.size(), 1);
    QCOMPARE(codificaAnsi(righe.front()), riga);
    // A name read back is the key typed.
    QCOMPARE(tastoDaNome(nomeTasto(sbaglio.battuto)), std::optional<QChar>(sbaglio.battuto));
}

void TestRisultati::gliErroriVannoColRecordEUnloroGuastoNonAllarmaLAlunno()
{
    QTemporaryDir dir;
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    const QString errori = dir.filePath(QStringLiteral("DatiErrori.csv"));
    // Without wrong keys no line, and no file.
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando, {11, {}}).falliti.isEmpty());
    QVERIFY(!esiste(errori));

    // 203 wrong keys: 200 lines, then the three left, counted by kind.
    std::vector<Sbaglio> sbagli(200,
                                {1, 0, std::nullopt, u'x', QString(), false, TipoErrore::Pausa});
    sbagli.push_back({4, 2, u'a', u's', QStringLiteral("ama"), false, TipoErrore::TastoVicino});
    sbagli.push_back({4, 0, std::nullopt, u'x', QString(), true, TipoErrore::TastoTenuto});
    sbagli.push_back({4, 0, std::nullopt, u'x', QString(), true, TipoErrore::TastoTenuto});
    const EsitoSalvataggio esito = ScriviRisultati(mario(), dir.path(), quando, {11, sbagli});
    // erroriMancati stays empty when the mistakes file was written.
    QVERIFY(esito.falliti.isEmpty() && esito.erroriMancati.isEmpty());
    const QByteArray dati = leggi(errori);
    const QList<QByteArray> righe = dati.split('\n');
    // Header, 200 lines, one summary line and the empty item after the last LF.
    QCOMPARE(righe.size(), 1 + 200 + 1 + 1);
    QCOMPARE(righe.front() + '\n', IntestazioneErrori);
    // Item 200 is the last written mistake; each item keeps its CR, since the split is at LF.
    QCOMPARE(righe.at(200), QByteArray("Rossi Mario;11;11-30-2006 10:07:45;1;;;x;;pausa\r"));
    // The summary line leaves the mistake fields empty and gives counts per kind, then the total
    // of the mistakes left out.
    QCOMPARE(righe.at(201), QByteArray("Rossi Mario;11;11-30-2006 10:07:45;;;;;"
                                       "tasto tenuto 2, tasto vicino 1;altri 3\r"));
    // The record carries the same second.
    QVERIFY(leggi(dir.filePath(QStringLiteral("DatiLett.csv"))).contains(";11-30-2006 10:07:45;"));

    // A folder where the file should be: the record is saved, the pupil hears nothing of it.
    QVERIFY(QFile::remove(errori));
    // A folder in the mistakes file's place makes that write fail.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DatiErrori.csv")));
    const EsitoSalvataggio senza = ScriviRisultati(mario(), dir.path(), quando, {11, sbagli});
    QVERIFY(senza.falliti.isEmpty());
    QCOMPARE(senza.salvati.size(), 2);
    // The missed mistakes file is reported with native separators, apart from falliti.
    QCOMPARE(senza.erroriMancati, QDir::toNativeSeparators(errori));
    QVERIFY(!senza.motivoErrori.isEmpty());
    // Only the mistakes are missing, so the pupil gets no message.
    QCOMPARE(messaggioSalvataggio(senza), QString());
}

void TestRisultati::iDueFileDiUnRecordHannoLaStessaOra_data()
{
    QTest::addColumn<QDateTime>("prima"); // the clock's first reading
    // One millisecond before a second ends, so a second reading would fall in the next second.
    QTest::newRow("al cambio del secondo") << QDateTime(QDate(2006, 11, 30), QTime(10, 7, 45, 999));
    // At the year's last millisecond, a second reading would change every field of the timestamp.
    QTest::newRow("a mezzanotte di capodanno")
        << QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59, 999));
}

void TestRisultati::iDueFileDiUnRecordHannoLaStessaOra()
{
    QFETCH(QDateTime, prima);
    QTemporaryDir dir;
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), Qui);
    // A clock a millisecond later at each reading: a second reading would cross the boundary.
    int letture = 0;
    // Each call returns the first reading plus one more millisecond than the call before.
    const auto orologio = [&] { return prima.addMSecs(letture++); };
    QVERIFY(ScriviRisultati(mario(), dir.path(), orologio).falliti.isEmpty());
    // The clock is read once per record, which is what keeps both files on the same time.
    QCOMPARE(letture, 1);
    // The expected time uses the same layout as the records.
    const QByteArray ora = prima.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")).toLatin1();
    QVERIFY(leggi(dir.filePath(QStringLiteral("DatiLett.txt"))).contains(ora + " Av: 4"));
    QVERIFY(leggi(dir.filePath(QStringLiteral("DatiLett.csv"))).contains(";" + ora + "; 4"));
}

namespace {
constexpr gid_t Alunni = 64000; // the pupils' group of the lab, with accounts 64001 and 64002

// Runs setfacl; false when it is missing or fails.
bool applicaAcl(const QString& argomenti, const QString& cartella)
{
    // splitCommand turns the row's text into arguments; the folder comes last.
    QProcess p;
    p.start(QStringLiteral("setfacl"), QProcess::splitCommand(argomenti) << cartella);
    // A setfacl that cannot be started never finishes, so a missing program also yields false.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct stat stato(const QString& percorso)
{
    // Zero-filled: the result of ::stat is not checked, so a failed call returns all zeros.
    struct stat st
    {
    };
    ::stat(QFile::encodeName(percorso).constData(), &st);
    return st;
}
} // namespace

void TestRisultati::unFileNuovoESDiChiPuoScrivereLaCartella_data()
{
    // The class folder's mode, the umask of the writing account, setfacl arguments, the expected
    // mode of new files, whether they belong to the folder's group, the expected mode of a
    // subfolder the writer makes, and whether the files were made earlier by root.
    QTest::addColumn<int>("modoCartella"); // the class folder, of the group Alunni
    QTest::addColumn<int>("umask");        // of the account writing
    QTest::addColumn<QString>("acl");      // setfacl's arguments for the folder; empty: none
    QTest::addColumn<int>("modoFile");
    QTest::addColumn<bool>("delGruppo");        // the file belongs to the folder's group
    QTest::addColumn<int>("modoSottocartella"); // a results folder the writer makes inside
    QTest::addColumn<bool>("giaFatti"); // the folder's files made before, by this account alone
    // Group write is kept on files and subfolder though umask 022 would remove it, since the
    // folder grants it to its group.
    QTest::newRow("di gruppo con setgid, umask 022")
        << 02775 << 022 << "" << 0664 << true << 02775 << false;
    QTest::newRow("di gruppo senza setgid") << 0775 << 022 << "" << 0664 << true << 0775 << false;
    // umask 077 keeps others out, as the folder does, while group write stays.
    QTest::newRow("umask 077") << 02770 << 077 << "" << 0660 << true << 02770 << false;
    // A folder its group cannot write gives plain 0644 files, not of its group.
    QTest::newRow("privata") << 0755 << 022 << "" << 0644 << false << 0755 << false;
    // With umask 000 the files still get 0664 and the subfolder 0775: nothing writable by others
    // beyond what the folder allows.
    QTest::newRow("umask 000 in una cartella privata")
        << 0755 << 0 << "" << 0664 << false << 0775 << false;
    // A folder open to all gives files open to all.
    QTest::newRow("aperta a tutti") << 0777 << 022 << "" << 0666 << true << 0777 << false;
    // The kernel gives the ACL's permissions, the umask aside: they stand as they are.
    QTest::newRow("ACL predefinita che apre al gruppo")
        << 0755 << 077 << "-m g:64000:rwx,d:g:64000:rwx" << 0664 << false << 0775 << false;
    QTest::newRow("ACL predefinita che chiude al gruppo")
        << 0775 << 022 << "-d -m g::r-x,m::r-x" << 0644 << false << 0755 << false;
    // Files made earlier by root, 0644 and root's group, must end up 0664 and of the pupils'
    // group.
    QTest::newRow("file di una versione precedente")
        << 02775 << 022 << "" << 0664 << true << 02775 << true;
}

void TestRisultati::unFileNuovoESDiChiPuoScrivereLaCartella()
{
    QFETCH(int, modoCartella);
    QFETCH(int, umask);
    QFETCH(QString, acl);
    QFETCH(int, modoFile);
    QFETCH(bool, delGruppo);
    QFETCH(int, modoSottocartella);
    QFETCH(bool, giaFatti);
    // Changing the group of a folder and the owner of files needs root.
    if (::geteuid() != 0)
        QSKIP("giving a folder to another group needs root");
    QTemporaryDir dir;
    const QString classe = dir.filePath(QStringLiteral("classe"));
    QVERIFY(QDir().mkpath(classe));
    // The class folder belongs to root and the pupils' group.
    QCOMPARE(::chown(QFile::encodeName(classe).constData(), 0, Alunni), 0);
    QCOMPARE(::chmod(QFile::encodeName(classe).constData(), static_cast<mode_t>(modoCartella)), 0);
    if (!acl.isEmpty() && !applicaAcl(acl, classe))
        QSKIP("setfacl (package acl) missing, or no ACLs on this file system");
    for (const char* nome : {"DatiLett.txt", "DatiLett.csv"}) {
        // The loop runs only in the row with files made before.
        if (!giaFatti)
            break;
        const QString file = QDir(classe).filePath(QString::fromLatin1(nome));
        scrivi(file, nome == QByteArray("DatiLett.txt") ? IntestazioneTxt : IntestazioneCsv);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    }
    // First the class folder itself, then a subfolder the writer must create.
    for (const QString& dove : {QStringLiteral("classe/"), QStringLiteral("classe/3A/")}) {
        scrivi(dir.filePath(QStringLiteral("percorso.txt")), dove.toUtf8());
        // The umask is process-wide, so it is set only around the call and then restored.
        const mode_t prima = ::umask(static_cast<mode_t>(umask));
        const EsitoSalvataggio esito = ScriviRisultati(mario(), dir.path(), quando);
        ::umask(prima);
        QVERIFY(esito.falliti.isEmpty());
        // Every saved file, new or made before, gets the row's mode and group.
        for (const QString& file : esito.salvati) {
            const struct stat st = stato(file);
            QCOMPARE(st.st_mode & 07777, static_cast<mode_t>(modoFile));
            QCOMPARE(st.st_gid == Alunni, delGruppo);
        }
    }
    const struct stat sotto = stato(dir.filePath(QStringLiteral("classe/3A")));
    // The subfolder made in the second round gets the row's mode.
    QCOMPARE(sotto.st_mode & 07777, static_cast<mode_t>(modoSottocartella));
}

void TestRisultati::dueAccountDelLaboratorioScrivonoInsieme_data()
{
    QTest::addColumn<int>("modoCartella"); // the class folder
    // The class folder's group: the pupils' group, or root's group in the ACL row.
    QTest::addColumn<bool>("delGruppo");   // of the pupils' group, else root's
    QTest::addColumn<QString>("acl");
    QTest::addColumn<QStringList>("guasti");
    QTest::newRow("cartella setgid") << 02775 << true << "" << QStringList{};
    QTest::newRow("cartella del gruppo senza setgid") << 0775 << true << "" << QStringList{};
    QTest::newRow("ACL predefinita")
        << 0755 << false << "-m g:64000:rwx,d:g:64000:rwx" << QStringList{};
    QTest::newRow("senza collegamenti fisici")
        << 02775 << true << "" << QStringList{QStringLiteral("GUASTO_SENZA_LINK=1")};
}

void TestRisultati::dueAccountDelLaboratorioScrivonoInsieme()
{
    QFETCH(int, modoCartella);
    QFETCH(bool, delGruppo);
    QFETCH(QString, acl);
    QFETCH(QStringList, guasti);
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        QSKIP("two accounts need root and setpriv");
    QTemporaryDir dir;
    // QTemporaryDir makes a folder only its owner can enter; 0755 lets the pupils' accounts reach
    // the class folder.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString classe = dir.filePath(QStringLiteral("classe3"));
    QVERIFY(QDir().mkpath(classe));
    QCOMPARE(::chown(QFile::encodeName(classe).constData(), 0, delGruppo ? Alunni : 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(classe).constData(), static_cast<mode_t>(modoCartella)), 0);
    if (!acl.isEmpty() && !applicaAcl(acl, classe))
        QSKIP("setfacl (package acl) missing, or no ACLs on this file system");
    // The technician's setting for the whole PC.
    scrivi(dir.filePath(QStringLiteral("xdg/velmora/percorso.txt")), classe.toUtf8() + "\n");
    // The pupils' accounts may not reach the build tree (a clone in a private temporary
    // folder): they run copies of the writer and of the fault library from here.
    const QString scrittore = dir.filePath(QStringLiteral("scrittore_concorrente"));
    const QString libreria = dir.filePath(QStringLiteral("libguasti.so"));
    // Both copies sit in the 0755 folder, where the pupils' accounts can reach them.
    QVERIFY(QFile::copy(QStringLiteral(SCRITTORE), scrittore));
    QVERIFY(QFile::copy(QStringLiteral(GUASTI), libreria));

    // Two accounts × 50 records: 100 records expected in each file.
    constexpr int Record = 50;
    std::vector<std::unique_ptr<QProcess>> account;
    for (int n = 1; n <= 2; ++n) {
        // The accounts 64001 and 64002.
        const uid_t uid = Alunni + static_cast<uid_t>(n);
        const QString casa = dir.filePath(QStringLiteral("casa%1").arg(n));
        // Each account's home and runtime folder belong to it alone, as XDG requires of the
        // runtime folder.
        for (const QString& c : {casa, casa + QStringLiteral("/.run")}) {
            QVERIFY(QDir().mkpath(c));
            QCOMPARE(::chown(QFile::encodeName(c).constData(), uid, Alunni), 0);
            QCOMPARE(::chmod(QFile::encodeName(c).constData(), 0700), 0);
        }
        // The first account ran an earlier version before the technician came.
        if (n == 1)
            scrivi(casa + QStringLiteral("/.config/velmora/percorso.txt"),
                   casa.toUtf8() + "/Aulamira/\r\n");
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = ambienteConGuasti(guasti);
        // The preloaded library is replaced by the copy the account can read.
        ambiente.insert(QStringLiteral("LD_PRELOAD"), libreria);
        ambiente.insert(QStringLiteral("HOME"), casa);
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/.config"));
        ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa + QStringLiteral("/.run"));
        ambiente.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("xdg")));
        p->setProcessEnvironment(ambiente);
        p->setWorkingDirectory(casa);
        // setpriv switches real and effective user and group, drops every supplementary group and
        // the inheritable capabilities; sh sets umask 022 and execs the writer, whose path is $0,
        // with the home, the account's number and the record count.
        p->start(setpriv,
                 {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(Alunni),
                  QStringLiteral("--clear-groups"), QStringLiteral("--inh-caps=-all"),
                  QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("umask 022; exec \"$0\" \"$@\""), scrittore, casa,
                  QString::number(n), QString::number(Record)});
        account.push_back(std::move(p));
    }
    for (auto& p : account) {
        QVERIFY(p->waitForFinished(300000));
        // On failure both outputs are shown.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardOutput() + p->readAllStandardError());
    }
    for (const QString& nome :
         QStringList{QStringLiteral("DatiLett.txt"), QStringLiteral("DatiLett.csv"),
                     QStringLiteral("DatiErrori.csv")}) {
        const QString file = QDir(classe).filePath(nome);
        const QByteArray dati = leggi(file);
        int record = 0;
        const QString difetto = difetti(dati, nome, &record);
        QVERIFY2(difetto.isEmpty(), qPrintable(difetto));
        QCOMPARE(record, 2 * Record);
        QCOMPARE(nomiDeiRecord(dati, nome).size(), 2 * Record);
        const struct stat st = stato(file);
        // Files must be writable by the group so both accounts can append, and not by others.
        QVERIFY2((st.st_mode & S_IWGRP) && !(st.st_mode & S_IWOTH),
                 qPrintable(QString::number(st.st_mode & 07777, 8)));
        // Without setgid a new file takes its creator's group, which setpriv set to the pupils'
        // group, so every row ends with that group.
        QCOMPARE(st.st_gid, Alunni);
    }
}

// Runs the test case without a GUI application.
QTEST_GUILESS_MAIN(TestRisultati)
#include "tst_risultati.moc"
