// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/fileprovvisorio.h"

#include "results/codifica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::registro {

namespace {
// Writes straight to the descriptor, so a failure keeps the system's error number.
class ScritturaDescrittore : public QIODevice
{
  public:
    // Holds pointers to the owner's descriptor and error code, so writes use the descriptor opened
    // after construction and failures land in the owner's m_codiceScrittura.
    ScritturaDescrittore(const int* fd, int* errore) : m_fd(fd), m_errore(errore)
    {
        QIODevice::open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    // write may take fewer bytes than asked, so it loops until all are written; EINTR is retried,
    // and a write of zero bytes counts as EIO.
    qint64 writeData(const char* dati, qint64 lunghezza) override
    {
        qint64 scritti = 0;
        while (scritti < lunghezza) {
            const ssize_t n = ::write(*m_fd, dati + scritti, size_t(lunghezza - scritti));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *m_errore = n < 0 ? errno : EIO;
                return -1;
            }
            scritti += n;
        }
        return scritti;
    }

  private:
    const int* m_fd;
    int* m_errore;
};
} // namespace

FileProvvisorio::FileProvvisorio(const QString& destinazione)
    : m_destinazione(destinazione),
      m_dispositivo(new ScritturaDescrittore(&m_fd, &m_codiceScrittura))
{
    const QFileInfo d(destinazione);
    const QString cartella = d.absolutePath();
    if (!QFileInfo(cartella).isDir()) {
        m_errore =
            QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(cartella));
        return;
    }
    // Hidden name, random part, then the suffix: registro.xlsx becomes .registro-XXXXXX.xlsx;
    // mkostemps is told the suffix length so the X's before it are replaced.
    QByteArray modello =
        QFile::encodeName(cartella + QStringLiteral("/.") + d.completeBaseName()) + "-XXXXXX";
    const QByteArray suffisso = QFile::encodeName(QLatin1Char('.') + d.suffix());
    modello += suffisso;
    m_fd = ::mkostemps(modello.data(), int(suffisso.size()), O_CLOEXEC);
    if (m_fd < 0) {
        m_errore = QStringLiteral("impossibile scrivere nella cartella %1: %2")
                       .arg(QDir::toNativeSeparators(cartella), motivoSistema(errno));
        return;
    }
    // Readable by others like any file the teacher saves (mkstemp makes it private).
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    ::fchmod(m_fd, 0666 & ~maschera);
    // Set only once the file exists, so the destructor unlinks nothing when creation failed.
    m_percorso = QFile::decodeName(modello);
}

FileProvvisorio::~FileProvvisorio()
{
    delete m_dispositivo;
    if (m_fd >= 0)
        ::close(m_fd);
    // A file never confirmed, through failure or cancelling, is removed.
    if (!m_percorso.isEmpty() && !m_confermato)
        ::unlink(QFile::encodeName(m_percorso).constData());
}

void FileProvvisorio::fallito(int codice)
{
    m_codiceScrittura = codice;
}

// Steps run in order, fsync then close then rename, and each runs only while no earlier step has
// failed; a recorded write failure skips them all. EINVAL and EROFS from fsync mean the file
// cannot be synced and are not failures, and EINTR from close is not either. m_fd becomes -1 so
// the destructor does not close again and a second call returns false.
bool FileProvvisorio::conferma()
{
    if (m_fd < 0)
        return false;
    int codice = m_codiceScrittura;
    // A full disk or a share that dropped may be told only now.
    if (codice == 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        codice = errno;
    if (::close(m_fd) != 0 && codice == 0 && errno != EINTR)
        codice = errno;
    m_fd = -1;
    if (codice == 0 && std::rename(QFile::encodeName(m_percorso).constData(),
                                   QFile::encodeName(m_destinazione).constData()) != 0)
        codice = errno;
    if (codice != 0) {
        m_errore = motivoSistema(codice);
        return false;
    }
    m_confermato = true;
    return true;
}

} // namespace velmora::registro
