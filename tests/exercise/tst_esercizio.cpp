// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Whole exercises on the real windows, typed with real key events, on the fake clock (one runs
// in real time).

#include "errori/tentativo.h"
#include "exercise/barrastato.h"
#include "exercise/quadrolettere.h"
#include "mainwindow/etichetta.h"
#include "tests/supporto/supporto.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {
// Reads a results file as Latin-1 lines split on CRLF; the empty piece after the final CRLF is
// dropped, so "a\r\nb\r\n" gives two lines, and a file that cannot be opened gives none.
QStringList righe(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

void scegliLivello(Programma& p, int livello)
{
    // livello is one-based: level 1 triggers the action named by the first entry of
    // NomiVociLivello.
    p.finestra->azione(QString::fromLatin1(NomiVociLivello[livello - 1]))->trigger();
}

// Real key presses through the X server, to whichever window has its keyboard focus.
void premiTasti(const QStringList& tasti)
{
    // startDetached returns at once, so the keys reach the focused window some time later, with
    // xdotool's 40 ms delay between them; the tests wait on the event loop for their effects.
    QProcess::startDetached(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
            tasti);
}

int contaComandi(const QStringList& registro, const QString& voce)
{
    // Counts entries that equal the command exactly.
    return static_cast<int>(registro.count(voce));
}
} // namespace

// Each test builds its own Programma; the keyboard test needs an X server and xdotool, the others
// run on the fake clock.
class TestEsercizio : public QObject
{
    Q_OBJECT
  private slots:
    void unEsercizioCompletoHaLeRipetizioniDelLivelloESiChiudeUnaVolta_data();
    void unEsercizioCompletoHaLeRipetizioniDelLivelloESiChiudeUnaVolta();
    void escNellaPrimaRipetizioneAbbandonaSenzaRegistrare();
    void escNellUltimaRipetizioneChiudeComunque();
    void iTastiDellaPausaInizialeSonoErrori_data();
    void iTastiDellaPausaInizialeSonoErrori();
    void dopoLEsercizioUnEscNonChiudeIlProgramma_data();
    void dopoLEsercizioUnEscNonChiudeIlProgramma();
    void senzaNomeNonPartenessunEsercizio();
    void senzaLivelloStartAvvisaENonParte();
    void unRisultatoNonSalvatoVieneSegnalato();
    void conSuonoAccesoLaMusicaRiprendeAllaFine();
    void lOrologioFintoDaFileIdenticiAdOgniEsecuzione();
    void dopoUnaFraseCompletaLaProssimaAttendeGliApplausi_data();
    void dopoUnaFraseCompletaLaProssimaAttendeGliApplausi();
    void ogniTastoGiudicatoDiceCosaEraAttesoECosaEStatoBattuto();
    void iTastiSbagliatiVannoInDatiErroriColLoroTipoEIlLoroRecord();
    void unaParolaSbagliataSiLeggeInteraEIlRestoESeguito();
};

// The first column goes to scegliLivello; the level shown to the pupil is that number plus 10, as
// the row names read.
void TestEsercizio::unEsercizioCompletoHaLeRipetizioniDelLivelloESiChiudeUnaVolta_data()
{
    QTest::addColumn<int>("livello");
    QTest::addColumn<int>("ripetizioni");
    QTest::newRow("Livello 11") << 1 << 4;
    QTest::newRow("Livello 20") << 10 << 7;
}

