// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The class in memory: who is who, filters, sorting, the summary and a pupil's series.

#include "registro/registro.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velmora::registro;

namespace {
// "nome|livello|battute (- unset)|errori|dd/MM/yyyy HH:mm[:ss]"; a time written "~HH:mm" is
// one a spreadsheet saved again without seconds.
RecordLetto r(const QString& riga, quint32 nome, Formato f)
{
    // Splits the pipe-separated row into a record flagged with the bit of its file. A ~ anywhere
    // in the time is removed and sets SenzaSecondi. The format with seconds is picked when there
    // are two colons. An unset rate (-) leaves BattuteNote clear. Every record gets 4 frasi. The
    // time becomes a Julian day plus seconds since midnight, so 10:07:45 gives 36465.
    const QStringList c = riga.split(u'|');
    QString quando = c[4];
    RecordLetto x;
    x.segni = fonte(f);
    if (quando.contains(u'~')) {
        quando.remove(u'~');
        x.segni |= segno::SenzaSecondi;
    }
    const QDateTime q = QDateTime::fromString(quando, quando.count(u':') == 2
                                                          ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                          : QStringLiteral("dd/MM/yyyy HH:mm"));
    x.livello = quint8(c[1].toInt());
    if (c[2] != u"-") {
        x.battute = c[2].toInt();
        x.segni |= segno::BattuteNote;
    }
    x.errori = c[3].toInt();
    x.frasi = 4;
    x.giorno = qint32(q.date().toJulianDay());
    x.secondi = q.time().msecsSinceStartOfDay() / 1000;
    x.nome = nome;
    return x;
}

// Records of one file, as a reading hands them over; `presenti`: the files there.
Lotto lotto(const Registro& reg, const QStringList& righe, Formato f = Formato::Csv,
            quint8 presenti = segno::NelCsv)
{
    // Indices continue the register's own spellings (grafie), which can outnumber its pupils:
    // classe() has four spellings for three pupils. Only names not yet known go to l.nomi, as a
    // reading sends them. A name repeated within righe reuses its first index.
    Lotto l;
    l.presenti = presenti;
    QStringList note;
    for (qsizetype g = 0; g < reg.anagrafe().numeroGrafie(); ++g)
        note << reg.anagrafe().grafia(quint32(g));
    for (const QString& riga : righe) {
        const QString nome = riga.section(u'|', 0, 0);
        qsizetype n = note.indexOf(nome);
        if (n < 0) {
            n = note.size();
            note << nome;
            l.nomi << nome;
        }
        l.record.push_back(r(riga, quint32(n), f));
    }
    return l;
}

// A small class: file order is the order below.
Registro classe()
{
    // Five records, four spellings, three pupils. "rossi  mario" differs from "Rossi Mario" only
    // in case and spacing, and joins that pupil. Àlvaro Zeno's rate is unset.
    Registro reg;
    reg.aggiungi(lotto(reg, {QStringLiteral("Rossi Mario|11|80|3|02/10/2024 09:00"),
                             QStringLiteral("Bianchi Anna|12|95|1|01/10/2024 10:30"),
                             QStringLiteral("Àlvaro Zeno|11|-|7|03/10/2024 08:15"),
                             QStringLiteral("rossi  mario|12|120|2|05/10/2024 11:00"),
                             QStringLiteral("Bianchi Anna|11|60|5|20/09/2024 12:45")}));
    return reg;
}

// Renders each row index as the pupil's display name and rate, or - when the rate is unset, so
// orders and filters compare as readable lists.
QStringList righe(const Registro& reg, const std::vector<quint32>& indici)
{
    QStringList t;
    for (quint32 i : indici) {
        const Riga& x = reg.righe()[i];
        t << QStringLiteral("%1 %2")
                 .arg(reg.alunno(x.alunno).nome)
                 .arg(x.battuteNote() ? QString::number(x.battute) : QStringLiteral("-"));
    }
    return t;
}
} // namespace

