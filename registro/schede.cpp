// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/schede.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <tuple>

namespace velmora::registro {

// Keeps the order alunniOrdinati(true) gives: listed pupils without exercises are included; a
// non-empty `ammessi` drops ids past its end as well as ids it marks 0.
std::vector<quint32> alunniDelleSchede(const Registro& registro, const std::vector<char>& ammessi)
{
    std::vector<quint32> v;
    for (quint32 id : registro.alunniOrdinati(true))
        if (ammessi.empty() || (id < ammessi.size() && ammessi[id]))
            v.push_back(id);
    return v;
}

// Picks the pupil's rows out of `indici`, puts them in time order, derives levels, dates, pace and
// speeds from them, then counts spelling mistakes only from error exercises whose row is one of
// those picked.
SchedaAlunno schedaAlunno(const Registro& registro, const ErroriClasse& errori, quint32 alunno,
                          const std::vector<quint32>& indici)
{
    SchedaAlunno s;
    s.alunno = alunno;
    std::vector<quint32> suoi;
    // Sized to every row, because es.riga indexes the whole register, so each error exercise is
    // matched to this pupil with one lookup.
    std::vector<char> suo(registro.righe().size(), 0);
    for (quint32 i : indici)
        if (registro.righe()[i].alunno == alunno) {
            suoi.push_back(i);
            suo[i] = 1;
        }
    // Stable, so rows at the same instant keep their order in `indici`.
    std::stable_sort(suoi.begin(), suoi.end(), [&](quint32 a, quint32 b) {
        return registro.righe()[a].istante() < registro.righe()[b].istante();
    });
    s.esercizi = int(suoi.size());
    // With no rows the sheet has only the id and zero exercises: dates and speeds stay unset.
    if (suoi.empty())
        return s;
    std::vector<qint64> velocita;
    for (quint32 i : suoi) {
        const Riga& r = registro.righe()[i];
        if (!s.livelli.contains(r.livello))
            s.livelli << r.livello;
        // Rows without a known rate still count as exercises and levels, but not in the speed
        // averages.
        if (r.battuteNote())
            velocita.push_back(r.battute);
    }
    std::sort(s.livelli.begin(), s.livelli.end());
    s.primo = QDate::fromJulianDay(registro.righe()[suoi.front()].giorno);
    s.ultimo = QDate::fromJulianDay(registro.righe()[suoi.back()].giorno);
    // Weeks from the first exercise to the last, a week at least.
    const double settimane = std::max<double>(1.0, double(s.primo.daysTo(s.ultimo) + 1) / 7.0);
    s.eserciziPerSettimana = double(s.esercizi) / settimane;
    const auto media = [](auto da, auto a) {
        qint64 somma = 0;
        for (auto it = da; it != a; ++it)
            somma += *it;
        // Rounds half up for non-negative sums; callers pass at least one element.
        return qint64(double(somma) / double(a - da) + 0.5);
    };
    if (!velocita.empty()) {
        // Each average over its own exercises: with few of them, the start is the first one.
        const size_t n = std::min<size_t>(EserciziMedia, velocita.size() / 2);
        s.velocitaOra = media(velocita.end() - qsizetype(std::max<size_t>(n, 1)), velocita.end());
        if (n > 0)
            s.velocitaInizio = media(velocita.begin(), velocita.begin() + qsizetype(n));
    }

    // Spelling mistakes by kind, and by word within each kind.
    std::array<qint64, NumeroTipi> perTipo{};
    std::array<QHash<quint32, qint64>, NumeroTipi> parole;
    for (const ErroriClasse::Esercizio& es : errori.esercizi()) {
        // Skips exercises whose row is negative, past the register or not one of this pupil's
        // picked rows.
        if (es.riga < 0 || size_t(es.riga) >= suo.size() || !suo[size_t(es.riga)])
            continue;
        for (quint32 i = es.inizio; i < es.fine; ++i) {
            const ErroreLetto& e = errori.righe()[i];
            // Only kinds inside the array and in the spelling group count.
            if (e.tipo >= NumeroTipi || gruppoDi(e.tipoErrore()) != Gruppo::Ortografia)
                continue;
            perTipo[e.tipo] += e.quantita;
            // A mistake with word id 0 counts for its kind but can never be an example.
            if (e.parola != 0)
                parole[e.tipo][e.parola] += e.quantita;
        }
    }
    std::vector<int> tipi;
    for (int t = 0; t < NumeroTipi; ++t)
        if (perTipo[size_t(t)] > 0)
            tipi.push_back(t);
    // Stable, so kinds with equal counts stay in enum order.
    std::stable_sort(tipi.begin(), tipi.end(),
                     [&](int a, int b) { return perTipo[size_t(a)] > perTipo[size_t(b)]; });
    for (size_t k = 0; k < tipi.size() && k < 3; ++k) {
        TipoFrequente f{TipoErrore(tipi[k]), perTipo[size_t(tipi[k])], {}};
        // A word of three letters at least shows the mistake to a parent ("i" shows nothing);
        // ties go to the first in alphabetical order, so the sheet is the same each time.
        const auto chiave = [](const QString& p, qint64 volte) {
            // Tuples compare in order: any word of ParolaEsempioMinima letters beats a shorter
            // one, then more occurrences win.
            return std::tuple(p.size() >= ParolaEsempioMinima, volte);
        };
        std::tuple<bool, qint64> migliore{false, 0};
        const auto& suoParole = parole[size_t(tipi[k])];
        for (auto it = suoParole.cbegin(); it != suoParole.cend(); ++it) {
            const QString& p = errori.parola(it.key());
            const auto c = chiave(p, it.value());
            // On an equal key the alphabetically smaller word wins, whatever order the hash
            // yields.
            if (c > migliore || (c == migliore && p < f.esempio)) {
                migliore = c;
                f.esempio = p;
            }
        }
        s.tipi << f;
    }
    return s;
}

// Esc, Correzione, Seguito and Altro, and any value not listed, fall through to the generic
// wording below.
QString tipoPerGenitori(TipoErrore tipo)
{
    switch (tipo) {
    case TipoErrore::Maiuscola:
        return QStringLiteral("le lettere maiuscole");
    case TipoErrore::Accento:
        return QStringLiteral("gli accenti");
    case TipoErrore::Apostrofo:
        return QStringLiteral("l'apostrofo");
    case TipoErrore::ParoleUnite:
        return QStringLiteral("le parole scritte attaccate");
    case TipoErrore::ParolaSpezzata:
        return QStringLiteral("le parole spezzate in due");
    case TipoErrore::GrafemaOmofono:
        return QStringLiteral("le lettere che si sentono uguali (c, q, cq; gli, gn, sce, cie)");
    case TipoErrore::Doppia:
        return QStringLiteral("le doppie");
    case TipoErrore::H:
        return QStringLiteral("l'acca");
    case TipoErrore::SuoniSimili:
        return QStringLiteral("i suoni che si somigliano (p e b, t e d, f e v...)");
    case TipoErrore::Punteggiatura:
        return QStringLiteral("la punteggiatura");
    case TipoErrore::LetteraSaltata:
        return QStringLiteral("le lettere saltate");
    case TipoErrore::LetteraAggiunta:
        return QStringLiteral("le lettere in più");
    case TipoErrore::Inversione:
        return QStringLiteral("le lettere scambiate di posto");
    case TipoErrore::SillabaSaltata:
        return QStringLiteral("le sillabe saltate");
    case TipoErrore::SillabaAggiunta:
        return QStringLiteral("le sillabe ripetute");
    case TipoErrore::SpazioDoppio:
        return QStringLiteral("lo spazio battuto due volte");
    case TipoErrore::TastoVicino:
        return QStringLiteral("il tasto accanto a quello giusto");
    case TipoErrore::TastoTenuto:
        return QStringLiteral("un tasto tenuto premuto troppo a lungo");
    case TipoErrore::Pausa:
        return QStringLiteral("tasti premuti mentre non c'era niente da scrivere");
    case TipoErrore::Variante:
        return QStringLiteral("parole scritte in un altro modo corretto");
    case TipoErrore::Esc:
    case TipoErrore::Correzione:
    case TipoErrore::Seguito:
    case TipoErrore::Altro:
        break;
    }
    return QStringLiteral("altri errori");
}

} // namespace velmora::registro
