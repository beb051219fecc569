// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Following a results file on disk while the real writer, here or in other processes, appends.

#include "registro/lettore.h"
#include "results/risultati.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::registro;

namespace {
const QDateTime Quando(QDate(2006, 11, 30), QTime(10, 7, 45));

QByteArray riga(const QString& nome)
{
    return codificaAnsi(
               rigaCsv(Record{nome, QStringLiteral(" VelmoraLettere Liv11"), 80, 3, 4}, Quando)) +
           "\r\n";
}

QByteArray file(const QStringList& nomi)
{
    QByteArray b = codificaAnsi(intestazioneCsv()) + "\r\n";
    for (const QString& n : nomi)
        b += riga(n);
    return b;
}

void scrivi(const QString& percorso, const QByteArray& dati,
            QIODevice::OpenMode modo = QIODevice::Truncate)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | modo));
    QCOMPARE(f.write(dati), dati.size());
}

QStringList nomi(const Lettura& l)
{
    QStringList n;
    for (const RecordLetto& r : l.record)
        n << r.nome;
    return n;
}

// A working folder whose percorso.txt names a results folder inside it.
struct Classe
{
    QTemporaryDir dir;
    Classe()
    {
        scrivi(dir.filePath(QStringLiteral("percorso.txt")),
               dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    }
    QString csv() const { return dir.filePath(QStringLiteral("ris/DatiLett.csv")); }
    QString testo() const { return dir.filePath(QStringLiteral("ris/DatiLett.txt")); }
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
    void ilTestoServeFinoAQuandoNonCeIlCsv();
    void senzaFileSiDiceCosaManca_data();
    void senzaFileSiDiceCosaManca();
    void leRigheDanneggiateSiContano();
    void unaRigaSenzaFineLunghissimaNonRestaInMemoria();
    void altriProcessiAggiungonoMentreSiLegge();
};

void TestLettore::siLeggeSoloCioCheEStatoAggiunto()
{
    Classe c;
    c.esercizio(QStringLiteral("Rossi Mario"));
    c.esercizio(QStringLiteral("Bianchi Anna"));
    LettoreRisultati lettore(c.csv(), c.testo());
    Lettura l = lettore.leggi();
    QCOMPARE(l.stato, Lettura::Stato::Letto);
    QVERIFY(l.daCapo);
    QCOMPARE(nomi(l), QStringList({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")}));
    QCOMPARE(l.record[0].battute, std::optional<qint64>(90));

    c.esercizio(QStringLiteral("Verdi Luca"));
    l = lettore.leggi();
    QVERIFY(!l.daCapo);
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Verdi Luca")});
    l = lettore.leggi();
    QVERIFY(!l.cambiata());
}

void TestLettore::unaRigaSenzaFineAspettaDiEssereCompleta()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("DatiLett.csv"));
    scrivi(csv, file({QStringLiteral("Rossi Mario")}));
    LettoreRisultati lettore(csv, dir.filePath(QStringLiteral("DatiLett.txt")));
    QCOMPARE(lettore.leggi().record.size(), 1);

    const QByteArray nuova = riga(QStringLiteral("Bianchi Anna"));
    scrivi(csv, nuova.left(20), QIODevice::Append);
    Lettura l = lettore.leggi();
    QVERIFY(l.record.isEmpty());
    QCOMPARE(l.illeggibili, 0);
    QVERIFY(l.rigaInAttesa);

    scrivi(csv, nuova.mid(20), QIODevice::Append);
    l = lettore.leggi();
    QVERIFY(!l.daCapo);
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Bianchi Anna")});
    QCOMPARE(l.illeggibili, 0);
    QVERIFY(!l.rigaInAttesa);
}

void TestLettore::unFileCambiatoSiRileggeDaCapo_data()
{
    QTest::addColumn<QString>("come");
    QTest::newRow("accorciato") << QStringLiteral("accorciato");
    QTest::newRow("sostituito da un altro file") << QStringLiteral("sostituito");
    QTest::newRow("riscritto sul posto, stessa lunghezza") << QStringLiteral("sul posto");
    QTest::newRow("cancellato e ricreato") << QStringLiteral("ricreato");
}

void TestLettore::unFileCambiatoSiRileggeDaCapo()
{
    QFETCH(QString, come);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("DatiLett.csv"));
    scrivi(csv, file({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")}));
    LettoreRisultati lettore(csv, dir.filePath(QStringLiteral("DatiLett.txt")));
    QCOMPARE(lettore.leggi().record.size(), 2);

    QStringList dopo;
    if (come == QLatin1String("accorciato")) {
        dopo = {QStringLiteral("Verdi Luca")};
        scrivi(csv, file(dopo));
    } else if (come == QLatin1String("sostituito")) {
        dopo = {QStringLiteral("Neri Ugo"), QStringLiteral("Gialli Ida"),
                QStringLiteral("Blu Eva")};
        const QString altro = dir.filePath(QStringLiteral("nuovo.csv"));
        scrivi(altro, file(dopo));
        QVERIFY(std::rename(QFile::encodeName(altro).constData(),
                            QFile::encodeName(csv).constData()) == 0);
    } else if (come == QLatin1String("sul posto")) {
        dopo = {QStringLiteral("Rossi Maria"), QStringLiteral("Bianchi Anna")};
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray prima = f.readAll();
        QByteArray nuovo = prima;
        nuovo.replace("Rossi Mario", "Rossi Maria");
        QCOMPARE(nuovo.size(), prima.size());
        f.seek(0);
        f.write(nuovo);
    } else {
        dopo = {QStringLiteral("Verdi Luca"), QStringLiteral("Bianchi Anna"),
                QStringLiteral("Rossi Mario")};
        QVERIFY(QFile::remove(csv));
        QCOMPARE(lettore.leggi().stato, Lettura::Stato::FileMancante);
        scrivi(csv, file(dopo));
    }
    const Lettura l = lettore.leggi();
    QVERIFY(l.daCapo);
    QCOMPARE(nomi(l), dopo);
}

void TestLettore::unFileSparitoPerUnMomentoRiprendeDaDoveEra()
{
    // As a network share that drops and comes back.
    QTemporaryDir dir;
    const QString ris = dir.filePath(QStringLiteral("ris"));
    QVERIFY(QDir().mkpath(ris));
    const QString csv = ris + QStringLiteral("/DatiLett.csv");
    scrivi(csv, file({QStringLiteral("Rossi Mario"), QStringLiteral("Bianchi Anna")}));
    LettoreRisultati lettore(csv, ris + QStringLiteral("/DatiLett.txt"));
    QCOMPARE(lettore.leggi().record.size(), 2);

    const QString via = dir.filePath(QStringLiteral("via"));
    QVERIFY(QDir().rename(ris, via));
    Lettura l = lettore.leggi();
    QCOMPARE(l.stato, Lettura::Stato::CartellaMancante);
    QVERIFY(!l.cambiata());

    QVERIFY(QDir().rename(via, ris));
    scrivi(csv, riga(QStringLiteral("Verdi Luca")), QIODevice::Append);
    l = lettore.leggi();
    QVERIFY(!l.daCapo);
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Verdi Luca")});
}

void TestLettore::ilTestoServeFinoAQuandoNonCeIlCsv()
{
    Classe c;
    c.esercizio(QStringLiteral("Rossi Mario"));
    QVERIFY(QFile::remove(c.csv()));
    LettoreRisultati lettore(c.csv(), c.testo());
    Lettura l = lettore.leggi();
    QCOMPARE(l.file, c.testo());
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Rossi Mario")});

    // The next exercise makes the CSV anew, holding only its own record.
    c.esercizio(QStringLiteral("Bianchi Anna"));
    l = lettore.leggi();
    QCOMPARE(l.file, c.csv());
    QVERIFY(l.daCapo);
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Bianchi Anna")});
}

void TestLettore::senzaFileSiDiceCosaManca_data()
{
    QTest::addColumn<QString>("prepara");
    QTest::addColumn<int>("stato");
    QTest::newRow("cartella mancante")
        << QStringLiteral("niente") << int(Lettura::Stato::CartellaMancante);
    QTest::newRow("cartella vuota")
        << QStringLiteral("cartella") << int(Lettura::Stato::FileMancante);
    QTest::newRow("una cartella al posto del file")
        << QStringLiteral("cartella al posto") << int(Lettura::Stato::NonLeggibile);
}

void TestLettore::senzaFileSiDiceCosaManca()
{
    QFETCH(QString, prepara);
    QFETCH(int, stato);
    QTemporaryDir dir;
    const QDir ris(dir.filePath(QStringLiteral("ris")));
    if (prepara != QLatin1String("niente"))
        QVERIFY(QDir().mkpath(ris.path()));
    if (prepara == QLatin1String("cartella al posto"))
        QVERIFY(ris.mkdir(QStringLiteral("DatiLett.csv")));
    LettoreRisultati lettore(ris.filePath(QStringLiteral("DatiLett.csv")),
                             ris.filePath(QStringLiteral("DatiLett.txt")));
    const Lettura l = lettore.leggi();
    QCOMPARE(int(l.stato), stato);
    QVERIFY(l.record.isEmpty());
}

void TestLettore::leRigheDanneggiateSiContano()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("DatiLett.csv"));
    QByteArray dati = file({QStringLiteral("Rossi Mario")});
    dati += "questa riga non è un record\r\n";
    dati += riga(QStringLiteral("Bianchi Anna")).replace("11-30-2006", "11-3O-2006");
    dati += riga(QStringLiteral("Verdi Luca")).replace("\r\n", "\n");
    scrivi(csv, dati);
    LettoreRisultati lettore(csv, dir.filePath(QStringLiteral("DatiLett.txt")));
    const Lettura l = lettore.leggi();
    QCOMPARE(nomi(l), QStringList({QStringLiteral("Rossi Mario"), QStringLiteral("Verdi Luca")}));
    QCOMPARE(l.illeggibili, 2);
}

void TestLettore::unaRigaSenzaFineLunghissimaNonRestaInMemoria()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("DatiLett.csv"));
    scrivi(csv, file({QStringLiteral("Rossi Mario")}) + QByteArray(300 * 1024, 'x'));
    LettoreRisultati lettore(csv, dir.filePath(QStringLiteral("DatiLett.txt")));
    Lettura l = lettore.leggi();
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Rossi Mario")});
    QCOMPARE(l.illeggibili, 1);
    QVERIFY(!l.rigaInAttesa);
    scrivi(csv, QByteArray(100 * 1024, 'y') + "\r\n" + riga(QStringLiteral("Bianchi Anna")),
           QIODevice::Append);
    l = lettore.leggi();
    QCOMPARE(nomi(l), QStringList{QStringLiteral("Bianchi Anna")});
    QCOMPARE(l.illeggibili, 0);
}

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
    LettoreRisultati lettore(c.csv(), c.testo());
    QSet<QString> letti;
    int illeggibili = 0;
    const auto leggi = [&] {
        const Lettura l = lettore.leggi();
        if (l.daCapo)
            letti.clear();
        for (const RecordLetto& r : l.record)
            letti.insert(r.nome);
        illeggibili += l.illeggibili;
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
    QCOMPARE(letti.size(), Scrittori * Record);
    QCOMPARE(illeggibili, 0);
    QVERIFY(letti.contains(QStringLiteral("Scrittore 2 record 59")));
}

QTEST_GUILESS_MAIN(TestLettore)
#include "tst_lettore.moc"
