// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "app/velmora/verifica.h"

#include "app/avvio/avvio.h"
#include "results/condivisione.h"
#include "results/risultati.h"
#include "sound/mci.h"
#include "sound/mcimidi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {
// A file found but unreadable is as good as missing to the players.
bool leggibile(const QString& percorso, const QByteArray& inizio)
{
    // Reads only as many bytes as the expected start holds and compares them. A file that cannot
    // be opened, or that is shorter than that start, counts as unreadable.
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(inizio.size()) == inizio;
}

QByteArray contenuto(const QString& percorso)
{
    // A file that cannot be opened gives an empty array, which is passed on as that file's
    // content.
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A results file this account must append to, and that the other accounts of the folder's group
// must be able to append to as well. Empty when both hold.
QString problemaFile(const QString& file, const struct stat& cartella)
{
    // The path in the file system's own encoding, for the POSIX calls below.
    const QByteArray nome = QFile::encodeName(file);
    // access() tests with the real user's rights whether this account may write. The errno of the
    // failed call becomes the readable reason.
    if (::access(nome.constData(), W_OK) != 0)
        return QStringLiteral("non scrivibile da questo utente (%1)").arg(motivoSistema(errno));
    // Nothing more is reported when the folder itself is not group-writable, when stat fails, or
    // when the file is group-writable and has the folder's group. Example: folder gid 1001 with
    // g+w, file group-writable but with gid 1000, so the advice is given.
    struct stat st;
    if (!(cartella.st_mode & S_IWGRP) || ::stat(nome.constData(), &st) != 0 ||
        ((st.st_mode & S_IWGRP) && st.st_gid == cartella.st_gid))
        return {};
    // The group's name for the advice, or its number when the group database has no entry for it.
    const group* gruppo = ::getgrgid(cartella.st_gid);
    const QString nomeGruppo =
        gruppo ? QString::fromLocal8Bit(gruppo->gr_name) : QString::number(cartella.st_gid);
    // The same group and path appear twice in the command, once for chgrp and once for chmod.
    return QStringLiteral("gli altri utenti del gruppo %1 non possono scriverlo; correggi con: "
                          "sudo chgrp %1 %2 && sudo chmod g+rw %2")
        .arg(nomeGruppo, citatoPerLaShell(file));
}
} // namespace

int verificaCartellaRisultati(QTextStream& uscita)
{
    // esito becomes 1 on any discarded percorso.txt, a failed write-and-lock test or a results
    // file the group cannot write. The ignored automatic file, a missing folder and mount warnings
    // are only printed.
    int esito = 0;
    const LuoghiPercorso luoghi = LuoghiPercorso::dalSistema(QDir::currentPath());
    const CartellaRisultati c = leggiCartellaRisultati(luoghi);
    for (const PercorsoScartato& s : c.scartati) {
        uscita << QStringLiteral("percorso.txt scartato: %1 (%2)").arg(s.file, s.motivo)
               << Qt::endl;
        esito = 1;
    }
    if (!c.fileAutomaticoIgnorato.isEmpty())
        uscita << QStringLiteral("percorso.txt ignorato: %1 (scritto da solo da una versione "
                                 "precedente; vale quello del laboratorio)")
                      .arg(c.fileAutomaticoIgnorato)
               << Qt::endl;
    uscita << QStringLiteral("percorso.txt: ")
           << (c.filePercorso.isEmpty() ? QStringLiteral("nessuno, vale la cartella predefinita")
                                        : c.filePercorso)
           << Qt::endl;
    uscita << QStringLiteral("Cartella dei risultati: ") << c.prefisso << Qt::endl;

    // The folder is taken as the absolute directory of the text results file, resolved against the
    // working folder.
    const QString cartella = QFileInfo(c.file(FileTesto, luoghi.cartellaLavoro)).absolutePath();
    // A nonempty answer from the test is a failure. Only when the test passes does a missing
    // folder become a note.
    QString prova = provaScritturaEBlocco(cartella);
    if (!prova.isEmpty())
        esito = 1;
    else if (!QFileInfo(cartella).isDir())
        prova = QStringLiteral("la cartella non esiste ancora: sarà creata al primo esercizio");
    uscita << QStringLiteral("Scrittura e blocchi: ")
           << (prova.isEmpty() ? QStringLiteral("funzionano") : prova) << Qt::endl;
    struct stat statoCartella;
    // The checks for each file need the folder's mode and group. When stat fails they are skipped
    // and esito stays as it is.
    if (::stat(QFile::encodeName(cartella).constData(), &statoCartella) == 0)
        for (const QString& nome : {FileTesto, FileCsv}) {
            const QString file = c.file(nome, luoghi.cartellaLavoro);
            if (!QFileInfo::exists(file))
                continue;
            const QString problema = problemaFile(file, statoCartella);
            if (!problema.isEmpty())
                esito = 1;
            uscita << nome << QStringLiteral(": ")
                   << (problema.isEmpty() ? QStringLiteral("scrivibile") : problema) << Qt::endl;
        }
    // Mount warnings come from this process's mount table and from fstab. They never change esito.
    for (const QString& avviso :
         avvisiMontaggio(cartella, contenuto(QStringLiteral("/proc/self/mountinfo")),
                         contenuto(QStringLiteral("/etc/fstab"))))
        uscita << QStringLiteral("Avviso: ") << avviso << Qt::endl;
    return esito;
}

int verificaInstallazione(QTextStream& uscita)
{
    struct Voce
    {
        QString nome;
        QString percorso;
        QByteArray inizio; // the first bytes of a file of its kind
    };
    // Each entry pairs the path where the file was found (empty when it was not found) with the
    // bytes its kind of file starts with. Loading Qt's translations here also installs them into
    // the QCoreApplication made in main.
    const Voce voci[] = {
        {QStringLiteral("CLICK.WAV"), trovaFileSuono(QStringLiteral("CLICK.WAV")), "RIFF"},
        {QStringLiteral("Ping.wav"), trovaFileSuono(QStringLiteral("Ping.wav")), "RIFF"},
        {QStringLiteral("applauso.wav"), trovaFileSuono(QStringLiteral("applauso.wav")), "RIFF"},
        {QStringLiteral("trentatre.mid"), trovaFileSuono(QStringLiteral("trentatre.mid")), "MThd"},
        {QStringLiteral("SoundFont"), MciMidi::soundFont(), "RIFF"},
        {QStringLiteral("Traduzioni di Qt"), caricaTraduzioniQt(*QCoreApplication::instance()),
         "<\xb8\x64\x18"},
    };
    int esito = 0;
    // Every entry is checked and printed even after a failure, so one run lists everything that is
    // wrong.
    for (const Voce& v : voci) {
        if (v.percorso.isEmpty()) {
            uscita << v.nome << QStringLiteral(": manca") << Qt::endl;
            esito = 1;
        } else if (!leggibile(v.percorso, v.inizio)) {
            uscita << v.nome << QStringLiteral(": illeggibile o danneggiato: ") << v.percorso
                   << Qt::endl;
            esito = 1;
        } else {
            uscita << v.nome << QStringLiteral(": ") << v.percorso << Qt::endl;
        }
    }
    // The folder check runs even when a file is missing. Either failure gives 1.
    return verificaCartellaRisultati(uscita) != 0 ? 1 : esito;
}

} // namespace velmora
