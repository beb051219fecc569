// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The register with the class list: a generated class of eight months shows its 24 pupils, the
// summary shows who has not practised, names the list does not know are marked.

#include "bench/classe.h"
#include "levels/bancafrasi.h"
#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/finestre/modelloriepilogo.h"

#include "registro/finestre/dialogoelenco.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::registro;

namespace {
QStringList colonna(QAbstractItemModel* m, int c)
{
    QStringList t;
    for (int i = 0; i < m->rowCount(); ++i)
        t << m->index(i, c).data().toString();
    return t;
}
} // namespace

class TestRegistroAlunni : public QObject
{
    Q_OBJECT
    QTemporaryDir m_casa;
  private slots:
    void initTestCase();
    void laClasseGenerataMostraIsuoiAlunni();
    void lElencoSiCreaDalleRegistrazioniESiCorregge();
    void lElencoSalvatoDalMenuValeSubito();
};

void TestRegistroAlunni::initTestCase()
{
    // The window keeps its size in the user's settings: not in this machine's.
    qputenv("HOME", QFile::encodeName(m_casa.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_casa.filePath(QStringLiteral("config"))));
}

void TestRegistroAlunni::laClasseGenerataMostraIsuoiAlunni()
{
    QTemporaryDir dir;
    const banco::ClasseReale c = banco::scriviClasseReale(dir.path());
    QCOMPARE(c.alunni.size(), 24);
    // The list as a teacher keeps it: the real pupils, with the spellings met, one pupil who has
    // never practised; one pupil's odd spellings not yet in it.
    QList<AlunnoElencato> elenco;
    for (const QString& a : c.alunni)
        elenco.append({a, {}});
    for (auto it = c.alunnoDi.cbegin(); it != c.alunnoDi.cend(); ++it)
        if (c.alunni[it.value()] != QStringLiteral("Barbieri Vittoria"))
            elenco[it.value()].grafie << it.key();
    elenco.append({QStringLiteral("Nuovo Arrivato"), {}});
    QVERIFY(scriviElencoAlunni(dir.filePath(FileAlunni), elenco));

    FinestraRegistro f(dir.path(), OpzioniSorveglianza{200, false});
    f.apriCartella(dir.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const Registro& r = f.modello().registro();
    QTRY_COMPARE_WITH_TIMEOUT(qsizetype(r.righe().size()), qsizetype(c.record), 20000);
    QTRY_VERIFY(r.conElenco());
    // Barbieri Vittoria's typos are names the list does not know: marked, and counted.
    const qsizetype fuori = r.fuoriElenco();
    QVERIFY(fuori > 0);
    QVERIFY2(f.stato().contains(QStringLiteral("%1 alunni").arg(24 + fuori)),
             qPrintable(f.stato()));
    QVERIFY(f.stato().contains(QStringLiteral("non sono nell'elenco degli alunni")) ||
            f.stato().contains(QStringLiteral("non è nell'elenco degli alunni")));
    const QStringList nomi = colonna(f.tabella()->model(), int(Colonna::Alunno));
    QVERIFY(nomi.filter(MarcaFuoriElenco).size() > 0);
    QVERIFY(!nomi.contains(QStringLiteral("Nowak ?ucja")));
    QVERIFY(nomi.contains(QStringLiteral("Nowak Łucja")));

    // The list completed: the register shows the class, 24 pupils; the file is read again by
    // itself.
    for (auto it = c.alunnoDi.cbegin(); it != c.alunnoDi.cend(); ++it)
        elenco[it.value()].grafie << it.key();
    QVERIFY(scriviElencoAlunni(dir.filePath(FileAlunni), elenco));
    QTRY_COMPARE_WITH_TIMEOUT(r.fuoriElenco(), 0, 10000);
    QCOMPARE(r.numeroAlunni(), 24);
    QVERIFY2(f.stato().contains(QStringLiteral("di 24 alunni")), qPrintable(f.stato()));

    // The summary: every listed pupil, the one who never practised too.
    f.mostraScheda(Scheda::Riepilogo);
    QAbstractItemModel* riepilogo = f.tabellaRiepilogo()->model();
    QStringList alunni = colonna(riepilogo, ModelloRiepilogo::Alunno);
    alunni.removeDuplicates();
    QCOMPARE(alunni.size(), 25);
    const int nuovo =
        int(colonna(riepilogo, ModelloRiepilogo::Alunno).indexOf(QStringLiteral("Nuovo Arrivato")));
    QVERIFY(nuovo >= 0);
    QCOMPARE(riepilogo->index(nuovo, ModelloRiepilogo::UltimoAlunno).data().toString(),
             QStringLiteral("mai"));
    QCOMPARE(riepilogo->index(nuovo, ModelloRiepilogo::Settimana).data().toString(),
             QStringLiteral("0"));
    // Levels say what they drill.
    QVERIFY(colonna(riepilogo, ModelloRiepilogo::Livello).contains(etichettaLivello(2)));
    auto* livelli = f.findChild<QComboBox*>(QStringLiteral("filtroLivello"));
    QCOMPARE(livelli->itemText(2), QStringLiteral("Livello 12 — m/mm, z/zz"));

    // Who has stopped: everyone practised after New Year but the one who never did.
    auto* usa = f.findChild<QCheckBox*>(QStringLiteral("usaSenzaEsercizi"));
    auto* dal = f.findChild<QDateEdit*>(QStringLiteral("senzaEsercizi"));
    dal->setDate(QDate(2025, 1, 1));
    usa->setChecked(true);
    alunni = colonna(riepilogo, ModelloRiepilogo::Alunno);
    alunni.removeDuplicates();
    QCOMPARE(alunni, QStringList{"Nuovo Arrivato"});
    dal->setDate(QDate(2030, 1, 1));
    alunni = colonna(riepilogo, ModelloRiepilogo::Alunno);
    alunni.removeDuplicates();
    QCOMPARE(alunni.size(), 25);
}

void TestRegistroAlunni::lElencoSiCreaDalleRegistrazioniESiCorregge()
{
    QTemporaryDir dir;
    const banco::ClasseReale c = banco::scriviClasseReale(dir.path());
    Registro reg;
    LettoreRisultati lettore(dir.filePath(FileCsv), dir.filePath(FileTesto));
    lettore.leggi([&reg](Lettura&& l) { reg.aggiungi(l.lotto); });
    DialogoElencoAlunni d(dir.filePath(FileAlunni), reg);
    QTreeWidget* albero = d.albero();
    QCOMPARE(albero->topLevelItemCount(), 0);
    d.creaDalleRegistrazioni();
    const int proposti = albero->topLevelItemCount();
    QVERIFY2(std::abs(proposti - 24) <= 1, qPrintable(QString::number(proposti)));
    // Near spellings wait for the teacher's tick: saved as they come, the list leaves them out.
    int daConfermare = 0;
    for (int i = 0; i < proposti; ++i)
        for (int k = 0; k < albero->topLevelItem(i)->childCount(); ++k)
            daConfermare += albero->topLevelItem(i)->child(k)->checkState(0) == Qt::Unchecked;
    QVERIFY(daConfermare > 0);
    qsizetype grafie = 0;
    for (const AlunnoElencato& a : d.elenco())
        grafie += 1 + a.grafie.size();
    QCOMPARE(grafie + daConfermare, qsizetype(c.alunnoDi.size()));

    // Merge two pupils, then split the second one off again.
    QTreeWidgetItem* primo = albero->topLevelItem(0);
    QTreeWidgetItem* secondo = albero->topLevelItem(1);
    const QString nomeSecondo = secondo->text(0);
    primo->setSelected(true);
    secondo->setSelected(true);
    d.unisci();
    QCOMPARE(albero->topLevelItemCount(), proposti - 1);
    QTreeWidgetItem* grafia = nullptr;
    for (int k = 0; k < primo->childCount(); ++k)
        if (primo->child(k)->text(0) == nomeSecondo)
            grafia = primo->child(k);
    QVERIFY(grafia);
    albero->clearSelection();
    grafia->setSelected(true);
    d.separa();
    QCOMPARE(albero->topLevelItemCount(), proposti);
    QCOMPARE(albero->topLevelItem(proposti - 1)->text(0), nomeSecondo);
    // Renamed in place.
    albero->topLevelItem(0)->setText(0, QStringLiteral("Cognome Nome"));
    // One pupil's near spellings confirmed at once.
    albero->clearSelection();
    QTreeWidgetItem* conSimili = nullptr;
    for (int i = 0; i < albero->topLevelItemCount() && !conSimili; ++i)
        for (int k = 0; k < albero->topLevelItem(i)->childCount(); ++k)
            if (albero->topLevelItem(i)->child(k)->checkState(0) == Qt::Unchecked)
                conSimili = albero->topLevelItem(i);
    QVERIFY(conSimili);
    conSimili->setSelected(true);
    const qsizetype primaDiConfermare = d.elenco().size();
    d.confermaSimili();
    for (int k = 0; k < conSimili->childCount(); ++k)
        QCOMPARE(conSimili->child(k)->checkState(0), Qt::Checked);
    QCOMPARE(d.elenco().size(), primaDiConfermare);

    // Saved whole; the results files untouched.
    const QByteArray csvPrima = [&] {
        QFile f(dir.filePath(FileCsv));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(d.salva());
    QCOMPARE(leggiElencoAlunni(dir.filePath(FileAlunni)).alunni, d.elenco());
    QCOMPARE(d.elenco().front().nome, QStringLiteral("Cognome Nome"));
    QFile csv(dir.filePath(FileCsv));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), csvPrima);

    // A folder that cannot take it: the teacher is told, and it does not count as saved.
    DialogoElencoAlunni altrove(dir.filePath(QStringLiteral("manca/alunni.txt")), reg);
    altrove.creaDalleRegistrazioni();
    QString detto;
    QTimer::singleShot(0, this, [&detto] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            detto = m->text();
            m->accept();
        }
    });
    QVERIFY(!altrove.salva());
    QVERIFY2(detto.contains(QStringLiteral("non è stato salvato")), qPrintable(detto));
    QCOMPARE(altrove.result(), int(QDialog::Rejected));
}

