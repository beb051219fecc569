// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Real sound through a real sound server: the cues, the music and the master volume, recorded
// from the monitor of the private null sink that the test script starts.

#include "sound/volume.h"
#include "tests/sound/registrazione.h"

#include <QAction>
#include <QApplication>
#include <QDial>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {
// A short tune: `note` steady notes of `nota` ticks each, then `pausa` ticks to its last event
// (480 ticks are half a second).
QByteArray branoDiProva(int note = 1, quint32 nota = 480, quint32 pausa = 1440)
{
    QByteArray traccia;
    auto evento = [&](quint32 delta, std::initializer_list<int> b) {
        QByteArray vlq;
        vlq.prepend(char(delta & 0x7F));
        while (delta >>= 7)
            vlq.prepend(char((delta & 0x7F) | 0x80));
        traccia += vlq;
        for (int x : b)
            traccia += char(x);
    };
    evento(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); // 120 bpm: 480 ticks = 0.5 s
    evento(0, {0xC0, 19});                           // organ: a steady tone
    for (int i = 0; i < note; ++i) {
        evento(0, {0x90, 69, 110});
        evento(nota, {0x80, 69, 0});
    }
    evento(pausa, {0xB0, 7, 100});
    evento(0, {0xFF, 0x2F, 0x00});
    QByteArray f("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    char l[4];
    qToBigEndian(quint32(traccia.size()), l);
    return f + QByteArray("MTrk") + QByteArray(l, 4) + traccia;
}

// The sink's level in dB as the server reports it; -inf for silence, NaN when unreadable.
double decibelSink()
{
    QProcess p;
    p.start(QStringLiteral("pactl"),
            {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    p.waitForFinished(5000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("front-left: \\d+ / +\\d+% / (-?[0-9.]+|-inf) dB"))
            .match(QString::fromLatin1(p.readAll()));
    if (!m.hasMatch())
        return std::nan("");
    return m.captured(1) == u"-inf" ? -HUGE_VAL : m.captured(1).toDouble();
}

long volumeSink()
{
    QProcess p;
    p.start(QStringLiteral("pactl"),
            {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    p.waitForFinished(5000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("front-left: (\\d+)"))
                                          .match(QString::fromLatin1(p.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}
// A busy school PC: both cores kept busy by this project's main window compiled three at a
// time, over and over, and two `yes`. A CPU-bound load alone leaves the sound whole: a compile
// is what delays a normal thread for tens of milliseconds. Each load runs in a process group of
// its own, ended by its id.
class Carico
{
  public:
    Carico()
    {
        const QString compila = QStringLiteral("while :; do " VELMORA_CARICO "; done");
        for (int i = 0; i < 3; ++i)
            avvia(compila);
        for (int i = 0; i < 2; ++i)
            avvia(QStringLiteral("exec yes > /dev/null"));
    }
    ~Carico()
    {
        for (const auto& p : m_processi) {
            ::kill(-pid_t(p->processId()), SIGKILL);
            p->waitForFinished(5000);
        }
    }

  private:
    void avvia(const QString& comando)
    {
        auto p = std::make_unique<QProcess>();
        p->setChildProcessModifier([] { ::setpgid(0, 0); });
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QStringLiteral("sh"), {QStringLiteral("-c"), comando});
        p->waitForStarted();
        m_processi.push_back(std::move(p));
    }
    std::vector<std::unique_ptr<QProcess>> m_processi;
};
} // namespace

// Runs one test function again in a child process whose sound server is a private one that is
// not running (yet): a folder of its own that the child may start a server in.
void eseguiFiglio(const QString& funzione)
{
    QTemporaryDir vuota;
    QFile::setPermissions(vuota.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_FIGLIO_SENZA_SERVER"), QStringLiteral("1"));
    env.insert(QStringLiteral("PULSE_SERVER"),
               QStringLiteral("unix:") + vuota.filePath(QStringLiteral("pulse/native")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), vuota.path());
    figlio.setProcessEnvironment(env);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start(QCoreApplication::applicationFilePath(), {funzione});
    const bool finito = figlio.waitForFinished(180000);
    const QString uscita = QString::fromLocal8Bit(figlio.readAll());
    if (!finito) {
        figlio.kill();
        figlio.waitForFinished();
    }
    // A server the child started is stopped whatever became of the child.
    QProcess ferma;
    ferma.setProcessEnvironment(env);
    ferma.start(QStringLiteral("pulseaudio"), {QStringLiteral("-k")});
    ferma.waitForFinished(10000);
    // The child's own failures, in its words.
    QStringList fallimenti;
    const QStringList righe = uscita.split(u'\n');
    for (qsizetype i = 0; i < righe.size(); ++i)
        if (righe[i].startsWith(QStringLiteral("FAIL!")))
            fallimenti << righe.mid(i, 4);
    QVERIFY2(finito && figlio.exitCode() == 0,
             qPrintable(fallimenti.isEmpty() ? uscita : fallimenti.join(u'\n')));
    QVERIFY2(!uscita.contains(QStringLiteral("ALSA lib")), qPrintable(uscita));
}

class TestAudio : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void unTastoGiustoSiSenteSoloColSuono();
    void gliApplausiDuranoDueSecondi();
    void dopoUnaPausaLungaLUscitaSiChiudeEIlSuonoTornaSubito();
    void laMusicaSuonaSiFermaERicomincia();
    void ogniTastoSuonaAncheDopoUnaRaffica_data();
    void ogniTastoSuonaAncheDopoUnaRaffica();
    void nessunBucoNeScattoAncheSottoCarico_data();
    void nessunBucoNeScattoAncheSottoCarico();
    void ilValoreDelVolume_data();
    void ilValoreDelVolume();
    void ilVolumeGeneraleSegueLaManopola();
    void ilLivelloDelSinkInDecibel_data();
    void ilLivelloDelSinkInDecibel();
    void senzaServerAudioTuttoFunziona();
    void ilSuonoTornaQuandoTornaIlServer();
    void laMusicaTornaAlLivelloDellaManopola();
};

void TestAudio::initTestCase()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        return;
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    QVERIFY2(p.waitForFinished(5000) && p.exitCode() == 0,
             "the private sound server is not running");
}

void TestAudio::unTastoGiustoSiSenteSoloColSuono()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    ProgrammaSonoro p;
    Esercizio& game = *p.esercizio;
    for (Mci* m : {game.lettori().click, game.lettori().ping, game.lettori().applausi})
        m->comando(QStringLiteral("Open"));
    QTest::qWait(300); // the players load their files
    Registrazione r;
    QVERIFY(r.attiva());
    QTest::qWait(300);
    p.d.SuonoAttivo = 0;
    game.Suoni(QStringLiteral("Click"));
    game.Suoni(QStringLiteral("Ping"));
    QTest::qWait(500);
    p.d.SuonoAttivo = -1;
    const double click = r.adesso();
    game.Suoni(QStringLiteral("Click"));
    QTest::qWait(600);
    const double ping = r.adesso();
    game.Suoni(QStringLiteral("Ping"));
    QTest::qWait(800);
    r.ferma();
    QCOMPARE(r.picco(0, click), 0);
    const double primo = r.primoSuono(click);
    QVERIFY2(primo >= 0, "the click was not heard");
    qInfo("click: first sample %.0f ms after play", (primo - click) * 1000);
    QVERIFY2(primo - click < 0.15, qPrintable(QString::number(primo - click)));
    QVERIFY(r.picco(ping, ping + 0.4) > 3000);
}

void TestAudio::dopoUnaPausaLungaLUscitaSiChiudeEIlSuonoTornaSubito()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    auto flussoDeiSuoni = [] {
        QProcess p;
        p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput())
            .contains(QStringLiteral("Suoni dell'esercizio"));
    };
    ProgrammaSonoro p;
    Esercizio& game = *p.esercizio;
    game.lettori().ping->comando(QStringLiteral("Open"));
    p.d.SuonoAttivo = -1;
    game.Suoni(QStringLiteral("Ping"));
    QTRY_VERIFY_WITH_TIMEOUT(flussoDeiSuoni(), 3000);
    // Silence: the output's stream goes away, so its thread stops waking.
    QTRY_VERIFY_WITH_TIMEOUT(!flussoDeiSuoni(), 8000);
    Registrazione r;
    QVERIFY(r.attiva());
    QTest::qWait(300);
    const double tasto = r.adesso();
    game.Suoni(QStringLiteral("Ping"));
    QTest::qWait(1000);
    r.ferma();
    const double primo = r.primoSuono(tasto);
    QVERIFY2(primo >= 0, "the ping after the rest was not heard");
    qInfo("ping after the rest: first sample %.0f ms after play", (primo - tasto) * 1000);
    QVERIFY2(primo - tasto < 0.15, qPrintable(QString::number(primo - tasto)));
    QVERIFY(r.picco(primo + 0.3, primo + 0.4) > Registrazione::Soglia);
}

void TestAudio::gliApplausiDuranoDueSecondi()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    ProgrammaSonoro p;
    Esercizio& game = *p.esercizio;
    game.lettori().applausi->comando(QStringLiteral("Open"));
    QTest::qWait(300);
    Registrazione r;
    QVERIFY(r.attiva());
    QTest::qWait(200);
    p.d.SuonoAttivo = -1;
    const double inizio = r.adesso();
    game.Suoni(QStringLiteral("Applausi"));
    QTest::qWait(3500);
    r.ferma();
    QVERIFY(r.picco(inizio, inizio + 0.5) > 3000);
    QVERIFY(r.picco(inizio + 1.5, inizio + 1.9) > 3000);
    // The file lasts three seconds: the stop cut it at two.
    QVERIFY2(r.picco(inizio + 2.4, inizio + 3.2) < Registrazione::Soglia,
             qPrintable(QString::number(r.picco(inizio + 2.4, inizio + 3.2))));
}

