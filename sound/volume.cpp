// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "sound/volume.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cmath>
#include <cstdarg>

namespace velmora {

namespace {
constexpr qint64 IntervalloTentativiMs = 1000;

// ALSA reports to stderr by default; its messages mean nothing to a pupil.
void erroreAlsaMuto(const char*, int, const char*, int, const char*, ...) {}
} // namespace

double decibelVolume(int posizione)
{
    if (posizione <= 0)
        return -HUGE_VAL;
    return 20.0 * std::log10(static_cast<double>(posizione) / PosizioneTuttoVolume);
}

long valoreVolume(int posizione, long massimo)
{
    if (posizione <= 0)
        return 0;
    const double frazione = std::min(1.0, static_cast<double>(posizione) / PosizioneTuttoVolume);
    return static_cast<long>(std::nearbyint(massimo * std::cbrt(frazione)));
}

Volume::Volume(QString dispositivo) : m_dispositivo(std::move(dispositivo))
{
    snd_lib_error_set_handler(erroreAlsaMuto);
}

Volume::~Volume()
{
    chiudi();
}

bool Volume::apri()
{
    snd_mixer_t* mixer = nullptr;
    int esito = snd_mixer_open(&mixer, 0);
    if (esito == 0)
        esito = snd_mixer_attach(mixer, m_dispositivo.toLocal8Bit().constData());
    if (esito == 0)
        esito = snd_mixer_selem_register(mixer, nullptr, nullptr);
    if (esito == 0)
        esito = snd_mixer_load(mixer);
    if (esito != 0) {
        if (mixer)
            snd_mixer_close(mixer);
        return false;
    }
    m_mixerAperto = mixer;
    // The speakers' volume: "Master" where the card has one, else the PCM stream volume.
    m_trovato = TrovaControllo("Master", m_controllo) || TrovaControllo("PCM", m_controllo);
    return true;
}

void Volume::chiudi()
{
    if (m_mixerAperto)
        snd_mixer_close(m_mixerAperto);
    m_mixerAperto = nullptr;
    m_trovato = false;
    m_perso = false;
}

void Volume::ApriMixer(const std::function<void(const QString&)>& messaggio)
{
    if (!apri()) {
        if (messaggio)
            messaggio(MessaggioNoMixer);
        return;
    }
    Knob2_PositionChanged(PosizioneIniziale);
}

void Volume::ricollega()
{
    // A connection to a server that went away reports an error when its events are read.
    if (m_trovato && !m_perso && snd_mixer_handle_events(m_mixerAperto) < 0)
        m_perso = true;
    if (m_trovato && !m_perso)
        return;
    chiudi();
    // ALSA decides once per configuration load whether "default" is the sound server: read it
    // again, or a server that was not running then stays unknown.
    snd_config_update_free_global();
    if (apri() && m_trovato) {
        m_corrente = valorePer(m_posizione);
        m_perso = !ImpostaVolume(m_controllo, m_corrente);
    }
}

void Volume::riafferma()
{
    // A server that restarted forgot the level; a write through a connection to the old one
    // fails, and the mixer is opened again.
    if (m_trovato && !m_perso && snd_mixer_handle_events(m_mixerAperto) >= 0) {
        m_corrente = valorePer(m_posizione);
        if (ImpostaVolume(m_controllo, m_corrente))
            return;
    }
    m_perso = true;
    ricollega();
}

bool Volume::TrovaControllo(const char* nome, ControlloVolume& controllo)
{
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, nome);
    snd_mixer_elem_t* elemento = snd_mixer_find_selem(m_mixerAperto, id);
    if (!elemento || !snd_mixer_selem_has_playback_volume(elemento))
        return false;
    long minimo = 0;
    long massimo = 0;
    if (snd_mixer_selem_get_playback_volume_range(elemento, &minimo, &massimo) != 0 ||
        massimo <= minimo)
        return false;
    long dBMinimo = 0;
    long dBMassimo = 0;
    const bool decibel =
        snd_mixer_selem_get_playback_dB_range(elemento, &dBMinimo, &dBMassimo) == 0 &&
        dBMassimo > dBMinimo;
    controllo = {elemento, minimo, massimo, decibel};
    return true;
}

bool Volume::ImpostaVolume(const ControlloVolume& controllo, long valore)
{
    return snd_mixer_selem_set_playback_volume_all(controllo.elemento, valore) == 0;
}

long Volume::valorePer(int posizione) const
{
    if (!m_controllo.decibel)
        return valoreVolume(posizione, m_controllo.lMaximum);
    if (posizione <= 0)
        return m_controllo.lMinimum;
    // ALSA turns the level into the card's own step, never louder than asked; a level below the
    // card's range gives its lowest step.
    const long centesimi = std::lround(decibelVolume(posizione) * 100);
    long valore = m_controllo.lMinimum;
    if (snd_mixer_selem_ask_playback_dB_vol(m_controllo.elemento, centesimi, -1, &valore) != 0)
        valore = m_controllo.lMinimum;
    return std::clamp(valore, m_controllo.lMinimum, m_controllo.lMaximum);
}

void Volume::Knob2_PositionChanged(int nPosition)
{
    m_posizione = static_cast<qint16>(nPosition);
    if (m_trovato && !m_perso) {
        m_corrente = valorePer(m_posizione);
        if (ImpostaVolume(m_controllo, m_corrente))
            return;
        m_perso = true; // the sound server went away
    }
    if (m_mixerAperto && !m_perso)
        return; // a mixer without a volume control: nothing to find again
    // No mixer, or the server went away: looked for again now and then, not at every step of a
    // turn of the knob.
    if (m_ultimoTentativo.isValid() && m_ultimoTentativo.elapsed() < IntervalloTentativiMs)
        return;
    m_ultimoTentativo.start();
    ricollega();
}

} // namespace velmora
