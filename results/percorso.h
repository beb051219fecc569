// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Where percorso.txt lives and what its first line means. One rule for both programs, at start-up
// and at every save: the working folder, then the user's configuration folder, then the
// lab-wide configuration folders; a new file goes to the user's configuration folder.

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
// The first percorso.txt along the rule; empty when none.
QString trovaFilePercorso(const LuoghiPercorso& luoghi);
// The file the rule finds; when none, creates it in the user's configuration folder holding the
// default line. Empty only when none existed and it could not be created.
QString assicuraFilePercorso(const LuoghiPercorso& luoghi);

// A first line in Windows drive ("C:\...") or UNC ("\\server\...") form: never a folder here.
bool formaWindows(const QString& riga);

struct CartellaRisultati
{
    QString prefisso;     // the folder text, used as a plain prefix of the file names
    QString filePercorso; // the percorso.txt read; empty when none was found or made
    QString rigaWindows;  // the Windows-form line replaced by the default folder, else empty

    // Where a results file of this folder lies; a relative prefix starts from `cartellaLavoro`.
    QString file(const QString& nome, const QString& cartellaLavoro) const;
    // The message a teacher needs when the line was a Windows path, else empty.
    QString avviso() const;
};

// The results folder by the rule. `crea`: make percorso.txt when none is found (the exercise);
// without it (the register, which only reads) a missing file means the default folder. A file
// found but empty or unreadable gives the empty prefix, the working folder.
CartellaRisultati leggiCartellaRisultati(const LuoghiPercorso& luoghi, bool crea);

} // namespace velmora
