// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "errori/raccolta.h"

namespace velmora {

void RaccoltaErrori::aggiungi(int numFrase, const TastoSbagliato& t)
{
    Sbaglio s;
    s.frase = numFrase + 1;
    s.atteso = t.atteso;
    s.battuto = t.battuto;
    s.ripetuto = t.ripetuto;
    s.tipo = classifica(t);
    if (t.atteso) {
        s.posizione = t.posizione;
        s.parola = parolaDi(t.frase, t.posizione);
    }
    m_sbagli.push_back(std::move(s));
}

} // namespace velmora
