// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "levels/bancafrasi.h"

#include <cmath>

namespace velmora {

// Multiplies in double and floors, so every r in [0, 1) maps to a slot in 1..n: with n = 25, r = 0
// gives 1, r = 0.5 gives floor(12.5) + 1 = 13, and r = 0.99 gives floor(24.75) + 1 = 25.
int slotEstratto(float r, int n)
{
    return static_cast<int>(std::floor(static_cast<double>(r) * n)) + 1;
}

QString FrasiLiv(int livello, float r)
{
    const auto frasi = frasiDelLivello(livello);
    if (frasi.empty())
        return {};
    // An r outside [0, 1) can push k past either end, such as r = 1 with 25 phrases giving 26; the
    // check below turns that into an empty phrase rather than a read outside the list.
    const int k = slotEstratto(r, static_cast<int>(frasi.size()));
    if (k < 1 || k > static_cast<int>(frasi.size()))
        return {};
    return QString::fromUtf16(frasi[static_cast<size_t>(k - 1)]);
}

QString nomeLivello(int livello)
{
    // The shown number is the level plus ten, so level 1 reads "Livello 11" and level 10 reads
    // "Livello 20".
    return QStringLiteral("Livello %1").arg(livello + 10);
}

QString contenutoLivello(int livello)
{
    // From what each list drills, in the order of its slots.
    static const char16_t* const contenuti[NumLivelli] = {
        u"c dura e dolce, cc",
        u"m/mm, z/zz",
        u"qu/cqu, v/vv",
        u"v/vv, b, ò finale",
        u"ò, à, ù finali",
        u"ù, è/é, ì finali",
        u"ì finale, virgole, punto",
        u"punto, apostrofo, maiuscole",
        u"maiuscole e nomi propri",
        u"frasi intere con maiuscole e punteggiatura",
    };
    // Levels 1..10 index the table at livello - 1, and anything else yields an empty string.
    if (livello < 1 || livello > NumLivelli)
        return {};
    return QString::fromUtf16(contenuti[livello - 1]);
}

QString etichettaLivello(int livello)
{
    const QString contenuto = contenutoLivello(livello);
    // When contenutoLivello is empty, outside 1..10, the label is the bare name with no dash.
    return contenuto.isEmpty() ? nomeLivello(livello)
                               : QStringLiteral("%1 — %2").arg(nomeLivello(livello), contenuto);
}

} // namespace velmora
