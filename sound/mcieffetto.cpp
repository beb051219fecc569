// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "sound/mcieffetto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <SDL2/SDL.h>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <thread>
#include <vector>

namespace velmora {

Q_LOGGING_CATEGORY(lcSuoni, "velmora.suoni", QtWarningMsg)

namespace {
// What the server holds ahead of what it plays. On a busy old PC a program's thread runs tens of
// milliseconds late, at times more than a hundred (measured under a compile on both cores at load
// 9: a thread sleeping 10 ms at a time woke up to 162 ms late); the reserve covers that, and costs
// only rewriting it when a cue starts.
constexpr int RiservaMs = 250;
// The latency the server's sink is asked for: what a new cue waits for at most, beyond the
// margin below.
constexpr int LatenzaSinkMs = 10;
// The reserve is topped up this often while the output is open.
constexpr int PeriodoMs = 10;
// A new cue is written this far after the last frame the sink may already have taken, so that
// the write reaches the server before the sink reaches it.
constexpr int MargineMs = 15;
// The sink's holding is known only from the timing reports, which catch it at random moments: at
// least this much is assumed.
constexpr int LatenzaSinkMinimaMs = 5;
// The output wakes the program a hundred times a second while it is open, a cost the fall of the
// letters would carry throughout: once no cue has sounded for a while the stream closes, and the
// next cue opens it again (a few milliseconds).
constexpr int RiposoMs = 2000;
// Timing reports older than this no longer count (the sink's clock drifts from the system's).
constexpr qint64 FinestraScartiUs = 10'000'000;
// How long connecting to the server may take before the cues give up until the next exercise.
constexpr int AttesaServerMs = 3000;

constexpr qint64 frame(double ms)
{
    return qint64(ms * FrequenzaMissaggio / 1000);
}

qint64 frameDaMicrosecondi(qint64 us)
{
    // Clock times too, in microseconds since 1970: no overflow at 48 frames a millisecond.
    static_assert(FrequenzaMissaggio % 1000 == 0);
    return us * (FrequenzaMissaggio / 1000) / 1000;
}

// Any WAV that SDL reads, as mono floats at the mixing rate.
std::shared_ptr<const Campioni> caricaWav(const QString& percorso)
{
    SDL_AudioSpec formato;
    Uint8* dati = nullptr;
    Uint32 lunghezza = 0;
    if (!SDL_LoadWAV(percorso.toLocal8Bit().constData(), &formato, &dati, &lunghezza))
        return {};
    SDL_AudioCVT cvt;
    const int serve = SDL_BuildAudioCVT(&cvt, formato.format, formato.channels, formato.freq,
                                        AUDIO_F32SYS, 1, FrequenzaMissaggio);
    if (serve < 0) {
        SDL_FreeWAV(dati);
        return {};
    }
    std::vector<Uint8> lavoro(size_t(lunghezza) * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(lavoro.data(), dati, lunghezza);
    SDL_FreeWAV(dati);
    cvt.len = int(lunghezza);
    cvt.buf = lavoro.data();
    cvt.len_cvt = cvt.len;
    if (serve == 1 && SDL_ConvertAudio(&cvt) != 0)
        return {};
    auto campioni = std::make_shared<Campioni>(size_t(cvt.len_cvt) / sizeof(float));
    std::memcpy(campioni->data(), lavoro.data(), campioni->size() * sizeof(float));
    return campioni;
}

// One stream for all cues of the process, mixed here with a channel per player. The connection is
// driven, one at a time, by two threads that never wait inside it: the thread that plays the
// cues, so that a cue's write leaves with the key that asked for it, with no other thread to wake
// first; and a thread of the output's own that tops up the reserve while the first is busy. On a
// busy PC either may run a hundred milliseconds late; the other then does the work.
class UscitaEffetti
{
  public:
    static UscitaEffetti& istanza()
    {
        static UscitaEffetti u;
        return u;
    }

    ~UscitaEffetti()
    {
        {
            std::lock_guard b(m_mutex);
            m_fine = true;
        }
        m_sveglia.notify_all();
        if (m_filo.joinable())
            m_filo.join();
        chiudiContesto();
        if (m_ciclo)
            pa_mainloop_free(m_ciclo);
    }

    // Connects to the server and opens the stream when needed. `riprova`: after a failure, try
    // again (at the start of an exercise), not at every key.
    bool pronta(bool riprova)
    {
        std::unique_lock b(m_mutex);
        if (!m_ciclo && !(m_ciclo = pa_mainloop_new()))
            return false;
        itera();
        // A server that went away leaves a failed context and stream behind.
        if (m_contesto && pa_context_get_state(m_contesto) != PA_CONTEXT_READY)
            chiudiContesto();
        if (m_flusso && pa_stream_get_state(m_flusso) != PA_STREAM_READY)
            chiudiFlusso();
        if (m_flusso)
            return true;
        if (m_fallita && !riprova)
            return false;
        if (!m_contesto) {
            if (!connetti())
                return false;
            // A server met again starts at its own default level: the knob's is set there
            // before any cue sounds.
            b.unlock();
            primaDiSuonare();
            b.lock();
            if (!m_contesto)
                return false;
        }
        return apriFlusso();
    }

    bool aperta() const
    {
        std::lock_guard b(m_mutex);
        return m_flusso;
    }

    // `riparti`: what sounds on the channel fades out first, from the same frame.
    void suona(int canale, std::shared_ptr<const Campioni> suono, qint64 daCampione, bool riparti)
    {
        std::lock_guard b(m_mutex);
        if (!m_flusso)
            return;
        itera(); // the latest timing report
        const qint64 ora = suonatoOra();
        const qint64 da = primoLibero(ora);
        if (riparti)
            m_missaggio.ferma(canale, da);
        const qint64 inizio = m_missaggio.suona(canale, std::move(suono), da, daCampione);
        qCDebug(lcSuoni, "cue on %d: played %lld, written to %lld, starts %lld (+%.1f ms)", canale,
                qlonglong(ora), qlonglong(m_scritto), qlonglong(inizio),
                (inizio - ora) * 1000.0 / FrequenzaMissaggio);
        riscrivi(da, ora);
    }

    // Returns the sample its sound had reached.
    qint64 ferma(int canale)
    {
        std::lock_guard b(m_mutex);
        if (!m_flusso)
            return 0;
        itera();
        const qint64 ora = suonatoOra();
        const qint64 da = primoLibero(ora);
        const qint64 raggiunto = m_missaggio.ferma(canale, da);
        riscrivi(da, ora);
        return raggiunto;
    }

    bool inCorso(int canale)
    {
        // Where a command given now takes effect: a cue stopped there is over for it.
        std::lock_guard b(m_mutex);
        return m_flusso && m_missaggio.suonaA(canale, primoLibero(suonatoOra()));
    }

    // A cue starts: the stream stays open at least RiposoMs after it.
    void inUso()
    {
        if (!m_riposo && QCoreApplication::instance()) {
            m_riposo = new QTimer(QCoreApplication::instance());
            m_riposo->setSingleShot(true);
            m_riposo->setInterval(RiposoMs);
            QObject::connect(m_riposo, &QTimer::timeout, [this] { riposa(); });
        }
        if (m_riposo)
            m_riposo->start();
    }

    int prendiCanale()
    {
        auto libero = std::find(m_canali.begin(), m_canali.end(), false);
        if (libero == m_canali.end())
            libero = m_canali.insert(m_canali.end(), false);
        *libero = true;
        return static_cast<int>(libero - m_canali.begin());
    }

    void lasciaCanale(int canale)
    {
        if (canale >= 0 && canale < static_cast<int>(m_canali.size()))
            m_canali[static_cast<size_t>(canale)] = false;
    }

  private:
    UscitaEffetti() : m_riservaMs(riservaEffettiMs()), m_riserva(frame(m_riservaMs)) {}

    // Whatever the connection has to do now, without waiting.
    void itera()
    {
        if (m_ciclo)
            while (pa_mainloop_iterate(m_ciclo, 0, nullptr) > 0) {
            }
    }

    // Runs the connection until `fatto` or the server's time is up.
    template <typename F> bool attendi(F fatto)
    {
        QElapsedTimer tempo;
        tempo.start();
        while (!fatto()) {
            if (tempo.elapsed() > AttesaServerMs)
                return false;
            if (pa_mainloop_prepare(m_ciclo, 50 * 1000) < 0 || pa_mainloop_poll(m_ciclo) < 0 ||
                pa_mainloop_dispatch(m_ciclo) < 0)
                return false;
        }
        return true;
    }

    bool connetti()
    {
        pa_proplist* p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, "Velmora di parole");
        m_contesto =
            pa_context_new_with_proplist(pa_mainloop_get_api(m_ciclo), "Velmora di parole", p);
        pa_proplist_free(p);
        if (!m_contesto) {
            avvisa("contesto non creato");
            return false;
        }
        if (pa_context_connect(m_contesto, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            attendi([this] {
                return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_contesto)) ||
                       pa_context_get_state(m_contesto) == PA_CONTEXT_READY;
            }) &&
            pa_context_get_state(m_contesto) == PA_CONTEXT_READY) {
            m_fallita = false;
            m_avvisato = false;
            return true;
        }
        avvisa(pa_strerror(pa_context_errno(m_contesto)));
        chiudiContesto();
        m_fallita = true;
        return false;
    }

