// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/percorso.h"

#include "results/codifica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace {
// Each configuration folder gets this subfolder appended, the user's and the lab's alike;
// comandoPercorsoLaboratorio builds its standard place from it too.
const QString Sottocartella = QStringLiteral("velmora");

// An environment folder counts only when absolute, as the desktop's own rules say.
QString cartellaAmbiente(const char* variabile)
{
    const QString valore = qEnvironmentVariable(variabile);
    // cleanPath drops a final "/" and resolves "." and "..", so "/home/ana/" becomes "/home/ana".
    // An unset or relative variable gives an empty string, and callers take that as absent.
    return QDir::isAbsolutePath(valore) ? QDir::cleanPath(valore) : QString();
}

QString conSeparatore(const QString& cartella)
{
    // The "/" is added only when missing, so "/" stays "/" and not "//". Callers can then put a
    // name straight after it.
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}
} // namespace

LuoghiPercorso LuoghiPercorso::dalSistema(const QString& cartellaLavoro)
{
    LuoghiPercorso l;
    l.cartellaLavoro = cartellaLavoro;
    QString utente = cartellaAmbiente("XDG_CONFIG_HOME");
    // cartellaCasa never returns an empty path, so this fallback is always absolute: with no home
    // at all it is "/.config".
    if (utente.isEmpty())
        utente = conSeparatore(cartellaCasa()) + QStringLiteral(".config");
    l.configUtente = QDir(utente).filePath(Sottocartella);
    const QStringList sistema =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& c : sistema)
        if (QDir::isAbsolutePath(c))
            l.configSistema << QDir(QDir::cleanPath(c)).filePath(Sottocartella);
    // configSistema is therefore never empty when it comes from dalSistema.
    if (l.configSistema.isEmpty())
        l.configSistema << QStringLiteral("/etc/xdg/") + Sottocartella;
    return l;
}

QString cartellaCasa()
{
    const QString casa = cartellaAmbiente("HOME");
    if (!casa.isEmpty())
        return casa;
    // HOME unset (a service, a cron job, a stripped environment): ask the user database.
    long dimensione = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit, so a fixed size is used then.
    std::vector<char> buffer(static_cast<size_t>(dimensione > 0 ? dimensione : 16384));
    passwd voce{};
    passwd* trovata = nullptr;
    // Only an absolute home from the user database counts, by the same rule as the environment
    // variable.
    if (getpwuid_r(getuid(), &voce, buffer.data(), buffer.size(), &trovata) == 0 && trovata &&
        trovata->pw_dir && trovata->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(trovata->pw_dir));
    // Root is the last resort, so the result is never empty or relative.
    return QStringLiteral("/");
}

QString cartellaPredefinita()
{
    // A home of "/home/ana" gives "/home/ana/Aulamira/"; a home of "/" gives "/Aulamira/".
    return conSeparatore(cartellaCasa()) + QStringLiteral("Aulamira/");
}

QString filePercorsoIn(const QString& cartella)
{
    if (cartella.isEmpty())
        return {};
    const QDir dir(cartella);
    // The exact spelling is tried first, so the folder is listed only when it is missing.
    if (QFileInfo(dir.filePath(FilePercorso)).isFile())
        return dir.filePath(FilePercorso);
    // A file copied from a Windows PC may be PERCORSO.TXT or Percorso.txt.
    std::vector<QByteArray> nomi;
    // Hidden and System keep Qt's filters from leaving out any entry that matches.
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (nome.compare(FilePercorso, Qt::CaseInsensitive) == 0)
            nomi.push_back(QFile::encodeName(nome));
    if (nomi.empty())
        return {};
    // Sorting by the encoded bytes makes the choice independent of listing order and locale.
    // "PERCORSO.TXT" comes before "Percorso.txt" because 'E' is below 'e'.
    std::sort(nomi.begin(), nomi.end());
    return dir.filePath(QFile::decodeName(nomi.front()));
}

bool formaWindows(const QString& riga)
{
    static const QRegularExpression unita(QStringLiteral("^[A-Za-z]:"));
    // A UNC path starts with two backslashes. A drive is a letter and a colon, so "C:" alone
    // counts too.
    return riga.startsWith(QStringLiteral("\\\\")) || unita.match(riga).hasMatch();
}

