// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "classe.h"

#include "errori/tastiera.h"
#include "levels/bancafrasi.h"
#include "results/elencoalunni.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <numeric>

namespace velmora::banco {

namespace {
// What a pupil does wrong at a key, in the proportions of the pupil's habits.
enum class Abitudine {
    Vicino,
    Maiuscola,
    Accento,
    Saltata,
    Doppia,
    Spazio,
    Pausa,
    Tenuto,
    H,
    Simili,
    Omofoni,
    // Not a habit but the count of the others: it sizes the weight array in scriviClasse, and
    // sbaglio gives no slip for it.
    Numero
};

// Draws up to 40 keys at random from `tasti` and returns the first one that differs from `c` and
// that tastiVicini accepts as its neighbour; after 40 misses it falls back to 'x'.
QChar vicino(QChar c, QRandomGenerator& caso)
{
    static const QString tasti = QStringLiteral("qwertyuiopèasdfghjklòàùzxcvbnm,.-'1234567890");
    for (int prova = 0; prova < 40; ++prova) {
        const QChar t = tasti.at(caso.bounded(int(tasti.size())));
        if (t != c && tastiVicini(t, c))
            return t;
    }
    return u'x';
}

// A wrong key of a pupil in `frase`, by the pupil's habit; none when the habit does not apply.
std::optional<velmora::Sbaglio> sbaglio(const QString& frase, int numFrase, Abitudine abitudine,
                                        QRandomGenerator& caso)
{
    const int i = caso.bounded(int(frase.size()));
    const QChar a = frase.at(i);
    // Starts with the typed key equal to the expected one, at position i + 1 (counted from 1);
    // each case then changes the typed key or gives up.
    TastoSbagliato t{frase, i + 1, a, a, false};
    switch (abitudine) {
    case Abitudine::Vicino:
        t.battuto = vicino(a, caso);
        break;
    case Abitudine::Maiuscola:
        t.battuto = a.isUpper() ? a.toLower() : a.toUpper();
        break;
    case Abitudine::Accento: {
        static const QString con = QStringLiteral("àèéìòù");
        static const QString senza = QStringLiteral("aeeiou");
        // `con` and `senza` are aligned, so the letter is found in at most one of them and
        // std::max keeps that index: 'è' (index 1 in `con`) is typed 'e', while 'e' (first found
        // at index 1 in `senza`) becomes 'è', never 'é'.
        const qsizetype k = std::max(con.indexOf(a), senza.indexOf(a));
        if (k < 0)
            return std::nullopt;
        t.battuto = con.indexOf(a) >= 0 ? senza.at(k) : con.at(k);
        break;
    }
    // The next letter is typed in place of this one, as if the key was skipped; the last letter
    // has no next, so no slip.
    case Abitudine::Saltata:
        if (i + 1 >= frase.size())
            return std::nullopt;
        t.battuto = frase.at(i + 1);
        break;
    // The previous letter is typed again; there is none at the first position.
    case Abitudine::Doppia:
        if (i == 0)
            return std::nullopt;
        t.battuto = frase.at(i - 1);
        break;
    case Abitudine::Spazio:
        // A space where a letter is, or the following letter where the space is.
        t.battuto = a == u' ' ? frase.at(i + 1) : QChar(u' ');
        break;
    case Abitudine::Pausa:
        // With no expected key the final check against an unchanged key does not apply, so this
        // slip is always kept.
        t.atteso.reset();
        t.battuto = vicino(a, caso);
        break;
    // As Doppia, but marked as a key held down.
    case Abitudine::Tenuto:
        if (i == 0)
            return std::nullopt;
        t.battuto = frase.at(i - 1);
        t.ripetuto = true;
        break;
    // On an 'h' the following letter is typed, dropping the h; after 'c' or 'g' an 'h' is typed
    // where none belongs.
    case Abitudine::H:
        if (a == u'h' && i + 1 < frase.size())
            t.battuto = frase.at(i + 1);
        else if (i > 0 && (frase.at(i - 1) == u'c' || frase.at(i - 1) == u'g'))
            t.battuto = u'h';
        else
            return std::nullopt;
        break;
    case Abitudine::Simili: {
        // Letters in pairs by index: k ^ 1 swaps each with its partner, so 't' (2) becomes 'd' (3)
        // and 'd' becomes 't'.
        static const QString coppie = QStringLiteral("pbtdfvcgszrlmn");
        const qsizetype k = coppie.indexOf(a);
        if (k < 0)
            return std::nullopt;
        t.battuto = coppie.at(k ^ 1);
        break;
    }
    case Abitudine::Omofoni:
        // 'c' and 'q' are swapped; an 'e' after 'c' or 'g' is typed 'i', as "ce" for "ci".
        if (a == u'c' || a == u'q')
            t.battuto = a == u'c' ? u'q' : u'c';
        else if (a == u'e' && i > 0 && (frase.at(i - 1) == u'c' || frase.at(i - 1) == u'g'))
            t.battuto = u'i';
        else
            return std::nullopt;
        break;
    case Abitudine::Numero:
        return std::nullopt;
    }
    // Drops slips that type the very key expected, such as Doppia inside "ll".
    if (t.atteso && t.battuto == *t.atteso)
        return std::nullopt;
    // The key becomes a Sbaglio through RaccoltaErrori::aggiungi, taken from the collection that
    // this one key filled.
    RaccoltaErrori r;
    r.aggiungi(numFrase, t);
    return r.sbagli().front();
}
} // namespace

bool scriviClasse(const QString& cartella, int record, quint32 seme, qint64 righeDiErrori)
{
    const QStringList nomi{QStringLiteral("Rossi Mario"),       QStringLiteral("Bianchi Giulia"),
                           QStringLiteral("Ferrari Niccolò"),   QStringLiteral("Esposito Chiara"),
                           QStringLiteral("Romano Luca"),       QStringLiteral("Colombo Sofia"),
                           QStringLiteral("Ricci Matteo"),      QStringLiteral("Marino Aurora"),
                           QStringLiteral("Greco Tommaso"),     QStringLiteral("Bruno Ginevra"),
                           QStringLiteral("Gallo Leonardo"),    QStringLiteral("Conti Alice"),
                           QStringLiteral("De Luca Francesco"), QStringLiteral("Mancini Emma"),
                           QStringLiteral("Costa Lorenzo"),     QStringLiteral("Giordano Beatrice"),
                           QStringLiteral("Rizzo Andrea"),      QStringLiteral("Lombardi Martina"),
                           QStringLiteral("Moretti Gabriele"),  QStringLiteral("Barbieri Noemi"),
                           QStringLiteral("Fontana Riccardo"),  QStringLiteral("Santoro Elisa"),
                           QStringLiteral("Mariani Pietro"),    QStringLiteral("Rinaldi Viola"),
                           QStringLiteral("D'Amico Nicolò")};
    // One generator for the whole class, so the same `seme` writes the same files.
    QRandomGenerator caso(seme);
    struct Esercizio
    {
        Record r;
        QDateTime quando;
        int alunno = 0;
        int livello = 0;
    };
    std::vector<Esercizio> esercizi;
    esercizi.reserve(size_t(record));
    qint64 errori = 0;
    // Each file starts with its header line; every line is converted by codificaAnsi and ends in
    // CRLF.
    QByteArray csv = codificaAnsi(intestazioneCsv()) + "\r\n";
    QByteArray testo = codificaAnsi(intestazioneTesto()) + "\r\n";
    csv.reserve(qsizetype(record) * 70);
    testo.reserve(qsizetype(record) * 95);
    QDateTime quando(QDate(2024, 9, 12), QTime(8, 30));
    // Seconds between records so that `record` of them fill 200 mornings of 4.5 hours: with 1000
    // records passo is 3240, and each step falls in [1620, 4860) seconds.
    const int passo = std::max(2, int(4.5 * 3600 * 200 / std::max(1, record)));
    for (int i = 0; i < record; ++i) {
        // Spread over about 200 school mornings, weekends skipped.
        quando = quando.addSecs(passo / 2 + caso.bounded(passo));
        // After 13:00 the next record moves to 8:30 of the following weekday; dayOfWeek 6 and 7
        // are Saturday and Sunday.
        if (quando.time() > QTime(13, 0)) {
            quando = QDateTime(quando.date().addDays(1), QTime(8, 30));
            while (quando.date().dayOfWeek() > 5)
                quando = quando.addDays(1);
        }
        const int alunno = int(caso.bounded(nomi.size()));
        // Share of the year gone, from 0 up to just below 1.
        const double anno = double(i) / std::max(1, record);
        // Works out as int(anno * 10 + 0..2), clamped to 1..10: at anno 0.45 with a draw of 2 the
        // level is int(6.5) = 6; at the start a draw of 0 gives 0, raised to 1.
        const int livello = std::clamp(1 + int(anno * 10 + caso.bounded(3)) - 1, 1, 10);
        Record r;
        r.nomeAlunno = nomi[alunno];
        if (caso.bounded(40) == 0)
            r.nomeAlunno = r.nomeAlunno.toUpper(); // some pupils type with Caps Lock on
        // Levels 1..10 are named Liv11..Liv20, with a leading space.
        r.nomeEsercizio = QStringLiteral(" VelmoraLettere Liv%1").arg(livello + 10);
        // Speed grows with the pupil's index and the year: pupil 4 at anno 0.5 gets 40 + 10 + 40 =
        // 90, plus 0..24 keys.
        const double base = 40 + alunno * 2.5 + anno * 80;
        // One record in 200 has no speed at all.
        r.battuteMinuto = caso.bounded(200) == 0 ? std::optional<long long>()
                                                 : (long long)(base + caso.bounded(25));
        // Errors fall by up to 8 over the year and by alunno % 5, plus 0..5, never below zero.
        r.numErrori = std::max(0, int(12 - anno * 8 - alunno % 5 + caso.bounded(6)));
        // 4 phrases for levels 1–3, 5 for 4–6, 6 for 7–9, 7 for level 10.
        r.numFrase = 4 + (livello - 1) / 3;
        errori += r.numErrori;
        esercizi.push_back({r, quando, alunno, livello});
    }
    // The wrong keys asked for, spread over the records in proportion to their errors.
    const double scala =
        righeDiErrori >= 0 && errori > 0 ? double(righeDiErrori) / double(errori) : 1;
    QByteArray righe = codificaAnsi(intestazioneErrori()) + "\r\n";
    if (righeDiErrori > 0)
        righe.reserve(qsizetype(righeDiErrori) * 60);
    // Carries the fraction each rounding drops into the next record, so the total stays close to
    // the requested number of lines: with scala 0.4 and three records of 3 errors, the counts are
    // 1, 1, 1, with 0.6 left over.
    double resto = 0;
    for (Esercizio& e : esercizi) {
        Record& r = e.r;
        if (righeDiErrori >= 0) {
            resto += double(r.numErrori) * scala;
            // The scaled count replaces the record's own, so the CSV and text rows written below
            // show it too.
            r.numErrori = (long long)resto;
            resto -= double(r.numErrori);
            // Each pupil's habits: a share of each kind of mistake, the same all year.
            QRandomGenerator abitudini(quint32(e.alunno) * 7919u + 1u);
            std::array<int, int(Abitudine::Numero)> pesi;
            for (int& p : pesi)
                p = 1 + int(abitudini.bounded(6));
            std::vector<velmora::Sbaglio> sbagli;
            const auto frasi = frasiDelLivello(e.livello);
            // Draws until the record has its count; a draw that sbaglio rejects adds nothing and
            // is simply drawn again.
            while (qint64(sbagli.size()) < r.numErrori) {
                // Weighted pick: with weights 2, 5, … a draw of 4 passes Vicino (4 − 2 = 2) and
                // stops at Maiuscola, since 2 < 5.
                int scelta = caso.bounded(std::accumulate(pesi.begin(), pesi.end(), 0));
                int k = 0;
                while (scelta >= pesi[size_t(k)])
                    scelta -= pesi[size_t(k++)];
                const QString frase =
                    QString::fromUtf16(frasi[size_t(caso.bounded(int(frasi.size())))]);
                // The phrase number is drawn from 0 to numFrase − 1.
                if (auto s = sbaglio(frase, caso.bounded(int(r.numFrase)), Abitudine(k), caso))
                    sbagli.push_back(*s);
            }
            // A record with no slips adds no line to DatiErrori.
            if (!sbagli.empty())
                righe += codificaAnsi(righeErrori(r.nomeAlunno, {e.livello + 10, sbagli}, e.quando)
                                          .join(QStringLiteral("\r\n"))) +
                         "\r\n";
        }
        csv += codificaAnsi(rigaCsv(r, e.quando)) + "\r\n";
        testo += codificaAnsi(rigaTesto(r, e.quando)) + "\r\n";
    }
    // Creates the folder and any missing parents before writing.
    QDir().mkpath(cartella);
    std::vector<std::pair<QString, QByteArray>> file{{FileCsv, csv}, {FileTesto, testo}};
    if (righeDiErrori >= 0)
        file.push_back({FileErrori, righe});
    for (const auto& [nome, dati] : file) {
        QFile f(QDir(cartella).filePath(nome));
        // Stops at the first file that fails to open or to be written whole; any file written
        // before it is left on disk.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
            return false;
    }
    return true;
}

} // namespace velmora::banco

