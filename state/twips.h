// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Lengths of the window definitions are twips: 1/1440 inch, 15 to a pixel at 96 dpi.

#include <QPaintDevice>
#include <cmath>

namespace velmora {

inline double twipsAPixel(double twips, double dpi)
{
    return twips * dpi / 1440.0;
}
inline int twipsAPixelIntero(double twips, double dpi)
{
    return static_cast<int>(std::lround(twipsAPixel(twips, dpi)));
}
inline double pixelATwips(double pixel, double dpi)
{
    return pixel * 1440.0 / dpi;
}

} // namespace velmora