class TestRegistro : public QObject
{
    Q_OBJECT
  private slots:
    void unAlunnoSiChiamaComeLoScriveDiPiu();
    void iFiltri_data();
    void iFiltri();
    void ogniColonnaOrdina_data();
    void ogniColonnaOrdina();
    void unaRigaNuovaVaAlSuoPostoNellOrdine_data();
    void unaRigaNuovaVaAlSuoPostoNellOrdine();
    void unaClasseGrandeSiOrdinaComeRigaPerRiga_data();
    void unaClasseGrandeSiOrdinaComeRigaPerRiga();
    void ilRiepilogoDaMiglioreEUltimaVelocitaPerLivello();
    void laSerieDiUnAlunnoSegueIlTempoPerLivello();
    void unRecordNeiDueFileEUnaRiga_data();
    void unRecordNeiDueFileEUnaRiga();
    void ilGemelloCheArrivaDopoCompletaLaRiga();
};

void TestRegistro::unAlunnoSiChiamaComeLoScriveDiPiu()
{
    Registro reg = classe();
    QCOMPARE(reg.numeroAlunni(), 3);
    const qint64 rossi = reg.trovaAlunno(QStringLiteral("ROSSI MARIO"));
    QVERIFY(rossi >= 0);
    QCOMPARE(reg.alunno(quint32(rossi)).nome,
             QStringLiteral("Rossi Mario")); // a tie keeps the first
    // A second record in the spelling "rossi  mario" gives it two uses against one. The display
    // name moves to it, while the pupil count stays 3.
    reg.aggiungi(lotto(reg, {QStringLiteral("rossi  mario|12|100|2|06/10/2024 11:00")}));
    QCOMPARE(reg.alunno(quint32(rossi)).nome, QStringLiteral("rossi  mario"));
    QCOMPARE(reg.numeroAlunni(), 3);
}

// Name filters ignore case, accents and repeated spaces, and match part of the name. Level 0 lets
// every level through. Both dates are inclusive whole days, so a limit of 01/10 still takes the
// 10:30 exercise of that day. Results keep file order.
void TestRegistro::iFiltri_data()
{
    QTest::addColumn<QString>("alunno");
    QTest::addColumn<int>("livello"); // 0: all
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QStringList>("attese");
    QTest::newRow("nessuno") << QString() << 0 << QString() << QString()
                             << QStringList{"Rossi Mario 80", "Bianchi Anna 95", "Àlvaro Zeno -",
                                            "Rossi Mario 120", "Bianchi Anna 60"};
    QTest::newRow("parte del nome, minuscole")
        << QStringLiteral("bianc") << 0 << QString() << QString()
        << QStringList{"Bianchi Anna 95", "Bianchi Anna 60"};
    QTest::newRow("senza accento")
        << QStringLiteral("ALVARO") << 0 << QString() << QString() << QStringList{"Àlvaro Zeno -"};
    QTest::newRow("spazi doppi") << QStringLiteral("rossi   MARIO ") << 0 << QString() << QString()
                                 << QStringList{"Rossi Mario 80", "Rossi Mario 120"};
    QTest::newRow("livello") << QString() << 12 << QString() << QString()
                             << QStringList{"Bianchi Anna 95", "Rossi Mario 120"};
    QTest::newRow("dal giorno, incluso")
        << QString() << 0 << QStringLiteral("02/10/2024") << QString()
        << QStringList{"Rossi Mario 80", "Àlvaro Zeno -", "Rossi Mario 120"};
    QTest::newRow("fino al giorno, incluso")
        << QString() << 0 << QString() << QStringLiteral("01/10/2024")
        << QStringList{"Bianchi Anna 95", "Bianchi Anna 60"};
    QTest::newRow("tutto insieme")
        << QStringLiteral("anna") << 11 << QStringLiteral("01/09/2024")
        << QStringLiteral("30/09/2024") << QStringList{"Bianchi Anna 60"};
    QTest::newRow("nessun alunno così")
        << QStringLiteral("Neri") << 0 << QString() << QString() << QStringList{};
}

void TestRegistro::iFiltri()
{
    QFETCH(QString, alunno);
    QFETCH(int, livello);
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QStringList, attese);
    const Registro reg = classe();
    Filtro f;
    f.alunno = alunno;
    f.livello = livello;
    // An empty string parses to an invalid QDate, which the nessuno row shows means no bound on
    // that side.
    f.da = QDate::fromString(da, QStringLiteral("dd/MM/yyyy"));
    f.a = QDate::fromString(a, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(righe(reg, reg.filtra(f)), attese);
}

