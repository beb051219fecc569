// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The program icon as a vector drawing: a blue A and a violet B in front of a yellow disc, on
// black. One drawing for every size, the window icon and the scalable one alike.

class QPainter;

namespace velmora {

// Draws the icon over the square (0, 0)-(lato, lato). `arrotondata`: rounded corners, as desktop
// menus show application icons; the window icon keeps the full square.
void disegnaIcona(QPainter& p, double lato, bool arrotondata);

// The register's icon over the same square: a class register, its ruled page crossed by a rising
// red line of progress.
void disegnaIconaRegistro(QPainter& p, double lato);

} // namespace velmora
