// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The class list: when two spellings are one name, what the prompt proposes, and alunni.txt on
// disk as teachers' editors write it.

#include "results/elencoalunni.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {
// Tests the class list. chiaveAlunno reduces a name to a key in which case, extra spaces, accents,
// apostrophe forms and some marked letters no longer matter. rotazioniChiave turns a key's words
// round. proposteAlunni returns the indices of list entries that match what was typed.
// scriviElencoAlunni and leggiElencoAlunni write and read FileAlunni. Classe is the one list used
// both for proposals and for the round trip. scrivi and utf16le lay down raw bytes as an editor
// would, so reading is tested apart from writing.
void scrivi(const QString& percorso, const QByteArray& byte)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(byte), byte.size());
}

// A UTF-16 LE file as a plain-text editor saves it: the FF FE byte-order mark, then each code unit
// low byte first.
QByteArray utf16le(const QString& t)
{
    QStringEncoder e(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(e.encode(t));
}

// Each entry is a listed name and its other spellings; only Ferrari has one. The names hold the
// cases the key must handle: an accent, an apostrophe, a two-word surname, ș and Ł.
const QList<AlunnoElencato> Classe{
    {QStringLiteral("Rossi Mario"), {}},
    {QStringLiteral("Rossi Maria"), {}},
    {QStringLiteral("Ferrari Niccolò"), {QStringLiteral("Ferari Niccolo")}},
    {QStringLiteral("D'Amico Nicolò"), {}},
    {QStringLiteral("Mancini Emma"), {}},
    {QStringLiteral("De Luca Francesco"), {}},
    {QStringLiteral("Popescu Ștefan"), {}},
    {QStringLiteral("Nowak Łucja"), {}},
};
} // namespace

class TestElencoAlunni : public QObject
{
    Q_OBJECT
  private slots:
    void unNomeEUnoSoloSenzaBadareAllaForma_data();
    void unNomeEUnoSoloSenzaBadareAllaForma();
    void lOrdineDelleParoleGiraSoloAdAnello();
    void ilSuggerimentoTrovaOgniParteDelNome_data();
    void ilSuggerimentoTrovaOgniParteDelNome();
    void ilFileTornaComeEraStatoScritto();
    void ilFileSiLeggeComeLoScrivonoGliEditor_data();
    void ilFileSiLeggeComeLoScrivonoGliEditor();
    void unFileEnormeSiLeggeFinoAllUltimaRigaIntera_data();
    void unFileEnormeSiLeggeFinoAllUltimaRigaIntera();
    void unFileMancanteONonLeggibile();
    void unFileNonScrittoNonSostituisceQuelloDiPrima();
};

void TestElencoAlunni::unNomeEUnoSoloSenzaBadareAllaForma_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("uguali");
    QTest::newRow("maiuscole") << "ROSSI MARIO"
                               << "Rossi Mario" << true;
    QTest::newRow("spazi") << "  Rossi   Mario "
                           << "Rossi Mario" << true;
    QTest::newRow("accento") << "Ferrari Niccolo"
                             << "Ferrari Niccolò" << true;
    // An apostrophe after a final vowel stands for its accent, so "Niccolo'" and "Niccolò" give
    // one key.
    QTest::newRow("accento come apostrofo") << "Ferrari Niccolo'"
                                            << "Ferrari Niccolò" << true;
    QTest::newRow("apostrofo tipografico") << "D’Amico Nicolò"
                                           << "D'Amico Nicolò" << true;
    // Spaces beside an apostrophe are dropped, on either side of it, as the next row shows too.
    QTest::newRow("spazio dopo l'apostrofo") << "D' Amico Nicolò"
                                             << "D'Amico Nicolò" << true;
    QTest::newRow("spazio prima dell'apostrofo") << "D 'Amico Nicolò"
                                                 << "D'Amico Nicolò" << true;
    QTest::newRow("accento come apostrofo e poi il cognome") << "Niccolo' Ferrari"
                                                             << "Niccolò Ferrari" << true;
    QTest::newRow("lettera con tratto") << "Nowak Lucja"
                                        << "Nowak Łucja" << true;
    QTest::newRow("virgola sotto") << "Popescu Stefan"
                                   << "Popescu Ștefan" << true;
    QTest::newRow("vocale finale diversa") << "Rossi Maria"
                                           << "Rossi Mario" << false;
    // Two surnames of their own: proposed to the teacher as near spellings, never merged here.
    QTest::newRow("De Luca non è Deluca") << "De Luca Marco"
                                          << "Deluca Marco" << false;
    // An apostrophe inside a surname stays in the key, so D'Amico and Damico differ.
    QTest::newRow("l'apostrofo dentro conta") << "D'Amico Nicolò"
                                              << "Damico Nicolò" << false;
    // Keys keep word order; a swapped order is reached only through rotazioniChiave.
    QTest::newRow("ordine scambiato non qui") << "Emma Mancini"
                                              << "Mancini Emma" << false;
}

