// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Player for the short cues. All players of the process share one stream to the sound server,
// mixed by the program itself (see missaggio.h): the server holds a reserve of tens of
// milliseconds, so a busy PC that runs the mixing late leaves no gap, and a new cue is written
// over the part of the reserve not yet played, so it is heard at once.

#include "sound/mci.h"
#include "sound/missaggio.h"

#include <memory>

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

    std::shared_ptr<const Campioni> m_suono;
    int m_canale = -1;
    qint64 m_pausaA = -1;      // the sample a paused cue resumes from
    bool m_ripartenza = false; // Prev given: the next Play restarts the cue
    bool m_avvisato = false;
};

// The cues' stream: how much the server is asked to hold ahead, in milliseconds.
int riservaEffettiMs();

} // namespace velmora
