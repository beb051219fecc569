// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/datierrori.h"

#include "results/codifica.h"
#include "results/risultati.h"
#include "state/giudizio.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {
// The tab key, given a name in NomiTasti like the other keys.
constexpr char16_t TastoTab = 9;

struct Nome
{
    char16_t tasto;
    const char* nome;
};
// This table is searched before any other check, so ";" and space get names even though they
// print.
constexpr Nome NomiTasti[] = {{u';', "PUNTOEVIRGOLA"},     {TastoInvio, "INVIO"},
                              {TastoCancella, "INDIETRO"}, {TastoEsc, "ESC"},
                              {TastoTab, "TAB"},           {u' ', "SPAZIO"}};

// Windows-1252 holds ASCII, Latin-1 from 0xA0 on, and these in 0x80..0x9F.
bool nelCodice(QChar c)
{
    const char16_t u = c.unicode();
    // Bytes below 0x80 are ASCII and 0xA0 to 0xFF map to the same code points; only the 0x80 to
    // 0x9F range needs the list.
    if (u < 0x80 || (u >= 0xa0 && u <= 0xff))
        return true;
    static constexpr char16_t Altri[] = {0x20ac, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                         0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017d, 0x2018,
                                         0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc,
                                         0x2122, 0x0161, 0x203a, 0x0153, 0x017e, 0x0178};
    return std::find(std::begin(Altri), std::end(Altri), u) != std::end(Altri);
}
} // namespace

QString nomeTasto(QChar c)
{
    for (const Nome& n : NomiTasti)
        if (c.unicode() == n.tasto)
            return QString::fromLatin1(n.nome);
    // For 'Ω' the value 0x3a9 is padded to "03a9", and toUpper gives "U+03A9".
    if (c.category() == QChar::Other_Control || c.isSurrogate() || !nelCodice(c))
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QString(c);
}

std::optional<QChar> tastoDaNome(QStringView campo)
{
    // A single character is taken as itself before the names are tried, so a lone "U" is the key
    // U.
    if (campo.size() == 1)
        return campo.front();
    for (const Nome& n : NomiTasti)
        if (campo == QLatin1StringView(n.nome))
            return QChar(n.tasto);
    // Only "U+" and four hex digits are read, the form nomeTasto writes.
    if (campo.size() == 6 && campo.startsWith(u"U+")) {
        bool ok = false;
        const uint codice = campo.mid(2).toUInt(&ok, 16);
        if (ok)
            return QChar(char16_t(codice));
    }
    return std::nullopt;
}

QString intestazioneErrori()
{
    return QStringLiteral("Nome alunno;Livello;Data;Frase;Posizione;Atteso;Battuto;Parola;Tipo");
}

QStringList righeErrori(const QString& nomeAlunno, const ErroriEsercizio& errori,
                        const QDateTime& quando)
{
    const QChar sep(u';');
    // The name goes through testoAnsi before campoCsv, so the field holds only characters the code
    // page has.
    const QString inizio = campoCsv(testoAnsi(nomeAlunno)) + sep + QString::number(errori.livello) +
                           sep + dataOraFile(quando) + sep;
    const size_t elencati = std::min(errori.sbagli.size(), size_t(MassimoRigheErrori));
    QStringList righe;
    righe.reserve(qsizetype(elencati) + 1);
    for (size_t i = 0; i < elencati; ++i) {
        const Sbaglio& s = errori.sbagli[i];
        // A position of 0 or less and a missing expected key leave their fields empty.
        righe << inizio + QString::number(s.frase) + sep +
                     (s.posizione > 0 ? QString::number(s.posizione) : QString()) + sep +
                     (s.atteso ? campoCsv(nomeTasto(*s.atteso)) : QString()) + sep +
                     campoCsv(nomeTasto(s.battuto)) + sep + campoCsv(testoAnsi(s.parola)) + sep +
                     nomeTipo(s.tipo);
    }
    // With 203 wrong keys, 200 lines are written and then one line for the other 3.
    if (errori.sbagli.size() > elencati) {
        std::array<int, NumeroTipi> perTipo{};
        for (size_t i = elencati; i < errori.sbagli.size(); ++i)
            ++perTipo[size_t(errori.sbagli[i].tipo)];
        std::array<int, NumeroTipi> ordine;
        for (int t = 0; t < NumeroTipi; ++t)
            ordine[size_t(t)] = t;
        // The most frequent first; ties in the kinds' order.
        std::stable_sort(ordine.begin(), ordine.end(),
                         [&](int a, int b) { return perTipo[size_t(a)] > perTipo[size_t(b)]; });
        QStringList conteggi;
        for (int t : ordine)
            if (perTipo[size_t(t)] > 0)
                conteggi << nomeTipo(TipoErrore(t)) + QLatin1Char(' ') +
                                QString::number(perTipo[size_t(t)]);
        // The four separators leave the sentence, position, expected and typed fields empty; the
        // counts go in the word's field, and "altri N" goes in the kind field.
        righe << inizio + sep + sep + sep + sep + conteggi.join(QStringLiteral(", ")) + sep +
                     TipoAltri + QLatin1Char(' ') +
                     QString::number(errori.sbagli.size() - elencati);
    }
    return righe;
}

} // namespace velmora
