// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/letturaelenco.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora {

// Shared with the thread that reads: it may outlive the reader if the share never answers.
struct LetturaElenco::Stato
{
    std::mutex m;
    std::condition_variable fatto;
    bool inCorso = false; // one read at a time: a hung share holds one thread, not one a prompt
    QString percorso;     // of the read under way or arrived
    std::optional<ElencoAlunni> arrivato;
};

LetturaElenco::LetturaElenco() : m_stato(std::make_shared<Stato>()) {}

LetturaElenco::~LetturaElenco() = default;

ElencoAlunni LetturaElenco::leggi(const QString& percorso, int attesaMs)
{
    if (percorso != m_percorso) {
        m_percorso = percorso;
        m_ultimo = ElencoAlunni();
    }
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::milliseconds(attesaMs);
    std::unique_lock blocco(m_stato->m);
    const auto prendi = [this] {
        if (!m_stato->arrivato)
            return;
        ElencoAlunni e = std::move(*m_stato->arrivato);
        m_stato->arrivato.reset();
        if (m_stato->percorso != m_percorso)
            return;
        if (e.errore.isEmpty())
            m_ultimo = std::move(e);
        else
            qWarning("%s: %s", qPrintable(m_stato->percorso), qPrintable(e.errore));
    };
    const auto avvia = [this, &percorso] {
        m_stato->inCorso = true;
        m_stato->percorso = percorso;
        std::thread([stato = m_stato, percorso] {
            ElencoAlunni e = leggiElencoAlunni(percorso);
            const std::lock_guard g(stato->m);
            stato->arrivato = std::move(e);
            stato->inCorso = false;
            stato->fatto.notify_all();
        }).detach();
    };
    prendi();
    // A read started before this call may have missed a change: this call's own read counts.
    bool mia = !m_stato->inCorso;
    if (mia)
        avvia();
    while (attesaMs > 0) {
        if (!m_stato->fatto.wait_until(blocco, scadenza, [this] { return !m_stato->inCorso; }))
            break;
        prendi();
        if (mia)
            break;
        mia = true;
        avvia();
    }
    return m_ultimo;
}

} // namespace velmora
