#include "results/risultati.h"

#include "state/formati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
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

QByteArray codificaAnsi(const QString& testo)
{
    // The encoder writes 0x1A for a character the code page lacks; the files show "?" instead.
    QStringEncoder encoder("windows-1252");
    QByteArray out = encoder.encode(testo);
    out.replace('\x1a', '?');
    return out;
}

QString decodificaRiga(const QByteArray& riga)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = utf8.decode(riga);
    if (!utf8.hasError())
        return testo;
    QStringDecoder ansi("windows-1252");
    return ansi.decode(riga);
}

QString cartellaPredefinita()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Aulamira\\");
#else
    return QDir::homePath() + QStringLiteral("/Aulamira/");
#endif
}

bool creaFilePercorso(const QString& cartellaLavoro)
{
    const QString percorso = QDir(cartellaLavoro).filePath(FilePercorso);
    if (QFileInfo::exists(percorso))
        return true;
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString riga = cartellaPredefinita();
    QByteArray byte = codificaAnsi(riga);
    if (byte.contains('?') && !riga.contains(QLatin1Char('?')))
        byte = riga.toUtf8();
    return f.write(byte + FineRiga) == byte.size() + FineRiga.size() && f.flush();
}

QString leggiCartellaRisultati(const QString& cartellaLavoro)
{
    const QDir dir(cartellaLavoro);
    QString percorso;
    for (const QString& nome : {QStringLiteral("Percorso.txt"), FilePercorso}) {
        if (QFileInfo(dir.filePath(nome)).isFile()) {
            percorso = dir.filePath(nome);
            break;
        }
    }
    if (percorso.isEmpty()) {
        // Any other spelling of the name.
        const QStringList tutti = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString& nome : tutti)
            if (nome.compare(FilePercorso, Qt::CaseInsensitive) == 0) {
                percorso = dir.filePath(nome);
                break;
            }
    }
    if (percorso.isEmpty())
        return {};
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray riga = f.readLine();
    while (riga.endsWith('\n') || riga.endsWith('\r'))
        riga.chop(1);
    return decodificaRiga(riga);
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

QStringList ScriviRisultati(const Record& r, const QString& cartellaLavoro,
                            const std::function<QDateTime()>& orologio)
{
    QString cartella = leggiCartellaRisultati(cartellaLavoro);
    // The folder text is a plain prefix of the file names; a relative one starts from the
    // working directory.
    auto percorso = [&](const QString& nome) {
        const QString p = cartella + nome;
        return QFileInfo(p).isAbsolute() ? p : QDir(cartellaLavoro).filePath(p);
    };
    QStringList falliti;
    const QString testo = percorso(FileTesto);
    if (!appendiRecord(testo, codificaAnsi(intestazioneTesto()),
                       codificaAnsi(rigaTesto(r, orologio()))))
        falliti << QDir::toNativeSeparators(testo);
    const QString csv = percorso(FileCsv);
    if (!appendiRecord(csv, codificaAnsi(intestazioneCsv()), codificaAnsi(rigaCsv(r, orologio()))))
        falliti << QDir::toNativeSeparators(csv);
    return falliti;
}

} // namespace velmora
