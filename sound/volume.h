// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Master volume of the default sound device, through the ALSA simple mixer (which desktops route
// to PulseAudio or PipeWire). Opened at start-up and kept open; opened again when the sound server
// went away and came back.

#include <QElapsedTimer>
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
    // The control states its scale in dB (a sound card's); otherwise its raw scale is the sound
    // server's, cubic in amplitude.
    bool decibel = false;
};

inline const QString MessaggioNoMixer = QStringLiteral("Non trovo il mixer.");
constexpr int PosizioneIniziale = 10;
constexpr int PosizioneTuttoVolume = 150; // the position whose loudness is 0 dB

// The knob's fraction is the loudness heard: 20 log10(position / 150) dB, silence at 0.
double decibelVolume(int posizione);
// Raw value for a control on a cubic scale (PulseAudio's and PipeWire's, 0 dB at the maximum) that
// gives that loudness: maximum x (position / 150)^(1/3), halves to even.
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
    // When the mixer could not be opened or was lost, tries again quietly and sets the knob's last
    // position there. Called before every exercise.
    void ricollega();
    // Sets the knob's level again, on a mixer opened again if its server went away: called
    // whenever a player meets a sound server anew, before it plays.
    void riafferma();

    bool VolumeTrovato() const { return m_trovato; }
    long VolumeCorrente() const { return m_corrente; }
    const ControlloVolume& controllo() const { return m_controllo; }

  private:
    bool apri();
    void chiudi();
    bool TrovaControllo(const char* nome, ControlloVolume& controllo);
    bool ImpostaVolume(const ControlloVolume& controllo, long valore);
    long valorePer(int posizione) const;

    QString m_dispositivo;
    snd_mixer_t* m_mixerAperto = nullptr;
    ControlloVolume m_controllo;
    bool m_trovato = false;
    long m_corrente = 0;
    int m_posizione = PosizioneIniziale;
    bool m_perso = false; // the last write failed: the server went away
    QElapsedTimer m_ultimoTentativo;
};

} // namespace velmora
