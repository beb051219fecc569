// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Text of the results files and of percorso.txt: Windows-1252 as the school's readers expect.

#include <QByteArray>
#include <QString>

namespace velmora {

// Text in Windows-1252; characters the code page lacks become "?".
QByteArray codificaAnsi(const QString& testo);
// A text typed by a user as the results files hold it, one character to a byte: composed (a letter
// followed by a combining accent becomes the accented letter), control characters (tab, CR, LF...)
// as spaces, each character the code page lacks as one "?", whatever its length in UTF-16.
QString testoAnsi(const QString& testo);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodificaTesto(const QByteArray& byte);

} // namespace velmora
