// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Pupils, not spellings: the class list in the register, the near spellings proposed to the
// teacher, and a whole generated class of eight months.

#include "bench/classe.h"
#include "registro/raggruppamento.h"
#include "registro/registro.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using namespace velmora;
using namespace velmora::registro;

namespace {
// A class's records, one a name, each at its own time: "name@dd/MM/yyyy HH:mm:ss".
Registro classe(const QStringList& righe, const QList<AlunnoElencato>& elenco = {})
{
    Registro reg;
    // The list is set before any record here, and ogniGrafiaVaAlSuoAlunno also sets it afterwards
    // on the returned register, so both orders go through the same helper.
    reg.impostaElenco(elenco);
    Lotto l;
    // The whole lot is marked as coming from the CSV, and each record below carries the same mark
    // together with BattuteNote.
    l.presenti = segno::NelCsv;
    QStringList nomi;
    for (const QString& riga : righe) {
        const QString nome = riga.section(u'@', 0, 0);
        const QDateTime q =
            QDateTime::fromString(riga.section(u'@', 1), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // Each distinct spelling gets one index, and records store that index rather than the
        // string. For example, "Rossi Mario", "Mario Rossi", "Rossi Mario" give the indices 0, 1,
        // 0, so a different word order is still a separate spelling at this stage.
        qsizetype n = nomi.indexOf(nome);
        if (n < 0) {
            n = nomi.size();
            nomi << nome;
            l.nomi << nome;
        }
        RecordLetto x;
        // Keystrokes, level and sentences are the same fixed values for every record; only the
        // name and the time vary between records.
        x.segni = segno::NelCsv | segno::BattuteNote;
        x.battute = 50;
        x.livello = 11;
        x.frasi = 4;
        // The time is stored as a Julian day plus whole seconds since midnight. For example,
        // 09:03:10 becomes 9·3600 + 190 = 32590.
        x.giorno = qint32(q.date().toJulianDay());
        x.secondi = q.time().msecsSinceStartOfDay() / 1000;
        x.nome = quint32(n);
        l.record.push_back(x);
    }
    // The whole class is added as a single lot, after all its names and records are collected.
    reg.aggiungi(l);
    return reg;
}

// Ferrari Niccolò carries "Ferari Niccolo" as an accepted spelling. Martino Luca and Luca Martino
// are both listed, so a word swap alone must not merge them. Bianchi Anna has no records, so she
// appears only through the list.
const QList<AlunnoElencato> Elenco{
    {QStringLiteral("Rossi Mario"), {}},
    {QStringLiteral("Rossi Maria"), {}},
    {QStringLiteral("Ferrari Niccolò"), {QStringLiteral("Ferari Niccolo")}},
    {QStringLiteral("Popescu Ștefan"), {}},
    {QStringLiteral("Martino Luca"), {}},
    {QStringLiteral("Luca Martino"), {}},
    {QStringLiteral("Bianchi Anna"), {}},
};

// c is an output: the bench writes a generated class (4000 and the seed are passed in) into the
// folder. Its CSV and text files are then read back, and every lot is added to a fresh register.
Registro classeReale(const QString& cartella, banco::ClasseReale& c, quint32 seme)
{
    c = banco::scriviClasseReale(cartella, 4000, seme);
    Registro reg;
    LettoreRisultati lettore(QDir(cartella).filePath(FileCsv), QDir(cartella).filePath(FileTesto));
    // Each Lettura's lot is appended in the order the reader delivers it.
    lettore.leggi([&reg](Lettura&& l) { reg.aggiungi(l.lotto); });
    return reg;
}
} // namespace

class TestAlunni : public QObject
{
    Q_OBJECT
  private slots:
    void ogniGrafiaVaAlSuoAlunno_data();
    void ogniGrafiaVaAlSuoAlunno();
    void senzaElencoLOrdineDelleParoleNonConta();
    void lAttivitaMostraAncheChiNonHaFattoEsercizi();
    void nomiViciniDaConfermare_data();
    void nomiViciniDaConfermare();
    void dueAlunniCheSiEsercitanoInsiemeNonSonoUnoSolo();
    void unaClasseDiOttoMesiDiventaLaSuaClasse_data();
    void unaClasseDiOttoMesiDiventaLaSuaClasse();
};

void TestAlunni::ogniGrafiaVaAlSuoAlunno_data()
{
    QTest::addColumn<QString>("grafia");
    QTest::addColumn<QString>("alunno"); // empty: not in the list
    QTest::newRow("come nell'elenco") << "Rossi Mario"
                                      << "Rossi Mario";
    QTest::newRow("maiuscole e spazi") << "ROSSI  MARIA"
                                       << "Rossi Maria";
    QTest::newRow("ordine scambiato") << "Mario Rossi"
                                      << "Rossi Mario";
    QTest::newRow("accento come apostrofo") << "Niccolo' Ferrari"
                                            << "Ferrari Niccolò";
    QTest::newRow("grafia dell'elenco") << "ferari niccolo"
                                        << "Ferrari Niccolò";
    QTest::newRow("grafia dell'elenco scambiata") << "Niccolo Ferari"
                                                  << "Ferrari Niccolò";
    // The '?' stands for a letter the encoding could not hold; the row expects it to still reach
    // the listed pupil.
    QTest::newRow("lettera che Windows-1252 non ha") << "Popescu ?tefan"
                                                     << "Popescu Ștefan";
    QTest::newRow("scritto senza virgola") << "Popescu Stefan"
                                           << "Popescu Ștefan";
    // "Luca Martino" is itself on the list, so the exact entry wins over the word-swapped match to
    // Martino Luca.
    QTest::newRow("due alunni veri: ciascuno il suo") << "Luca Martino"
                                                      << "Luca Martino";
    // A one-letter slip is not matched to a listed pupil; the empty expectation means the spelling
    // stays outside the list.
    QTest::newRow("errore non in elenco") << "Rosi Mario"
                                          << "";
    QTest::newRow("nome vicino non in elenco") << "Bianchi  Ana"
                                               << "";
}

void TestAlunni::ogniGrafiaVaAlSuoAlunno()
{
    QFETCH(QString, grafia);
    QFETCH(QString, alunno);
    // The list may come before the records or after them: the same pupils either way.
    const QStringList righe{grafia + QStringLiteral("@01/10/2024 09:00:00")};
    // Each row is checked twice: once with the list given before the record, and once with it
    // imposed after.
    for (const bool elencoPrima : {true, false}) {
        Registro r = classe(righe, elencoPrima ? Elenco : QList<AlunnoElencato>{});
        if (!elencoPrima)
            r.impostaElenco(Elenco);
        // There is only one record, so the front row is the one being checked.
        const Riga& riga = r.righe().front();
        const Alunno& a = r.alunno(riga.alunno);
        // elencato is non-negative only when the pupil matched a list entry; otherwise the
        // comparison is against an empty name.
        QCOMPARE(a.elencato >= 0 ? a.nome : QString(), alunno);
        // An unlisted pupil is shown by its own spelling followed by MarcaFuoriElenco.
        // lAttivitaMostraAncheChiNonHaFattoEsercizi expects this as "Intruso Tizio (non in
        // elenco)".
        QCOMPARE(r.nomeMostrato(riga.alunno),
                 alunno.isEmpty() ? grafia + MarcaFuoriElenco : alunno);
        QCOMPARE(r.fuoriElenco(), alunno.isEmpty() ? 1 : 0);
    }
}

void TestAlunni::senzaElencoLOrdineDelleParoleNonConta()
{
    // Three records for Emma in two word orders, plus "Rosi Mario", must give exactly two pupils
    // when there is no list.
    Registro reg = classe({"Mancini Emma@01/10/2024 09:00:00", "Emma Mancini@02/10/2024 09:00:00",
                           "Mancini Emma@03/10/2024 09:00:00", "Rosi Mario@03/10/2024 10:00:00"});
    QCOMPARE(reg.numeroAlunni(), 2);
    QVERIFY(!reg.conElenco());
    // Row 1 was written "Emma Mancini", yet it shows "Mancini Emma", the spelling of rows 0 and 2.
    QCOMPARE(reg.nomeMostrato(reg.righe()[1].alunno), QStringLiteral("Mancini Emma"));
    // The lookup ignores case and word order, and an unknown name gives -1.
    QCOMPARE(reg.trovaAlunno(QStringLiteral("emma mancini")), qint64(reg.righe()[0].alunno));
    QCOMPARE(reg.trovaAlunno(QStringLiteral("Nessuno")), -1);
}

void TestAlunni::lAttivitaMostraAncheChiNonHaFattoEsercizi()
{
    Registro reg = classe({"Rossi Mario@01/10/2024 09:00:00", "Rossi Mario@10/10/2024 09:00:00",
                           "Mario Rossi@04/10/2024 09:00:00", "Intruso Tizio@09/10/2024 11:00:00"});
    reg.impostaElenco(Elenco);
    // These are the indices 0..n-1 of every row, so the activity covers the whole register.
    std::vector<quint32> tutte(reg.righe().size());
    std::iota(tutte.begin(), tutte.end(), 0u);
    const QDate oggi(2024, 10, 10);
    QStringList visti;
    // ultimoIstante counts seconds from Julian day 0. For example, 10/10/2024 09:00 is day·86400 +
    // 32400, and dividing by 86400 gives back that day.
    for (const AttivitaAlunno& a : reg.attivita(tutte, oggi))
        visti << QStringLiteral("%1 %2 %3 %4")
                     .arg(reg.nomeMostrato(a.alunno))
                     .arg(a.esercizi)
                     .arg(a.ultimoIstante ? QDate::fromJulianDay(*a.ultimoIstante / 86400)
                                                .toString(QStringLiteral("dd/MM"))
                                          : QStringLiteral("-"))
                     .arg(a.ultimaSettimana);
    // Alphabetical; the 7 days are 4 to 10 October.
    QCOMPARE(visti, (QStringList{"Bianchi Anna 0 - 0", "Ferrari Niccolò 0 - 0",
                                 "Intruso Tizio (non in elenco) 1 09/10 1", "Luca Martino 0 - 0",
                                 "Martino Luca 0 - 0", "Popescu Ștefan 0 - 0", "Rossi Maria 0 - 0",
                                 "Rossi Mario 3 10/10 2"}));
    // The pupils a name filter lets through only.
    const auto soloRossi = reg.attivita(tutte, oggi, reg.alunniAmmessi(QStringLiteral("rossi")));
    // The filter "rossi" admits Rossi Mario and Rossi Maria; Maria counts even with no exercises.
    QCOMPARE(soloRossi.size(), size_t(2));
}

void TestAlunni::nomiViciniDaConfermare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("distanza"); // 0: never proposed
    QTest::newRow("lettera mancante") << "Barbier Vittoria"
                                      << "Barbieri Vittoria" << 1;
    QTest::newRow("lettere scambiate") << "Barbieir Vittoria"
                                       << "Barbieri Vittoria" << 1;
    QTest::newRow("lettere scambiate 2") << "Barbirei Vittoria"
                                         << "Barbieri Vittoria" << 1;
    // One slip in each word gives no proposal, while two slips in the surname alone (row 186) give
    // 2.
    QTest::newRow("due lettere") << "Barbiri Vitoria"
                                 << "Barbieri Vittoria" << 0;
    QTest::newRow("due errori nel cognome") << "Brabier Vittoria"
                                            << "Barbieri Vittoria" << 2;
    // Word order is not counted: the swap plus a transposition still gives 1.
    QTest::newRow("scambiato e sbagliato") << "Vittoria Barbieir"
                                           << "Barbieri Vittoria" << 1;
    // A dropped space counts as one step.
    QTest::newRow("De Luca e Deluca") << "Deluca Marco"
                                      << "De Luca Marco" << 1;
    // A change of final vowel in either word is never proposed.
    QTest::newRow("vocale finale") << "Rossi Maria"
                                   << "Rossi Mario" << 0;
    QTest::newRow("vocale finale del cognome") << "Rossa Mario"
                                               << "Rossi Mario" << 0;
    QTest::newRow("nomi corti") << "Rossi Ada"
                                << "Rossi Eva" << 0;
    // A short name still allows one added letter, but "Ada" and "Eva" differ by two letters and
    // give nothing.
    QTest::newRow("nome corto, una lettera") << "Rossi Ugo"
                                             << "Rossi Ugoo" << 1;
    QTest::newRow("cognome e nome") << "Rosi Mari"
                                    << "Rossi Mario" << 0;
    QTest::newRow("uguali") << "Rossi Mario"
                            << "Rossi Mario" << 0;
    // A single word is never proposed, even one letter apart.
    QTest::newRow("una parola sola") << "Mario"
                                     << "Mari" << 0;
}

