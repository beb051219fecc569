// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "classe.h"

#include "errori/tastiera.h"
#include "levels/bancafrasi.h"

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
    Numero
};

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
        const qsizetype k = std::max(con.indexOf(a), senza.indexOf(a));
        if (k < 0)
            return std::nullopt;
        t.battuto = con.indexOf(a) >= 0 ? senza.at(k) : con.at(k);
        break;
    }
    case Abitudine::Saltata:
        if (i + 1 >= frase.size())
            return std::nullopt;
        t.battuto = frase.at(i + 1);
        break;
    case Abitudine::Doppia:
        if (i == 0)
            return std::nullopt;
        t.battuto = frase.at(i - 1);
        break;
    case Abitudine::Spazio:
        t.battuto = a == u' ' ? frase.at(i + 1) : QChar(u' ');
        break;
    case Abitudine::Pausa:
        t.atteso.reset();
        t.battuto = vicino(a, caso);
        break;
    case Abitudine::Tenuto:
        if (i == 0)
            return std::nullopt;
        t.battuto = frase.at(i - 1);
        t.ripetuto = true;
        break;
    case Abitudine::H:
        if (a == u'h' && i + 1 < frase.size())
            t.battuto = frase.at(i + 1);
        else if (i > 0 && (frase.at(i - 1) == u'c' || frase.at(i - 1) == u'g'))
            t.battuto = u'h';
        else
            return std::nullopt;
        break;
    case Abitudine::Simili: {
        static const QString coppie = QStringLiteral("pbtdfvcgszrlmn");
        const qsizetype k = coppie.indexOf(a);
        if (k < 0)
            return std::nullopt;
        t.battuto = coppie.at(k ^ 1);
        break;
    }
    case Abitudine::Omofoni:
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
    if (t.atteso && t.battuto == *t.atteso)
        return std::nullopt;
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
    QByteArray csv = codificaAnsi(intestazioneCsv()) + "\r\n";
    QByteArray testo = codificaAnsi(intestazioneTesto()) + "\r\n";
    csv.reserve(qsizetype(record) * 70);
    testo.reserve(qsizetype(record) * 95);
    QDateTime quando(QDate(2024, 9, 12), QTime(8, 30));
    const int passo = std::max(2, int(4.5 * 3600 * 200 / std::max(1, record)));
    for (int i = 0; i < record; ++i) {
        // Spread over about 200 school mornings, weekends skipped.
        quando = quando.addSecs(passo / 2 + caso.bounded(passo));
        if (quando.time() > QTime(13, 0)) {
            quando = QDateTime(quando.date().addDays(1), QTime(8, 30));
            while (quando.date().dayOfWeek() > 5)
                quando = quando.addDays(1);
        }
        const int alunno = int(caso.bounded(nomi.size()));
        const double anno = double(i) / std::max(1, record);
        const int livello = std::clamp(1 + int(anno * 10 + caso.bounded(3)) - 1, 1, 10);
        Record r;
        r.nomeAlunno = nomi[alunno];
        if (caso.bounded(40) == 0)
            r.nomeAlunno = r.nomeAlunno.toUpper(); // some pupils type with Caps Lock on
        r.nomeEsercizio = QStringLiteral(" VelmoraLettere Liv%1").arg(livello + 10);
        const double base = 40 + alunno * 2.5 + anno * 80;
        r.battuteMinuto = caso.bounded(200) == 0 ? std::optional<long long>()
                                                 : (long long)(base + caso.bounded(25));
        r.numErrori = std::max(0, int(12 - anno * 8 - alunno % 5 + caso.bounded(6)));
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
    double resto = 0;
    for (Esercizio& e : esercizi) {
        Record& r = e.r;
        if (righeDiErrori >= 0) {
            resto += double(r.numErrori) * scala;
            r.numErrori = (long long)resto;
            resto -= double(r.numErrori);
            // Each pupil's habits: a share of each kind of mistake, the same all year.
            QRandomGenerator abitudini(quint32(e.alunno) * 7919u + 1u);
            std::array<int, int(Abitudine::Numero)> pesi;
            for (int& p : pesi)
                p = 1 + int(abitudini.bounded(6));
            std::vector<velmora::Sbaglio> sbagli;
            const auto frasi = frasiDelLivello(e.livello);
            while (qint64(sbagli.size()) < r.numErrori) {
                int scelta = caso.bounded(std::accumulate(pesi.begin(), pesi.end(), 0));
                int k = 0;
                while (scelta >= pesi[size_t(k)])
                    scelta -= pesi[size_t(k++)];
                const QString frase =
                    QString::fromUtf16(frasi[size_t(caso.bounded(int(frasi.size())))]);
                if (auto s = sbaglio(frase, caso.bounded(int(r.numFrase)), Abitudine(k), caso))
                    sbagli.push_back(*s);
            }
            if (!sbagli.empty())
                righe += codificaAnsi(righeErrori(r.nomeAlunno, {e.livello + 10, sbagli}, e.quando)
                                          .join(QStringLiteral("\r\n"))) +
                         "\r\n";
        }
        csv += codificaAnsi(rigaCsv(r, e.quando)) + "\r\n";
        testo += codificaAnsi(rigaTesto(r, e.quando)) + "\r\n";
    }
    QDir().mkpath(cartella);
    std::vector<std::pair<QString, QByteArray>> file{{FileCsv, csv}, {FileTesto, testo}};
    if (righeDiErrori >= 0)
        file.push_back({FileErrori, righe});
    for (const auto& [nome, dati] : file) {
        QFile f(QDir(cartella).filePath(nome));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
            return false;
    }
    return true;
}

} // namespace velmora::banco
