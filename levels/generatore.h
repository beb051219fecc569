// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The program's pseudo-random generator, reseeded from the time of day. Every reseed also mixes
// in a counter and a start value of its own, so a burst of reseeds with the same clock reading
// still gives varied values.

#include <cstdint>
#include <random>

namespace velmora {

class Generatore
{
  public:
    Generatore();
    // A generator whose every draw follows from `base` and the seeds: the same exercise twice.
    explicit Generatore(std::uint64_t base);
    void semina(float valore);
    // Uniform in [0, 1), single precision.
    float prossimo();

  private:
    std::mt19937_64 m_motore;
    std::uint64_t m_base;
    std::uint64_t m_semine = 0;
};

Generatore& generatore();

// Seconds since midnight, with a fraction, as the reseeds use it.
float secondiDaMezzanotte();

} // namespace velmora
