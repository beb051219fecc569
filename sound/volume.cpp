#include "sound/volume.h"

#include <alsa/asoundlib.h>
#include <cmath>
#include <cstdarg>

namespace velmora {

namespace {
// ALSA reports to stderr by default; its messages mean nothing to a pupil.
void erroreAlsaMuto(const char*, int, const char*, int, const char*, ...) {}
} // namespace

long valoreVolume(int posizione, long massimo)
{
    return static_cast<long>(std::nearbyint(static_cast<double>(posizione) * massimo / 150.0));
}

Volume::Volume(QString dispositivo) : m_dispositivo(std::move(dispositivo))
{
    snd_lib_error_set_handler(erroreAlsaMuto);
}

Volume::~Volume()
{
    if (m_mixerAperto)
        snd_mixer_close(m_mixerAperto);
}

void Volume::ApriMixer(const std::function<void(const QString&)>& messaggio)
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
        if (messaggio)
            messaggio(MessaggioNoMixer);
        return;
    }
    m_mixerAperto = mixer;
    // The speakers' volume: "Master" where the card has one, else the PCM stream volume.
    m_trovato = TrovaControllo("Master", m_controllo) || TrovaControllo("PCM", m_controllo);
    Knob2_PositionChanged(PosizioneIniziale);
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
    if (snd_mixer_selem_get_playback_volume_range(elemento, &minimo, &massimo) != 0)
        return false;
    controllo = {elemento, minimo, massimo};
    return true;
}

bool Volume::ImpostaVolume(const ControlloVolume& controllo, long valore)
{
    return snd_mixer_selem_set_playback_volume_all(controllo.elemento, valore) == 0;
}

void Volume::Knob2_PositionChanged(int nPosition)
{
    if (!m_trovato)
        return;
    m_corrente = valoreVolume(static_cast<qint16>(nPosition), m_controllo.lMaximum);
    ImpostaVolume(m_controllo, m_corrente);
}

} // namespace velmora
