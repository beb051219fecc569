// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "app/avvio/avvio.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace {

// Messages Qt gives while the application is being made: held back until it is known whether a
// display answered, so that a failure shows only our own line.
struct MessaggioRinviato
{
    QtMsgType tipo;
    QByteArray categoria;
    QString testo;
};

QtMessageHandler gestorePrecedente = nullptr;
std::mutex guardia; // Qt's own threads (the X event reader) may speak during start-up too
std::vector<MessaggioRinviato>* rinviati = nullptr;
const QString* programmaInAvvio = nullptr;

void gestoreAvvio(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo)
{
    if (tipo == QtFatalMsg) {
        // No platform could be opened: Qt would abort with its advice to reinstall.
        const QByteArray riga =
            (messaggioSenzaSchermo(*programmaInAvvio, qgetenv("DISPLAY")) + u'\n').toLocal8Bit();
        std::fflush(stdout);
        std::fwrite(riga.constData(), 1, static_cast<size_t>(riga.size()), stderr);
        std::fflush(stderr);
        _exit(1);
    }
    const std::lock_guard<std::mutex> blocco(guardia);
    if (rinviati)
        rinviati->push_back({tipo, QByteArray(contesto.category), testo});
    else if (gestorePrecedente)
        gestorePrecedente(tipo, contesto, testo);
}

} // namespace

QString messaggioSenzaSchermo(const QString& programma, const QByteArray& display)
{
    if (display.isEmpty())
        return QStringLiteral("%1: nessuno schermo grafico disponibile; avvia il programma dal "
                              "desktop.")
            .arg(programma);
    return QStringLiteral("%1: lo schermo grafico \"%2\" non risponde; avvia il programma dal "
                          "desktop.")
        .arg(programma, QString::fromLocal8Bit(display));
}

std::unique_ptr<QApplication> creaApplicazione(int& argc, char** argv, const QString& programma)
{
    std::vector<MessaggioRinviato> messaggi;
    rinviati = &messaggi;
    programmaInAvvio = &programma;
    gestorePrecedente = qInstallMessageHandler(gestoreAvvio);
    auto app = std::make_unique<QApplication>(argc, argv);
    {
        const std::lock_guard<std::mutex> blocco(guardia);
        rinviati = nullptr;
    }
    qInstallMessageHandler(gestorePrecedente);
    // A display answered: what Qt said on the way is worth seeing as usual.
    for (const MessaggioRinviato& m : messaggi) {
        const QMessageLogContext contesto(nullptr, 0, nullptr, m.categoria.constData());
        qt_message_output(m.tipo, contesto, m.testo);
    }
    caricaTraduzioniQt(*app);
    return app;
}

QString caricaTraduzioniQt(QCoreApplication& app)
{
    const QString cartella = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* traduttore = new QTranslator(&app);
    if (!traduttore->load(QStringLiteral("qtbase_it"), cartella)) {
        qWarning("Traduzioni italiane di Qt non trovate in %s (pacchetto qt6-translations-l10n): "
                 "i pulsanti standard restano in inglese",
                 qPrintable(cartella));
        delete traduttore;
        return {};
    }
    QCoreApplication::installTranslator(traduttore);
    return traduttore->filePath();
}

} // namespace velmora