QString prefissoDaRiga(const QString& riga, const QString& base)
{
    QString p = riga.trimmed();
    // The home marker counts only before "/" or at the end of the line. "~ana/x" and "$HOMEDIR"
    // stay as written and are then taken relative to base.
    static const QRegularExpression casa(QStringLiteral("^(~|\\$HOME|\\$\\{HOME\\})(?=/|$)"));
    const QRegularExpressionMatch m = casa.match(p);
    if (m.hasMatch()) {
        const QString resto = p.mid(m.capturedLength());
        // A non-empty resto starts with "/", which mid(1) drops. With home "/home/ana",
        // "~/risultati" gives "/home/ana/risultati" and "~" alone gives "/home/ana".
        p = resto.isEmpty() ? cartellaCasa() : conSeparatore(cartellaCasa()) + resto.mid(1);
    }
    if (!p.startsWith(QLatin1Char('/')))
        p = conSeparatore(base) + p;
    if (p.endsWith(QLatin1Char('/')))
        p = conSeparatore(QDir::cleanPath(p)); // "./" and "//" name the folder plainly
    // "/mnt/classe3" means the folder, not files named "classe3DatiLett.txt" beside it.
    if (!p.endsWith(QLatin1Char('/')) && QFileInfo(p).isDir())
        p += QLatin1Char('/');
    // A path that neither ends in "/" nor names an existing folder stays a plain prefix of the
    // file names.
    return p;
}

namespace {
// The file earlier versions wrote by themselves when none was found: the default folder alone,
// with CR LF. A file a teacher chose is written otherwise (see scriviPercorsoUtente).
bool scrittoDaSolo(const QString& file)
{
    QFile f(file);
    // The file the program wrote by itself is one short line, so a larger file can never be it and
    // is not read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096)
        return false;
    const QByteArray byte = f.readAll();
    const QString riga = cartellaPredefinita();
    // An exact byte match in either encoding is required, so a file a teacher has edited in any
    // way counts as chosen.
    return byte == codificaAnsi(riga) + "\r\n" || byte == riga.toUtf8() + "\r\n";
}

// Why a percorso.txt names no folder; empty when its first line names one.
QString motivoScarto(const TestoScritto& t)
{
    // The checks run in order, and the first one that fails gives the reason shown.
    if (!t.errore.isEmpty())
        return QStringLiteral("non si può leggere (%1)").arg(t.errore);
    if (t.righe.empty())
        return QStringLiteral("il file è vuoto");
    const RigaScritta& prima = t.righe.front();
    if (!prima.decodificata)
        return QStringLiteral("la prima riga non è un testo leggibile (letta come %1); salva il "
                              "file come testo semplice")
            .arg(t.codifica);
    if (prima.testo.isEmpty())
        return QStringLiteral("la prima riga è vuota");
    // A drive or UNC line would otherwise be taken as a relative path under base.
    if (formaWindows(prima.testo))
        return QStringLiteral("la prima riga, \"%1\", è un percorso di Windows, che su questo "
                              "computer non esiste")
            .arg(prima.testo);
    return {};
}
} // namespace

QString CartellaRisultati::file(const QString& nome, const QString& cartellaLavoro) const
{
    // No separator is added between prefix and name: the prefix must end in "/" to name a folder.
    // A relative result is resolved against cartellaLavoro.
    const QString p = prefisso + nome;
    return QFileInfo(p).isAbsolute() ? p : QDir(cartellaLavoro).filePath(p);
}

QString CartellaRisultati::avviso() const
{
    if (scartati.isEmpty())
        return {};
    QString testo;
    for (const PercorsoScartato& s : scartati)
        testo += QStringLiteral("Il file %1 non indica una cartella dei risultati: %2.\n")
                     .arg(QDir::toNativeSeparators(s.file), s.motivo);
    // The closing hint names the first file passed over, the earliest place in the search order.
    return testo + QStringLiteral("%1\n\nPer usare un'altra cartella, scrivila nella prima riga di "
                                  "%2.")
                       .arg(descrizione(), QDir::toNativeSeparators(scartati.front().file));
}

QString CartellaRisultati::descrizione() const
{
    if (filePercorso.isEmpty())
        return QStringLiteral("I risultati vanno nella cartella %1, quella predefinita.")
            .arg(QDir::toNativeSeparators(prefisso));
    return QStringLiteral("I risultati vanno nella cartella %1, indicata da %2.")
        .arg(QDir::toNativeSeparators(prefisso), QDir::toNativeSeparators(filePercorso));
}