void TestElencoAlunni::unNomeEUnoSoloSenzaBadareAllaForma()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, uguali);
    QCOMPARE(chiaveAlunno(a) == chiaveAlunno(b), uguali);
}

void TestElencoAlunni::lOrdineDelleParoleGiraSoloAdAnello()
{
    // Each rotation moves the first word to the end. Three words give three keys, starting with
    // the key itself: "de luca marco", "luca marco de", "marco de luca". A swap of two inner words
    // is never produced.
    QVERIFY(rotazioniChiave(chiaveAlunno(QStringLiteral("Mancini Emma")))
                .contains(QStringLiteral("emma mancini")));
    const QStringList deLuca = rotazioniChiave(chiaveAlunno(QStringLiteral("De Luca Marco")));
    QCOMPARE(deLuca, (QStringList{"de luca marco", "luca marco de", "marco de luca"}));
    // Luca De Marco is another boy.
    QVERIFY(!deLuca.contains(QStringLiteral("luca de marco")));
    // An empty key gives no rotations at all, not one empty string.
    QVERIFY(rotazioniChiave(QString()).isEmpty());
}

void TestElencoAlunni::ilSuggerimentoTrovaOgniParteDelNome_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QStringList>("trovati");
    QTest::newRow("vuoto") << "" << QStringList{};
    QTest::newRow("solo spazi") << "   " << QStringList{};
    QTest::newRow("inizio del cognome") << "ross" << QStringList{"Rossi Mario", "Rossi Maria"};
    // Matches are found inside words, not only at their start: "ari" hits Mario, Maria and
    // Ferrari. Results keep Classe's order.
    QTest::newRow("parte del nome")
        << "ari" << QStringList{"Rossi Mario", "Rossi Maria", "Ferrari Niccolò"};
    // Each typed word must match some part of the same name, in any order. "mario ross" finds
    // Rossi Mario, while "rossi paolo" finds nothing because no part matches paolo.
    QTest::newRow("ordine scambiato") << "mario ross" << QStringList{"Rossi Mario"};
    QTest::newRow("maiuscole e accenti") << "NICCOLÒ" << QStringList{"Ferrari Niccolò"};
    QTest::newRow("senza accento") << "nicolo" << QStringList{"D'Amico Nicolò"};
    QTest::newRow("senza apostrofo") << "damico" << QStringList{"D'Amico Nicolò"};
    QTest::newRow("con apostrofo") << "d'am" << QStringList{"D'Amico Nicolò"};
    QTest::newRow("cognome di due parole") << "de lu" << QStringList{"De Luca Francesco"};
    QTest::newRow("lettere straniere") << "stef" << QStringList{"Popescu Ștefan"};
    QTest::newRow("lettera con tratto") << "lucj" << QStringList{"Nowak Łucja"};
    QTest::newRow("una parola che non c'è") << "rossi paolo" << QStringList{};
    // The prompt proposes listed names, not the spellings met: those are for the register.
    QTest::newRow("grafia non proposta") << "ferari" << QStringList{};
}

