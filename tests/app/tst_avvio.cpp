// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Start-up as a pupil meets it: Italian buttons, one clear line without a display, F10.

#include "app/avvio/avvio.h"
#include "exercise/quadrolettere.h"
#include "tests/supporto/supporto.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

// Some tests drive the program in-process through Programma. Others start the built executable as
// a child process, with its own environment and working folder, and judge its output and exit
// code.
class TestAvvio : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void laRichiestaDelNomeHaIPulsantiInItaliano();
    void senzaSchermoUnaRigaInItalianoEdEsceConUno_data();
    void senzaSchermoUnaRigaInItalianoEdEsceConUno();
    void f10ApreIlMenuDellaFinestraPrincipale_data();
    void f10ApreIlMenuDellaFinestraPrincipale();
    void f10NellaFinestraDiGiocoNonFaNulla();
    void f10ApreIlMenuAppenaAvviatoSenzaWindowManager();
    void laVerificaDiceDoveVannoIRisultati_data();
    void laVerificaDiceDoveVannoIRisultati();
};

void TestAvvio::initTestCase()
{
    // The Italian button labels that the next test compares come from Qt's own catalogue, so it
    // has to load before any dialog is built.
    QVERIFY2(!caricaTraduzioniQt(*qApp).isEmpty(), "qtbase_it.qm not found");
}

void TestAvvio::laRichiestaDelNomeHaIPulsantiInItaliano()
{
    Programma p;
    QStringList pulsanti;
    // The handler reads the buttons and then rejects the dialog, so the modal name prompt closes
    // and trigger() returns.
    quandoDialogo([&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        QVERIFY(dialogo);
        for (QAbstractButton* b : dialogo->findChild<QDialogButtonBox*>()->buttons())
            pulsanti << b->text().remove(u'&');
        dialogo->reject();
    });
    p.finestra->azione(QStringLiteral("mnuAlunno"))->trigger();
    // Sorting makes the check independent of the order in which the button box lays out its
    // buttons for the platform.
    pulsanti.sort();
    QCOMPARE(pulsanti, QStringList({QStringLiteral("Annulla"), QStringLiteral("OK")}));
}

void TestAvvio::senzaSchermoUnaRigaInItalianoEdEsceConUno_data()
{
    QTest::addColumn<bool>("impostato");
    QTest::addColumn<QByteArray>("display");
    // A display number no X server of this machine has.
    int libero = 150;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(libero)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(libero)))
        ++libero;
    // The rows cover no DISPLAY, an empty DISPLAY, a local display with no server, and a TCP
    // display on loopback where the connection is refused.
    QTest::newRow("nessun DISPLAY") << false << QByteArray();
    QTest::newRow("DISPLAY vuoto") << true << QByteArray();
    QTest::newRow("nessun server su quel numero") << true << ":" + QByteArray::number(libero);
    QTest::newRow("server di rete che rifiuta")
        << true << "127.0.0.1:" + QByteArray::number(libero);
}

void TestAvvio::senzaSchermoUnaRigaInItalianoEdEsceConUno()
{
    QFETCH(bool, impostato);
    QFETCH(QByteArray, display);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Every variable through which Qt could find a display or pick a platform is removed, so only
    // the row's DISPLAY is left.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        ambiente.remove(QString::fromLatin1(v));
    if (impostato)
        ambiente.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    QTemporaryDir cartella;
    QProcess programma;
    programma.setProcessEnvironment(ambiente);
    // An empty temporary working folder lets the final isEmpty check catch any file made on the
    // way out.
    programma.setWorkingDirectory(cartella.path());
    programma.start(QStringLiteral(VELMORA_ESEGUIBILE), {});
    QVERIFY(programma.waitForFinished(60000));
    const QString errore = QString::fromLocal8Bit(programma.readAllStandardError());
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programma.exitCode(), 1);
    // The whole of stderr must be exactly one line. The prefix check pins the program's name apart
    // from the helper that builds the expected text.
    QCOMPARE(errore, messaggioSenzaSchermo(QStringLiteral("Velmora di parole"), display) + u'\n');
    QVERIFY(errore.startsWith(QStringLiteral("Velmora di parole: ")));
    QCOMPARE(programma.readAllStandardOutput(), QByteArray());
    // Nothing was made on the way out: no results file, no percorso.txt.
    QVERIFY(QDir(cartella.path()).isEmpty());
}

