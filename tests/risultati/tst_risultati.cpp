// Scoring, the result text and the results files on a real disk.

#include "results/punteggio.h"
#include "results/risultati.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {
// A fixed moment, so every record line can be compared byte for byte; the records show it month
// first, then day, year and time.
const QDateTime Quando(QDate(2006, 11, 30), QTime(10, 7, 45));
// ScriviRisultati takes the clock as a callable; passing this function keeps every written
// timestamp equal to Quando.
QDateTime quando()
{
    return Quando;
}

// An unopenable or missing file reads as an empty array, so checks that need a file to exist use
// QFileInfo::isFile instead.
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY here ends only this helper on failure; the calling test records the failure and goes on.
void scrivi(const QString& percorso, const QByteArray& dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// The expected lines show how these values are laid out: 80 as "B/m: 80", 3 as "Err: 3", 4 as "Av:
// 4"; NomeEsercizio(1) gives the exercise name.
Record mario()
{
    return Record{QStringLiteral("Rossi Mario"), NomeEsercizio(1), 80, 3, 4};
}
} // namespace

class TestRisultati : public QObject
{
    Q_OBJECT
  private slots:
    void leBattuteAlMinutoSonoArrotondateInGiu_data();
    void leBattuteAlMinutoSonoArrotondateInGiu();
    void ilTestoDelRisultatoHaCampiAllineati();
    void ilPrimoEsercizioCreaIFileConIntestazione();
    void unFileEsistenteNonRiceveUnaSecondaIntestazione();
    void formatiDeiRecord_data();
    void formatiDeiRecord();
    void laCartellaDeiRisultati_data();
    void laCartellaDeiRisultati();
    void unaCartellaNonScrivibileVieneSegnalata();
    void scrittoriConcorrentiNonPerdonoNulla();
};

void TestRisultati::leBattuteAlMinutoSonoArrotondateInGiu_data()
{
    QTest::addColumn<int>("battute");
    QTest::addColumn<double>("secondi");
    QTest::addColumn<long long>("atteso");
    // 50 keys in 37.25 s is 50 * 60 / 37.25 = 80.5 per minute, truncated to 80; 300 in 45.5 s is
    // 395.6, giving 395; 7 in 0.25 s is exactly 1680.
    QTest::newRow("50 in 37.25") << 50 << 37.25 << 80LL;
    QTest::newRow("300 in 45.5") << 300 << 45.5 << 395LL;
    QTest::newRow("120 in 60") << 120 << 60.0 << 120LL;
    QTest::newRow("7 in 0.25") << 7 << 0.25 << 1680LL;
}

void TestRisultati::leBattuteAlMinutoSonoArrotondateInGiu()
{
    QFETCH(int, battute);
    QFETCH(double, secondi);
    QFETCH(long long, atteso);
    QCOMPARE(BattuteMinuto(battute, secondi), std::optional<long long>(atteso));
    // Zero seconds yields no value at all rather than a division by zero.
    QVERIFY(!BattuteMinuto(battute, 0).has_value());
}

void TestRisultati::ilTestoDelRisultatoHaCampiAllineati()
{
    // The level shown is the exercise number plus 10, after a leading space: 1 gives Liv11, 10
    // gives Liv20.
    QCOMPARE(NomeEsercizio(1), QStringLiteral(" VelmoraLettere Liv11"));
    QCOMPARE(NomeEsercizio(10), QStringLiteral(" VelmoraLettere Liv20"));
    const QString t = TestoRisultato(QStringLiteral("Lòpez Ànna"), NomeEsercizio(1), 1, 80, 3);
    QCOMPARE(t, QStringLiteral(
                    "\nAlunno Lòpez Ànna,   l'esercizio è finito !\nScrivi i tuoi risultati.\n\n"
                    "Esercizio :  VelmoraLettere Liv11 \n"
                    "Livello   :  11       \n"
                    "Battute/m :  80       \n"
                    "Errori    :  3        \n"));
    // A missing speed prints "-", and a value longer than its nine-column field keeps only its
    // first nine characters: 12345678901 shows as 123456789.
    const QString senzaTempo =
        TestoRisultato(QStringLiteral("A"), NomeEsercizio(10), 10, std::nullopt, 12345678901LL);
    QVERIFY(senzaTempo.contains(QStringLiteral("Battute/m :  -        \n")));
    QVERIFY(senzaTempo.contains(QStringLiteral("Errori    :  123456789\n")));
}