void TestEsercizio::unEsercizioCompletoHaLeRipetizioniDelLivelloESiChiudeUnaVolta()
{
    QFETCH(int, livello);
    QFETCH(int, ripetizioni);
    Programma p;
    scegliLivello(p, livello);
    // Alunno types the exercise and keeps the phrases it met and any problems it found.
    Alunno alunno(p);
    QRect rettangoloGioco;
    // Taken at each phrase, so the last value is compared once the exercise is over.
    connect(p.esercizio, &Esercizio::frasePresentata, this,
            [&] { rettangoloGioco = p.gioco->frameGeometry(); });
    // The name answer is set up before the exercise asks for it.
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    // The game window stands exactly where the main window is.
    QCOMPARE(rettangoloGioco, p.finestra->frameGeometry());

    QVERIFY2(alunno.problemi.isEmpty(), qPrintable(alunno.problemi.join(u'\n')));
    QCOMPARE(p.d.TotFrasi, ripetizioni);
    QCOMPARE(p.d.NumFrase, ripetizioni);
    QCOMPARE(alunno.frasi.size(), ripetizioni);
    // No phrase is repeated within one exercise.
    QCOMPARE(QSet<QString>(alunno.frasi.begin(), alunno.frasi.end()).size(), ripetizioni);
    // With no wrong key, each character of each phrase is one key, so NumBattute is the sum of the
    // phrase lengths.
    int battute = 0;
    for (const QString& f : alunno.frasi)
        battute += static_cast<int>(f.size());
    QCOMPARE(p.d.NumBattute, battute);
    QCOMPARE(p.d.NumErrori, 0);
    QVERIFY(!p.gioco->isVisible());
    QVERIFY(p.finestra->isEnabled());
    // Closed exactly once: one record in each file, the result on the main window.
    const QString cartella = p.cartella.filePath(QStringLiteral("risultati/"));
    // Two lines in each file; in the CSV the record is the line at index 1.
    QCOMPARE(righe(cartella + QStringLiteral("DatiLett.txt")).size(), 2);
    QCOMPARE(righe(cartella + QStringLiteral("DatiLett.csv")).size(), 2);
    // The record begins with the pupil's name and the level as the pupil sees it: 1 gives Liv11.
    QVERIFY(
        righe(cartella + QStringLiteral("DatiLett.csv"))
            .at(1)
            .startsWith(QStringLiteral("Rossi Maria; VelmoraLettere Liv%1;").arg(livello + 10)));
    QVERIFY(p.finestra->Label3(0)->caption().contains(
        QStringLiteral("Alunno Rossi Maria,   l'esercizio è finito !")));
    QCOMPARE(p.finestra->Label3(1)->caption(), p.finestra->Label3(0)->caption());
    QCOMPARE(p.finestra->Label2()->caption(), QString());
    // Cue players opened once per exercise, the applause after every phrase (sound off: silent).
    QCOMPARE(contaComandi(p.registro, QStringLiteral("MciApplausi:Open")), 1);
    QCOMPARE(contaComandi(p.registro, QStringLiteral("MciApplausi:Play")), 0);
    // Panel 6 of the status bar shows the level, " Liv.: 11 " for the first row.
    QCOMPARE(p.gioco->Sb1()->testo(6),
             QStringLiteral(" Liv.:") + QStringLiteral(" %1 ").arg(livello + 10));
}

void TestEsercizio::escNellaPrimaRipetizioneAbbandonaSenzaRegistrare()
{
    Programma p;
    scegliLivello(p, 1);
    // The first repetition's plan ends in Esc; the counts below expect three keys before it.
    Alunno alunno(p, {Piano{3, {}}});
    rispondiNome(QStringLiteral("Bianchi Luca"));
    QVERIFY(p.start());

    QVERIFY2(alunno.problemi.isEmpty(), qPrintable(alunno.problemi.join(u'\n')));
    QVERIFY(!p.gioco->isVisible());
    // Esc marks the exercise abandoned and leaves no phrase active.
    QVERIFY(p.d.Abbandono);
    QVERIFY(!p.d.FraseAttiva);
    QCOMPARE(p.d.NumFrase, 1);
    QCOMPARE(p.d.NumBattute, 3);
    QCOMPARE(p.d.NumErrori, 1); // Esc itself
    // An exercise abandoned in its first repetition writes neither results file.
    QVERIFY(!QFile::exists(p.cartella.filePath(QStringLiteral("risultati/DatiLett.txt"))));
    QVERIFY(!QFile::exists(p.cartella.filePath(QStringLiteral("risultati/DatiLett.csv"))));
    // The main window goes back to the instructions, not to a result message.
    QVERIFY(p.finestra->Label3(0)->caption().contains(QStringLiteral("Istruzioni")));
}

void TestEsercizio::escNellUltimaRipetizioneChiudeComunque()
{
    Programma p;
    scegliLivello(p, 2);
    // Three repetitions typed without mistakes, then Esc after two letters of the fourth.
    Alunno alunno(p, {Piano{}, Piano{}, Piano{}, Piano{2, {}}});
    rispondiNome(QStringLiteral("Verdi Anna"));
    QVERIFY(p.start());

    QVERIFY2(alunno.problemi.isEmpty(), qPrintable(alunno.problemi.join(u'\n')));
    QVERIFY(p.d.Abbandono);
    QCOMPARE(p.d.NumFrase, 4);
    QCOMPARE(p.d.NumErrori, 1);
    // Abandoned in the last repetition, the record is still written once.
    QCOMPARE(righe(p.cartella.filePath(QStringLiteral("risultati/DatiLett.csv"))).size(), 2);
    // The last field is the number of phrases reached, 4 here.
    QVERIFY(righe(p.cartella.filePath(QStringLiteral("risultati/DatiLett.csv")))
                .at(1)
                .endsWith(QStringLiteral("; 4")));
}

void TestEsercizio::iTastiDellaPausaInizialeSonoErrori_data()
{
    QTest::addColumn<bool>("dopoUnEsercizio");
    QTest::newRow("primo esercizio del programma") << false;
    QTest::newRow("dopo un esercizio completo") << true;
}

