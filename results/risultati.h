#pragma once
// The results-folder file and the two results files a teacher reads: a fixed-width table and a
// semicolon file, both 8-bit Windows-1252 text with CR LF line ends, only ever appended to.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora {

inline const QString FilePercorso = QStringLiteral("percorso.txt");
inline const QString FileTesto = QStringLiteral("DatiLett.txt");
inline const QString FileCsv = QStringLiteral("DatiLett.csv");

// Text in Windows-1252; characters the code page lacks become "?".
QByteArray codificaAnsi(const QString& testo);
// A line of a results-folder file: UTF-8 when it is valid UTF-8, Windows-1252 otherwise.
QString decodificaRiga(const QByteArray& riga);

// The default line of a new results-folder file: the folder Aulamira in the home directory.
QString cartellaPredefinita();
// Creates the results-folder file in `cartellaLavoro` when missing; an existing one is untouched.
// Returns false only when a missing file could not be created.
bool creaFilePercorso(const QString& cartellaLavoro);
// The results folder: the first line of the results-folder file (either spelling of its name);
// empty when the file is missing, empty or unreadable.
QString leggiCartellaRisultati(const QString& cartellaLavoro);

// File number format: a space (or a minus sign) and the digits; unset reads " -".
QString formatoFile(std::optional<long long> numero);

struct Record
{
    QString nomeAlunno;
    QString nomeEsercizio;
    std::optional<long long> battuteMinuto;
    long long numErrori = 0;
    long long numFrase = 0;
};

QString intestazioneTesto();
QString rigaTesto(const Record& r, const QDateTime& quando);
QString intestazioneCsv();
QString rigaCsv(const Record& r, const QDateTime& quando);

// Appends one line to a results file under an exclusive lock; a new file gets its header in the
// same atomic step, so concurrent writers never double or lose it. Creates a missing folder.
bool appendiRecord(const QString& percorso, const QByteArray& intestazione, const QByteArray& riga,
                   QString* errore = nullptr);

// Appends the record to both files; returns the paths that could not be written.
QStringList
ScriviRisultati(const Record& r, const QString& cartellaLavoro,
                const std::function<QDateTime()>& orologio = &QDateTime::currentDateTime);

} // namespace velmora
