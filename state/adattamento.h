// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// How large the windows are drawn on a screen. Their layout is in twips at the screen's logical
// resolution; where that would not fit the room the screen leaves (its work area less the window
// manager's frame), every length, font and picture of both windows is drawn smaller by one factor,
// the largest at which the whole window fits. Lengths in window units keep their values: only the
// pixels per unit change.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

namespace velmora {

// Below this a window would be too small to use; a screen that leaves less room gets it anyway.
constexpr double FattoreMinimo = 0.2;

struct Adattamento
{
    double fattore = 1; // at most 1: the share of the layout's own pixels per unit
    QSize finestra;     // the window's size in pixels at that factor, frame excluded
};

// The largest drawing of a window of `twips` at `dpi` dots per inch that fits `disponibile` with
// the frame `cornice` around it (pixels of the screen's logical coordinates). An unknown (empty)
// area leaves the layout as it is.
Adattamento adatta(QSizeF twips, QSizeF dpi, QMargins cornice, QSize disponibile);

// Where a window of `finestra` pixels with the frame `cornice` goes on `disponibile`: the frame's
// top-left corner, centred; a frame larger than the area keeps its top-left corner (menu bar,
// START) on it.
QPoint posizioneIniziale(const QRect& disponibile, QSize finestra, QMargins cornice = {});

} // namespace velmora