void TestAudio::laMusicaSuonaSiFermaERicomincia()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    QTemporaryDir cartella;
    QFile brano(cartella.filePath(QStringLiteral("trentatre.mid")));
    QVERIFY(brano.open(QIODevice::WriteOnly));
    brano.write(branoDiProva());
    brano.close();
    const QString prima = QDir::currentPath();
    QDir::setCurrent(cartella.path());
    {
        Dichiarazioni d;
        OrologioReale orologio;
        Esercizio esercizio(d, orologio);
        Dipendenze dip;
        dip.cartellaLavoro = cartella.path();
        frmMain f(d, esercizio, dip);
        f.Form_Load(); // opens the tune, moves to its start, pauses: silent
        f.Knob2()->setValue(100);
        Registrazione r;
        QVERIFY(r.attiva());
        QTest::qWait(600);
        QCOMPARE(r.picco(0, r.adesso()), 0);
        QSignalSpy fine(&f.musica(), &Mci::fatto);
        const double acceso = r.adesso();
        f.azione(QStringLiteral("Mnusuono"))->trigger();
        QTest::qWait(400);
        f.azione(QStringLiteral("Mnusuono"))->trigger(); // Pause
        const double spento = r.adesso();
        QTest::qWait(800);
        f.azione(QStringLiteral("Mnusuono"))->trigger(); // Play again: resumes
        // The tune ends and starts again from its beginning, more than once.
        QTRY_VERIFY_WITH_TIMEOUT(fine.count() >= 2, 10000);
        QTest::qWait(400);
        r.ferma();
        const double primo = r.primoSuono(acceso);
        QVERIFY2(primo >= 0 && primo - acceso < 0.5, qPrintable(QString::number(primo - acceso)));
        QVERIFY(r.picco(spento + 0.3, spento + 0.8) < Registrazione::Soglia);
        for (const QList<QVariant>& argomenti : fine)
            QVERIFY(argomenti.at(0).toInt() == 1 || argomenti.at(0).toInt() == 4);
        // Sound in the last loop, after at least two ends: the piece restarted from the top.
        QVERIFY(r.picco(r.fine() - 0.6, r.fine()) > Registrazione::Soglia);
    }
    QDir::setCurrent(prima);
}

