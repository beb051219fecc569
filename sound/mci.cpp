// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "sound/mci.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

namespace {
struct PrimaDiSuonare
{
    const void* proprietario = nullptr;
    std::function<void()> azione;
};
PrimaDiSuonare& primaDiSuonareAttuale()
{
    static PrimaDiSuonare p;
    return p;
}
} // namespace

void impostaPrimaDiSuonare(const void* proprietario, std::function<void()> azione)
{
    primaDiSuonareAttuale() = {proprietario, std::move(azione)};
}

void togliPrimaDiSuonare(const void* proprietario)
{
    if (primaDiSuonareAttuale().proprietario == proprietario)
        primaDiSuonareAttuale() = {};
}

void primaDiSuonare()
{
    if (primaDiSuonareAttuale().azione)
        primaDiSuonareAttuale().azione();
}

QString trovaFileSuono(const QString& nome)
{
    if (nome.isEmpty())
        return {};
    // The working folder (a portable folder, as on Windows), the program's own folder (a build),
    // then the installed data.
    const QStringList cartelle = {QDir::currentPath(), QCoreApplication::applicationDirPath(),
                                  QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/../share/velmora"),
                                  QStringLiteral(VELMORA_DATADIR)};
    for (const QString& cartella : cartelle) {
        const QDir dir(cartella);
        if (QFileInfo(dir.filePath(nome)).isFile())
            return dir.absoluteFilePath(nome);
        // Windows names are not case-sensitive: "Click.wav" finds "CLICK.WAV".
        for (const QString& voce : dir.entryList(QDir::Files))
            if (voce.compare(nome, Qt::CaseInsensitive) == 0)
                return dir.absoluteFilePath(voce);
    }
    return {};
}

} // namespace velmora
