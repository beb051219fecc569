// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/risultati.h"

#include "state/formati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velmora {

namespace {
const QByteArray FineRiga("\r\n");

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

// Gives a file or folder of this account what everyone who may write the folder holding it needs
// to write it too, whatever the umask of the account that made it: in a group-writable folder
// the folder's group and group read and write (and entry, for a folder); world write only where
// the folder has it. A default ACL on the folder has decided already and is left alone. Best
// effort: a share may refuse owners and modes.
void condividi(int fd, const QString& cartella)
{
    struct stat st;
    struct stat sopra;
    const QByteArray nome = QFile::encodeName(cartella);
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() ||
        ::stat(nome.constData(), &sopra) != 0 ||
        ::getxattr(nome.constData(), "system.posix_acl_default", nullptr, 0) > 0)
        return;
    const bool eCartella = S_ISDIR(st.st_mode);
    const mode_t prima = st.st_mode & 07777;
    mode_t modo = prima;
    if (sopra.st_mode & S_IWGRP) {
        // Without a setgid folder a new file takes the account's own group.
        if (st.st_gid != sopra.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), sopra.st_gid);
        modo |= S_IRGRP | S_IWGRP | (eCartella ? S_IXGRP : 0);
    }
    if (sopra.st_mode & S_IWOTH)
        modo |= S_IROTH | S_IWOTH | (eCartella ? S_IXOTH : 0);
    else
        modo &= ~static_cast<mode_t>(S_IWOTH);
    if (modo != prima)
        (void)::fchmod(fd, modo);
}

// Makes `cartella` and the folders missing above it, each shared as the folder holding it.
// A folder another writer made meanwhile, or one that cannot be made, is left to the open that
// follows to tell.
void creaCartella(const QString& cartella)
{
    const QByteArray nome = QFile::encodeName(cartella);
    if (esiste(nome))
        return;
    const QString sopra = QFileInfo(cartella).absolutePath();
    if (sopra != cartella)
        creaCartella(sopra);
    if (::mkdir(nome.constData(), 0777) != 0)
        return;
    const int fd = ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        condividi(fd, sopra);
        ::close(fd);
    }
}

// A hidden file beside `destinazione` holding `contenuto`, shared as its folder's entries are;
// its name, or empty with errno set.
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
    condividi(fd, info.absolutePath());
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
        // The other accounts of the folder must be able to open it too.
        if (fd >= 0)
            condividi(fd, info.absolutePath());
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

QString dataOraFile(const QDateTime& quando)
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
           campo(dataOraFile(quando), Data) +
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
           formatoFile(r.battuteMinuto) + sep + formatoFile(r.numErrori) + sep +
           dataOraFile(quando) + sep + formatoFile(r.numFrase);
}

namespace {
// One results file while its line goes in.
struct FileAperto
{
    const Aggiunta* aggiunta = nullptr;
    EsitoAggiunta* esito = nullptr;
    QByteArray testata; // the header with its line end
    int fd = -1;
    bool leggibile = true;
    struct stat st
    {
    };
};

bool fallito(FileAperto& f, int codice)
{
    qWarning("%s: %s", qPrintable(QDir::toNativeSeparators(f.aggiunta->percorso)),
             std::strerror(codice));
    f.esito->riuscita = false;
    f.esito->errore = motivoSistema(codice);
    return false;
}

// Opens the file for appending, made with its header when missing. False when it cannot be.
bool apri(FileAperto& f)
{
    const QString& percorso = f.aggiunta->percorso;
    const QByteArray nome = QFile::encodeName(percorso);
    const QString cartella = QFileInfo(percorso).absolutePath();
    creaCartella(cartella);
    // Twice: a teacher may take the file away between its creation and the append.
    for (int tentativo = 0; f.fd < 0 && tentativo < 2; ++tentativo) {
        if (!esiste(nome) && !creaConIntestazione(percorso, f.testata))
            return fallito(f, errno);
        // Read access shows how the file ends; a folder where pupils may only write still gets
        // the record, as it always did.
        f.leggibile = true;
        f.fd = ::open(nome.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
        if (f.fd < 0 && errno == EACCES) {
            f.leggibile = false;
            f.fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        }
        if (f.fd < 0 && errno != ENOENT)
            break;
    }
    if (f.fd < 0)
        return fallito(f, errno);
    if (::fstat(f.fd, &f.st) != 0) {
        const int codice = errno;
        ::close(f.fd);
        return fallito(f, codice);
    }
    // A file an earlier version made for its own account alone opens up at its owner's next
    // record.
    if (f.st.st_uid == ::geteuid() && !(f.st.st_mode & S_IWGRP))
        condividi(f.fd, cartella);
    return true;
}

// Appends the line to a file locked by this writer; undoes a part written.
bool aggiungi(FileAperto& f)
{
    struct stat prima;
    if (::fstat(f.fd, &prima) != 0)
        return fallito(f, errno);
    QByteArray dati = f.leggibile ? primaDelRecord(f.fd, prima.st_size, f.testata) : QByteArray();
    dati += f.aggiunta->riga + FineRiga;
    bool scritto = scriviTutto(f.fd, dati);
    if (scritto && suRete(f.fd))
        scritto = ::fdatasync(f.fd) == 0;
    if (scritto)
        return true;
    const int codice = errno;
    // Undone under the same lock, so the next record finds the file as it was; never cut below
    // what was there, nor what a writer that ignores the lock added after it.
    struct stat dopo;
    if (::fstat(f.fd, &dopo) == 0 && dopo.st_size > prima.st_size &&
        dopo.st_size <= prima.st_size + dati.size() && ::ftruncate(f.fd, prima.st_size) != 0)
        qWarning("%s: a half record stays: %s",
                 qPrintable(QDir::toNativeSeparators(f.aggiunta->percorso)), std::strerror(errno));
    return fallito(f, codice);
}
} // namespace

bool sostituisciFile(const QString& percorso, const QByteArray& contenuto, QString* errore)
{
    const QByteArray temporaneo = fileTemporaneo(percorso, contenuto);
    int codice = temporaneo.isEmpty() ? errno : 0;
    if (codice == 0) {
        // On the disk before it takes the old file's place: never an empty file after a crash.
        const int fd = ::open(temporaneo.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS))
            codice = errno;
        if (fd >= 0)
            ::close(fd);
    }
    if (codice == 0 &&
        ::rename(temporaneo.constData(), QFile::encodeName(percorso).constData()) != 0)
        codice = errno;
    if (codice == 0)
        return true;
    if (!temporaneo.isEmpty())
        ::unlink(temporaneo.constData());
    if (errore)
        *errore = motivoSistema(codice);
    return false;
}

