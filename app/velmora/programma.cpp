// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "app/velmora/programma.h"

#include "exercise/outfrm01.h"

namespace velmora {

ProgrammaVelmora::ProgrammaVelmora(Dichiarazioni& d, DipendenzeProgramma dipendenze)
{
    const Orologio* orologio = dipendenze.orologio;
    if (!orologio) {
        m_orologioReale = std::make_unique<OrologioReale>();
        orologio = m_orologioReale.get();
    }
    m_esercizio = std::make_unique<Esercizio>(d, *orologio, dipendenze.cue, dipendenze.generatore);
    m_principale = std::make_unique<frmMain>(d, *m_esercizio, dipendenze.principale);
    // Made hidden with the main window, and only shown and hidden afterwards.
    m_gioco = std::make_unique<OUTFrm01>(*m_esercizio);
    m_principale->setFinestraGioco(m_gioco.get());
    QObject::connect(m_principale.get(), &frmMain::fattoreCambiato, m_gioco.get(),
                     &OUTFrm01::setFattore);
}

// The windows go first: both hold the exercise.
ProgrammaVelmora::~ProgrammaVelmora()
{
    m_gioco.reset();
    m_principale.reset();
}

} // namespace velmora
