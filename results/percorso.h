// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Where percorso.txt lives and what its first line means. One rule for both programs, at start-up
// and at every save: the working folder, then the user's configuration folder, then the
// lab-wide configuration folders; without a usable file, the default folder. Nothing is written
// unless a teacher asks for it.

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

inline const QString FilePercorso = QStringLiteral("percorso.txt");

// The folders searched for percorso.txt, in order.
struct LuoghiPercorso
{
    QString cartellaLavoro;
    QString configUtente; // $XDG_CONFIG_HOME/velmora, by default ~/.config/velmora
    QStringList
        configSistema; // each $XDG_CONFIG_DIRS entry + /velmora, by default /etc/xdg/velmora

    // The folders of this user and machine, from the environment as it is now.
    static LuoghiPercorso dalSistema(const QString& cartellaLavoro);
};

// The home folder: $HOME, else the user database (never an empty or relative path).
QString cartellaCasa();
// The default results folder: Aulamira in the home folder, with its final separator.
QString cartellaPredefinita();

// percorso.txt in one folder, in any letter case: exactly "percorso.txt" wins, else the first
// spelling in byte order. Empty when there is none.
QString filePercorsoIn(const QString& cartella);

// A first line in Windows drive ("C:\...") or UNC ("\\server\...") form: never a folder here.
bool formaWindows(const QString& riga);

// The prefix of the results files' names that a first line gives: outer spaces and tabs removed,
// "~" or "$HOME" at the start for the home folder, a relative line taken from `base` (the folder
// holding that percorso.txt), and a final "/" for a line naming an existing folder without it.
QString prefissoDaRiga(const QString& riga, const QString& base);

// A percorso.txt that was found but names no folder, and why.
struct PercorsoScartato
{
    QString file;
    QString motivo; // Italian, as a teacher reads it after "non indica una cartella: "
};

struct CartellaRisultati
{
    QString prefisso;                 // the folder, used as a plain prefix of the file names
    QString filePercorso;             // the percorso.txt that named it; empty: the default folder
    QList<PercorsoScartato> scartati; // files passed over on the way, in the rule's order
    // The user's own file, written by itself by an earlier version of the program (exactly the
    // default folder), passed over because the lab has a file of its own.
    QString fileAutomaticoIgnorato;

    // Where a results file of this folder lies; a relative prefix starts from `cartellaLavoro`.
    QString file(const QString& nome, const QString& cartellaLavoro) const;
    // What a teacher needs to be told about the files passed over; empty when none was.
    QString avviso() const;
    // Where the results go and which file says so, in one sentence.
    QString descrizione() const;
};

// The results folder by the rule: the first percorso.txt whose first line names a folder.
CartellaRisultati leggiCartellaRisultati(const LuoghiPercorso& luoghi);

// Writes the user's own percorso.txt naming `cartella`, whole or not at all, in the spelling a
// file there already has. The file written, or empty with the reason in `errore`.
QString scriviPercorsoUtente(const LuoghiPercorso& luoghi, const QString& cartella,
                             QString* errore = nullptr);
// The shell command a technician runs to name `cartella` for every account of the PC.
QString comandoPercorsoLaboratorio(const LuoghiPercorso& luoghi, const QString& cartella);
// A path as one word of a shell command a technician copies.
QString citatoPerLaShell(QString testo);

} // namespace velmora
