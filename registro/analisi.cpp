// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/analisi.h"

#include "results/codifica.h"
#include "results/risultati.h"

#include <QDate>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <optional>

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
// Nine digits always fit the numbers kept; no real count comes near.
constexpr int CifreMassime = 9;

const QByteArray NomeEsercizio("VelmoraLettere Liv");

QByteArrayView senzaSpazi(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// A whole number in the file number format: spaces around, an optional minus sign, digits.
std::optional<qint32> numero(QByteArrayView v)
{
    v = senzaSpazi(v);
    bool negativo = false;
    if (!v.isEmpty() && v.front() == '-') {
        negativo = true;
        v = v.sliced(1);
    }
    if (v.isEmpty() || v.size() > CifreMassime)
        return std::nullopt;
    qint32 n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negativo ? -n : n;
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

bool utf8Valido(QByteArrayView v)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString t = d.decode(v);
    return !d.hasError();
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

// A name never holds the exercise field: where it does, two lines were glued into one.
bool nomeIncollato(QByteArrayView nome)
{
    constexpr char Esercizio[] = "velmoralettere";
    constexpr qsizetype Lunghezza = sizeof(Esercizio) - 1;
    for (qsizetype i = 0; i + Lunghezza <= nome.size(); ++i)
        if (qstrnicmp(nome.data() + i, Esercizio, Lunghezza) == 0)
            return true;
    return false;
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

quint32 Nomi::numero(const QString& nome)
{
    const auto it = m_numeri.constFind(nome);
    if (it != m_numeri.constEnd())
        return *it;
    const auto n = quint32(m_nomi.size());
    m_numeri.insert(nome, n);
    m_nomi.append(nome);
    return n;
}

void Nomi::svuota()
{
    m_numeri.clear();
    m_nomi.clear();
}

int livelloDi(QByteArrayView esercizio)
{
    esercizio = senzaSpazi(esercizio);
    if (esercizio.size() != NomeEsercizio.size() + 2 || !esercizio.startsWith(NomeEsercizio))
        return 0;
    qsizetype i = NomeEsercizio.size();
    const int n = cifre(esercizio, i, 2);
    return i == esercizio.size() && n >= PrimoLivello && n <= UltimoLivello ? n : 0;
}

bool leggiDataOra(QByteArrayView testo, qint32& giorno, qint32& secondi, quint8& segni)
{
    const QByteArrayView v = senzaSpazi(testo);
    qsizetype i = 0;
    const int primo = cifre(v, i, 2);
    // The program writes "-" and the month first; a spreadsheet saving the file again writes
    // the day first with "/", and may drop the seconds.
    const char sep = i < v.size() && v[i] == '/' ? '/' : '-';
    const bool giornoPrima = sep == '/';
    if (primo < 0 || !separatore(v, i, sep))
        return false;
    const int secondo = cifre(v, i, 2);
    if (secondo < 0 || !separatore(v, i, sep))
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
    if (minuti < 0)
        return false;
    int sec = 0;
    const bool conSecondi = separatore(v, i, ':');
    if (conSecondi)
        sec = cifre(v, i, 2);
    if ((!conSecondi && !giornoPrima) || sec < 0 || i != v.size() || ore > 23 || minuti > 59 ||
        sec > 59)
        return false;
    const QDate data(anno, giornoPrima ? secondo : primo, giornoPrima ? primo : secondo);
    if (!data.isValid())
        return false;
    giorno = static_cast<qint32>(data.toJulianDay());
    secondi = ore * 3600 + minuti * 60 + sec;
    if (giornoPrima)
        segni |= segno::DataGiornoMese;
    if (!conSecondi)
        segni |= segno::SenzaSecondi;
    return true;
}

QString decodificaRiga(QByteArrayView byte)
{
    if (asciiPuro(byte))
        return QString::fromLatin1(byte);
    return decodificaTesto(byte.toByteArray());
}

quint32 Analizzatore::nome(QByteArrayView byte)
{
    const QByteArray chiave = QByteArray::fromRawData(byte.data(), byte.size());
    const auto it = m_cache.constFind(chiave);
    if (it != m_cache.constEnd())
        return *it;
    const quint32 n = m_nomi->numero(decodificaRiga(byte).trimmed());
    m_cache.insert(byte.toByteArray(), n);
    return n;
}

bool Analizzatore::campiFissi(QByteArrayView esercizio, QByteArrayView battute,
                              QByteArrayView errori, QByteArrayView data, QByteArrayView frasi,
                              RecordLetto& r) const
{
    const int livello = livelloDi(esercizio);
    const auto e = numero(errori);
    const auto f = numero(frasi);
    quint8 segni = fonte(m_formato);
    if (livello == 0 || !e || !f || !leggiDataOra(data, r.giorno, r.secondi, segni))
        return false;
    battute = senzaSpazi(battute);
    if (battute != "-") {
        const auto b = numero(battute);
        if (!b)
            return false;
        r.battute = *b;
        segni |= segno::BattuteNote;
    } else {
        r.battute = 0;
    }
    r.errori = *e;
    r.frasi = *f;
    r.livello = quint8(livello);
    r.segni = segni;
    return true;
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
    if (n < CampiFissi + 1 ||
        !campiFissi(campi[n - 5], campi[n - 4], campi[n - 3], campi[n - 2], campi[n - 1], record))
        return EsitoRiga::Illeggibile;
    QByteArray testo = campi[0];
    for (qsizetype i = 1; i < n - CampiFissi; ++i)
        testo += ';' + campi[i];
    if (nomeIncollato(testo))
        return EsitoRiga::Illeggibile;
    record.nome = nome(testo);
    return EsitoRiga::Record;
}

EsitoRiga Analizzatore::analizzaTesto(QByteArrayView riga, RecordLetto& record)
{
    // Columns count characters. Windows-1252 has one byte a character, so the bytes are the
    // columns; a UTF-8 line (an editor saved it so) is decoded, one byte kept per character.
    QByteArray colonne;
    QByteArray nomeUtf8;
    QByteArrayView c = riga;
    if (!asciiPuro(riga) && utf8Valido(riga)) {
        const QString t = QString::fromUtf8(riga);
        colonne.reserve(t.size());
        for (QChar ch : t)
            colonne += ch.unicode() < 0x80 ? char(ch.unicode()) : '?';
        nomeUtf8 = t.left(InizioEsercizio).toUtf8();
        c = colonne;
    }
    if (c.size() < LunghezzaMinimaTesto || c.sliced(InizioBattute, 4) != "B/m:" ||
        c.sliced(InizioErrori, 4) != "Err:" || c.sliced(InizioFrasi, 3) != "Av:")
        return EsitoRiga::Illeggibile;
    if (!campiFissi(c.sliced(InizioEsercizio, InizioBattute - InizioEsercizio),
                    c.sliced(InizioBattute + 4, InizioErrori - InizioBattute - 4),
                    c.sliced(InizioErrori + 4, InizioData - InizioErrori - 4),
                    c.sliced(InizioData, InizioFrasi - InizioData), c.sliced(InizioFrasi + 3),
                    record))
        return EsitoRiga::Illeggibile;
    record.nome = nome(nomeUtf8.isEmpty() ? riga.first(InizioEsercizio) : QByteArrayView(nomeUtf8));
    return EsitoRiga::Record;
}

} // namespace velmora::registro