void TestRisultati::ilPrimoEsercizioCreaIFileConIntestazione()
{
    QTemporaryDir dir;
    // Only the first line of percorso.txt in the working folder names the results folder; its CRLF
    // is dropped, and the missing "ris" folder is created.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")),
           dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    // The text file is fixed width and the CSV is separated by semicolons, both with CRLF endings;
    // a header is written only when the file is new.
    QCOMPARE(leggi(dir.filePath(QStringLiteral("ris/DatiLett.txt"))),
             QByteArray("Nome alunno              Esercizio            Punti-B/m Errori    Data   "
                        "Ora          Avanz\r\n"
                        "Rossi Mario               VelmoraLettere Liv11 B/m: 80  Err: 3    "
                        "11-30-2006 10:07:45 Av: 4\r\n"));
    QCOMPARE(leggi(dir.filePath(QStringLiteral("ris/DatiLett.csv"))),
             QByteArray("Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n"
                        "Rossi Mario; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4\r\n"));
    // A second record is appended with no second header, so the CSV holds three lines: header and
    // two records.
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    const QByteArray testo = leggi(dir.filePath(QStringLiteral("ris/DatiLett.txt")));
    QCOMPARE(testo.count("Nome alunno"), 1);
    QVERIFY(testo.endsWith("Av: 4\r\nRossi Mario               VelmoraLettere Liv11 B/m: 80  Err: "
                           "3    11-30-2006 10:07:45 Av: 4\r\n"));
    QCOMPARE(leggi(dir.filePath(QStringLiteral("ris/DatiLett.csv"))).count("\r\n"), 3);
}

void TestRisultati::unFileEsistenteNonRiceveUnaSecondaIntestazione()
{
    QTemporaryDir dir;
    // An empty percorso.txt puts the results files in the working folder itself.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")), ""); // the working folder
    // Existing files, even empty ones, never get a header: the record is simply appended after
    // whatever they hold.
    scrivi(dir.filePath(QStringLiteral("DatiLett.txt")), "");
    scrivi(dir.filePath(QStringLiteral("DatiLett.csv")), "vecchio\r\n");
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    QVERIFY(leggi(dir.filePath(QStringLiteral("DatiLett.txt"))).startsWith("Rossi Mario"));
    QCOMPARE(leggi(dir.filePath(QStringLiteral("DatiLett.csv"))),
             QByteArray(
                 "vecchio\r\nRossi Mario; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4\r\n"));
}

void TestRisultati::formatiDeiRecord_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<qlonglong>("battute"); // -1: no time passed
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<QByteArray>("csv");
    // The text line cuts the name to 25 characters, while the CSV keeps all 30.
    QTest::newRow("nome di 30 caratteri")
        << QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz") + QStringLiteral("12") << 80LL
        << QByteArray("Abcdefghij Klmnopqrst Uvw VelmoraLettere Liv11 B/m: 80")
        << QByteArray("Abcdefghij Klmnopqrst Uvwxyz12; VelmoraLettere Liv11; 80;");
    // codificaAnsi writes accented letters as single bytes, not UTF-8.
    QTest::newRow("accenti") << QStringLiteral("Città Niccolò") << 80LL
                             << QByteArray("Citt\xe0 Niccol\xf2 ")
                             << QByteArray("Citt\xe0 Niccol\xf2;");
    // A name holding the separator is quoted in the CSV only.
    QTest::newRow("punto e virgola")
        << QStringLiteral("Rossi;Mario") << 80LL << QByteArray("Rossi;Mario ")
        << QByteArray("\"Rossi;Mario\"; VelmoraLettere");
    // Quotes inside a quoted CSV field are doubled.
    QTest::newRow("virgolette") << QStringLiteral("Rossi \"Mimmo\"") << 80LL
                                << QByteArray("Rossi \"Mimmo\" ")
                                << QByteArray("\"Rossi \"\"Mimmo\"\"\";");
    // A character the code page lacks becomes '?', while € still becomes one byte.
    QTest::newRow("fuori dal codice") << QStringLiteral("Łukasz €") << 80LL
                                      << QByteArray("?ukasz \x80") << QByteArray("?ukasz \x80;");
    // The text file's speed field holds four characters, so 123456 shows as "1234" right against
    // "Err:"; the CSV keeps the whole number.
    QTest::newRow("10000 e oltre")
        << QStringLiteral("Veloce") << 123456LL << QByteArray("Liv11 B/m: 1234Err: 3")
        << QByteArray("; 123456; 3;");
    // No elapsed time shows as "-" in both formats.
    QTest::newRow("tempo zero") << QStringLiteral("Subito") << -1LL
                                << QByteArray("Liv11 B/m: -   Err: 3")
                                << QByteArray("Liv11; -; 3;");
}

