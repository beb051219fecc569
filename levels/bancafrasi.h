// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The phrase lists of the ten levels, slots 1..N in teaching order.

#include <QString>
#include <array>
#include <span>

namespace velmora {

constexpr int NumLivelli = 10;

// Phrases of a level (1..10), slot k at index k - 1; empty for any other level.
std::span<const char16_t* const> frasiDelLivello(int livello);

// A word the bank once spelt otherwise, and the phrase that now spells it right. Wrong keys
// recorded before the mend may carry the kind "variante" for it.
struct GrafiaCorretta
{
    const char16_t* frase; // as the bank has it now
    const char16_t* prima; // the old spelling
    const char16_t* ora;   // the standard one, in the phrase
};
std::span<const GrafiaCorretta> grafieCorrette();

// Slot drawn for a generator value r in [0, 1): Int(r * N) + 1.
int slotEstratto(float r, int n);

// FrasiLiv01..FrasiLiv10: the phrase of the level at the slot a generator value picks.
QString FrasiLiv(int livello, float r);

// Name shown to the pupil: "Livello 11" for level 1.
QString nomeLivello(int livello);
// What a level drills, for a teacher who does not know the bank: "m/mm, z/zz" for level 2.
// Empty for any other level.
QString contenutoLivello(int livello);
// The name and what it drills, "Livello 12 — m/mm, z/zz": for the register, never for the pupil.
QString etichettaLivello(int livello);

} // namespace velmora
