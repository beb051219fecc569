// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A media player bound to one file and driven by command words, as the exercise and the main
// window expect of their four players.

#include <QObject>
#include <QString>
#include <functional>

namespace velmora {

// Completion codes reported by `fatto`.
enum class Completamento : qint16 {
    Riuscito = 1,
    Sostituito = 2,
    Interrotto = 4,
    Fallito = 8,
};

class Mci : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& nome) { m_fileName = nome; }

    // "Open", "Prev", "Play", "Pause", "Stop". Never throws nor blocks; an unknown word or a
    // missing file or device leaves the player silent.
    virtual void comando(const QString& parola) = 0;

  signals:
    void fatto(qint16 codice);

  private:
    QString m_fileName;
};

// Called by a player just before it opens a new connection to a sound server: a server that
// went away and came back starts at its own default level, and the knob's level must be set
// there before any sound. `proprietario` is the one that set it, and the only one to clear it.
void impostaPrimaDiSuonare(const void* proprietario, std::function<void()> azione);
void togliPrimaDiSuonare(const void* proprietario);
void primaDiSuonare();

// Where a sound file is looked for: the working directory first, then the installed data folder.
QString trovaFileSuono(const QString& nome);

} // namespace velmora