std::vector<EsitoAggiunta> appendiRighe(const std::vector<Aggiunta>& aggiunte)
{
    std::vector<EsitoAggiunta> esiti(aggiunte.size());
    std::vector<FileAperto> aperti;
    for (size_t i = 0; i < aggiunte.size(); ++i) {
        FileAperto f{&aggiunte[i], &esiti[i], aggiunte[i].intestazione + FineRiga};
        if (apri(f))
            aperti.push_back(f);
    }
    // Every writer takes the locks in the same order, that of the files' identities, so two
    // writers never wait for each other. A share without locks still gets the lines: each
    // append is one write.
    std::sort(aperti.begin(), aperti.end(), [](const FileAperto& a, const FileAperto& b) {
        return std::pair(a.st.st_dev, a.st.st_ino) < std::pair(b.st.st_dev, b.st.st_ino);
    });
    for (const FileAperto& f : aperti)
        blocca(f.fd);
    for (FileAperto& f : aperti)
        f.esito->riuscita = aggiungi(f);
    for (FileAperto& f : aperti)
        sblocca(f.fd);
    for (FileAperto& f : aperti)
        if (::close(f.fd) != 0 && f.esito->riuscita)
            fallito(f, errno);
    return esiti;
}

QString messaggioSalvataggio(const EsitoSalvataggio& esito)
{
    if (esito.falliti.isEmpty())
        return {};
    QString testo = QStringLiteral("Non è stato possibile salvare i risultati in:");
    for (qsizetype i = 0; i < esito.falliti.size(); ++i) {
        testo += QLatin1Char('\n') + esito.falliti[i];
        if (!esito.motivi.value(i).isEmpty())
            testo += QStringLiteral(" (%1)").arg(esito.motivi[i]);
    }
    if (esito.salvati.isEmpty())
        return testo +
               QStringLiteral("\n\nAvvisa l'insegnante: questo esercizio non è stato registrato.");
    return testo + QStringLiteral("\n\nL'esercizio è stato registrato solo in:\n") +
           esito.salvati.join(QLatin1Char('\n')) + QStringLiteral("\n\nAvvisa l'insegnante.");
}

EsitoSalvataggio ScriviRisultati(const Record& r, const QString& cartellaLavoro,
                                 const std::function<QDateTime()>& orologio,
                                 const ErroriEsercizio& errori)
{
    EsitoSalvataggio esito;
    esito.cartella = leggiCartellaRisultati(LuoghiPercorso::dalSistema(cartellaLavoro));
    // Every line of a record tells the same second, also across midnight: the wrong keys find
    // their record by it.
    const QDateTime quando = orologio();
    std::vector<Aggiunta> aggiunte{
        {esito.cartella.file(FileTesto, cartellaLavoro), codificaAnsi(intestazioneTesto()),
         codificaAnsi(rigaTesto(r, quando))},
        {esito.cartella.file(FileCsv, cartellaLavoro), codificaAnsi(intestazioneCsv()),
         codificaAnsi(rigaCsv(r, quando))}};
    constexpr size_t FileDelRecord = 2; // the table and the CSV come first
    if (!errori.sbagli.empty())
        aggiunte.push_back(
            {esito.cartella.file(FileErrori, cartellaLavoro), codificaAnsi(intestazioneErrori()),
             codificaAnsi(righeErrori(r.nomeAlunno, errori, quando).join(QStringLiteral("\r\n")))});
    const std::vector<EsitoAggiunta> esiti = appendiRighe(aggiunte);
    for (size_t i = 0; i < aggiunte.size(); ++i) {
        const QString percorso = QDir::toNativeSeparators(aggiunte[i].percorso);
        if (i >= FileDelRecord) {
            if (!esiti[i].riuscita) {
                esito.erroriMancati = percorso;
                esito.motivoErrori = esiti[i].errore;
            }
        } else if (esiti[i].riuscita) {
            esito.salvati << percorso;
        } else {
            esito.falliti << percorso;
            esito.motivi << esiti[i].errore;
        }
    }
    return esito;
}

} // namespace velmora
