// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "sound/missaggio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {
// Half the range, so that `fermata + Dissolvenza` in `fine()` cannot overflow for a voice never
// stopped.
constexpr qint64 Mai = std::numeric_limits<qint64>::max() / 2;

// Raised cosine from 1 to 0 over the fade: no corner where it starts or ends.
float discesa(qint64 passo)
{
    if (passo <= 0)
        return 1;
    if (passo >= Missaggio::Dissolvenza)
        return 0;
    // Halfway through the 96-frame fade, at step 48, this gives 0.5·(1 + cos(π/2)) = 0.5.
    return float(0.5 * (1 + std::cos(M_PI * double(passo) / Missaggio::Dissolvenza)));
}
} // namespace

qint64 Missaggio::Voce::fine() const
{
    const qint64 finito = inizio + qint64(suono->size()) - daCampione;
    // Example: inizio 1000, a sound of 500 samples, daCampione 100 ends at 1400; if it is stopped
    // at 1200, it ends at 1296, when the fade is over.
    return std::min(finito, fermata + Dissolvenza);
}

float Missaggio::Voce::guadagno(qint64 quando) const
{
    float g = discesa(quando - fermata);
    // A cue resumed mid-sound rises from 0 to 1 over the first 96 frames.
    if (daCampione > 0)
        g *= 1 - discesa(quando - inizio);
    return g;
}

qint64 Missaggio::suona(int canale, std::shared_ptr<const Campioni> suono, qint64 da,
                        qint64 daCampione)
{
    // An empty or exhausted sound adds no voice and reports `da` as its start.
    if (!suono || daCampione >= qint64(suono->size()))
        return da;
    qint64 inizio = da;
    // Only voices still audible at `da` delay the new one, so two cues never overlap on one
    // channel.
    for (const Voce& v : m_voci)
        if (v.canale == canale && v.fine() > da)
            inizio = std::max(inizio, v.fine());
    m_voci.push_back({canale, std::move(suono), inizio, daCampione, Mai});
    return inizio;
}

qint64 Missaggio::ferma(int canale, qint64 da)
{
    qint64 raggiunto = 0;
    // Voices queued to start at or after `da` are dropped entirely rather than faded.
    std::erase_if(m_voci, [&](const Voce& v) { return v.canale == canale && v.inizio >= da; });
    for (Voce& v : m_voci) {
        // An earlier fade already under way is kept, not pushed later.
        if (v.canale != canale || v.fine() <= da || v.fermata <= da)
            continue;
        v.fermata = da;
        // Example: inizio 1000, daCampione 0, stopped at 1250 gives sample 250.
        raggiunto = v.daCampione + (da - v.inizio);
    }
    return raggiunto;
}

bool Missaggio::suonaA(int canale, qint64 quando) const
{
    return std::any_of(m_voci.begin(), m_voci.end(), [&](const Voce& v) {
        return v.canale == canale && v.fine() > quando && v.fermata > quando;
    });
}

bool Missaggio::silenzioDopo(qint64 quando) const
{
    return std::none_of(m_voci.begin(), m_voci.end(),
                        [&](const Voce& v) { return v.fine() > quando; });
}

void Missaggio::mescola(qint64 da, qint16* uscita, qint64 n) const
{
    std::vector<float> somma(size_t(std::max<qint64>(n, 0)), 0.0f);
    for (const Voce& v : m_voci) {
        const qint64 a = std::max(da, v.inizio);
        const qint64 b = std::min(da + n, v.fine());
        // Frames with neither fade-in nor fade-out skip the gain computation.
        const bool dissolve = v.daCampione > 0 || b > v.fermata;
        for (qint64 t = a; t < b; ++t) {
            const float c = (*v.suono)[size_t(t - v.inizio + v.daCampione)];
            somma[size_t(t - da)] += dissolve ? c * v.guadagno(t) : c;
        }
    }
    // The sum of several cues may exceed full scale; it is clipped before being scaled to 16 bits.
    for (qint64 i = 0; i < n; ++i)
        uscita[i] = qint16(std::lround(std::clamp(somma[size_t(i)], -1.0f, 1.0f) * 32767));
}

void Missaggio::dimentica(qint64 prima)
{
    std::erase_if(m_voci, [&](const Voce& v) { return v.fine() <= prima; });
}

} // namespace velmora