// Ties fall back to time, in the same direction as the sort. Ascending by name puts Bianchi's
// 20/09 row before her 01/10 one, and descending reverses both. Àlvaro sorts among the A's as
// Italian does, not after Z where the code point of À would put it. Unset rates stay last in
// either direction.
void TestRegistro::ogniColonnaOrdina_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<bool>("crescente");
    QTest::addColumn<QStringList>("attese");
    const QStringList perNome{"Àlvaro Zeno -", "Bianchi Anna 60", "Bianchi Anna 95",
                              "Rossi Mario 80", "Rossi Mario 120"};
    QTest::newRow("alunno, accento in ordine italiano") << int(Colonna::Alunno) << true << perNome;
    QTest::newRow("alunno decrescente")
        << int(Colonna::Alunno) << false
        << QStringList{"Rossi Mario 120", "Rossi Mario 80", "Bianchi Anna 95", "Bianchi Anna 60",
                       "Àlvaro Zeno -"};
    QTest::newRow("livello") << int(Colonna::Livello) << true
                             << QStringList{"Bianchi Anna 60", "Rossi Mario 80", "Àlvaro Zeno -",
                                            "Bianchi Anna 95", "Rossi Mario 120"};
    QTest::newRow("battute, non calcolata in fondo")
        << int(Colonna::Battute) << true
        << QStringList{"Bianchi Anna 60", "Rossi Mario 80", "Bianchi Anna 95", "Rossi Mario 120",
                       "Àlvaro Zeno -"};
    QTest::newRow("battute decrescenti, non calcolata in fondo")
        << int(Colonna::Battute) << false
        << QStringList{"Rossi Mario 120", "Bianchi Anna 95", "Rossi Mario 80", "Bianchi Anna 60",
                       "Àlvaro Zeno -"};
    QTest::newRow("errori") << int(Colonna::Errori) << true
                            << QStringList{"Bianchi Anna 95", "Rossi Mario 120", "Rossi Mario 80",
                                           "Bianchi Anna 60", "Àlvaro Zeno -"};
    QTest::newRow("data") << int(Colonna::Data) << true
                          << QStringList{"Bianchi Anna 60", "Bianchi Anna 95", "Rossi Mario 80",
                                         "Àlvaro Zeno -", "Rossi Mario 120"};
    QTest::newRow("ora del giorno")
        << int(Colonna::Ora) << true
        << QStringList{"Àlvaro Zeno -", "Rossi Mario 80", "Bianchi Anna 95", "Rossi Mario 120",
                       "Bianchi Anna 60"};
    QTest::newRow("frasi, a pari valore l'ordine del tempo")
        << int(Colonna::Frasi) << true
        << QStringList{"Bianchi Anna 60", "Bianchi Anna 95", "Rossi Mario 80", "Àlvaro Zeno -",
                       "Rossi Mario 120"};
}

void TestRegistro::ogniColonnaOrdina()
{
    QFETCH(int, colonna);
    QFETCH(bool, crescente);
    QFETCH(QStringList, attese);
    const Registro reg = classe();
    // filtra with an empty filter yields every row index; ordina then reorders that vector in
    // place.
    std::vector<quint32> indici = reg.filtra({});
    reg.ordina(indici, Colonna(colonna), crescente ? Qt::AscendingOrder : Qt::DescendingOrder);
    QCOMPARE(righe(reg, indici), attese);
}

void TestRegistro::unaRigaNuovaVaAlSuoPostoNellOrdine_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<bool>("crescente");
    // One row per column and per direction.
    for (int c = 0; c < NumeroColonne; ++c)
        for (bool crescente : {true, false})
            QTest::addRow("colonna %d %s", c, crescente ? "crescente" : "decrescente")
                << c << crescente;
}

// posizione must give the same place a full sort would. The first new record shares its exact
// moment with Bianchi Anna's 95 row. The second is a new pupil with an unset rate. Both a tie and
// an unset value are therefore placed against rows already sorted.
void TestRegistro::unaRigaNuovaVaAlSuoPostoNellOrdine()
{
    QFETCH(int, colonna);
    QFETCH(bool, crescente);
    const Qt::SortOrder verso = crescente ? Qt::AscendingOrder : Qt::DescendingOrder;
    Registro reg = classe();
    std::vector<quint32> indici = reg.filtra({});
    reg.ordina(indici, Colonna(colonna), verso);
    for (const QString& nuova : {QStringLiteral("Bianchi Anna|11|70|4|01/10/2024 10:30"),
                                 QStringLiteral("Neri Ugo|13|-|0|04/10/2024 09:00")}) {
        reg.aggiungi(lotto(reg, {nuova}));
        const quint32 i = quint32(reg.righe().size() - 1);
        indici.insert(indici.begin() + reg.posizione(indici, i, Colonna(colonna), verso), i);
    }
    std::vector<quint32> tutti = reg.filtra({});
    reg.ordina(tutti, Colonna(colonna), verso);
    QCOMPARE(indici, tutti);
}

