// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/condivisione.h"

#include "results/codifica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {
// Both tables write a space, a tab, a line end and a backslash of a name in octal: "\040".
QString senzaEscape(const QByteArray& campo)
{
    // The field's bytes are rebuilt before decoding, so "my\040dir" becomes "my dir".
    QByteArray b;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        // An escape needs three characters after the backslash; a shorter tail is copied as it
        // stands.
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            bool ok = false;
            const int c = campo.mid(i + 1, 3).toInt(&ok, 8);
            // A value of 256 or more, such as "\777", is no byte, so the backslash and its digits
            // stay as they are.
            if (ok && c < 256) {
                b += static_cast<char>(c);
                i += 3;
                continue;
            }
        }
        b += campo[i];
    }
    // The bytes are turned into a QString with the local file-name encoding, as the paths are on
    // disk.
    return QFile::decodeName(b);
}

QString pulito(const QString& percorso)
{
    // cleanPath drops a trailing "/" and resolves "." and "..", so points written in fstab compare
    // equal to the mounted ones.
    return QDir::cleanPath(percorso);
}

// `percorso` is `punto` or lies below it.
bool sotto(const QString& percorso, const QString& punto)
{
    // The added "/" keeps "/mnt/ab" from counting as under "/mnt/a"; "/" holds every path.
    return percorso == punto || punto == u"/" || percorso.startsWith(punto + QLatin1Char('/'));
}

// The folder itself, or the nearest entry above it that exists (a folder, unless a file stands
// in the way), with its links resolved.
QString esistenteSopra(const QString& cartella, bool* esiste = nullptr)
{
    QString c = QFileInfo(cartella).absoluteFilePath();
    // esiste tells whether the folder itself is a directory, before the walk upward replaces c.
    if (esiste)
        *esiste = QFileInfo(c).isDir();
    // The walk stops at "/" even if that check fails, so the loop always ends.
    while (!QFileInfo::exists(c) && c != u"/")
        c = QFileInfo(c).absolutePath();
    // canonicalFilePath resolves links but gives an empty string on failure, so the unresolved
    // path is used instead.
    const QString canonica = QFileInfo(c).canonicalFilePath();
    return canonica.isEmpty() ? c : canonica;
}

bool diRete(const QString& tipo)
{
    static const QStringList tipi{"cifs", "smb3",      "smbfs",  "nfs", "nfs4",
                                  "ceph", "glusterfs", "davfs2", "9p",  "sshfs"};
    // Any FUSE type counts as network, since such a mount may reach a remote system.
    return tipi.contains(tipo) || tipo == u"fuse" || tipo.startsWith(QStringLiteral("fuse."));
}

// The whole option is returned, so asking for "local_lock" gives "local_lock=posix"; the "=" test
// keeps a longer option name from matching; empty when it is absent.
QString opzione(const Montaggio& m, const QString& nome)
{
    for (const QString& o : m.opzioni)
        if (o == nome || o.startsWith(nome + QLatin1Char('=')))
            return o;
    return {};
}
} // namespace

std::vector<Montaggio> leggiMountinfo(const QByteArray& testo)
{
    // id parent major:minor root point options [optional fields] - type source super-options
    std::vector<Montaggio> montaggi;
    for (const QByteArray& riga : testo.split('\n')) {
        const QList<QByteArray> campi = riga.split(' ');
        // The search starts at field 6 because optional fields of any number follow the options,
        // and only the "-" marks their end.
        const qsizetype trattino = campi.indexOf("-", 6);
        // Lines too short are skipped, among them the empty line after the final line end.
        if (campi.size() < 10 || trattino < 0 || trattino + 3 >= campi.size())
            continue;
        Montaggio m;
        m.punto = senzaEscape(campi[4]);
        m.tipo = QString::fromUtf8(campi[trattino + 1]);
        m.sorgente = senzaEscape(campi[trattino + 2]);
        // Mount options and super options are merged, so "nobrl" or "local_lock" is found in
        // either list.
        for (const QByteArray& o : campi[5].split(',') + campi[trattino + 3].split(','))
            m.opzioni << QString::fromUtf8(o);
        montaggi.push_back(m);
    }
    return montaggi;
}

