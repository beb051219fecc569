// Real sound through a real sound server: the cues, the music and the master volume, recorded
// from the monitor of the private null sink that the test script starts.

#include "sound/volume.h"
#include "tests/supporto/supporto.h"

#include <QAction>
#include <QDial>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace {
constexpr int Campionamento = 48000;

// parec on the sink's monitor; times are seconds since the recording started.
class Registrazione
{
  public:
    Registrazione()
    {
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=10")});
        m_parec.waitForStarted();
        m_tempo.start();
        // Wait for the stream to run: the first bytes arrive once it is connected.
        QTRY_VERIFY_WITH_TIMEOUT(m_parec.bytesAvailable() > 0 || m_dati.size() > 0, 3000);
        m_inizio = m_tempo.nsecsElapsed() / 1e9 - m_parec.bytesAvailable() / 2.0 / Campionamento;
    }
    // Seconds on the recording's time line now.
    double adesso() const { return m_tempo.nsecsElapsed() / 1e9 - m_inizio; }
    void ferma()
    {
        m_dati += m_parec.readAll();
        m_parec.terminate();
        m_parec.waitForFinished(3000);
        m_dati += m_parec.readAll();
    }
    // Largest sample between two times.
    int picco(double da, double a) const
    {
        const qsizetype n = m_dati.size() / 2;
        const qsizetype i0 =
            std::clamp<qsizetype>(static_cast<qsizetype>(da * Campionamento), 0, n);
        const qsizetype i1 = std::clamp<qsizetype>(static_cast<qsizetype>(a * Campionamento), 0, n);
        int m = 0;
        for (qsizetype i = i0; i < i1; ++i)
            m = std::max(m, std::abs(int(qFromLittleEndian<qint16>(m_dati.constData() + 2 * i))));
        return m;
    }
    // First time at or after `da` with a sample above the threshold, or -1.
    double primoSuono(double da, int soglia = Soglia) const
    {
        const qsizetype n = m_dati.size() / 2;
        for (qsizetype i = static_cast<qsizetype>(da * Campionamento); i < n; ++i)
            if (std::abs(int(qFromLittleEndian<qint16>(m_dati.constData() + 2 * i))) > soglia)
                return double(i) / Campionamento;
        return -1;
    }
    double durata() const { return m_dati.size() / 2.0 / Campionamento; }
    static constexpr int Soglia = 300;

  private:
    QProcess m_parec;
    QElapsedTimer m_tempo;
    double m_inizio = 0;
    QByteArray m_dati;
};

void copiaSuoni(const QString& cartella)
{
    for (const char* nome : {"CLICK.WAV", "Ping.wav", "applauso.wav"})
        QFile::copy(QStringLiteral(VELMORA_SUONI "/") + QString::fromLatin1(nome),
                    QDir(cartella).filePath(QString::fromLatin1(nome)));
}

// A short tune: one note of half a second, then a second and a half to its last event.
QByteArray brevissimo()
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
    evento(0, {0x90, 69, 110});
    evento(480, {0x80, 69, 0});
    evento(1440, {0xB0, 7, 100});
    evento(0, {0xFF, 0x2F, 0x00});
    QByteArray f("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    char l[4];
    qToBigEndian(quint32(traccia.size()), l);
    return f + QByteArray("MTrk") + QByteArray(l, 4) + traccia;
}

// Real players, the cue files at hand, and a volume high enough to measure (start-up's is low).
struct ProgrammaSonoro : Programma
{
    ProgrammaSonoro() : Programma(false)
    {
        finestra->Knob2()->setValue(100);
        copiaSuoni(cartella.path());
    }
};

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
} // namespace

class TestAudio : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void unTastoGiustoSiSenteSoloColSuono();
    void gliApplausiDuranoDueSecondi();
    void laMusicaSuonaSiFermaERicomincia();
    void ilValoreDelVolume_data();
    void ilValoreDelVolume();
    void ilVolumeGeneraleSegueLaManopola();
    void senzaServerAudioTuttoFunziona();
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
    OUTFrm01& game = *p.finestra->game();
    // Opening all three players up front, with the 300 ms wait after it, keeps file loading out of
    // the measured click latency.
    for (Mci* m : {game.lettori().click, game.lettori().ping, game.lettori().applausi})
        m->comando(QStringLiteral("Open"));
    QTest::qWait(300); // the players load their files
    // The recording starts only after the players have loaded, so any sound before `click` can
    // only come from the cues played while sound is off.
    Registrazione r;
    QTest::qWait(300);
    // With SuonoAttivo at 0 both cues must stay silent; the check that the recording holds only
    // zero samples up to `click` depends on this.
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
    // The peak must be exactly zero, not merely under the threshold: the null sink's monitor is
    // silent when nothing plays.
    QCOMPARE(r.picco(0, click), 0);
    const double primo = r.primoSuono(click);
    QVERIFY2(primo >= 0, "the click was not heard");
    qInfo("click: first sample %.0f ms after play", (primo - click) * 1000);
    // The click must start within 150 ms of the call; the measured delay is also logged for
    // tuning.
    QVERIFY2(primo - click < 0.15, qPrintable(QString::number(primo - click)));
    QVERIFY(r.picco(ping, ping + 0.4) > 3000);
}

