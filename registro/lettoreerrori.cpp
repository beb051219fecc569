// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/lettoreerrori.h"

#include "results/codifica.h"
#include "results/datierrori.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::registro {

namespace {
constexpr qint64 Blocco = 1 << 20;
constexpr qsizetype Coda = 64;
constexpr qint64 ByteRiga = 60; // a line is some 60 to 70 bytes

// Closes the descriptor however the reading ends.
struct Descrittore
{
    int fd;
    ~Descrittore()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

LettoreErrori::LettoreErrori(const QString& cartella) : m_cartella(cartella) {}

void LettoreErrori::ricomincia()
{
    m_analizzatore.svuota();
    m_posizione = 0;
    m_coda.clear();
    m_righe.svuota();
}

LetturaErrori LettoreErrori::leggi()
{
    LetturaErrori l;
    StatoFile& s = l.file;
    s.seguito = true;
    QString percorso = trovaInQualsiasiMaiuscola(m_cartella, FileErrori, &s.altraGrafia);
    if (percorso.isEmpty())
        percorso = QFileInfo(m_cartella + QLatin1Char('/') + FileErrori).filePath();
    s.file = percorso;
    const Descrittore d{::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st
    {
    };
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // What was read stays known while the file is away, as for the results files.
        const int codice = d.fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : errno;
        if (codice == ENOENT)
            s.stato = QFileInfo(m_cartella).isDir() ? StatoFile::Stato::FileMancante
                                                    : StatoFile::Stato::CartellaMancante;
        else {
            s.stato = StatoFile::Stato::NonLeggibile;
            s.errore = motivoSistema(codice);
        }
        return l;
    }
    s.stato = StatoFile::Stato::Letto;
    bool daCapo = !m_letto || percorso != m_percorso || st.st_dev != m_dispositivo ||
                  st.st_ino != m_inode || st.st_size < m_posizione;
    if (!daCapo && !m_coda.isEmpty()) {
        QByteArray prima(m_coda.size(), Qt::Uninitialized);
        daCapo = leggiTutto(d.fd, prima.data(), prima.size(), m_posizione - m_coda.size()) !=
                     prima.size() ||
                 prima != m_coda;
    }
    if (daCapo) {
        // The first reading starts from nothing too: the window forgets any earlier source.
        ricomincia();
        l.daCapo = true;
    }
    m_letto = true;
    m_percorso = percorso;
    m_dispositivo = st.st_dev;
    m_inode = st.st_ino;

    // Room for the new lines at once: grown by doubling, a million rows were copied and their
    // pages touched again and again.
    l.lotto.righe.reserve(size_t(std::max<qint64>(0, st.st_size - m_posizione) / ByteRiga + 16));
    QByteArray blocco(Blocco, Qt::Uninitialized);
    for (;;) {
        const qint64 n = leggiTutto(d.fd, blocco.data(), Blocco, m_posizione);
        if (n < 0) {
            s.stato = StatoFile::Stato::NonLeggibile;
            s.errore = motivoSistema(errno);
            break;
        }
        if (n == 0)
            break;
        elabora(QByteArrayView(blocco.constData(), n), l);
    }
    s.rigaInAttesa = !m_righe.inUnaRigaTroppoLunga() && !m_righe.inAttesa().trimmed().isEmpty();
    return l;
}

void LettoreErrori::elabora(QByteArrayView blocco, LetturaErrori& l)
{
    m_posizione += blocco.size();
    m_coda = blocco.size() >= Coda ? blocco.last(Coda).toByteArray()
                                   : (m_coda + blocco.toByteArray()).right(Coda);
    const auto riga = [&](QByteArrayView testo) {
        if (m_analizzatore.analizza(testo, l.lotto) == EsitoRiga::Illeggibile)
            ++l.file.illeggibili;
    };
    // Counted once; the rest of such a line is skipped up to its end.
    l.file.illeggibili += m_righe.dividi(blocco, riga);
}

} // namespace velmora::registro
