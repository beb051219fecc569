// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The workbook on disk, opened as a spreadsheet program would: its cells, numbers and dates.

#include "registro/esportazione.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

using namespace velmora::registro;

namespace {
QByteArray parteDelFile(const QString& xlsx, const char* parte)
{
    unzFile z = unzOpen64(QFile::encodeName(xlsx).constData());
    if (!z)
        return {};
    QByteArray dati;
    if (unzLocateFile(z, parte, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[65536];
        int n;
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            dati.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return dati;
}

struct Cella
{
    QString tipo; // "inlineStr", "s", or empty for a number
    int stile = 0;
    QString valore; // the number, or the text of an inline string
};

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
            c[dove].valore = x.readElementText();
        }
    }
    return c;
}

// The number format of each cell style, by style index.
QStringList formati(const QByteArray& stili)
{
    QHash<int, QString> codici{{0, QStringLiteral("General")}};
    QStringList perStile;
    QXmlStreamReader x(stili);
    bool inCelle = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"numFmt")
            codici[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                x.attributes().value(QLatin1String("formatCode")).toString();
        if (x.isStartElement() && x.name() == u"cellXfs")
            inCelle = true;
        if (x.isEndElement() && x.name() == u"cellXfs")
            inCelle = false;
        if (inCelle && x.isStartElement() && x.name() == u"xf")
            perStile << codici.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return perStile;
}

RecordLetto record(const QString& nome, std::optional<qint64> battute, QDate giorno, QTime ora)
{
    RecordLetto r;
    r.nome = nome;
    r.esercizio = QStringLiteral("VelmoraLettere Liv12");
    r.battute = battute;
    r.errori = 3;
    r.frasi = 5;
    r.giorno = qint32(giorno.toJulianDay());
    r.secondi = ora.msecsSinceStartOfDay() / 1000;
    return r;
}
} // namespace

class TestEsportazione : public QObject
{
    Q_OBJECT
  private slots:
    void ilFoglioHaNumeriEDateVere();
    void unaCartellaMancanteVieneDetta();
};

void TestEsportazione::ilFoglioHaNumeriEDateVere()
{
    Registro reg;
    reg.aggiungi({record(QStringLiteral("Niccolò Città"), 80, QDate(2024, 10, 2), QTime(9, 0)),
                  record(QStringLiteral("Rossi; Mario"), std::nullopt, QDate(2024, 10, 3),
                         QTime(18, 30, 15))});
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("registro.xlsx"));
    QFile vecchio(xlsx);
    QVERIFY(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("un file di prima");
    vecchio.close();
    QCOMPARE(esportaXlsx(reg, {1, 0}, xlsx), QString());

    QVERIFY(parteDelFile(xlsx, "xl/workbook.xml").contains("name=\"Registro\""));
    QVERIFY(parteDelFile(xlsx, "xl/workbook.xml").contains("name=\"Riepilogo\""));
    const auto c = celle(parteDelFile(xlsx, "xl/worksheets/sheet1.xml"));
    const QStringList formato = formati(parteDelFile(xlsx, "xl/styles.xml"));
    QCOMPARE(c.value("A1").valore, QStringLiteral("Alunno"));
    // Rows in the order given: the second record first.
    QCOMPARE(c.value("A2").valore, QStringLiteral("Rossi; Mario"));
    QCOMPARE(c.value("A3").valore, QStringLiteral("Niccolò Città"));
    QVERIFY(c.value("C2").valore.isEmpty()); // no rate: an empty cell, not a zero
    for (const char* numero : {"B3", "C3", "D3", "E3", "F3", "G3"})
        QVERIFY2(c.value(numero).tipo.isEmpty() || c.value(numero).tipo == u"n", numero);
    QCOMPARE(c.value("B3").valore, QStringLiteral("12"));
    QCOMPARE(c.value("C3").valore, QStringLiteral("80"));
    // Spreadsheet dates count days from 30 December 1899; a time is a fraction of a day.
    QCOMPARE(c.value("E3").valore.toInt(), QDate(1899, 12, 30).daysTo(QDate(2024, 10, 2)));
    QCOMPARE(formato.value(c.value("E3").stile), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(c.value("F3").valore.toDouble(), 0.375);
    QCOMPARE(formato.value(c.value("F3").stile), QStringLiteral("hh:mm:ss"));
    QCOMPARE(c.value("F2").valore.toDouble(), (18 * 3600 + 30 * 60 + 15) / 86400.0);

    const auto riepilogo = celle(parteDelFile(xlsx, "xl/worksheets/sheet2.xml"));
    QCOMPARE(riepilogo.value("A2").valore, QStringLiteral("Niccolò Città"));
    QCOMPARE(riepilogo.value("D2").valore, QStringLiteral("80"));
    QCOMPARE(formato.value(riepilogo.value("G2").stile), QStringLiteral("dd/mm/yyyy hh:mm"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"registro.xlsx"});
}

void TestEsportazione::unaCartellaMancanteVieneDetta()
{
    Registro reg;
    reg.aggiungi({record(QStringLiteral("Rossi Mario"), 80, QDate(2024, 10, 2), QTime(9, 0))});
    QTemporaryDir dir;
    const QString errore =
        esportaXlsx(reg, {0}, dir.filePath(QStringLiteral("manca/registro.xlsx")));
    QVERIFY2(errore.contains(QStringLiteral("non esiste")), qPrintable(errore));
}

QTEST_GUILESS_MAIN(TestEsportazione)
#include "tst_esportazione.moc"
