// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Follows a results file while pupils append to it: each reading returns only the records added
// since the previous one. The file is opened anew every time, because a network share gives no
// change notifications and caches what it knows of a file until it is opened again.

#include "registro/analisi.h"

#include <QList>
#include <QString>
#include <memory>
#include <sys/types.h>
#include <time.h>

namespace velmora::registro {

struct Lettura
{
    enum class Stato {
        Letto,        // the file was read (maybe nothing new)
        FileMancante, // no such file (yet)
        CartellaMancante,
        NonLeggibile // it exists but cannot be opened or read
    };
    Stato stato = Stato::Letto;
    QString file;        // the file read or looked for
    bool daCapo = false; // the records below replace all those read before
    QList<RecordLetto> record;
    int illeggibili = 0;       // lines of this reading that could not be read
    bool rigaInAttesa = false; // the last line has no line end yet
    QString errore;            // the system's reason when NonLeggibile

    bool cambiata() const { return daCapo || !record.isEmpty() || illeggibili > 0; }
};

class LettoreFile
{
  public:
    explicit LettoreFile(const QString& percorso);
    const QString& percorso() const { return m_percorso; }
    // What was appended since the last call; the whole file again when it shrank, was replaced,
    // or its bytes already read changed. A file that cannot be opened keeps what was read.
    Lettura leggi();

  private:
    void ricomincia();
    void elabora(const QByteArray& blocco, Lettura& l);

    QString m_percorso;
    Analizzatore m_analizzatore;
    qint64 m_posizione = 0; // bytes consumed, the held-back line included
    QByteArray m_inAttesa;  // a last line without its line end
    bool m_scarta = false;  // inside an over-long line, skipping to its end
    QByteArray m_coda;      // the last bytes before m_posizione, to notice a rewritten file
    dev_t m_dispositivo = 0;
    ino_t m_inode = 0;
    struct timespec m_modifica
    {
    };                       // when the bytes read were last changed
    qint64 m_dimensione = 0; // the size then
    bool m_aperto = false;   // the file was read at least once
};

// The results of a folder: DatiLett.csv, or DatiLett.txt while the CSV does not exist. Or one file
// the teacher chose.
class LettoreRisultati
{
  public:
    // `csv` and `testo` are the full paths of the two files; `fisso` reads only the first.
    LettoreRisultati(const QString& csv, const QString& testo, bool fisso = false);
    Lettura leggi();
    QString fileCorrente() const;

  private:
    QString m_csv;
    QString m_testo;
    bool m_fisso;
    std::unique_ptr<LettoreFile> m_lettore;
};

} // namespace velmora::registro
