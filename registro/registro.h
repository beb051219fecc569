// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The records of a class in memory: compact rows, the pupils they belong to, filters, sorting by
// precomputed keys, and the statistics shown to the teacher.

#include "registro/analisi.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace velmora::registro {

// One pupil is one name compared without regard to case, accents and repeated spaces.
QString chiaveAlunno(const QString& nome);

enum class Colonna { Alunno, Livello, Battute, Errori, Data, Ora, Frasi };
inline constexpr int NumeroColonne = 7;

struct Riga
{
    qint64 battute = 0; // meaningful only when battuteNote
    qint64 errori = 0;
    qint64 frasi = 0;
    qint32 giorno = 0;  // Julian day
    qint32 secondi = 0; // since midnight
    quint32 alunno = 0;
    quint16 livello = 0;
    bool battuteNote = false;

    qint64 istante() const { return qint64(giorno) * 86400 + secondi; }
};

struct Alunno
{
    QString chiave;
    QString nome;               // the spelling used most
    QHash<QString, int> grafie; // every spelling met, with how often
};

// A level as the files name it: "... Liv11" is level 11; an exercise name without a level number
// is a level of its own, shown by its name.
struct Livello
{
    int numero = 0;
    QString nome;
    QString etichetta() const { return numero > 0 ? QString::number(numero) : nome; }
};

struct Filtro
{
    QString alunno;   // part of a name, as typed
    int livello = -1; // a level id, -1 for all
    QDate da;         // null: no lower bound
    QDate a;          // null: no upper bound
};

// Per pupil and level: how many exercises, the best and the latest rate.
struct VoceRiepilogo
{
    quint32 alunno = 0;
    quint16 livello = 0;
    int esercizi = 0;
    std::optional<qint64> migliore;
    std::optional<qint64> ultimo; // the rate of the latest exercise (unset if that one has none)
    qint64 ultimiErrori = 0;
    qint64 ultimoIstante = 0;
};

struct Punto
{
    qint64 istante = 0;
    std::optional<qint64> battute;
    qint64 errori = 0;
};

struct SerieLivello
{
    quint16 livello = 0;
    QList<Punto> punti; // in time order
};

class Registro
{
  public:
    void svuota();
    // Adds records at the end; returns true when a pupil's shown name changed.
    bool aggiungi(const QList<RecordLetto>& record);

    const std::vector<Riga>& righe() const { return m_righe; }
    qsizetype numeroAlunni() const { return qsizetype(m_alunni.size()); }
    const Alunno& alunno(quint32 id) const { return m_alunni[id]; }
    qsizetype numeroLivelli() const { return qsizetype(m_livelli.size()); }
    const Livello& livello(quint16 id) const { return m_livelli[id]; }
    // Level ids in their natural order: numbered levels ascending, then the others by name.
    QList<quint16> livelliOrdinati() const;
    // Pupil ids in alphabetical order of their shown names (Italian collation).
    QList<quint32> alunniOrdinati() const;
    // The id of the pupil whose name this is, by the identity rule; -1 when none.
    qint64 trovaAlunno(const QString& nome) const;

    // Rows of the filter, in file order.
    std::vector<quint32> filtra(const Filtro& f) const;
    // Which pupils the pupil part of a filter lets through, by id.
    std::vector<char> alunniAmmessi(const QString& testo) const;
    bool passa(const Filtro& f, const std::vector<char>& ammessi, quint32 riga) const;

    // Sorts rows by a column; ties keep file order. An unset rate is last in both orders.
    void ordina(std::vector<quint32>& indici, Colonna c, Qt::SortOrder verso) const;
    // Where a row goes in rows already sorted that way.
    qsizetype posizione(const std::vector<quint32>& ordinati, quint32 riga, Colonna c,
                        Qt::SortOrder verso) const;

    std::vector<VoceRiepilogo> riepilogo(const std::vector<quint32>& indici) const;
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

    std::vector<Riga> m_righe;
    std::vector<Alunno> m_alunni;
    std::vector<Livello> m_livelli;
    QHash<QString, quint32> m_perGrafia; // exact spelling -> pupil
    QHash<QString, quint32> m_perChiave; // identity -> pupil
    QHash<QString, quint16> m_perEsercizio;
    mutable std::vector<qint32> m_rangoAlunno; // position in alphabetical order, by id
    mutable std::vector<qint32> m_rangoLivello;
    mutable bool m_ranghiValidi = false;
};

} // namespace velmora::registro
