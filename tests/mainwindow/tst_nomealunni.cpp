// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The name prompt completes from the class list, driven by key events as a pupil types, and
// never waits for a list that does not come.

#include "app/velmora/programma.h"
#include "mainwindow/frmmain.h"
#include "results/letturaelenco.h"
#include "tests/supporto/supporto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {
ulong istante = 1000; // key events' timestamps: a held key repeats at the same instant

// A key pressed and released where the keyboard goes: the prompt's field, or the proposals
// while they show (they take the keyboard, and hand the field what is not theirs).
void premi(QWidget* campo, Qt::Key tasto, const QString& testo = {})
{
    QWidget* w = campo;
    if (auto* c = campo->findChild<QCompleter*>(); c && c->popup()->isVisible())
        w = c->popup();
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
    giu.setTimestamp(istante += 40);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, testo);
    su.setTimestamp(istante += 40);
    QApplication::sendEvent(w, &su);
}

void scrivi(QWidget* campo, const QString& testo)
{
    for (QChar c : testo)
        premi(campo,
              c == u' '           ? Qt::Key_Space
              : c.unicode() < 128 ? Qt::Key(c.toUpper().unicode())
                                  : Qt::Key_unknown,
              QString(c));
}

QStringList proposte(QLineEdit* campo)
{
    QStringList t;
    auto* c = campo->findChild<QCompleter*>();
    if (!c || !c->popup()->isVisible())
        return t;
    for (int i = 0; i < c->completionModel()->rowCount(); ++i)
        t << c->completionModel()->index(i, 0).data().toString();
    return t;
}

void scriviElenco(Programma& p, const QByteArray& byte)
{
    QDir().mkpath(p.cartella.filePath(QStringLiteral("risultati")));
    QFile f(p.cartella.filePath(QStringLiteral("risultati/alunni.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(byte);
}
} // namespace

class TestNomeAlunni : public QObject
{
    Q_OBJECT
  private slots:
    void ilNomeSiSceglieDalleProposteConFrecceEInvio();
    void unNomeFuoriElencoVaComeScritto();
    void lElencoSiRileggeAOgniRichiesta();
    void unaCartellaCheNonRispondeNonFermaLaRichiesta();
};

void TestNomeAlunni::ilNomeSiSceglieDalleProposteConFrecceEInvio()
{
    Programma p;
    p.finestra->impostaAttesaElenco(10000);
    scriviElenco(p, "\xEF\xBB\xBFRossi Mario\r\nRossi Maria; Rosi Maria\r\nFerrari Niccolò\r\n"
                    "D'Amico Nicolò\r\n");
    QStringList viste, dopoLaScelta;
    quandoDialogo([&](QWidget* w) {
        // A pupil types once the prompt has the keyboard; on a busy PC that may take a moment.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the prompt never had the keyboard");
        auto* campo = w->findChild<QLineEdit*>();
        QVERIFY(campo);
        campo->setFocus();
        scrivi(campo, QStringLiteral("MAR ROS"));
        viste = proposte(campo);
        premi(campo, Qt::Key_Down);
        premi(campo, Qt::Key_Down);
        premi(campo, Qt::Key_Return);
        dopoLaScelta << campo->text();
        // Enter on a proposal chooses it; Enter again answers the prompt.
        if (w->isVisible())
            premi(campo, Qt::Key_Return);
        if (w->isVisible())
            static_cast<QDialog*>(w)->reject();
    });
    p.finestra->InserisciAlunno();
    QCOMPARE(viste, (QStringList{"Rossi Mario", "Rossi Maria"}));
    QCOMPARE(dopoLaScelta, QStringList{"Rossi Maria"});
    QCOMPARE(p.d.NomeAlunno, QStringLiteral("Rossi Maria"));
    QCOMPARE(p.finestra->AlunnoTxt()->text(), QStringLiteral("Rossi Maria"));
    // The spelling of the list goes to the results files: START proposes it, OK keeps it.
    QString proposta;
    rispondiNome(p.finestra->AlunnoTxt()->text(), true, &proposta);
    Alunno chiScrive(p);
    QVERIFY(p.start());
    QCOMPARE(proposta, QStringLiteral("Rossi Maria"));
    QFile csv(p.cartella.filePath(QStringLiteral("risultati/DatiLett.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().contains("\r\nRossi Maria;"));
}

void TestNomeAlunni::unNomeFuoriElencoVaComeScritto()
{
    Programma p;
    p.finestra->impostaAttesaElenco(10000);
    scriviElenco(p, "Rossi Mario\r\nFerrari Niccolò\r\n");
    QStringList viste;
    quandoDialogo([&](QWidget* w) {
        // A pupil types once the prompt has the keyboard; on a busy PC that may take a moment.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the prompt never had the keyboard");
        auto* campo = w->findChild<QLineEdit*>();
        campo->setFocus();
        scrivi(campo, QStringLiteral("niccolo"));
        viste << proposte(campo);
        campo->clear();
        scrivi(campo, QStringLiteral("Verdi Anna"));
        viste << proposte(campo);
        premi(campo, Qt::Key_Return);
        if (w->isVisible())
            static_cast<QDialog*>(w)->reject();
    });
    p.finestra->InserisciAlunno();
    QCOMPARE(viste, QStringList{"Ferrari Niccolò"});
    QCOMPARE(p.d.NomeAlunno, QStringLiteral("Verdi Anna"));
}

void TestNomeAlunni::lElencoSiRileggeAOgniRichiesta()
{
    Programma p;
    // However busy the machine, the list read now counts: the 300 ms are for hung shares.
    p.finestra->impostaAttesaElenco(10000);
    QStringList viste;
    const auto guarda = [&](QWidget* w) {
        // A pupil types once the prompt has the keyboard; on a busy PC that may take a moment.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the prompt never had the keyboard");
        auto* campo = w->findChild<QLineEdit*>();
        campo->setFocus();
        scrivi(campo, QStringLiteral("anna"));
        viste << proposte(campo).join(u',');
        static_cast<QDialog*>(w)->reject();
    };
    // No list: the prompt is free text, as before.
    quandoDialogo(guarda);
    p.finestra->InserisciAlunno();
    // The teacher adds pupils while the lab works.
    scriviElenco(p, "Verdi Anna\r\nBianchi Anna\r\n");
    quandoDialogo(guarda);
    p.finestra->InserisciAlunno();
    QCOMPARE(viste, (QStringList{"", "Verdi Anna,Bianchi Anna"}));
}

void TestNomeAlunni::unaCartellaCheNonRispondeNonFermaLaRichiesta()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(FileAlunni);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Rossi Mario\r\n");
    f.close();
    LetturaElenco lettura;
    QCOMPARE(lettura.leggi(file, 5000).alunni.size(), 1);
    // A share that does not answer: opening a FIFO waits until someone writes into it.
    QVERIFY(QFile::remove(file));
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    QElapsedTimer t;
    t.start();
    QCOMPARE(lettura.leggi(file, 300).alunni.size(), 1); // the last list read
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    // Asked again while the first read still hangs: at once, no second read.
    t.restart();
    QCOMPARE(lettura.leggi(file, 0).alunni.size(), 1);
    QVERIFY(t.elapsed() < 1000);
    // The share answers: the read ends (a FIFO is no list: the last list stays).
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    ::close(fd);
    QTest::qWait(100);
    QVERIFY(QFile::remove(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Rossi Mario\r\nVerdi Anna\r\n");
    f.close();
    QCOMPARE(lettura.leggi(file, 2000).alunni.size(), 2);
}

QTEST_MAIN(TestNomeAlunni)
#include "tst_nomealunni.moc"
