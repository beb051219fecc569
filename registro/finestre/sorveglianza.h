// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Keeps reading the results while the register is open, in a thread of its own so a slow or
// stalled network share never freezes the window. A check every second reopens the file (shares
// send no change notifications); where notifications do arrive they make the check at once.

#include "registro/lettore.h"
#include "registro/lettoreerrori.h"

#include <QObject>
#include <QThread>
#include <memory>

namespace velmora::registro {

struct OpzioniSorveglianza
{
    int intervalloMs = 1000;
    bool notifiche = true;  // false: only the periodic check, as on a network share
    int verificaMs = 30000; // every byte read is checked again this often, while files change
};

class Sorveglianza : public QObject
{
    Q_OBJECT
  public:
    explicit Sorveglianza(OpzioniSorveglianza opzioni = {}, QObject* parent = nullptr);
    ~Sorveglianza() override;
    // Starts following the results of a folder (or one file when `fisso`), from the beginning.
    // The readings that follow carry `generazione`.
    void segui(const QString& csv, const QString& testo, bool fisso, quint64 generazione);

  signals:
    // A reading, or a part of a long one (Lettura::finita false). Shared, not copied: a part
    // holds a hundred thousand records.
    void letto(std::shared_ptr<const velmora::registro::Lettura> lettura);
    // What is new in DatiErrori.csv beside the results, after the reading of the records that
    // came with it; only when something changed. A source of one file has none.
    void lettiErrori(std::shared_ptr<velmora::registro::LetturaErrori> lettura);
    void seguiInThread(const QString& csv, const QString& testo, bool fisso, quint64 generazione);

  private:
    QThread m_thread;
};

} // namespace velmora::registro

Q_DECLARE_METATYPE(std::shared_ptr<const velmora::registro::Lettura>)
Q_DECLARE_METATYPE(std::shared_ptr<velmora::registro::LetturaErrori>)