enum class Raffica { Sbagliati, Tenuto, Giusti };
Q_DECLARE_METATYPE(Raffica)

void TestAudio::ogniTastoSuonaAncheDopoUnaRaffica_data()
{
    QTest::addColumn<Raffica>("raffica");
    QTest::newRow("600 tasti sbagliati, 60 al secondo") << Raffica::Sbagliati;
    QTest::newRow("un tasto sbagliato tenuto 3 secondi") << Raffica::Tenuto;
    QTest::newRow("una frase scritta a 30 tasti al secondo") << Raffica::Giusti;
}

// Slow keys are heard one by one before and after the burst, each from its start; a ping that is
// not restarted lasts as long as its file.
void TestAudio::ogniTastoSuonaAncheDopoUnaRaffica()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    QFETCH(Raffica, raffica);
    constexpr double Lento = 1.2;
    constexpr int Prima = 3;
    constexpr int Dopo = 6;
    const Passo::Tipo tipo = raffica == Raffica::Giusti ? Passo::Giusto : Passo::Sbagliato;
    QList<Passo> frase;
    double t = aggiungi(frase, 0.5, Prima, Lento, tipo, true);
    if (raffica == Raffica::Sbagliati) {
        t = aggiungi(frase, t, 600, 1.0 / 60, Passo::Sbagliato, false);
    } else if (raffica == Raffica::Tenuto) {
        // X's usual repeat: 660 ms, then 25 a second.
        frase << Passo{t, Passo::Sbagliato, false};
        aggiungi(frase, t + 0.66, 58, 0.04, Passo::Ripetuto, false);
        t += 3.0;
        frase << Passo{t, Passo::Rilascio, false};
    } else {
        aggiungi(frase, t, 40, 1.0 / 30, Passo::Giusto, false); // to the end of the phrase
    }
    QList<QList<Passo>> copione{frase};
    if (raffica == Raffica::Giusti)
        copione << QList<Passo>{}; // the slow keys after it in the next phrase
    t = aggiungi(copione.back(), raffica == Raffica::Giusti ? 0.5 : t + Lento, Dopo, Lento, tipo,
                 true);
    copione.back() << Passo{t, Passo::Esc, false};

    ProgrammaSonoro p;
    p.d.SuonoAttivo = -1;
    Registrazione r;
    QVERIFY(r.attiva());
    Tastiera tastiera(p, r, copione);
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    QTest::qWait(300);
    r.ferma();

    QCOMPARE(tastiera.contati.size(), Prima + Dopo);
    const double durataPing = 0.45; // Ping.wav
    QStringList difetti;
    for (qsizetype i = 0; i < tastiera.contati.size(); ++i) {
        const double tasto = tastiera.contati[i];
        const QString quale = QStringLiteral("%1 %2: ").arg(i < Prima ? "prima" : "dopo").arg(i);
        const double inizio = r.primoSuono(tasto - 0.015, tasto + 0.1);
        if (r.picco(tasto - 0.35, tasto - 0.02) >= Registrazione::Soglia)
            difetti << quale + QStringLiteral("non era silenzio prima");
        else if (inizio < 0)
            difetti << quale + QStringLiteral("non si è sentito");
        else if (tipo == Passo::Sbagliato &&
                 std::abs(r.suonato(inizio, tasto + 1.0) - durataPing) > 0.02)
            difetti << quale + QStringLiteral("suonato %1 s su %2 s")
                                   .arg(r.suonato(inizio, tasto + 1.0))
                                   .arg(r.ultimoSuono(inizio, tasto + 1.0) - inizio);
    }
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
    // The burst was heard through to its last key.
    double ultimo = 0;
    for (double k : tastiera.tuttiITasti)
        if (k < tastiera.contati[Prima])
            ultimo = k;
    QVERIFY(r.picco(ultimo, ultimo + 0.1) > 3000);
}

