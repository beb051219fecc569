// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Where percorso.txt is found and how it is read: the same rule for the exercise and the register,
// on real files as teachers and their editors write them.

#include "results/codifica.h"
#include "results/percorso.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

using namespace velmora;

namespace {
// Tests where percorso.txt is looked for and how its first line becomes the results prefix.
// leggiCartellaRisultati searches the places in LuoghiPercorso in order: working folder, user
// configuration, then each system folder. It returns the file used, the prefix, and the files
// passed over with their reasons. decodificaTestoScritto and leggiTestoScritto do the decoding.
// scriviPercorsoUtente writes the user's file, and comandoPercorsoLaboratorio builds the
// technician's command. initTestCase points HOME at m_casa before any test, and Luoghi gives each
// test its own places in a fresh temporary folder.
QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    // Returns an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scrivi(const QString& percorso, const QByteArray& dati)
{
    // Parent folders are made first, since Luoghi creates only the working folder.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

QByteArray utf16(const QString& testo, bool le)
{
    // The mark matches the byte order chosen. Each 16-bit unit then goes high byte first for BE
    // and low byte first for LE. For "à", U+00E0, LE writes E0 00 and BE writes 00 E0.
    QByteArray b(le ? "\xff\xfe" : "\xfe\xff");
    for (QChar c : testo) {
        const char alto = static_cast<char>(c.unicode() >> 8);
        const char basso = static_cast<char>(c.unicode() & 0xff);
        b.append(le ? basso : alto).append(le ? alto : basso);
    }
    return b;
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
        // Only the working folder is created. The configuration folders stay absent unless a test
        // writes into them, so a test can check that none was made.
        QDir().mkpath(l.cartellaLavoro);
    }
    QString cartella(QChar dove) const
    {
        // '1' and '2' pick the two system folders in order; any other letter falls to the second.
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
    // Everything under the test folder, to show that looking writes nothing.
    QStringList contenuto() const
    {
        QStringList tutto;
        QDirIterator it(radice.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            tutto << it.next();
        // Sorted absolute paths, so two snapshots compare equal whatever order the iterator walks
        // in.
        tutto.sort();
        return tutto;
    }
};
} // namespace

class TestPercorso : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void laRegolaTrovaIlPrimoFileNellOrdine_data();
    void laRegolaTrovaIlPrimoFileNellOrdine();
    void senzaFileValeLaCartellaPredefinitaENullaVieneScritto();
    void laPrimaRigaDiceLaCartella_data();
    void laPrimaRigaDiceLaCartella();
    void unFileCheNonDiceUnaCartellaPassaLaManoAlSeguente_data();
    void unFileCheNonDiceUnaCartellaPassaLaManoAlSeguente();
    void ilFileScrittoDaSoloNonNascondeQuelloDelLaboratorio_data();
    void ilFileScrittoDaSoloNonNascondeQuelloDelLaboratorio();
    void unTestoScrittoDaPersoneSiLeggeRigaPerRiga();
    void ilPercorsoDellUtenteScrittoSuRichiestaEIlComandoDelLaboratorio();
    void senzaHomeLaCasaVieneDalDatabaseDegliUtenti();
    void ilSistemaDaILuoghiDalleVariabiliXdg();

  private:
    // The fake home for the whole run. It outlives every test, so HOME keeps pointing at a real
    // folder.
    QTemporaryDir m_casa;
};

void TestPercorso::initTestCase()
{
    // The default folder and "~" stay inside the test.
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
    // The name matches without regard to case.
    QTest::newRow("maiuscolo da Windows")
        << QStringList{"L:PERCORSO.TXT", "U:percorso.txt"} << "L:PERCORSO.TXT" << QStringList{};
    QTest::newRow("iniziale maiuscola nel sistema")
        << QStringList{"2:Percorso.txt"} << "2:Percorso.txt" << QStringList{};
    // Within one folder, the exact lowercase spelling beats the others.
    QTest::newRow("la grafia esatta vince")
        << QStringList{"L:PERCORSO.TXT", "L:Percorso.txt", "L:percorso.txt"} << "L:percorso.txt"
        << QStringList{};
    // Without it, the name lowest by bytes wins. "PERCORSO.TXT" has 'P' (0x50) then 'E' (0x45).
    // That is below "Percorso.txt", whose second byte is 'e' (0x65), and below "pErcorso.txt",
    // whose first byte is 'p' (0x70).
    QTest::newRow("altrimenti il primo in ordine di byte")
        << QStringList{"L:pErcorso.txt", "L:Percorso.txt", "L:PERCORSO.TXT"} << "L:PERCORSO.TXT"
        << QStringList{};
    // A leading dot or an extra suffix makes a different name, so the user's file is found
    // instead.
    QTest::newRow("nascosto o simile non conta")
        << QStringList{"L:.percorso.txt", "L:percorso.txt.bak", "U:percorso.txt"}
        << "U:percorso.txt" << QStringList{};
    // Folders named like the file are skipped, even in earlier places, and are not recorded as
    // passed over.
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
    // A snapshot taken before looking and compared after: finding the file must create nothing,
    // not even the missing configuration folders.
    const QStringList prima = luoghi.contenuto();
    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.filePercorso, atteso.isEmpty() ? QString() : luoghi.file(atteso));
    QCOMPARE(c.prefisso, atteso.isEmpty() ? cartellaPredefinita() : QStringLiteral("/scuola/"));
    QVERIFY(c.scartati.isEmpty());
    QCOMPARE(luoghi.contenuto(), prima);
}