void TestEsercizio::iTastiDellaPausaInizialeSonoErrori()
{
    QFETCH(bool, dopoUnEsercizio);
    Programma p;
    scegliLivello(p, 1);
    Alunno alunno(p);
    // In the second row a full exercise runs first, so the pause tested is the one at the start of
    // a second exercise.
    if (dopoUnEsercizio) {
        rispondiNome(QStringLiteral("Neri Paolo"));
        QVERIFY(p.start());
        QCOMPARE(p.d.NumErrori, 0);
    }

    // During the pause before the first phrase nothing is expected yet.
    int nellaPausa = 0;
    // A probe on the program's clock types 'g' while the game window shows, no phrase has been
    // presented or is active, and the focus is on the letters' frame or nowhere.
    std::unique_ptr<Sveglia> sonda = p.orologio().sveglia();
    sonda->scatta = [&] {
        QWidget* quadro = p.gioco->OUTpct();
        // nellaPausa stops the probe after two keys, and only keys digita reports as delivered are
        // counted.
        if (p.gioco->isVisible() && p.d.NumFrase == 0 && !p.d.FraseAttiva && nellaPausa < 2 &&
            (!QApplication::focusWidget() || QApplication::focusWidget() == quadro) &&
            digita(u'g', quadro))
            ++nellaPausa;
    };
    sonda->avvia(0.05, true);
    rispondiNome(QStringLiteral("Neri Paolo"));
    QVERIFY(p.start());
    QVERIFY2(alunno.problemi.isEmpty(), qPrintable(alunno.problemi.join(u'\n')));
    QCOMPARE(nellaPausa, 2);
    // Both pause keys count as errors, and no other key does; with a first exercise these are its
    // only errors too, since it ended with none.
    QCOMPARE(p.d.NumErrori, 2);
    // The keys in the pause do not stop the exercise: all four phrases follow.
    QCOMPARE(p.d.NumFrase, 4);
}

void TestEsercizio::dopoLEsercizioUnEscNonChiudeIlProgramma_data()
{
    QTest::addColumn<QString>("fine"); // how the game window goes away
    QTest::newRow("Esc premuto due volte") << "esc";
    QTest::newRow("esercizio completo, poi Esc") << "completo";
    QTest::newRow("finestra chiusa, poi Esc") << "chiusa";
}

void TestEsercizio::dopoLEsercizioUnEscNonChiudeIlProgramma()
{
    // The keys come through the real window system, so other platforms skip this test.
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs key presses routed by an X server");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is not installed");
    QFETCH(QString, fine);
    // The exercise in real time, as the pupil meets it.
    Programma p(true, true, true);
    scegliLivello(p, 1);
    OUTFrm01* game = p.gioco;
    std::unique_ptr<Alunno> alunno;
    // Only in the full-exercise case does a pupil type the phrases; otherwise the first phrase
    // waits until Esc or the closed window ends the exercise.
    if (fine == u"completo")
        alunno = std::make_unique<Alunno>(p);
    // Reacts only to the first phrase; 300 ms later it sends two Escs, or closes the game window
    // and then sends one.
    connect(p.esercizio, &Esercizio::frasePresentata, this, [&](int n) {
        if (n != 0)
            return;
        // With game as context, the timer call is dropped if the game window object is gone.
        QTimer::singleShot(300, game, [&] {
            if (fine == u"esc") {
                premiTasti({QStringLiteral("Escape"), QStringLiteral("Escape")});
            } else if (fine == u"chiusa") {
                game->close();
                premiTasti({QStringLiteral("Escape")});
            }
        });
    });
    bool finito = false;
    // At the end of the exercise; in the full case the Esc is sent only now, so it reaches
    // whatever window is left.
    connect(p.esercizio, &Esercizio::finito, this, [&] {
        finito = true;
        if (fine == u"completo")
            premiTasti({QStringLiteral("Escape")});
    });
    // Ending the program quits every running event loop with 0; this one ends by itself with 7.
    QEventLoop ciclo;
    // Queued at 0, the name answer and the click run inside ciclo, once it is executing.
    QTimer::singleShot(0, &ciclo, [&] {
        rispondiNome(QStringLiteral("Rossi Maria"));
        p.finestra->cmdLetItRain()->click();
    });
    QTimer controllo;
    controllo.setInterval(100);
    int dopo = 0;
    // Every 100 ms; fifteen ticks after the end, about 1.5 s, the loop exits with 7.
    connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        // Some time after the end, for the last Esc to arrive.
        if (finito && ++dopo == 15)
            ciclo.exit(7);
    });
    controllo.start();
    // A 60 s guard exits with 8, which fails the comparison below.
    QTimer::singleShot(60000, &ciclo, [&] { ciclo.exit(8); });
    QCOMPARE(ciclo.exec(), 7);
    QVERIFY(!game->isVisible());
    // Esc or the closed window ends the exercise in its first repetition; the full run reaches
    // four.
    QCOMPARE(p.d.NumFrase, fine == u"completo" ? 4 : 1);
    // Polled until the focus is back on the start button, which shows the main window alive after
    // the last Esc.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.finestra->cmdLetItRain()));
}

