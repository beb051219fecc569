// The teacher's register: reads the results files the exercise writes and shows them.
//   velmora-registro [folder or results file]

#include "registro/finestre/finestraregistro.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-registro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Registro risultati Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora-registro"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/registro/velmora-registro-256.png")));
    // Italian everywhere: calendars and Qt's own dialogs too, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator traduzioneQt;
    if (traduzioneQt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzioneQt);

    velmora::registro::FinestraRegistro finestra(QDir::currentPath());
    const QStringList argomenti = QApplication::arguments().mid(1);
    if (argomenti.isEmpty())
        finestra.apriPredefinita();
    else if (QFileInfo(argomenti.first()).isDir())
        finestra.apriCartella(argomenti.first());
    else
        finestra.apriFile(argomenti.first());
    finestra.show();
    return QApplication::exec();
}
