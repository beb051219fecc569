// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The register's real window over real results files written by the real writer, driven by
// mouse and keys; appends from another process while it is open.

#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/finestre/paginaalunno.h"
#include "results/risultati.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;
using namespace velmora::registro;

namespace {
void scrivi(const QString& percorso, const QByteArray& dati,
            QIODevice::OpenMode modo = QIODevice::Truncate)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | modo));
    QCOMPARE(f.write(dati), dati.size());
}

// A working folder whose percorso.txt names its results folder "ris/".
struct Classe
{
    QTemporaryDir dir;
    int minuti = 0;
    Classe()
    {
        scrivi(dir.filePath(QStringLiteral("percorso.txt")),
               dir.filePath(QStringLiteral("ris/")).toUtf8() + "\r\n");
    }
    QString ris() const { return dir.filePath(QStringLiteral("ris")); }
    QString csv() const { return dir.filePath(QStringLiteral("ris/DatiLett.csv")); }
    // One exercise a day from 2 October 2024, through the real writer.
    void esercizio(const QString& nome, int livello, std::optional<long long> battute,
                   int errori = 2)
    {
        const QDateTime quando = QDateTime(QDate(2024, 10, 2), QTime(9, 0)).addDays(minuti++);
        const EsitoSalvataggio e = ScriviRisultati(
            Record{nome, QStringLiteral(" VelmoraLettere Liv%1").arg(livello), battute, errori, 5},
            dir.path(), [quando] { return quando; });
        QVERIFY(e.falliti.isEmpty());
    }
    void classeDiProva()
    {
        esercizio(QStringLiteral("Rossi Mario"), 11, 80);
        esercizio(QStringLiteral("Bianchi Anna"), 12, 95, 1);
        esercizio(QStringLiteral("Niccolò Fabbri"), 11, std::nullopt, 7);
        esercizio(QStringLiteral("ROSSI MARIO"), 12, 120, 0);
    }
};

QString cella(const QAbstractItemModel* m, int riga, Colonna c)
{
    return m->index(riga, int(c)).data().toString();
}

QStringList colonna(const QAbstractItemModel* m, Colonna c)
{
    QStringList t;
    for (int r = 0; r < m->rowCount(); ++r)
        t << cella(m, r, c);
    return t;
}

void clicIntestazione(QTableView* t, int sezione)
{
    QHeaderView* h = t->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(sezione) + h->sectionSize(sezione) / 2,
                   h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

QString testoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A window reading the class's folder, shown, with the first reading in.
struct Aperto
{
    FinestraRegistro f;
    explicit Aperto(const Classe& c, OpzioniSorveglianza o = {}) : f(c.dir.path(), o)
    {
        f.apriPredefinita();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(!f.stato().isEmpty() || !f.avviso().isEmpty());
    }
    QAbstractItemModel* m() const { return f.tabella()->model(); }
};
} // namespace

class TestFinestraRegistro : public QObject
{
    Q_OBJECT
    QTemporaryDir m_casa;
  private slots:
    void initTestCase();
    void siApreSullaCartellaDiPercorsoTxt();
    void unClicSullIntestazioneOrdina_data();
    void unClicSullIntestazioneOrdina();
    void ilFiltroDellAlunnoSiScriveComeViene();
    void iNuoviEserciziCompaionoDaSoli_data();
    void iNuoviEserciziCompaionoDaSoli();
    void gliAvvisiDiconoCosaNonVa_data();
    void gliAvvisiDiconoCosaNonVa();
    void iRisultatiRestanoSeLaCartellaSparisce();
    void unDoppioClicMostraIProgressiDellAlunno();
    void ilRiepilogoHaUnaRigaPerAlunnoELivello();
    void ilRegistroELaPaginaDellAlunnoInPdf();
    void ilFileScelto();
    void laCartellaDeiRisultatiScelta_data();
    void laCartellaDeiRisultatiScelta();
};

void TestFinestraRegistro::initTestCase()
{
    // The default results folder is in the home folder: this test's own.
    qputenv("HOME", QFile::encodeName(m_casa.path()));
}