void TestRisultati::formatiDeiRecord()
{
    QFETCH(QString, nome);
    QFETCH(qlonglong, battute);
    QFETCH(QByteArray, testo);
    QFETCH(QByteArray, csv);
    Record r = mario();
    r.nomeAlunno = nome;
    // The column's -1 stands for a record with no speed.
    r.battuteMinuto = battute < 0 ? std::nullopt : std::optional<long long>(battute);
    const QByteArray rigaTxt = codificaAnsi(rigaTesto(r, Quando));
    const QByteArray rigaCsvAnsi = codificaAnsi(rigaCsv(r, Quando));
    // Every text line is 91 bytes before its line ending, whatever the name, accents or numbers.
    QCOMPARE(rigaTxt.size(), 91);
    QVERIFY2(rigaTxt.contains(testo), rigaTxt.constData());
    QVERIFY2(rigaCsvAnsi.contains(csv), rigaCsvAnsi.constData());
}

void TestRisultati::laCartellaDeiRisultati_data()
{
    QTest::addColumn<QString>("nomeFile");     // empty: no results-folder file
    QTest::addColumn<QByteArray>("contenuto"); // %1 is the test folder
    QTest::addColumn<QString>("attesoTesto");  // relative to the test folder
    QTest::newRow("vuoto") << "percorso.txt" << QByteArray() << "DatiLett.txt";
    // The results-folder file is found whatever the case of its name.
    QTest::newRow("con la maiuscola")
        << "Percorso.txt" << QByteArray("%1/a/\r\n") << "a/DatiLett.txt";
    QTest::newRow("tutto maiuscolo")
        << "PERCORSO.TXT" << QByteArray("%1/b/\r\nseconda riga\r\n") << "b/DatiLett.txt";
    // The folder is joined to the file name with no separator added, so "c" gives cDatiLett.txt
    // beside percorso.txt.
    QTest::newRow("senza separatore finale")
        << "percorso.txt" << QByteArray("%1/c\r\n") << "cDatiLett.txt";
    // Nested folders that do not exist are created, and a bare LF ending is accepted too.
    QTest::newRow("cartella mancante")
        << "percorso.txt" << QByteArray("%1/nuova/sotto/\n") << "nuova/sotto/DatiLett.txt";
    // A relative folder is resolved against the working folder.
    QTest::newRow("relativa") << "percorso.txt" << QByteArray("rel/\r\n") << "rel/DatiLett.txt";
}

void TestRisultati::laCartellaDeiRisultati()
{
    QFETCH(QString, nomeFile);
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, attesoTesto);
    QTemporaryDir dir;
    if (!nomeFile.isEmpty())
        scrivi(dir.filePath(nomeFile), QString::fromUtf8(contenuto).arg(dir.path()).toUtf8());
    QVERIFY(ScriviRisultati(mario(), dir.path(), quando).falliti.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(attesoTesto)).isFile());
    QString csv = attesoTesto;
    // The CSV sits beside the text file under the same base name.
    csv.replace(QStringLiteral(".txt"), QStringLiteral(".csv"));
    QVERIFY(QFileInfo(dir.filePath(csv)).isFile());
}

