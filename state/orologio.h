// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The exercise's one clock: monotonic seconds for the motion, the wall clock for the status bar,
// the records and the draw's seeds, and timers for the pauses, the frames and the 250 ms tick.
// Tests drive a fake one, so whole exercises run in a fraction of their real time.

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace velmora {

// A timer on the exercise's clock; `scatta` runs on the thread that armed it.
class Sveglia
{
  public:
    virtual ~Sveglia() = default;
    // Fires once `secondi` from now (zero: as soon as pending events have run), or every
    // `secondi` when `ripeti`. Arming again replaces the earlier arming.
    virtual void avvia(double secondi, bool ripeti = false) = 0;
    virtual void ferma() = 0;
    virtual bool attiva() const = 0;

    std::function<void()> scatta;
};

class Orologio
{
  public:
    virtual ~Orologio() = default;
    virtual double adesso() const = 0; // seconds, monotonic
    virtual QDateTime dataOra() const = 0;
    virtual std::unique_ptr<Sveglia> sveglia() const = 0;

    // Time of day in seconds, the draw's seed.
    float secondiDaMezzanotte() const;
};

class OrologioReale : public Orologio
{
  public:
    OrologioReale() { m_timer.start(); }
    double adesso() const override { return m_timer.nsecsElapsed() / 1e9; }
    QDateTime dataOra() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<Sveglia> sveglia() const override;

  private:
    QElapsedTimer m_timer;
};

} // namespace velmora
