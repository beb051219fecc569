// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/codifica.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace velmora {

namespace {
// The characters of the code page's 256 bytes, sorted.
const std::array<char32_t, 256>& caratteriAnsi()
{
    static const std::array<char32_t, 256> tabella = [] {
        QByteArray tutti(256, '\0');
        for (int i = 0; i < 256; ++i)
            tutti[i] = static_cast<char>(i);
        QStringDecoder ansi("windows-1252");
        const QList<uint> decodificati = QString(ansi.decode(tutti)).toUcs4();
        std::array<char32_t, 256> t{};
        for (int i = 0; i < 256 && i < decodificati.size(); ++i)
            t[static_cast<size_t>(i)] = decodificati[i];
        std::sort(t.begin(), t.end());
        return t;
    }();
    return tabella;
}
} // namespace

QByteArray codificaAnsi(const QString& testo)
{
    // The encoder writes 0x1A for a character the code page lacks; the files show "?" instead.
    QStringEncoder encoder("windows-1252");
    QByteArray out = encoder.encode(testo);
    out.replace('\x1a', '?');
    return out;
}

QString testoAnsi(const QString& testo)
{
    const QString composto = testo.normalized(QString::NormalizationForm_C);
    const auto& ansi = caratteriAnsi();
    QString risultato;
    risultato.reserve(composto.size());
    // A lone surrogate comes out as U+FFFD, which the code page lacks.
    for (const char32_t c : composto.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control)
            risultato += QLatin1Char(' ');
        else if (c != QChar::ReplacementCharacter &&
                 std::binary_search(ansi.begin(), ansi.end(), c))
            risultato += QChar(static_cast<char16_t>(c));
        else
            risultato += QLatin1Char('?');
    }
    return risultato;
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