void TestRegistro::unaClasseGrandeSiOrdinaComeRigaPerRiga_data()
{
    unaRigaNuovaVaAlSuoPostoNellOrdine_data();
}

void TestRegistro::unaClasseGrandeSiOrdinaComeRigaPerRiga()
{
    // Ties of every kind: the same values, the same second, unset rates, negative numbers.
    QFETCH(int, colonna);
    QFETCH(bool, crescente);
    const Qt::SortOrder verso = crescente ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Seed 7 makes the rows the same on every run. bounded(a, b) excludes b, so rates run from -5
    // to 299, unset one time in eight, and errors from -2 to 19. Hours 8 to 9, minutes 0 to 2 and
    // seconds 0 to 3 make many rows share a second.
    QRandomGenerator caso(7);
    QStringList righe;
    for (int i = 0; i < 1500; ++i)
        righe << QStringLiteral("Alunno %1|%2|%3|%4|%5/%6/2024 %7:%8:%9")
                     .arg(caso.bounded(30))
                     .arg(11 + caso.bounded(10))
                     .arg(caso.bounded(8) == 0 ? QStringLiteral("-")
                                               : QString::number(caso.bounded(-5, 300)))
                     .arg(caso.bounded(-2, 20))
                     .arg(1 + caso.bounded(28), 2, 10, QLatin1Char('0'))
                     .arg(1 + caso.bounded(12), 2, 10, QLatin1Char('0'))
                     .arg(8 + caso.bounded(2), 2, 10, QLatin1Char('0'))
                     .arg(caso.bounded(3), 2, 10, QLatin1Char('0'))
                     .arg(caso.bounded(4), 2, 10, QLatin1Char('0'));
    Registro reg;
    reg.aggiungi(lotto(reg, righe));
    std::vector<quint32> tutti = reg.filtra({});
    reg.ordina(tutti, Colonna(colonna), verso);
    // One row at a time, each where the comparison of its keys puts it.
    std::vector<quint32> unoAUno;
    for (quint32 i = 0; i < reg.righe().size(); ++i)
        unoAUno.insert(unoAUno.begin() + reg.posizione(unoAUno, i, Colonna(colonna), verso), i);
    QCOMPARE(tutti, unoAUno);
    // Sorting rows already sorted another way gives the same.
    std::vector<quint32> diNuovo = tutti;
    // Sorting again from an order by descending rate must give the same result, so ties never
    // depend on where rows stood before.
    reg.ordina(diNuovo, Colonna::Battute, Qt::DescendingOrder);
    reg.ordina(diNuovo, Colonna(colonna), verso);
    QCOMPARE(diNuovo, tutti);
}

void TestRegistro::ilRiepilogoDaMiglioreEUltimaVelocitaPerLivello()
{
    Registro reg = classe();
    // One more Rossi Mario level 11 record on 04/10, later than his 80 of 02/10. His best stays
    // 80, and his last becomes 75 with that record's 1 error. Entries come by pupil, then by
    // level. Àlvaro's unset rate leaves best and last empty, while his errors still show.
    reg.aggiungi(lotto(reg, {QStringLiteral("Rossi Mario|11|75|1|04/10/2024 09:00")}));
    QStringList t;
    for (const VoceRiepilogo& v : reg.riepilogo(reg.filtra({})))
        t << QStringLiteral("%1 %2: %3 esercizi, migliore %4, ultimo %5 (%6 errori)")
                 .arg(reg.alunno(v.alunno).nome)
                 .arg(v.livello)
                 .arg(v.esercizi)
                 .arg(v.migliore ? QString::number(*v.migliore) : QStringLiteral("-"),
                      v.ultimo ? QString::number(*v.ultimo) : QStringLiteral("-"))
                 .arg(v.ultimiErrori);
    QCOMPARE(t, QStringList({"Àlvaro Zeno 11: 1 esercizi, migliore -, ultimo - (7 errori)",
                             "Bianchi Anna 11: 1 esercizi, migliore 60, ultimo 60 (5 errori)",
                             "Bianchi Anna 12: 1 esercizi, migliore 95, ultimo 95 (1 errori)",
                             "Rossi Mario 11: 2 esercizi, migliore 80, ultimo 75 (1 errori)",
                             "Rossi Mario 12: 1 esercizi, migliore 120, ultimo 120 (2 errori)"}));
}

