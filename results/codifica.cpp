// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/codifica.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {
// The characters of the code page's 256 bytes, sorted.
const std::array<char32_t, 256>& caratteriAnsi()
{
    // The table is built on the first call and reused by every later one; it is sorted so that
    // testoAnsi can find a character with a binary search.
    static const std::array<char32_t, 256> tabella = [] {
        // Every byte value from 0 to 255 in order, so decoding gives the character each byte
        // stands for in the code page.
        QByteArray tutti(256, '\0');
        for (int i = 0; i < 256; ++i)
            tutti[i] = static_cast<char>(i);
        QStringDecoder ansi("windows-1252");
        const QList<uint> decodificati = QString(ansi.decode(tutti)).toUcs4();
        std::array<char32_t, 256> t{};
        // The bound on the list's size keeps the copy inside the list if fewer than 256 characters
        // come back; any slot left unfilled stays 0.
        for (int i = 0; i < 256 && i < decodificati.size(); ++i)
            t[static_cast<size_t>(i)] = decodificati[i];
        // std::binary_search in testoAnsi needs this order; without it, characters the code page
        // holds could be turned into "?".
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
    // NFC comes first so that "e" followed by a combining grave becomes the single "è" the code
    // page holds; otherwise the accent would be judged alone and turn into "?".
    const QString composto = testo.normalized(QString::NormalizationForm_C);
    const auto& ansi = caratteriAnsi();
    QString risultato;
    risultato.reserve(composto.size());
    // A lone surrogate comes out as U+FFFD, which the code page lacks.
    for (const char32_t c : composto.toUcs4()) {
        // This test comes before the lookup, so tab, CR and LF become spaces even though the code
        // page holds them.
        if (QChar::category(c) == QChar::Other_Control)
            risultato += QLatin1Char(' ');
        else if (c != QChar::ReplacementCharacter &&
                 std::binary_search(ansi.begin(), ansi.end(), c))
            risultato += QChar(static_cast<char16_t>(c));
        else
            risultato += QLatin1Char('?');
    }
    // The result holds one QChar for each character, so codificaAnsi writes one byte for each.
    return risultato;
}

QString decodificaTesto(const QByteArray& byte)
{
    // Stateless makes a sequence cut at the end count as an error instead of being held for a
    // later call; one bad byte sends the whole text to Windows-1252, so "caf\xe9" fails as UTF-8
    // and comes back as "café".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = utf8.decode(byte);
    if (!utf8.hasError())
        return testo;
    QStringDecoder ansi("windows-1252");
    return ansi.decode(byte);
}

TestoScritto decodificaTestoScritto(const QByteArray& byte)
{
    struct Marca
    {
        QByteArrayView byte;
        QStringConverter::Encoding codifica;
        const char* nome;
    };
    // The marks are tried in this order and the first match wins; the UTF-8 mark is three bytes
    // and each UTF-16 mark is two.
    static const Marca marche[] = {
        {"\xef\xbb\xbf", QStringConverter::Utf8, "UTF-8 con BOM"},
        {"\xff\xfe", QStringConverter::Utf16LE, "UTF-16 LE"},
        {"\xfe\xff", QStringConverter::Utf16BE, "UTF-16 BE"},
    };
    TestoScritto t;
    QString testo;
    const auto marca = std::find_if(std::begin(marche), std::end(marche),
                                    [&](const Marca& m) { return byte.startsWith(m.byte); });
    if (marca != std::end(marche)) {
        // Stateless: a sequence cut at the end of the file shows as a broken character.
        QStringDecoder decodifica(marca->codifica, QStringDecoder::Flag::Stateless);
        // The mark's own bytes are skipped so that it does not show up as a character at the start
        // of the first line.
        testo = decodifica.decode(QByteArrayView(byte).sliced(marca->byte.size()));
        t.codifica = QString::fromLatin1(marca->nome);
    } else {
        // This is the same choice as decodificaTesto, and it also records which encoding won.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        testo = utf8.decode(byte);
        t.codifica = QStringLiteral("UTF-8");
        if (utf8.hasError()) {
            QStringDecoder ansi("windows-1252");
            testo = ansi.decode(byte);
            t.codifica = QStringLiteral("Windows-1252");
        }
    }
    // Lines end at CR LF, LF or CR alone; the end of the last line starts no line.
    for (qsizetype inizio = 0; inizio < testo.size();) {
        qsizetype fine = inizio;
        while (fine < testo.size() && testo[fine] != u'\r' && testo[fine] != u'\n')
            ++fine;
        const QStringView riga = QStringView(testo).sliced(inizio, fine - inizio);
        // The check runs on the untrimmed line; a broken line is still kept with its text, only
        // marked as not decoded.
        const bool rotta = std::any_of(riga.begin(), riga.end(), [](QChar c) {
            return c == QChar::ReplacementCharacter ||
                   (c.category() == QChar::Other_Control && c != u'\t');
        });
        t.righe.push_back({riga.trimmed().toString(), !rotta});
        // At the end of the text fine equals its size, so the step of 1 takes inizio past the size
        // and ends the loop.
        inizio = fine + (QStringView(testo).mid(fine, 2) == u"\r\n" ? 2 : 1);
    }
    return t;
}

QByteArray leggiInizioFile(const QString& percorso, qint64 massimo, QString& errore, int& codice)
{
    // The code is reset so that a caller sees 0 whenever the failure was not a system error.
    codice = 0;
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        codice = errno;
        errore = motivoSistema(codice);
        return {};
    }
    QByteArray byte;
    struct stat st;
    // fstat runs on the descriptor already open, so the check applies to the very file that will
    // be read.
    if (::fstat(fd, &st) != 0) {
        codice = errno;
        errore = motivoSistema(codice);
    } else if (!S_ISREG(st.st_mode)) {
        // A directory, device or pipe is refused with a message, while codice stays 0.
        errore = QStringLiteral("non è un file di testo");
    } else {
        // The size may change while it is read: read to the end, within the limit.
        char blocco[65536];
        // With massimo 10, resto starts at 11 and reading stops after 11 bytes; the one extra byte
        // tells the caller the file is longer.
        while (byte.size() <= massimo) {
            const qint64 resto = massimo + 1 - byte.size();
            const ssize_t n =
                ::read(fd, blocco, size_t(std::min<qint64>(qint64(sizeof blocco), resto)));
            if (n < 0 && errno == EINTR)
                continue;
            // On a read error the bytes read so far are kept and returned alongside the error
            // text.
            if (n < 0) {
                codice = errno;
                errore = motivoSistema(codice);
                break;
            }
            if (n == 0)
                break;
            byte.append(blocco, n);
        }
    }
    ::close(fd);
    return byte;
}

