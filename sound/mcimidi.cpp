// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "sound/mcimidi.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <fluidsynth.h>

namespace velmora {

Q_LOGGING_CATEGORY(lcMusica, "velmora.musica", QtWarningMsg)

namespace {
void registroFluid(int livello, const char* messaggio, void*)
{
    // Errors of the synthesizer matter to a maintainer, not to a pupil at the terminal.
    if (livello <= FLUID_ERR)
        qCDebug(lcMusica, "fluidsynth: %s", messaggio);
}

void installaRegistro()
{
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    for (int l = FLUID_PANIC; l <= FLUID_DBG; ++l)
        fluid_set_log_function(l, registroFluid, nullptr);
}

constexpr int IntervalloSorveglianzaMs = 50;
constexpr int PeriodoMusica = 2048; // frames, about 43 ms at 48 kHz
} // namespace

MciMidi::MciMidi(QObject* parent) : Mci(parent)
{
    installaRegistro();
    m_sorveglianza.setInterval(IntervalloSorveglianzaMs);
    connect(&m_sorveglianza, &QTimer::timeout, this, &MciMidi::controllaFine);
}

MciMidi::~MciMidi()
{
    chiudiSintetizzatore();
}

QString MciMidi::soundFont()
{
    for (const char* p :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
        if (QFileInfo(QString::fromLatin1(p)).isFile())
            return QString::fromLatin1(p);
    return {};
}

bool MciMidi::preparaSintetizzatore()
{
    if (m_synth)
        return true;
    if (m_sintetizzatoreFallito)
        return false;
    const QString sf = soundFont();
    if (sf.isEmpty()) {
        qWarning("velmora: nessun SoundFont General MIDI: la musica resta muta");
        m_sintetizzatoreFallito = true;
        return false;
    }
    m_settings = new_fluid_settings();
    fluid_settings_setstr(m_settings, "audio.driver", "pulseaudio");
    fluid_settings_setnum(m_settings, "synth.sample-rate", 48000.0);
    fluid_settings_setnum(m_settings, "synth.gain", 0.5);
    fluid_settings_setstr(m_settings, "audio.pulseaudio.media-role", "music");
    // Background music needs no low latency: large periods spare the old PCs hundreds of wake-ups
    // a second (the default 64 frames cost a fifth of a core).
    fluid_settings_setint(m_settings, "audio.period-size", PeriodoMusica);
    fluid_settings_setint(m_settings, "audio.periods", 2);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth || fluid_synth_sfload(m_synth, sf.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        qWarning("velmora: SoundFont non caricato: %s", qPrintable(sf));
        chiudiSintetizzatore();
        m_sintetizzatoreFallito = true;
        return false;
    }
    return true;
}

bool MciMidi::apriUscita()
{
    if (m_driver)
        return true;
    // A new connection each time the music starts: a sound server that went away and came back
    // is found again, and no thread renders silence while the music is stopped. The server may
    // be a new one, at its own default level: the knob's goes there first.
    primaDiSuonare();
    m_driver = new_fluid_audio_driver(m_settings, m_synth);
    if (!m_driver) {
        if (!m_uscitaMancante)
            qWarning("velmora: nessun server audio: la musica resta muta");
        m_uscitaMancante = true;
        return false;
    }
    m_uscitaMancante = false;
    return true;
}

void MciMidi::chiudiUscita()
{
    if (m_driver) {
        delete_fluid_audio_driver(m_driver);
        m_driver = nullptr;
    }
}

void MciMidi::chiudiSintetizzatore()
{
    m_sorveglianza.stop();
    if (m_player) {
        fluid_player_stop(m_player);
        fluid_player_join(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
    }
    chiudiUscita();
    if (m_synth) {
        delete_fluid_synth(m_synth);
        m_synth = nullptr;
    }
    if (m_settings) {
        delete_fluid_settings(m_settings);
        m_settings = nullptr;
    }
}

void MciMidi::caricaBrano()
{
    if (m_player || !m_synth)
        return;
    m_player = new_fluid_player(m_synth);
    if (m_player && fluid_player_add(m_player, m_percorso.toLocal8Bit().constData()) != FLUID_OK) {
        delete_fluid_player(m_player);
        m_player = nullptr;
    }
}

void MciMidi::silenzia()
{
    if (m_synth)
        fluid_synth_all_sounds_off(m_synth, -1);
}

void MciMidi::comando(const QString& parola)
{
    if (parola == u"Open") {
        if (m_stato != Stato::Chiuso)
            return;
        m_percorso = trovaFileSuono(fileName());
        if (m_percorso.isEmpty()) {
            qWarning("velmora: file audio non trovato: %s", qPrintable(fileName()));
            return;
        }
        // The SoundFont is loaded at the first Play: it takes tens of megabytes, and the sound
        // starts switched off, so on most runs it is never needed.
        m_stato = Stato::Fermo;
        return;
    }
    if (m_stato == Stato::Chiuso)
        return;
    if (parola == u"Play") {
        if (!preparaSintetizzatore() || !apriUscita())
            return;
        caricaBrano();
        if (!m_player)
            return;
        if (m_stato == Stato::InRiproduzione)
            return;
        fluid_player_play(m_player);
        m_stato = Stato::InRiproduzione;
        m_sorveglianza.start();
    } else if (parola == u"Pause") {
        if (m_stato == Stato::InRiproduzione) {
            if (m_player)
                fluid_player_stop(m_player);
            silenzia();
            chiudiUscita();
            m_sorveglianza.stop();
            m_stato = Stato::InPausa;
        } else if (m_stato == Stato::InPausa) {
            m_stato = Stato::Fermo;
            comando(QStringLiteral("Play"));
        }
    } else if (parola == u"Stop" || parola == u"Prev") {
        const bool interrotto = m_stato == Stato::InRiproduzione;
        if (m_player)
            fluid_player_stop(m_player);
        silenzia();
        m_sorveglianza.stop();
        m_stato = Stato::Fermo;
        // Prev is followed by Play when the piece loops: the stream stays for it.
        if (parola == u"Stop")
            chiudiUscita();
        else if (m_player)
            fluid_player_seek(m_player, 0);
        if (interrotto)
            emit fatto(static_cast<qint16>(Completamento::Interrotto));
    }
}

void MciMidi::controllaFine()
{
    if (m_stato != Stato::InRiproduzione || !m_player)
        return;
    const int totale = fluid_player_get_total_ticks(m_player);
    const int attuale = fluid_player_get_current_tick(m_player);
    // The player's own DONE comes seconds after the last note; the last tick is the real end.
    if ((totale > 0 && attuale >= totale) ||
        fluid_player_get_status(m_player) == FLUID_PLAYER_DONE) {
        fluid_player_stop(m_player);
        m_sorveglianza.stop();
        m_stato = Stato::Fermo;
        emit fatto(static_cast<qint16>(Completamento::Riuscito));
    }
}

} // namespace velmora
