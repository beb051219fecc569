// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// What a pupil's sheet for the parents' meeting says, apart from printing it: the levels
// practised, the speed at the start and now, how often the pupil practises, and the three kinds
// of spelling mistake met most, each with a word the pupil got wrong that way.

#include "registro/datierrori.h"
#include "registro/registro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace velmora::registro {

// The pupils who get a sheet, in alphabetical order: every listed pupil and every pupil with
// exercises, as far as `ammessi` (by id, as Registro::alunniAmmessi gives; empty: all) lets
// through.
std::vector<quint32> alunniDelleSchede(const Registro& registro, const std::vector<char>& ammessi);

// Exercises whose speed is averaged for "at the start" and for "now".
constexpr int EserciziMedia = 3;

// Letters of a word that shows a mistake well, when the pupil got such a word wrong.
constexpr int ParolaEsempioMinima = 3;

struct TipoFrequente
{
    TipoErrore tipo = TipoErrore::Altro;
    qint64 volte = 0;
    // The word most often got wrong this way, of ParolaEsempioMinima letters when there is one;
    // empty when none is known.
    QString esempio;
};

struct SchedaAlunno
{
    quint32 alunno = 0;
    int esercizi = 0;
    QList<int> livelli; // practised, ascending
    QDate primo;
    QDate ultimo;
    std::optional<qint64> velocitaInizio; // keystrokes per minute, mean of the first exercises
    std::optional<qint64> velocitaOra;    // and of the latest; unset without enough of them
    double eserciziPerSettimana = 0;
    QList<TipoFrequente> tipi; // at most three spelling kinds, most frequent first
};

// A pupil's sheet over the rows `indici` (the filters the teacher chose).
SchedaAlunno schedaAlunno(const Registro& registro, const ErroriClasse& errori, quint32 alunno,
                          const std::vector<quint32>& indici);

// A kind of spelling mistake told to parents, without the teacher's words: "le doppie".
QString tipoPerGenitori(TipoErrore tipo);

} // namespace velmora::registro
