// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// alunni.txt read off the caller's thread: the class list often sits on a network share, and a
// share that hangs must not hang the name prompt or the register.

#include "results/elencoalunni.h"

#include <memory>

namespace velmora {

class LetturaElenco
{
  public:
    LetturaElenco();
    ~LetturaElenco();
    LetturaElenco(const LetturaElenco&) = delete;
    LetturaElenco& operator=(const LetturaElenco&) = delete;

    // Reads the list at `percorso`, waiting for it at most `attesaMs`: the list read then, or
    // else the last one read of that file (empty if none was). A read still hanging is not
    // started again: its list counts when it arrives. A file that cannot be read keeps the last
    // list; a file that is gone is an empty list.
    ElencoAlunni leggi(const QString& percorso, int attesaMs);

  private:
    struct Stato;
    std::shared_ptr<Stato> m_stato;
    QString m_percorso;
    ElencoAlunni m_ultimo;
};

} // namespace velmora
