#include "results/codifica.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmora {

QByteArray codificaAnsi(const QString& testo)
{
    // The encoder writes 0x1A for a character the code page lacks; the files show "?" instead.
    QStringEncoder encoder("windows-1252");
    QByteArray out = encoder.encode(testo);
    out.replace('\x1a', '?');
    return out;
}

QString decodificaTesto(const QByteArray& byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = utf8.decode(byte);
    if (!utf8.hasError())
        return testo;
    QStringDecoder ansi("windows-1252");
    return ansi.decode(byte);
}

} // namespace velmora
