// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "app/velmora/verifica.h"

#include "app/avvio/avvio.h"
#include "sound/mci.h"
#include "sound/mcimidi.h"

#include <QCoreApplication>
#include <QFile>

namespace velmora {

namespace {
// A file found but unreadable is as good as missing to the players.
bool leggibile(const QString& percorso, const QByteArray& inizio)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(inizio.size()) == inizio;
}
} // namespace

int verificaInstallazione(QTextStream& uscita)
{
    struct Voce
    {
        QString nome;
        QString percorso;
        QByteArray inizio; // the first bytes of a file of its kind
    };
    const Voce voci[] = {
        {QStringLiteral("CLICK.WAV"), trovaFileSuono(QStringLiteral("CLICK.WAV")), "RIFF"},
        {QStringLiteral("Ping.wav"), trovaFileSuono(QStringLiteral("Ping.wav")), "RIFF"},
        {QStringLiteral("applauso.wav"), trovaFileSuono(QStringLiteral("applauso.wav")), "RIFF"},
        {QStringLiteral("trentatre.mid"), trovaFileSuono(QStringLiteral("trentatre.mid")), "MThd"},
        {QStringLiteral("SoundFont"), MciMidi::soundFont(), "RIFF"},
        {QStringLiteral("Traduzioni di Qt"), caricaTraduzioniQt(*QCoreApplication::instance()),
         "<\xb8\x64\x18"},
    };
    int esito = 0;
    for (const Voce& v : voci) {
        if (v.percorso.isEmpty()) {
            uscita << v.nome << QStringLiteral(": manca") << Qt::endl;
            esito = 1;
        } else if (!leggibile(v.percorso, v.inizio)) {
            uscita << v.nome << QStringLiteral(": illeggibile o danneggiato: ") << v.percorso
                   << Qt::endl;
            esito = 1;
        } else {
            uscita << v.nome << QStringLiteral(": ") << v.percorso << Qt::endl;
        }
    }
    return esito;
}

} // namespace velmora
