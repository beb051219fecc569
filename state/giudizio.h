// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Judging one typed character against the phrase still to be typed.

#include "state/dichiarazioni.h"

#include <QChar>

namespace velmora {

constexpr char16_t TastoEsc = 27;
constexpr char16_t TastoInvio = 13;
constexpr char16_t TastoCancella = 8;

struct EsitoTasto
{
    bool esc = false;    // the window must hide
    bool giusto = false; // Click when true, Ping otherwise
};

// Applies one key to the state: counters, colours, the tail, the active flag.
EsitoTasto giudicaTasto(Dichiarazioni& d, QChar tasto);

} // namespace velmora
