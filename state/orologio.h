// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Monotonic time for the motion and the waits, so that tests can drive it and a fall
// across midnight keeps its length.

#include <QElapsedTimer>

namespace velmora {

class Orologio
{
  public:
    virtual ~Orologio() = default;
    virtual double adesso() const = 0; // seconds, monotonic
};

class OrologioReale : public Orologio
{
  public:
    OrologioReale() { m_timer.start(); }
    double adesso() const override { return m_timer.nsecsElapsed() / 1e9; }

  private:
    QElapsedTimer m_timer;
};

// Waits the given seconds while events keep flowing; the wait is a timer, not a spin.
// Zero or negative returns at once without processing events.
void Pausa(const Orologio& orologio, double secondi);

} // namespace velmora
