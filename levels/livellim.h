// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// CaricaLivello: the one way to obtain a phrase of a level.

#include "state/dichiarazioni.h"

#include <QString>

namespace velmora {

// The level box as CaricaLivello sees it.
class ScatolaLivelli
{
  public:
    virtual ~ScatolaLivelli() = default;
    // Selects list index i (-1: none) without running the box's change command.
    virtual void selezionaIndice(int indice) = 0;
    virtual void ridisegnaSubito() = 0;
    // Modal message with an OK button and the application title.
    virtual void messaggio(const QString& testo) = 0;
};

inline const QString MessaggioScegliLivello = QStringLiteral("Scegli il livello");

// Selects the level in the box, reseeds, draws a phrase of the level into Frase; for a level
// outside 1..10 shows "Scegli il livello" and leaves Frase empty.
class Generatore;

// Draws a phrase of the level into `Frase`, reseeding the generator with `seme` (the time of day)
// first; the level box selects the level, and says "Scegli il livello" when there is none.
void CaricaLivello(Dichiarazioni& d, int livello, ScatolaLivelli& scatola);
void CaricaLivello(Dichiarazioni& d, int livello, ScatolaLivelli& scatola, Generatore& generatore,
                   float seme);

} // namespace velmora