void TestRegistro::laSerieDiUnAlunnoSegueIlTempoPerLivello()
{
    Registro reg = classe();
    // An earlier level 11 record is added after the others. Series go by level, and points within
    // a level follow time rather than file order, so the 20/09 record with 5 errors comes second.
    reg.aggiungi(lotto(reg, {QStringLiteral("Bianchi Anna|11|65|4|10/09/2024 08:00")}));
    const auto serie =
        reg.serieAlunno(quint32(reg.trovaAlunno(QStringLiteral("bianchi anna"))), reg.filtra({}));
    QCOMPARE(serie.size(), size_t(2));
    QCOMPARE(serie[0].livello, 11);
    QCOMPARE(serie[0].punti.size(), 2);
    QCOMPARE(serie[0].punti[0].battute, std::optional<qint64>(65)); // earlier, though written later
    QCOMPARE(serie[0].punti[1].errori, 5);
    QCOMPARE(serie[1].livello, 12);
}

void TestRegistro::unRecordNeiDueFileEUnaRiga_data()
{
    // Rows show when a CSV record and a text record pair into one row. Times up to 2 seconds apart
    // pair, even across midnight from 23:59:59 to 00:00:01, while 3 seconds make two rows. A CSV
    // time without seconds pairs within its minute and takes the text's seconds. A name or rate
    // cut short in the text pairs with the full CSV one, which is kept. A different level never
    // pairs. Unpaired records count as missing from the other file, but not when that file is
    // absent.
    QTest::addColumn<QStringList>("csv");
    QTest::addColumn<QStringList>("testo");
    QTest::addColumn<bool>("conTesto"); // DatiLett.txt is there
    // "nome livello battute ora", in the order of the rows.
    QTest::addColumn<QStringList>("attese");
    QTest::addColumn<int>("mancantiNelCsv");
    QTest::addColumn<int>("mancantiNelTesto");
    const QString a = QStringLiteral("Rossi Mario|13|80|3|30/11/2006 10:07:45");
    QTest::newRow("lo stesso record") << QStringList{a} << QStringList{a} << true
                                      << QStringList{"Rossi Mario 13 80 10:07:45"} << 0 << 0;
    QTest::newRow("due secondi dopo")
        << QStringList{a} << QStringList{"Rossi Mario|13|80|3|30/11/2006 10:07:47"} << true
        << QStringList{"Rossi Mario 13 80 10:07:45"} << 0 << 0;
    QTest::newRow("tre secondi dopo: un altro")
        << QStringList{a} << QStringList{"Rossi Mario|13|80|3|30/11/2006 10:07:48"} << true
        << QStringList{"Rossi Mario 13 80 10:07:45", "Rossi Mario 13 80 10:07:48"} << 1 << 1;
    QTest::newRow("a mezzanotte, il giorno dopo")
        << QStringList{"Rossi Mario|13|80|3|30/11/2006 23:59:59"}
        << QStringList{"Rossi Mario|13|80|3|01/12/2006 00:00:01"} << true
        << QStringList{"Rossi Mario 13 80 23:59:59"} << 0 << 0;
    QTest::newRow("CSV senza secondi, dal testo l'ora intera")
        << QStringList{"Rossi Mario|13|80|3|~30/11/2006 10:07"} << QStringList{a} << true
        << QStringList{"Rossi Mario 13 80 10:07:45"} << 0 << 0;
    QTest::newRow("senza secondi, un altro minuto")
        << QStringList{"Rossi Mario|13|80|3|~30/11/2006 10:08"} << QStringList{a} << true
        << QStringList{"Rossi Mario 13 80 10:08:00", "Rossi Mario 13 80 10:07:45"} << 1 << 1;
    QTest::newRow("nome lungo, tagliato nel testo")
        << QStringList{"Abcdefghij Klmnopqrst Uvwxyz|13|80|3|30/11/2006 10:07:45"}
        << QStringList{"Abcdefghij Klmnopqrst Uvw|13|80|3|30/11/2006 10:07:45"} << true
        << QStringList{"Abcdefghij Klmnopqrst Uvwxyz 13 80 10:07:45"} << 0 << 0;
    QTest::newRow("velocità tagliata nel testo, intera nel CSV")
        << QStringList{"Veloce|13|12345|3|30/11/2006 10:07:45"}
        << QStringList{"Veloce|13|1234|3|30/11/2006 10:07:45"} << true
        << QStringList{"Veloce 13 12345 10:07:45"} << 0 << 0;
    QTest::newRow("altro livello")
        << QStringList{a} << QStringList{"Rossi Mario|14|80|3|30/11/2006 10:07:45"} << true
        << QStringList{"Rossi Mario 13 80 10:07:45", "Rossi Mario 14 80 10:07:45"} << 1 << 1;
    QTest::newRow("solo nel testo") << QStringList{} << QStringList{a} << true
                                    << QStringList{"Rossi Mario 13 80 10:07:45"} << 1 << 0;
    QTest::newRow("solo nel CSV, il testo non c'è")
        << QStringList{a} << QStringList{} << false << QStringList{"Rossi Mario 13 80 10:07:45"}
        << 0 << 0;
    QTest::newRow("due volte nel CSV, una nel testo")
        << QStringList{a, a} << QStringList{a} << true
        << QStringList{"Rossi Mario 13 80 10:07:45", "Rossi Mario 13 80 10:07:45"} << 0 << 1;
}