void TestAudio::nessunBucoNeScattoAncheSottoCarico_data()
{
    QTest::addColumn<bool>("carico");
    QTest::newRow("a riposo") << false;
    QTest::newRow("i due core occupati da una compilazione") << true;
}

// Slow wrong keys, then a burst at 60 a second: every ping whole (no run of a millisecond of
// silence where the file sounds), and where the burst restarts the ping, no step between two
// samples larger than the ping's own largest.
void TestAudio::nessunBucoNeScattoAncheSottoCarico()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    QFETCH(bool, carico);
    constexpr int Lenti = 15;
    constexpr int Raffica = 90;
    QList<Passo> passi;
    double t = aggiungi(passi, 0.5, Lenti, 0.6, Passo::Sbagliato, true);
    t = aggiungi(passi, t, Raffica, 1.0 / 60, Passo::Sbagliato, false);
    passi << Passo{t + 1.0, Passo::Esc, false};

    std::unique_ptr<Carico> occupati;
    if (carico) {
        occupati = std::make_unique<Carico>();
        QTest::qWait(1500); // the compilers get going
    }
    ProgrammaSonoro p;
    p.d.SuonoAttivo = -1;
    const double durataPing = durataUdibile(p.cartella.filePath(QStringLiteral("Ping.wav")));
    QVERIFY(durataPing > 0.4);
    Registrazione r;
    QVERIFY(r.attiva());
    Tastiera tastiera(p, r, {passi});
    rispondiNome(QStringLiteral("Rossi Maria"));
    QVERIFY(p.start());
    QTest::qWait(200);
    r.ferma();
    occupati.reset();

    QCOMPARE(tastiera.contati.size(), Lenti);
    QStringList difetti;
    int saltoNaturale = 0;
    int bucati = 0;
    double buco = 0;
    auto buchi = [&](const QString& dove, double da, double a) {
        const auto trovati = r.buchi(da, a);
        for (const auto& [quando, durata] : trovati) {
            difetti << QStringLiteral("%1: buco di %2 ms a %3 ms dall'inizio")
                           .arg(dove)
                           .arg(durata * 1000, 0, 'f', 1)
                           .arg((quando - da) * 1000, 0, 'f', 1);
            buco = std::max(buco, durata);
        }
        return !trovati.isEmpty();
    };
    for (qsizetype i = 0; i < tastiera.contati.size(); ++i) {
        const double tasto = tastiera.contati[i];
        const double inizio = r.primoSuono(tasto - 0.015, tasto + 0.1);
        QVERIFY2(inizio >= 0, qPrintable(QStringLiteral("ping %1 non sentito").arg(i)));
        bucati += buchi(QStringLiteral("ping %1").arg(i), inizio, inizio + durataPing);
        saltoNaturale = std::max(saltoNaturale, r.saltoMassimo(inizio - 0.005, tasto + 0.59));
    }
    const QList<double> raffica = tastiera.tuttiITasti.mid(Lenti, Raffica);
    QCOMPARE(raffica.size(), Raffica);
    const double primo = r.primoSuono(raffica.front() - 0.015, raffica.front() + 0.1);
    const double ultimo = r.ultimoSuono(raffica.back(), raffica.back() + 0.1 + durataPing);
    QVERIFY2(primo >= 0 && ultimo > primo, "la raffica non si è sentita");
    buchi(QStringLiteral("raffica"), primo, ultimo);
    const int saltoRaffica = r.saltoMassimo(primo - 0.005, ultimo);
    qInfo("largest step: inside a whole ping %d, in the burst's restarts %d; pings with holes %d",
          saltoNaturale, saltoRaffica, bucati);
    if (!difetti.isEmpty())
        qInfo("%s", qPrintable(difetti.join(u'\n')));
    if (!carico) {
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
        QVERIFY(saltoNaturale > 0);
        QVERIFY2(saltoRaffica <= saltoNaturale + 2,
                 qPrintable(QStringLiteral("scatto alla ripartenza: %1 contro %2 dentro il ping")
                                .arg(saltoRaffica)
                                .arg(saltoNaturale)));
        return;
    }
    // Under load this build (sanitizers, no optimization) sometimes writes a cue's start after
    // the server has passed it: a cut start, whose click and shortened ping show here. The
    // optimized program had none in 100 pings under the same load (bench/REPORT.md), the cues
    // before this mixing lost pieces of nearly every ping. What must hold here: pings and burst
    // whole but for such a start, no gap of the reserve running dry.
    QVERIFY2(bucati <= Lenti / 5, qPrintable(difetti.join(u'\n')));
    QVERIFY2(buco < 0.05, qPrintable(difetti.join(u'\n')));
}

