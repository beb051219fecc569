// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The cues mixed on the program's own time line, in frames since the output opened. What sounds
// at any frame follows from the list of voices alone: a stretch already sent to the sound server
// but not yet played can be mixed again, the same sample for sample up to where a new cue
// changes it, so the server can hold a large reserve and a new cue is still heard at once.

#include <QtGlobal>
#include <memory>
#include <vector>

namespace velmora {

constexpr int FrequenzaMissaggio = 48000;

// A cue's samples, mono, at the mixing rate, full scale 1.
using Campioni = std::vector<float>;

class Missaggio
{
  public:
    // A cue stopped mid-waveform fades out over this many frames (2 ms), and a cue restarted on
    // the same channel starts when the fade is over: no step larger than the sound's own.
    static constexpr qint64 Dissolvenza = FrequenzaMissaggio / 500;

    // Starts `suono` from its sample `daCampione` on `canale` at frame `da`, or once a cue
    // fading out on that channel is silent; from a sample past the first it fades in. Returns
    // the frame it starts at.
    qint64 suona(int canale, std::shared_ptr<const Campioni> suono, qint64 da,
                 qint64 daCampione = 0);
    // Fades out what sounds on `canale` from frame `da`, and drops what was to start after it.
    // Returns the sample of its sound the channel had reached at `da` (0 when silent).
    qint64 ferma(int canale, qint64 da);
    // Something is heard on `canale` at frame `quando`.
    bool suonaA(int canale, qint64 quando) const;
    // Nothing is heard after frame `quando` on any channel.
    bool silenzioDopo(qint64 quando) const;
    // Mixes frames `da` .. `da + n` into `uscita` as 16-bit samples.
    void mescola(qint64 da, qint16* uscita, qint64 n) const;
    // Forgets the voices silent before frame `prima`.
    void dimentica(qint64 prima);
    void azzera() { m_voci.clear(); }

  private:
    struct Voce
    {
        int canale;
        std::shared_ptr<const Campioni> suono;
        qint64 inizio;     // frame of the first sample played
        qint64 daCampione; // which sample of the sound plays at `inizio`
        qint64 fermata;    // frame its fade-out starts
        qint64 fine() const;
        float guadagno(qint64 quando) const;
    };
    std::vector<Voce> m_voci;
};

} // namespace velmora