void TestEsercizio::senzaNomeNonPartenessunEsercizio()
{
    Programma p;
    // A marker value: it must be untouched once no exercise starts.
    p.d.Secondi = 12.5;
    // Starts non-empty, so the check below shows rispondiNome wrote an empty proposal into it.
    QString proposta = QStringLiteral("x");
    rispondiNome(QString(), false, &proposta);
    p.finestra->cmdLetItRain()->click();
    QCOMPARE(proposta, QString());
    QVERIFY(!p.gioco->isVisible());
    QCOMPARE(p.d.Secondi, 12.5);
    // No stop command for the music, so nothing of the exercise began.
    QVERIFY(!p.registro.contains(QStringLiteral("Mci33:Stop")));
}

void TestEsercizio::senzaLivelloStartAvvisaENonParte()
{
    Programma p;
    // Index -1 leaves no level chosen.
    p.finestra->LivelliCmb()->setCurrentIndex(-1);
    QString testo, titolo;
    // Captures the text and the title of the message shown.
    chiudiMessaggio(&testo, &titolo);
    p.finestra->cmdLetItRain()->click();
    QCOMPARE(testo, QStringLiteral("Scegli il livello"));
    QCOMPARE(titolo, QStringLiteral("Velmora_Lettere"));
    QVERIFY(!p.gioco->isVisible());
}

