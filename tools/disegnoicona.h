#pragma once
// The program icon as a vector drawing: a blue A and a violet B in front of a yellow disc, on
// black. One drawing for every size, the window icon and the scalable one alike.

class QPainter;

namespace velmora {

// Draws the icon over the square (0, 0)-(lato, lato). `arrotondata`: rounded corners, as desktop
// menus show application icons; the window icon keeps the full square.
void disegnaIcona(QPainter& p, double lato, bool arrotondata);

} // namespace velmora