void TestAvvio::f10ApreIlMenuDellaFinestraPrincipale_data()
{
    QTest::addColumn<QString>("controllo");
    QTest::newRow("START") << QStringLiteral("cmdLetItRain");
    QTest::newRow("livello") << QStringLiteral("LivelliCmb");
    QTest::newRow("nome") << QStringLiteral("AlunnoTxt");
    QTest::newRow("volume") << QStringLiteral("Knob2");
}

void TestAvvio::f10ApreIlMenuDellaFinestraPrincipale()
{
    QFETCH(QString, controllo);
    Programma p;
    p.finestra->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.finestra));
    QWidget* w = p.finestra->findChild<QWidget*>(controllo);
    QVERIFY(w);
    w->setFocus();
    // Focus may land on a child of the control rather than the control itself, hence the parent
    // test.
    QTRY_VERIFY(QApplication::focusWidget() == w || QApplication::focusWidget()->parent() == w);

    QWidget* fuoco = QApplication::focusWidget();

    // Esc closes it at once: the keys go back to the control, not to the menu bar.
    QTest::keyClick(fuoco, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // Focus must return to the very widget that had it, inside the main window.
    QTRY_COMPARE(p.finestra->focusWidget(), fuoco);
    QVERIFY(!QApplication::activePopupWidget());
    // The menu bar must not keep an active action, or the next keys would still go to it.
    QVERIFY(!p.finestra->menuBar()->activeAction());

    QTest::keyClick(fuoco, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->menuAction()->objectName(), QStringLiteral("mnuFile"));
    // From there the keyboard reaches every item: Modifica, then Alunno.
    rispondiNome(QStringLiteral("Gialli Eva"));
    QTest::keyClick(menu, Qt::Key_Right);
    // The popup is a new menu once Right is pressed, so menu is reassigned inside the condition.
    // The object name stands as the program spells it.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) &&
                menu->menuAction()->objectName() == QStringLiteral("MnuModifuca"));
    // At most five Down presses are made, so a missing item fails at the name comparison instead
    // of looping forever.
    for (int i = 0; i < 5 && (!menu->activeAction() ||
                              menu->activeAction()->objectName() != QStringLiteral("mnuAlunno"));
         ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(p.d.NomeAlunno, QStringLiteral("Gialli Eva"));
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(p.finestra->isVisible());
}

void TestAvvio::f10NellaFinestraDiGiocoNonFaNulla()
{
    Programma p(true, true, true);
    QString problema = QStringLiteral("the phrase never fell");
    // Every 20 ms the timer checks for an active phrase and for the picture box holding focus; it
    // stops at the first match, so the check runs only once.
    QTimer prova;
    prova.setInterval(20);
    connect(&prova, &QTimer::timeout, this, [&] {
        auto* quadro = qobject_cast<QuadroLettere*>(QApplication::focusWidget());
        if (!p.d.FraseAttiva || !quadro)
            return;
        prova.stop();
        // These counters and the tail are snapshots, so any judging of F10 as a key shows up as a
        // change.
        const int errori = p.d.NumErrori;
        const int battute = p.d.NumBattute;
        const QString restante = p.d.FraseRestante;
        QTest::keyClick(quadro, Qt::Key_F10);
        QTest::qWait(100);
        // problema starts as "the phrase never fell" and is cleared only here, so the test fails
        // with that text if the check never ran.
        problema.clear();
        if (QApplication::activePopupWidget())
            problema = QStringLiteral("a menu opened");
        else if (p.gioco->menuBar()->activeAction())
            problema = QStringLiteral("the game window's menu bar was activated");
        else if (p.d.NumErrori != errori || p.d.NumBattute != battute ||
                 p.d.FraseRestante != restante)
            problema = QStringLiteral("F10 was judged as a key");
        else if (QApplication::focusWidget() != quadro)
            problema = QStringLiteral("the picture box lost the focus");
        // Esc abandons the exercise, which ends the wait in p.start below.
        digita(QChar(27));
    });
    prova.start();
    rispondiNome(QStringLiteral("Viola Ugo"));
    QVERIFY(p.start(60));
    QVERIFY2(problema.isEmpty(), qPrintable(problema));
    // giudicaTasto sets Abbandono on Esc and counts it as an error, because Esc does not match the
    // tail's first character.
    QVERIFY(p.d.Abbandono);
    QCOMPARE(p.d.NumErrori, 1); // Esc alone
}

