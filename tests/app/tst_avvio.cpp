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

using namespace velmora;
using namespace velmora::test;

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
};

void TestAvvio::initTestCase()
{
    QVERIFY2(!caricaTraduzioniQt(*qApp).isEmpty(), "qtbase_it.qm not found");
}

void TestAvvio::laRichiestaDelNomeHaIPulsantiInItaliano()
{
    Programma p;
    QStringList pulsanti;
    quandoDialogo([&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        QVERIFY(dialogo);
        for (QAbstractButton* b : dialogo->findChild<QDialogButtonBox*>()->buttons())
            pulsanti << b->text().remove(u'&');
        dialogo->reject();
    });
    p.finestra->azione(QStringLiteral("mnuAlunno"))->trigger();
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
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        ambiente.remove(QString::fromLatin1(v));
    if (impostato)
        ambiente.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    QTemporaryDir cartella;
    QProcess programma;
    programma.setProcessEnvironment(ambiente);
    programma.setWorkingDirectory(cartella.path());
    programma.start(QStringLiteral(VELMORA_ESEGUIBILE), {});
    QVERIFY(programma.waitForFinished(60000));
    const QString errore = QString::fromLocal8Bit(programma.readAllStandardError());
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programma.exitCode(), 1);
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
    QTRY_VERIFY(QApplication::focusWidget() == w || QApplication::focusWidget()->parent() == w);

    QWidget* fuoco = QApplication::focusWidget();

    // Esc closes it at once: the keys go back to the control, not to the menu bar.
    QTest::keyClick(fuoco, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_COMPARE(p.finestra->focusWidget(), fuoco);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!p.finestra->menuBar()->activeAction());

    QTest::keyClick(fuoco, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->menuAction()->objectName(), QStringLiteral("mnuFile"));
    // From there the keyboard reaches every item: Modifica, then Alunno.
    rispondiNome(QStringLiteral("Gialli Eva"));
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) &&
                menu->menuAction()->objectName() == QStringLiteral("MnuModifuca"));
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
    QTimer prova;
    prova.setInterval(20);
    connect(&prova, &QTimer::timeout, this, [&] {
        auto* quadro = qobject_cast<QuadroLettere*>(QApplication::focusWidget());
        if (!p.d.FraseAttiva || !quadro)
            return;
        prova.stop();
        const int errori = p.d.NumErrori;
        const int battute = p.d.NumBattute;
        const QString restante = p.d.FraseRestante;
        QTest::keyClick(quadro, Qt::Key_F10);
        QTest::qWait(100);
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
        digita(QChar(27));
    });
    prova.start();
    rispondiNome(QStringLiteral("Viola Ugo"));
    QVERIFY(p.start(60));
    QVERIFY2(problema.isEmpty(), qPrintable(problema));
    QVERIFY(p.d.Abbandono);
    QCOMPARE(p.d.NumErrori, 1); // Esc alone
}

namespace {
// Visible windows of a process on the X server, as xdotool sees them.
int finestreVisibili(qint64 pid)
{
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
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs key presses routed by an X server");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is not installed");
    QTemporaryDir cartella;
    QProcess programma;
    programma.setWorkingDirectory(cartella.path());
    programma.start(QStringLiteral(VELMORA_ESEGUIBILE), {});
    QVERIFY(programma.waitForStarted());
    const qint64 pid = programma.processId();
    QTRY_COMPARE_WITH_TIMEOUT(finestreVisibili(pid), 1, 30000);
    QTest::qWait(500);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F10")});
    // The File menu opens as a second window of the program; Esc closes it.
    QTRY_COMPARE_WITH_TIMEOUT(finestreVisibili(pid), 2, 10000);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_COMPARE_WITH_TIMEOUT(finestreVisibili(pid), 1, 10000);
    programma.terminate();
    QVERIFY(programma.waitForFinished(10000));
}

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