void TestRegistro::unRecordNeiDueFileEUnaRiga()
{
    QFETCH(QStringList, csv);
    QFETCH(QStringList, testo);
    QFETCH(bool, conTesto);
    QFETCH(QStringList, attese);
    QFETCH(int, mancantiNelCsv);
    QFETCH(int, mancantiNelTesto);
    // Both batches carry the same presenti, as the two files of one reading would. Without
    // NelTesto, no CSV record is counted as missing from the text.
    const quint8 presenti = segno::NelCsv | (conTesto ? segno::NelTesto : 0);
    Registro reg;
    reg.aggiungi(lotto(reg, csv, Formato::Csv, presenti));
    reg.aggiungi(lotto(reg, testo, Formato::Testo, presenti));
    QStringList t;
    // Rows come in arrival order: in the other-minute row, the CSV's 10:08:00 precedes the text's
    // 10:07:45.
    for (const Riga& x : reg.righe())
        t << QStringLiteral("%1 %2 %3 %4")
                 .arg(reg.alunno(x.alunno).nome)
                 .arg(x.livello)
                 .arg(x.battute)
                 .arg(QTime(0, 0).addSecs(x.secondi).toString(QStringLiteral("HH:mm:ss")));
    QCOMPARE(t, attese);
    QCOMPARE(reg.mancantiNel(Formato::Csv), mancantiNelCsv);
    QCOMPARE(reg.mancantiNel(Formato::Testo), mancantiNelTesto);
}

void TestRegistro::ilGemelloCheArrivaDopoCompletaLaRiga()
{
    // The writer appends to the text file first: a reading may see a record there alone.
    Registro reg;
    constexpr quint8 Entrambi = segno::NelCsv | segno::NelTesto;
    const QString lungo =
        QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz|13|80|3|30/11/2006 10:07:45");
    // The text record alone changes no existing row, so righeCambiate stays false and the CSV
    // counts one record missing.
    EsitoAggiunta e = reg.aggiungi(
        lotto(reg, {QStringLiteral("Abcdefghij Klmnopqrst Uvw|13|80|3|30/11/2006 10:07:45")},
              Formato::Testo, Entrambi));
    QVERIFY(!e.righeCambiate);
    QCOMPARE(reg.mancantiNel(Formato::Csv), 1);
    // The CSV twin with the full name then completes that row instead of adding one: the flag
    // turns true, there is still one row, and nothing is missing.
    e = reg.aggiungi(lotto(reg, {lungo}, Formato::Csv, Entrambi));
    QVERIFY(e.righeCambiate);
    QCOMPARE(reg.righe().size(), size_t(1));
    QCOMPARE(reg.mancantiNel(Formato::Csv), 0);
    // One pupil, under the whole name.
    QCOMPARE(reg.alunno(reg.righe()[0].alunno).nome,
             QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz"));
    // The cut spelling leaves no second pupil, neither in the count nor in alunniOrdinati.
    QCOMPARE(reg.numeroAlunni(), 1);
    QCOMPARE(reg.alunniOrdinati().size(), 1);
}

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
