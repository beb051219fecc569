// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The blocks read from a file that grows, cut into lines.

#include <QByteArray>
#include <QByteArrayView>
#include <cerrno>
#include <unistd.h>

namespace velmora::registro {

// Reads `n` bytes at `da`, fewer only at the end of the file; -1 on an error (errno says which).
inline qint64 leggiTutto(int fd, char* dove, qint64 n, qint64 da)
{
    qint64 letti = 0;
    while (letti < n) {
        const ssize_t r = ::pread(fd, dove + letti, size_t(n - letti), da + letti);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        letti += r;
    }
    return letti;
}

class DivisoreRighe
{
  public:
    // No record is this long: a file without line ends (opened by mistake) is not held in memory.
    static constexpr qsizetype RigaMassima = 64 * 1024;

    // Hands each whole line of `blocco` (without its '\n') to `riga`, the one held back from the
    // blocks before first; keeps a last line without its end for the next block. A line longer
    // than RigaMassima is not handed over but skipped up to its end; returns how many such lines
    // began in this block.
    template <typename F> int dividi(QByteArrayView blocco, F&& riga)
    {
        const auto intera = [&](QByteArrayView testo) {
            if (m_scarta)
                m_scarta = false;
            else
                riga(testo);
        };
        qsizetype inizio = 0;
        if (!m_inAttesa.isEmpty() || m_scarta) {
            // The line held back ends in this block: joined on its own, the block is not copied.
            const qsizetype fine = blocco.indexOf('\n');
            if (fine < 0) {
                if (!m_scarta)
                    m_inAttesa += blocco.toByteArray();
                inizio = blocco.size();
            } else {
                if (!m_scarta)
                    m_inAttesa += blocco.first(fine).toByteArray();
                intera(m_inAttesa);
                m_inAttesa.clear();
                inizio = fine + 1;
            }
        }
        for (;;) {
            const qsizetype fine = inizio < blocco.size() ? blocco.indexOf('\n', inizio) : -1;
            if (fine < 0)
                break;
            intera(blocco.sliced(inizio, fine - inizio));
            inizio = fine + 1;
        }
        if (inizio < blocco.size())
            m_inAttesa += blocco.sliced(inizio).toByteArray(); // a copy: the block is reused
        if (m_inAttesa.size() <= RigaMassima)
            return 0;
        m_scarta = true;
        m_inAttesa.clear();
        return 1;
    }

    // A last line without its end, unless it is one being skipped.
    const QByteArray& inAttesa() const { return m_inAttesa; }
    bool inUnaRigaTroppoLunga() const { return m_scarta; }
    void svuota()
    {
        m_inAttesa.clear();
        m_scarta = false;
    }

  private:
    QByteArray m_inAttesa;
    bool m_scarta = false;
};

} // namespace velmora::registro
