// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The Italian keyboard (ISO layout) as a map of where each character's key is.

#include <QChar>

namespace velmora {

// The two characters are on keys that touch, or on one key at another level (Shift, AltGr).
// False when either is on no key of the map (Tab, Space, Backspace, Esc).
bool tastiVicini(QChar a, QChar b);

} // namespace velmora