void TestEsercizio::unRisultatoNonSalvatoVieneSegnalato()
{
    Programma p;
    // A results folder under a plain file can never be created, even by root.
    QFile blocco(p.cartella.filePath(QStringLiteral("file")));
    QVERIFY(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    // The results folder named in percorso.txt lies under the plain file "file", on a line ended
    // by CRLF.
    QFile percorso(p.cartella.filePath(QStringLiteral("percorso.txt")));
    QVERIFY(percorso.open(QIODevice::WriteOnly | QIODevice::Truncate));
    percorso.write(p.cartella.filePath(QStringLiteral("file/risultati/")).toUtf8() + "\r\n");
    percorso.close();
    scegliLivello(p, 1);
    Alunno alunno(p);
    rispondiNome(QStringLiteral("Gialli Ugo"));
    QString testo;
    // The message comes once the exercise is over.
    connect(p.esercizio, &Esercizio::iniziato, this, [&] { chiudiMessaggio(&testo); });
    QVERIFY(p.start());
    // Waits up to 5000 ms for the message.
    QTRY_VERIFY_WITH_TIMEOUT(!testo.isEmpty(), 5000);
    QVERIFY(testo.startsWith(QStringLiteral("Non è stato possibile salvare i risultati")));
    QVERIFY(testo.contains(QStringLiteral("DatiLett.txt")));
    // The message names both files that could not be written.
    QVERIFY(testo.contains(QStringLiteral("DatiLett.csv")));
    // The result still appears on the main window with the pupil's name.
    QVERIFY(p.finestra->Label3(0)->caption().contains(QStringLiteral("Gialli Ugo")));
}

void TestEsercizio::conSuonoAccesoLaMusicaRiprendeAllaFine()
{
    Programma p;
    scegliLivello(p, 1);
    // Turns the sound on; the log is cleared next so only the exercise's commands are compared.
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
    p.registro.clear();
    // One letter, then Esc.
    Alunno alunno(p, {Piano{1, {}}});
    rispondiNome(QStringLiteral("Blu Rita"));
    QVERIFY(p.start());
    // The exact order, duplicates included.
    const QStringList attesi = {QStringLiteral("Mci33:Stop"),       QStringLiteral("Mci33:Stop"),
                                QStringLiteral("MciApplausi:Open"), QStringLiteral("MciClick:Open"),
                                QStringLiteral("MciPing:Open"),     QStringLiteral("MciClick:Prev"),
                                QStringLiteral("MciClick:Play"),    QStringLiteral("Mci33:Play"),
                                QStringLiteral("MciPing:Prev"),     QStringLiteral("MciPing:Play")};
    QCOMPARE(p.registro, attesi);
}

void TestEsercizio::lOrologioFintoDaFileIdenticiAdOgniEsecuzione()
{
    // The same phrases, keys and clock give the same bytes, date and rate included.
    QList<QByteArray> file;
    for (int volta = 0; volta < 2; ++volta) {
        Programma p;
        scegliLivello(p, 3);
        // One wrong key, "x", as the comment below counts it.
        Alunno alunno(p, {Piano{-1, QStringLiteral("x")}});
        rispondiNome(QStringLiteral("Rossi Maria"));
        QVERIFY(p.start());
        QByteArray dati;
        for (const QString& nome :
             {QStringLiteral("DatiLett.txt"), QStringLiteral("DatiLett.csv")}) {
            QFile f(p.cartella.filePath(QStringLiteral("risultati/") + nome));
            QVERIFY(f.open(QIODevice::ReadOnly));
            dati += f.readAll();
        }
        file << dati;
    }
    // Both runs give the same bytes.
    QCOMPARE(file[1], file[0]);
    // Five phrases of level 13 typed a key every 5 ms, one wrong key, six seconds in all.
    QVERIFY(file[0].contains("\r\nRossi Maria               VelmoraLettere Liv13 B/m: 1283Err: 1"
                             "    12-13-2026 10:00:06 Av: 5\r\n"));
    QVERIFY(file[0].endsWith("\r\nRossi Maria; VelmoraLettere Liv13; 1283; 1;12-13-2026 "
                             "10:00:06; 5\r\n"));
}

void TestEsercizio::dopoUnaFraseCompletaLaProssimaAttendeGliApplausi_data()
{
    QTest::addColumn<bool>("suono");
    QTest::addColumn<double>("attesa");
    // The gap required between the end of a phrase and the next: 2.0 with the applause, 1.0
    // without.
    QTest::newRow("col suono: gli applausi") << true << 2.0;
    QTest::newRow("senza suono: un secondo") << false << 1.0;
}

void TestEsercizio::dopoUnaFraseCompletaLaProssimaAttendeGliApplausi()
{
    QFETCH(bool, suono);
    QFETCH(double, attesa);
    Programma p;
    scegliLivello(p, 1);
    if (suono)
        p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
    Alunno alunno(p);
    // The clock time at which each phrase is presented.
    QList<double> inizi;
    double completata = -1;
    connect(p.esercizio, &Esercizio::frasePresentata, this,
            [&] { inizi << p.orologio().adesso(); });
    // The right key on the last character of the first phrase, while only one phrase has been
    // presented.
    connect(p.esercizio, &Esercizio::tastoGiudicato, this, [&](const TastoGiudicato& t) {
        if (t.giusto && t.posizione == t.frase.size() && inizi.size() == 1)
            completata = p.orologio().adesso();
    });
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    QVERIFY(inizi.size() >= 2 && completata > 0);
    // The next phrase after the wait and the frame that sees the end, not before.
    QVERIFY2(inizi[1] - completata >= attesa && inizi[1] - completata < attesa + 0.05,
             qPrintable(QString::number(inizi[1] - completata)));
    // With sound, the applause is stopped four times, once for each of the phrases at the first
    // level.
    QCOMPARE(p.registro.count(QStringLiteral("MciApplausi:Stop")), suono ? 4 : 0);
}

void TestEsercizio::ogniTastoGiudicatoDiceCosaEraAttesoECosaEStatoBattuto()
{
    Programma p;
    scegliLivello(p, 1);
    QList<TastoGiudicato> tasti;
    connect(p.esercizio, &Esercizio::tastoGiudicato, this,
            [&](const TastoGiudicato& t) { tasti << t; });
    QString frase;
    // For each phrase: its first character, a wrong '#', a repeated '#' and Esc; the Esc ends the
    // exercise at the first phrase.
    connect(p.esercizio, &Esercizio::frasePresentata, this, [&] {
        frase = p.d.Frase;
        QWidget* quadro = p.gioco->OUTpct();
        digita(frase.front(), quadro);
        digita(u'#', quadro);
        // Held down: the keyboard repeats it.
        QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_NumberSign, Qt::NoModifier,
                           QStringLiteral("#"), true);
        QApplication::sendEvent(quadro, &ripetuto);
        digita(QChar(27), quadro);
    });
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    // Esc is judged as well, so four keys in all.
    QCOMPARE(tasti.size(), 4);
    QVERIFY(tasti[0].giusto && tasti[0].atteso == frase.front() && tasti[0].posizione == 1);
    // After the right first key, the wrong one reports the second character as expected, at
    // position 2.
    QVERIFY(!tasti[1].giusto && tasti[1].atteso == frase.at(1) && tasti[1].battuto == u'#');
    QCOMPARE(tasti[1].posizione, 2);
    QVERIFY(!tasti[1].ripetuto && tasti[2].ripetuto);
    QCOMPARE(tasti[3].battuto, QChar(27));
    for (const TastoGiudicato& t : tasti) {
        QCOMPARE(t.frase, frase);
        // The first phrase is numbered 0.
        QCOMPARE(t.numFrase, 0);
    }
}

