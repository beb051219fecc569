// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Following the results files on disk while the real writer, here or in other processes, appends.

#include "registro/lettore.h"
#include "results/risultati.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace velmora;
using namespace velmora::registro;

namespace {
// Every generated record carries this same moment, so rows differ only in the name.
// leRigheDanneggiateSiContano relies on its date appearing in a CSV row as 11-30-2006.
const QDateTime Quando(QDate(2006, 11, 30), QTime(10, 7, 45));

// One CSV row for a pupil called nome, encoded with codificaAnsi and closed by CRLF.
QByteArray riga(const QString& nome)
{
    return codificaAnsi(
               rigaCsv(Record{nome, QStringLiteral(" VelmoraLettere Liv11"), 80, 3, 4}, Quando)) +
           "\r\n";
}

// A whole CSV file: the header line, then one row per name in the order given.
QByteArray file(const QStringList& nomi)
{
    QByteArray b = codificaAnsi(intestazioneCsv()) + "\r\n";
    for (const QString& n : nomi)
        b += riga(n);
    return b;
}

// Writes all of dati, replacing the file by default or adding to its end with Append. A failed
// QVERIFY or QCOMPARE here returns only from scrivi, so the calling test goes on but is already
// marked failed.
void scrivi(const QString& percorso, const QByteArray& dati,
            QIODevice::OpenMode modo = QIODevice::Truncate)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | modo));
    QCOMPARE(f.write(dati), dati.size());
}

// The readings of one source, kept as the register keeps them: names by number.
struct Letture
{
    LettoreRisultati lettore;
    // Every name the source has sent so far. A record's nome is an index into this list, and each
    // reading adds only the names it has not sent before.
    QStringList nomi;
    Letture(const QString& csv, const QString& testo, bool fisso = false)
        : lettore(csv, testo, fisso)
    {
    }
    // A reading that starts over (daCapo) numbers its names against an empty list, so the old list
    // is dropped before the new names are appended. Otherwise the indices would point at stale
    // names.
    Lettura leggi()
    {
        Lettura l = lettore.leggi();
        if (l.daCapo)
            nomi.clear();
        nomi += l.lotto.nomi;
        return l;
    }
    // The names of the records one file brought.
    QStringList di(const Lettura& l, Formato f = Formato::Csv) const
    {
        // Keeps the records whose flags include the bit of file f, in the order read, and turns
        // each index into its name.
        QStringList n;
        for (const RecordLetto& r : l.lotto.record)
            if (r.segni & fonte(f))
                n << nomi[r.nome];
        return n;
    }
};

// A working folder whose percorso.txt names a results folder inside it.
struct Classe
{
    QTemporaryDir dir;
    // percorso.txt holds the ris/ path inside the temporary folder, followed by CRLF. The ris
    // folder itself is not created here.
    Classe()
    {
        scrivi(dir.filePath(QStringLiteral("percorso.txt")),
               dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    }
    QString ris(const QString& nome) const { return dir.filePath(QStringLiteral("ris/") + nome); }
    QString csv() const { return ris(FileCsv); }
    QString testo() const { return ris(FileTesto); }
    // Records one exercise through ScriviRisultati pointed at the working folder. The test fails
    // if any target ends up listed in falliti.
    void esercizio(const QString& nome) const
    {
        QVERIFY(ScriviRisultati(Record{nome, QStringLiteral(" VelmoraLettere Liv12"), 90, 1, 5},
                                dir.path())
                    .falliti.isEmpty());
    }
};
} // namespace

