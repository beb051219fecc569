// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Follows DatiErrori.csv while pupils append to it, as the results files are followed: each
// reading returns the lines added since the previous one; a file replaced, shrunk or rewritten is
// read again from the start. Older results folders have no such file: that is no fault.

#include "registro/datierrori.h"
#include "registro/lettore.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace velmora::registro {

struct LetturaErrori
{
    StatoFile file;
    quint64 generazione = 0;
    bool daCapo = false; // the lines below replace all those read before
    LottoErrori lotto;

    bool cambiata() const
    {
        return daCapo || !lotto.righe.empty() || !lotto.nomi.isEmpty() || file.illeggibili > 0;
    }
};

class LettoreErrori
{
  public:
    // The file is looked for in `cartella` in any letter case.
    explicit LettoreErrori(const QString& cartella);
    LetturaErrori leggi();

  private:
    void ricomincia();
    void elabora(QByteArrayView blocco, LetturaErrori& l);

    QString m_cartella;
    AnalizzatoreErrori m_analizzatore;
    QString m_percorso;
    bool m_letto = false; // read at least once
    dev_t m_dispositivo = 0;
    ino_t m_inode = 0;
    qint64 m_posizione = 0;
    QByteArray m_coda; // the last bytes read, to notice a file rewritten in place
    DivisoreRighe m_righe;
};

} // namespace velmora::registro