void TestAudio::gliApplausiDuranoDueSecondi()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    ProgrammaSonoro p;
    OUTFrm01& game = *p.finestra->game();
    game.lettori().applausi->comando(QStringLiteral("Open"));
    QTest::qWait(300);
    Registrazione r;
    QTest::qWait(200);
    // SuonoAttivo at -1 turns the cues on.
    p.d.SuonoAttivo = -1;
    const double inizio = r.adesso();
    QElapsedTimer attesa;
    attesa.start();
    game.Suoni(QStringLiteral("Applausi"));
    // The applause call blocks: it returns only after at least two seconds, measured on a
    // wall-clock timer independent of the recording.
    QVERIFY(attesa.elapsed() >= 2000);
    QTest::qWait(1500);
    r.ferma();
    // Sound near the start and again at 1.5–1.9 s shows that the applause plays for the whole two
    // seconds, not only at its start.
    QVERIFY(r.picco(inizio, inizio + 0.5) > 3000);
    QVERIFY(r.picco(inizio + 1.5, inizio + 1.9) > 3000);
    // The file lasts three seconds: the stop cut it at two.
    QVERIFY2(r.picco(inizio + 2.4, inizio + 3.2) < Registrazione::Soglia,
             qPrintable(QString::number(r.picco(inizio + 2.4, inizio + 3.2))));

    // Sound off: a silent pause of one second.
    p.d.SuonoAttivo = 0;
    // With sound off the call still pauses, for at least 1 s and less than 1.9 s, which tells it
    // apart from the two-second audible case.
    attesa.restart();
    game.Suoni(QStringLiteral("Applausi"));
    QVERIFY(attesa.elapsed() >= 1000 && attesa.elapsed() < 1900);
}

void TestAudio::laMusicaSuonaSiFermaERicomincia()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    QTemporaryDir cartella;
    // The tune gets the cue-file name trentatre.mid and the working directory moves to its folder,
    // so start-up loads this two-second tune rather than a longer piece.
    QFile brano(cartella.filePath(QStringLiteral("trentatre.mid")));
    QVERIFY(brano.open(QIODevice::WriteOnly));
    brano.write(brevissimo());
    brano.close();
    const QString prima = QDir::currentPath();
    QDir::setCurrent(cartella.path());
    {
        Dichiarazioni d;
        OrologioReale orologio;
        Dipendenze dip;
        dip.cartellaLavoro = cartella.path();
        frmMain f(d, orologio, dip);
        f.Form_Load(); // opens the tune, moves to its start, pauses: silent
        f.Knob2()->setValue(100);
        Registrazione r;
        QTest::qWait(600);
        // While paused after start-up the monitor must carry only zero samples.
        QCOMPARE(r.picco(0, r.adesso()), 0);
        // Every end of the tune emits fatto; the spy counts them to detect repeated ends.
        QSignalSpy fine(&f.musica(), &Mci::fatto);
        const double acceso = r.adesso();
        // Mnusuono toggles the music: first press plays, second pauses, third resumes.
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
        // The window from 0.3 to 0.8 s after the pause leaves room for the stream latency to
        // drain, and must then be below the threshold.
        QVERIFY(r.picco(spento + 0.3, spento + 0.8) < Registrazione::Soglia);
        for (const QList<QVariant>& argomenti : fine)
            QVERIFY(argomenti.at(0).toInt() == 1 || argomenti.at(0).toInt() == 4);
        // Sound in the last loop, after at least two ends: the piece restarted from the top.
        QVERIFY(r.picco(r.durata() - 0.6, r.durata()) > Registrazione::Soglia);
    }
    QDir::setCurrent(prima);
}

