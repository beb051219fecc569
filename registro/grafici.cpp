// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/grafici.h"

#include "registro/analisi.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace velmora::registro {

namespace {
// Seconds in a day; instants are a Julian day times this plus the seconds into that day.
constexpr qint64 Giorno = 86400;

QString data(qint64 giorno)
{
    return QDate::fromJulianDay(giorno).toString(QStringLiteral("dd/MM/yy"));
}
} // namespace

// Tries 1, 2 and 5 times each power of ten from 1 up, and keeps the first step that covers the top
// in at most `intervalli` steps. For example, with massimo 37 and 5 intervals: 2 gives 19 steps
// and 5 gives 8, so the step is 10 and the ticks are 0, 10, 20, 30 and 40.
Asse asseValori(double massimo, int intervalli)
{
    // A floor of 1 gives an all-zero series a visible axis.
    const double tetto = std::max(massimo, 1.0);
    double passo = 1;
    for (double potenza = 1;; potenza *= 10) {
        const double passi[] = {1, 2, 5};
        bool trovato = false;
        for (double p : passi)
            if (std::ceil(tetto / (p * potenza)) <= intervalli) {
                passo = p * potenza;
                trovato = true;
                break;
            }
        if (trovato)
            break;
    }
    Asse a;
    a.massimo = std::ceil(tetto / passo) * passo;
    // The half-step slack keeps the top tick when repeated adding drifts just past `massimo`.
    for (double v = 0; v <= a.massimo + passo / 2; v += passo)
        a.tacche << Tacca{v, QString::number(qint64(v))};
    return a;
}

Asse asseTempo(qint64 primo, qint64 ultimo, int etichette)
{
    const qint64 g0 = primo / Giorno;
    // A last instant that falls before the first still gives a one-day span.
    const qint64 g1 = std::max(ultimo / Giorno, g0);
    Asse a;
    a.minimo = double(g0 * Giorno);
    a.massimo = double((g1 + 1) * Giorno);
    const qint64 giorni = g1 - g0 + 1;
    // With few enough days there is one tick per day, at noon, so it sits in the middle of its
    // day's slot.
    if (giorni <= etichette) {
        for (qint64 g = g0; g <= g1; ++g)
            a.tacche << Tacca{double(g * Giorno + Giorno / 2), data(g)};
        return a;
    }
    for (qint64 settimane : {1, 2}) {
        if (giorni > 7 * settimane * etichette)
            continue;
        // The first Monday of the span (Julian day 0 was a Monday).
        const qint64 lunedi = g0 + (7 - g0 % 7) % 7;
        for (qint64 g = lunedi; g <= g1; g += 7 * settimane)
            a.tacche << Tacca{double(g * Giorno), data(g)};
        return a;
    }
    const QDate inizio = QDate::fromJulianDay(g0);
    const QDate fine = QDate::fromJulianDay(g1);
    // Months are counted inclusively: from month 11 of one year to month 2 of the next gives 12 +
    // 2 − 11 + 1 = 4.
    const int mesi = (fine.year() - inizio.year()) * 12 + fine.month() - inizio.month() + 1;
    int passo = 1;
    // This picks the smallest month step that fits; if none fits, 120 is kept.
    for (int p : {1, 2, 3, 6, 12, 24, 60, 120}) {
        passo = p;
        if ((mesi + p - 1) / p <= etichette)
            break;
    }
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    for (QDate m(inizio.year(), inizio.month(), 1); m <= fine; m = m.addMonths(1)) {
        const qint64 g = m.toJulianDay();
        // Ticks go only on months whose absolute index divides by the step, so a step of 3 marks
        // the same calendar months whatever month the span starts in.
        if (g < g0 || ((m.year() * 12 + m.month() - 1) % passo) != 0)
            continue;
        a.tacche << Tacca{double(g * Giorno), italiano.toString(m, QStringLiteral("MMM yyyy"))};
    }
    return a;
}

// A stretch starts at index 0 and after each gap larger than `pausa`; no instants give no
// stretches.
QList<qsizetype> iniziTratti(const QList<qint64>& istanti, qint64 pausa)
{
    QList<qsizetype> inizi;
    for (qsizetype i = 0; i < istanti.size(); ++i)
        if (i == 0 || istanti[i] - istanti[i - 1] > pausa)
            inizi << i;
    return inizi;
}

AspettoLivello aspettoLivello(int livello)
{
    // Colours from a palette that colour-blind readers tell apart; markers and lines for print.
    static const AspettoLivello aspetti[] = {
        {Forma::Cerchio, true, Tratto::Continuo, 0x0072B2},
        {Forma::Quadrato, true, Tratto::Lineette, 0xD55E00},
        {Forma::Triangolo, true, Tratto::Punti, 0x009E73},
        {Forma::Rombo, true, Tratto::LineaPunto, 0xCC79A7},
        {Forma::TriangoloGiu, true, Tratto::LineaPuntoPunto, 0xE69F00},
        {Forma::Cerchio, false, Tratto::Lineette, 0x56B4E9},
        {Forma::Quadrato, false, Tratto::Punti, 0x000000},
        {Forma::Triangolo, false, Tratto::LineaPunto, 0x8C564B},
        {Forma::Rombo, false, Tratto::LineaPuntoPunto, 0x7F7F7F},
        {Forma::TriangoloGiu, false, Tratto::Continuo, 0x9467BD},
    };
    // Levels out of range take the look of the nearest end.
    const int i = std::clamp(livello, PrimoLivello, UltimoLivello) - PrimoLivello;
    return aspetti[i];
}

} // namespace velmora::registro
