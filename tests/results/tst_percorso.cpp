// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Where percorso.txt is found, made and read: the same rule for the exercise and the register.

#include "results/codifica.h"
#include "results/percorso.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

using namespace velmora;

namespace {
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scrivi(const QString& percorso, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// The four places of the rule inside one test folder: L working folder, U the user's
// configuration, S1 and S2 two lab-wide configuration folders.
struct Luoghi
{
    QTemporaryDir radice;
    LuoghiPercorso l;
    Luoghi()
    {
        l.cartellaLavoro = radice.filePath(QStringLiteral("L"));
        l.configUtente = radice.filePath(QStringLiteral("U/velmora"));
        l.configSistema = {radice.filePath(QStringLiteral("S1/velmora")),
                           radice.filePath(QStringLiteral("S2/velmora"))};
        QDir().mkpath(l.cartellaLavoro);
    }
    QString cartella(QChar dove) const
    {
        switch (dove.unicode()) {
        case 'L':
            return l.cartellaLavoro;
        case 'U':
            return l.configUtente;
        case '1':
            return l.configSistema.at(0);
        default:
            return l.configSistema.at(1);
        }
    }
    // "U:percorso.txt" is the file of that name in the user's folder.
    QString file(const QString& voce) const { return cartella(voce.at(0)) + u'/' + voce.mid(2); }
};
} // namespace

class TestPercorso : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void laRegolaTrovaIlPrimoFileNellOrdine_data();
    void laRegolaTrovaIlPrimoFileNellOrdine();
    void senzaFileNeCreaUnoNellaConfigurazioneDellUtente();
    void laPrimaRigaDiceLaCartella_data();
    void laPrimaRigaDiceLaCartella();
    void senzaHomeLaCasaVieneDalDatabaseDegliUtenti();
    void ilSistemaDaILuoghiDalleVariabiliXdg();

  private:
    QTemporaryDir m_casa;
};

void TestPercorso::initTestCase()
{
    // The default folder and any new file stay inside the test.
    qputenv("HOME", m_casa.path().toUtf8());
}

void TestPercorso::laRegolaTrovaIlPrimoFileNellOrdine_data()
{
    QTest::addColumn<QStringList>("file");     // "where:name"
    QTest::addColumn<QString>("atteso");       // "where:name", empty: none
    QTest::addColumn<QStringList>("cartelle"); // folders named like the file, "where:name"
    QTest::newRow("lavoro prima dell'utente")
        << QStringList{"L:percorso.txt", "U:percorso.txt", "1:percorso.txt"} << "L:percorso.txt"
        << QStringList{};
    QTest::newRow("utente prima del sistema")
        << QStringList{"U:percorso.txt", "1:percorso.txt"} << "U:percorso.txt" << QStringList{};
    QTest::newRow("sistema nell'ordine")
        << QStringList{"1:percorso.txt", "2:percorso.txt"} << "1:percorso.txt" << QStringList{};
    QTest::newRow("secondo del sistema")
        << QStringList{"2:percorso.txt"} << "2:percorso.txt" << QStringList{};
    QTest::newRow("nessuno") << QStringList{} << QString() << QStringList{};
    QTest::newRow("maiuscolo da Windows")
        << QStringList{"L:PERCORSO.TXT", "U:percorso.txt"} << "L:PERCORSO.TXT" << QStringList{};
    QTest::newRow("iniziale maiuscola nel sistema")
        << QStringList{"2:Percorso.txt"} << "2:Percorso.txt" << QStringList{};
    QTest::newRow("la grafia esatta vince")
        << QStringList{"L:PERCORSO.TXT", "L:Percorso.txt", "L:percorso.txt"} << "L:percorso.txt"
        << QStringList{};
    QTest::newRow("altrimenti il primo in ordine di byte")
        << QStringList{"L:pErcorso.txt", "L:Percorso.txt", "L:PERCORSO.TXT"} << "L:PERCORSO.TXT"
        << QStringList{};
    QTest::newRow("nascosto o simile non conta")
        << QStringList{"L:.percorso.txt", "L:percorso.txt.bak", "U:percorso.txt"}
        << "U:percorso.txt" << QStringList{};
    QTest::newRow("una cartella con quel nome non conta")
        << QStringList{"1:percorso.txt"} << "1:percorso.txt"
        << QStringList{"L:percorso.txt", "U:PERCORSO.TXT"};
}