void TestAudio::ilValoreDelVolume_data()
{
    // Each row gives a knob position, the sink's maximum and the raw volume expected.
    QTest::addColumn<int>("posizione");
    QTest::addColumn<long>("massimo");
    QTest::addColumn<long>("valore");
    // The rows expect position × maximum / 150, rounded, with halves going to even: 65535 × 5 /
    // 150 = 2184.5 gives 2184, and 65535 × 15 / 150 = 6553.5 gives 6554.
    QTest::newRow("0") << 0 << 65535L << 0L;
    QTest::newRow("1") << 1 << 65535L << 437L;
    QTest::newRow("5: metà al pari") << 5 << 65535L << 2184L;
    QTest::newRow("10: avvio") << 10 << 65535L << 4369L;
    QTest::newRow("15: metà al pari") << 15 << 65535L << 6554L;
    // Full knob is two thirds of the maximum: 65535 × 100 / 150 = 43690, and with maximum 65536
    // the result 43690.67 rounds to 43691.
    QTest::newRow("100: due terzi") << 100 << 65535L << 43690L;
    QTest::newRow("100 su 65536") << 100 << 65536L << 43691L;
}

void TestAudio::ilValoreDelVolume()
{
    QFETCH(int, posizione);
    QFETCH(long, massimo);
    QFETCH(long, valore);
    QCOMPARE(valoreVolume(posizione, massimo), valore);
}

void TestAudio::ilVolumeGeneraleSegueLaManopola()
{
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER"))
        QSKIP("child run");
    // The default Programma runs the whole start-up, so the sink volume is set from the knob's
    // start-up position, 10.
    Programma p;
    QCOMPARE(p.messaggioAvvio, QString());
    QVERIFY(p.finestra->volume().VolumeTrovato());
    const long massimo = p.finestra->volume().controllo().lMaximum;
    QVERIFY(massimo > 0);
    // QTRY_COMPARE retries while the server applies the change; volumeSink returns -1 on
    // unparsable output, so a bad read only means another try.
    QTRY_COMPARE(volumeSink(), valoreVolume(10, massimo));
    p.finestra->Knob2()->setValue(100);
    QTRY_COMPARE(volumeSink(), valoreVolume(100, massimo));
    // Even at the highest knob position the sink stays below its maximum, per the two-thirds rule
    // of the table rows.
    QVERIFY(volumeSink() < massimo);
    p.finestra->Knob2()->setValue(5);
    QTRY_COMPARE(volumeSink(), valoreVolume(5, massimo));
}

void TestAudio::senzaServerAudioTuttoFunziona()
{
    // The same test runs twice: in the parent, which starts the child, and in the child, where the
    // environment variable is set and the server is out of reach.
    if (qEnvironmentVariableIsSet("VELMORA_FIGLIO_SENZA_SERVER")) {
        // Inside the child: no server reachable.
        QElapsedTimer tempo;
        tempo.start();
        Programma p(false);
        // Start-up without a server reports the missing mixer in a message box, which Programma
        // captures and accepts.
        QCOMPARE(p.messaggioAvvio, QStringLiteral("Non trovo il mixer."));
        QVERIFY(!p.finestra->volume().VolumeTrovato());
        p.finestra->Knob2()->setValue(80);
        // With no mixer the knob moves but the current volume stays 0.
        QCOMPARE(p.finestra->volume().VolumeCorrente(), 0L);
        copiaSuoni(p.cartella.path());
        p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
        OUTFrm01& game = *p.finestra->game();
        game.lettori().click->comando(QStringLiteral("Open"));
        game.Suoni(QStringLiteral("Click"));
        game.Suoni(QStringLiteral("Applausi"));
        p.finestra->azione(QStringLiteral("Mnusuono"))->trigger();
        // Playback, cue and music calls must all fail quickly: the whole child body must finish
        // within ten seconds.
        QVERIFY2(tempo.elapsed() < 10000, qPrintable(QString::number(tempo.elapsed())));
        return;
    }
    QTemporaryDir vuota;
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_FIGLIO_SENZA_SERVER"), QStringLiteral("1"));
    // PULSE_SERVER points at a socket path inside an empty temporary folder, and XDG_RUNTIME_DIR
    // points at that folder too, so the child finds no server by either route.
    env.insert(QStringLiteral("PULSE_SERVER"),
               QStringLiteral("unix:") + vuota.filePath(QStringLiteral("nessuno")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), vuota.path());
    figlio.setProcessEnvironment(env);
    // Merged channels put the child's stderr in the same output, so library warnings from it are
    // checked and shown on failure.
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    // The child runs this binary with only this test function as argument.
    figlio.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("senzaServerAudioTuttoFunziona")});
    QVERIFY(figlio.waitForFinished(60000));
    const QString uscita = QString::fromLocal8Bit(figlio.readAll());
    QVERIFY2(figlio.exitCode() == 0, qPrintable(uscita));
    // The output must carry no "ALSA lib" lines from a fallback to direct ALSA access.
    QVERIFY2(!uscita.contains(QStringLiteral("ALSA lib")), qPrintable(uscita));
}

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
