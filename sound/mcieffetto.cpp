// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "sound/mcieffetto.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <thread>
#include <vector>

namespace velmora {

namespace {
constexpr int Frequenza = 48000;
constexpr int CanaliAudio = 2;
// 512 frames at 48 kHz: the server is asked for about 11 ms of buffer, which keeps the time from a
// key to its sound well under 30 ms and still survives a busy machine.
constexpr int CampioniBuffer = 512;
constexpr int CanaliMixerMinimi = 8;
// The output's thread wakes about a hundred times a second even in silence, a cost the fall of
// the letters would carry throughout: once no cue has sounded for a while the output closes, and
// the next cue opens it again (a few milliseconds: the audio system stays initialised).
constexpr int RiposoMs = 2000;

// One output for all cues of the process, with a mixing channel per player.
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
        chiudi();
        fine();
    }

    // Until an output closing for idleness has closed, nothing else may touch the mixer.
    void attendiChiusura()
    {
        if (m_chiusura.joinable())
            m_chiusura.join();
    }

    bool pronta()
    {
        if (m_aperta && SDL_GetAudioDeviceStatus(m_dispositivo) == SDL_AUDIO_STOPPED) {
            // SDL disables the device when its server connection breaks; it never comes back.
            qWarning("velmora: uscita audio persa, la riapro");
            chiudi();
            fine();
        }
        if (!m_aperta)
            apri(true);
        return m_aperta;
    }

    // Opens again an output that closed for idleness; the loaded sounds stay valid, as the
    // format is the same.
    bool risveglia()
    {
        if (m_aRiposo && !m_aperta)
            apri(false);
        return m_aperta;
    }

    bool aperta() const { return m_aperta; }

    // A cue starts: the output stays open at least RiposoMs after it.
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
    // Changes every time the output is opened: sounds loaded for an older one are loaded again.
    quint64 generazione() const { return m_generazione; }

    int prendiCanale()
    {
        auto libero = std::find(m_canali.begin(), m_canali.end(), false);
        if (libero == m_canali.end())
            libero = m_canali.insert(m_canali.end(), false);
        *libero = true;
        if (m_aperta)
            allargaCanali();
        return static_cast<int>(libero - m_canali.begin());
    }

    void lasciaCanale(int canale)
    {
        if (canale >= 0 && canale < static_cast<int>(m_canali.size()))
            m_canali[static_cast<size_t>(canale)] = false;
    }

  private:
    UscitaEffetti()
    {
        // The program, not SDL, decides what Ctrl+C and termination do.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velmora di parole");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Suoni dell'esercizio");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    }

    // `nuova`: a fresh output, for which the sounds are loaded again.
    void apri(bool nuova)
    {
        attendiChiusura();
        if (!m_iniziato) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                avvisa(SDL_GetError());
                m_aRiposo = false;
                return;
            }
            m_iniziato = true;
        }
        if (Mix_OpenAudioDevice(Frequenza, AUDIO_S16SYS, CanaliAudio, CampioniBuffer, nullptr, 0) !=
            0) {
            avvisa(Mix_GetError());
            fine();
            m_aRiposo = false; // tried again at the next exercise, not at every key
            return;
        }
        // SDL_mixer keeps its device id to itself; it is the one device this process has open.
        m_dispositivo = 0;
        for (SDL_AudioDeviceID id = 1; id < 64 && !m_dispositivo; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
                m_dispositivo = id;
        m_aperta = true;
        m_aRiposo = false;
        m_avvisato = false;
        if (nuova)
            ++m_generazione;
        allargaCanali();
    }

    void chiudi()
    {
        attendiChiusura();
        if (!m_aperta)
            return;
        Mix_CloseAudio();
        m_aperta = false;
    }

    // The audio system itself, after a failure: started afresh with the next output.
    void fine()
    {
        attendiChiusura();
        if (m_iniziato)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_iniziato = false;
    }

    void riposa()
    {
        if (!m_aperta)
            return;
        if (Mix_Playing(-1) > 0) {
            m_riposo->start();
            return;
        }
        // Closing waits about two buffers for the device to drain (some 20 ms): on the main
        // thread that is a frame lost in the middle of a fall.
        m_aperta = false;
        m_aRiposo = true;
        m_chiusura = std::thread([] { Mix_CloseAudio(); });
    }

    void allargaCanali()
    {
        const int voluti = std::max(CanaliMixerMinimi, static_cast<int>(m_canali.size()));
        if (Mix_AllocateChannels(-1) < voluti)
            Mix_AllocateChannels(voluti);
    }

    void avvisa(const char* errore)
    {
        // Said once until the output works again, not at every exercise.
        if (!m_avvisato)
            qWarning("velmora: nessuna uscita audio per i suoni: %s", errore);
        m_avvisato = true;
    }

    bool m_aperta = false;
    bool m_aRiposo = false;
    bool m_iniziato = false;
    bool m_avvisato = false;
    QPointer<QTimer> m_riposo;
    std::thread m_chiusura;
    SDL_AudioDeviceID m_dispositivo = 0;
    quint64 m_generazione = 0;
    std::vector<bool> m_canali;
};
} // namespace

MciEffetto::MciEffetto(QObject* parent) : Mci(parent)
{
    m_canale = UscitaEffetti::istanza().prendiCanale();
}

MciEffetto::~MciEffetto()
{
    UscitaEffetti::istanza().attendiChiusura();
    if (UscitaEffetti::istanza().aperta())
        Mix_HaltChannel(m_canale);
    Mix_FreeChunk(m_suono);
    UscitaEffetti::istanza().lasciaCanale(m_canale);
}

bool MciEffetto::aperto() const
{
    return m_suono && UscitaEffetti::istanza().aperta() &&
           m_uscita == UscitaEffetti::istanza().generazione();
}

void MciEffetto::apri()
{
    UscitaEffetti& uscita = UscitaEffetti::istanza();
    if (!uscita.pronta() || aperto())
        return; // a repeated Open changes nothing
    // The output is new: the sound is converted again to its format.
    Mix_FreeChunk(m_suono);
    m_suono = nullptr;
    m_inPausa = false;
    const QString percorso = trovaFileSuono(fileName());
    if (!percorso.isEmpty())
        m_suono = Mix_LoadWAV(percorso.toLocal8Bit().constData());
    if (!m_suono) {
        if (!m_avvisato)
            qWarning("velmora: file audio non trovato o illeggibile: %s", qPrintable(fileName()));
        m_avvisato = true;
        return;
    }
    m_uscita = uscita.generazione();
}

void MciEffetto::comando(const QString& parola)
{
    if (parola == u"Open") {
        apri();
        UscitaEffetti::istanza().inUso();
        return;
    }
    // An output closed for idleness opens again for the next cue.
    if (parola == u"Play" && m_suono)
        UscitaEffetti::istanza().risveglia();
    if (!aperto())
        return;
    if (parola == u"Prev" || parola == u"Stop") {
        // Halting forgets the position: the next Play starts from the first sample.
        Mix_HaltChannel(m_canale);
        m_inPausa = false;
    } else if (parola == u"Play") {
        if (m_inPausa) {
            Mix_Resume(m_canale);
            m_inPausa = false;
        } else if (!Mix_Playing(m_canale)) {
            Mix_PlayChannel(m_canale, m_suono, 0);
        }
        UscitaEffetti::istanza().inUso();
    } else if (parola == u"Pause") {
        if (m_inPausa) {
            Mix_Resume(m_canale);
            m_inPausa = false;
        } else if (Mix_Playing(m_canale)) {
            Mix_Pause(m_canale);
            m_inPausa = true;
        }
    }
}

} // namespace velmora
