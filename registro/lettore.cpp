// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/lettore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::registro {

namespace {
constexpr qint64 Blocco = 1 << 20;
// Bytes kept from before the reading position: if they change, the file was rewritten in place.
constexpr qsizetype Coda = 64;
// No record is this long: a file without line ends (opened by mistake) is not held in memory.
constexpr qsizetype RigaMassima = 64 * 1024;

QString erroreSistema(int codice)
{
    return QString::fromLocal8Bit(std::strerror(codice));
}

bool soloSpazi(const QByteArray& b)
{
    for (char c : b)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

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

LettoreFile::LettoreFile(const QString& percorso)
    : m_percorso(percorso),
      m_analizzatore(percorso.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? Formato::Testo
                                                                                    : Formato::Csv)
{
}

void LettoreFile::ricomincia()
{
    m_analizzatore = Analizzatore(m_analizzatore.formato());
    m_posizione = 0;
    m_inAttesa.clear();
    m_coda.clear();
    m_aperto = false;
    m_scarta = false;
}

Lettura LettoreFile::leggi()
{
    Lettura l;
    l.file = m_percorso;
    const Descrittore d{::open(QFile::encodeName(m_percorso).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st
    {
    };
    const int erroreApertura = d.fd < 0 ? errno : 0;
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // What was read stays known: a share that drops for a moment must not empty the register.
        // When the file is back, its identity and last bytes say whether to go on or start again.
        if (d.fd >= 0 && S_ISDIR(st.st_mode)) {
            l.stato = Lettura::Stato::NonLeggibile;
            l.errore = QStringLiteral("è una cartella");
        } else if (erroreApertura == ENOENT) {
            l.stato = QFileInfo(QFileInfo(m_percorso).absolutePath()).isDir()
                          ? Lettura::Stato::FileMancante
                          : Lettura::Stato::CartellaMancante;
        } else {
            l.stato = Lettura::Stato::NonLeggibile;
            l.errore = erroreSistema(erroreApertura ? erroreApertura : errno);
        }
        return l;
    }

    // Replaced, shrunk, or changed without growing (an editor saving over it).
    const bool modificato =
        st.st_mtim.tv_sec != m_modifica.tv_sec || st.st_mtim.tv_nsec != m_modifica.tv_nsec;
    bool riscritto =
        m_aperto && (st.st_dev != m_dispositivo || st.st_ino != m_inode ||
                     st.st_size < m_posizione || (st.st_size == m_dimensione && modificato));
    if (m_aperto && !riscritto && !m_coda.isEmpty()) {
        QByteArray prima(m_coda.size(), Qt::Uninitialized);
        riscritto = ::pread(d.fd, prima.data(), static_cast<size_t>(prima.size()),
                            m_posizione - m_coda.size()) != prima.size() ||
                    prima != m_coda;
    }
    if (riscritto)
        ricomincia();
    l.daCapo = !m_aperto;
    m_aperto = true;
    m_dispositivo = st.st_dev;
    m_inode = st.st_ino;
    m_modifica = st.st_mtim;
    m_dimensione = st.st_size;

    // A record line is some 60 bytes: room for what is there, without regrowing the list.
    constexpr qint64 ByteMinimiPerRiga = 56;
    l.record.reserve(qsizetype(std::max<qint64>(0, st.st_size - m_posizione) / ByteMinimiPerRiga));
    // Read to the end rather than to the size seen: the file may grow meanwhile.
    QByteArray blocco(Blocco, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::pread(d.fd, blocco.data(), Blocco, m_posizione);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            l.stato = Lettura::Stato::NonLeggibile;
            l.errore = erroreSistema(errno);
            break;
        }
        if (n == 0)
            break;
        elabora(QByteArray::fromRawData(blocco.constData(), n), l);
    }
    l.rigaInAttesa = !m_scarta && !soloSpazi(m_inAttesa);
    return l;
}

void LettoreFile::elabora(const QByteArray& blocco, Lettura& l)
{
    m_posizione += blocco.size();
    const QByteArray dati = m_inAttesa.isEmpty() ? blocco : m_inAttesa + blocco;
    qsizetype inizio = 0;
    RecordLetto r;
    for (;;) {
        const qsizetype fine = dati.indexOf('\n', inizio);
        if (fine < 0)
            break;
        if (m_scarta) {
            m_scarta = false;
            inizio = fine + 1;
            continue;
        }
        switch (m_analizzatore.analizza(QByteArrayView(dati).sliced(inizio, fine - inizio), r)) {
        case EsitoRiga::Record:
            l.record.append(std::move(r));
            break;
        case EsitoRiga::Illeggibile:
            ++l.illeggibili;
            break;
        case EsitoRiga::Intestazione:
        case EsitoRiga::Vuota:
            break;
        }
        inizio = fine + 1;
    }
    m_inAttesa = dati.sliced(inizio); // a deep copy: `blocco` is reused
    if (m_inAttesa.size() > RigaMassima) {
        // Counted once; the rest of that line is skipped up to its end.
        if (!m_scarta)
            ++l.illeggibili;
        m_scarta = true;
        m_inAttesa.clear();
    }
    m_coda = (m_coda + blocco).right(Coda);
}

LettoreRisultati::LettoreRisultati(const QString& csv, const QString& testo, bool fisso)
    : m_csv(csv), m_testo(testo), m_fisso(fisso)
{
}

QString LettoreRisultati::fileCorrente() const
{
    return m_lettore ? m_lettore->percorso() : m_csv;
}

Lettura LettoreRisultati::leggi()
{
    const QString scelto =
        m_fisso || QFileInfo(m_csv).isFile() || !QFileInfo(m_testo).isFile() ? m_csv : m_testo;
    bool cambiato = false;
    if (!m_lettore || m_lettore->percorso() != scelto) {
        cambiato = m_lettore != nullptr;
        m_lettore = std::make_unique<LettoreFile>(scelto);
    }
    Lettura l = m_lettore->leggi();
    l.daCapo = l.daCapo || cambiato;
    return l;
}

} // namespace velmora::registro
