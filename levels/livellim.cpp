// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "levels/livellim.h"

#include "levels/bancafrasi.h"
#include "levels/generatore.h"

namespace velmora {

void CaricaLivello(Dichiarazioni& d, int livello, ScatolaLivelli& scatola)
{
    scatola.selezionaIndice(static_cast<qint16>(livello - 1));
    scatola.ridisegnaSubito();
    generatore().semina(secondiDaMezzanotte());
    QString risultato;
    if (livello >= 1 && livello <= NumLivelli)
        risultato = FrasiLiv(livello, generatore().prossimo());
    else
        scatola.messaggio(MessaggioScegliLivello);
    d.Frase = risultato;
}

} // namespace velmora
