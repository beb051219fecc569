// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/percorso.h"

#include "results/codifica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace {
const QString Sottocartella = QStringLiteral("velmora");

// An environment folder counts only when absolute, as the desktop's own rules say.
QString cartellaAmbiente(const char* variabile)
{
    const QString valore = qEnvironmentVariable(variabile);
    return QDir::isAbsolutePath(valore) ? QDir::cleanPath(valore) : QString();
}

QString conSeparatore(const QString& cartella)
{
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}
} // namespace

LuoghiPercorso LuoghiPercorso::dalSistema(const QString& cartellaLavoro)
{
    LuoghiPercorso l;
    l.cartellaLavoro = cartellaLavoro;
    QString utente = cartellaAmbiente("XDG_CONFIG_HOME");
    if (utente.isEmpty())
        utente = conSeparatore(cartellaCasa()) + QStringLiteral(".config");
    l.configUtente = QDir(utente).filePath(Sottocartella);
    const QStringList sistema =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& c : sistema)
        if (QDir::isAbsolutePath(c))
            l.configSistema << QDir(QDir::cleanPath(c)).filePath(Sottocartella);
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
    std::vector<char> buffer(static_cast<size_t>(dimensione > 0 ? dimensione : 16384));
    passwd voce{};
    passwd* trovata = nullptr;
    if (getpwuid_r(getuid(), &voce, buffer.data(), buffer.size(), &trovata) == 0 && trovata &&
        trovata->pw_dir && trovata->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(trovata->pw_dir));
    return QStringLiteral("/");
}

QString cartellaPredefinita()
{
    return conSeparatore(cartellaCasa()) + QStringLiteral("Aulamira/");
}

QString filePercorsoIn(const QString& cartella)
{
    if (cartella.isEmpty())
        return {};
    const QDir dir(cartella);
    if (QFileInfo(dir.filePath(FilePercorso)).isFile())
        return dir.filePath(FilePercorso);
    // A file copied from a Windows PC may be PERCORSO.TXT or Percorso.txt.
    std::vector<QByteArray> nomi;
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (nome.compare(FilePercorso, Qt::CaseInsensitive) == 0)
            nomi.push_back(QFile::encodeName(nome));
    if (nomi.empty())
        return {};
    std::sort(nomi.begin(), nomi.end());
    return dir.filePath(QFile::decodeName(nomi.front()));
}

QString trovaFilePercorso(const LuoghiPercorso& luoghi)
{
    QStringList cartelle{luoghi.cartellaLavoro, luoghi.configUtente};
    cartelle += luoghi.configSistema;
    for (const QString& c : cartelle) {
        const QString f = filePercorsoIn(c);
        if (!f.isEmpty())
            return f;
    }
    return {};
}

QString assicuraFilePercorso(const LuoghiPercorso& luoghi)
{
    const QString trovato = trovaFilePercorso(luoghi);
    if (!trovato.isEmpty() || luoghi.configUtente.isEmpty())
        return trovato;
    if (!QDir().mkpath(luoghi.configUtente))
        return {};
    const QString percorso = QDir(luoghi.configUtente).filePath(FilePercorso);
    const QString riga = cartellaPredefinita();
    QByteArray byte = codificaAnsi(riga);
    if (byte.contains('?') && !riga.contains(QLatin1Char('?')))
        byte = riga.toUtf8(); // a home folder name the code page cannot hold
    byte += "\r\n";
    QFile f(percorso);
    // Another copy of the program starting at the same moment may have made it already.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo(percorso).isFile() ? percorso : QString();
    const bool scritto = f.write(byte) == byte.size() && f.flush();
    f.close();
    if (!scritto || f.error() != QFileDevice::NoError) {
        // A half-written file would name a wrong folder for good.
        f.remove();
        return {};
    }
    return percorso;
}

bool formaWindows(const QString& riga)
{
    static const QRegularExpression unita(QStringLiteral("^[A-Za-z]:"));
    return riga.startsWith(QStringLiteral("\\\\")) || unita.match(riga).hasMatch();
}

QString CartellaRisultati::file(const QString& nome, const QString& cartellaLavoro) const
{
    const QString p = prefisso + nome;
    return QFileInfo(p).isAbsolute() ? p : QDir(cartellaLavoro).filePath(p);
}

QString CartellaRisultati::avviso() const
{
    if (rigaWindows.isEmpty())
        return {};
    return QStringLiteral("Il file %1 indica la cartella dei risultati \"%2\": è un percorso di "
                          "Windows, che su questo computer non esiste.\n"
                          "Al suo posto si usa la cartella %3.\n\n"
                          "Per usare un'altra cartella, scrivila nella prima riga di %1.")
        .arg(QDir::toNativeSeparators(filePercorso), rigaWindows, cartellaPredefinita());
}

CartellaRisultati leggiCartellaRisultati(const LuoghiPercorso& luoghi, bool crea)
{
    CartellaRisultati c;
    c.filePercorso = crea ? assicuraFilePercorso(luoghi) : trovaFilePercorso(luoghi);
    if (c.filePercorso.isEmpty()) {
        c.prefisso = cartellaPredefinita(); // what a new file would say
        return c;
    }
    QFile f(c.filePercorso);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    QByteArray riga = f.readLine();
    while (riga.endsWith('\n') || riga.endsWith('\r'))
        riga.chop(1);
    c.prefisso = decodificaTesto(riga);
    if (formaWindows(c.prefisso)) {
        c.rigaWindows = c.prefisso;
        c.prefisso = cartellaPredefinita();
    }
    return c;
}

} // namespace velmora