void TestPercorso::laRegolaTrovaIlPrimoFileNellOrdine()
{
    QFETCH(QStringList, file);
    QFETCH(QString, atteso);
    QFETCH(QStringList, cartelle);
    Luoghi luoghi;
    for (const QString& f : file)
        scrivi(luoghi.file(f), "/scuola/\r\n");
    for (const QString& c : cartelle)
        QVERIFY(QDir().mkpath(luoghi.file(c)));
    QCOMPARE(trovaFilePercorso(luoghi.l), atteso.isEmpty() ? QString() : luoghi.file(atteso));
    // An existing file is never changed by looking for it or making sure it exists.
    if (!atteso.isEmpty()) {
        QCOMPARE(assicuraFilePercorso(luoghi.l), luoghi.file(atteso));
        QCOMPARE(leggi(luoghi.file(atteso)), QByteArray("/scuola/\r\n"));
        QCOMPARE(QFileInfo::exists(luoghi.file(QStringLiteral("U:percorso.txt"))),
                 file.contains(QStringLiteral("U:percorso.txt")));
    }
}

void TestPercorso::senzaFileNeCreaUnoNellaConfigurazioneDellUtente()
{
    Luoghi luoghi;
    const QString nuovo = luoghi.file(QStringLiteral("U:percorso.txt"));
    // The register only reads: it takes the default folder and makes nothing.
    const CartellaRisultati soloLettura = leggiCartellaRisultati(luoghi.l, false);
    QCOMPARE(soloLettura.prefisso, m_casa.path() + QStringLiteral("/Aulamira/"));
    QVERIFY(soloLettura.filePercorso.isEmpty());
    QVERIFY(!QFileInfo::exists(nuovo));

    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l, true);
    QCOMPARE(c.filePercorso, nuovo);
    QCOMPARE(leggi(nuovo), codificaAnsi(m_casa.path() + QStringLiteral("/Aulamira/\r\n")));
    QCOMPARE(c.prefisso, m_casa.path() + QStringLiteral("/Aulamira/"));
    QCOMPARE(c.file(QStringLiteral("DatiLett.txt"), luoghi.l.cartellaLavoro),
             m_casa.path() + QStringLiteral("/Aulamira/DatiLett.txt"));
    // Nothing in the working folder: the next start from elsewhere finds the same file.
    QVERIFY(QDir(luoghi.l.cartellaLavoro).isEmpty());

    // A user's folder that cannot be made: nothing is created, the default folder is used.
    Luoghi bloccati;
    scrivi(bloccati.radice.filePath(QStringLiteral("U")), "un file, non una cartella");
    QVERIFY(assicuraFilePercorso(bloccati.l).isEmpty());
    QCOMPARE(leggiCartellaRisultati(bloccati.l, true).prefisso,
             m_casa.path() + QStringLiteral("/Aulamira/"));
}