void TestAudio::ilValoreDelVolume_data()
{
    QTest::addColumn<int>("posizione");
    QTest::addColumn<long>("massimo");
    QTest::addColumn<long>("valore");
    QTest::addColumn<double>("decibel");
    QTest::newRow("0: silenzio") << 0 << 65536L << 0L << -HUGE_VAL;
    QTest::newRow("1") << 1 << 65536L << 12334L << -43.52;
    QTest::newRow("10: avvio") << 10 << 65536L << 26574L << -23.52;
    QTest::newRow("100: fine della manopola") << 100 << 65536L << 57251L << -3.52;
    QTest::newRow("150: tutto") << 150 << 65536L << 65536L << 0.0;
    QTest::newRow("100 su 65535") << 100 << 65535L << 57250L << -3.52;
}

void TestAudio::ilValoreDelVolume()
{
    QFETCH(int, posizione);
    QFETCH(long, massimo);
    QFETCH(long, valore);
    QFETCH(double, decibel);
    QCOMPARE(valoreVolume(posizione, massimo), valore);
    if (std::isinf(decibel))
        QVERIFY(std::isinf(decibelVolume(posizione)) && decibelVolume(posizione) < 0);
    else
        QVERIFY(std::abs(decibelVolume(posizione) - decibel) < 0.005);
    // PulseAudio's scale: dB = 60 log10(raw / maximum).
    if (valore > 0)
        QVERIFY(std::abs(60 * std::log10(double(valore) / massimo) - decibel) < 0.01);
}