void TestPercorso::senzaFileValeLaCartellaPredefinitaENullaVieneScritto()
{
    Luoghi luoghi;
    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.prefisso, m_casa.path() + QStringLiteral("/Aulamira/"));
    QVERIFY(c.filePercorso.isEmpty());
    // file() appends the name to the prefix. With the default prefix, the working folder plays no
    // part.
    QCOMPARE(c.file(QStringLiteral("DatiLett.txt"), luoghi.l.cartellaLavoro),
             m_casa.path() + QStringLiteral("/Aulamira/DatiLett.txt"));
    QVERIFY(c.avviso().isEmpty());
    QCOMPARE(c.descrizione(),
             QStringLiteral("I risultati vanno nella cartella %1/Aulamira/, quella "
                            "predefinita.")
                 .arg(m_casa.path()));
    // No user's file was made: a lab-wide one written later is found by the next start.
    QVERIFY(!QFileInfo::exists(luoghi.l.configUtente));
    QVERIFY(QDir(luoghi.l.cartellaLavoro).isEmpty());
}

void TestPercorso::laPrimaRigaDiceLaCartella_data()
{
    // The file is the lab's own, in S1; %1 is the home folder, %2 the folder holding the file.
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QString>("cartella"); // a folder made first, relative to %2; empty: none
    QTest::addColumn<QString>("prefisso");
    QTest::addColumn<QString>("codifica");
    QTest::newRow("cartella assoluta") << QByteArray("/srv/classe/\r\naltro") << ""
                                       << "/srv/classe/"
                                       << "UTF-8";
    QTest::newRow("solo LF") << QByteArray("/srv/classe/\n") << ""
                             << "/srv/classe/"
                             << "UTF-8";
    // A lone CR ends a line too, so "/altra/" on the next line is never read.
    QTest::newRow("solo CR") << QByteArray("/srv/classe/\r/altra/\r") << ""
                             << "/srv/classe/"
                             << "UTF-8";
    QTest::newRow("senza fine riga") << QByteArray("/srv/classe/") << ""
                                     << "/srv/classe/"
                                     << "UTF-8";
    // Spaces and tabs are trimmed at both ends; the inner space stays.
    QTest::newRow("spazi e tabulazioni intorno") << QByteArray(" \t/srv/classe 3/ \t \r\n") << ""
                                                 << "/srv/classe 3/"
                                                 << "UTF-8";
    // E0 alone is not valid UTF-8, so the file falls back to Windows-1252, where E0 is à.
    QTest::newRow("Windows-1252") << QByteArray("/srv/citt\xe0/\r\n") << ""
                                  << "/srv/città/"
                                  << "Windows-1252";
    QTest::newRow("UTF-8") << QByteArray("/srv/citt\xc3\xa0/\r\n") << ""
                           << "/srv/città/"
                           << "UTF-8";
    QTest::newRow("UTF-8 con BOM del Blocco note")
        << QByteArray("\xef\xbb\xbf/srv/citt\xc3\xa0/\r\n") << ""
        << "/srv/città/"
        << "UTF-8 con BOM";
    QTest::newRow("Unicode del Blocco note (UTF-16 LE con BOM)")
        << utf16(QStringLiteral("/srv/città/\r\nseconda\r\n"), true) << ""
        << "/srv/città/"
        << "UTF-16 LE";
    QTest::newRow("UTF-16 BE con BOM") << utf16(QStringLiteral("/srv/città/"), false) << ""
                                       << "/srv/città/"
                                       << "UTF-16 BE";
    // "~" is replaced by the home folder only at the very start of the line.
    QTest::newRow("tilde") << QByteArray("~/classe/\r\n") << ""
                           << "%1/classe/"
                           << "UTF-8";
    QTest::newRow("tilde sola, la casa esiste") << QByteArray("~\r\n") << ""
                                                << "%1/"
                                                << "UTF-8";
    QTest::newRow("$HOME") << QByteArray("$HOME/classe/\n") << ""
                           << "%1/classe/"
                           << "UTF-8";
    QTest::newRow("${HOME}") << QByteArray("${HOME}/classe/\n") << ""
                             << "%1/classe/"
                             << "UTF-8";
    QTest::newRow("tilde dentro resta com'è") << QByteArray("/srv/~/x/\n") << ""
                                              << "/srv/~/x/"
                                              << "UTF-8";
    // "$HOMEWORK" is not expanded. As a relative path, it is taken from the file's folder.
    QTest::newRow("$HOMEWORK non è $HOME") << QByteArray("$HOMEWORK/\n") << ""
                                           << "%2/$HOMEWORK/"
                                           << "UTF-8";
    // A final slash is added only when the named folder exists. Without the folder, the text stays
    // a bare prefix, and result names are appended to "classe3" directly.
    QTest::newRow("cartella esistente senza barra finale")
        << QByteArray("%2/classe3\r\n") << "classe3"
        << "%2/classe3/"
        << "UTF-8";
    QTest::newRow("cartella mancante senza barra resta un prefisso")
        << QByteArray("%2/classe3\r\n") << ""
        << "%2/classe3"
        << "UTF-8";
    // Relative paths start from the folder holding percorso.txt, never from the working folder.
    QTest::newRow("relativa, dalla cartella del file") << QByteArray("ris/\r\n") << ""
                                                       << "%2/ris/"
                                                       << "UTF-8";
    QTest::newRow("relativa esistente senza barra") << QByteArray("ris\r\n") << "ris"
                                                    << "%2/ris/"
                                                    << "UTF-8";
    QTest::newRow("punto") << QByteArray("./\r\n") << ""
                           << "%2/"
                           << "UTF-8";
    // Doubled slashes collapse, so a leading "//" names a folder under the root, not a network
    // share.
    QTest::newRow("doppia barra è una cartella qui") << QByteArray("//srv//classe/\r\n") << ""
                                                     << "/srv/classe/"
                                                     << "UTF-8";
}

