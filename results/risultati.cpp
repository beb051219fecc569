// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/risultati.h"

#include "state/formati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace velmora {

namespace {
const QByteArray FineRiga("\r\n");

QString dataOra(const QDateTime& quando)
{
    return quando.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
           quando.toString(QStringLiteral("HH:mm:ss"));
}

QString campoCsv(const QString& testo)
{
    if (!testo.contains(QLatin1Char(';')) && !testo.contains(QLatin1Char('"')))
        return testo;
    QString t = testo;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Making a file takes microseconds, a few seconds on a slow share. A creation lock held longer
// belongs to a writer that hangs (a frozen PC, a stopped process) and is broken; one whose writer
// died is free at once, as the kernel drops the dead writer's lock.
constexpr auto EtaBloccoScaduto = std::chrono::seconds(10);
constexpr long PausaTentativoNs = 10'000'000;

bool scriviTutto(int fd, const QByteArray& dati)
{
    const char* p = dati.constData();
    qsizetype resto = dati.size();
    while (resto > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(resto));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        resto -= n;
    }
    return true;
}

bool esiste(const QByteArray& percorso)
{
    struct stat st;
    return ::stat(percorso.constData(), &st) == 0;
}

void pausaTentativo()
{
    timespec t{0, PausaTentativoNs};
    ::nanosleep(&t, nullptr);
}

// An exclusive lock on the whole file, waiting for the other writers. False where the file system
// has none.
bool blocca(int fd)
{
    struct flock blocco
    {
    };
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLKW, &blocco) < 0)
        if (errno != EINTR)
            return false;
    return true;
}

void sblocca(int fd)
{
    struct flock blocco
    {
    };
    blocco.l_type = F_UNLCK;
    blocco.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &blocco);
}

// Network file systems may report a full disk or quota only when the data reach the server.
bool suRete(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CODA_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// A hidden file beside `destinazione` holding `contenuto`; its name, or empty with errno set.
QByteArray fileTemporaneo(const QString& destinazione, const QByteArray& contenuto)
{
    const QFileInfo info(destinazione);
    const QByteArray temporaneo =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.%1.%2.%3.tmp")
                                                    .arg(info.fileName())
                                                    .arg(::getpid())
                                                    .arg(QRandomGenerator::global()->generate(), 8,
                                                         16, QLatin1Char('0')));
    const int fd = ::open(temporaneo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return {};
    bool scritto = scriviTutto(fd, contenuto);
    int errore = errno;
    if (::close(fd) != 0 && scritto) {
        scritto = false;
        errore = errno;
    }
    if (!scritto) {
        ::unlink(temporaneo.constData());
        errno = errore;
        return {};
    }
    return temporaneo;
}

// The file appears under its name already holding its header: written aside, then linked into
// place, which fails if another writer got there first. False with errno set.
bool creaConCollegamento(const QString& percorso, const QByteArray& intestazione,
                         bool* senzaCollegamenti)
{
    const QByteArray temporaneo = fileTemporaneo(percorso, intestazione);
    if (temporaneo.isEmpty())
        return false;
    const int esito = ::link(temporaneo.constData(), QFile::encodeName(percorso).constData());
    const int errore = errno;
    ::unlink(temporaneo.constData());
    if (esito == 0 || errore == EEXIST)
        return true;
    *senzaCollegamenti = true;
    errno = errore;
    return false;
}

// Waits for the lock of the lock file `fd` until `scadenza`. False when it was not taken: this
// file system has no locks, or the holder hangs.
bool bloccaEntro(int fd, std::chrono::steady_clock::time_point scadenza)
{
    struct flock blocco
    {
    };
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLK, &blocco) != 0) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= scadenza)
            return false;
        pausaTentativo();
    }
    return true;
}