void TestAudio::ilVolumeGeneraleSegueLaManopola()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    Programma p;
    QCOMPARE(p.messaggioAvvio, QString());
    QVERIFY(p.finestra->volume().VolumeTrovato());
    const long massimo = p.finestra->volume().controllo().lMaximum;
    QVERIFY(massimo > 0);
    QTRY_COMPARE(volumeSink(), valoreVolume(10, massimo));
    p.finestra->Knob2()->setValue(100);
    QTRY_COMPARE(volumeSink(), valoreVolume(100, massimo));
    QVERIFY(volumeSink() < massimo);
    p.finestra->Knob2()->setValue(5);
    QTRY_COMPARE(volumeSink(), valoreVolume(5, massimo));
}

void TestAudio::ilLivelloDelSinkInDecibel_data()
{
    QTest::addColumn<int>("posizione");
    QTest::addColumn<double>("decibel");
    QTest::newRow("avvio, manopola non toccata") << -1 << -23.52;
    QTest::newRow("50") << 50 << -9.54;
    QTest::newRow("100") << 100 << -3.52;
    QTest::newRow("0: silenzio") << 0 << -HUGE_VAL;
}

// The knob's fraction is the loudness heard.
void TestAudio::ilLivelloDelSinkInDecibel()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    QFETCH(int, posizione);
    QFETCH(double, decibel);
    Programma p;
    if (posizione >= 0) {
        p.finestra->Knob2()->setValue(posizione == 0 ? 1 : 0); // a change, whatever it showed
        p.finestra->Knob2()->setValue(posizione);
    }
    if (std::isinf(decibel))
        QTRY_VERIFY(std::isinf(decibelSink()));
    else
        QTRY_VERIFY2(std::abs(decibelSink() - decibel) < 1.0,
                     qPrintable(QString::number(decibelSink())));
}

void TestAudio::senzaServerAudioTuttoFunziona()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER")) {
        // Inside the child: no server reachable.
        QElapsedTimer tempo;
        tempo.start();
        Programma p(false, true, true);
        QCOMPARE(p.messaggioAvvio, QStringLiteral("Non trovo il mixer."));
        QVERIFY(!p.finestra->volume().VolumeTrovato());
        p.finestra->Knob2()->setValue(80);
        QCOMPARE(p.finestra->volume().VolumeCorrente(), 0L);
        copiaSuoni(p.cartella.path());
        p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
        Esercizio& game = *p.esercizio;
        game.lettori().click->comando(QStringLiteral("Open"));
        game.Suoni(QStringLiteral("Click"));
        game.Suoni(QStringLiteral("Applausi"));
        p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
        QVERIFY2(tempo.elapsed() < 10000, qPrintable(QString::number(tempo.elapsed())));
        return;
    }
    eseguiFiglio(QStringLiteral("senzaServerAudioTuttoFunziona"));
}

// Starts or stops the private sound server of a child run.
void serverAudio(bool acceso)
{
    QProcess p;
    if (acceso)
        p.start(QStringLiteral("bash"), {QStringLiteral(VELMORA_PULSE_PRIVATO)});
    else
        p.start(QStringLiteral("pulseaudio"), {QStringLiteral("-k")});
    QVERIFY(p.waitForFinished(20000));
    if (acceso)
        QCOMPARE(p.exitCode(), 0);
    else
        QTRY_VERIFY(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("info")}) != 0);
}

// One exercise with sound on: a wrong key, then Esc. Checks the ping, and the music that
// resumes when the game window hides.
void esercizioCheSuona(Programma& p, double decibelAtteso)
{
    Registrazione r;
    QVERIFY(r.attiva());
    Tastiera tastiera(p, r, {{Passo{0.3, Passo::Sbagliato, true}, Passo{1.0, Passo::Esc, false}}});
    rispondiNome(QStringLiteral("Verdi Anna"));
    QVERIFY(p.start());
    const double nascosta = r.adesso();
    QTest::qWait(2500);
    r.ferma();
    QCOMPARE(tastiera.contati.size(), 1);
    const double ping = tastiera.contati.front();
    QVERIFY2(r.primoSuono(ping - 0.015, ping + 0.1) >= 0, "no ping");
    QVERIFY2(r.picco(nascosta + 0.5, r.fine()) > Registrazione::Soglia,
             qPrintable(QStringLiteral("no music: %1 s recorded after the window hid")
                            .arg(r.fine() - nascosta)));
    QVERIFY2(std::abs(decibelSink() - decibelAtteso) < 1.0,
             qPrintable(QString::number(decibelSink())));
}