TestoScritto leggiTestoScritto(const QString& percorso, qint64 massimo)
{
    TestoScritto t;
    int codice = 0;
    const QByteArray byte = leggiInizioFile(percorso, massimo, t.errore, codice);
    // byte.size() can exceed massimo by one byte only, and only when the file is longer than the
    // limit.
    if (t.errore.isEmpty() && byte.size() > massimo)
        t.errore = QStringLiteral("è troppo grande per essere un file di testo (più di %1 byte)")
                       .arg(massimo);
    // On any error the result has no lines and no encoding, only the reason.
    if (!t.errore.isEmpty())
        return t;
    // The TestoScritto built here is returned, so its errore is empty.
    return decodificaTestoScritto(byte);
}

QString motivoSistema(int codice)
{
    // The system's own texts follow its language (English under LANG=C): a teacher reads these.
    switch (codice) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case ENOENT:
        return QStringLiteral("non esiste");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("è una cartella");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("il disco è pieno");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOLINK:
        return QStringLiteral("la cartella di rete non risponde");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici");
    case ENAMETOOLONG:
        return QStringLiteral("il nome è troppo lungo");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case EFBIG:
        return QStringLiteral("il file è troppo grande");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    case EEXIST:
        return QStringLiteral("esiste già");
    case EXDEV:
        return QStringLiteral("non si può spostare su un altro disco");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("il dispositivo non è disponibile");
    case EINVAL:
        return QStringLiteral("nome non valido per questo disco");
    default:
        // Any code not listed above shows only its number.
        return QStringLiteral("errore di sistema n. %1").arg(codice);
    }
}

} // namespace velmora