void TestFinestraRegistro::siApreSullaCartellaDiPercorsoTxt()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    QVERIFY2(r.f.sorgente().contains(QDir::toNativeSeparators(c.ris())),
             qPrintable(r.f.sorgente()));
    QVERIFY(r.f.sorgente().contains(QStringLiteral("DatiLett.csv")));
    QVERIFY(r.f.windowTitle().contains(QStringLiteral("DatiLett.csv")));
    QCOMPARE(r.f.stato().left(25), QStringLiteral("4 esercizi di 3 alunni  ·"));
    // Newest first; dates the Italian way; one pupil under the spelling used first when tied.
    QCOMPARE(colonna(r.m(), Colonna::Data),
             QStringList({"05/10/2024", "04/10/2024", "03/10/2024", "02/10/2024"}));
    QCOMPARE(cella(r.m(), 0, Colonna::Alunno), QStringLiteral("Rossi Mario"));
    QCOMPARE(cella(r.m(), 1, Colonna::Battute), QString());
    QCOMPARE(r.f.avviso(), QString());
}

void TestFinestraRegistro::unClicSullIntestazioneOrdina_data()
{
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QStringList>("unClic");
    QTest::addColumn<QStringList>("dueClic");
    QTest::newRow("alunno") << int(Colonna::Alunno)
                            << QStringList{"Bianchi Anna", "Niccolò Fabbri", "Rossi Mario",
                                           "Rossi Mario"}
                            << QStringList{"Rossi Mario", "Rossi Mario", "Niccolò Fabbri",
                                           "Bianchi Anna"};
    QTest::newRow("battute, la vuota in fondo")
        << int(Colonna::Battute)
        << QStringList{"Rossi Mario", "Bianchi Anna", "Rossi Mario", "Niccolò Fabbri"}
        << QStringList{"Rossi Mario", "Bianchi Anna", "Rossi Mario", "Niccolò Fabbri"};
    QTest::newRow("errori") << int(Colonna::Errori)
                            << QStringList{"Rossi Mario", "Bianchi Anna", "Rossi Mario",
                                           "Niccolò Fabbri"}
                            << QStringList{"Niccolò Fabbri", "Rossi Mario", "Bianchi Anna",
                                           "Rossi Mario"};
}

void TestFinestraRegistro::unClicSullIntestazioneOrdina()
{
    QFETCH(int, colonna);
    QFETCH(QStringList, unClic);
    QFETCH(QStringList, dueClic);
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    clicIntestazione(r.f.tabella(), colonna);
    QCOMPARE(::colonna(r.m(), Colonna::Alunno), unClic);
    clicIntestazione(r.f.tabella(), colonna);
    QCOMPARE(::colonna(r.m(), Colonna::Alunno), dueClic);
}

void TestFinestraRegistro::ilFiltroDellAlunnoSiScriveComeViene()
{
    Classe c;
    c.classeDiProva();
    c.esercizio(QStringLiteral("Niccolo Fabbri"), 13, 70);
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 5);
    auto* filtro = r.f.findChild<QLineEdit*>(QStringLiteral("filtroAlunno"));
    filtro->setFocus();
    QTest::keyClicks(filtro, QStringLiteral("ROSSI"));
    QTRY_COMPARE(colonna(r.m(), Colonna::Alunno), QStringList({"Rossi Mario", "Rossi Mario"}));
    QVERIFY(r.f.stato().contains(QStringLiteral("2 mostrati dai filtri")));

    filtro->clear();
    QTest::keyClicks(filtro, QStringLiteral("nicco"));
    QTest::sendKeyEvent(QTest::Click, filtro, Qt::Key_L, QStringLiteral("l"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, filtro, Qt::Key_Ograve, QStringLiteral("ò"), Qt::NoModifier);
    QCOMPARE(filtro->text(), QStringLiteral("niccolò"));
    // Written with or without the accent, Niccolò is one pupil.
    QTRY_COMPARE(colonna(r.m(), Colonna::Livello), QStringList({"13", "11"}));
    QCOMPARE(colonna(r.m(), Colonna::Alunno), QStringList({"Niccolò Fabbri", "Niccolò Fabbri"}));

    auto* livello = r.f.findChild<QComboBox*>(QStringLiteral("filtroLivello"));
    livello->setCurrentIndex(livello->findText(QStringLiteral("Livello 13")));
    QCOMPARE(r.m()->rowCount(), 1);
}

void TestFinestraRegistro::iNuoviEserciziCompaionoDaSoli_data()
{
    QTest::addColumn<bool>("notifiche");
    QTest::addColumn<int>("intervalloMs");
    // With notifications the periodic check is made too slow to be what notices the records.
    QTest::newRow("con le notifiche") << true << 3600 * 1000;
    QTest::newRow("senza notifiche, come su una cartella di rete") << false << 1000;
}

