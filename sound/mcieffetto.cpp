#include "sound/mcieffetto.h"

#include <QSoundEffect>
#include <QUrl>

namespace velmora {

void MciEffetto::comando(const QString& parola)
{
    if (parola == u"Open") {
        if (m_effetto)
            return; // a repeated Open changes nothing
        const QString percorso = trovaFileSuono(fileName());
        if (percorso.isEmpty()) {
            qWarning("velmora: file audio non trovato: %s", qPrintable(fileName()));
            return;
        }
        m_effetto = new QSoundEffect(this);
        m_effetto->setSource(QUrl::fromLocalFile(percorso));
        return;
    }
    if (!m_effetto)
        return;
    if (parola == u"Prev" || parola == u"Stop")
        m_effetto->stop();
    else if (parola == u"Play")
        m_effetto->play();
    else if (parola == u"Pause") {
        // A cue cannot be held midway: a pause stops it.
        if (m_effetto->isPlaying())
            m_effetto->stop();
    }
}

} // namespace velmora
