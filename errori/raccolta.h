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

// Keeps every wrong key with its kind while the exercise runs, and reads the keys typed within
// each word together. A wrong key that follows a mistake is an echo (Seguito): the key before it
// was wrong at the same place (the phrase waits on a wrong key, so a pupil who goes on typing her
// own word makes several), or it comes after the first wrong key of a word whose attempt showed
// one of the attempt's kinds. The attempt is the letters typed from the word's first key to the
// first key that is no letter (the pupil's space, a mark, Enter...) or the end of the phrase.
class RaccoltaErrori
{
  public:
    // A new exercise begins.
    void azzera();
    // A key of repetition `numFrase` (0-based) as the exercise judged it: a wrong one is kept, a
    // right one only goes into its word's attempt.
    void tasto(int numFrase, const TastoSbagliato& t, bool giusto);
    // A wrong key.
    void aggiungi(int numFrase, const TastoSbagliato& t) { tasto(numFrase, t, false); }
    const std::vector<Sbaglio>& sbagli() const { return m_sbagli; }

  private:
    void nuovaParola(int numFrase, QStringView frase, qsizetype i);
    void chiudiTentativo();

    std::vector<Sbaglio> m_sbagli;

    // The last key judged in a phrase: an echo follows a wrong one at the same place.
    int m_ultimaFrase = -1;
    int m_ultimaPosizione = 0;
    bool m_ultimoSbagliato = false;

    // The word being typed, and what the pupil typed for it.
    QString m_frase;
    int m_fraseParola = -1;
    qsizetype m_inizio = 0; // the word's letters
    qsizetype m_fine = 0;
    qsizetype m_zonaInizio = 0; // the places whose keys belong to it: separators after it too
    qsizetype m_zonaFine = -1;
    QString m_scritta;     // the attempt's letters
    bool m_aperto = false; // the attempt has begun and not ended
    bool m_chiuso = false; // it has ended
    bool m_guasto = false; // a held key or too many letters: it cannot be read
    bool m_riconosciuto = false;
    qsizetype m_primo = -1; // in m_sbagli: the attempt's first wrong key
    TipoErrore m_tipoPrimo = TipoErrore::Altro;
};

} // namespace velmora