namespace velmora::banco {

namespace {
// One slip of a child's fingers in `parola`: a letter dropped, doubled, swapped with the next or
// hit beside. Never only the final vowel changed: nobody could tell Mario typed as Maria.
QString sbaglioDiBattitura(const QString& parola, QRandomGenerator& caso)
{
    // Only lowercase letters, row by row: a neighbour is the next letter in this string, so 'p'
    // becomes 'a' and the final 'm' becomes 'n'.
    static const QString tastiera = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    // At most 20 tries; a try that cannot apply its slip moves on to the next.
    for (int prova = 0; prova < 20; ++prova) {
        QString s = parola;
        const int i = int(caso.bounded(int(s.size())));
        switch (caso.bounded(4)) {
        case 0:
            // Letters are dropped only from words of four or more.
            if (s.size() < 4)
                continue;
            s.remove(i, 1);
            break;
        case 1:
            s.insert(i, s.at(i));
            break;
        case 2:
            // The last letter has no next one, and swapping two equal letters changes nothing.
            if (i + 1 >= s.size() || s.at(i) == s.at(i + 1))
                continue;
            std::swap(s[i], s[i + 1]);
            break;
        default: {
            // Capital letters are looked up in lowercase and replaced by a lowercase neighbour;
            // accented letters and apostrophes are not found and are skipped.
            const qsizetype k = tastiera.indexOf(s.at(i).toLower());
            if (k < 0)
                continue;
            const qsizetype accanto = k + 1 < tastiera.size() ? k + 1 : k - 1;
            s[i] = tastiera.at(accanto);
            break;
        }
        }
        // Rejects a result that is unchanged, or of the same length and changed at the last
        // letter: "Mario" → "Marip" is drawn again.
        if (s != parola && !(s.size() == parola.size() && i == s.size() - 1))
            return s;
    }
    // After 20 failed tries the word comes back unchanged.
    return parola;
}

// How a pupil types the name this time.
QString comeLoScrive(const QString& nome, QRandomGenerator& caso)
{
    QString s = nome;
    // Out of 1000: 25 in capitals, 30 in lowercase, 40 with the order swapped, 20 with doubled
    // spaces, 45 with one word mistyped; the other 840 as given.
    const int tiro = int(caso.bounded(1000));
    if (tiro < 25) {
        s = s.toUpper(); // Caps Lock on
    } else if (tiro < 55) {
        s = s.toLower();
    } else if (tiro < 95) {
        // Name first.
        const qsizetype spazio = s.lastIndexOf(u' ');
        // Splits at the last space: "De Luca Francesco" becomes "Francesco De Luca".
        s = s.mid(spazio + 1) + u' ' + s.left(spazio);
    } else if (tiro < 115) {
        // Every space is doubled, including the one inside a two-word surname.
        s.replace(u' ', QStringLiteral("  "));
    } else if (tiro < 160) {
        // One word typed wrong: the surname or the first name, not both.
        QStringList parole = s.split(u' ');
        const int p = int(caso.bounded(int(parole.size())));
        parole[p] = sbaglioDiBattitura(parole[p], caso);
        s = parole.join(u' ');
    }
    // Accents as a pupil finds them: left out, or as an apostrophe on an old program's habit.
    static const QString accentate = QStringLiteral("àèéìòù");
    static const QString semplici = QStringLiteral("aeeiou");
    // Each accented letter: 3 in 10 lose the accent; 1 in 10, only at a word's end, become the
    // vowel plus an apostrophe ("Niccolo'"); the rest stay.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype k = accentate.indexOf(s.at(i).toLower());
        if (k < 0)
            continue;
        const int modo = int(caso.bounded(10));
        if (modo < 3)
            s[i] = semplici.at(k);
        else if (modo < 4 && (i + 1 == s.size() || s.at(i + 1) == u' '))
            s.replace(i, 1, QString(semplici.at(k)) + u'\'');
    }
    return s;
}
} // namespace