std::vector<Montaggio> leggiFstab(const QByteArray& testo)
{
    std::vector<Montaggio> montaggi;
    for (const QByteArray& riga : testo.split('\n')) {
        // simplified turns tabs and runs of spaces into single spaces, the separators fstab
        // allows.
        const QList<QByteArray> campi = riga.simplified().split(' ');
        // A blank line simplifies to one empty field and is skipped here like a comment line.
        if (campi.size() < 3 || campi[0].startsWith('#'))
            continue;
        Montaggio m;
        m.sorgente = senzaEscape(campi[0]);
        m.punto = pulito(senzaEscape(campi[1]));
        m.tipo = QString::fromUtf8(campi[2]);
        if (campi.size() > 3)
            for (const QByteArray& o : campi[3].split(','))
                m.opzioni << QString::fromUtf8(o);
        montaggi.push_back(m);
    }
    return montaggi;
}

QStringList avvisiMontaggio(const QString& cartella, const QByteArray& mountinfo,
                            const QByteArray& fstab)
{
    QStringList avvisi;
    bool esiste = false;
    // Both the resolved path and the written one are used, because a link or a missing folder can
    // place them under different mounts.
    const QString reale = esistenteSopra(cartella, &esiste);
    const QString scritta = pulito(QFileInfo(cartella).absoluteFilePath());
    const std::vector<Montaggio> montati = leggiMountinfo(mountinfo);

    // The mount holding the folder: the longest mount point above it, the latest on top.
    const Montaggio* qui = nullptr;
    // With mounts on /mnt and /mnt/classe, a folder in /mnt/classe/ris takes /mnt/classe; ">="
    // lets a later line of equal length, mounted on top, replace an earlier one.
    for (const Montaggio& m : montati)
        if (sotto(reale, m.punto) && (!qui || m.punto.size() >= qui->punto.size()))
            qui = &m;
    if (qui) {
        const QString dove =
            QStringLiteral("%1 (%2, montata su %3)").arg(qui->sorgente, qui->tipo, qui->punto);
        if (qui->tipo == u"fuse" || qui->tipo.startsWith(QStringLiteral("fuse.")))
            avvisi << QStringLiteral(
                          "la cartella è su un file system FUSE, %1: i suoi blocchi restano su "
                          "ogni PC, e due PC che scrivono insieme possono rovinare dei record. "
                          "Usa una condivisione SMB o NFS con i blocchi attivi.")
                          .arg(dove);
        const bool smb = qui->tipo == u"cifs" || qui->tipo == u"smb3";
        if (smb && !opzione(*qui, QStringLiteral("nobrl")).isEmpty())
            avvisi << QStringLiteral("la condivisione SMB %1 è montata con l'opzione nobrl: i "
                                     "blocchi non arrivano al server, e due PC che scrivono "
                                     "insieme possono rovinare dei record. Togli nobrl dalle "
                                     "opzioni di montaggio.")
                          .arg(dove);
        const bool nfs = qui->tipo.startsWith(QStringLiteral("nfs"));
        const QString locale = opzione(*qui, QStringLiteral("local_lock"));
        // Only "all" and "posix" keep byte-range locks local; any other local_lock value gives no
        // warning.
        const bool blocchiLocali = locale == u"local_lock=all" || locale == u"local_lock=posix" ||
                                   !opzione(*qui, QStringLiteral("nolock")).isEmpty();
        if (nfs && blocchiLocali)
            avvisi << QStringLiteral("la condivisione NFS %1 tiene i blocchi su questo PC (%2): "
                                     "due PC che scrivono insieme possono rovinare dei record. "
                                     "Monta la condivisione senza nolock e senza local_lock, con "
                                     "il gestore dei blocchi attivo sul server.")
                          .arg(dove, locale.isEmpty() ? QStringLiteral("nolock") : locale);
    }

    // A share of /etc/fstab meant to hold the folder but not mounted now: the folder, or the
    // one made in its place, lies on this PC's own disk.
    bool nonMontata = false;
    // Only network types of fstab are considered, and only those whose point covers the folder as
    // written or as resolved.
    for (const Montaggio& f : leggiFstab(fstab)) {
        if (!diRete(f.tipo) || !(sotto(scritta, f.punto) || sotto(reale, f.punto)))
            continue;
        // The point must appear among the current mounts exactly; a mount on another point does
        // not count.
        const bool montata = std::any_of(montati.begin(), montati.end(),
                                         [&](const Montaggio& m) { return m.punto == f.punto; });
        if (!montata) {
            nonMontata = true;
            avvisi << QStringLiteral("la condivisione %1 (%2 in /etc/fstab) non è montata su "
                                     "%3: i risultati resterebbero su questo PC. Montala (mount "
                                     "%3) prima che gli alunni comincino.")
                          .arg(f.sorgente, f.tipo, f.punto);
        }
    }
    // An empty folder where shares are mounted, and no results folder in it: a mount point left
    // empty.
    static const QStringList puntiDiMontaggio{"/mnt", "/media", "/run/media", "/srv", "/net"};
    // The "/" added to each prefix means a folder such as /mnt itself does not count, only
    // something below it.
    const bool doveSiMonta =
        std::any_of(puntiDiMontaggio.begin(), puntiDiMontaggio.end(),
                    [&](const QString& p) { return reale.startsWith(p + QLatin1Char('/')); });
    // This warning is given only when the folder is missing, no fstab warning was given, and the
    // nearest existing folder is an empty directory on which nothing is mounted.
    if (!esiste && !nonMontata && doveSiMonta && QFileInfo(reale).isDir() &&
        QDir(reale).isEmpty() &&
        !std::any_of(montati.begin(), montati.end(),
                     [&](const Montaggio& m) { return m.punto == reale; }))
        avvisi << QStringLiteral("la cartella %1 non esiste e %2 è vuota: se %2 è dove si monta "
                                 "la condivisione della classe, la condivisione non è montata.")
                      .arg(QDir::toNativeSeparators(cartella), reale);
    return avvisi;
}

