// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/formati.h"

#include <cmath>

namespace velmora {

QString formatoZeri(double valore, int cifre)
{
    // The magnitude is rounded halves up and the sign is put back afterwards, so -2.5 becomes -3
    // and formatoZeri(7.5, 4) gives " 0008 ".
    const double arrotondato = std::floor(std::fabs(valore) + 0.5);
    QString numero = QString::number(arrotondato, 'f', 0).rightJustified(cifre, QLatin1Char('0'));
    // A value that rounds to zero, such as -0.4, prints without a minus sign.
    if (valore < 0 && arrotondato != 0)
        numero.prepend(QLatin1Char('-'));
    return QLatin1Char(' ') + numero + QLatin1Char(' ');
}

QString formatoIntero(long long valore)
{
    return QString::number(valore);
}

QString campo(const QString& testo, int n)
{
    // A text of exactly n characters comes back unchanged; a longer one loses its tail.
    if (testo.size() >= n)
        return testo.left(n);
    return testo + QString(n - testo.size(), QLatin1Char(' '));
}

} // namespace velmora
