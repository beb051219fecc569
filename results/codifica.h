// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Text of the results files and of percorso.txt: Windows-1252 as the school's readers expect;
// text files that teachers write, in whatever encoding their editor chose.

#include <QByteArray>
#include <QString>
#include <vector>

namespace velmora {

// Text in Windows-1252; characters the code page lacks become "?".
QByteArray codificaAnsi(const QString& testo);
// A text typed by a user as the results files hold it, one character to a byte: composed (a letter
// followed by a combining accent becomes the accented letter), control characters (tab, CR, LF...)
// as spaces, each character the code page lacks as one "?", whatever its length in UTF-16.
QString testoAnsi(const QString& testo);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodificaTesto(const QByteArray& byte);

// A text file as people write it: Notepad's "Unicode" (UTF-16 with its byte-order mark), UTF-8
// with or without the mark, or the Windows code page; CR LF, LF or CR line ends.
struct RigaScritta
{
    QString testo;            // without its line end and its outer spaces and tabs
    bool decodificata = true; // false: bytes that form no text (a control character, a broken
                              // sequence of the file's encoding)
};
struct TestoScritto
{
    QString errore;   // why the file could not be read, in Italian; empty when it was read
    QString codifica; // the encoding the text was read in
    std::vector<RigaScritta> righe;
};

// The mark decides; without one, UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
TestoScritto decodificaTestoScritto(const QByteArray& byte);
// The first bytes of the regular file at `percorso`: at most `massimo` + 1, the one more telling
// it is longer. `errore` says why it could not be read, in Italian, and `codice` the system's error
// (0 when none, or when it is no regular file).
QByteArray leggiInizioFile(const QString& percorso, qint64 massimo, QString& errore, int& codice);
// The file at `percorso`, read whole: only a regular file of at most `massimo` bytes.
TestoScritto leggiTestoScritto(const QString& percorso, qint64 massimo = 1 << 20);
// What went wrong with a file, for a teacher: Italian words whatever the system's language.
QString motivoSistema(int codice);

} // namespace velmora
