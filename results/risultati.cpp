#include "results/risultati.h"

#include "state/formati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    static const QString speciali = QStringLiteral(";\"\r\n");
    bool serve = false;
    for (QChar c : testo)
        serve = serve || speciali.contains(c);
    if (!serve)
        return testo;
    QString t = testo;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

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
        p += n;
        resto -= n;
    }
    return true;
}

bool fileRegolare(const QByteArray& percorso)
{
    struct stat st;
    return ::stat(percorso.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes the file appear already holding its header: written aside, then linked into place,
// which fails if another writer got there first.
void creaConIntestazione(const QString& percorso, const QByteArray& intestazione)
{
    const QByteArray destinazione = QFile::encodeName(percorso);
    const QFileInfo info(percorso);
    const QByteArray temporaneo =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.%1.%2.%3.tmp")
                                                    .arg(info.fileName())
                                                    .arg(::getpid())
                                                    .arg(QRandomGenerator::global()->generate(), 8,
                                                         16, QLatin1Char('0')));
    const int fd = ::open(temporaneo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const bool scritto = scriviTutto(fd, intestazione);
        const bool chiuso = ::close(fd) == 0;
        if (scritto && chiuso && ::link(temporaneo.constData(), destinazione.constData()) == 0) {
            ::unlink(temporaneo.constData());
            return;
        }
        const int erroreLink = errno;
        ::unlink(temporaneo.constData());
        if (scritto && chiuso && erroreLink == EEXIST)
            return;
    }
    // File systems without hard links: create exclusively, then write the header under the lock.
    const int nuovo =
        ::open(destinazione.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (nuovo < 0)
        return;
    struct flock blocco
    {
    };
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    ::fcntl(nuovo, F_SETLKW, &blocco);
    scriviTutto(nuovo, intestazione);
    ::close(nuovo);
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
    return campo(r.nomeAlunno, 25) + campo(r.nomeEsercizio, 22) +
           campo(QStringLiteral("B/m:") + formatoFile(r.battuteMinuto), 9) +
           campo(QStringLiteral("Err:") + formatoFile(r.numErrori), 10) +
           campo(dataOra(quando), 20) + campo(QStringLiteral("Av:") + formatoFile(r.numFrase), 5);
}

QString intestazioneCsv()
{
    return QStringLiteral("Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento");
}

QString rigaCsv(const Record& r, const QDateTime& quando)
{
    const QChar sep(u';');
    return campoCsv(r.nomeAlunno) + sep + campoCsv(r.nomeEsercizio) + sep +
           formatoFile(r.battuteMinuto) + sep + formatoFile(r.numErrori) + sep + dataOra(quando) +
           sep + formatoFile(r.numFrase);
}

bool appendiRecord(const QString& percorso, const QByteArray& intestazione, const QByteArray& riga,
                   QString* errore)
{
    const QFileInfo info(percorso);
    QDir().mkpath(info.absolutePath());
    const QByteArray nome = QFile::encodeName(percorso);
    if (!fileRegolare(nome))
        creaConIntestazione(percorso, intestazione + FineRiga);
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct flock blocco
    {
    };
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    // A share without locks still gets the line: the append itself is one write.
    while (::fcntl(fd, F_SETLKW, &blocco) < 0 && errno == EINTR) {
    }
    const bool scritto = scriviTutto(fd, riga + FineRiga);
    const int erroreScrittura = errno;
    blocco.l_type = F_UNLCK;
    ::fcntl(fd, F_SETLK, &blocco);
    const bool chiuso = ::close(fd) == 0;
    if ((!scritto || !chiuso) && errore)
        *errore = QString::fromLocal8Bit(std::strerror(scritto ? errno : erroreScrittura));
    return scritto && chiuso;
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