QString provaScritturaEBlocco(const QString& cartella)
{
    bool esiste = false;
    const QString reale = esistenteSopra(cartella, &esiste);
    // A missing folder is judged by its nearest existing ancestor, which must be a directory.
    if (!esiste) {
        // The writer makes the missing folders; this account must be able to.
        if (!QFileInfo(reale).isDir())
            return QStringLiteral("la cartella non può essere creata: %1 non è una cartella")
                .arg(reale);
        // Creating entries in a directory needs both write and search permission; errno from
        // access names the reason.
        if (::access(QFile::encodeName(reale).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("la cartella non esiste, e non può essere creata in %1 (%2)")
                .arg(reale, motivoSistema(errno));
        return {};
    }
    // The process id keeps tests by different processes on one PC apart, and O_EXCL makes open
    // fail rather than reuse a file already there.
    const QByteArray prova = QFile::encodeName(
        QDir(reale).filePath(QStringLiteral(".velmora-verifica.%1").arg(::getpid())));
    const int fd = ::open(prova.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("non si può scrivere (%1)").arg(motivoSistema(errno));
    QString errore;
    // Zero-initialised, the lock has start 0 and length 0, which covers the whole file.
    struct flock blocco
    {
    };
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    // A byte is written first so that a write failure is reported apart from a lock failure.
    if (::write(fd, "x", 1) != 1)
        errore = QStringLiteral("non si può scrivere (%1)").arg(motivoSistema(errno));
    else if (::fcntl(fd, F_SETLK, &blocco) != 0)
        errore = QStringLiteral("i blocchi non funzionano (%1): due PC che scrivono insieme "
                                "possono rovinare dei record")
                     .arg(motivoSistema(errno));
    ::close(fd);
    ::unlink(prova.constData());
    return errore;
}

} // namespace velmora
