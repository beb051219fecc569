// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The wrong keys of one exercise, each with its place in the phrase and its kind, kept until the
// exercise's record is written.

#include "errori/classificatore.h"

#include <QString>
#include <optional>
#include <vector>

namespace velmora {

// One wrong key as the results keep it.
struct Sbaglio
{
    int frase = 0;               // 1-based repetition
    int posizione = 0;           // 1-based position in the phrase; 0 when nothing was expected
    std::optional<QChar> atteso; // none in a pause or after the phrase
    QChar battuto;
    QString parola; // the word it falls in; empty when nothing was expected
    bool ripetuto = false;
    TipoErrore tipo = TipoErrore::Altro;

    bool operator==(const Sbaglio&) const = default;
};

class RaccoltaErrori
{
  public:
    // A new exercise begins.
    void azzera() { m_sbagli.clear(); }
    // A wrong key of repetition `numFrase` (0-based), as the exercise judged it.
    void aggiungi(int numFrase, const TastoSbagliato& t);
    const std::vector<Sbaglio>& sbagli() const { return m_sbagli; }

  private:
    std::vector<Sbaglio> m_sbagli;
};

} // namespace velmora