ClasseReale scriviClasseReale(const QString& cartella, int record, quint32 seme)
{
    ClasseReale c;
    c.alunni = QStringList{QStringLiteral("Rossi Mario"),       QStringLiteral("Rossi Maria"),
                           QStringLiteral("Bianchi Luca"),      QStringLiteral("Bianchi Lucia"),
                           QStringLiteral("Conti Giulio"),      QStringLiteral("Conti Giulia"),
                           QStringLiteral("Barbieri Vittoria"), QStringLiteral("Ferrari Niccolò"),
                           QStringLiteral("Mancini Emma"),      QStringLiteral("De Luca Francesco"),
                           QStringLiteral("D'Amico Nicolò"),    QStringLiteral("Esposito Chiara"),
                           QStringLiteral("Romano Sofia"),      QStringLiteral("Colombo Matteo"),
                           QStringLiteral("Greco Aurora"),      QStringLiteral("Bruno Tommaso"),
                           QStringLiteral("Gallo Ginevra"),     QStringLiteral("Costa Lorenzo"),
                           QStringLiteral("Giordano Beatrice"), QStringLiteral("Rizzo Andrea"),
                           QStringLiteral("Lombardi Martina"),  QStringLiteral("Moretti Gabriele"),
                           QStringLiteral("Popescu Ștefan"),    QStringLiteral("Nowak Łucja")};
    QRandomGenerator caso(seme);
    // Each rotation of a pupil's key points to that pupil, so a name typed in any order still
    // finds them.
    QHash<QString, int> chiavi; // every order of each pupil's name
    for (int a = 0; a < c.alunni.size(); ++a)
        for (const QString& k : rotazioniChiave(chiaveAlunno(c.alunni[a])))
            chiavi.insert(k, a);
    // True only when the spelling's key belongs to a different pupil; a key found for nobody
    // counts as the pupil's own.
    const auto altroAlunno = [&chiavi](const QString& nome, int a) {
        return chiavi.value(chiaveAlunno(nome), a) != a;
    };
    struct Esercizio
    {
        QDateTime quando;
        Record r;
    };
    std::vector<Esercizio> esercizi;
    // Two or three sessions a week from mid September for eight months; about 2.5 exercises a
    // pupil a session, nine pupils in ten present.
    const int sessioni = std::max(1, int(std::lround(record / (c.alunni.size() * 0.9 * 2.4))));
    const double passoGiorni = 240.0 / sessioni;
    const QDate inizio(2024, 9, 16);
    // Stops as soon as `record` exercises exist; when the sessions run out first there are fewer,
    // and c.record reports the real count.
    for (int s = 0; s < sessioni && int(esercizi.size()) < record; ++s) {
        QDate giorno = inizio.addDays(qint64(s * passoGiorni));
        while (giorno.dayOfWeek() > 5)
            giorno = giorno.addDays(1);
        // A session opens at 9:00 or at 11:00.
        const QDateTime apertura(giorno, QTime(caso.bounded(2) ? 9 : 11, 0));
        const double anno = double(s) / sessioni;
        for (int a = 0; a < c.alunni.size() && int(esercizi.size()) < record; ++a) {
            // One pupil in ten is absent from each session.
            if (caso.bounded(10) == 0)
                continue; // absent
            // Everyone starts within the first minutes; each exercise takes one to four minutes.
            QDateTime quando = apertura.addSecs(caso.bounded(180));
            const int quanti = 1 + int(caso.bounded(4));
            for (int k = 0; k < quanti && int(esercizi.size()) < record; ++k) {
                // Each exercise ends 60 to 239 seconds after the previous one.
                quando = quando.addSecs(60 + caso.bounded(180));
                const int livello = std::clamp(1 + int(anno * 10 + caso.bounded(3)) - 1, 1, 10);
                Record r;
                // A slip that makes another pupil's name ("Lucia" without its i is "Luca") is
                // that pupil's name for anyone: typed again.
                do
                    r.nomeAlunno = comeLoScrive(c.alunni[a], caso);
                while (altroAlunno(testoAnsi(r.nomeAlunno), a));
                r.nomeEsercizio = QStringLiteral(" VelmoraLettere Liv%1").arg(livello + 10);
                r.battuteMinuto = (long long)(40 + a * 2 + anno * 80 + caso.bounded(25));
                r.numErrori = std::max(0, int(12 - anno * 8 - a % 5 + caso.bounded(6)));
                r.numFrase = 4 + (livello - 1) / 3;
                // As the files keep it: Ș and Ł are not in Windows-1252.
                c.alunnoDi.insert(testoAnsi(r.nomeAlunno), a);
                esercizi.push_back({quando, r});
            }
        }
    }
    // Pupils' exercises interleave within a session; the stable sort orders them by time and keeps
    // equal times in the order they were made.
    std::stable_sort(esercizi.begin(), esercizi.end(),
                     [](const Esercizio& x, const Esercizio& y) { return x.quando < y.quando; });
    QByteArray csv = codificaAnsi(intestazioneCsv()) + "\r\n";
    QByteArray testo = codificaAnsi(intestazioneTesto()) + "\r\n";
    for (const Esercizio& e : esercizi) {
        csv += codificaAnsi(rigaCsv(e.r, e.quando)) + "\r\n";
        testo += codificaAnsi(rigaTesto(e.r, e.quando)) + "\r\n";
    }
    c.record = int(esercizi.size());
    QDir().mkpath(cartella);
    // A file that cannot be written returns an empty ClasseReale: no pupils, record 0.
    for (const auto& [nome, dati] : {std::pair{FileCsv, csv}, std::pair{FileTesto, testo}}) {
        QFile f(QDir(cartella).filePath(nome));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
            return {};
    }
    return c;
}

} // namespace velmora::banco