void TestPercorso::laPrimaRigaDiceLaCartella()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, cartella);
    QFETCH(QString, prefisso);
    QFETCH(QString, codifica);
    Luoghi luoghi;
    const QString base = luoghi.cartella(u'1');
    // %2 becomes the file's own folder, as UTF-8 bytes, before the file is written.
    contenuto.replace("%2", base.toUtf8());
    // The capital P makes every row go through the case-blind match as well.
    const QString file = luoghi.file(QStringLiteral("1:Percorso.txt"));
    scrivi(file, contenuto);
    if (!cartella.isEmpty())
        QVERIFY(QDir(base).mkpath(cartella));
    QCOMPARE(leggiTestoScritto(file).codifica, codifica);
    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.filePercorso, file);
    // A copy, because replace changes the string it is called on.
    QCOMPARE(c.prefisso, QString(prefisso)
                             .replace(QStringLiteral("%1"), m_casa.path())
                             .replace(QStringLiteral("%2"), base));
    QVERIFY2(c.avviso().isEmpty(), qPrintable(c.avviso()));
    QVERIFY(c.descrizione().contains(c.prefisso) && c.descrizione().contains(file));
    QCOMPARE(leggi(file), contenuto); // the teacher's file is left as it is
}

void TestPercorso::unFileCheNonDiceUnaCartellaPassaLaManoAlSeguente_data()
{
    // The user's file U is passed over for the lab's S1 naming /srv/classe/, which holds a
    // second broken file when `ancheIlLaboratorio`: then the default folder is used.
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QString>("collegamento"); // U is a link to this file instead
    QTest::addColumn<bool>("ancheIlLaboratorio");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("vuoto") << QByteArray() << "" << false << "il file è vuoto";
    // Only the first line counts; a folder named on the second line does not save the file.
    QTest::newRow("prima riga vuota, la seconda non conta")
        << QByteArray("\r\n/srv/altra/\r\n") << "" << false << "la prima riga è vuota";
    QTest::newRow("solo spazi e tabulazioni")
        << QByteArray("  \t  \r\n") << "" << false << "la prima riga è vuota";
    QTest::newRow("Unicode del Blocco note con la prima riga vuota")
        << utf16(QStringLiteral("\r\n/srv/altra/"), true) << "" << false << "la prima riga è vuota";
    // Without the mark, the ASCII characters alternate with zero bytes. The reason must say the
    // bytes were read as UTF-8.
    QTest::newRow("UTF-16 senza BOM")
        << utf16(QStringLiteral("/srv/altra/"), true).mid(2) << "" << false
        << "la prima riga non è un testo leggibile (letta come UTF-8)";
    // The extra "a" leaves one odd byte after the whole 16-bit units.
    QTest::newRow("UTF-16 con BOM ma tagliato a metà carattere")
        << utf16(QStringLiteral("/srv/"), true) + "a"
        << "" << false << "la prima riga non è un testo leggibile (letta come UTF-16 LE)";
    // The UTF-8 mark rules out the Windows-1252 fallback that the same E0 byte gets without a
    // mark.
    QTest::newRow("UTF-8 con BOM ma byte non validi")
        << QByteArray("\xef\xbb\xbf/srv/citt\xe0/\r\n") << "" << false
        << "la prima riga non è un testo leggibile (letta come UTF-8 con BOM)";
    // The literal is split because in "\x7fELF" the E and F would be read as more hex digits. The
    // length 10 keeps the bytes after the embedded NUL, which construction from a bare char
    // pointer would stop at.
    QTest::newRow("un programma, non un testo")
        << QByteArray("\x7f"
                      "ELF\x02\x01\x01\x00\x00\x00",
                      10)
        << "" << false << "la prima riga non è un testo leggibile";
    QTest::newRow("percorso di Windows") << QByteArray("C:\\Aulamira\\\r\n") << "" << false
                                         << "\"C:\\Aulamira\\\", è un percorso di Windows";
    QTest::newRow("UNC") << QByteArray("\\\\server\\classe\\\r\n") << "" << false
                         << "è un percorso di Windows";
    // U becomes a link to /proc/self/mem, which opens but cannot be read from its start.
    QTest::newRow("illeggibile: il disco dà un errore")
        << QByteArray() << "/proc/self/mem" << false
        << "non si può leggere (errore di lettura o scrittura del disco)";
    // 1048577 bytes, one past 1 MiB, must be refused as too big.
    QTest::newRow("troppo grande per un testo")
        << QByteArray((1 << 20) + 1, 'x') << "" << false << "non si può leggere (è troppo grande";
    // Both U and S1 fail, so the default folder is used, with no file and two reasons.
    QTest::newRow("anche il laboratorio, allora la cartella predefinita")
        << QByteArray("\r\n") << "" << true << "la prima riga è vuota";
}

