// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/pannelli.h"

namespace velmora {

// Each panel asks for the window width times its share of 0.99 of the current total, so the
// requests add up to about 1.0101 window widths.
void disponiPannelli(std::array<double, NumPannelli> attuali, double larghezzaFinestra,
                     double larghezzaBarra, const std::function<double(int, double)>& imposta,
                     const std::function<double(int)>& leggi)
{
    double totale = 0;
    for (double w : attuali)
        totale += 0.99 * w;
    double somma = 0;
    for (int i = 1; i <= NumPannelli; ++i)
        somma += imposta(i, larghezzaFinestra * attuali[static_cast<size_t>(i - 1)] / totale);
    // Whatever the bar accepted beyond or short of its width is split between the first and last
    // panels; a negative remainder narrows both.
    const double avanzo = (larghezzaBarra - somma) / 2.0;
    imposta(1, leggi(1) + avanzo);
    imposta(NumPannelli, leggi(NumPannelli) + avanzo);
}

} // namespace velmora