    bool apriFlusso()
    {
        const pa_sample_spec formato{PA_SAMPLE_S16NE, FrequenzaMissaggio, 1};
        pa_proplist* p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_MEDIA_NAME, "Suoni dell'esercizio");
        pa_proplist_sets(p, PA_PROP_MEDIA_ROLE, "game");
        m_flusso =
            pa_stream_new_with_proplist(m_contesto, "Suoni dell'esercizio", &formato, nullptr, p);
        pa_proplist_free(p);
        if (!m_flusso) {
            avvisa(pa_strerror(pa_context_errno(m_contesto)));
            return false;
        }
        // Without latency adjustment the server gives its sink (reserve - 2 x request) of
        // latency: the request is chosen so that this is LatenzaSinkMs. No prebuffering: the
        // stream plays from the start and keeps time through an underrun, so the program's time
        // line and the server's stay one.
        const int latenzaSink = std::min(LatenzaSinkMs, m_riservaMs / 2);
        pa_buffer_attr attributi;
        attributi.maxlength = uint32_t(-1);
        attributi.tlength = uint32_t(frame(m_riservaMs) * 2);
        attributi.prebuf = 0;
        attributi.minreq = uint32_t(frame((m_riservaMs - latenzaSink) / 2.0) * 2);
        attributi.fragsize = uint32_t(-1);
        pa_stream_set_write_callback(
            m_flusso,
            [](pa_stream*, size_t, void* io) { static_cast<UscitaEffetti*>(io)->riempi(); }, this);
        const auto opzioni = pa_stream_flags_t(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_UNMUTED);
        auto statoFinale = [this] {
            return !PA_STREAM_IS_GOOD(pa_stream_get_state(m_flusso)) ||
                   pa_stream_get_state(m_flusso) == PA_STREAM_READY;
        };
        if (pa_stream_connect_playback(m_flusso, nullptr, &attributi, opzioni, nullptr, nullptr) <
                0 ||
            !attendi(statoFinale) || pa_stream_get_state(m_flusso) != PA_STREAM_READY) {
            avvisa(pa_strerror(pa_context_errno(m_contesto)));
            chiudiFlusso();
            return false;
        }
        m_scritto = 0;
        m_sinkMassimo = 0;
        m_scarti.clear();
        m_ultimoRapporto = {};
        m_missaggio.azzera();
        // Where the server is on the time line, before the first cue is placed on it.
        if (pa_operation* o = pa_stream_update_timing_info(m_flusso, nullptr, nullptr)) {
            attendi([o] { return pa_operation_get_state(o) != PA_OPERATION_RUNNING; });
            pa_operation_unref(o);
        }
        riempi();
        itera();
        if (!m_filo.joinable())
            m_filo = std::thread([this] { rabbocca(); });
        m_sveglia.notify_all();
        return true;
    }