void TestPercorso::unFileCheNonDiceUnaCartellaPassaLaManoAlSeguente()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, collegamento);
    QFETCH(bool, ancheIlLaboratorio);
    QFETCH(QString, motivo);
    Luoghi luoghi;
    const QString utente = luoghi.file(QStringLiteral("U:percorso.txt"));
    const QString laboratorio = luoghi.file(QStringLiteral("1:percorso.txt"));
    if (collegamento.isEmpty()) {
        scrivi(utente, contenuto);
    } else {
        QVERIFY(QDir().mkpath(luoghi.l.configUtente));
        // The configuration folder must exist before the symbolic link can be placed in it; scrivi
        // would otherwise have made it.
        QVERIFY(QFile::link(collegamento, utente));
    }
    // The broken lab file's first line is only spaces, so the folder on its second line is never
    // used.
    scrivi(laboratorio, ancheIlLaboratorio ? QByteArray("   \n/srv/x/") : "/srv/classe/\r\n");

    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.prefisso,
             ancheIlLaboratorio ? cartellaPredefinita() : QStringLiteral("/srv/classe/"));
    QCOMPARE(c.filePercorso, ancheIlLaboratorio ? QString() : laboratorio);
    // One entry per file passed over, in the rule's order, so the user's file comes first.
    QCOMPARE(c.scartati.size(), ancheIlLaboratorio ? 2 : 1);
    QCOMPARE(c.scartati.front().file, utente);
    QVERIFY2(c.scartati.front().motivo.contains(motivo), qPrintable(c.scartati.front().motivo));
    // One message names each file and why, and where the results go instead.
    const QString avviso = c.avviso();
    QVERIFY2(avviso.contains(utente) && avviso.contains(c.scartati.front().motivo) &&
                 avviso.contains(c.prefisso),
             qPrintable(avviso));
    QCOMPARE(avviso.count(QStringLiteral("non indica una cartella")), c.scartati.size());
    // Even after failures, the prefix never falls back to the working folder.
    QVERIFY(!c.prefisso.startsWith(luoghi.l.cartellaLavoro)); // never the start folder
}

