// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Follows the results files while pupils append to them: each reading returns only the records
// added since the previous one. A file is opened anew every time, because a network share gives
// no change notifications and caches what it knows of a file until it is opened again.

#include "registro/analisi.h"
#include "registro/righe.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <limits>
#include <sys/types.h>
#include <time.h>
#include <vector>

namespace velmora::registro {

// What a reading found of one of the two files.
struct StatoFile
{
    enum class Stato {
        Letto,        // the file was read (maybe nothing new)
        FileMancante, // no such file (yet)
        CartellaMancante,
        NonLeggibile // it exists but cannot be opened or read
    };
    bool seguito = false; // this file is read at all
    Stato stato = Stato::FileMancante;
    QString file;              // the file read, or the one looked for
    QString altraGrafia;       // the same name in another letter case beside it, not read
    QString errore;            // the reason, in Italian, when NonLeggibile
    int illeggibili = 0;       // lines of this reading that could not be read
    bool rigaInAttesa = false; // the last line has no line end yet
    bool risalvato = false;    // this reading met dates as a spreadsheet saves them

    bool presente() const { return seguito && stato == Stato::Letto; }
};

// Records on their way to the register.
struct Lotto
{
    QStringList nomi; // spellings met for the first time, numbered on from those handed before
    std::vector<RecordLetto> record; // both files', in the order to merge them: by time
    quint8 presenti = 0;             // segno::NelCsv, NelTesto: the files there at this reading
    qint64 recordAttesi = 0; // about how many records the reading brings (in its first part)
};

struct Lettura
{
    std::array<StatoFile, 2> file; // by Formato
    quint64 generazione = 0;       // which following of a source this belongs to
    bool daCapo = false;           // the records below replace all those read before
    bool finita = true;            // false: more of this reading follows at once (a long file)
    double avanzamento = 1;        // the share read so far
    Lotto lotto;

    StatoFile& di(Formato f) { return file[size_t(f)]; }
    const StatoFile& di(Formato f) const { return file[size_t(f)]; }
    bool cambiata() const;
};

// One file, read on from where the previous reading stopped.
class LettoreFile
{
  public:
    LettoreFile(Formato formato, Nomi& nomi);
    enum class Apertura { Continua, DaCapo, Assente };
    // Opens the file at `percorso` and checks that the bytes already read are still there: the
    // last ones every time, all of them now and then. A file replaced, shrunk or
    // rewritten is then read again from the start (DaCapo). A file that cannot be opened keeps
    // what was read (Assente, with the reason in `s`).
    // Every byte is checked at most once in `intervalloVerificaMs`, and only while the file keeps
    // changing: an edit in the middle that keeps the length, with records appended after it,
    // leaves the last bytes as they were.
    Apertura apri(const QString& percorso, StatoFile& s, int intervalloVerificaMs);
    // Parses the next block into `record`; false at the end of the file or on an error (in `s`).
    bool leggiBlocco(std::vector<RecordLetto>& record, StatoFile& s);
    void chiudi();
    // Forgets what was read: the next block is the file's first.
    void ricomincia();
    bool giaLetto() const { return m_aperto; }
    bool aperto() const { return m_fd >= 0; }
    const QString& percorso() const { return m_percorso; }
    qint64 daLeggere() const { return std::max<qint64>(0, m_dimensione - m_posizione); }
    qint64 ultimoIstante() const { return m_ultimoIstante; }

  private:
    void elabora(QByteArrayView blocco, std::vector<RecordLetto>& record, StatoFile& s);
    void ricorda(QByteArrayView blocco);
    bool tuttoUguale();

    Formato m_formato;
    Analizzatore m_analizzatore;
    QString m_percorso;
    int m_fd = -1;
    qint64 m_posizione = 0; // bytes consumed, the held-back line included
    DivisoreRighe m_righe;
    QByteArray m_coda;              // the last bytes before m_posizione, to notice a rewritten file
    std::vector<size_t> m_segmenti; // a hash of each whole segment of the bytes consumed
    QByteArray m_pezzo;             // the bytes consumed after the last whole segment
    QByteArray m_blocco;
    dev_t m_dispositivo = 0;
    ino_t m_inode = 0;
    struct timespec m_modifica
    {
    };                       // when the bytes read were last changed
    qint64 m_dimensione = 0; // the size then
    bool m_aperto = false;   // the file was read at least once
    qint64 m_ultimoIstante = std::numeric_limits<qint64>::min();
    qint64 m_ultimaVerifica = 0; // monotonic ms
    struct timespec m_modificaVerificata
    {
    };
};

// The results of a folder, DatiLett.csv and DatiLett.txt, each found in any letter case, read in
// step by time so the register can match a record's two lines; or one file the teacher chose.
class LettoreRisultati
{
  public:
    // `csv` and `testo` are the full paths of the two files; `fisso` reads only the first.
    LettoreRisultati(const QString& csv, const QString& testo, bool fisso = false);
    LettoreRisultati(const LettoreRisultati&) = delete;
    LettoreRisultati& operator=(const LettoreRisultati&) = delete;
    // How often every byte already read is checked again, while the file keeps changing.
    void impostaVerifica(int intervalloMs) { m_intervalloVerifica = intervalloMs; }
    // How many records a handing-over holds at most; a longer reading is handed over in parts.
    void impostaLotto(qsizetype record) { m_lottoMassimo = record; }
    // Reads what is new and hands it over: in several parts for a long reading.
    void leggi(const std::function<void(Lettura&&)>& consegna);
    // The same, all in one.
    Lettura leggi();

  private:
    struct Seguito
    {
        Formato formato;
        QString percorso; // as given
        LettoreFile lettore;
    };
    void consegnaNomi(Lettura& l);

    bool m_fisso;
    bool m_primaLettura = true;
    Nomi m_nomi;
    qsizetype m_nomiConsegnati = 0;
    std::vector<Seguito> m_seguiti;
    int m_intervalloVerifica = 30000;
    qsizetype m_lottoMassimo = 1 << 17;
};

// The file `nome` in `cartella` in any letter case (a copy from Windows may be DATILETT.CSV):
// exactly `nome` wins, else the first spelling in byte order. Empty when there is none;
// `altra` gets another spelling that is there too.
QString trovaInQualsiasiMaiuscola(const QString& cartella, const QString& nome,
                                  QString* altra = nullptr);

} // namespace velmora::registro