void TestElencoAlunni::ilSuggerimentoTrovaOgniParteDelNome()
{
    QFETCH(QString, digitato);
    QFETCH(QStringList, trovati);
    QStringList nomi;
    // The indices point into the list passed in, and are mapped back to names here.
    for (qsizetype i : proposteAlunni(digitato, Classe))
        nomi << Classe[i].nome;
    QCOMPARE(nomi, trovati);
}

void TestElencoAlunni::ilFileTornaComeEraStatoScritto()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(FileAlunni);
    QString errore;
    QVERIFY2(scriviElencoAlunni(file, Classe, &errore), qPrintable(errore));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray byte = f.readAll();
    // The file is UTF-8 with a byte-order mark. Every line ends in CR LF: the CR LF count equals
    // the LF count, so no bare LF is left.
    QVERIFY(byte.startsWith("\xEF\xBB\xBF"));
    QVERIFY(byte.endsWith("\r\n"));
    QCOMPARE(byte.count("\r\n"), byte.count('\n'));
    // Spellings follow the name on the same line, each after "; ".
    QVERIFY(byte.contains("Ferrari Niccolò; Ferari Niccolo\r\n"));
    const ElencoAlunni letto = leggiElencoAlunni(file);
    QVERIFY(letto.presente);
    QVERIFY(letto.errore.isEmpty());
    QVERIFY(!letto.troncato);
    QCOMPARE(letto.alunni, Classe);
    // Nothing left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{FileAlunni});
}

void TestElencoAlunni::ilFileSiLeggeComeLoScrivonoGliEditor_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QStringList>("nomi");
    QTest::addColumn<QStringList>("grafieDelPrimo");
    // Spaces around ";" are trimmed from the name, and a trailing ";" adds nothing.
    QTest::newRow("UTF-8 senza segno, LF")
        << QByteArray("Rossi Mario\nFerrari Niccolò ;  Ferrari Niccolo' ;\n")
        << QStringList{"Rossi Mario", "Ferrari Niccolò"} << QStringList{};
    // The byte F2 is not valid UTF-8 on its own, so with no mark the text is read as Windows-1252,
    // where F2 is ò.
    QTest::newRow("Windows-1252, CR LF")
        << QByteArray("Ferrari Niccol\xF2;Ferari Niccolo\r\nRossi Mario\r\n")
        << QStringList{"Ferrari Niccolò", "Rossi Mario"} << QStringList{"Ferari Niccolo"};
    QTest::newRow("UTF-16 del Blocco note")
        << utf16le(QStringLiteral("Popescu Ștefan\r\nNowak Łucja\r\n"))
        << QStringList{"Popescu Ștefan", "Nowak Łucja"} << QStringList{};
    // A "#" line, empty or blank lines, and a line of only ";" give no pupil.
    QTest::newRow("righe vuote e commenti")
        << QByteArray("# classe 3B\r\n\r\n   \r\nRossi Mario\r\n;;\r\n")
        << QStringList{"Rossi Mario"} << QStringList{};
    // The second line has the same key as the first, so it adds to that pupil. Its name and its
    // spelling join the spellings in order, and the first name stays.
    QTest::newRow("lo stesso alunno due volte")
        << QByteArray("Rossi Mario; Rosi Mario\nROSSI MARIO; Rossi Mari\n")
        << QStringList{"Rossi Mario"} << QStringList{"Rosi Mario", "ROSSI MARIO", "Rossi Mari"};
    // The \x01 control byte makes that line unreadable. Only that line is dropped, and the file
    // gets no error.
    QTest::newRow("una riga rovinata perde solo quell'alunno")
        << QByteArray("Rossi Mario\nxx\x01yy\nBianchi Anna\n")
        << QStringList{"Rossi Mario", "Bianchi Anna"} << QStringList{};
}

