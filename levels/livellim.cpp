// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "levels/livellim.h"

#include "levels/bancafrasi.h"
#include "levels/generatore.h"

namespace velmora {

void CaricaLivello(Dichiarazioni& d, int livello, ScatolaLivelli& scatola)
{
    // Uses the shared generator and the current time of day as the seed.
    CaricaLivello(d, livello, scatola, generatore(), secondiDaMezzanotte());
}

void CaricaLivello(Dichiarazioni& d, int livello, ScatolaLivelli& scatola, Generatore& g,
                   float seme)
{
    // Level 1 selects index 0; level 0 selects -1, no entry.
    scatola.selezionaIndice(static_cast<qint16>(livello - 1));
    scatola.ridisegnaSubito();
    // The reseed comes before the draw, so the phrase depends on this call's seed and the reseed
    // count.
    g.semina(seme);
    QString risultato;
    if (livello >= 1 && livello <= NumLivelli)
        risultato = FrasiLiv(livello, g.prossimo());
    else
        scatola.messaggio(MessaggioScegliLivello);
    // Frase is always overwritten, even with an empty string after the message.
    d.Frase = risultato;
}

} // namespace velmora