    // The output's own thread: every PeriodoMs while the stream is open, asleep otherwise.
    void rabbocca()
    {
        std::unique_lock b(m_mutex);
        while (!m_fine) {
            if (!m_flusso) {
                m_sveglia.wait(b);
                continue;
            }
            m_sveglia.wait_for(b, std::chrono::milliseconds(PeriodoMs));
            if (m_flusso && !m_fine) {
                itera();
                riempi();
                itera();
            }
        }
    }

    void chiudiFlusso()
    {
        if (m_flusso) {
            pa_stream_set_write_callback(m_flusso, nullptr, nullptr);
            pa_stream_disconnect(m_flusso);
            pa_stream_unref(m_flusso);
            itera();
        }
        m_flusso = nullptr;
        m_missaggio.azzera();
        m_scritto = 0;
    }

    void chiudiContesto()
    {
        chiudiFlusso();
        if (m_contesto) {
            pa_context_disconnect(m_contesto);
            pa_context_unref(m_contesto);
            itera();
        }
        m_contesto = nullptr;
    }

    // The frame being played now. Each timing report gives the stream's position against the
    // clock; as the stream never stops (no prebuffering), that offset is the same in every report
    // but for the sink's drift. A report can only show it too small (the server took its clock
    // reading late, measured: by up to 106 ms on a busy PC), never too large: the largest offset
    // of the last seconds is the one to trust.
    qint64 suonatoOra()
    {
        const qint64 adesso = microsecondiOra();
        const pa_timing_info* t = pa_stream_get_timing_info(m_flusso);
        if (t && (t->timestamp.tv_sec != m_ultimoRapporto.tv_sec ||
                  t->timestamp.tv_usec != m_ultimoRapporto.tv_usec)) {
            m_ultimoRapporto = t->timestamp;
            const qint64 nelSink = frameDaMicrosecondi(qint64(t->sink_usec));
            m_sinkMassimo = std::max(m_sinkMassimo, nelSink);
            const qint64 quando = qint64(pa_timeval_load(&t->timestamp));
            m_scarti.push_back({quando, t->read_index / 2 - nelSink - frameDaMicrosecondi(quando)});
            qCDebug(lcSuoni, "timing: position %lld, offset %lld",
                    qlonglong(t->read_index / 2 - nelSink), qlonglong(m_scarti.back().second));
        }
        while (m_scarti.size() > 1 && m_scarti.front().first < adesso - FinestraScartiUs)
            m_scarti.pop_front();
        if (m_scarti.empty())
            return m_scritto;
        qint64 scarto = m_scarti.front().second;
        for (const auto& [quando, s] : m_scarti)
            scarto = std::max(scarto, s);
        return frameDaMicrosecondi(adesso) + scarto;
    }

