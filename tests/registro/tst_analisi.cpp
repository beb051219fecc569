// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Reading record lines back: both files, as the real writer writes them and as damaged ones look.

#include "registro/alunni.h"
#include "registro/analisi.h"
#include "results/codifica.h"
#include "results/risultati.h"

#include <QTest>

using namespace velmora;
using namespace velmora::registro;

namespace {
// Fixed time stamped on every generated line. Atteso renders it as 2006-11-30 10:07:45, so
// changing it means changing Atteso too.
const QDateTime Quando(QDate(2006, 11, 30), QTime(10, 7, 45));

// Builds a record for level 13 whose exercise name keeps the leading space the writer uses.
// Keystrokes default to 80, with 3 errors and 4 phrases. Passing std::nullopt for the keystrokes
// yields "-" in the expected string.
Record record(const QString& nome, std::optional<long long> battute = 80)
{
    return Record{nome, QStringLiteral(" VelmoraLettere Liv13"), battute, 3, 4};
}

// Encodes a CSV line exactly as the writer does, with its CRLF ending. analizza strips only the
// LF, so each row also checks that a trailing CR is accepted.
QByteArray csv(const Record& r)
{
    return codificaAnsi(rigaCsv(r, Quando)) + "\r\n";
}

// Same as csv, but for the fixed-column text format.
QByteArray testo(const Record& r)
{
    return codificaAnsi(rigaTesto(r, Quando)) + "\r\n";
}

// Flattens an outcome and its record into one string, so each data row can state its whole
// expectation in a single column. Non-record outcomes become one word and ignore the record.
QString comeTesto(EsitoRiga e, const RecordLetto& r, const Nomi& nomi)
{
    switch (e) {
    case EsitoRiga::Vuota:
        return QStringLiteral("vuota");
    case EsitoRiga::Intestazione:
        return QStringLiteral("intestazione");
    case EsitoRiga::Illeggibile:
        return QStringLiteral("illeggibile");
    case EsitoRiga::Record:
        break;
    }
    // The record stores a Julian day plus seconds since midnight. For Quando that is 10*3600 +
    // 7*60 + 45 = 36465 seconds.
    const QDateTime d(QDate::fromJulianDay(r.giorno), QTime(0, 0).addSecs(r.secondi));
    // Keystrokes print only when the BattuteNote flag is set, otherwise "-". The SenzaSecondi flag
    // drops seconds from the time, which is why rows resaved without seconds expect "HH:mm".
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(nomi.nome(r.nome))
        .arg(r.livello)
        .arg(r.segni & segno::BattuteNote ? QString::number(r.battute) : QStringLiteral("-"))
        .arg(r.errori)
        .arg(d.toString(r.segni & segno::SenzaSecondi ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(r.frasi);
}

// A fresh Nomi and Analizzatore for each call, so no row sees names or state left by another. The
// record's name id is resolved through the same Nomi that assigned it.
QString analizza(Formato f, const QByteArray& riga)
{
    Nomi nomi;
    Analizzatore a(f, nomi);
    RecordLetto r;
    // Only the LF is removed: CRLF lines reach the analyser with their CR, and lines without any
    // ending pass unchanged.
    QByteArray senzaFine = riga;
    if (senzaFine.endsWith('\n'))
        senzaFine.chop(1);
    return comeTesto(a.analizza(senzaFine, r), r, nomi);
}

// Expected tail for record()'s defaults: level 13 from "Liv13", 80 keystrokes, 3 errors, Quando
// with seconds, 4 phrases.
const QString Atteso = QStringLiteral("|13|80|3|2006-11-30 10:07:45|4");
} // namespace

class TestAnalisi : public QObject
{
    Q_OBJECT
  private slots:
    void unaRigaCsvDiventaUnRecord_data();
    void unaRigaCsvDiventaUnRecord();
    void unaRigaDelTestoDiventaUnRecord_data();
    void unaRigaDelTestoDiventaUnRecord();
    void ilLivelloVieneDalNomeDellEsercizio_data();
    void ilLivelloVieneDalNomeDellEsercizio();
    void unAlunnoEUnNomeSenzaMaiuscoleAccentiESpaziDoppi_data();
    void unAlunnoEUnNomeSenzaMaiuscoleAccentiESpaziDoppi();
};

void TestAnalisi::unaRigaCsvDiventaUnRecord_data()
{
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("dallo scrittore")
        << csv(record(QStringLiteral("Rossi Mario"))) << QStringLiteral("Rossi Mario") + Atteso;
    QTest::newRow("accenti Windows-1252")
        << csv(record(QStringLiteral("Niccolò Città"))) << QStringLiteral("Niccolò Città") + Atteso;
    // Not passed through codificaAnsi and without a line end, so the same name must come back
    // whether the bytes are Windows-1252 or UTF-8.
    QTest::newRow("accenti UTF-8")
        << rigaCsv(record(QStringLiteral("Niccolò Città")), Quando).toUtf8()
        << QStringLiteral("Niccolò Città") + Atteso;
    QTest::newRow("punto e virgola tra virgolette")
        << csv(record(QStringLiteral("Rossi;Mario"))) << QStringLiteral("Rossi;Mario") + Atteso;
    QTest::newRow("virgolette raddoppiate") << csv(record(QStringLiteral("Rossi \"Mimmo\"")))
                                            << QStringLiteral("Rossi \"Mimmo\"") + Atteso;
    // Unquoted semicolons inside the name: the whole "Rossi;Mario;Jr" comes back as the name, and
    // the other five fields keep their meaning.
    QTest::newRow("punto e virgola di prima delle virgolette")
        << QByteArray("Rossi;Mario;Jr; VelmoraLettere Liv13; 80; 3;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("Rossi;Mario;Jr") + Atteso;
    // Quotes that the writer did not add are kept literally in the name.
    QTest::newRow("virgolette di prima delle virgolette")
        << QByteArray("\"Mimmo\" Rossi; VelmoraLettere Liv13; 80; 3;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("\"Mimmo\" Rossi") + Atteso;
    QTest::newRow("velocità non calcolata")
        << csv(record(QStringLiteral("Bianchi Anna"), std::nullopt))
        << QStringLiteral("Bianchi Anna|13|-|3|2006-11-30 10:07:45|4");
    QTest::newRow("fine riga solo LF")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; 3;11-30-2006 10:07:45; 4\n")
        << QStringLiteral("Rossi Mario") + Atteso;
    // Italian Excel saves the file again with the day first and no seconds; spaces go too.
    QTest::newRow("risalvato da Excel")
        << QByteArray("Rossi Mario;VelmoraLettere Liv13;80;3;30/11/2006 10:07;4\r\n")
        << QStringLiteral("Rossi Mario|13|80|3|2006-11-30 10:07|4");
    // 05/11 becomes 5 November: the slash form is always read day first, even when both readings
    // would be valid dates.
    QTest::newRow("risalvato, giorno fino a 12 e primo")
        << QByteArray("Rossi Mario;VelmoraLettere Liv13;80;3;05/11/2006 10:07;4\r\n")
        << QStringLiteral("Rossi Mario|13|80|3|2006-11-05 10:07|4");
    // One-digit day, month and hour are accepted. Because seconds are present, the result keeps
    // them.
    QTest::newRow("risalvato con i secondi e una cifra")
        << QByteArray("Rossi Mario;VelmoraLettere Liv13;80;3;5/1/2007 9:07:45;4\r\n")
        << QStringLiteral("Rossi Mario|13|80|3|2007-01-05 09:07:45|4");
    QTest::newRow("risalvato, velocità non calcolata")
        << QByteArray("Rossi Mario;VelmoraLettere Liv13;-;3;30/11/2006 10:07;4\r\n")
        << QStringLiteral("Rossi Mario|13|-|3|2006-11-30 10:07|4");
    // Read day first, month 30 does not exist. The line is not retried month first, so it is
    // rejected.
    QTest::newRow("data con barre ma mese impossibile")
        << QByteArray("Rossi Mario;VelmoraLettere Liv13;80;3;11/30/2006 10:07;4\r\n")
        << QStringLiteral("illeggibile");
    // The program's own dash form must carry seconds; only the slash form may lack them.
    QTest::newRow("data del programma senza secondi")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; 3;11-30-2006 10:07; 4\r\n")
        << QStringLiteral("illeggibile");
    // A line cut short, and the next one glued to it.
    QTest::newRow("righe incollate")
        << QByteArray("ROSSI MARIO; VelmoraLettere LiCosta Edoardo; VelmoraLettere Liv12; 85; 2;"
                      "11-05-2024 09:12:33; 5\r\n")
        << QStringLiteral("illeggibile");
    QTest::newRow("righe incollate dopo la data")
        << QByteArray("ROSSI MARIO; VelmoraLettere Liv12; 80; 3;11-05-2024 09:1Costa Edoardo; "
                      "VelmoraLettere Liv12; 85; 2;11-05-2024 09:12:33; 5\r\n")
        << QStringLiteral("illeggibile");
    QTest::newRow("righe incollate senza fine riga")
        << QByteArray("ROSSI MARIO; VelmoraLettere Liv12; 80; 3;11-05-2024 09:10:02; 4Costa "
                      "Edoardo; VelmoraLettere Liv12; 85; 2;11-05-2024 09:12:33; 5\r\n")
        << QStringLiteral("illeggibile");
    // The level must lie between 11 and 20, as the livelloDi rows show; 21 falls outside.
    QTest::newRow("livello fuori dai dieci")
        << QByteArray("Rossi Mario; VelmoraLettere Liv21; 80; 3;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    QTest::newRow("altro esercizio")
        << QByteArray("Rossi Mario; Dettato 3; 80; 3;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    // An empty speed field is not the "-" the writer uses for an uncalculated speed, so it is
    // damage.
    QTest::newRow("velocità vuota")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; ; 3;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    // 31234567890 is beyond 2147483647, the largest 32-bit int. It is rejected, not wrapped or
    // cut.
    QTest::newRow("numero lunghissimo")
        << QByteArray(
               "Rossi Mario; VelmoraLettere Liv13; 80; 31234567890;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    // Both writers' headers are recognised as headers in the CSV reader, distinct from damage.
    QTest::newRow("intestazione del CSV") << codificaAnsi(intestazioneCsv()) + "\r\n"
                                          << QStringLiteral("intestazione");
    QTest::newRow("intestazione del testo") << codificaAnsi(intestazioneTesto()) + "\r\n"
                                            << QStringLiteral("intestazione");
    // A UTF-8 byte order mark before the header, with a bare LF ending, is still a header.
    QTest::newRow("intestazione con BOM") << "\xEF\xBB\xBF" + codificaAnsi(intestazioneCsv()) + "\n"
                                          << QStringLiteral("intestazione");
    // Only the program's own header wording counts; any other header line is damage.
    QTest::newRow("intestazione straniera")
        << QByteArray("Name;Exercise;Speed;Errors;Date;Progress\r\n")
        << QStringLiteral("illeggibile");
    // A line of spaces is empty, not damage.
    QTest::newRow("riga vuota") << QByteArray("  \r\n") << QStringLiteral("vuota");
    // 30 February does not exist, so the date check is on real calendar dates.
    QTest::newRow("data impossibile")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; 3;02-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    // With dashes only month-first is accepted, so 30-11 is rejected.
    QTest::newRow("data al modo italiano")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; 3;30-11-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    QTest::newRow("ora impossibile")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; 3;11-30-2006 24:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    QTest::newRow("un campo in meno") << QByteArray("Rossi Mario; 80; 3;11-30-2006 10:07:45; 4\r\n")
                                      << QStringLiteral("illeggibile");
    QTest::newRow("lettere al posto degli errori")
        << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; tre;11-30-2006 10:07:45; 4\r\n")
        << QStringLiteral("illeggibile");
    // Cut mid-date and with no line end, as a partly written last line looks.
    QTest::newRow("troncata") << QByteArray("Rossi Mario; VelmoraLettere Liv13; 80; 3;11-30-20")
                              << QStringLiteral("illeggibile");
}

// Each CSV row is read with the CSV format.
void TestAnalisi::unaRigaCsvDiventaUnRecord()
{
    QFETCH(QByteArray, riga);
    QFETCH(QString, atteso);
    QCOMPARE(analizza(Formato::Csv, riga), atteso);
}

void TestAnalisi::unaRigaDelTestoDiventaUnRecord_data()
{
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("dallo scrittore")
        << testo(record(QStringLiteral("Rossi Mario"))) << QStringLiteral("Rossi Mario") + Atteso;
    QTest::newRow("accenti Windows-1252") << testo(record(QStringLiteral("Niccolò Città")))
                                          << QStringLiteral("Niccolò Città") + Atteso;
    QTest::newRow("accenti UTF-8")
        << rigaTesto(record(QStringLiteral("Niccolò Città")), Quando).toUtf8()
        << QStringLiteral("Niccolò Città") + Atteso;
    // The text format holds 25 characters of name: the 30-character name keeps "Abcdefghij" (10),
    // a space, "Klmnopqrst" (21), a space and "Uvw" (25).
    QTest::newRow("nome tagliato a 25")
        << testo(record(QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz12")))
        << QStringLiteral("Abcdefghij Klmnopqrst Uvw") + Atteso;
    // Fields sit at fixed columns here (see "colonne spostate"), so a semicolon in the name needs
    // no quoting.
    QTest::newRow("punto e virgola nel nome")
        << testo(record(QStringLiteral("Rossi;Mario"))) << QStringLiteral("Rossi;Mario") + Atteso;
    // Only four digits fit the speed column: 12345 comes back as 1234.
    QTest::newRow("velocità tagliata a quattro cifre")
        << testo(record(QStringLiteral("Veloce"), 12345))
        << QStringLiteral("Veloce|13|1234|3|2006-11-30 10:07:45|4");
    QTest::newRow("velocità non calcolata") << testo(record(QStringLiteral("Lento"), std::nullopt))
                                            << QStringLiteral("Lento|13|-|3|2006-11-30 10:07:45|4");
    QTest::newRow("fine riga solo LF")
        << rigaTesto(record(QStringLiteral("Rossi")), Quando).toLatin1() + "\n"
        << QStringLiteral("Rossi") + Atteso;
    // trimmed() drops the padding at the end and the line end, so the reader must not require the
    // last column's full width.
    QTest::newRow("spazi finali tolti da un editor")
        << rigaTesto(record(QStringLiteral("Rossi")), Quando).trimmed().toLatin1()
        << QStringLiteral("Rossi") + Atteso;
    QTest::newRow("intestazione") << codificaAnsi(intestazioneTesto()) + "\r\n"
                                  << QStringLiteral("intestazione");
    // The two formats are not interchangeable: a CSV line read as text is damage.
    QTest::newRow("una riga del CSV")
        << csv(record(QStringLiteral("Rossi Mario"))) << QStringLiteral("illeggibile");
    // A single leading space shifts every column, and the line is rejected.
    QTest::newRow("colonne spostate")
        << " " + testo(record(QStringLiteral("Rossi Mario"))) << QStringLiteral("illeggibile");
    // Only the first 70 bytes of a line.
    QTest::newRow("troncata") << testo(record(QStringLiteral("Rossi Mario"))).left(70)
                              << QStringLiteral("illeggibile");
    // The first 40 bytes of one line followed by a whole second line, as when a write stops short
    // and the next append follows it.
    QTest::newRow("righe incollate") << testo(record(QStringLiteral("ROSSI MARIO"))).left(40) +
                                            testo(record(QStringLiteral("Costa Edoardo")))
                                     << QStringLiteral("illeggibile");
    QTest::newRow("incollata alla fine della riga")
        << testo(record(QStringLiteral("ROSSI MARIO"))).left(91) +
               testo(record(QStringLiteral("Costa Edoardo")))
        << QStringLiteral("illeggibile");
    // The writer accepts Liv10, but the reader rejects it as out of range.
    QTest::newRow("livello fuori dai dieci")
        << testo(Record{QStringLiteral("Rossi"), QStringLiteral(" VelmoraLettere Liv10"), 80, 3, 4})
        << QStringLiteral("illeggibile");
}

void TestAnalisi::unaRigaDelTestoDiventaUnRecord()
{
    QFETCH(QByteArray, riga);
    QFETCH(QString, atteso);
    QCOMPARE(analizza(Formato::Testo, riga), atteso);
}

// Levels 11 to 20 are read, with or without the leading space and with trailing spaces. 0 means no
// level.
void TestAnalisi::ilLivelloVieneDalNomeDellEsercizio_data()
{
    QTest::addColumn<QByteArray>("esercizio");
    QTest::addColumn<int>("livello");
    QTest::newRow("11") << QByteArray(" VelmoraLettere Liv11") << 11;
    QTest::newRow("20, spazi dopo") << QByteArray("VelmoraLettere Liv20 ") << 20;
    QTest::newRow("10") << QByteArray(" VelmoraLettere Liv10") << 0;
    QTest::newRow("21") << QByteArray(" VelmoraLettere Liv21") << 0;
    QTest::newRow("senza numero") << QByteArray("VelmoraLettere Liv") << 0;
    // Three digits are rejected outright, not read as their first two.
    QTest::newRow("tre cifre") << QByteArray("VelmoraLettere Liv111") << 0;
    QTest::newRow("altro esercizio") << QByteArray("Dettato 13") << 0;
    QTest::newRow("vuoto") << QByteArray() << 0;
}

void TestAnalisi::ilLivelloVieneDalNomeDellEsercizio()
{
    QFETCH(QByteArray, esercizio);
    QFETCH(int, livello);
    QCOMPARE(livelloDi(esercizio), livello);
}

// Two names are the same pupil exactly when their keys compare equal.
void TestAnalisi::unAlunnoEUnNomeSenzaMaiuscoleAccentiESpaziDoppi_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("stesso");
    QTest::newRow("maiuscole") << QStringLiteral("Rossi Mario") << QStringLiteral("ROSSI mario")
                               << true;
    QTest::newRow("accenti") << QStringLiteral("Niccolò Fabbri") << QStringLiteral("Niccolo Fabbri")
                             << true;
    // "o" followed by the combining grave accent U+0300 must match the precomposed letter.
    QTest::newRow("accento scomposto")
        << QStringLiteral("Niccolo\u0300 Fabbri") << QStringLiteral("Niccolò Fabbri") << true;
    QTest::newRow("spazi") << QStringLiteral("  Rossi   Mario ") << QStringLiteral("Rossi Mario")
                           << true;
    // The typographic apostrophe U+2019 must match the ASCII one.
    QTest::newRow("apostrofo tipografico")
        << QStringLiteral("D’Amico Lia") << QStringLiteral("D'Amico Lia") << true;
    QTest::newRow("altro nome") << QStringLiteral("Rossi Mario") << QStringLiteral("Rossi Maria")
                                << false;
    // Word order is kept in the key, so swapped surname and first name are different pupils.
    QTest::newRow("ordine diverso")
        << QStringLiteral("Rossi Mario") << QStringLiteral("Mario Rossi") << false;
}

void TestAnalisi::unAlunnoEUnNomeSenzaMaiuscoleAccentiESpaziDoppi()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, stesso);
    QCOMPARE(chiaveAlunno(a) == chiaveAlunno(b), stesso);
}

QTEST_GUILESS_MAIN(TestAnalisi)
#include "tst_analisi.moc"
