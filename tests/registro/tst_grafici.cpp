// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The rules of a pupil's charts: ticks, the time axis, where a line breaks, levels apart in grey.

#include "registro/grafici.h"

#include <QDate>
#include <QSet>
#include <QTest>

using namespace velmora::registro;

namespace {
// Turns "dd/MM/yyyy HH:mm" into whole seconds counted from the Julian day epoch: days times 86400
// plus seconds since midnight, with no time zone involved. So 08:00 and 12:30 on the same day lie
// 16200 apart.
qint64 istante(const QString& quando)
{
    const QDateTime d = QDateTime::fromString(quando, QStringLiteral("dd/MM/yyyy HH:mm"));
    return d.date().toJulianDay() * 86400 + d.time().msecsSinceStartOfDay() / 1000;
}

// Lists the tick labels in axis order, so a row can compare the whole sequence at once.
QStringList etichette(const Asse& a)
{
    QStringList t;
    for (const Tacca& x : a.tacche)
        t << x.etichetta;
    return t;
}
} // namespace

class TestGrafici : public QObject
{
    Q_OBJECT
  private slots:
    void iValoriHannoTaccheIntere_data();
    void iValoriHannoTaccheIntere();
    void lAsseDelTempoNominaOgniDataUnaVolta_data();
    void lAsseDelTempoNominaOgniDataUnaVolta();
    void unaLineaSiInterrompeDopoUnaLungaPausa_data();
    void unaLineaSiInterrompeDopoUnaLungaPausa();
    void iLivelliSiDistinguonoSenzaColori();
};

// Each row gives the largest value, the number of intervals asked for and the labels expected. The
// asked count is a target and not a promise. With 30 and 4, the step would be 7.5, so the axis
// takes step 10 and three intervals. With 7, the step is 2 and the axis ends at 8, above the data.
// A maximum of 0 still gets the span 0 to 1. 100 over 5 ends exactly on 100 with no extra tick.
void TestGrafici::iValoriHannoTaccheIntere_data()
{
    QTest::addColumn<double>("massimo");
    QTest::addColumn<int>("intervalli");
    QTest::addColumn<QStringList>("tacche");
    QTest::newRow("errori fino a 30, non 0/8/15/23/30")
        << 30.0 << 4 << QStringList{"0", "10", "20", "30"};
    QTest::newRow("errori fino a 7") << 7.0 << 4 << QStringList{"0", "2", "4", "6", "8"};
    QTest::newRow("nessun errore") << 0.0 << 4 << QStringList{"0", "1"};
    QTest::newRow("un errore") << 1.0 << 4 << QStringList{"0", "1"};
    QTest::newRow("battute fino a 152")
        << 152.0 << 5 << QStringList{"0", "50", "100", "150", "200"};
    QTest::newRow("battute fino a 1234") << 1234.0 << 5 << QStringList{"0", "500", "1000", "1500"};
    QTest::newRow("esattamente un passo")
        << 100.0 << 5 << QStringList{"0", "20", "40", "60", "80", "100"};
}

// Beyond the labels, the axis must start at 0, end on its last tick and reach at least the largest
// value.
void TestGrafici::iValoriHannoTaccheIntere()
{
    QFETCH(double, massimo);
    QFETCH(int, intervalli);
    QFETCH(QStringList, tacche);
    const Asse a = asseValori(massimo, intervalli);
    QCOMPARE(etichette(a), tacche);
    QCOMPARE(a.minimo, 0.0);
    QCOMPARE(a.massimo, a.tacche.last().valore);
    QVERIFY(a.massimo >= massimo);
}