    static qint64 microsecondiOra()
    {
        timeval tv;
        return qint64(pa_timeval_load(pa_gettimeofday(&tv)));
    }

    // The first frame a change can still reach: the sink may already hold up to its latency
    // beyond what plays now.
    qint64 primoLibero(qint64 ora) const
    {
        return ora + std::max(m_sinkMassimo, frame(LatenzaSinkMinimaMs)) + frame(MargineMs);
    }

    // Keeps the reserve full.
    void riempi()
    {
        if (!m_flusso || pa_stream_get_state(m_flusso) != PA_STREAM_READY)
            return;
        const qint64 ora = suonatoOra();
        m_missaggio.dimentica(ora);
        const qint64 da = std::max(m_scritto, ora);
        if (ora + m_riserva > da)
            scrivi(da, ora + m_riserva);
    }

    // After a change from frame `da`: the reserve from there written again, in one write. (In
    // two, a thread preempted between them on a busy PC leaves the old mix in the second part.)
    void riscrivi(qint64 da, qint64 ora)
    {
        scrivi(da, std::max(m_scritto, ora + m_riserva));
        itera();
    }

    void scrivi(qint64 da, qint64 fino)
    {
        if (fino <= da)
            return;
        m_buffer.resize(size_t(fino - da));
        m_missaggio.mescola(da, m_buffer.data(), fino - da);
        // Written where it belongs on the time line: over what the server holds and has not
        // played, or after a gap, which it plays as silence.
        if (pa_stream_write(m_flusso, m_buffer.data(), m_buffer.size() * 2, nullptr, da * 2,
                            PA_SEEK_ABSOLUTE) == 0)
            m_scritto = std::max(m_scritto, fino);
    }

    void riposa()
    {
        std::lock_guard b(m_mutex);
        if (!m_flusso)
            return;
        itera();
        if (m_flusso && !m_missaggio.silenzioDopo(suonatoOra())) {
            m_riposo->start();
            return;
        }
        chiudiFlusso();
    }

