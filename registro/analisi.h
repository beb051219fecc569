// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Reading the records of the results files back: one line at a time, as the exercise wrote it or
// as a spreadsheet saved it again.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora::registro {

// Which of the two results files a line comes from.
enum class Formato { Csv, Testo };

// Bits of a record's `segni`.
namespace segno {
constexpr quint8 BattuteNote = 1;  // the rate was computed (not " -")
constexpr quint8 SenzaSecondi = 2; // the time has minutes only: a file saved again by a spreadsheet
constexpr quint8 DataGiornoMese = 4; // the date was day first with '/', as a spreadsheet saves it
constexpr quint8 NelCsv = 8;         // found in DatiLett.csv
constexpr quint8 NelTesto = 16;      // found in DatiLett.txt
} // namespace segno

constexpr quint8 fonte(Formato f)
{
    return f == Formato::Csv ? segno::NelCsv : segno::NelTesto;
}

// The exercise levels a record may name: " VelmoraLettere Liv11" to "... Liv20".
constexpr int PrimoLivello = 11;
constexpr int UltimoLivello = 20;

// One record as read from a line: numbers only, the name as an index into the spellings met.
struct RecordLetto
{
    qint32 battute = 0; // keystrokes per minute, when segni has BattuteNote
    qint32 errori = 0;
    qint32 frasi = 0;
    qint32 giorno = 0;  // Julian day of the date
    qint32 secondi = 0; // seconds since midnight
    quint32 nome = 0;   // the spelling, numbered by Nomi
    quint8 livello = 0; // 11..20
    quint8 segni = 0;

    qint64 istante() const { return qint64(giorno) * 86400 + secondi; }
    bool operator==(const RecordLetto&) const = default;
};

// The spellings of the names met, each decoded once, numbered in the order they were met.
class Nomi
{
  public:
    quint32 numero(const QString& nome);
    qsizetype size() const { return m_nomi.size(); }
    const QString& nome(quint32 numero) const { return m_nomi[numero]; }
    // The spellings from `primo` on.
    QStringList da(qsizetype primo) const { return m_nomi.mid(primo); }
    void svuota();

  private:
    QHash<QString, quint32> m_numeri;
    QStringList m_nomi;
};

enum class EsitoRiga { Record, Intestazione, Vuota, Illeggibile };

// The level of a name of exercise (" VelmoraLettere Liv11" is 11); 0 when it is none of them.
int livelloDi(QByteArrayView esercizio);

// "11-30-2006 10:07:45", month first as the program writes it, or "30/11/2006 10:07[:45]", day
// first as a spreadsheet saves it again: a Julian day, seconds, and the segni of the form met.
bool leggiDataOra(QByteArrayView testo, qint32& giorno, qint32& secondi, quint8& segni);

// Text of a line: UTF-8 when it is valid UTF-8, Windows-1252 otherwise.
QString decodificaRiga(QByteArrayView byte);

// Parses lines of one file. A record is read only when every field has its form: the exercise
// field names a level, numbers are numbers (the rate may be " -"), the date is a date; in the CSV
// the name is every field before the last five and never holds another record's exercise field
// (two lines glued together). The spellings go to the shared Nomi, decoded once each.
class Analizzatore
{
  public:
    Analizzatore(Formato formato, Nomi& nomi) : m_formato(formato), m_nomi(&nomi) {}
    Formato formato() const { return m_formato; }
    // One line without its line end (a final CR is allowed).
    EsitoRiga analizza(QByteArrayView riga, RecordLetto& record);
    // Forgets the spellings met (the Nomi they point into was emptied).
    void svuota() { m_cache.clear(); }

  private:
    EsitoRiga analizzaCsv(QByteArrayView riga, RecordLetto& record);
    EsitoRiga analizzaTesto(QByteArrayView riga, RecordLetto& record);
    quint32 nome(QByteArrayView byte);
    bool campiFissi(QByteArrayView esercizio, QByteArrayView battute, QByteArrayView errori,
                    QByteArrayView data, QByteArrayView frasi, RecordLetto& record) const;

    Formato m_formato;
    Nomi* m_nomi;
    QHash<QByteArray, quint32> m_cache; // the bytes of a name -> its number
};

} // namespace velmora::registro