class TestLettore : public QObject
{
    Q_OBJECT
  private slots:
    void siLeggeSoloCioCheEStatoAggiunto();
    void unaRigaSenzaFineAspettaDiEssereCompleta();
    void unFileCambiatoSiRileggeDaCapo_data();
    void unFileCambiatoSiRileggeDaCapo();
    void unFileSparitoPerUnMomentoRiprendeDaDoveEra();
    void iFileSiTrovanoInQualsiasiMaiuscola_data();
    void iFileSiTrovanoInQualsiasiMaiuscola();
    void unFileCheCompareFaRileggereEntrambi();
    void senzaFileSiDiceCosaManca_data();
    void senzaFileSiDiceCosaManca();
    void leRigheDanneggiateSiContano();
    void unaRigaSenzaFineLunghissimaNonRestaInMemoria();
    void unaLetturaLungaArrivaAPezzi();
    void altriProcessiAggiungonoMentreSiLegge();
};

// The first reading starts over and brings both files whole. A later reading brings only what was
// appended, and one with nothing new reports no change.
void TestLettore::siLeggeSoloCioCheEStatoAggiunto()
{
    Classe c;
    c.esercizio(QStringLiteral("Rossi Mario"));
    c.esercizio(QStringLiteral("Bianchi Anna"));
    Letture l(c.csv(), c.testo());
    Lettura x = l.leggi();
    QVERIFY(x.daCapo);
    QVERIFY(x.di(Formato::Csv).presente() && x.di(Formato::Testo).presente());
    const QStringList due{QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")};
    QCOMPARE(l.di(x, Formato::Csv), due);
    QCOMPARE(l.di(x, Formato::Testo), due);
    QCOMPARE(x.lotto.presenti, quint8(segno::NelCsv | segno::NelTesto));
    // 90 is the value written by Classe::esercizio, so the record's fields come through and not
    // only the name.
    QCOMPARE(x.lotto.record[0].battute, 90);

    c.esercizio(QStringLiteral("Verdi Luca"));
    x = l.leggi();
    QVERIFY(!x.daCapo);
    QCOMPARE(l.di(x, Formato::Csv), QStringList{QStringLiteral("Verdi Luca")});
    QCOMPARE(l.di(x, Formato::Testo), QStringList{QStringLiteral("Verdi Luca")});
    QVERIFY(!l.leggi().cambiata());
}

// A row cut at byte 20, as if a writer were caught halfway, is neither a record nor an unreadable
// line: the reading returns nothing and flags rigaInAttesa. Once the rest arrives, the next
// reading continues without starting over and yields the whole row once.
void TestLettore::unaRigaSenzaFineAspettaDiEssereCompleta()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(FileCsv);
    scrivi(csv, file({QStringLiteral("Rossi Mario")}));
    Letture l(csv, dir.filePath(FileTesto));
    QCOMPARE(l.leggi().lotto.record.size(), size_t(1));

    const QByteArray nuova = riga(QStringLiteral("Bianchi Anna"));
    scrivi(csv, nuova.left(20), QIODevice::Append);
    Lettura x = l.leggi();
    QVERIFY(x.lotto.record.empty());
    QCOMPARE(x.di(Formato::Csv).illeggibili, 0);
    QVERIFY(x.di(Formato::Csv).rigaInAttesa);

    scrivi(csv, nuova.mid(20), QIODevice::Append);
    x = l.leggi();
    QVERIFY(!x.daCapo);
    QCOMPARE(l.di(x), QStringList{QStringLiteral("Bianchi Anna")});
    QCOMPARE(x.di(Formato::Csv).illeggibili, 0);
    QVERIFY(!x.di(Formato::Csv).rigaInAttesa);
}

void TestLettore::unFileCambiatoSiRileggeDaCapo_data()
{
    // Each row names one way the file can change under the reader after it has read two records.
    // In every case, the next reading must start over and return the new contents whole.
    QTest::addColumn<QString>("come");
    QTest::newRow("accorciato") << QStringLiteral("accorciato");
    QTest::newRow("sostituito da un altro file") << QStringLiteral("sostituito");
    QTest::newRow("riscritto sul posto, stessa lunghezza") << QStringLiteral("sul posto");
    QTest::newRow("cancellato e ricreato") << QStringLiteral("ricreato");
    // The last bytes stay as they were: only a check of every byte shows it.
    QTest::newRow("cambiato in mezzo, poi allungato") << QStringLiteral("in mezzo");
}

