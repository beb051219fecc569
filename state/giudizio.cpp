// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/giudizio.h"

namespace velmora {

EsitoTasto giudicaTasto(Dichiarazioni& d, QChar tasto)
{
    EsitoTasto esito;
    if (tasto.unicode() == TastoEsc) {
        d.FraseAttiva = false;
        d.Abbandono = true;
        esito.esc = true;
    }
    if (!d.FraseRestante.isEmpty() && d.FraseRestante.front() == tasto) {
        const qsizetype c = d.Frase.size() - d.FraseRestante.size() + 1;
        // After an abandoned exercise the tail may not belong to Frase any more: colour only
        // positions that exist.
        if (c >= 1 && c <= d.Frase.size() && c <= MaxLettere)
            d.ColoreLettera[static_cast<size_t>(c)] = BluScuro;
        d.FraseRestante.remove(0, 1);
        ++d.NumBattute;
        esito.giusto = true;
    } else {
        ++d.NumErrori;
    }
    if (d.FraseRestante.isEmpty())
        d.FraseAttiva = false;
    return esito;
}

} // namespace velmora
