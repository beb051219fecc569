// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The class list a teacher keeps in the results folder, alunni.txt: one pupil a line as
// "Cognome Nome", other spellings of the same pupil after it, separated by ";". Both programs
// read it: the exercise to complete the name prompt, the register to show each pupil once.
// The rules that say when two spellings are one name live here too.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

inline const QString FileAlunni = QStringLiteral("alunni.txt");
// A list of a thousand pupils is about 30 KB: more than this is not a class list.
constexpr qint64 MassimoElencoAlunni = 256 * 1024;

// One name compared without regard to case, accents, repeated spaces and the apostrophes'
// shapes; an accent typed as an apostrophe after a final vowel ("Niccolo'", as older programs
// wrote it) is the accented vowel; spaces around an apostrophe do not count ("D' Amico").
// Spaces inside a surname do count: "De Luca" and "Deluca" are two names (see raggruppamento.h).
QString chiaveAlunno(const QString& nome);
// The name's words in every order that keeps them in a ring: "rossi mario" and "mario rossi".
// Swapping surname and first name is always one of them, also for "de luca anna maria"; words
// never change places otherwise, so "de luca marco" is never "luca de marco".
QStringList rotazioniChiave(const QString& chiave);
// The words a pupil types to find a name: the identity key's words without apostrophes.
QStringList paroleDiRicerca(const QString& testo);

struct AlunnoElencato
{
    QString nome;       // as the teacher wrote it: the spelling the exercise writes
    QStringList grafie; // other spellings of the same pupil
    bool operator==(const AlunnoElencato&) const = default;
};

struct ElencoAlunni
{
    QList<AlunnoElencato> alunni;
    bool presente = false; // the file exists (it may list nobody)
    QString errore;        // why the file could not be read, in Italian
    bool troncato = false; // only its first MassimoElencoAlunni bytes were read
};

// The list from the text of the file (any encoding a teacher's editor uses, see codifica.h):
// blank lines and lines starting with "#" are skipped; a name met again on a later line adds that
// line's spellings to the first.
ElencoAlunni analizzaElencoAlunni(const QByteArray& byte);
// The file, at most `massimo` bytes of it: a longer file is read up to its last whole line.
// A missing file is an empty list, not an error.
ElencoAlunni leggiElencoAlunni(const QString& percorso, qint64 massimo = MassimoElencoAlunni);
// The bytes alunni.txt is written with: UTF-8 with its mark and CR LF, so that Windows' Notepad
// shows every letter (Ștefan, Łucja) and every line.
QByteArray testoElencoAlunni(const QList<AlunnoElencato>& alunni);
// Writes the file whole or not at all (beside it, then renamed over it), shared like the results
// files. False, with the reason in Italian, when it could not be written.
bool scriviElencoAlunni(const QString& percorso, const QList<AlunnoElencato>& alunni,
                        QString* errore = nullptr);

// Whether what a pupil typed finds a listed name: each word typed is part of a word of the name,
// in any order, without regard to case, accents and apostrophes. `paroleNome`: the name's
// paroleDiRicerca(), worked out once.
bool trovaNome(const QStringList& paroleCercate, const QStringList& paroleNome);
// The listed pupils that `digitato` finds, in the list's order; nothing for an empty text.
QList<qsizetype> proposteAlunni(const QString& digitato, const QList<AlunnoElencato>& alunni);

} // namespace velmora
