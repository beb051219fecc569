#pragma once
// Text of the results files and of percorso.txt: Windows-1252 as the school's readers expect.

#include <QByteArray>
#include <QString>

namespace velmora {

// Text in Windows-1252; characters the code page lacks become "?".
QByteArray codificaAnsi(const QString& testo);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodificaTesto(const QByteArray& byte);

} // namespace velmora
