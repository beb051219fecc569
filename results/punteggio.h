// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Score of a completed exercise and the result text shown on the main window.

#include <QString>
#include <optional>

namespace velmora {

// Keystrokes per minute, floored; unset when no time has passed.
std::optional<long long> BattuteMinuto(long long numBattute, double secondi);

// " VelmoraLettere Liv" followed by level + 10.
QString NomeEsercizio(int livello);

// " ####0": a space and the digits; an unset rate reads " -".
QString formatoDisplay(std::optional<long long> numero);

QString TestoRisultato(const QString& nomeAlunno, const QString& nomeEsercizio, int livello,
                       std::optional<long long> battuteMinuto, long long numErrori);

} // namespace velmora