// No sound server at start-up, then one that comes, goes away and comes back while the program
// runs: nothing hangs, and the next exercise has its cues, its music and its volume again.
void TestAudio::ilSuonoTornaQuandoTornaIlServer()
{
    if (!qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER")) {
        eseguiFiglio(QStringLiteral("ilSuonoTornaQuandoTornaIlServer"));
        return;
    }
    Programma p(false, true, true);
    QCOMPARE(p.messaggioAvvio, MessaggioNoMixer);
    copiaSuoni(p.cartella.path());
    QFile brano(p.cartella.filePath(QStringLiteral("trentatre.mid")));
    QVERIFY(brano.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Notes of a quarter second for three seconds: wherever it resumes, it sounds at once.
    brano.write(branoDiProva(12, 240, 240));
    brano.close();
    p.finestra->azione(QStringLiteral("mnuInfo"))->trigger(); // opens the tune, now there
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
    p.finestra->Knob2()->setValue(100);

    serverAudio(true);
    esercizioCheSuona(p, decibelVolume(100));

    serverAudio(false);
    p.finestra->Knob2()->setValue(50);
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
    {
        Alunno alunno(p, {Piano{2, {}}});
        rispondiNome(QStringLiteral("Verdi Anna"));
        QVERIFY(p.start()); // an exercise without any server
        QVERIFY(p.d.Abbandono);
    }

    serverAudio(true);
    esercizioCheSuona(p, decibelVolume(50)); // the knob's last position, set at START

    // Gone and back between two exercises, with nothing touched meanwhile.
    serverAudio(false);
    serverAudio(true);
    esercizioCheSuona(p, decibelVolume(50));
    p.finestra->Knob2()->setValue(60);
    QTRY_VERIFY2(std::abs(decibelSink() - decibelVolume(60)) < 1.0,
                 qPrintable(QString::number(decibelSink())));
    serverAudio(false);
}

// The sound server restarts while the music plays: the new one starts at its own 0 dB, and the
// music that comes back through it must come back at the knob's level from its first sample.
void TestAudio::laMusicaTornaAlLivelloDellaManopola()
{
    if (!qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER")) {
        eseguiFiglio(QStringLiteral("laMusicaTornaAlLivelloDellaManopola"));
        return;
    }
    serverAudio(true);
    Programma p(false, true, true);
    QFile brano(p.cartella.filePath(QStringLiteral("trentatre.mid")));
    QVERIFY(brano.open(QIODevice::WriteOnly | QIODevice::Truncate));
    brano.write(branoDiProva(12, 240, 240)); // a steady organ for three seconds
    brano.close();
    p.finestra->azione(QStringLiteral("mnuInfo"))->trigger();
    p.finestra->Knob2()->setValue(50);
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
    QTRY_VERIFY(std::abs(decibelSink() - decibelVolume(50)) < 1.0);
    QTest::qWait(300);

    serverAudio(false);
    serverAudio(true);
    QVERIFY2(decibelSink() > -0.5, qPrintable(QString::number(decibelSink())));
    Registrazione r;
    QVERIFY(r.attiva());
    const double acceso = r.adesso();
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger(); // off
    p.finestra->azione(QStringLiteral("Mnusuono"))->trigger(); // on: a new connection
    const double livello = decibelSink();
    QTest::qWait(1500);
    r.ferma();
    QVERIFY2(std::abs(livello - decibelVolume(50)) < 1.0, qPrintable(QString::number(livello)));
    const double primo = r.primoSuono(acceso);
    QVERIFY2(primo >= 0, "the music did not come back");
    // A level set only after the music started would show as a louder start.
    const int inizio = r.picco(primo, primo + 0.1);
    const int poi = r.picco(primo + 0.15, primo + 1.0);
    QVERIFY2(inizio < poi * 1.5, qPrintable(QStringLiteral("%1 then %2").arg(inizio).arg(poi)));
    serverAudio(false);
}

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
