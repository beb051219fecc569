// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "levels/bancafrasi.h"

#include <cmath>

namespace velmora {

int slotEstratto(float r, int n)
{
    return static_cast<int>(std::floor(static_cast<double>(r) * n)) + 1;
}

QString FrasiLiv(int livello, float r)
{
    const auto frasi = frasiDelLivello(livello);
    if (frasi.empty())
        return {};
    const int k = slotEstratto(r, static_cast<int>(frasi.size()));
    if (k < 1 || k > static_cast<int>(frasi.size()))
        return {};
    return QString::fromUtf16(frasi[static_cast<size_t>(k - 1)]);
}

QString nomeLivello(int livello)
{
    return QStringLiteral("Livello %1").arg(livello + 10);
}

} // namespace velmora
