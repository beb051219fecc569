// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Number and field formats shown on the game window and used by the result text.

#include <QString>

namespace velmora {

// " 0000 " style: a space, the number rounded (halves up) with at least `cifre` digits, a space.
QString formatoZeri(double valore, int cifre);
// "0": the whole number alone.
QString formatoIntero(long long valore);
// The text followed by spaces up to n characters, or cut to its first n.
QString campo(const QString& testo, int n);

} // namespace velmora
