// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Start-up shared by both programs: the application on a display, or one clear line without one;
// Qt's own Italian words in standard buttons and dialogs.

#include <QApplication>
#include <QString>
#include <memory>

namespace velmora {

// The line a user reads when no display answers. `display` is $DISPLAY as found (may be empty).
QString messaggioSenzaSchermo(const QString& programma, const QByteArray& display);

// The application. Without a display it writes messaggioSenzaSchermo() on standard error,
// nothing of Qt's own, and ends the process with exit code 1.
std::unique_ptr<QApplication> creaApplicazione(int& argc, char** argv, const QString& programma);

// Loads Qt's Italian translations from the system's translations folder. Returns the file
// loaded, empty when none was found (the buttons then stay in English; a warning says why).
QString caricaTraduzioniQt(QCoreApplication& app);

} // namespace velmora
