// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// genera_classe <folder> <records>: a class's results files for trying the register by hand.
#include "classe.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        qFatal("usage: genera_classe <folder> <records>");
    return velmora::banco::scriviClasse(QString::fromLocal8Bit(argv[1]),
                                        QByteArray(argv[2]).toInt())
               ? 0
               : 1;
}