CartellaRisultati leggiCartellaRisultati(const LuoghiPercorso& luoghi)
{
    // Index 0 is the working folder, index 1 the user's folder, and the rest are the lab folders.
    const QStringList cartelle =
        QStringList{luoghi.cartellaLavoro, luoghi.configUtente} + luoghi.configSistema;
    constexpr qsizetype Utente = 1; // the first lab-wide folder comes after it
    auto conLaboratorio = [&] {
        // This checks only that a lab file exists, not that its first line names a usable folder.
        for (qsizetype i = Utente + 1; i < cartelle.size(); ++i)
            if (!filePercorsoIn(cartelle[i]).isEmpty())
                return true;
        return false;
    };
    CartellaRisultati c;
    for (qsizetype i = 0; i < cartelle.size(); ++i) {
        const QString file = filePercorsoIn(cartelle[i]);
        if (file.isEmpty())
            continue;
        // A default made by itself must never hide the lab's own setting.
        if (i == Utente && scrittoDaSolo(file) && conLaboratorio()) {
            c.fileAutomaticoIgnorato = file;
            continue;
        }
        const TestoScritto testo = leggiTestoScritto(file);
        const QString motivo = motivoScarto(testo);
        if (!motivo.isEmpty()) {
            c.scartati << PercorsoScartato{file, motivo};
            continue;
        }
        c.filePercorso = file;
        // A relative first line is taken from the folder holding this percorso.txt.
        c.prefisso = prefissoDaRiga(testo.righe.front().testo, QFileInfo(file).absolutePath());
        return c;
    }
    // This is reached when no file names a folder; scartati stays filled for avviso.
    c.prefisso = cartellaPredefinita();
    return c;
}

QString scriviPercorsoUtente(const LuoghiPercorso& luoghi, const QString& cartella, QString* errore)
{
    auto fallito = [&](const QString& motivo) {
        if (errore)
            *errore = motivo;
        return QString();
    };
    // A blank choice writes nothing.
    if (cartella.trimmed().isEmpty() || luoghi.configUtente.isEmpty())
        return fallito(QStringLiteral("nessuna cartella scelta"));
    if (!QDir().mkpath(luoghi.configUtente))
        return fallito(QStringLiteral("non riesco a creare la cartella %1")
                           .arg(QDir::toNativeSeparators(luoghi.configUtente)));
    // An existing file in another letter case is overwritten, so that no second spelling is left
    // beside it.
    QString file = filePercorsoIn(luoghi.configUtente);
    if (file.isEmpty())
        file = QDir(luoghi.configUtente).filePath(FilePercorso);
    // UTF-8 and LF: earlier versions read it too, and none takes it for a default it wrote.
    const QByteArray byte = conSeparatore(cartella.trimmed()).toUtf8() + '\n';
    QSaveFile f(file);
    // errno is cleared so that only this write's system error is reported; without one, Qt's error
    // text is used.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.commit())
        return fallito(errno ? motivoSistema(errno) : f.errorString());
    return file;
}

QString comandoPercorsoLaboratorio(const LuoghiPercorso& luoghi, const QString& cartella)
{
    const QString standard = QStringLiteral("/etc/xdg/") + Sottocartella;
    // /etc/xdg/velmora is used when the search includes it or the list is empty, else the first
    // lab folder searched.
    const QString dove = luoghi.configSistema.contains(standard) || luoghi.configSistema.isEmpty()
                             ? standard
                             : luoghi.configSistema.first();
    // arg fills only %1 to %3, so "%s" reaches printf as written. tee runs under sudo because a
    // shell redirection would not.
    return QStringLiteral("sudo mkdir -p %1 && printf '%s\\n' %2 | sudo tee %3")
        .arg(citatoPerLaShell(dove), citatoPerLaShell(conSeparatore(cartella.trimmed())),
             citatoPerLaShell(QDir(dove).filePath(FilePercorso)));
}

QString citatoPerLaShell(QString testo)
{
    // Each quote becomes '\'' (close, escaped quote, reopen), so "l'aula" becomes 'l'\''aula'.
    return QLatin1Char('\'') + testo.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

} // namespace velmora
