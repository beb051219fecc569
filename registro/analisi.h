// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Reading the records of the results files back: one line at a time, as the exercise wrote it.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

namespace velmora::registro {

// Which of the two results files a line comes from.
enum class Formato { Csv, Testo };

// One record as read from a line.
struct RecordLetto
{
    QString nome;                  // the pupil's name as written, without padding
    QString esercizio;             // " VelmoraLettere Liv11" and the like, trimmed
    std::optional<qint64> battute; // keystrokes per minute; unset when the file says " -"
    qint64 errori = 0;
    qint64 frasi = 0;
    qint32 giorno = 0;  // Julian day of the date
    qint32 secondi = 0; // seconds since midnight

    bool operator==(const RecordLetto&) const = default;
};

} // namespace velmora::registro

// Strings and numbers only: a list of records grows by moving bytes, not by copying each one.
Q_DECLARE_TYPEINFO(velmora::registro::RecordLetto, Q_RELOCATABLE_TYPE);

namespace velmora::registro {

enum class EsitoRiga { Record, Intestazione, Vuota, Illeggibile };

// The level a name of exercise stands for ("... Liv11" is 11); 0 when it names none.
int livelloDi(QStringView esercizio);

// "11-30-2006 10:07:45", month first as the files write it, into a Julian day and seconds.
bool leggiDataOra(QByteArrayView testo, qint32& giorno, qint32& secondi);

// Text of a line: UTF-8 when it is valid UTF-8, Windows-1252 otherwise.
QString decodificaRiga(QByteArrayView byte);

// Parses lines of one file. It keeps the names already met, so the many lines of one pupil share
// one string and the decoding is done once per spelling.
class Analizzatore
{
  public:
    explicit Analizzatore(Formato formato) : m_formato(formato) {}
    Formato formato() const { return m_formato; }
    // One line without its line end (a final CR is allowed).
    EsitoRiga analizza(QByteArrayView riga, RecordLetto& record);

  private:
    EsitoRiga analizzaCsv(QByteArrayView riga, RecordLetto& record);
    EsitoRiga analizzaTesto(QByteArrayView riga, RecordLetto& record);
    QString testo(QByteArrayView byte, QHash<QByteArray, QString>& cache);

    Formato m_formato;
    QHash<QByteArray, QString> m_nomi;
    QHash<QByteArray, QString> m_esercizi;
};

} // namespace velmora::registro
