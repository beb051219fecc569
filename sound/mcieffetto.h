// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Player for the short cues, on SDL2_mixer: every player has a mixing channel of its own on one
// shared low-latency output, so a restarted cue starts at once from its first sample.

#include "sound/mci.h"

struct Mix_Chunk;

namespace velmora {

class MciEffetto : public Mci
{
    Q_OBJECT
  public:
    explicit MciEffetto(QObject* parent = nullptr);
    ~MciEffetto() override;
    void comando(const QString& parola) override;
    // The file is loaded and the sound output is open.
    bool aperto() const;

  private:
    void apri();

    Mix_Chunk* m_suono = nullptr;
    int m_canale = -1;
    quint64 m_uscita = 0; // the output the sound was loaded for
    bool m_inPausa = false;
    bool m_avvisato = false;
};

} // namespace velmora
