// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/punteggio.h"

#include "state/formati.h"

#include <cmath>

namespace velmora {

std::optional<long long> BattuteMinuto(long long numBattute, double secondi)
{
    // The negated test also catches NaN, so zero, negative or NaN seconds give an unset rate.
    if (!(secondi > 0))
        return std::nullopt;
    // 250 keystrokes in 90 seconds give 250 × 60 / 90 = 166.67, floored to 166.
    return static_cast<long long>(std::floor(static_cast<double>(numBattute) * 60.0 / secondi));
}

QString NomeEsercizio(int livello)
{
    // Level 1 gives " VelmoraLettere Liv11".
    return QStringLiteral(" VelmoraLettere Liv") + QString::number(livello + 10);
}

QString formatoDisplay(std::optional<long long> numero)
{
    if (!numero)
        return QStringLiteral(" -");
    // 166 gives " 166".
    return QLatin1Char(' ') + QString::number(*numero);
}

QString TestoRisultato(const QString& nomeAlunno, const QString& nomeEsercizio, int livello,
                       std::optional<long long> battuteMinuto, long long numErrori)
{
    const QChar lf(u'\n');
    QString t;
    t += lf;
    t += QStringLiteral("Alunno ") + nomeAlunno + QStringLiteral(",   l'esercizio è finito !") + lf;
    t += QStringLiteral("Scrivi i tuoi risultati.") + lf;
    t += lf;
    t += QStringLiteral("Esercizio : ") + campo(nomeEsercizio, 22) + lf;
    // The level uses the same +10 offset as NomeEsercizio.
    t += QStringLiteral("Livello   : ") +
         campo(QLatin1Char(' ') + QString::number(livello + 10), 10) + lf;
    t += QStringLiteral("Battute/m : ") + campo(formatoDisplay(battuteMinuto), 10) + lf;
    // The error count is always set, so it never reads " -".
    t += QStringLiteral("Errori    : ") + campo(formatoDisplay(numErrori), 10) + lf;
    return t;
}

} // namespace velmora