void TestRisultati::unaCartellaNonScrivibileVieneSegnalata()
{
    QTemporaryDir dir;
    // Under a plain file no folder can be made, not even by root.
    scrivi(dir.filePath(QStringLiteral("file")), "x");
    scrivi(dir.filePath(QStringLiteral("percorso.txt")),
           dir.filePath(QStringLiteral("file/ris/")).toUtf8());
    // Both files fail, listed as full paths in the order text file, then CSV.
    const QStringList falliti = ScriviRisultati(mario(), dir.path(), quando).falliti;
    QCOMPARE(falliti.size(), 2);
    QVERIFY(falliti.at(0).endsWith(QStringLiteral("DatiLett.txt")));
    QVERIFY(falliti.at(1).endsWith(QStringLiteral("DatiLett.csv")));
    // A repeated attempt fails the same way, and its message names both paths and says the record
    // was not saved.
    const QString nessuno = messaggioSalvataggio(ScriviRisultati(mario(), dir.path(), quando));
    QVERIFY(nessuno.contains(falliti.at(0)) && nessuno.contains(falliti.at(1)));
    QVERIFY(nessuno.contains(QStringLiteral("non è stato registrato")));

    // One file blocked by a folder of the same name: the other is still written.
    QTemporaryDir dir2;
    scrivi(dir2.filePath(QStringLiteral("percorso.txt")), "");
    // A folder named like the text file blocks only that file; the CSV is still written and listed
    // in salvati.
    QVERIFY(QDir(dir2.path()).mkdir(QStringLiteral("DatiLett.txt")));
    const EsitoSalvataggio uno = ScriviRisultati(mario(), dir2.path(), quando);
    QCOMPARE(uno.falliti.size(), 1);
    QVERIFY(uno.falliti.at(0).endsWith(QStringLiteral("DatiLett.txt")));
    QCOMPARE(uno.salvati.size(), 1);
    QVERIFY(uno.salvati.at(0).endsWith(QStringLiteral("DatiLett.csv")));
    // The pupil is told which file missed the record and which holds it.
    const QString messaggio = messaggioSalvataggio(uno);
    // The failed file is named before the file that holds the record.
    QVERIFY(messaggio.indexOf(uno.falliti.at(0)) < messaggio.indexOf(uno.salvati.at(0)));
    QVERIFY(messaggio.contains(QStringLiteral("registrato solo in")));
    QVERIFY(!messaggio.contains(QStringLiteral("non è stato registrato")));
    QVERIFY(leggi(dir2.filePath(QStringLiteral("DatiLett.csv"))).contains("Rossi Mario"));
}

void TestRisultati::scrittoriConcorrentiNonPerdonoNulla()
{
    QTemporaryDir dir;
    // All writers share one results folder that none of them has created yet.
    scrivi(dir.filePath(QStringLiteral("percorso.txt")),
           dir.filePath(QStringLiteral("condivisa/")).toUtf8() + "\r\n");
    constexpr int Scrittori = 8;
    constexpr int Record = 200;
    QElapsedTimer tempo;
    tempo.start();
    std::vector<std::unique_ptr<QProcess>> processi;
    for (int s = 0; s < Scrittori; ++s) {
        auto p = std::make_unique<QProcess>();
        // SCRITTORE is the path of the helper program, started with the working folder, its writer
        // number and its record count.
        p->start(QStringLiteral(SCRITTORE),
                 {dir.path(), QString::number(s), QString::number(Record)});
        processi.push_back(std::move(p));
    }
    for (auto& p : processi) {
        QVERIFY(p->waitForFinished(120000));
        // Exit code 0 means that writer saw no failed file in any of its records.
        QCOMPARE(p->exitCode(), 0);
    }
    // The elapsed time is only logged, never checked.
    qInfo("%d writers x %d records: %lld ms", Scrittori, Record, tempo.elapsed());
    for (const char* nome : {"condivisa/DatiLett.txt", "condivisa/DatiLett.csv"}) {
        const QList<QByteArray> righe = leggi(dir.filePath(QString::fromLatin1(nome))).split('\n');
        // Splitting on '\n' leaves one empty piece after the final line, so 8 * 200 records give
        // 1602 pieces: exactly one header however the writers raced.
        QCOMPARE(righe.size(), 1 + Scrittori * Record + 1); // header, records, empty tail
        QVERIFY(righe.last().isEmpty());
        QVERIFY(righe.first().startsWith("Nome alunno"));
        QSet<QByteArray> viste;
        for (int i = 1; i < righe.size() - 1; ++i) {
            const QByteArray& r = righe[i];
            // Each line starting with a writer's name and ending in '\r' shows that no two records
            // were interleaved within a line.
            QVERIFY2(r.startsWith("Scrittore ") && r.endsWith('\r'), r.constData());
            QVERIFY(!r.contains("Nome alunno"));
            if (QByteArray(nome).endsWith(".txt"))
                QCOMPARE(r.size(), 92);
            // The part before the exercise name is unique per writer and record, so 1600 distinct
            // keys over 1600 lines means none lost and none duplicated.
            viste.insert(r.left(r.indexOf(QByteArrayLiteral(" VelmoraLettere"))));
        }
        QCOMPARE(viste.size(), Scrittori * Record);
    }
}

// A QCoreApplication is enough, since these tests open no windows.
QTEST_GUILESS_MAIN(TestRisultati)
#include "tst_risultati.moc"
