// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Letters as the mistakes' rules read them: vowels with or without accent, apostrophes, marks.

#include <QChar>

namespace velmora::lettere {

inline bool apostrofo(QChar c)
{
    return c == u'\'' || c == u'\u2019' || c == u'`' || c == u'\u00b4';
}

inline bool diParola(QChar c)
{
    return c.isLetter() || apostrofo(c);
}

// A mark of punctuation: neither letter, digit, space, control nor apostrophe.
inline bool segno(QChar c)
{
    return !c.isLetterOrNumber() && !c.isSpace() && c.unicode() >= 0x20 && c.unicode() != 0x7f &&
           !apostrofo(c);
}

// The letter without accent, in lower case: "È" gives 'e'.
inline QChar base(QChar c)
{
    const QChar m = c.toLower();
    switch (m.unicode()) {
    case u'à':
    case u'á':
        return u'a';
    case u'è':
    case u'é':
        return u'e';
    case u'ì':
    case u'í':
        return u'i';
    case u'ò':
    case u'ó':
        return u'o';
    case u'ù':
    case u'ú':
        return u'u';
    default:
        return m;
    }
}

inline bool vocale(QChar c)
{
    const QChar b = base(c);
    return b == u'a' || b == u'e' || b == u'i' || b == u'o' || b == u'u';
}

inline bool consonante(QChar c)
{
    return c.isLetter() && !vocale(c);
}

inline bool accentata(QChar c)
{
    return vocale(c) && base(c) != c.toLower();
}

// The same letter, whatever its case: a pupil who skips a word's capital types the next letter
// in capitals ("Crivo" for "Scrivo").
inline bool stessa(QChar a, QChar b)
{
    return !a.isNull() && !b.isNull() && a.toLower() == b.toLower();
}

} // namespace velmora::lettere