void TestPercorso::ilFileScrittoDaSoloNonNascondeQuelloDelLaboratorio_data()
{
    // U holds `utente` (%1: the home folder); the lab's S2 names /srv/classe/ when `laboratorio`.
    QTest::addColumn<QByteArray>("utente");
    QTest::addColumn<bool>("laboratorio");
    QTest::addColumn<bool>("ignorato");
    // A user's file holding exactly the default folder, on one line ending in CR LF, counts as
    // written automatically. It is ignored when a lab file exists. Any difference in the rows
    // below (LF, "~", another folder, a second line) makes it a choice that still wins.
    QTest::newRow("scritto da una versione precedente")
        << QByteArray("%1/Aulamira/\r\n") << true << true;
    QTest::newRow("senza laboratorio vale ancora")
        << QByteArray("%1/Aulamira/\r\n") << false << false;
    QTest::newRow("la stessa cartella scritta con LF è una scelta")
        << QByteArray("%1/Aulamira/\n") << true << false;
    QTest::newRow("con la tilde è una scelta") << QByteArray("~/Aulamira/\r\n") << true << false;
    QTest::newRow("un'altra cartella è una scelta")
        << QByteArray("%1/Classe/\r\n") << true << false;
    QTest::newRow("con una seconda riga è una scelta")
        << QByteArray("%1/Aulamira/\r\nnota\r\n") << true << false;
}

void TestPercorso::ilFileScrittoDaSoloNonNascondeQuelloDelLaboratorio()
{
    QFETCH(QByteArray, utente);
    QFETCH(bool, laboratorio);
    QFETCH(bool, ignorato);
    Luoghi luoghi;
    const QString fileUtente = luoghi.file(QStringLiteral("U:percorso.txt"));
    // replace also changes utente, so the last check compares against the substituted bytes.
    scrivi(fileUtente, utente.replace("%1", m_casa.path().toUtf8()));
    if (laboratorio)
        scrivi(luoghi.file(QStringLiteral("2:percorso.txt")), "/srv/classe/\r\n");
    const CartellaRisultati c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.fileAutomaticoIgnorato, ignorato ? fileUtente : QString());
    QCOMPARE(c.filePercorso, ignorato ? luoghi.file(QStringLiteral("2:percorso.txt")) : fileUtente);
    QCOMPARE(c.prefisso.startsWith(QStringLiteral("/srv/")), ignorato);
    // Ignoring the automatic file raises no warning.
    QVERIFY(c.avviso().isEmpty());
    QCOMPARE(leggi(fileUtente), utente); // left where it is
}