void TestLettore::unFileCambiatoSiRileggeDaCapo()
{
    QFETCH(QString, come);
    QTemporaryDir dir;
    const QString csv = dir.filePath(FileCsv);
    scrivi(csv, file({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")}));
    Letture l(csv, dir.filePath(FileTesto));
    l.lettore.impostaVerifica(0);
    QCOMPARE(l.leggi().lotto.record.size(), size_t(2));

    QStringList dopo;
    // Rewrites the file in place through the same path, replacing every da with a, which must be
    // just as long. The size stays the same, so only the content differs from what was read.
    const auto cambiaSulPosto = [&csv](const QByteArray& da, const QByteArray& a) {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray nuovo = f.readAll();
        const qsizetype lunghezza = nuovo.size();
        nuovo.replace(da, a);
        QCOMPARE(nuovo.size(), lunghezza);
        f.seek(0);
        f.write(nuovo);
    };
    // Shorter than what was read: one record in place of two.
    if (come == u"accorciato") {
        dopo = {QStringLiteral("Verdi Luca")};
        scrivi(csv, file(dopo));
    } else if (come == u"sostituito") {
        dopo = {QStringLiteral("Neri Ugo"), QStringLiteral("Gialli Ida"),
                QStringLiteral("Blu Eva")};
        const QString altro = dir.filePath(QStringLiteral("nuovo.csv"));
        scrivi(altro, file(dopo));
        QVERIFY(std::rename(QFile::encodeName(altro).constData(),
                            QFile::encodeName(csv).constData()) == 0);
    } else if (come == u"sul posto") {
        dopo = {QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anne")};
        cambiaSulPosto("Anna", "Anne");
    } else if (come == u"in mezzo") {
        dopo = {QStringLiteral("Rossi Maria"), QStringLiteral("Bianchi Anna"),
                QStringLiteral("Verdi Luca")};
        cambiaSulPosto("Mario", "Maria");
        scrivi(csv, riga(QStringLiteral("Verdi Luca")), QIODevice::Append);
    } else {
        dopo = {QStringLiteral("Verdi Luca"), QStringLiteral("Bianchi Anna"),
                QStringLiteral("Rossi Mario")};
        QVERIFY(QFile::remove(csv));
        QCOMPARE(l.leggi().di(Formato::Csv).stato, StatoFile::Stato::FileMancante);
        scrivi(csv, file(dopo));
    }
    // dopo lists every name in the file. l.di(x) matching it proves the whole file was read again,
    // with the name list of Letture cleared by daCapo.
    const Lettura x = l.leggi();
    QVERIFY(x.daCapo);
    QCOMPARE(l.di(x), dopo);
}

// Renaming the ris folder away leaves the CSV without its folder. The reading reports
// CartellaMancante but no change, so nothing already read is dropped. When the folder returns with
// one more row, the reader carries on from its old position instead of starting over.
void TestLettore::unFileSparitoPerUnMomentoRiprendeDaDoveEra()
{
    // As a network share that drops and comes back.
    QTemporaryDir dir;
    const QString ris = dir.filePath(QStringLiteral("ris"));
    QVERIFY(QDir().mkpath(ris));
    const QString csv = ris + QStringLiteral("/DatiLett.csv");
    scrivi(csv, file({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")}));
    Letture l(csv, ris + QStringLiteral("/DatiLett.txt"));
    QCOMPARE(l.leggi().lotto.record.size(), size_t(2));

    const QString via = dir.filePath(QStringLiteral("via"));
    QVERIFY(QDir().rename(ris, via));
    Lettura x = l.leggi();
    QCOMPARE(x.di(Formato::Csv).stato, StatoFile::Stato::CartellaMancante);
    QVERIFY(!x.cambiata());

    QVERIFY(QDir().rename(via, ris));
    scrivi(csv, riga(QStringLiteral("Verdi Luca")), QIODevice::Append);
    x = l.leggi();
    QVERIFY(!x.daCapo);
    QCOMPARE(l.di(x), QStringList{QStringLiteral("Verdi Luca")});
}

// Each row gives the files on disk, the one expected to be read, and the other spelling reported
// beside it (empty when there is none). Without the exact name, the lower byte order wins: D is
// 0x44 and d is 0x64, so DATILETT.CSV comes before datilett.csv.
void TestLettore::iFileSiTrovanoInQualsiasiMaiuscola_data()
{
    QTest::addColumn<QStringList>("presenti");
    QTest::addColumn<QString>("letto");
    QTest::addColumn<QString>("altra");
    QTest::newRow("copiato da Windows")
        << QStringList{"DATILETT.CSV"} << QStringLiteral("DATILETT.CSV") << QString();
    QTest::newRow("il nome esatto vince")
        << QStringList{"datilett.csv", "DatiLett.csv"} << QStringLiteral("DatiLett.csv")
        << QStringLiteral("datilett.csv");
    QTest::newRow("senza il nome esatto, il primo dei byte")
        << QStringList{"datilett.csv", "DATILETT.CSV"} << QStringLiteral("DATILETT.CSV")
        << QStringLiteral("datilett.csv");
}

void TestLettore::iFileSiTrovanoInQualsiasiMaiuscola()
{
    QFETCH(QStringList, presenti);
    QFETCH(QString, letto);
    QFETCH(QString, altra);
    QTemporaryDir dir;
    // Each file holds a record named after the file itself, so the name read shows which file was
    // opened.
    for (const QString& nome : presenti)
        scrivi(dir.filePath(nome), file({nome}));
    Letture l(dir.filePath(FileCsv), dir.filePath(FileTesto));
    const Lettura x = l.leggi();
    QCOMPARE(QFileInfo(x.di(Formato::Csv).file).fileName(), letto);
    QCOMPARE(QFileInfo(x.di(Formato::Csv).altraGrafia).fileName(), altra);
    QCOMPARE(l.di(x), QStringList{letto});
}

// The first reading finds only the text file, so presenti carries NelTesto alone. When the next
// exercise creates the CSV again, the reading starts over. The CSV gives its one new record, and
// the text file is read again from the start, hence both names.
void TestLettore::unFileCheCompareFaRileggereEntrambi()
{
    // The text file alone (the CSV deleted); the next exercise makes the CSV anew.
    Classe c;
    c.esercizio(QStringLiteral("Rossi Mario"));
    QVERIFY(QFile::remove(c.csv()));
    Letture l(c.csv(), c.testo());
    Lettura x = l.leggi();
    QCOMPARE(x.di(Formato::Csv).stato, StatoFile::Stato::FileMancante);
    QCOMPARE(x.lotto.presenti, segno::NelTesto);
    QCOMPARE(l.di(x, Formato::Testo), QStringList{QStringLiteral("Rossi Mario")});

    c.esercizio(QStringLiteral("Bianchi Anna"));
    x = l.leggi();
    QVERIFY(x.daCapo);
    QCOMPARE(l.di(x, Formato::Csv), QStringList{QStringLiteral("Bianchi Anna")});
    QCOMPARE(l.di(x, Formato::Testo),
             QStringList({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")}));
}

// Each row gives what to set up, the expected state, and the error text, which is empty when the
// state carries none.
void TestLettore::senzaFileSiDiceCosaManca_data()
{
    QTest::addColumn<QString>("prepara");
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("errore");
    QTest::newRow("cartella mancante")
        << QStringLiteral("niente") << int(StatoFile::Stato::CartellaMancante) << QString();
    QTest::newRow("cartella vuota")
        << QStringLiteral("cartella") << int(StatoFile::Stato::FileMancante) << QString();
    QTest::newRow("una cartella al posto del file")
        << QStringLiteral("cartella al posto") << int(StatoFile::Stato::NonLeggibile)
        << QStringLiteral("è una cartella");
    // The reason in Italian, whatever the system's language.
    QTest::newRow("un collegamento a se stesso")
        << QStringLiteral("anello") << int(StatoFile::Stato::NonLeggibile)
        << QStringLiteral("troppi collegamenti simbolici");
}

void TestLettore::senzaFileSiDiceCosaManca()
{
    QFETCH(QString, prepara);
    QFETCH(int, stato);
    QFETCH(QString, errore);
    QTemporaryDir dir;
    const QDir ris(dir.filePath(QStringLiteral("ris")));
    // "niente" leaves even the ris folder out; every other setup creates it.
    if (prepara != u"niente")
        QVERIFY(QDir().mkpath(ris.path()));
    if (prepara == u"cartella al posto")
        QVERIFY(ris.mkdir(FileCsv));
    if (prepara == u"anello")
        QVERIFY(::symlink("DatiLett.csv", QFile::encodeName(ris.filePath(FileCsv)).constData()) ==
                0);
    Letture l(ris.filePath(FileCsv), ris.filePath(FileTesto));
    const Lettura x = l.leggi();
    QCOMPARE(int(x.di(Formato::Csv).stato), stato);
    QCOMPARE(x.di(Formato::Csv).errore, errore);
    QVERIFY(x.lotto.record.empty());
}

void TestLettore::leRigheDanneggiateSiContano()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(FileCsv);
    // Three bad-ish rows follow the good one: a line that is no record, a date with the letter O
    // for a zero, and a good row ending in LF alone. The expectation shows that the LF row is
    // still read and only the first two count as unreadable.
    QByteArray dati = file({QStringLiteral("Rossi Mario")});
    dati += "questa riga non è un record\r\n";
    dati += riga(QStringLiteral("Bianchi Anna")).replace("11-30-2006", "11-3O-2006");
    dati += riga(QStringLiteral("Verdi Luca")).replace("\r\n", "\n");
    scrivi(csv, dati);
    Letture l(csv, dir.filePath(FileTesto));
    const Lettura x = l.leggi();
    QCOMPARE(l.di(x), QStringList({QStringLiteral("Rossi Mario"), QStringLiteral("Verdi Luca")}));
    QCOMPARE(x.di(Formato::Csv).illeggibili, 2);
}

void TestLettore::unaRigaSenzaFineLunghissimaNonRestaInMemoria()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(FileCsv);
    // 300 KiB with no line end follow the last row. The reader counts them once as unreadable and
    // no longer reports a row waiting. The next 100 KiB and CRLF finish that same line, which is
    // skipped without being counted again, so only Bianchi Anna follows.
    scrivi(csv, file({QStringLiteral("Rossi Mario")}) + QByteArray(300 * 1024, 'x'));
    Letture l(csv, dir.filePath(FileTesto));
    Lettura x = l.leggi();
    QCOMPARE(l.di(x), QStringList{QStringLiteral("Rossi Mario")});
    QCOMPARE(x.di(Formato::Csv).illeggibili, 1);
    QVERIFY(!x.di(Formato::Csv).rigaInAttesa);
    scrivi(csv, QByteArray(100 * 1024, 'y') + "\r\n" + riga(QStringLiteral("Bianchi Anna")),
           QIODevice::Append);
    x = l.leggi();
    QCOMPARE(l.di(x), QStringList{QStringLiteral("Bianchi Anna")});
    QCOMPARE(x.di(Formato::Csv).illeggibili, 0);
}

// 3000 records cycle through 40 names, each a minute after the last, so every record is distinct
// while names repeat. With impostaLotto(500), the callback must get several parts: daCapo only on
// the first, finita only on the last, and progress that never goes back. Names pile up across
// parts because a part lists only names new to the reading. Records are split by the NelCsv bit,
// and each file must yield all 3000 names in written order.
void TestLettore::unaLetturaLungaArrivaAPezzi()
{
    QTemporaryDir dir;
    QStringList nomi;
    for (int i = 0; i < 3000; ++i)
        nomi << QStringLiteral("Alunno %1").arg(i % 40);
    QByteArray testo = codificaAnsi(intestazioneTesto()) + "\r\n";
    for (int i = 0; i < nomi.size(); ++i)
        testo += codificaAnsi(
                     rigaTesto(Record{nomi[i], QStringLiteral(" VelmoraLettere Liv11"), 80, 3, 4},
                               Quando.addSecs(i * 60))) +
                 "\r\n";
    scrivi(dir.filePath(FileTesto), testo);
    QByteArray csv = codificaAnsi(intestazioneCsv()) + "\r\n";
    for (int i = 0; i < nomi.size(); ++i)
        csv +=
            codificaAnsi(rigaCsv(Record{nomi[i], QStringLiteral(" VelmoraLettere Liv11"), 80, 3, 4},
                                 Quando.addSecs(i * 60))) +
            "\r\n";
    scrivi(dir.filePath(FileCsv), csv);

    LettoreRisultati lettore(dir.filePath(FileCsv), dir.filePath(FileTesto));
    lettore.impostaLotto(500);
    QList<Lettura> parti;
    lettore.leggi([&parti](Lettura&& l) { parti << std::move(l); });
    QVERIFY(parti.size() > 1);
    QStringList noti;
    QStringList letti[2];
    for (qsizetype i = 0; i < parti.size(); ++i) {
        const Lettura& p = parti[i];
        QCOMPARE(p.finita, i == parti.size() - 1);
        QCOMPARE(p.daCapo, i == 0);
        if (i > 0)
            QVERIFY(p.avanzamento >= parti[i - 1].avanzamento);
        noti += p.lotto.nomi;
        for (const RecordLetto& r : p.lotto.record)
            letti[r.segni & segno::NelCsv ? 0 : 1] << noti[r.nome];
    }
    QCOMPARE(letti[0], nomi);
    QCOMPARE(letti[1], nomi);
}

// Three processes run the SCRITTORE program on the same folder, each given its number and 60
// records. The loop reads, waits 5 ms, and stops once all the processes have exited. The reading
// after the loop catches rows appended after the last one inside it. Sets are emptied when a
// reading starts over. In the end, both files must hold the same 180 names, with no unreadable
// line seen at any time, and the last record of writer 2 must be among them.
void TestLettore::altriProcessiAggiungonoMentreSiLegge()
{
    Classe c;
    constexpr int Scrittori = 3;
    constexpr int Record = 60;
    QList<QProcess*> processi;
    for (int s = 0; s < Scrittori; ++s) {
        auto* p = new QProcess(this);
        p->start(QStringLiteral(SCRITTORE),
                 {c.dir.path(), QString::number(s), QString::number(Record)});
        processi << p;
    }
    Letture l(c.csv(), c.testo());
    QSet<QString> letti[2];
    int illeggibili = 0;
    const auto leggi = [&] {
        const Lettura x = l.leggi();
        for (Formato f : {Formato::Csv, Formato::Testo}) {
            if (x.daCapo)
                letti[int(f)].clear();
            for (const QString& n : l.di(x, f))
                letti[int(f)].insert(n);
            illeggibili += x.di(f).illeggibili;
        }
    };
    bool finiti = false;
    while (!finiti) {
        leggi();
        QTest::qWait(5);
        finiti = std::all_of(processi.begin(), processi.end(),
                             [](QProcess* p) { return p->state() == QProcess::NotRunning; });
    }
    leggi();
    for (QProcess* p : processi)
        QCOMPARE(p->exitCode(), 0);
    QCOMPARE(letti[0].size(), Scrittori * Record);
    QCOMPARE(letti[1], letti[0]);
    QCOMPARE(illeggibili, 0);
    QVERIFY(letti[0].contains(QStringLiteral("Scrittore 2 record 59")));
}

QTEST_GUILESS_MAIN(TestLettore)
#include "tst_lettore.moc"
