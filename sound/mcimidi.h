// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Player for the background music: a General MIDI file synthesized with FluidSynth through the
// sound server. Reports a successful completion when the piece really ends.

#include "sound/mci.h"

#include <QTimer>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;
typedef struct _fluid_player_t fluid_player_t;

namespace velmora {

class MciMidi : public Mci
{
    Q_OBJECT
  public:
    explicit MciMidi(QObject* parent = nullptr);
    ~MciMidi() override;
    void comando(const QString& parola) override;

    enum class Stato { Chiuso, Fermo, InRiproduzione, InPausa };
    Stato stato() const { return m_stato; }

    // SoundFont used for the synthesis; the first General MIDI one found on the system.
    static QString soundFont();

  private:
    bool preparaSintetizzatore();
    bool apriUscita();
    void chiudiUscita();
    void chiudiSintetizzatore();
    void caricaBrano();
    void silenzia();
    void controllaFine();

    Stato m_stato = Stato::Chiuso;
    QString m_percorso;
    bool m_sintetizzatoreFallito = false;
    bool m_uscitaMancante = false;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    fluid_player_t* m_player = nullptr;
    QTimer m_sorveglianza;
};

} // namespace velmora
