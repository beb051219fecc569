// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/analisi.h"

#include "results/codifica.h"
#include "results/risultati.h"

#include <QDate>
#include <QVarLengthArray>

namespace velmora::registro {

namespace {
// Where the writer's fixed columns of a text-file record line start (from 0).
constexpr int InizioEsercizio = colonneTesto::Nome;
constexpr int InizioBattute = InizioEsercizio + colonneTesto::Esercizio;
constexpr int InizioErrori = InizioBattute + colonneTesto::Battute;
constexpr int InizioData = InizioErrori + colonneTesto::Errori;
constexpr int InizioFrasi = InizioData + colonneTesto::Data;
static_assert(InizioFrasi == 86, "the text file's columns are fixed for every reader");
// "Av:" and one digit: an editor may have dropped the padding after it.
constexpr int LunghezzaMinimaTesto = InizioFrasi + 4;

QByteArrayView senzaSpazi(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// A whole number in the file number format: optional spaces, an optional minus sign, digits.
std::optional<qint64> numero(QByteArrayView v)
{
    v = senzaSpazi(v);
    bool negativo = false;
    if (!v.isEmpty() && v.front() == '-') {
        negativo = true;
        v = v.sliced(1);
    }
    if (v.isEmpty() || v.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negativo ? -n : n;
}

// The rate: a number, or " -" (and an empty field) for a rate that was never computed.
bool battute(QByteArrayView v, std::optional<qint64>& esito)
{
    v = senzaSpazi(v);
    if (v.isEmpty() || v == "-") {
        esito.reset();
        return true;
    }
    esito = numero(v);
    return esito.has_value();
}

// Up to `max` digits starting at `i`; advances `i`. -1 when there is no digit.
int cifre(QByteArrayView v, qsizetype& i, int max)
{
    int n = 0;
    int lette = 0;
    while (i < v.size() && lette < max && v[i] >= '0' && v[i] <= '9') {
        n = n * 10 + (v[i] - '0');
        ++i;
        ++lette;
    }
    return lette == 0 ? -1 : n;
}

bool separatore(QByteArrayView v, qsizetype& i, char c)
{
    if (i >= v.size() || v[i] != c)
        return false;
    ++i;
    return true;
}

bool asciiPuro(QByteArrayView v)
{
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString semplificata(const QString& s)
{
    return s.simplified().toCaseFolded();
}

bool eIntestazione(QByteArrayView riga)
{
    // Both headers begin with the name column; compare the rest without regard to spacing or case.
    if (!riga.startsWith("Nome") && !riga.startsWith("NOME") && !riga.startsWith("nome"))
        return false;
    static const QString csv = semplificata(intestazioneCsv());
    static const QString testo = semplificata(intestazioneTesto());
    const QString questa = semplificata(QString::fromLatin1(riga));
    return questa == csv || questa == testo;
}

using Campi = QVarLengthArray<QByteArray, 8>;

// Splits a CSV line on ";" following the quoting of the results files: a field that begins with
// '"' runs to the next lone '"', and a doubled '"' inside stands for one. False when a quoted field
// is not closed or is followed by anything but ";".
bool campiQuotati(QByteArrayView riga, Campi& campi)
{
    qsizetype i = 0;
    for (;;) {
        if (i < riga.size() && riga[i] == '"') {
            QByteArray valore;
            ++i;
            for (;;) {
                if (i >= riga.size())
                    return false;
                if (riga[i] == '"') {
                    if (i + 1 < riga.size() && riga[i + 1] == '"') {
                        valore += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valore += riga[i++];
            }
            campi.append(valore);
            if (i == riga.size())
                return true;
            if (riga[i] != ';')
                return false;
            ++i;
        } else {
            const qsizetype fine = riga.indexOf(';', i);
            const qsizetype stop = fine < 0 ? riga.size() : fine;
            campi.append(QByteArray::fromRawData(riga.data() + i, stop - i));
            if (fine < 0)
                return true;
            i = fine + 1;
        }
    }
}

void campiSemplici(QByteArrayView riga, Campi& campi)
{
    qsizetype i = 0;
    for (;;) {
        const qsizetype fine = riga.indexOf(';', i);
        const qsizetype stop = fine < 0 ? riga.size() : fine;
        campi.append(QByteArray::fromRawData(riga.data() + i, stop - i));
        if (fine < 0)
            return;
        i = fine + 1;
    }
}

// The last five fields of a record are the fixed ones; a name written before quoting existed may
// hold ";", so whatever stands before them is the name.
constexpr int CampiFissi = 5;
} // namespace

int livelloDi(QStringView esercizio)
{
    esercizio = esercizio.trimmed();
    qsizetype i = esercizio.size();
    while (i > 0 && esercizio[i - 1].isDigit())
        --i;
    const QStringView numero = esercizio.sliced(i);
    if (numero.isEmpty() || numero.size() > 4 || !esercizio.first(i).trimmed().endsWith(u"Liv"))
        return 0;
    return numero.toInt();
}

bool leggiDataOra(QByteArrayView testo, qint32& giorno, qint32& secondi)
{
    const QByteArrayView v = senzaSpazi(testo);
    qsizetype i = 0;
    const int mese = cifre(v, i, 2);
    if (mese < 0 || !separatore(v, i, '-'))
        return false;
    const int giornoMese = cifre(v, i, 2);
    if (giornoMese < 0 || !separatore(v, i, '-'))
        return false;
    const qsizetype inizioAnno = i;
    const int anno = cifre(v, i, 4);
    if (anno < 0 || i - inizioAnno != 4 || !separatore(v, i, ' '))
        return false;
    while (i < v.size() && v[i] == ' ')
        ++i;
    const int ore = cifre(v, i, 2);
    if (ore < 0 || !separatore(v, i, ':'))
        return false;
    const int minuti = cifre(v, i, 2);
    if (minuti < 0 || !separatore(v, i, ':'))
        return false;
    const int sec = cifre(v, i, 2);
    if (sec < 0 || i != v.size() || ore > 23 || minuti > 59 || sec > 59)
        return false;
    const QDate data(anno, mese, giornoMese);
    if (!data.isValid())
        return false;
    giorno = static_cast<qint32>(data.toJulianDay());
    secondi = ore * 3600 + minuti * 60 + sec;
    return true;
}

QString decodificaRiga(QByteArrayView byte)
{
    if (asciiPuro(byte))
        return QString::fromLatin1(byte);
    return decodificaTesto(byte.toByteArray());
}

QString Analizzatore::testo(QByteArrayView byte, QHash<QByteArray, QString>& cache)
{
    const QByteArray chiave = QByteArray::fromRawData(byte.data(), byte.size());
    auto it = cache.constFind(chiave);
    if (it != cache.constEnd())
        return *it;
    const QString t = decodificaRiga(byte).trimmed();
    cache.insert(byte.toByteArray(), t);
    return t;
}

EsitoRiga Analizzatore::analizza(QByteArrayView riga, RecordLetto& record)
{
    if (riga.endsWith('\r'))
        riga.chop(1);
    if (riga.startsWith("\xEF\xBB\xBF")) // a byte-order mark left by an editor
        riga = riga.sliced(3);
    if (senzaSpazi(riga).isEmpty())
        return EsitoRiga::Vuota;
    if (eIntestazione(riga))
        return EsitoRiga::Intestazione;
    return m_formato == Formato::Csv ? analizzaCsv(riga, record) : analizzaTesto(riga, record);
}

EsitoRiga Analizzatore::analizzaCsv(QByteArrayView riga, RecordLetto& record)
{
    Campi campi;
    if (!campiQuotati(riga, campi) || campi.size() < CampiFissi + 1) {
        campi.clear();
        campiSemplici(riga, campi);
    }
    const qsizetype n = campi.size();
    if (n < CampiFissi + 1)
        return EsitoRiga::Illeggibile;
    const auto errori = numero(campi[n - 3]);
    const auto frasi = numero(campi[n - 1]);
    if (!battute(campi[n - 4], record.battute) || !errori || !frasi ||
        !leggiDataOra(campi[n - 2], record.giorno, record.secondi))
        return EsitoRiga::Illeggibile;
    record.errori = *errori;
    record.frasi = *frasi;
    record.esercizio = testo(campi[n - CampiFissi], m_esercizi);
    if (n == CampiFissi + 1) {
        record.nome = testo(campi[0], m_nomi);
    } else {
        QByteArray nome = campi[0];
        for (qsizetype i = 1; i < n - CampiFissi; ++i)
            nome += ';' + campi[i];
        record.nome = testo(nome, m_nomi);
    }
    return EsitoRiga::Record;
}

EsitoRiga Analizzatore::analizzaTesto(QByteArrayView riga, RecordLetto& record)
{
    // Columns count characters: decode first, so a UTF-8 name does not shift them.
    const QString t = decodificaRiga(riga);
    if (t.size() < LunghezzaMinimaTesto || QStringView(t).sliced(InizioBattute, 4) != u"B/m:" ||
        QStringView(t).sliced(InizioErrori, 4) != u"Err:" ||
        QStringView(t).sliced(InizioFrasi, 3) != u"Av:")
        return EsitoRiga::Illeggibile;
    const auto colonna = [&t](int da, int a) {
        return QStringView(t).sliced(da, std::min<qsizetype>(a, t.size()) - da).toLatin1();
    };
    const auto errori = numero(colonna(InizioErrori + 4, InizioData));
    const auto frasi = numero(colonna(InizioFrasi + 3, static_cast<int>(t.size())));
    if (!battute(colonna(InizioBattute + 4, InizioErrori), record.battute) || !errori || !frasi ||
        !leggiDataOra(colonna(InizioData, InizioFrasi), record.giorno, record.secondi))
        return EsitoRiga::Illeggibile;
    record.errori = *errori;
    record.frasi = *frasi;
    const QString nome = t.first(InizioEsercizio);
    const QString esercizio = t.sliced(InizioEsercizio, InizioBattute - InizioEsercizio);
    record.nome = testo(nome.toUtf8(), m_nomi);
    record.esercizio = testo(esercizio.toUtf8(), m_esercizi);
    return EsitoRiga::Record;
}

} // namespace velmora::registro