void TestPercorso::unTestoScrittoDaPersoneSiLeggeRigaPerRiga()
{
    // A list a teacher keeps (names, one a line) is read by the same rule as percorso.txt.
    const TestoScritto t = decodificaTestoScritto(
        utf16(QStringLiteral("  Rossi Mario\t\r\n\r\nBianchi Ànna\rVerdi\n"), true));
    QCOMPARE(t.codifica, QStringLiteral("UTF-16 LE"));
    QStringList righe;
    for (const RigaScritta& r : t.righe) {
        QVERIFY(r.decodificata);
        righe << r.testo;
    }
    // Lines split at CR LF, lone CR and LF, and are trimmed of spaces and tabs. An empty line
    // stays as "", and the final LF adds no empty last line.
    QCOMPARE(righe, QStringList({"Rossi Mario", "", "Bianchi Ànna", "Verdi"}));
    // A control byte marks only its own line as not decoded; the lines on either side still
    // decode.
    const TestoScritto misto = decodificaTestoScritto(QByteArray("uno\r\ndue\x01\r\ntre"));
    QCOMPARE(misto.righe.size(), size_t(3));
    QVERIFY(misto.righe[0].decodificata && !misto.righe[1].decodificata &&
            misto.righe[2].decodificata);
    QVERIFY(decodificaTestoScritto(QByteArray()).righe.empty());
    QCOMPARE(leggiTestoScritto(m_casa.filePath(QStringLiteral("manca.txt"))).errore,
             QStringLiteral("non esiste"));
    QCOMPARE(leggiTestoScritto(m_casa.path()).errore, QStringLiteral("non è un file di testo"));
}

void TestPercorso::ilPercorsoDellUtenteScrittoSuRichiestaEIlComandoDelLaboratorio()
{
    Luoghi luoghi;
    scrivi(luoghi.file(QStringLiteral("1:percorso.txt")), "/srv/laboratorio/\r\n");
    // A folder with a space and a quote, chosen by a teacher: even the default folder's name.
    const QString scelta = luoghi.radice.filePath(QStringLiteral("classe 3'A"));
    QString errore;
    // The chosen folder holds a space and a quote, to test the quoting in both the file and the
    // command. U's file is written even though S1 already names a folder, and U comes first in the
    // rule, so the choice takes effect.
    const QString scritto = scriviPercorsoUtente(luoghi.l, scelta, &errore);
    QCOMPARE(scritto, luoghi.file(QStringLiteral("U:percorso.txt")));
    QVERIFY(errore.isEmpty());
    // Written as UTF-8 with a final slash and a single LF. This differs from the CR LF form of an
    // automatic file, so it is not ignored later.
    QCOMPARE(leggi(scritto), scelta.toUtf8() + "/\n");
    CartellaRisultati c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.filePercorso, scritto);
    QCOMPARE(c.prefisso, scelta + u'/');
    // Writing the default folder reuses the same file, which then stays in force over S1's.
    QVERIFY(scriviPercorsoUtente(luoghi.l, cartellaPredefinita()) == scritto);
    QCOMPARE(leggiCartellaRisultati(luoghi.l).filePercorso, scritto);
    // A spelling that is there already is the one written.
    QVERIFY(QFile::rename(scritto, luoghi.file(QStringLiteral("U:Percorso.txt"))));
    // After the rename, the existing spelling is reused instead of a second file being added
    // beside it.
    QCOMPARE(scriviPercorsoUtente(luoghi.l, scelta), luoghi.file(QStringLiteral("U:Percorso.txt")));
    QCOMPARE(QDir(luoghi.l.configUtente).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Percorso.txt")});
    // Where no configuration folder can be made, the reason.
    Luoghi bloccati;
    // A plain file named U blocks making U/velmora, so the write returns an empty path and an
    // error naming that folder.
    scrivi(bloccati.radice.filePath(QStringLiteral("U")), "un file, non una cartella");
    QVERIFY(scriviPercorsoUtente(bloccati.l, scelta, &errore).isEmpty());
    QVERIFY2(errore.contains(bloccati.l.configUtente), qPrintable(errore));

    // The technician's command, run as written (here the lab's folder is the test's own S1).
    const QString comando = comandoPercorsoLaboratorio(luoghi.l, scelta);
    QVERIFY2(comando.startsWith(QStringLiteral("sudo mkdir -p ")), qPrintable(comando));
    // S1's file and folder are removed, so the command must create both.
    QVERIFY(QFile::remove(luoghi.file(QStringLiteral("1:percorso.txt"))));
    QVERIFY(QDir(luoghi.cartella(u'1')).removeRecursively());
    QProcess sh;
    // sudo is defined as a shell function that runs its arguments, so the command runs as the
    // test's own user.
    sh.start(QStringLiteral("sh"),
             {QStringLiteral("-c"), QStringLiteral("sudo() { \"$@\"; }; ") + comando});
    QVERIFY(sh.waitForFinished(30000));
    QCOMPARE(sh.exitCode(), 0);
    // With U's file gone, the rule reaches the file the command wrote in S1.
    QVERIFY(QFile::remove(luoghi.file(QStringLiteral("U:Percorso.txt"))));
    c = leggiCartellaRisultati(luoghi.l);
    QCOMPARE(c.filePercorso, luoghi.file(QStringLiteral("1:percorso.txt")));
    QCOMPARE(c.prefisso, scelta + u'/');
    LuoghiPercorso standard = luoghi.l;
    // With the standard folder first, the command must end by piping the quoted prefix, slash
    // added, into sudo tee on that folder's percorso.txt.
    standard.configSistema = {QStringLiteral("/etc/xdg/velmora"), luoghi.cartella(u'2')};
    QVERIFY(comandoPercorsoLaboratorio(standard, QStringLiteral("/mnt/classe3"))
                .endsWith(QStringLiteral("'/mnt/classe3/' | sudo tee "
                                         "'/etc/xdg/velmora/percorso.txt'")));
}

