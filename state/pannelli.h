// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Widths of the seven status-bar panels and their layout over the main window's width.

#include <array>
#include <functional>

namespace velmora {

constexpr int NumPannelli = 7;
// Design widths in twips; each is also the panel's minimum width.
inline constexpr std::array<double, NumPannelli> LarghezzePannelli = {
    1440, 1440, 1305.6, 1259.1, 1305.6, 1259.1, 1305.6};

// Lays the panels over the main window's width; `imposta` sets a panel's width (1-based) and
// returns the width the bar accepted.
void disponiPannelli(std::array<double, NumPannelli> attuali, double larghezzaFinestra,
                     double larghezzaBarra, const std::function<double(int, double)>& imposta,
                     const std::function<double(int)>& leggi);

} // namespace velmora
