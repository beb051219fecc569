// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/adattamento.h"

#include "state/twips.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// The layout is turned into logical pixels, and one factor is taken from the tighter of the two
// axes. That factor is kept at 1 or below and at FattoreMinimo or above. Example: a base of
// 1200x900 in a room of 960x900 gives ratios 0.8 and 1.0, so the factor is 0.8 and the window
// 960x720.
Adattamento adatta(QSizeF twips, QSizeF dpi, QMargins cornice, QSize disponibile)
{
    const QSizeF base(twipsAPixel(twips.width(), dpi.width()),
                      twipsAPixel(twips.height(), dpi.height()));
    const QSize intera(static_cast<int>(std::lround(base.width())),
                       static_cast<int>(std::lround(base.height())));
    // An empty area or an empty layout returns factor 1 at the rounded size, so the ratios below
    // never divide by a zero side.
    if (disponibile.isEmpty() || base.isEmpty())
        return {1, intera};
    const QSize spazio = disponibile.shrunkBy(cornice);
    const double fattore =
        std::clamp(std::min(spazio.width() / base.width(), spazio.height() / base.height()),
                   FattoreMinimo, 1.0);
    // A layout that already fits keeps lround's size instead of going through the floor below.
    if (fattore == 1)
        return {1, intera};
    // Whole pixels that never pass the room: rounding up could put the edge one pixel past it.
    auto pixel = [fattore](double lato, int massimo) {
        // The 1e-9 stops a product such as 1200 x 0.8, which should be 960, from flooring to 959
        // when it is computed as 959.999.... Each side is capped at the room, which counts as at
        // least one pixel.
        return std::min(static_cast<int>(std::floor(lato * fattore + 1e-9)), std::max(massimo, 1));
    };
    return {fattore,
            QSize(pixel(base.width(), spazio.width()), pixel(base.height(), spazio.height()))};
}

// Example: on a 1920x1080 area at 0,0, QRect's centre is (959,539), and an 800x600 window with a
// 5-pixel frame is 810x610 outside, so its corner goes to (554,234).
QPoint posizioneIniziale(const QRect& disponibile, QSize finestra, QMargins cornice)
{
    const QSize esterna = finestra.grownBy(cornice);
    const QPoint centrata =
        disponibile.center() - QPoint(esterna.width() / 2, esterna.height() / 2);
    // Only the left and top are clamped, so an oversized frame runs past the right and bottom
    // edges, not the top-left ones.
    return {std::max(disponibile.left(), centrata.x()), std::max(disponibile.top(), centrata.y())};
}

} // namespace velmora