namespace {
// Visible windows of a process on the X server, as xdotool sees them.
int finestreVisibili(qint64 pid)
{
    // Each line of xdotool's output is one window id. If xdotool fails or hangs, the empty output
    // counts as 0 once the 5 s wait ends.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--pid"), QString::number(pid)});
    xdotool.waitForFinished(5000);
    return static_cast<int>(xdotool.readAllStandardOutput().count('\n'));
}
} // namespace

// The real program, its first key from the X server, no window manager to activate its window.
void TestAvvio::f10ApreIlMenuAppenaAvviatoSenzaWindowManager()
{
    // The test is skipped on any platform plugin other than xcb.
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs key presses routed by an X server");
    // A missing xdotool fails the test rather than skipping it.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is not installed");
    QTemporaryDir cartella;
    QProcess programma;
    programma.setWorkingDirectory(cartella.path());
    programma.start(QStringLiteral(VELMORA_ESEGUIBILE), {});
    QVERIFY(programma.waitForStarted());
    const qint64 pid = programma.processId();
    // The key must not be sent before the main window, the program's only window, is visible.
    QTRY_COMPARE_WITH_TIMEOUT(finestreVisibili(pid), 1, 30000);
    QTest::qWait(500);
    // xdotool sends F10 through the X server as a real key press, with no window manager ever
    // having activated the window.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F10")});
    // The File menu opens as a second window of the program; Esc closes it.
    QTRY_COMPARE_WITH_TIMEOUT(finestreVisibili(pid), 2, 10000);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_COMPARE_WITH_TIMEOUT(finestreVisibili(pid), 1, 10000);
    // terminate() asks the process to quit, and the wait below checks that it does.
    programma.terminate();
    QVERIFY(programma.waitForFinished(10000));
}

void TestAvvio::laVerificaDiceDoveVannoIRisultati_data()
{
    // In a test folder: C the home folder, U the user's configuration, S the lab's, L where the
    // program starts, K a class folder. Files are "where:name=content", "where:name+w=content"
    // when the group may write it; %K is K's path.
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("righe"); // expected lines of the output
    QTest::addColumn<int>("codice");
    // With no percorso.txt at all, the default folder under home is reported as not yet existing,
    // and the exit code is 0.
    QTest::newRow("nessun percorso")
        << QStringList{}
        << QStringList{"percorso.txt: nessuno, vale la cartella predefinita",
                       "Cartella dei risultati: %C/Aulamira/",
                       "Scrittura e blocchi: la cartella non esiste ancora: sarà creata al primo "
                       "esercizio"}
        << 0;
    // The user's file, with its CRLF ending, points to the default folder. The lab's file points
    // to the class folder and wins.
    QTest::newRow("quello scritto da solo cede al laboratorio")
        << QStringList{"U:velmora/percorso.txt=%C/Aulamira/\r\n", "S:velmora/percorso.txt=%K\n"}
        << QStringList{"percorso.txt ignorato: %U/velmora/percorso.txt (scritto da solo da una "
                       "versione precedente; vale quello del laboratorio)",
                       "percorso.txt: %S/velmora/percorso.txt", "Cartella dei risultati: %K/",
                       "Scrittura e blocchi: funzionano"}
        << 0;
    // A blank first line discards the file, so the report falls back to the default folder and
    // exits with 1.
    QTest::newRow("prima riga vuota")
        << QStringList{"L:percorso.txt= \r\n%K\r\n"}
        << QStringList{"percorso.txt scartato: %L/percorso.txt (la prima riga è vuota)",
                       "Cartella dei risultati: %C/Aulamira/"}
        << 1;
    QTest::newRow("un file dove andrebbe la cartella")
        << QStringList{"L:percorso.txt=%K/DatiLett.csv/sotto/\r\n", "K:DatiLett.csv=x"}
        << QStringList{"Scrittura e blocchi: la cartella non può essere creata: %K/DatiLett.csv "
                       "non è una cartella"}
        << 1;
    // This row needs root, so that the class folder can belong to group 64000. Only DatiLett.csv
    // is made group-writable, so only DatiLett.txt gets the correcting command.
    QTest::newRow("un file che il gruppo non può scrivere")
        << QStringList{"L:percorso.txt=%K/\r\n", "K:DatiLett.txt=x", "K:DatiLett.csv+w=x"}
        << QStringList{"Scrittura e blocchi: funzionano",
                       "DatiLett.txt: gli altri utenti del gruppo 64000 non possono scriverlo; "
                       "correggi con: sudo chgrp 64000 '%K/DatiLett.txt' && sudo chmod g+rw "
                       "'%K/DatiLett.txt'",
                       "DatiLett.csv: scrivibile"}
        << 1;
}

