// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/orologio.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace velmora {

void Pausa(const Orologio& orologio, double secondi)
{
    if (!(secondi > 0))
        return;
    const double fine = orologio.adesso() + secondi;
    QEventLoop attesa;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    auto arma = [&] {
        const double resto = fine - orologio.adesso();
        if (resto <= 0) {
            attesa.quit();
            return;
        }
        timer.start(static_cast<int>(std::ceil(resto * 1000.0)));
    };
    QObject::connect(&timer, &QTimer::timeout, &attesa, arma);
    arma();
    if (timer.isActive())
        attesa.exec();
}

} // namespace velmora