void TestRegistroAlunni::lElencoSalvatoDalMenuValeSubito()
{
    QTemporaryDir dir;
    const banco::ClasseReale c = banco::scriviClasseReale(dir.path());
    FinestraRegistro f(dir.path(), OpzioniSorveglianza{200, false});
    f.apriCartella(dir.path());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const Registro& r = f.modello().registro();
    QTRY_COMPARE_WITH_TIMEOUT(qsizetype(r.righe().size()), qsizetype(c.record), 20000);
    QVERIFY(r.numeroAlunni() > 100);
    QAction* voce = nullptr;
    for (QAction* a : f.findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Elenco alunni..."))
            voce = a;
    QVERIFY(voce);
    // The teacher makes the list from the records, confirms every near spelling and saves.
    QTimer::singleShot(0, this, [] {
        auto* d = qobject_cast<DialogoElencoAlunni*>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->creaDalleRegistrazioni();
        d->confermaSimili();
        d->salva();
    });
    voce->trigger();
    QVERIFY(QFileInfo::exists(dir.filePath(FileAlunni)));
    QVERIFY(r.conElenco());
    QCOMPARE(r.fuoriElenco(), 0);
    QCOMPARE(r.numeroAlunni(), 24);
    QVERIFY2(f.stato().contains(QStringLiteral("di 24 alunni")), qPrintable(f.stato()));
}

QTEST_MAIN(TestRegistroAlunni)
#include "tst_registro_alunni.moc"