    void avvisa(const char* errore)
    {
        // Said once until the output works again, not at every exercise.
        if (!m_avvisato)
            qWarning("velmora: nessuna uscita audio per i suoni: %s", errore);
        m_avvisato = true;
    }

    pa_mainloop* m_ciclo = nullptr;
    pa_context* m_contesto = nullptr;
    pa_stream* m_flusso = nullptr;
    Missaggio m_missaggio;
    std::vector<qint16> m_buffer;
    qint64 m_scritto = 0; // the time line's end, as sent to the server
    qint64 m_sinkMassimo = 0;
    timeval m_ultimoRapporto{};
    std::deque<std::pair<qint64, qint64>> m_scarti; // report's time (us), position - clock
    int m_riservaMs;
    qint64 m_riserva;
    bool m_fallita = false;
    bool m_avvisato = false;
    QPointer<QTimer> m_riposo;
    mutable std::mutex m_mutex;
    std::condition_variable m_sveglia;
    std::thread m_filo;
    bool m_fine = false;
    std::vector<bool> m_canali;
};
} // namespace

int riservaEffettiMs()
{
    // Only for measuring what the reserve does; the program has no settings of its own.
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VELMORA_RISERVA_SUONI_MS", &ok);
    return ok && ms >= 4 && ms <= 1000 ? ms : RiservaMs;
}

MciEffetto::MciEffetto(QObject* parent) : Mci(parent)
{
    m_canale = UscitaEffetti::istanza().prendiCanale();
}

MciEffetto::~MciEffetto()
{
    UscitaEffetti::istanza().ferma(m_canale);
    UscitaEffetti::istanza().lasciaCanale(m_canale);
}

bool MciEffetto::aperto() const
{
    return m_suono && UscitaEffetti::istanza().aperta();
}

void MciEffetto::apri()
{
    UscitaEffetti& uscita = UscitaEffetti::istanza();
    uscita.pronta(true);
    if (m_suono)
        return; // a repeated Open changes nothing
    const QString percorso = trovaFileSuono(fileName());
    if (!percorso.isEmpty())
        m_suono = caricaWav(percorso);
    if (!m_suono) {
        if (!m_avvisato)
            qWarning("velmora: file audio non trovato o illeggibile: %s", qPrintable(fileName()));
        m_avvisato = true;
    }
}

void MciEffetto::comando(const QString& parola)
{
    UscitaEffetti& uscita = UscitaEffetti::istanza();
    if (parola == u"Open") {
        apri();
        uscita.inUso();
        return;
    }
    if (!m_suono)
        return;
    if (parola == u"Prev") {
        // Prev is nearly always followed by Play: the restart then fades the old cue out and
        // starts the new one from one place on the time line. Alone, it stops the cue as soon as
        // control returns to the event loop.
        m_ripartenza = true;
        m_pausaA = -1;
        QTimer::singleShot(0, this, [this] {
            if (m_ripartenza)
                UscitaEffetti::istanza().ferma(m_canale);
            m_ripartenza = false;
        });
    } else if (parola == u"Stop") {
        uscita.ferma(m_canale);
        m_ripartenza = false;
        m_pausaA = -1;
    } else if (parola == u"Play") {
        // A stream closed for idleness, or lost with its server, opens again for the cue.
        if (!uscita.pronta(false))
            return;
        if (m_pausaA >= 0)
            uscita.suona(m_canale, m_suono, m_pausaA, false);
        else if (m_ripartenza || !uscita.inCorso(m_canale))
            uscita.suona(m_canale, m_suono, 0, m_ripartenza);
        m_ripartenza = false;
        m_pausaA = -1;
        uscita.inUso();
    } else if (parola == u"Pause") {
        if (m_ripartenza) {
            uscita.ferma(m_canale);
            m_ripartenza = false;
        } else if (m_pausaA >= 0) {
            uscita.suona(m_canale, m_suono, m_pausaA, false);
            m_pausaA = -1;
        } else if (uscita.inCorso(m_canale)) {
            m_pausaA = uscita.ferma(m_canale);
        }
    }
}

} // namespace velmora
