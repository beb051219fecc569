// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// genera_classe <folder> <records> [<error lines>]: a class's results files, and its DatiErrori.csv
// when the lines are given, for trying the register by hand.
#include "classe.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        qFatal("usage: genera_classe <folder> <records> [<error lines>]");
    return velmora::banco::scriviClasse(QString::fromLocal8Bit(argv[1]),
                                        QByteArray(argv[2]).toInt(), 2024,
                                        argc == 4 ? QByteArray(argv[3]).toLongLong() : -1)
               ? 0
               : 1;
}
