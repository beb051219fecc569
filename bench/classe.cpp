// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "classe.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace velmora::banco {

bool scriviClasse(const QString& cartella, int record, quint32 seme)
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
        csv += codificaAnsi(rigaCsv(r, quando)) + "\r\n";
        testo += codificaAnsi(rigaTesto(r, quando)) + "\r\n";
    }
    QDir().mkpath(cartella);
    for (const auto& [nome, dati] : {std::pair(FileCsv, csv), std::pair(FileTesto, testo)}) {
        QFile f(QDir(cartella).filePath(nome));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
            return false;
    }
    return true;
}

} // namespace velmora::banco
