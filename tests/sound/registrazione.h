// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Hearing the program: a recording of the sound server's monitor on the test's own clock, and a
// pupil who types on a timetable into the game window.

#include "exercise/outfrm01.h"
#include "exercise/quadrolettere.h"
#include "tests/supporto/supporto.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDial>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QList>
#include <QProcess>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace velmora::test {

constexpr int Campionamento = 48000;

// parec on the sink's monitor. Times are seconds on the test's own clock since the recording
// started; a sample's time comes from when parec delivered it.
class Registrazione
{
  public:
    // How the samples are put on the clock. Each delivery gives "read at t, n samples so far",
    // so the recording started at t - n / rate, later by however long the delivery took.
    enum class Ancora {
        Mediana, // the usual delivery: robust when the server delivers unevenly (PipeWire)
        Minimo,  // the quickest delivery: closest to when the samples reached the monitor
    };

    explicit Registrazione(Ancora ancora = Ancora::Mediana) : m_ancora(ancora)
    {
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { leggi(); });
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=5")});
        m_parec.waitForStarted();
        m_tempo.start();
        // Wait for the stream to run: the first bytes arrive once it is connected.
        const QDeadlineTimer limite(3000);
        while (m_dati.isEmpty() && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool attiva() const { return !m_dati.isEmpty(); }
    double adesso() const { return m_tempo.nsecsElapsed() / 1e9; }
    void ferma()
    {
        leggi();
        m_parec.terminate();
        m_parec.waitForFinished(3000);
        m_dati += m_parec.readAll();
    }
    // Largest sample between two times.
    int picco(double da, double a) const
    {
        int m = 0;
        for (qsizetype i = indice(da), fine = indice(a); i < fine; ++i)
            m = std::max(m, campione(i));
        return m;
    }
    // First time from `da` to `a` with a sample above the threshold, or -1.
    double primoSuono(double da, double a = 1e9) const
    {
        for (qsizetype i = indice(da), fine = indice(a); i < fine; ++i)
            if (campione(i) > Soglia)
                return tempo(i);
        return -1;
    }
    // Last time from `da` to `a` with a sample above the threshold, or -1.
    double ultimoSuono(double da, double a) const
    {
        for (qsizetype i = indice(a), inizio = indice(da); i-- > inizio;)
            if (campione(i) > Soglia)
                return tempo(i);
        return -1;
    }
    // Seconds of sound from `da` to `a`, in 5 ms blocks: a cue's length without the holes a
    // machine too busy to feed the server in time leaves in it.
    double suonato(double da, double a) const
    {
        constexpr qsizetype Blocco = Campionamento / 200;
        qsizetype blocchi = 0;
        for (qsizetype i = indice(da), fine = indice(a); i < fine; i += Blocco) {
            int m = 0;
            for (qsizetype j = i; j < std::min(i + Blocco, fine); ++j)
                m = std::max(m, campione(j));
            blocchi += m > Soglia;
        }
        return double(blocchi * Blocco) / Campionamento;
    }
    double fine() const { return tempo(m_dati.size() / 2); }
    // Holes from `da` to `a`: runs of at least `minimo` seconds whose samples are all within
    // +-2, as (start, length) in seconds. A sound card plays them as gaps in the cue.
    QList<std::pair<double, double>> buchi(double da, double a, double minimo = 0.001) const
    {
        QList<std::pair<double, double>> trovati;
        const qsizetype fine = indice(a);
        qsizetype inizioBuco = -1;
        for (qsizetype i = indice(da); i <= fine; ++i) {
            const bool muto = i < fine && campione(i) <= 2;
            if (muto && inizioBuco < 0)
                inizioBuco = i;
            if (!muto && inizioBuco >= 0) {
                if (double(i - inizioBuco) / Campionamento >= minimo)
                    trovati.append({tempo(inizioBuco), double(i - inizioBuco) / Campionamento});
                inizioBuco = -1;
            }
        }
        return trovati;
    }
    // The samples as raw 16-bit mono, and where a time falls in them in seconds.
    bool salva(const QString& percorso) const
    {
        QFile f(percorso);
        return f.open(QIODevice::WriteOnly) && f.write(m_dati) == m_dati.size();
    }
    double nelFile(double t) const { return double(indice(t)) / Campionamento; }
    // Largest step between two neighbouring samples from `da` to `a`.
    int saltoMassimo(double da, double a) const
    {
        int m = 0;
        for (qsizetype i = std::max<qsizetype>(indice(da), 1), fine = indice(a); i < fine; ++i)
            m = std::max(m, std::abs(firmato(i) - firmato(i - 1)));
        return m;
    }
    // When the test read the sample at `t`: no earlier than it reached the monitor.
    double letto(double t) const
    {
        const qsizetype i = indice(t);
        for (const auto& [quando, campioni] : m_arrivi)
            if (campioni > i)
                return quando;
        return -1;
    }
    static constexpr int Soglia = 300;

  private:
    int firmato(qsizetype i) const
    {
        return int(qFromLittleEndian<qint16>(m_dati.constData() + 2 * i));
    }
    int campione(qsizetype i) const { return std::abs(firmato(i)); }
    double inizio() const
    {
        QList<double> inizi;
        for (const auto& [quando, campioni] : m_arrivi)
            inizi << quando - double(campioni) / Campionamento;
        if (inizi.isEmpty())
            return 0;
        std::sort(inizi.begin(), inizi.end());
        return m_ancora == Ancora::Minimo ? inizi.front() : inizi[inizi.size() / 2];
    }
    qsizetype indice(double t) const
    {
        return std::clamp<qsizetype>(std::llround((t - inizio()) * Campionamento), 0,
                                     m_dati.size() / 2);
    }
    double tempo(qsizetype i) const { return inizio() + double(i) / Campionamento; }
    void leggi()
    {
        m_dati += m_parec.readAllStandardOutput();
        if (!m_dati.isEmpty())
            m_arrivi.append({adesso(), m_dati.size() / 2});
    }

    Ancora m_ancora;
    QProcess m_parec;
    QElapsedTimer m_tempo;
    QByteArray m_dati;
    QList<std::pair<double, qsizetype>> m_arrivi; // reading time, samples read by then
};

// How long a cue file of the program sounds: to its last sample a recording can tell from
// silence (16-bit mono PCM at the rate its header says, as the generator writes them).
inline double durataUdibile(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray dati = f.readAll();
    const qsizetype inizioDati = dati.indexOf("data") + 8;
    if (inizioDati < 8 || dati.size() < 28)
        return 0;
    const double frequenza = qFromLittleEndian<quint32>(dati.constData() + 24);
    qsizetype ultimo = 0;
    for (qsizetype i = inizioDati; i + 1 < dati.size(); i += 2)
        if (std::abs(int(qFromLittleEndian<qint16>(dati.constData() + i))) > 8)
            ultimo = (i - inizioDati) / 2;
    return double(ultimo) / frequenza;
}

// Real players, the cue files at hand, and a volume high enough to measure (start-up's is low).
struct ProgrammaSonoro : Programma
{
    ProgrammaSonoro() : Programma(false, true, true)
    {
        finestra->Knob2()->setValue(100);
        copiaSuoni(cartella.path());
    }
};

// A pupil at the keyboard: keys sent to the picture box on a timetable, each noted on the
// recording's time line. Steps are per repetition, in seconds from the phrase's start.
struct Passo
{
    enum Tipo { Giusto, Sbagliato, Ripetuto, Rilascio, Esc };
    double secondi;
    Tipo tipo;
    bool contato; // a slow key whose cue must be heard on its own
};

class Tastiera : public QObject
{
  public:
    Tastiera(Programma& p, Registrazione& r, QList<QList<Passo>> copione)
        : m_p(p), m_r(r), m_copione(std::move(copione))
    {
        connect(p.esercizio, &Esercizio::frasePresentata, this, [this](int n) {
            m_ripetizione = n;
            m_prossimo = 0;
            m_tempo.invalidate();
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, &Tastiera::passo);
        m_timer.start();
    }
    QList<double> contati;     // times of the slow keys
    QList<double> tuttiITasti; // times of every key that sounds
    int tasti = 0;

  private:
    void passo()
    {
        if (m_ripetizione < 0 || m_ripetizione >= m_copione.size() || !m_p.d.FraseAttiva)
            return;
        // The timetable starts when the phrase starts to fall.
        if (!m_tempo.isValid())
            m_tempo.start();
        const QList<Passo>& passi = m_copione[m_ripetizione];
        while (m_prossimo < passi.size() && passi[m_prossimo].secondi <= m_tempo.elapsed() / 1e3) {
            const Passo passo = passi[m_prossimo++];
            premi(passo);
            if (!m_p.d.FraseAttiva)
                return;
        }
    }
    void premi(const Passo& passo)
    {
        QWidget* quadro = m_p.gioco->OUTpct();
        const QString restante = m_p.d.FraseRestante;
        if (passo.tipo == Passo::Giusto && restante.isEmpty())
            return;
        // '#' is in no phrase: always a wrong key.
        const QChar c = passo.tipo == Passo::Giusto ? restante.front()
                        : passo.tipo == Passo::Esc  ? QChar(27)
                                                    : QChar(u'#');
        const double t = m_r.adesso();
        if (passo.contato)
            contati << t;
        if (passo.tipo != Passo::Rilascio)
            tuttiITasti << t;
        ++tasti;
        if (passo.tipo == Passo::Ripetuto || passo.tipo == Passo::Rilascio) {
            // The keyboard's own repeat: presses flagged as repeats, one release at the end.
            QKeyEvent e(passo.tipo == Passo::Ripetuto ? QEvent::KeyPress : QEvent::KeyRelease,
                        Qt::Key_NumberSign, Qt::NoModifier, QString(c),
                        passo.tipo == Passo::Ripetuto);
            QApplication::sendEvent(quadro, &e);
        } else {
            digita(c, quadro);
        }
    }

    Programma& m_p;
    Registrazione& m_r;
    QList<QList<Passo>> m_copione;
    QTimer m_timer;
    QElapsedTimer m_tempo;
    int m_ripetizione = -1;
    qsizetype m_prossimo = 0;
};

// `n` keys of one kind, one every `intervallo` seconds from `da`; returns the time after them.
inline double aggiungi(QList<Passo>& passi, double da, int n, double intervallo, Passo::Tipo tipo,
                       bool contato)
{
    for (int i = 0; i < n; ++i)
        passi << Passo{da + i * intervallo, tipo, contato};
    return da + n * intervallo;
}

} // namespace velmora::test
