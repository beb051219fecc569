// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "levels/generatore.h"

#include <QTime>
#include <bit>

namespace velmora {

namespace {
std::uint64_t mescola(std::uint64_t x)
{
    // splitmix64 finaliser
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
} // namespace

// The first device draw fills the low bits, and the body shifts it up and mixes in a second draw
// for a 64-bit start value.
Generatore::Generatore() : m_base(std::random_device{}())
{
    m_base = (m_base << 32) ^ std::random_device{}();
    m_motore.seed(mescola(m_base));
}

Generatore::Generatore(std::uint64_t base) : m_base(base)
{
    m_motore.seed(mescola(m_base));
}

void Generatore::semina(float valore)
{
    // The counter goes into the seed, so two reseeds with the same clock reading still start the
    // engine at different states.
    ++m_semine;
    // The float's bit pattern is used, not its value, so 0.5 and 0.50001 seed differently.
    const std::uint64_t bits = std::bit_cast<std::uint32_t>(valore);
    m_motore.seed(mescola(m_base ^ mescola(bits) ^ mescola(m_semine * 0x2545f4914f6cdd1dULL)));
}

float Generatore::prossimo()
{
    // 24 random bits give every float in [0, 1) on a 2^-24 grid, never 1.
    return static_cast<float>(m_motore() >> 40) * (1.0f / 16777216.0f);
}

Generatore& generatore()
{
    // Built on the first call, and every later call gets the same engine.
    static Generatore g;
    return g;
}

float secondiDaMezzanotte()
{
    // 13:00:00.250 gives 46800.25; near the end of the day a float resolves about 1/128 of a
    // second.
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

} // namespace velmora
