#include "mainwindow/frmmain.h"
#include "mainwindow/immagini.h"
#include "state/dichiarazioni.h"
#include "state/orologio.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(velmora::iconaProgramma());
    velmora::installaSostituzioniFont();

    velmora::Dichiarazioni stato;
    velmora::OrologioReale orologio;
    velmora::frmMain finestra(stato, orologio);
    finestra.Form_Load();
    finestra.show();
    return QApplication::exec();
}