void TestAvvio::laVerificaDiceDoveVannoIRisultati()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, righe);
    QFETCH(int, codice);
    QTemporaryDir radice;
    // C is never created by the test, so its absence at the end shows that --verifica made no home
    // folder.
    const std::map<QChar, QString> luoghi{{u'C', radice.filePath(QStringLiteral("casa"))},
                                          {u'U', radice.filePath(QStringLiteral("utente"))},
                                          {u'S', radice.filePath(QStringLiteral("lab"))},
                                          {u'L', radice.filePath(QStringLiteral("lavoro"))},
                                          {u'K', radice.filePath(QStringLiteral("classe3"))}};
    // Placeholders are replaced both in the expected lines and in file contents, so percorso.txt
    // can name the test's own folders.
    auto sostituisci = [&](QString testo) {
        for (const auto& [chiave, cartella] : luoghi)
            testo.replace(u'%' + QString(chiave), cartella);
        return testo;
    };
    for (const auto& [chiave, cartella] : luoghi)
        if (chiave != u'C')
            QVERIFY(QDir().mkpath(cartella));
    // The class folder is the pupils' group's; the group's other accounts must append too.
    const bool radiceUtente = ::geteuid() == 0;
    // As root, the class folder becomes root:64000 with mode 02775. The setgid bit makes files
    // created inside inherit the group, and the group may write there.
    if (radiceUtente) {
        QCOMPARE(::chown(QFile::encodeName(luoghi.at(u'K')).constData(), 0, 64000), 0);
        QCOMPARE(::chmod(QFile::encodeName(luoghi.at(u'K')).constData(), 02775), 0);
    } else if (QTest::currentDataTag() == QByteArray("un file che il gruppo non può scrivere")) {
        QSKIP("giving a folder to another group needs root");
    }
    for (const QString& voce : file) {
        // The first character of an entry names the place and the next one is the colon. The name
        // runs to the first '=', and everything after that '=' is the content.
        QString nome = voce.mid(2).section(u'=', 0, 0);
        const bool delGruppo = nome.endsWith(QStringLiteral("+w"));
        nome.remove(QStringLiteral("+w"));
        const QString dove = luoghi.at(voce.at(0)) + u'/' + nome;
        QVERIFY(QDir().mkpath(QFileInfo(dove).absolutePath()));
        QFile f(dove);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sostituisci(voce.section(u'=', 1)).toUtf8());
        // Files get mode 0644, or 0664 when marked +w, so the group write bit alone decides what
        // the check reports.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                 QFile::ReadOther |
                                 (delGruppo ? QFile::WriteGroup : QFile::Permissions())));
    }
    QProcess programma;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // HOME and the two XDG variables send the program's standard lookups for home, user
    // configuration and system configuration into the test folders.
    ambiente.insert(QStringLiteral("HOME"), luoghi.at(u'C'));
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), luoghi.at(u'U'));
    ambiente.insert(QStringLiteral("XDG_CONFIG_DIRS"), luoghi.at(u'S'));
    programma.setProcessEnvironment(ambiente);
    programma.setWorkingDirectory(luoghi.at(u'L'));
    programma.start(QStringLiteral(VELMORA_ESEGUIBILE), {QStringLiteral("--verifica")});
    QVERIFY(programma.waitForFinished(60000));
    const QString uscita = QString::fromUtf8(programma.readAllStandardOutput());
    for (const QString& riga : righe)
        QVERIFY2(uscita.contains(u'\n' + sostituisci(riga) + u'\n'), qPrintable(uscita));
    QCOMPARE(programma.exitCode(), codice);
    // Checking writes nothing: no percorso.txt, no folder, no file left from the lock test.
    QVERIFY(!QFileInfo::exists(luoghi.at(u'C')));
    // K's entries, hidden ones included, must be exactly its DatiLett files, so any lock file or
    // other leftover makes the lists differ.
    QCOMPARE(
        QDir(luoghi.at(u'K')).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QDir(luoghi.at(u'K')).entryList(QDir::Files).filter(QStringLiteral("DatiLett")));
}

// QTEST_MAIN creates the QApplication that the in-process tests and the translations rely on, then
// runs every private slot.
QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
