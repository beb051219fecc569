// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "errori/raccolta.h"

#include "errori/lettere.h"
#include "errori/tentativo.h"

#include <algorithm>

namespace velmora {

namespace {
// Kinds a key has by what it is, whatever came before it: never an echo.
bool delTasto(TipoErrore t)
{
    return t == TipoErrore::Esc || t == TipoErrore::Correzione || t == TipoErrore::TastoTenuto ||
           t == TipoErrore::Pausa;
}

// The per-key kinds the attempt's reading replaces on its first wrong key: those that found no
// spelling rule for the key alone. A neighbour's key stays a slip for a letter added: a slip
// put right at once spells just like an added letter, and the keyboard says which is likelier.
bool sostituibile(TipoErrore perTasto, TipoErrore tentativo)
{
    return perTasto == TipoErrore::Altro || perTasto == TipoErrore::LetteraSaltata ||
           (perTasto == TipoErrore::TastoVicino && tentativo != TipoErrore::LetteraAggiunta);
}

// An attempt longer than its word by more than this shows none of the attempt's kinds: typing on
// costs nothing more.
constexpr qsizetype LettereInPiu = 6;
} // namespace

void RaccoltaErrori::azzera()
{
    *this = RaccoltaErrori();
}

void RaccoltaErrori::nuovaParola(int numFrase, QStringView frase, qsizetype i)
{
    chiudiTentativo();
    if (numFrase != m_fraseParola || frase != m_frase) {
        m_frase = frase.toString();
        m_fraseParola = numFrase;
        m_ultimaFrase = -1;
    }
    const Tratto t = trattoParola(frase, int(i) + 1);
    m_inizio = t.inizio;
    m_fine = t.fine;
    m_zonaInizio = std::min(i, t.inizio);
    m_zonaFine = t.fine;
    while (m_zonaFine < frase.size() && !lettere::diParola(frase[m_zonaFine]))
        ++m_zonaFine;
    --m_zonaFine;
    m_scritta.clear();
    m_aperto = m_chiuso = m_guasto = m_riconosciuto = false;
    m_primo = -1;
}

void RaccoltaErrori::chiudiTentativo()
{
    if (!m_aperto)
        return;
    m_aperto = false;
    m_chiuso = true;
    if (m_guasto || m_primo < 0)
        return;
    const auto tipo =
        leggiTentativo(QStringView(m_frase).sliced(m_inizio, m_fine - m_inizio), m_scritta);
    if (!tipo)
        return;
    // One mistake in the word: its kind on the first wrong key, the others its echoes.
    m_riconosciuto = true;
    if (sostituibile(m_tipoPrimo, *tipo))
        m_sbagli[size_t(m_primo)].tipo = *tipo;
    for (size_t j = size_t(m_primo) + 1; j < m_sbagli.size(); ++j)
        if (!delTasto(m_sbagli[j].tipo))
            m_sbagli[j].tipo = TipoErrore::Seguito;
}

void RaccoltaErrori::tasto(int numFrase, const TastoSbagliato& t, bool giusto)
{
    std::optional<TipoErrore> tipo;
    if (!giusto)
        tipo = classifica(t);
    Sbaglio s;
    s.frase = numFrase + 1;
    s.atteso = t.atteso;
    s.battuto = t.battuto;
    s.ripetuto = t.ripetuto;
    if (!t.atteso) {
        // Before or after a phrase: no word, no place to follow.
        chiudiTentativo();
        m_ultimaFrase = -1;
        if (tipo) {
            s.tipo = *tipo;
            m_sbagli.push_back(std::move(s));
        }
        return;
    }

    const qsizetype i = qsizetype(t.posizione) - 1;
    if (numFrase != m_fraseParola || i < m_zonaInizio || i > m_zonaFine || t.frase != m_frase)
        nuovaParola(numFrase, t.frase, i);
    const bool dopoUnoSbagliato =
        m_ultimoSbagliato && m_ultimaFrase == numFrase && m_ultimaPosizione == t.posizione;
    m_ultimaFrase = numFrase;
    m_ultimaPosizione = t.posizione;
    m_ultimoSbagliato = !giusto;

    // The attempt: letters typed from the word's first place on; the first other key ends it.
    bool nelTentativo = false;
    if (!m_chiuso && i >= m_inizio) {
        if (lettere::diParola(t.battuto)) {
            m_aperto = true;
            nelTentativo = true;
            if (t.ripetuto || m_scritta.size() > m_fine - m_inizio + LettereInPiu)
                m_guasto = true;
            else
                m_scritta += t.battuto;
        } else {
            chiudiTentativo();
        }
    }

    if (tipo) {
        s.posizione = t.posizione;
        s.parola = QStringView(m_frase).sliced(m_inizio, m_fine - m_inizio).toString();
        s.tipo = *tipo;
        if (!delTasto(*tipo) && (dopoUnoSbagliato || m_riconosciuto))
            s.tipo = TipoErrore::Seguito;
        m_sbagli.push_back(std::move(s));
        if (nelTentativo && m_primo < 0) {
            m_primo = qsizetype(m_sbagli.size()) - 1;
            m_tipoPrimo = *tipo;
        }
    }
    // The phrase's last letter ends its last word's attempt.
    if (giusto && i + 1 == t.frase.size())
        chiudiTentativo();
}

} // namespace velmora
