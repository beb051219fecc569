// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/dichiarazioni.h"

namespace velmora {

QRgb colorePalette(int indice)
{
    static constexpr std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    // Masking with 15 maps every int, negative ones included, onto 0..15, so at() never throws.
    // For example, 17 gives palette 1 and -1 gives palette 15.
    return palette.at(static_cast<size_t>(indice & 15));
}

QString ACapo()
{
    return QStringLiteral("\r\n");
}

qint16 frasiPerLivello(int livello)
{
    // Integer division makes levels 0 to 2 give 4 repetitions, 3 to 5 give 5, and level 9 gives 7.
    return static_cast<qint16>(4 + livello / 3);
}

} // namespace velmora
