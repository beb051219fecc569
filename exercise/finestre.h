// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// What the game window needs of the main window.

#include "levels/livellim.h"

namespace velmora {

class Mci;

class FinestraPrincipale
{
  public:
    virtual ~FinestraPrincipale() = default;
    // Selected index of the level box, -1 when none.
    virtual int indiceLivello() const = 0;
    virtual ScatolaLivelli& scatolaLivelli() = 0;
    // The background music player.
    virtual Mci& musica() = 0;
    // Empties the title label and shows the result as the shadowed text block.
    virtual void mostraRisultato(const QString& testo) = 0;
    // Width of the main window in twips, for the status bar layout.
    virtual double larghezzaTwips() const = 0;
};

} // namespace velmora