// Short spans name every day as dd/MM/yy. Longer ones label only Mondays, then every other Monday.
// A school year labels every other month by name. A single exercise still gets one label.
void TestGrafici::lAsseDelTempoNominaOgniDataUnaVolta_data()
{
    QTest::addColumn<QString>("primo");
    QTest::addColumn<QString>("ultimo");
    QTest::addColumn<QStringList>("tacche");
    QTest::newRow("un solo esercizio") << "13/12/2026 09:30"
                                       << "13/12/2026 09:30" << QStringList{"13/12/26"};
    QTest::newRow("un giorno") << "13/12/2026 08:00"
                               << "13/12/2026 12:30" << QStringList{"13/12/26"};
    QTest::newRow("tre giorni") << "11/12/2026 08:00"
                                << "13/12/2026 12:30"
                                << QStringList{"11/12/26", "12/12/26", "13/12/26"};
    QTest::newRow("un mese, ogni lunedì")
        << "02/10/2024 09:00"
        << "30/10/2024 09:00" << QStringList{"07/10/24", "14/10/24", "21/10/24", "28/10/24"};
    QTest::newRow("due mesi, un lunedì ogni due")
        << "02/10/2024 09:00"
        << "28/11/2024 09:00" << QStringList{"07/10/24", "21/10/24", "04/11/24", "18/11/24"};
    QTest::newRow("un anno scolastico, un mese ogni due")
        << "12/09/2024 08:30"
        << "17/06/2025 10:00" << QStringList{"nov 2024", "gen 2025", "mar 2025", "mag 2025"};
}

void TestGrafici::lAsseDelTempoNominaOgniDataUnaVolta()
{
    QFETCH(QString, primo);
    QFETCH(QString, ultimo);
    QFETCH(QStringList, tacche);
    // The upper bound is checked with a strict <, so even when first and last coincide the axis
    // must have a width.
    const Asse a = asseTempo(istante(primo), istante(ultimo));
    QCOMPARE(etichette(a), tacche);
    // Every point and every tick lie on the axis.
    QVERIFY(a.minimo <= istante(primo) && istante(ultimo) < a.massimo);
    for (const Tacca& t : a.tacche)
        QVERIFY(t.valore >= a.minimo && t.valore <= a.massimo);
}

// Each row lists times and the indices where a new stretch of the line starts. The eighteen days
// of the Christmas break keep one stretch, while the months between October and March start a new
// one at index 2. No points give no stretch, and one point gives a stretch at 0.
void TestGrafici::unaLineaSiInterrompeDopoUnaLungaPausa_data()
{
    QTest::addColumn<QStringList>("quando");
    QTest::addColumn<QList<qsizetype>>("inizi");
    QTest::newRow("nessun punto") << QStringList{} << QList<qsizetype>{};
    QTest::newRow("un punto") << QStringList{"02/10/2024 09:00"} << QList<qsizetype>{0};
    QTest::newRow("vacanze di Natale, unita")
        << QStringList{"20/12/2024 09:00", "07/01/2025 09:00"} << QList<qsizetype>{0};
    QTest::newRow("mesi di pausa, spezzata") << QStringList{"02/10/2024 09:00", "09/10/2024 09:00",
                                                            "03/03/2025 09:00", "04/03/2025 09:00"}
                                             << QList<qsizetype>{0, 2};
}

void TestGrafici::unaLineaSiInterrompeDopoUnaLungaPausa()
{
    QFETCH(QStringList, quando);
    QFETCH(QList<qsizetype>, inizi);
    QList<qint64> istanti;
    for (const QString& q : quando)
        istanti << istante(q);
    QCOMPARE(iniziTratti(istanti), inizi);
}

// For levels 11 to 20, each level must differ in the triple of marker shape, fill and line style,
// and also in the marker alone. Shape times 2 plus fill, with fill as 0 or 1, packs both into one
// number: shape 3 filled gives 7. So ten distinct numbers mean the markers alone tell the ten
// levels apart, even where line styles cannot be seen.
void TestGrafici::iLivelliSiDistinguonoSenzaColori()
{
    // In black-and-white print a level is its marker and its line.
    QSet<QString> aspetti;
    QSet<int> forme;
    for (int livello = 11; livello <= 20; ++livello) {
        const AspettoLivello a = aspettoLivello(livello);
        aspetti << QStringLiteral("%1 %2 %3").arg(int(a.forma)).arg(a.pieno).arg(int(a.tratto));
        forme << int(a.forma) * 2 + a.pieno;
    }
    QCOMPARE(aspetti.size(), 10);
    QCOMPARE(forme.size(), 10);
}

QTEST_GUILESS_MAIN(TestGrafici)
#include "tst_grafici.moc"