void TestFinestraRegistro::iNuoviEserciziCompaionoDaSoli()
{
    QFETCH(bool, notifiche);
    QFETCH(int, intervalloMs);
    Classe c;
    c.classeDiProva();
    Aperto r(c, OpzioniSorveglianza{intervalloMs, notifiche});
    QTRY_COMPARE(r.m()->rowCount(), 4);
    // The teacher has a row selected: reading only what was appended keeps it.
    r.f.tabella()->selectRow(2);
    const QString scelto = cella(r.m(), 2, Colonna::Data);

    QProcess altroPc;
    altroPc.start(QStringLiteral(SCRITTORE),
                  {c.dir.path(), QStringLiteral("1"), QStringLiteral("3")});
    QVERIFY(altroPc.waitForFinished(30000));
    QCOMPARE(altroPc.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(r.m()->rowCount(), 7, 5000);
    QVERIFY(colonna(r.m(), Colonna::Alunno).contains(QStringLiteral("Scrittore 1 record 2")));
    const QModelIndexList selezione =
        r.f.tabella()->selectionModel()->selectedRows(int(Colonna::Data));
    QCOMPARE(selezione.size(), 1);
    QCOMPARE(selezione.first().data().toString(), scelto);
    QVERIFY2(r.f.stato().startsWith(QStringLiteral("7 esercizi di 6 alunni")),
             qPrintable(r.f.stato()));
}

void TestFinestraRegistro::gliAvvisiDiconoCosaNonVa_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("righe");
    QTest::addColumn<QString>("avviso");
    QTest::addColumn<QString>("stato");
    QTest::newRow("cartella mancante")
        << QStringLiteral("cartella mancante") << 0 << QStringLiteral("non esiste") << QString();
    QTest::newRow("cartella vuota") << QStringLiteral("cartella vuota") << 0
                                    << QStringLiteral("non ci sono ancora risultati") << QString();
    QTest::newRow("un file di altro")
        << QStringLiteral("straniero") << 0 << QStringLiteral("non contiene risultati leggibili")
        << QStringLiteral("3 righe non leggibili");
    QTest::newRow("percorso di Windows")
        << QStringLiteral("windows") << 0 << QStringLiteral("percorso di Windows") << QString();
    QTest::newRow("righe rovinate")
        << QStringLiteral("rovinate") << 4 << QString() << QStringLiteral("2 righe non leggibili");
    QTest::newRow("ultima riga troncata") << QStringLiteral("troncata") << 4 << QString()
                                          << QStringLiteral("l'ultima riga è incompleta");
    QTest::newRow("righe finite da LF e solo testo")
        << QStringLiteral("lf") << 4 << QString() << QStringLiteral("4 esercizi");
}

void TestFinestraRegistro::gliAvvisiDiconoCosaNonVa()
{
    QFETCH(QString, caso);
    QFETCH(int, righe);
    QFETCH(QString, avviso);
    QFETCH(QString, stato);
    Classe c;
    if (caso == u"cartella vuota") {
        QDir().mkpath(c.ris());
    } else if (caso == u"straniero") {
        scrivi(c.csv(), "Name,Surname,Score\r\nJohn,Smith,12\r\nJane,Doe,15\r\n");
    } else if (caso == u"windows") {
        scrivi(c.dir.filePath(QStringLiteral("percorso.txt")), "C:\\Aulamira\\\r\n");
    } else if (caso == u"rovinate") {
        c.classeDiProva();
        scrivi(c.csv(), "riga qualsiasi\r\nRossi;;;\r\n", QIODevice::Append);
    } else if (caso == u"troncata") {
        c.classeDiProva();
        scrivi(c.csv(), "Verdi Luca; VelmoraLettere Liv1", QIODevice::Append);
    } else if (caso == u"lf") {
        c.classeDiProva();
        QFile f(c.dir.filePath(QStringLiteral("ris/DatiLett.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray testo = f.readAll().replace("\r\n", "\n");
        f.close();
        QVERIFY(QFile::remove(c.csv()));
        scrivi(f.fileName(), testo);
    }
    Aperto r(c);
    QTRY_VERIFY(r.f.stato().contains(QStringLiteral("esercizi")) ||
                r.f.stato().contains(QStringLiteral("esercizio")));
    QTRY_COMPARE(r.m()->rowCount(), righe);
    QVERIFY2(r.f.avviso().contains(avviso), qPrintable(r.f.avviso()));
    QVERIFY2(avviso.isEmpty() == r.f.avviso().isEmpty(), qPrintable(r.f.avviso()));
    QVERIFY2(r.f.stato().contains(stato), qPrintable(r.f.stato()));
}

void TestFinestraRegistro::iRisultatiRestanoSeLaCartellaSparisce()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c, OpzioniSorveglianza{200, false});
    QTRY_COMPARE(r.m()->rowCount(), 4);
    const QString via = c.dir.filePath(QStringLiteral("via"));
    QVERIFY(QDir().rename(c.ris(), via));
    QTRY_VERIFY(r.f.avviso().contains(QStringLiteral("Non riesco più a leggere")));
    QCOMPARE(r.m()->rowCount(), 4);
    QVERIFY(QDir().rename(via, c.ris()));
    c.esercizio(QStringLiteral("Verdi Luca"), 14, 101);
    QTRY_COMPARE(r.m()->rowCount(), 5);
    QCOMPARE(r.f.avviso(), QString());
}

void TestFinestraRegistro::unDoppioClicMostraIProgressiDellAlunno()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    QTableView* t = r.f.tabella();
    const QRect riga = t->visualRect(r.m()->index(2, 0));
    // A double click as the mouse makes it: press and release, then the second press.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, riga.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, riga.center());
    QCOMPARE(r.f.findChild<QTabWidget*>(QStringLiteral("schede"))->currentIndex(), 1);
    QCOMPARE(r.f.paginaAlunno()->nomeScelto(), QStringLiteral("Bianchi Anna"));
    QVERIFY(r.f.findChild<QLabel*>(QStringLiteral("riepilogoAlunno"))
                ->text()
                .contains(QStringLiteral("95")));
}