void TestEsercizio::iTastiSbagliatiVannoInDatiErroriColLoroTipoEIlLoroRecord()
{
    Programma p;
    scegliLivello(p, 1);
    // The first phrase: a capital for its first letter, the second of its first double left
    // out, the next word's letter for its first space. The second: its first letter held down,
    // then Backspace. The last: Esc after two letters, which still closes the exercise.
    auto sbagliate = [](const QString& f, int pos) -> QList<TastoPiano> {
        const qsizetype i = pos - 1;
        // The capital of the first character.
        if (pos == 1)
            return {{f.front().toUpper()}};
        // The second letter of a doubled pair with a letter after it, at that pair's first
        // occurrence; the key sent is the letter after the pair.
        const bool doppia = i + 1 < f.size() && f.at(i) == f.at(i - 1) && f.at(i).isLetter() &&
                            f.at(i + 1).isLetter() && f.indexOf(f.mid(i - 1, 2)) == i - 1;
        if (doppia)
            return {{f.at(i + 1)}};
        // At the first space, the first letter of the next word.
        if (f.at(i) == u' ' && f.indexOf(u' ') == i)
            return {{f.at(i + 1)}};
        // At any other position the plan adds no wrong key.
        return {};
    };
    // At position 2 the first character comes again as a held key, then code 8.
    auto tenuta = [](const QString& f, int pos) -> QList<TastoPiano> {
        if (pos == 2)
            return {{f.front(), true}, {QChar(8)}};
        return {};
    };
    // The third repetition is typed with no mistakes; the fourth ends with Esc after two letters.
    Alunno alunno(p, {Piano{-1, {}, sbagliate}, Piano{-1, {}, tenuta}, Piano{}, Piano{2, {}}});
    QStringList frasi;
    connect(p.esercizio, &Esercizio::frasePresentata, this, [&] { frasi << p.d.Frase; });
    // One key in the opening pause, one during the applause of the first phrase.
    int inPausa = 0;
    std::unique_ptr<Sveglia> sonda = p.orologio().sveglia();
    sonda->scatta = [&] {
        // apertura: no phrase met yet and no pause key typed.
        const bool apertura = frasi.isEmpty() && inPausa == 0;
        // applauso: one phrase met, nothing of it left to type and the opening key already typed.
        const bool applauso = frasi.size() == 1 && p.d.FraseRestante.isEmpty() && inPausa == 1;
        if (p.gioco->isVisible() && !p.d.FraseAttiva && (apertura || applauso) &&
            digita(u'x', p.gioco->OUTpct()))
            ++inPausa;
    };
    sonda->avvia(0.05, true);
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    QVERIFY2(alunno.problemi.isEmpty(), qPrintable(alunno.problemi.join(u'\n')));
    QCOMPARE(inPausa, 2);

    // What the lines should say, worked out from the phrases met: level 11 has neither marks nor
    // apostrophes, so a word is what lies between spaces.
    auto riga = [&](int frase, qsizetype i, QChar battuto, const char* tipo) {
        const auto vista = [](QChar c) {
            return c == u' '        ? QStringLiteral("SPAZIO")
                   : c == QChar(8)  ? QStringLiteral("INDIETRO")
                   : c == QChar(27) ? QStringLiteral("ESC")
                                    : QString(c);
        };
        // A key outside the phrase has no position, expected key or word, so "1;;;x;;pausa".
        if (i < 0)
            return QStringLiteral("%1;;;%2;;%3")
                .arg(frase)
                .arg(vista(battuto), QString::fromUtf8(tipo));
        const QString& f = frasi.at(frase - 1);
        // The word runs from after the previous space to the next space or the end. Worked
        // example: "mi manda la mamma" at index 15 gives start 12 and end 17, so "mamma"; at index
        // 0 the start is 0 directly.
        const qsizetype inizio = i == 0 ? 0 : f.lastIndexOf(u' ', i - 1) + 1;
        const qsizetype fine = f.indexOf(u' ', i);
        return QStringLiteral("%1;%2;%3;%4;%5;%6")
            .arg(frase)
            .arg(i + 1)
            .arg(vista(f.at(i)), vista(battuto),
                 f.mid(inizio, (fine < 0 ? f.size() : fine) - inizio), QString::fromUtf8(tipo));
    };
    const QString f = frasi.at(0);
    // The pause key comes before the capital at position 1.
    QStringList attese{riga(1, -1, u'x', "pausa"), riga(1, 0, f.front().toUpper(), "maiuscola")};
    // Keyed by index, so the lines come out in phrase order.
    QMap<qsizetype, QString> poi; // in the order of the phrase
    // The same conditions as sbagliate, over every index of the phrase.
    for (qsizetype i = 1; i + 1 < f.size(); ++i) {
        if (f.at(i) == f.at(i - 1) && f.at(i).isLetter() && f.at(i + 1).isLetter() &&
            f.indexOf(f.mid(i - 1, 2)) == i - 1)
            poi.insert(i, riga(1, i, f.at(i + 1), "doppia"));
        if (f.at(i) == u' ' && f.indexOf(u' ') == i)
            poi.insert(i, riga(1, i, f.at(i + 1), "parole unite"));
    }
    // The phrase must give exactly one double and the first space; the message prints the phrase.
    QVERIFY2(poi.size() == 2, qPrintable(f));
    // Then the applause pause; the held key and code 8 of the second phrase, both at position 2;
    // and Esc at position 3 of the fourth. The third phrase adds nothing.
    attese << poi.values() << riga(1, -1, u'x', "pausa")
           << riga(2, 1, frasi.at(1).front(), "tasto tenuto") << riga(2, 1, QChar(8), "correzione")
           << riga(4, 2, QChar(27), "Esc");

    const QString cartella = p.cartella.filePath(QStringLiteral("risultati/"));
    const QStringList errori = righe(cartella + QStringLiteral("DatiErrori.csv"));
    const QStringList record = righe(cartella + QStringLiteral("DatiLett.csv"));
    // The header line.
    QCOMPARE(errori.value(0),
             QStringLiteral("Nome alunno;Livello;Data;Frase;Posizione;Atteso;Battuto;Parola;Tipo"));
    // Linked to the record by pupil, level, date and time; one line per wrong key counted.
    const QString data = record.at(1).section(u';', 4, 4);
    const QString inizio = QStringLiteral("Rossi Maria;11;") + data + u';';
    QStringList lette;
    for (const QString& r : errori.mid(1)) {
        QVERIFY2(r.startsWith(inizio), qPrintable(r));
        // Each line is compared without the name, level and date.
        lette << QString::fromLatin1(r.mid(inizio.size()).toLatin1());
    }
    QCOMPARE(lette, attese);
    // The errors field of the record, with its leading space, counts every line.
    QCOMPARE(record.at(1).section(u';', 3, 3), QStringLiteral(" %1").arg(attese.size()));
    QCOMPARE(p.d.NumErrori, attese.size());
}