void TestElencoAlunni::ilFileSiLeggeComeLoScrivonoGliEditor()
{
    QFETCH(QByteArray, byte);
    QFETCH(QStringList, nomi);
    QFETCH(QStringList, grafieDelPrimo);
    QTemporaryDir dir;
    const QString file = dir.filePath(FileAlunni);
    scrivi(file, byte);
    const ElencoAlunni e = leggiElencoAlunni(file);
    QVERIFY(e.errore.isEmpty());
    QStringList letti;
    for (const AlunnoElencato& a : e.alunni)
        letti << a.nome;
    QCOMPARE(letti, nomi);
    // front() needs a pupil; every row yields at least one.
    QCOMPARE(e.alunni.front().grafie, grafieDelPrimo);
}

void TestElencoAlunni::unFileEnormeSiLeggeFinoAllUltimaRigaIntera_data()
{
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("UTF-16") << true;
}

void TestElencoAlunni::unFileEnormeSiLeggeFinoAllUltimaRigaIntera()
{
    QFETCH(bool, utf16);
    QString t;
    // Lines are added until the text passes 400 × 1024 characters. Each line holds an è, which is
    // two bytes in UTF-8 and one 16-bit unit in UTF-16. The reader is expected to stop short and
    // set troncato.
    for (int i = 0; t.size() < 400 * 1024; ++i)
        t += QStringLiteral("Cognomeè%1 Nome\r\n").arg(i);
    QTemporaryDir dir;
    const QString file = dir.filePath(FileAlunni);
    scrivi(file, utf16 ? utf16le(t) : t.toUtf8());
    const ElencoAlunni e = leggiElencoAlunni(file);
    QVERIFY(e.troncato);
    QVERIFY(e.errore.isEmpty());
    // Each line is about 20 characters, so the text holds roughly 20 000 lines. More than 1000 of
    // them must be read before the cut.
    QVERIFY(e.alunni.size() > 1000);
    // Every pupil read is whole, accents included: a cut character would turn the encoding.
    for (qsizetype i = 0; i < e.alunni.size(); ++i)
        QCOMPARE(e.alunni[i].nome, QStringLiteral("Cognomeè%1 Nome").arg(i));
}

void TestElencoAlunni::unFileMancanteONonLeggibile()
{
    QTemporaryDir dir;
    // A missing file is not an error: presente is false and errore is empty.
    const ElencoAlunni mancante = leggiElencoAlunni(dir.filePath(FileAlunni));
    QVERIFY(!mancante.presente);
    QVERIFY(mancante.errore.isEmpty());
    QVERIFY(mancante.alunni.isEmpty());
    // A directory under the file's name gives an error rather than being read as an empty list.
    QVERIFY(QDir(dir.path()).mkdir(FileAlunni));
    const ElencoAlunni cartella = leggiElencoAlunni(dir.filePath(FileAlunni));
    QVERIFY(cartella.alunni.isEmpty());
    QCOMPARE(cartella.errore, QStringLiteral("non è un file di testo"));
}

void TestElencoAlunni::unFileNonScrittoNonSostituisceQuelloDiPrima()
{
    QTemporaryDir dir;
    QString errore;
    // The parent folder "manca" does not exist, so the write fails.
    QVERIFY(!scriviElencoAlunni(dir.filePath(QStringLiteral("manca/alunni.txt")), Classe, &errore));
    QCOMPARE(errore, QStringLiteral("non esiste"));
    // A folder where the file should be: the rename fails, nothing is left beside it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alunni.txt/dentro")));
    QVERIFY(!scriviElencoAlunni(dir.filePath(FileAlunni), Classe, &errore));
    QVERIFY(!errore.isEmpty());
    // Only files are listed, so the alunni.txt folder is not counted. An empty list shows that no
    // temporary file was left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

QTEST_GUILESS_MAIN(TestElencoAlunni)
#include "tst_elencoalunni.moc"