void TestFinestraRegistro::ilRiepilogoHaUnaRigaPerAlunnoELivello()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    r.f.findChild<QTabWidget*>(QStringLiteral("schede"))->setCurrentIndex(2);
    QAbstractItemModel* s = r.f.tabellaRiepilogo()->model();
    QCOMPARE(s->rowCount(), 4);
    QStringList righe;
    for (int i = 0; i < s->rowCount(); ++i) {
        QStringList t;
        for (int k = 0; k < 5; ++k)
            t << s->index(i, k).data().toString();
        righe << t.join(u'|');
    }
    QCOMPARE(righe, QStringList({"Bianchi Anna|12|1|95|95", "Niccolò Fabbri|11|1||",
                                 "Rossi Mario|11|1|80|80", "Rossi Mario|12|1|120|120"}));
    // By best rate, either way: the pupil with no rate stays last.
    for (const QString& prima :
         {QStringLiteral("Rossi Mario|11"), QStringLiteral("Rossi Mario|12")}) {
        clicIntestazione(r.f.tabellaRiepilogo(), 3);
        QCOMPARE(s->index(0, 0).data().toString() + u'|' + s->index(0, 1).data().toString(), prima);
        QCOMPARE(s->index(3, 0).data().toString(), QStringLiteral("Niccolò Fabbri"));
    }
}

void TestFinestraRegistro::ilRegistroELaPaginaDellAlunnoInPdf()
{
    Classe c;
    c.classeDiProva();
    Aperto r(c);
    QTRY_COMPARE(r.m()->rowCount(), 4);
    QTemporaryDir uscita;
    QString errore;
    const QString registro = uscita.filePath(QStringLiteral("registro.pdf"));
    QVERIFY2(r.f.esportaPdfRegistro(registro, &errore), qPrintable(errore));
    const QString testo = testoPdf(registro);
    for (const char* atteso :
         {"Registro dei risultati", "Bianchi Anna", "Niccolò Fabbri", "05/10/2024", "Pagina 1"})
        QVERIFY2(testo.contains(QString::fromUtf8(atteso)), atteso);

    QVERIFY(!r.f.esportaPdfAlunno(uscita.filePath(QStringLiteral("nessuno.pdf")), &errore));
    QVERIFY(!QFile::exists(uscita.filePath(QStringLiteral("nessuno.pdf"))));
    QVERIFY(r.f.mostraAlunno(QStringLiteral("rossi mario")));
    const QString alunno = uscita.filePath(QStringLiteral("alunno.pdf"));
    QVERIFY2(r.f.esportaPdfAlunno(alunno, &errore), qPrintable(errore));
    const QString pagina = testoPdf(alunno);
    for (const char* atteso :
         {"Progressi di Rossi Mario", "Battute al minuto", "Livello 12", "120"})
        QVERIFY2(pagina.contains(QString::fromUtf8(atteso)), atteso);
    QVERIFY(!pagina.contains(QStringLiteral("Bianchi")));

    QVERIFY(
        !r.f.esportaPdfRegistro(uscita.filePath(QStringLiteral("manca/registro.pdf")), &errore));
    QVERIFY(!errore.isEmpty());
}

