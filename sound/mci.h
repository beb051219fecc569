// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A media player bound to one file and driven by command words, as the exercise and the main
// window expect of their four players.

#include <QObject>
#include <QString>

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

// Where a sound file is looked for: the working directory first, then the installed data folder.
QString trovaFileSuono(const QString& nome);

} // namespace velmora
