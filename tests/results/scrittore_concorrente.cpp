// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// One of several processes appending records to the same results files at once, each with three
// wrong keys; also the writer that runs under injected faults. Prints each results file that did
// not get a record or its wrong keys.
// scrittore_concorrente <working folder> <writer number> <records>

#include "results/risultati.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    const int scrittore = QString::fromLatin1(argv[2]).toInt();
    const int record = QString::fromLatin1(argv[3]).toInt();
    QTextStream out(stdout);
    int falliti = 0;
    const std::vector<velmora::Sbaglio> sbagli{
        {1, 4, u'r', u'e', QStringLiteral("fradicio"), false, velmora::TipoErrore::LetteraSaltata},
        {2, 0, std::nullopt, QChar(13), QString(), false, velmora::TipoErrore::Pausa},
        {3, 12, u'à', u';', QStringLiteral("felicità"), false, velmora::TipoErrore::TastoVicino}};
    for (int i = 0; i < record; ++i) {
        velmora::Record r;
        r.nomeAlunno = QStringLiteral("Scrittore %1 record %2").arg(scrittore).arg(i);
        r.nomeEsercizio = QStringLiteral(" VelmoraLettere Liv15");
        r.battuteMinuto = i;
        r.numErrori = scrittore;
        r.numFrase = 5;
        const velmora::EsitoSalvataggio esito =
            velmora::ScriviRisultati(r, cartella, &QDateTime::currentDateTime, {15, sbagli});
        QStringList mancati = esito.falliti;
        if (!esito.erroriMancati.isEmpty())
            mancati << esito.erroriMancati;
        for (const QString& f : mancati)
            out << "FALLITO " << f << Qt::endl;
        falliti += static_cast<int>(mancati.size());
    }
    return falliti == 0 ? 0 : 1;
}