void TestFinestraRegistro::ilFileScelto()
{
    Classe c;
    c.classeDiProva();
    FinestraRegistro f(c.dir.path());
    f.apriFile(c.dir.filePath(QStringLiteral("ris/DatiLett.txt")));
    f.show();
    QTRY_COMPARE(f.tabella()->model()->rowCount(), 4);
    QVERIFY(f.sorgente().contains(QStringLiteral("DatiLett.txt")));
}

void TestFinestraRegistro::laCartellaDeiRisultatiScelta_data()
{
    QTest::addColumn<bool>("conferma");
    QTest::addColumn<bool>("percorsoQui"); // a percorso.txt where the register started
    QTest::newRow("confermata") << true << false;
    QTest::newRow("non confermata") << false << false;
    QTest::newRow("confermata, ma ne vale un altro") << true << true;
}

void TestFinestraRegistro::laCartellaDeiRisultatiScelta()
{
    QFETCH(bool, conferma);
    QFETCH(bool, percorsoQui);
    QTemporaryDir dir;
    const QString lavoro = dir.filePath(QStringLiteral("lavoro"));
    const QString classe = dir.filePath(QStringLiteral("classe 3"));
    const QString utente = dir.filePath(QStringLiteral("config/velmora/percorso.txt"));
    const auto ripristino =
        qScopeGuard([casa = qgetenv("XDG_CONFIG_HOME"), sistema = qgetenv("XDG_CONFIG_DIRS")] {
            qputenv("XDG_CONFIG_HOME", casa);
            qputenv("XDG_CONFIG_DIRS", sistema);
        });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("xdg"))));
    QVERIFY(QDir().mkpath(lavoro));
    scrivi(classe + QStringLiteral("/DatiLett.csv"),
           "Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n"
           "Rossi Mario; VelmoraLettere Liv11; 80; 3;11-30-2006 10:07:45; 4\r\n");
    if (percorsoQui)
        scrivi(lavoro + QStringLiteral("/percorso.txt"), "/srv/altrove/\r\n");
    FinestraRegistro f(lavoro);
    f.apriPredefinita();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // The teacher picks the folder, reads the question and the technician's command, answers.
    QStringList messaggi;
    QTimer risposte;
    connect(&risposte, &QTimer::timeout, this, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* scelta = qobject_cast<QFileDialog*>(w)) {
            scelta->setDirectory(classe);
            scelta->selectFile(classe);
            static_cast<QDialog*>(scelta)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            messaggi << box->text();
            const bool domanda = box->button(QMessageBox::No) != nullptr;
            (domanda && !conferma ? box->button(QMessageBox::No) : box->buttons().first())->click();
        }
    });
    risposte.start(20);
    const QList<QAction*> azioni = f.findChildren<QAction*>();
    const auto voce = std::find_if(azioni.begin(), azioni.end(), [](QAction* a) {
        return a->text() == u"Cartella dei &risultati...";
    });
    QVERIFY(voce != azioni.end());
    (*voce)->trigger();
    QTRY_VERIFY(!messaggi.isEmpty());
    QVERIFY2(messaggi.first().contains(classe) && messaggi.first().contains(utente) &&
                 messaggi.first().contains(QStringLiteral("sudo mkdir -p")),
             qPrintable(messaggi.first()));
    QCOMPARE(QFile::exists(utente), conferma);
    if (!conferma)
        return;
    QFile scritto(utente);
    QVERIFY(scritto.open(QIODevice::ReadOnly));
    QCOMPARE(scritto.readAll(), classe.toUtf8() + "/\n");
    if (percorsoQui) {
        QTRY_COMPARE(messaggi.size(), 2);
        QVERIFY2(messaggi.last().contains(lavoro + QStringLiteral("/percorso.txt")),
                 qPrintable(messaggi.last()));
    } else {
        // The register reads the chosen folder at once.
        QTRY_COMPARE(f.tabella()->model()->rowCount(), 1);
        QVERIFY(f.sorgente().contains(classe.toHtmlEscaped()));
    }
}

QTEST_MAIN(TestFinestraRegistro)
#include "tst_finestra_registro.moc"
