// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "app/avvio/avvio.h"
#include "app/velmora/programma.h"
#include "app/velmora/verifica.h"
#include "pictures/immagini.h"

#include <QIcon>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--verifica") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream uscita(stdout);
        return velmora::verificaInstallazione(uscita);
    }
    const auto app = velmora::creaApplicazione(argc, argv, QStringLiteral("Velmora di parole"));
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(velmora::iconaProgramma());
    velmora::installaSostituzioniFont();

    velmora::Dichiarazioni stato;
    velmora::ProgrammaVelmora programma(stato);
    velmora::frmMain& finestra = programma.principale();
    finestra.Form_Load();
    finestra.show();
    // Without a window manager nobody activates the first window, and its shortcuts (F10) would
    // wait for a click.
    finestra.activateWindow();
    return QApplication::exec();
}
