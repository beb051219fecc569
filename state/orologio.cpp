// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/orologio.h"

#include <QTimer>
#include <cmath>

namespace velmora {

namespace {
class SvegliaReale : public Sveglia
{
  public:
    SvegliaReale()
    {
        // Frames and waits keep their millisecond; a coarse timer may fire 5 % late.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A copy: what runs may arm this timer again with something else to do.
            if (const auto f = scatta)
                f();
        });
    }
    void avvia(double secondi, bool ripeti) override
    {
        m_timer.setSingleShot(!ripeti);
        m_timer.start(std::max(0, static_cast<int>(std::lround(secondi * 1000.0))));
    }
    void ferma() override { m_timer.stop(); }
    bool attiva() const override { return m_timer.isActive(); }

  private:
    QTimer m_timer;
};
} // namespace

float Orologio::secondiDaMezzanotte() const
{
    return static_cast<float>(dataOra().time().msecsSinceStartOfDay()) / 1000.0f;
}

std::unique_ptr<Sveglia> OrologioReale::sveglia() const
{
    return std::make_unique<SvegliaReale>();
}

} // namespace velmora
