// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// A desktop panel along the bottom of the screen, as a taskbar is: a dock window that reserves its
// strip (a strut), so the window manager leaves it out of the work area. Runs until killed.
// Usage: pannello HEIGHT (device pixels)

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
xcb_atom_t atomo(xcb_connection_t* c, const char* nome)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nome)), nome), nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (r)
        a = r->atom;
    std::free(r);
    return a;
}
} // namespace

int main(int argc, char* argv[])
{
    const int altezza = argc > 1 ? std::atoi(argv[1]) : 0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (altezza <= 0 || xcb_connection_has_error(c))
        return 2;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t valori[] = {0x404040u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0,
                      static_cast<int16_t>(s->height_in_pixels - altezza), s->width_in_pixels,
                      static_cast<uint16_t>(altezza), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL, valori);
    const xcb_atom_t dock = atomo(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atomo(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's strip.
    const uint32_t strut[12] = {0, 0, 0, static_cast<uint32_t>(altezza), 0, 0, 0, 0,
                                0, 0, 0, s->width_in_pixels - 1u};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atomo(c, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atomo(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL,
                        32, 4, strut);
    // Placed where it asks to be (USPosition, USSize), not where the window manager would choose.
    const uint32_t misure[18] = {1u | 2u, 0, static_cast<uint32_t>(s->height_in_pixels - altezza),
                                 s->width_in_pixels, static_cast<uint32_t>(altezza)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, misure);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 7,
                        "pannello");
    xcb_map_window(c, w);
    xcb_flush(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c))
        std::free(e);
    xcb_disconnect(c);
    return 0;
}