void TestAlunni::nomiViciniDaConfermare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, distanza);
    // The distance must not depend on which name comes first.
    QCOMPARE(vicinanzaNomi(chiaveAlunno(a), chiaveAlunno(b)), distanza);
    QCOMPARE(vicinanzaNomi(chiaveAlunno(b), chiaveAlunno(a)), distanza);
}

void TestAlunni::dueAlunniCheSiEsercitanoInsiemeNonSonoUnoSolo()
{
    // Luca and Lucia are a letter apart; they finished exercises 10 s apart, so they are two.
    Registro reg = classe({"Bianchi Luca@01/10/2024 09:00:00", "Bianchi Luca@01/10/2024 09:03:00",
                           "Bianchi Lucia@01/10/2024 09:03:10", "Bianchi Luca@02/10/2024 09:00:00",
                           "Bianchi Lucca@03/10/2024 09:00:00", "ROSSI MARIO@01/10/2024 09:01:00",
                           "Mario Rossi@02/10/2024 10:00:00", "Rossi Mario@05/10/2024 10:00:00"});
    // Proposals are built only from the spellings already in the register; no list is involved.
    const std::vector<PropostaAlunno> p = proponiAlunni(grafieDelRegistro(reg));
    // Three pupils result: Luca, Rossi Mario and Lucia. Lucca is not a pupil of its own.
    QCOMPARE(p.size(), size_t(3));
    QCOMPARE(p[0].nome, QStringLiteral("Bianchi Luca"));
    // Luca's three records are 01/10 09:00, 01/10 09:03 and 02/10; Lucca's record is not counted
    // because it is only proposed.
    QCOMPARE(p[0].esercizi, 3);
    // To be confirmed; as near to Lucia, who is named beside it.
    QCOMPARE(p[0].vicine, QStringList{"Bianchi Lucca"});
    // contese maps the spelling to the other pupil it is equally near to.
    QCOMPARE(p[0].contese.value(QStringLiteral("Bianchi Lucca")), QStringLiteral("Bianchi Lucia"));
    // All three Rossi spellings have one record each, and the name taken is the one at 01/10
    // 09:01, the earliest.
    QCOMPARE(p[1].nome, QStringLiteral("ROSSI MARIO")); // a tie: the first met
    QCOMPARE(p[1].grafie, (QStringList{"Mario Rossi", "Rossi Mario"}));
    QVERIFY(p[1].vicine.isEmpty());
    // Lucia stays a separate pupil with her single record.
    QCOMPARE(p[2].nome, QStringLiteral("Bianchi Lucia"));
}

