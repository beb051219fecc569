// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The exercise program put together: its state, its clock, the exercise, and the two windows that
// show it, each knowing the exercise but not the other window.

#include "controller/esercizio.h"
#include "mainwindow/frmmain.h"
#include "state/dichiarazioni.h"
#include "state/orologio.h"

#include <memory>

namespace velmora {

class Generatore;
class OUTFrm01;

struct DipendenzeProgramma
{
    const Orologio* orologio = nullptr; // the real clock when null
    Generatore* generatore = nullptr;   // the program's own when null
    LettoreCue cue;                     // real cue players when null
    Dipendenze principale;
};

class ProgrammaVelmora
{
  public:
    explicit ProgrammaVelmora(Dichiarazioni& d, DipendenzeProgramma dipendenze = {});
    ~ProgrammaVelmora();
    ProgrammaVelmora(const ProgrammaVelmora&) = delete;
    ProgrammaVelmora& operator=(const ProgrammaVelmora&) = delete;

    Esercizio& esercizio() { return *m_esercizio; }
    frmMain& principale() { return *m_principale; }
    OUTFrm01& gioco() { return *m_gioco; }

  private:
    std::unique_ptr<OrologioReale> m_orologioReale;
    std::unique_ptr<Esercizio> m_esercizio;
    std::unique_ptr<frmMain> m_principale;
    std::unique_ptr<OUTFrm01> m_gioco;
};

} // namespace velmora