void TestPercorso::senzaHomeLaCasaVieneDalDatabaseDegliUtenti()
{
    // HOME is restored before the comparisons, because a failing QCOMPARE returns at once and
    // would otherwise leave it unset.
    const QByteArray casa = qgetenv("HOME");
    qunsetenv("HOME");
    const passwd* voce = getpwuid(getuid());
    QVERIFY(voce && voce->pw_dir);
    const QString attesa = QDir::cleanPath(QFile::decodeName(voce->pw_dir));
    const QString casaSenzaHome = cartellaCasa();
    const QString predefinita = cartellaPredefinita();
    // A relative HOME is refused like a missing one, so the home again comes from the user
    // database.
    qputenv("HOME", "relativa/non/vale");
    const QString casaRelativa = cartellaCasa();
    qputenv("HOME", casa);
    QCOMPARE(casaSenzaHome, attesa);
    QCOMPARE(casaRelativa, attesa);
    // With a home of "/", the default must read /Aulamira/, not //Aulamira/.
    QVERIFY2(!predefinita.startsWith(QStringLiteral("//")), qPrintable(predefinita));
    QCOMPARE(predefinita, QDir(attesa).filePath(QStringLiteral("Aulamira/")));
}

void TestPercorso::ilSistemaDaILuoghiDalleVariabiliXdg()
{
    qputenv("XDG_CONFIG_HOME", "/cfg/utente");
    // The relative entry is dropped, and the trailing slash of /opt/xdg/ is not doubled.
    qputenv("XDG_CONFIG_DIRS", "/etc/lab:relativa:/opt/xdg/");
    LuoghiPercorso l = LuoghiPercorso::dalSistema(QStringLiteral("/lavoro"));
    QCOMPARE(l.cartellaLavoro, QStringLiteral("/lavoro"));
    QCOMPARE(l.configUtente, QStringLiteral("/cfg/utente/velmora"));
    QCOMPARE(l.configSistema,
             QStringList({QStringLiteral("/etc/lab/velmora"), QStringLiteral("/opt/xdg/velmora")}));
    qunsetenv("XDG_CONFIG_HOME");
    // Unset XDG_CONFIG_HOME and empty XDG_CONFIG_DIRS fall back to $HOME/.config and /etc/xdg, the
    // XDG Base Directory defaults.
    qputenv("XDG_CONFIG_DIRS", "");
    l = LuoghiPercorso::dalSistema(QStringLiteral("/lavoro"));
    QCOMPARE(l.configUtente, m_casa.path() + QStringLiteral("/.config/velmora"));
    QCOMPARE(l.configSistema, QStringList{QStringLiteral("/etc/xdg/velmora")});
}

QTEST_GUILESS_MAIN(TestPercorso)
#include "tst_percorso.moc"
