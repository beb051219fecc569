// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Rules of a pupil's charts, apart from drawing them: whole-number ticks, a time axis that names
// each date once, where a level's line breaks, and how the levels look apart in grey print.

#include <QList>
#include <QString>

namespace velmora::registro {

struct Tacca
{
    double valore = 0;
    QString etichetta;
    bool operator==(const Tacca&) const = default;
};

struct Asse
{
    double minimo = 0;
    double massimo = 1;
    QList<Tacca> tacche;
};

// From 0 to a round top at or above `massimo`, a tick at each whole step of 1, 2 or 5 times a
// power of ten: at most `intervalli` steps.
Asse asseValori(double massimo, int intervalli = 5);

// Instants are seconds: Julian day × 86400 + seconds of the day. The axis runs from the start of
// the first instant's day to the end of the last's; its ticks name days (at noon), Mondays or the
// first days of months, each date once, at most `etichette` of them.
Asse asseTempo(qint64 primo, qint64 ultimo, int etichette = 7);

// Two exercises of one level further apart than this are not joined by a line.
constexpr qint64 PausaMassima = 21 * 86400;

// Where each stretch of points drawn as one line begins, for instants in time order.
QList<qsizetype> iniziTratti(const QList<qint64>& istanti, qint64 pausa = PausaMassima);

enum class Forma { Cerchio, Quadrato, Triangolo, Rombo, TriangoloGiu };
enum class Tratto { Continuo, Lineette, Punti, LineaPunto, LineaPuntoPunto };

// A level's look: its marker and its line tell it apart without colour.
struct AspettoLivello
{
    Forma forma = Forma::Cerchio;
    bool pieno = true;
    Tratto tratto = Tratto::Continuo;
    unsigned colore = 0; // 0xRRGGBB
};
AspettoLivello aspettoLivello(int livello);

} // namespace velmora::registro
