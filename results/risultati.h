// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The two results files a teacher reads: a fixed-width table and a
// semicolon file, both 8-bit Windows-1252 text with CR LF line ends, only ever appended to.

#include "results/codifica.h"
#include "results/datierrori.h"
#include "results/percorso.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

inline const QString FileTesto = QStringLiteral("DatiLett.txt");
inline const QString FileCsv = QStringLiteral("DatiLett.csv");

// File number format: a space (or a minus sign) and the digits; unset reads " -".
QString formatoFile(std::optional<long long> numero);
// The date and time of a record as the files write them, month first: "11-30-2006 10:07:45".
QString dataOraFile(const QDateTime& quando);
// A field of the semicolon files: in quotes, its quotes doubled, when it holds ";" or a quote.
QString campoCsv(const QString& testo);

struct Record
{
    QString nomeAlunno;
    QString nomeEsercizio;
    std::optional<long long> battuteMinuto;
    long long numErrori = 0;
    long long numFrase = 0;
};

// Widths of the fixed columns of a record line of the text file, in bytes as written: name,
// exercise, "B/m:" and the rate, "Err:" and the errors, date and time, "Av:" and the phrases.
namespace colonneTesto {
constexpr int Nome = 25;
constexpr int Esercizio = 22;
constexpr int Battute = 9;
constexpr int Errori = 10;
constexpr int Data = 20;
constexpr int Frasi = 5;
} // namespace colonneTesto

QString intestazioneTesto();
QString rigaTesto(const Record& r, const QDateTime& quando);
QString intestazioneCsv();
QString rigaCsv(const Record& r, const QDateTime& quando);

// One line for one results file, appended together with the lines of other files.
struct Aggiunta
{
    QString percorso;
    QByteArray intestazione; // what a new or empty file holds first, without its line end
    QByteArray riga;         // one line, or several joined by CR LF, without the last line end
};

struct EsitoAggiunta
{
    bool riuscita = false;
    QString errore; // why not, in Italian
};

// Appends each line to its file, whole or not at all: a failed write is undone, and the line
// starts a line of its own under a header even when the file ends in a cut one. The files are
// locked together while their lines go in, so records keep one order in every file. A new
// file appears under its name already holding its header, with or without hard links. Missing
// folders are made. A file or folder made here can be written by whoever may write the folder
// holding it: in a group-writable folder it is group-writable and of the folder's group,
// whatever the umask; world-writable only in a world-writable folder; a default ACL decides
// alone where the folder has one.
std::vector<EsitoAggiunta> appendiRighe(const std::vector<Aggiunta>& aggiunte);

// Replaces the file at `percorso` whole or not at all: written beside it, shared as the folder's
// entries are (see appendiRighe), then renamed over it. False with the reason in Italian.
bool sostituisciFile(const QString& percorso, const QByteArray& contenuto,
                     QString* errore = nullptr);

struct EsitoSalvataggio
{
    QStringList salvati; // results files that got the record
    QStringList falliti; // results files that did not
    QStringList motivi;  // why, for each of `falliti`
    CartellaRisultati cartella;
    // DatiErrori.csv did not get the exercise's wrong keys, and why. The record counts as saved
    // all the same: the pupil is not told.
    QString erroriMancati;
    QString motivoErrori;
};

// What the pupil is told when a file did not get the record: which did not and which did.
// Empty when both did.
QString messaggioSalvataggio(const EsitoSalvataggio& esito);

// Appends the record to both files, and the exercise's wrong keys to DatiErrori.csv, in the
// results folder that percorso.txt names (found by its rule from `cartellaLavoro`), under one lock
// and with one reading of the clock for all.
EsitoSalvataggio
ScriviRisultati(const Record& r, const QString& cartellaLavoro,
                const std::function<QDateTime()>& orologio = &QDateTime::currentDateTime,
                const ErroriEsercizio& errori = {});

} // namespace velmora
