// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// A file written beside its destination that takes its place only when complete.

#include <QIODevice>
#include <QString>

namespace velmora::registro {

// A new file next to `destinazione` (hidden, same folder, so the final rename is atomic); it
// replaces the destination only through conferma(), and is removed if never confirmed.
class FileProvvisorio
{
  public:
    explicit FileProvvisorio(const QString& destinazione);
    ~FileProvvisorio();
    FileProvvisorio(const FileProvvisorio&) = delete;
    FileProvvisorio& operator=(const FileProvvisorio&) = delete;

    bool valido() const { return m_fd >= 0; }
    // Why the last step failed, in Italian.
    const QString& errore() const { return m_errore; }
    const QString& percorso() const { return m_percorso; }
    // Bytes written through this device go to the file; a failed write keeps its reason.
    QIODevice& dispositivo() { return *m_dispositivo; }
    // Closes the file, writes it to the disk and renames it over the destination.
    bool conferma();
    // A failure met by a writer that used the path rather than the device.
    void fallito(int codice);

  private:
    QString m_destinazione;
    QString m_percorso;
    int m_fd = -1;
    QString m_errore;
    QIODevice* m_dispositivo;
    int m_codiceScrittura = 0; // the first write that failed
    bool m_confermato = false;
};

} // namespace velmora::registro