// File systems without hard links: the header file is renamed into place while holding the lock
// of a lock file beside it, and only if the name is still free. The lock file is removed after
// use; a writer that locked one already removed starts again.
bool creaSottoBlocco(const QString& percorso, const QByteArray& intestazione)
{
    const QByteArray destinazione = QFile::encodeName(percorso);
    const QFileInfo info(percorso);
    const QByteArray nomeBlocco =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.%1.blocco").arg(info.fileName()));
    const auto scadenza = std::chrono::steady_clock::now() + EtaBloccoScaduto;
    for (;;) {
        if (esiste(destinazione))
            return true;
        const int fd = ::open(nomeBlocco.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A share may refuse a file another client is removing.
            const int errore = errno;
            if ((errore != ENOENT && errore != EACCES && errore != ESTALE) ||
                std::chrono::steady_clock::now() >= scadenza) {
                errno = errore;
                return false;
            }
            pausaTentativo();
            continue;
        }
        if (bloccaEntro(fd, scadenza)) {
            struct stat aperto;
            struct stat nominato;
            if ((::fstat(fd, &aperto) != 0 || ::stat(nomeBlocco.constData(), &nominato) != 0 ||
                 aperto.st_dev != nominato.st_dev || aperto.st_ino != nominato.st_ino) &&
                std::chrono::steady_clock::now() < scadenza) {
                ::close(fd);
                continue;
            }
        } else if (!esiste(destinazione)) {
            qWarning("%s: creation lock not taken, going on without it", nomeBlocco.constData());
        }
        bool fatto = true;
        int errore = 0;
        if (!esiste(destinazione)) {
            const QByteArray temporaneo = fileTemporaneo(percorso, intestazione);
            fatto = !temporaneo.isEmpty() &&
                    ::rename(temporaneo.constData(), destinazione.constData()) == 0;
            errore = errno;
            if (!fatto && !temporaneo.isEmpty())
                ::unlink(temporaneo.constData());
        }
        ::unlink(nomeBlocco.constData());
        ::close(fd);
        errno = errore;
        return fatto;
    }
}

bool creaConIntestazione(const QString& percorso, const QByteArray& intestazione)
{
    bool senzaCollegamenti = false;
    if (creaConCollegamento(percorso, intestazione, &senzaCollegamenti))
        return true;
    return senzaCollegamenti && creaSottoBlocco(percorso, intestazione);
}

// What must come before the record so that it starts a line of its own, under a header: the
// header of an empty file, the rest of a header cut short, or the line end that a cut record or
// line lacks. `lunghezza` is the file's length under the append lock.
QByteArray primaDelRecord(int fd, off_t lunghezza, const QByteArray& intestazione)
{
    if (lunghezza == 0)
        return intestazione;
    const bool corto = lunghezza < intestazione.size();
    const off_t daLeggere = corto ? lunghezza : 1;
    QByteArray coda(static_cast<qsizetype>(daLeggere), '\0');
    if (::pread(fd, coda.data(), static_cast<size_t>(daLeggere), lunghezza - daLeggere) !=
        daLeggere)
        return {};
    if (corto && intestazione.startsWith(coda))
        return intestazione.mid(coda.size());
    switch (coda.back()) {
    case '\n':
        return {};
    case '\r':
        return QByteArray("\n");
    default:
        return FineRiga;
    }
}
} // namespace

QString formatoFile(std::optional<long long> numero)
{
    if (!numero)
        return QStringLiteral(" -");
    if (*numero < 0)
        return QString::number(*numero);
    return QLatin1Char(' ') + QString::number(*numero);
}

QString intestazioneTesto()
{
    return campo(QStringLiteral("Nome alunno "), 25) + campo(QStringLiteral("Esercizio"), 21) +
           campo(QStringLiteral("Punti-B/m "), 10) + campo(QStringLiteral("Errori"), 10) +
           campo(QStringLiteral("Data") + QStringLiteral("   ") + QStringLiteral("Ora"), 20) +
           campo(QStringLiteral("Avanzamento"), 5);
}

QString rigaTesto(const Record& r, const QDateTime& quando)
{
    using namespace colonneTesto;
    return campo(testoAnsi(r.nomeAlunno), Nome) + campo(testoAnsi(r.nomeEsercizio), Esercizio) +
           campo(QStringLiteral("B/m:") + formatoFile(r.battuteMinuto), Battute) +
           campo(QStringLiteral("Err:") + formatoFile(r.numErrori), Errori) +
           campo(dataOra(quando), Data) +
           campo(QStringLiteral("Av:") + formatoFile(r.numFrase), Frasi);
}

QString intestazioneCsv()
{
    return QStringLiteral("Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento");
}

