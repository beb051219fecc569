// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The class in memory: who is who, filters, sorting, the summary and a pupil's series.

#include "registro/registro.h"

#include <QTest>

using namespace velmora::registro;

namespace {
// "nome|livello|battute (- unset)|errori|dd/MM/yyyy HH:mm"
RecordLetto r(const QString& riga)
{
    const QStringList c = riga.split(u'|');
    const QDateTime q = QDateTime::fromString(c[4], QStringLiteral("dd/MM/yyyy HH:mm"));
    RecordLetto x;
    x.nome = c[0];
    x.esercizio = QStringLiteral("VelmoraLettere Liv") + c[1];
    if (c[2] != u"-")
        x.battute = c[2].toLongLong();
    x.errori = c[3].toLongLong();
    x.frasi = 4;
    x.giorno = qint32(q.date().toJulianDay());
    x.secondi = q.time().msecsSinceStartOfDay() / 1000;
    return x;
}

// A small class: file order is the order below.
Registro classe()
{
    Registro reg;
    reg.aggiungi({r(QStringLiteral("Rossi Mario|11|80|3|02/10/2024 09:00")),
                  r(QStringLiteral("Bianchi Anna|12|95|1|01/10/2024 10:30")),
                  r(QStringLiteral("Àlvaro Zeno|11|-|7|03/10/2024 08:15")),
                  r(QStringLiteral("rossi  mario|12|120|2|05/10/2024 11:00")),
                  r(QStringLiteral("Bianchi Anna|11|60|5|20/09/2024 12:45"))});
    return reg;
}

QStringList righe(const Registro& reg, const std::vector<quint32>& indici)
{
    QStringList t;
    for (quint32 i : indici) {
        const Riga& x = reg.righe()[i];
        t << QStringLiteral("%1 %2")
                 .arg(reg.alunno(x.alunno).nome)
                 .arg(x.battuteNote ? QString::number(x.battute) : QStringLiteral("-"));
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
    void ilRiepilogoDaMiglioreEUltimaVelocitaPerLivello();
    void laSerieDiUnAlunnoSegueIlTempoPerLivello();
};

void TestRegistro::unAlunnoSiChiamaComeLoScriveDiPiu()
{
    Registro reg = classe();
    QCOMPARE(reg.numeroAlunni(), 3);
    const qint64 rossi = reg.trovaAlunno(QStringLiteral("ROSSI MARIO"));
    QVERIFY(rossi >= 0);
    QCOMPARE(reg.alunno(quint32(rossi)).nome,
             QStringLiteral("Rossi Mario")); // a tie keeps the first
    reg.aggiungi({r(QStringLiteral("rossi  mario|12|100|2|06/10/2024 11:00"))});
    QCOMPARE(reg.alunno(quint32(rossi)).nome, QStringLiteral("rossi  mario"));
    QCOMPARE(reg.numeroAlunni(), 3);
}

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
    for (quint16 id : reg.livelliOrdinati())
        if (reg.livello(id).numero == livello)
            f.livello = id;
    f.da = QDate::fromString(da, QStringLiteral("dd/MM/yyyy"));
    f.a = QDate::fromString(a, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(righe(reg, reg.filtra(f)), attese);
}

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
    std::vector<quint32> indici = reg.filtra({});
    reg.ordina(indici, Colonna(colonna), crescente ? Qt::AscendingOrder : Qt::DescendingOrder);
    QCOMPARE(righe(reg, indici), attese);
}

void TestRegistro::unaRigaNuovaVaAlSuoPostoNellOrdine_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<bool>("crescente");
    for (int c = 0; c < NumeroColonne; ++c)
        for (bool crescente : {true, false})
            QTest::addRow("colonna %d %s", c, crescente ? "crescente" : "decrescente")
                << c << crescente;
}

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
        reg.aggiungi({r(nuova)});
        const quint32 i = quint32(reg.righe().size() - 1);
        indici.insert(indici.begin() + reg.posizione(indici, i, Colonna(colonna), verso), i);
    }
    std::vector<quint32> tutti = reg.filtra({});
    reg.ordina(tutti, Colonna(colonna), verso);
    QCOMPARE(indici, tutti);
}

void TestRegistro::ilRiepilogoDaMiglioreEUltimaVelocitaPerLivello()
{
    Registro reg = classe();
    reg.aggiungi({r(QStringLiteral("Rossi Mario|11|75|1|04/10/2024 09:00"))});
    QStringList t;
    for (const VoceRiepilogo& v : reg.riepilogo(reg.filtra({})))
        t << QStringLiteral("%1 %2: %3 esercizi, migliore %4, ultimo %5 (%6 errori)")
                 .arg(reg.alunno(v.alunno).nome, reg.livello(v.livello).etichetta())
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
    reg.aggiungi({r(QStringLiteral("Bianchi Anna|11|65|4|10/09/2024 08:00"))});
    const auto serie =
        reg.serieAlunno(quint32(reg.trovaAlunno(QStringLiteral("bianchi anna"))), reg.filtra({}));
    QCOMPARE(serie.size(), size_t(2));
    QCOMPARE(reg.livello(serie[0].livello).numero, 11);
    QCOMPARE(serie[0].punti.size(), 2);
    QCOMPARE(serie[0].punti[0].battute, std::optional<qint64>(65)); // earlier, though written later
    QCOMPARE(serie[0].punti[1].errori, 5);
    QCOMPARE(reg.livello(serie[1].livello).numero, 12);
}

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