void TestEsercizio::unaParolaSbagliataSiLeggeInteraEIlRestoESeguito()
{
    Programma p;
    // Level 20, seven repetitions.
    scegliLivello(p, 10);
    // In each repetition the pupil writes one word her way, types her space, then puts it right:
    // two letters swapped, a letter added, a syllable left out, each once, in the first word of
    // the phrase where the key she types first has no spelling rule of its own.
    const QStringList tipi{QStringLiteral("inversione"), QStringLiteral("lettera aggiunta"),
                           QStringLiteral("sillaba saltata")};
    QStringList fatti;
    QStringList attese; // "repetition;position;expected;typed;word;kind"
    // Plans are made per phrase: keys to send at one-based positions.
    QString fraseDelPiano;
    QMap<int, QList<TastoPiano>> piano;
    auto vista = [](QChar c) { return c == u' ' ? QStringLiteral("SPAZIO") : QString(c); };
    // The repetition number is taken as NumFrase plus one when the plan is made.
    auto attesa = [&](int pos, QChar atteso, QChar battuto, const QString& parola,
                      const QString& tipo) {
        attese << QStringLiteral("%1;%2;%3;%4;%5;%6")
                      .arg(p.d.NumFrase + 1)
                      .arg(pos)
                      .arg(vista(atteso), vista(battuto), parola, tipo);
    };
    auto tasti = [](const QString& t) {
        QList<TastoPiano> l;
        for (QChar c : t)
            l << TastoPiano{c};
        return l;
    };
    // Keys typed while the phrase waits must not include the key it expects, or that key would be
    // taken as right.
    auto tuttiDiversiDa = [](const QString& t, QChar c) { return !t.contains(c); };
    // The kinds given by no spelling rule of their own.
    auto generico = [](TipoErrore t) {
        return t == TipoErrore::Altro || t == TipoErrore::LetteraSaltata ||
               t == TipoErrore::TastoVicino;
    };
    auto pianifica = [&](const QString& f) {
        // Three or more lowercase letters, not preceded by a word character or an apostrophe,
        // followed by a space: capitalised words, words after an apostrophe and the phrase's last
        // word are never chosen.
        static const QRegularExpression parola(QStringLiteral("(?<![\\w'])[a-zàèéìòù]{3,}(?= )"),
                                               QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = parola.globalMatch(f); it.hasNext();) {
            const auto m = it.next();
            const QString w = m.captured();
            const int s = int(m.capturedStart());
            const int n = int(w.size());
            // One kind per repetition until the three are done; after that no branch applies and
            // the phrase is typed right.
            const int k = int(fatti.size());
            if (k == 0) {
                // Swaps letters j and j+1. Worked example: "sarta" at j=2 gives "sa" + 't' + 'r' +
                // "a", so "satra".
                for (int j = 0; j + 1 < n; ++j) {
                    const QString scritta = w.left(j) + w.at(j + 1) + w.at(j) + w.mid(j + 2);
                    // The classifier alone must call the first key a skipped letter, the echoes
                    // must avoid the expected letter and leggiTentativo must read the swap as an
                    // inversion.
                    if (classifica({f, s + j + 1, w.at(j), w.at(j + 1)}) !=
                            TipoErrore::LetteraSaltata ||
                        !tuttiDiversiDa(w.mid(j + 2), w.at(j + 1)) ||
                        leggiTentativo(w, scritta) != TipoErrore::Inversione)
                        continue;
                    // The swapped letter at position s+j+1, then the rest of the word and a space
                    // while w[j+1] is expected at the next position.
                    piano[s + j + 1] = tasti(w.at(j + 1));
                    piano[s + j + 2] = tasti(w.mid(j + 2) + u' ');
                    attesa(s + j + 1, w.at(j), w.at(j + 1), w, tipi[k]);
                    for (QChar c : w.mid(j + 2) + u' ')
                        attesa(s + j + 2, w.at(j + 1), c, w, QStringLiteral("seguito"));
                    fatti << tipi[k];
                    return;
                }
            } else if (k == 1) {
                // A vowel inserted before the last letter: "prato" with 'a' gives "pratao".
                for (QChar x : QStringLiteral("aeiou")) {
                    const QString scritta = w.left(n - 1) + x + w.right(1);
                    // Alone the key must be altro, yet the whole word must read as a letter added.
                    if (classifica({f, s + n, w.back(), x}) != TipoErrore::Altro ||
                        leggiTentativo(w, scritta) != TipoErrore::LetteraAggiunta)
                        continue;
                    piano[s + n] = tasti(x);
                    // Only one line: no echoes are typed.
                    attesa(s + n, w.back(), x, w, tipi[k]);
                    fatti << tipi[k];
                    return;
                }
            } else if (k == 2) {
                const std::vector<qsizetype> inizi = inizioSillabe(w);
                // Each syllable but the last, from its start a to the next start b. Worked
                // example: "medicina" starts at 0, 2, 4 and 6; a=4 and b=6 give "medina" and resto
                // "na ".
                for (size_t j = 0; j + 1 < inizi.size(); ++j) {
                    const int a = int(inizi[j]);
                    const int b = int(inizi[j + 1]);
                    const QString resto = w.mid(b) + u' ';
                    if (!tuttiDiversiDa(resto, w.at(a)) ||
                        !generico(classifica({f, s + a + 1, w.at(a), w.at(b)})) ||
                        leggiTentativo(w, w.left(a) + w.mid(b)) != TipoErrore::SillabaSaltata)
                        continue;
                    // The pupil types on from the syllable after it while the skipped syllable's
                    // first letter is expected.
                    piano[s + a + 1] = tasti(resto);
                    attesa(s + a + 1, w.at(a), w.at(b), w, tipi[k]);
                    for (QChar c : resto.mid(1))
                        attesa(s + a + 1, w.at(a), c, w, QStringLiteral("seguito"));
                    fatti << tipi[k];
                    return;
                }
            }
        }
    };
    // Called for each position; the plan is rebuilt only when the phrase changes.
    auto aModo = [&](const QString& f, int pos) -> QList<TastoPiano> {
        if (f != fraseDelPiano) {
            fraseDelPiano = f;
            piano.clear();
            pianifica(f);
        }
        // Positions with no plan get an empty list.
        return piano.value(pos);
    };
    // Seven repetitions, all using the same plan function.
    Alunno alunno(p, QList<Piano>(7, Piano{-1, {}, aModo}));
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    QVERIFY2(alunno.problemi.isEmpty(), qPrintable(alunno.problemi.join(u'\n')));
    // The three kinds were each placed once in the phrases drawn.
    QCOMPARE(fatti, tipi);

    const QString cartella = p.cartella.filePath(QStringLiteral("risultati/"));
    const QStringList errori = righe(cartella + QStringLiteral("DatiErrori.csv"));
    QStringList lette;
    for (const QString& r : errori.mid(1))
        lette << QString::fromLatin1(r.section(u';', 3).toLatin1());
    QCOMPARE(lette, attese);
    // Every wrong key counts as an error as before, echoes too.
    QCOMPARE(p.d.NumErrori, attese.size());
    const QStringList record = righe(cartella + QStringLiteral("DatiLett.csv"));
    QCOMPARE(record.at(1).section(u';', 3, 3), QStringLiteral(" %1").arg(attese.size()));
}

// Runs the tests with a full QApplication, needed by the windows.
QTEST_MAIN(TestEsercizio)
#include "tst_esercizio.moc"