QString rigaCsv(const Record& r, const QDateTime& quando)
{
    const QChar sep(u';');
    return campoCsv(testoAnsi(r.nomeAlunno)) + sep + campoCsv(testoAnsi(r.nomeEsercizio)) + sep +
           formatoFile(r.battuteMinuto) + sep + formatoFile(r.numErrori) + sep + dataOra(quando) +
           sep + formatoFile(r.numFrase);
}

bool appendiRecord(const QString& percorso, const QByteArray& intestazione, const QByteArray& riga,
                   QString* errore)
{
    const QByteArray nome = QFile::encodeName(percorso);
    const QByteArray testata = intestazione + FineRiga;
    auto fallito = [&](int codice) {
        const QString motivo = QString::fromLocal8Bit(std::strerror(codice));
        qWarning("%s: %s", qPrintable(QDir::toNativeSeparators(percorso)), qPrintable(motivo));
        if (errore)
            *errore = motivo;
        return false;
    };
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    bool leggibile = true;
    int fd = -1;
    // Twice: a teacher may take the file away between its creation and the append.
    for (int tentativo = 0; fd < 0 && tentativo < 2; ++tentativo) {
        if (!esiste(nome) && !creaConIntestazione(percorso, testata))
            return fallito(errno);
        // Read access shows how the file ends; a folder where pupils may only write still gets
        // the record, as it always did.
        fd = ::open(nome.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            leggibile = false;
            fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        }
        if (fd < 0 && errno != ENOENT)
            break;
    }
    if (fd < 0)
        return fallito(errno);
    // A share without locks still gets the line: the append itself is one write.
    blocca(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int codice = errno;
        ::close(fd);
        return fallito(codice);
    }
    QByteArray dati = leggibile ? primaDelRecord(fd, st.st_size, testata) : QByteArray();
    dati += riga + FineRiga;
    bool scritto = scriviTutto(fd, dati);
    if (scritto && suRete(fd))
        scritto = ::fdatasync(fd) == 0;
    int codice = errno;
    if (!scritto) {
        // Undone under the same lock, so the next record finds the file as it was; never cut
        // below what was there, nor what a writer that ignores the lock added after it.
        struct stat dopo;
        if (::fstat(fd, &dopo) == 0 && dopo.st_size > st.st_size &&
            dopo.st_size <= st.st_size + dati.size() && ::ftruncate(fd, st.st_size) != 0)
            qWarning("%s: a half record stays: %s", qPrintable(QDir::toNativeSeparators(percorso)),
                     std::strerror(errno));
    }
    sblocca(fd);
    if (::close(fd) != 0 && scritto) {
        scritto = false;
        codice = errno;
    }
    return scritto || fallito(codice);
}

QString messaggioSalvataggio(const EsitoSalvataggio& esito)
{
    if (esito.falliti.isEmpty())
        return {};
    QString testo = QStringLiteral("Non è stato possibile salvare i risultati in:\n") +
                    esito.falliti.join(QLatin1Char('\n'));
    if (esito.salvati.isEmpty())
        return testo +
               QStringLiteral("\n\nAvvisa l'insegnante: questo esercizio non è stato registrato.");
    return testo + QStringLiteral("\n\nL'esercizio è stato registrato solo in:\n") +
           esito.salvati.join(QLatin1Char('\n')) + QStringLiteral("\n\nAvvisa l'insegnante.");
}

EsitoSalvataggio ScriviRisultati(const Record& r, const QString& cartellaLavoro,
                                 const std::function<QDateTime()>& orologio)
{
    EsitoSalvataggio esito;
    esito.cartella = leggiCartellaRisultati(LuoghiPercorso::dalSistema(cartellaLavoro), true);
    auto registra = [&](const QString& percorso, bool riuscito) {
        (riuscito ? esito.salvati : esito.falliti) << QDir::toNativeSeparators(percorso);
    };
    const QString testo = esito.cartella.file(FileTesto, cartellaLavoro);
    registra(testo, appendiRecord(testo, codificaAnsi(intestazioneTesto()),
                                  codificaAnsi(rigaTesto(r, orologio()))));
    const QString csv = esito.cartella.file(FileCsv, cartellaLavoro);
    registra(csv, appendiRecord(csv, codificaAnsi(intestazioneCsv()),
                                codificaAnsi(rigaCsv(r, orologio()))));
    return esito;
}

} // namespace velmora
