// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "errori/tastiera.h"

#include "state/giudizio.h"

#include <cmath>
#include <optional>

namespace velmora {

namespace {
struct Posizione
{
    int riga = 0;
    double x = 0; // in key widths, from the left edge of the keyboard
};

// The rows of the Italian ISO keyboard, each as its plain, Shift and AltGr characters, with where
// its first key begins: the rows are staggered by a fraction of a key.
struct Riga
{
    double inizio;
    const char16_t* base;
    const char16_t* maiuscole;
    const char16_t* altgr; // a space where the key has nothing
};
constexpr Riga Righe[] = {
    {0.0, u"\\1234567890'ì", u"|!\"£$%&/()=?^", u"             "},
    {1.5, u"qwertyuiopè+", u"QWERTYUIOPé*", u"  €       []"},
    {1.75, u"asdfghjklòàù", u"ASDFGHJKLç°§", u"         @# "},
    {1.25, u"<zxcvbnm,.-", u">ZXCVBNM;:_", u"           "},
};
// Enter spans the ends of the second and third rows.
constexpr Posizione InvioSopra{1, 13.5};
constexpr Posizione InvioSotto{2, 13.75};

std::optional<Posizione> posizione(QChar c)
{
    for (int r = 0; r < int(std::size(Righe)); ++r)
        for (const char16_t* livello : {Righe[r].base, Righe[r].maiuscole, Righe[r].altgr})
            for (int i = 0; livello[i]; ++i)
                if (livello[i] == c.unicode() && livello[i] != u' ')
                    return Posizione{r, Righe[r].inizio + i};
    return std::nullopt;
}

bool vicine(Posizione a, Posizione b)
{
    const double dx = std::abs(a.x - b.x);
    if (a.riga == b.riga)
        return dx < 1.01;
    // A key of the next row touches those it overlaps.
    return std::abs(a.riga - b.riga) == 1 && dx < 0.99;
}
} // namespace

bool tastiVicini(QChar a, QChar b)
{
    const bool invioA = a.unicode() == TastoInvio;
    const bool invioB = b.unicode() == TastoInvio;
    if (invioA && invioB)
        return true;
    if (invioA || invioB) {
        const auto p = posizione(invioA ? b : a);
        return p && (vicine(*p, InvioSopra) || vicine(*p, InvioSotto));
    }
    const auto pa = posizione(a);
    const auto pb = posizione(b);
    return pa && pb && vicine(*pa, *pb);
}

} // namespace velmora
