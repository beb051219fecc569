// One of several processes appending records to the same results files at once.
// scrittore_concorrente <working folder> <writer number> <records>

#include "results/risultati.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    const int scrittore = QString::fromLatin1(argv[2]).toInt();
    const int record = QString::fromLatin1(argv[3]).toInt();
    int falliti = 0;
    for (int i = 0; i < record; ++i) {
        velmora::Record r;
        r.nomeAlunno = QStringLiteral("Scrittore %1 record %2").arg(scrittore).arg(i);
        r.nomeEsercizio = QStringLiteral(" VelmoraLettere Liv15");
        r.battuteMinuto = i;
        r.numErrori = scrittore;
        r.numFrase = 5;
        falliti += static_cast<int>(velmora::ScriviRisultati(r, cartella).falliti.size());
    }
    return falliti == 0 ? 0 : 1;
}
