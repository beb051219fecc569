#pragma once
// Master volume of the default sound device, through the ALSA simple mixer (which desktops route
// to PulseAudio or PipeWire). Opened once at start-up and never closed.

#include <QString>
#include <functional>

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace velmora {

struct ControlloVolume
{
    snd_mixer_elem_t* elemento = nullptr;
    long lMinimum = 0;
    long lMaximum = 0;
};

inline const QString MessaggioNoMixer = QStringLiteral("Non trovo il mixer.");
constexpr int PosizioneIniziale = 10;

// The value written for a knob position: position x maximum / 150, halves to even.
long valoreVolume(int posizione, long massimo);

class Volume
{
  public:
    explicit Volume(QString dispositivo = QStringLiteral("default"));
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    // Opens the mixer, finds the volume and sets the starting position; `messaggio` is called
    // once when there is no mixer.
    void ApriMixer(const std::function<void(const QString&)>& messaggio);
    void Knob2_PositionChanged(int nPosition);

    bool VolumeTrovato() const { return m_trovato; }
    long VolumeCorrente() const { return m_corrente; }
    const ControlloVolume& controllo() const { return m_controllo; }

  private:
    bool TrovaControllo(const char* nome, ControlloVolume& controllo);
    bool ImpostaVolume(const ControlloVolume& controllo, long valore);

    QString m_dispositivo;
    snd_mixer_t* m_mixerAperto = nullptr;
    ControlloVolume m_controllo;
    bool m_trovato = false;
    long m_corrente = 0;
};

} // namespace velmora
