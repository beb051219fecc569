// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The workbook on disk, opened as a spreadsheet program would: its cells, numbers and dates.

#include "registro/datierrori.h"
#include "registro/esportazione.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <minizip/unzip.h>
#include <numeric>

using namespace velmora::registro;

namespace {
// Opens the workbook as a zip archive and returns the bytes of one named entry. It returns an
// empty array when the archive cannot be opened or the entry is not found, so a missing part makes
// the later comparisons fail instead of crashing. Reading stops when unzReadCurrentFile returns 0
// at the end or a negative value on an error, and whatever was read up to then is returned.
QByteArray parteDelFile(const QString& xlsx, const char* parte)
{
    unzFile z = unzOpen64(QFile::encodeName(xlsx).constData());
    if (!z)
        return {};
    QByteArray dati;
    if (unzLocateFile(z, parte, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        // Reads in 64 KiB chunks, so a larger part takes several passes of the loop.
        char buf[65536];
        int n;
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            dati.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return dati;
}

// One cell of a worksheet, as its XML gives it: the t attribute, the s attribute and the text of
// its value.
struct Cella
{
    QString tipo; // "inlineStr", "s", or empty for a number
    int stile = 0;
    QString valore; // the number, or the text of an inline string
};

// Maps a cell reference such as "E3" to its Cella. The reference of the last c element is kept in
// dove, so a v child or the t of an inline string fills in the cell that encloses it. An s
// attribute that is absent reads as 0, the default style.
QHash<QString, Cella> celle(const QByteArray& foglio)
{
    QHash<QString, Cella> c;
    QXmlStreamReader x(foglio);
    QString dove;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"c") {
            dove = x.attributes().value(QLatin1String("r")).toString();
            c[dove] = Cella{x.attributes().value(QLatin1String("t")).toString(),
                            x.attributes().value(QLatin1String("s")).toInt(),
                            {}};
        } else if (x.name() == u"v" || x.name() == u"t") {
            // readElementText consumes the element up to its end tag, so the loop continues after
            // it.
            c[dove].valore = x.readElementText();
        }
    }
    return c;
}

// The number format of each cell style, by style index.
QStringList formati(const QByteArray& stili)
{
    // Id 0 is preset because workbooks do not declare the built-in General format. Any other
    // undeclared id maps to an empty string. The numFmt codes are collected as they stream past;
    // they come before cellXfs in a styles part, so they are known when the xf lookups run.
    QHash<int, QString> codici{{0, QStringLiteral("General")}};
    QStringList perStile;
    QXmlStreamReader x(stili);
    bool inCelle = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"numFmt")
            codici[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                x.attributes().value(QLatin1String("formatCode")).toString();
        // Only xf elements inside cellXfs count, because cellStyleXfs also holds xf elements and
        // would shift the indices. The result is that perStile[i] is the format of the style a
        // cell names with s="i".
        if (x.isStartElement() && x.name() == u"cellXfs")
            inCelle = true;
        if (x.isEndElement() && x.name() == u"cellXfs")
            inCelle = false;
        if (inCelle && x.isStartElement() && x.name() == u"xf")
            perStile << codici.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return perStile;
}

// A class whose records are "nome|battute (- unset)|dd/MM/yyyy HH:mm:ss", in file order.
Registro classe(const QStringList& righe, const QList<velmora::AlunnoElencato>& elenco = {})
{
    // Builds a class with a single batch. Every record gets level 12, 3 errors and 5 phrases, so
    // the estimated keystrokes of a later test can be recomputed from these same values.
    Registro reg;
    reg.impostaElenco(elenco);
    Lotto l;
    l.presenti = segno::NelCsv;
    for (const QString& riga : righe) {
        const QStringList c = riga.split(u'|');
        // Each name is stored once, in order of first appearance, and records refer to it by its
        // index in l.nomi.
        if (!l.nomi.contains(c[0]))
            l.nomi << c[0];
        const QDateTime q = QDateTime::fromString(c[2], QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        RecordLetto r;
        r.nome = quint32(l.nomi.indexOf(c[0]));
        r.livello = 12;
        r.segni = segno::NelCsv;
        // With "-" the BattuteNote flag stays unset, which leaves the record with no known rate.
        if (c[1] != u"-") {
            r.battute = c[1].toInt();
            r.segni |= segno::BattuteNote;
        }
        r.errori = 3;
        r.frasi = 5;
        // The day is stored as a Julian day and the time as whole seconds since midnight. For
        // example, 18:30:15 becomes 66615.
        r.giorno = qint32(q.date().toJulianDay());
        r.secondi = q.time().msecsSinceStartOfDay() / 1000;
        l.record.push_back(r);
    }
    reg.aggiungi(l);
    return reg;
}

// Sheet names in the order workbook.xml lists them, which is the tab order.
QStringList fogli(const QString& xlsx)
{
    QStringList nomi;
    QXmlStreamReader x(parteDelFile(xlsx, "xl/workbook.xml"));
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
            nomi << x.attributes().value(QLatin1String("name")).toString();
    return nomi;
}

// The texts of column A of a sheet, from row 2 on.
QStringList colonnaA(const QString& xlsx, int foglio)
{
    // Sheet N is read from xl/worksheets/sheetN.xml. The tests assume the parts are numbered in
    // tab order.
    const auto c = celle(parteDelFile(
        xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(foglio).toUtf8().constData()));
    QStringList t;
    // Row 1 holds the headers and is skipped. The first missing A cell ends the list.
    for (int r = 2; c.contains(QStringLiteral("A%1").arg(r)); ++r)
        t << c.value(QStringLiteral("A%1").arg(r)).valore;
    return t;
}
} // namespace

class TestEsportazione : public QObject
{
    Q_OBJECT
  private slots:
    void ilFoglioHaNumeriEDateVere();
    void oltreIlLimiteDelFoglioSiContinuaSulSeguente();
    void annullataNonLasciaFile();
    void unaCartellaMancanteVieneDetta();
    void ilFoglioDegliErroriDaIValoriOgniCentoBattute();
};

void TestEsportazione::ilFoglioHaNumeriEDateVere()
{
    // A class list naming one of the two and a pupil who never practised.
    const Registro reg =
        classe({QStringLiteral("Niccolò Città|80|02/10/2024 09:00:00"),
                QStringLiteral("Rossi; Mario|-|03/10/2024 18:30:15")},
               {{QStringLiteral("Niccolò Città"), {}}, {QStringLiteral("Verdi Ada"), {}}});
    // Places a different file at the target path first. The export must replace it, and the final
    // check shows that no other file, hidden or temporary, is left beside it.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("registro.xlsx"));
    QFile vecchio(xlsx);
    QVERIFY(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("un file di prima");
    vecchio.close();
    // Record 1 (Rossi) comes first, then record 0, so the rows must follow this order rather than
    // file order.
    const std::vector<quint32> indici{1, 0};
    const EsitoEsportazione e =
        esportaXlsx(fogliRegistro(reg, indici, nullptr, QDate(2024, 10, 9)), xlsx);
    QVERIFY2(e.riuscita(), qPrintable(e.errore));

    QCOMPARE(fogli(xlsx), QStringList({"Registro", "Riepilogo", "Attività"}));
    const auto c = celle(parteDelFile(xlsx, "xl/worksheets/sheet1.xml"));
    const QStringList formato = formati(parteDelFile(xlsx, "xl/styles.xml"));
    QCOMPARE(c.value("A1").valore, QStringLiteral("Alunno"));
    // Rows in the order given: the second record first.
    QCOMPARE(c.value("A2").valore, QStringLiteral("Rossi; Mario (non in elenco)"));
    QCOMPARE(c.value("A3").valore, QStringLiteral("Niccolò Città"));
    QVERIFY(c.value("C2").valore.isEmpty()); // no rate: an empty cell, not a zero
    // A missing t attribute or t="n" marks a numeric cell, not a string.
    for (const char* numero : {"B3", "C3", "D3", "E3", "F3", "G3"})
        QVERIFY2(c.value(numero).tipo.isEmpty() || c.value(numero).tipo == u"n", numero);
    QCOMPARE(c.value("B3").valore, QStringLiteral("12"));
    QCOMPARE(c.value("C3").valore, QStringLiteral("80"));
    // Spreadsheet dates count days from 30 December 1899; a time is a fraction of a day.
    QCOMPARE(c.value("E3").valore.toInt(), QDate(1899, 12, 30).daysTo(QDate(2024, 10, 2)));
    QCOMPARE(formato.value(c.value("E3").stile), QStringLiteral("dd/mm/yyyy"));
    // 09:00 is 9/24 = 0.375 of a day.
    QCOMPARE(c.value("F3").valore.toDouble(), 0.375);
    QCOMPARE(formato.value(c.value("F3").stile), QStringLiteral("hh:mm:ss"));
    // 18:30:15 is 66615 seconds, and 66615 / 86400 ≈ 0.77101.
    QCOMPARE(c.value("F2").valore.toDouble(), (18 * 3600 + 30 * 60 + 15) / 86400.0);

    const auto riepilogo = celle(parteDelFile(xlsx, "xl/worksheets/sheet2.xml"));
    QCOMPARE(riepilogo.value("A2").valore, QStringLiteral("Niccolò Città"));
    QCOMPARE(riepilogo.value("D2").valore, QStringLiteral("80"));
    QCOMPARE(formato.value(riepilogo.value("G2").stile), QStringLiteral("dd/mm/yyyy hh:mm"));
    // Practice up to 9 October: every pupil, the listed one who never practised too.
    QCOMPARE(colonnaA(xlsx, 3), QStringList({"Niccolò Città", "Rossi; Mario", "Verdi Ada"}));
    const auto pratica = celle(parteDelFile(xlsx, "xl/worksheets/sheet3.xml"));
    QCOMPARE(pratica.value("B2").valore, QStringLiteral("sì"));
    QCOMPARE(pratica.value("B3").valore, QStringLiteral("no"));
    QCOMPARE(pratica.value("E2").valore, QStringLiteral("0")); // 2 October: a week before
    // Rossi's exercise of 3 October, six days before the reference day, counts 1. Niccolò's, seven
    // days before, counts 0.
    QCOMPARE(pratica.value("E3").valore, QStringLiteral("1"));
    QCOMPARE(pratica.value("C4").valore, QStringLiteral("0"));
    QCOMPARE(pratica.value("D4").valore, QStringLiteral("mai"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"registro.xlsx"});
}

void TestEsportazione::oltreIlLimiteDelFoglioSiContinuaSulSeguente()
{
    // The same rule as at a sheet's 1 048 575 rows, with sheets of three rows.
    QStringList righe;
    // Seven pupils, each with one record: rates 60 to 66 on 1 to 7 October.
    for (int i = 0; i < 7; ++i)
        righe << QStringLiteral("Alunno %1|%2|0%3/10/2024 09:00:00").arg(i).arg(60 + i).arg(i + 1);
    const Registro reg = classe(righe);
    std::vector<quint32> indici(7);
    std::iota(indici.begin(), indici.end(), 0u);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("registro.xlsx"));
    Avanzamento a;
    // The last argument limits each sheet to 3 data rows. 7 rows then need 3 sheets for each of
    // the three kinds, 9 in all.
    const EsitoEsportazione e = esportaXlsx(fogliRegistro(reg, indici), xlsx, &a, 3);
    QVERIFY2(e.riuscita(), qPrintable(e.errore));
    QCOMPARE(e.fogli, 9);
    QCOMPARE(fogli(xlsx),
             QStringList({"Registro", "Registro (2)", "Registro (3)", "Riepilogo", "Riepilogo (2)",
                          "Riepilogo (3)", "Attività", "Attività (2)", "Attività (3)"}));
    QStringList tutte;
    for (int f = 1; f <= 3; ++f) {
        const QStringList qui = colonnaA(xlsx, f);
        QVERIFY(qui.size() <= 3);
        tutte += qui;
    }
    // Every row once, in order, none cut.
    QCOMPARE(tutte, QStringList({"Alunno 0", "Alunno 1", "Alunno 2", "Alunno 3", "Alunno 4",
                                 "Alunno 5", "Alunno 6"}));
    // Progress counts data rows over all sheets: 7 in each of the three kinds gives 21.
    QCOMPARE(a.fatte.load(), 21);
    QCOMPARE(a.totale.load(), 21);
    QCOMPARE(RighePerFoglio, 1048575); // a sheet's rows, the header apart
}

void TestEsportazione::annullataNonLasciaFile()
{
    QStringList righe;
    // 5000 records spread over 30 names by i % 30.
    for (int i = 0; i < 5000; ++i)
        righe << QStringLiteral("Alunno %1|80|02/10/2024 09:00:00").arg(i % 30);
    const Registro reg = classe(righe);
    std::vector<quint32> indici(righe.size());
    std::iota(indici.begin(), indici.end(), 0u);
    QTemporaryDir dir;
    Avanzamento a;
    // The cancel flag is set before the export starts, so the export must give up without leaving
    // a partial workbook or a temporary file.
    a.annulla = true;
    const EsitoEsportazione e =
        esportaXlsx(fogliRegistro(reg, indici), dir.filePath(QStringLiteral("r.xlsx")), &a);
    QVERIFY(e.annullata);
    QVERIFY(!e.riuscita());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestEsportazione::unaCartellaMancanteVieneDetta()
{
    const Registro reg = classe({QStringLiteral("Rossi Mario|80|02/10/2024 09:00:00")});
    QTemporaryDir dir;
    const EsitoEsportazione e =
        esportaXlsx(fogliRegistro(reg, {0}), dir.filePath(QStringLiteral("manca/registro.xlsx")));
    QVERIFY2(e.errore.contains(QStringLiteral("non esiste")), qPrintable(e.errore));
}

void TestEsportazione::ilFoglioDegliErroriDaIValoriOgniCentoBattute()
{
    const Registro reg = classe({QStringLiteral("Rossi Mario|80|02/10/2024 09:00:00"),
                                 QStringLiteral("Bianchi Anna|90|02/10/2024 10:00:00")});
    AnalizzatoreErrori analizzatore;
    LottoErrori lotto;
    // Three lines for Rossi: one "tasto vicino" and two "doppia". The date is written month first
    // and matches the record of 2 October.
    analizzatore.analizzaTutto("Rossi Mario;12;10-02-2024 09:00:00;1;3;l;k;palla;tasto vicino\r\n"
                               "Rossi Mario;12;10-02-2024 09:00:00;1;4;l;a;palla;doppia\r\n"
                               "Rossi Mario;12;10-02-2024 09:00:00;2;4;l;a;palla;doppia\r\n",
                               lotto);
    ErroriClasse errori;
    errori.aggiungi(std::move(lotto));
    // Linking matches the error lines to the register's records, which is how per-pupil keystrokes
    // become available to the sheet.
    errori.collega(reg);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("registro.xlsx"));
    const EsitoEsportazione e = esportaXlsx(fogliRegistro(reg, {0, 1}, &errori), xlsx);
    QVERIFY2(e.riuscita(), qPrintable(e.errore));
    QCOMPARE(fogli(xlsx), QStringList({"Registro", "Riepilogo", "Errori per tipo", "Attività"}));
    // Rows follow the indices given, so Bianchi, who has no errors, still has a row.
    QCOMPARE(colonnaA(xlsx, 3), QStringList({"Rossi Mario", "Bianchi Anna"}));
    const auto c = celle(parteDelFile(xlsx, "xl/worksheets/sheet3.xml"));
    const QStringList formato = formati(parteDelFile(xlsx, "xl/styles.xml"));
    // Finds the column whose header in row 1 equals the given text, searching A to Z only. When
    // nothing matches it returns an empty string, and the cell lookup then misses.
    const auto colonna = [&c](const QString& intestazione) {
        for (char l = 'A'; l <= 'Z'; ++l)
            if (c.value(QString(QLatin1Char(l)) + u'1').valore == intestazione)
                return QString(QLatin1Char(l));
        return QString();
    };
    const double battute =
        c.value(colonna(QStringLiteral("Battute (stimate)")) + u'2').valore.toDouble();
    // The arguments are the fixed level, phrases and errors that classe gives every record.
    QCOMPARE(battute, double(battuteStimate(12, 5, 3)));
    // Real numbers per 100 keystrokes, shown with two decimals; the slips apart.
    const Cella doppia = c.value(colonna(QStringLiteral("doppia")) + u'2');
    QVERIFY(doppia.tipo.isEmpty() || doppia.tipo == u"n");
    // Two doppia lines give 2 × 100 / battute.
    QCOMPARE(doppia.valore.toDouble(), 200.0 / battute);
    QCOMPARE(formato.value(doppia.stile), QStringLiteral("0.00"));
    // Of the three lines, only the tasto vicino one falls under this column, so the value is 100 /
    // battute.
    QCOMPARE(c.value(colonna(QStringLiteral("Battitura (tutti)")) + u'2').valore.toDouble(),
             100.0 / battute);
    // A pupil with no errors of a kind gets a numeric zero, not an empty cell.
    QCOMPARE(c.value(colonna(QStringLiteral("doppia")) + u'3').valore.toDouble(), 0.0);
}

QTEST_GUILESS_MAIN(TestEsportazione)
#include "tst_esportazione.moc"