void TestAlunni::unaClasseDiOttoMesiDiventaLaSuaClasse_data()
{
    QTest::addColumn<quint32>("seme");
    // The bench's class, and two more drawn otherwise.
    QTest::newRow("classe del banco") << quint32(2026);
    QTest::newRow("altra classe 1") << quint32(1);
    QTest::newRow("altra classe 2") << quint32(2);
}

void TestAlunni::unaClasseDiOttoMesiDiventaLaSuaClasse()
{
    QFETCH(quint32, seme);
    // The temporary folder and the generated files are removed when dir leaves scope.
    QTemporaryDir dir;
    banco::ClasseReale c;
    Registro reg = classeReale(dir.path(), c, seme);
    QCOMPARE(c.alunni.size(), 24);
    QVERIFY(c.record >= 3900);
    // Every generated record becomes exactly one row.
    QCOMPARE(qsizetype(reg.righe().size()), qsizetype(c.record));
    // Without a list the register shows spellings: far more than 24 pupils.
    const qsizetype senzaElenco = reg.numeroAlunni();
    // Without a list, only spellings that the register itself treats as the same pupil merge, so
    // the count stays above 30.
    QVERIFY(senzaElenco > 30);
    const std::vector<PropostaAlunno> proposte = proponiAlunni(grafieDelRegistro(reg));
    // Precision and recall over the pairs of spellings put together, against the truth.
    qint64 insiemeGiuste = 0, insieme = 0, veri = 0;
    QList<QStringList> gruppi;
    QSet<int> alunniProposti;
    int fusioniSbagliate = 0;
    int conteseSbagliate = 0;
    for (const PropostaAlunno& p : proposte) {
        // A group is the proposed name plus every spelling and near spelling attached to it.
        const QStringList g = QStringList{p.nome} + p.grafie + p.vicine;
        gruppi << g;
        // alunnoDi maps each spelling to the index of its true pupil in c.alunni; -1 marks an
        // unknown name.
        const int alunno = c.alunnoDi.value(p.nome, -1);
        alunniProposti << alunno;
        // A spelling proposed with a pupil who did not write it: a wrong merge, unless the
        // proposal says it is as near to that other pupil.
        for (const QString& s : g) {
            // Every spelling a proposal uses must be one the generator actually wrote.
            QVERIFY2(c.alunnoDi.contains(s), qPrintable(s));
            if (c.alunnoDi.value(s) == alunno)
                continue;
            // A foreign spelling is excused only when the other pupil the proposal names for it is
            // the one who truly wrote it.
            const bool conteso = c.alunnoDi.value(p.contese.value(s), -1) == c.alunnoDi.value(s);
            conteseSbagliate += conteso;
            fusioniSbagliate += !conteso;
            if (!conteso)
                qInfo("wrong merge: %s in %s", qPrintable(s), qPrintable(p.nome));
        }
    }
    // Every pair within a group counts as put together; a group of 3 gives 3 pairs. Pairs that
    // share a true pupil are correct.
    for (const QStringList& g : gruppi) {
        for (qsizetype i = 0; i < g.size(); ++i)
            for (qsizetype j = i + 1; j < g.size(); ++j) {
                ++insieme;
                insiemeGiuste += c.alunnoDi.value(g[i]) == c.alunnoDi.value(g[j]);
            }
    }
    // veri counts every pair of spellings that truly belong to one pupil, giving the denominator
    // for recall.
    const QStringList tutte = c.alunnoDi.keys();
    for (qsizetype i = 0; i < tutte.size(); ++i)
        for (qsizetype j = i + 1; j < tutte.size(); ++j)
            veri += c.alunnoDi.value(tutte[i]) == c.alunnoDi.value(tutte[j]);
    // Precision is the correct pairs over all pairs put together, and recall is the correct pairs
    // over the true pairs. Each is 1.0 when its denominator is zero.
    qInfo("%zu spellings, %lld records; without a list %lld pupils; proposed %zu pupils, "
          "%d spellings with a wrong pupil, %d with the wrong one of two named; precision %.4f, "
          "recall %.4f over pairs of spellings",
          size_t(tutte.size()), qint64(c.record), qint64(senzaElenco), proposte.size(),
          fusioniSbagliate, conteseSbagliate,
          insieme ? double(insiemeGiuste) / double(insieme) : 1.0,
          veri ? double(insiemeGiuste) / double(veri) : 1.0);
    // Wrong merges must be zero, while excused near spellings are tolerated.
    QCOMPARE(fusioniSbagliate, 0);
    // 23 to 25 proposals are accepted.
    QVERIFY2(std::abs(int(proposte.size()) - 24) <= 1,
             qPrintable(QString::number(proposte.size())));
    // Every proposal's name was verified as real, so 24 distinct indices mean every true pupil
    // leads some proposal.
    QCOMPARE(alunniProposti.size(), 24);

    // Accepted as proposed, the list shows the class as it is.
    reg.impostaElenco(elencoDaProposte(proposte));
    QVERIFY(reg.numeroAlunni() >= 23);
    QCOMPARE(reg.fuoriElenco(), 0);
    // The list written by hand from the truth: 24, each with every exercise.
    QList<AlunnoElencato> vero;
    // vero is indexed like c.alunni, so the truth index of each spelling picks its entry.
    for (const QString& a : c.alunni)
        vero.append({a, {}});
    for (auto it = c.alunnoDi.cbegin(); it != c.alunnoDi.cend(); ++it)
        vero[it.value()].grafie << it.key();
    reg.impostaElenco(vero);
    QCOMPARE(reg.numeroAlunni(), 24);
    QCOMPARE(reg.fuoriElenco(), 0);
    std::vector<int> esercizi(24);
    // Each row is counted on its listed entry; the total must equal the record count, so no row is
    // lost.
    for (const Riga& r : reg.righe())
        ++esercizi[size_t(reg.alunno(r.alunno).elencato)];
    QCOMPARE(std::accumulate(esercizi.begin(), esercizi.end(), 0), c.record);
}

// The test runs with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestAlunni)
#include "tst_alunni.moc"
