// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The register as a spreadsheet workbook: real numbers and real dates, so a spreadsheet sorts
// and sums them whatever its language. Each sheet is a table described by what fills its cells;
// one too long for a sheet goes on over as many as it needs.

#include "registro/datierrori.h"
#include "registro/registro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace velmora::registro {

// What a sheet writes into the cells of one of its rows.
class Celle
{
  public:
    virtual ~Celle() = default;
    virtual void testo(int colonna, const QString& t) = 0;
    virtual void numero(int colonna, std::optional<qint64> n) = 0; // unset: an empty cell
    virtual void data(int colonna, qint32 giorno) = 0;
    virtual void ora(int colonna, qint32 secondi) = 0;
    virtual void dataOra(int colonna, qint64 istante) = 0;
    virtual void decimale(int colonna, double valore) = 0; // two decimals shown
};

struct FoglioDati
{
    QString nome;
    QStringList intestazioni;
    QList<double> larghezze; // in characters
    qint64 righe = 0;
    std::function<void(qint64 riga, Celle& celle)> riga;
};

// Rows a sheet holds under its header row.
constexpr qint64 RighePerFoglio = 1048575;

// Followed and stopped from another thread while the workbook is written.
struct Avanzamento
{
    std::atomic<qint64> fatte{0};
    std::atomic<qint64> totale{0};
    std::atomic<bool> annulla{false};
};

// The register's rows `indici` (in that order) and the class summary of the same rows; with
// `errori`, the class's wrong keys by kind per 100 keystrokes over the same rows too; last, each
// pupil's practice up to `oggi` (every listed pupil, those with no exercise too), for the pupils
// `ammessi` lets through (empty: all).
QList<FoglioDati> fogliRegistro(const Registro& registro, const std::vector<quint32>& indici,
                                const ErroriClasse* errori = nullptr,
                                const QDate& oggi = QDate::currentDate(),
                                const std::vector<char>& ammessi = {});

struct EsitoEsportazione
{
    QString errore; // in Italian; empty when the workbook was written
    bool annullata = false;
    int fogli = 0; // sheets written
    bool riuscita() const { return errore.isEmpty() && !annullata; }
};

// Writes the sheets. A sheet longer than `righePerFoglio` continues on "Nome (2)", "Nome (3)"...
// The file appears only when complete: an existing file is replaced only by a whole workbook.
EsitoEsportazione esportaXlsx(const QList<FoglioDati>& fogli, const QString& percorso,
                              Avanzamento* avanzamento = nullptr,
                              qint64 righePerFoglio = RighePerFoglio);

} // namespace velmora::registro