void TestPercorso::laPrimaRigaDiceLaCartella_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QString>("prefisso"); // %1: the default folder
    QTest::addColumn<bool>("windows");
    QTest::newRow("cartella assoluta")
        << QByteArray("/srv/classe/\r\naltro") << "/srv/classe/" << false;
    QTest::newRow("solo LF") << QByteArray("/srv/classe/\n") << "/srv/classe/" << false;
    QTest::newRow("senza fine riga") << QByteArray("/srv/classe/") << "/srv/classe/" << false;
    QTest::newRow("vuota") << QByteArray() << "" << false;
    QTest::newRow("relativa resta un prefisso") << QByteArray("ris\\\r\n") << "ris\\" << false;
    QTest::newRow("Windows-1252") << QByteArray("/srv/citt\xe0/\r\n") << "/srv/città/" << false;
    QTest::newRow("UTF-8") << QByteArray("/srv/citt\xc3\xa0/\r\n") << "/srv/città/" << false;
    QTest::newRow("doppia barra è una cartella qui")
        << QByteArray("//srv/classe/\r\n") << "//srv/classe/" << false;
    QTest::newRow("unità di Windows") << QByteArray("C:\\Aulamira\\\r\n") << "%1" << true;
    QTest::newRow("unità minuscola con barre") << QByteArray("d:/dati/\r\n") << "%1" << true;
    QTest::newRow("UNC") << QByteArray("\\\\server\\classe\\\r\n") << "%1" << true;
}

void TestPercorso::laPrimaRigaDiceLaCartella()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, prefisso);
    QFETCH(bool, windows);
    Luoghi luoghi;
    const QString file = luoghi.file(QStringLiteral("1:Percorso.txt"));
    scrivi(file, contenuto);
    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l, true);
    QCOMPARE(c.filePercorso, file);
    QCOMPARE(c.prefisso, prefisso.arg(cartellaPredefinita()));
    QCOMPARE(c.rigaWindows.isEmpty(), !windows);
    QCOMPARE(c.avviso().isEmpty(), !windows);
    if (windows) {
        QVERIFY(c.avviso().contains(c.rigaWindows));
        QVERIFY(c.avviso().contains(file));
        QVERIFY(c.avviso().contains(cartellaPredefinita()));
    }
    QCOMPARE(leggi(file), contenuto); // the teacher's file is left as it is
}

void TestPercorso::senzaHomeLaCasaVieneDalDatabaseDegliUtenti()
{
    const QByteArray casa = qgetenv("HOME");
    qunsetenv("HOME");
    const passwd* voce = getpwuid(getuid());
    QVERIFY(voce && voce->pw_dir);
    const QString attesa = QDir::cleanPath(QFile::decodeName(voce->pw_dir));
    const QString casaSenzaHome = cartellaCasa();
    const QString predefinita = cartellaPredefinita();
    qputenv("HOME", "relativa/non/vale");
    const QString casaRelativa = cartellaCasa();
    qputenv("HOME", casa);
    QCOMPARE(casaSenzaHome, attesa);
    QCOMPARE(casaRelativa, attesa);
    QVERIFY2(!predefinita.startsWith(QStringLiteral("//")), qPrintable(predefinita));
    QCOMPARE(predefinita, QDir(attesa).filePath(QStringLiteral("Aulamira/")));
}

void TestPercorso::ilSistemaDaILuoghiDalleVariabiliXdg()
{
    qputenv("XDG_CONFIG_HOME", "/cfg/utente");
    qputenv("XDG_CONFIG_DIRS", "/etc/lab:relativa:/opt/xdg/");
    LuoghiPercorso l = LuoghiPercorso::dalSistema(QStringLiteral("/lavoro"));
    QCOMPARE(l.cartellaLavoro, QStringLiteral("/lavoro"));
    QCOMPARE(l.configUtente, QStringLiteral("/cfg/utente/velmora"));
    QCOMPARE(l.configSistema,
             QStringList({QStringLiteral("/etc/lab/velmora"), QStringLiteral("/opt/xdg/velmora")}));
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_DIRS", "");
    l = LuoghiPercorso::dalSistema(QStringLiteral("/lavoro"));
    QCOMPARE(l.configUtente, m_casa.path() + QStringLiteral("/.config/velmora"));
    QCOMPARE(l.configSistema, QStringList{QStringLiteral("/etc/xdg/velmora")});
}

QTEST_GUILESS_MAIN(TestPercorso)
#include "tst_percorso.moc"
