// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The records of a class in memory: compact rows, the pupils they belong to, filters, sorting by
// precomputed keys, and the statistics shown to the teacher. The two results files hold each
// record twice: here a record is one row, whichever file it was found in.

#include "registro/alunni.h"
#include "registro/analisi.h"
#include "registro/lettore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace velmora::registro {

// After a name the class list does not know.
inline const QString MarcaFuoriElenco = QStringLiteral(" (non in elenco)");

enum class Colonna { Alunno, Livello, Battute, Errori, Data, Ora, Frasi };
inline constexpr int NumeroColonne = 7;

struct Riga
{
    qint32 battute = 0; // meaningful only when battuteNote()
    qint32 errori = 0;
    qint32 frasi = 0;
    qint32 giorno = 0;  // Julian day
    qint32 secondi = 0; // since midnight
    quint32 grafia = 0; // the spelling of the name
    quint32 alunno = 0; // the pupil it stands for
    quint8 livello = 0; // 11..20
    quint8 segni = 0;   // segno::

    bool battuteNote() const { return segni & segno::BattuteNote; }
    std::optional<qint64> battuteSeNote() const
    {
        return battuteNote() ? std::optional<qint64>(battute) : std::nullopt;
    }
    qint64 istante() const { return qint64(giorno) * 86400 + secondi; }
};

struct Filtro
{
    QString alunno;  // part of a name, as typed
    int livello = 0; // 11..20, 0 for all
    QDate da;        // null: no lower bound
    QDate a;         // null: no upper bound
};

// Per pupil and level: how many exercises, the best and the latest rate.
struct VoceRiepilogo
{
    quint32 alunno = 0;
    int livello = 0;
    int esercizi = 0;
    std::optional<qint64> migliore;
    std::optional<qint64> ultimo; // the rate of the latest exercise (unset if that one has none)
    qint64 ultimiErrori = 0;
    qint64 ultimoIstante = 0;
};

// Per pupil, whatever the level: when the latest exercise was and how many there were lately.
struct AttivitaAlunno
{
    quint32 alunno = 0;
    int esercizi = 0;
    std::optional<qint64> ultimoIstante; // unset: no exercise at all
    int ultimaSettimana = 0;             // exercises in the 7 days up to today, today included
};
inline constexpr int GiorniRecenti = 7;

struct Punto
{
    qint64 istante = 0;
    std::optional<qint64> battute;
    qint64 errori = 0;
};

struct SerieLivello
{
    int livello = 0;
    QList<Punto> punti; // in time order
};

// A record's two lines are the same record when level, date and time (within 2 s; the same
// minute where a spreadsheet dropped the seconds) and the name's first 25 characters agree.
constexpr qint64 ScartoGemelli = 2;

// A row and its key while rows are sorted.
struct Appoggio
{
    quint32 chiave;
    quint32 riga;
};

struct EsitoAggiunta
{
    bool nomiCambiati = false;  // a pupil's shown name changed
    bool righeCambiate = false; // rows already there changed (their twin arrived)
};

class Registro
{
  public:
    void svuota();
    // Adds a reading's records: a record whose twin from the other file is already a row
    // completes that row, the others are added at the end.
    EsitoAggiunta aggiungi(const Lotto& lotto);

    const std::vector<Riga>& righe() const { return m_righe; }
    const Alunni& anagrafe() const { return m_alunni; }
    // Pupils with at least one exercise.
    qsizetype numeroAlunni() const { return m_alunni.conEsercizi(); }
    // The class list: records are shown under its pupils (see Alunni); an empty list is none.
    void impostaElenco(const QList<AlunnoElencato>& elenco);
    bool conElenco() const { return m_alunni.conElenco(); }
    // Pupils with exercises whose name the class list does not know.
    qsizetype fuoriElenco() const;
    // The name as the register shows it: a name the class list does not know is marked.
    QString nomeMostrato(quint32 alunno) const;
    const Alunno& alunno(quint32 id) const { return m_alunni.alunno(id); }
    // The levels met, ascending.
    QList<int> livelli() const;
    // Ids of the pupils with exercises, in alphabetical order of their shown names (Italian
    // collation); with `elencati`, the class list's pupils without any exercise too.
    QList<quint32> alunniOrdinati(bool elencati = false) const;
    // The id of the pupil whose name this is, by the identity rule; -1 when none.
    qint64 trovaAlunno(const QString& nome) const { return m_alunni.trova(nome); }
    // Records found in one file and missing from the other, while both files are there.
    qsizetype mancantiNel(Formato f) const { return m_mancanti[size_t(f)]; }

    // Rows of the filter, in file order.
    std::vector<quint32> filtra(const Filtro& f) const;
    // Which pupils the pupil part of a filter lets through, by id.
    std::vector<char> alunniAmmessi(const QString& testo) const { return m_alunni.ammessi(testo); }
    bool passa(const Filtro& f, const std::vector<char>& ammessi, quint32 riga) const;

    // Makes the sort keys of pupils ready; after it, and until the next aggiungi(), the rows and
    // pupils do not change, so other threads may read them while this one sorts and filters.
    void prepara() const { aggiornaRanghi(); }
    // Sorts rows by a column; ties keep file order. An unset rate is last in both orders.
    void ordina(std::vector<quint32>& indici, Colonna c, Qt::SortOrder verso) const;
    // Where a row goes in rows already sorted that way.
    qsizetype posizione(const std::vector<quint32>& ordinati, quint32 riga, Colonna c,
                        Qt::SortOrder verso) const;

    std::vector<VoceRiepilogo> riepilogo(const std::vector<quint32>& indici) const;
    // Every listed pupil and every other pupil of `indici`, in alphabetical order; the pupils
    // `ammessi` lets through only (empty: all).
    std::vector<AttivitaAlunno> attivita(const std::vector<quint32>& indici, const QDate& oggi,
                                         const std::vector<char>& ammessi = {}) const;
    std::vector<SerieLivello> serieAlunno(quint32 alunno, const std::vector<quint32>& indici) const;

  private:
    struct Chiave
    {
        qint64 a;
        qint64 b;
        quint32 i;
        auto operator<=>(const Chiave&) const = default;
    };
    Chiave chiave(quint32 riga, Colonna c, Qt::SortOrder verso) const;
    void aggiornaRanghi() const;
    // Where rows found in one file only wait for their twin from the other.
    struct Attesa
    {
        quint32 inizio;
        quint32 minuto;
        quint8 livello;
        bool operator==(const Attesa&) const = default;
        friend size_t qHash(const Attesa& a, size_t seme = 0)
        {
            return qHashMulti(seme, a.inizio, a.minuto, a.livello);
        }
    };
    // The row the record completed; -1 when no row waits for it.
    qint64 completaGemello(const RecordLetto& r, EsitoAggiunta& esito);
    void attendiGemello(quint32 riga);
    void togliDallAttesa(const Attesa& k, quint32 riga);

    std::vector<Riga> m_righe;
    Alunni m_alunni;
    // The first row waiting under a key; the few others that share it, one after another.
    QHash<Attesa, quint32> m_inAttesa;
    QHash<quint32, quint32> m_seguente;
    qsizetype m_mancanti[2] = {0, 0};          // by Formato: rows missing from that file
    mutable std::vector<qint32> m_rangoAlunno; // position in alphabetical order, by id
    mutable bool m_ranghiValidi = false;
    // Kept from one sort to the next: fresh memory for a million rows costs more than sorting.
    mutable std::vector<Appoggio> m_appoggio[2];
};

} // namespace velmora::registro
