// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The teacher's register: reads the results files the exercise writes and shows them.
//   velmora-registro [folder or results file]

#include "app/avvio/avvio.h"
#include "registro/finestre/finestraregistro.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>

int main(int argc, char* argv[])
{
    const auto app =
        velmora::creaApplicazione(argc, argv, QStringLiteral("Registro risultati Velmora"));
    QApplication::setApplicationName(QStringLiteral("velmora-registro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Registro risultati Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora-registro"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/registro/velmora-registro_256.png")));
    // Italian calendars and month names, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    velmora::registro::FinestraRegistro finestra(QDir::currentPath());
    const QStringList argomenti = QApplication::arguments().mid(1);
    if (argomenti.isEmpty())
        finestra.apriPredefinita();
    else if (QFileInfo(argomenti.first()).isDir())
        finestra.apriCartella(argomenti.first());
    else
        finestra.apriFile(argomenti.first());
    finestra.show();
    // Without a window manager nobody activates the first window, and its shortcuts would wait
    // for a click.
    finestra.activateWindow();
    return QApplication::exec();
}
