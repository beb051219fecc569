// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Who is who: the spellings of names met in the results files and the pupils they stand for.
// Every rule about a pupil's identity lives here.

#include "results/elencoalunni.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace velmora::registro {

struct Alunno
{
    QString chiave;
    QString nome;          // the spelling used most
    QList<quint32> grafie; // every spelling met
    int esercizi = 0;
    quint32 mostrata = 0; // the spelling `nome` is, for a pupil not in the class list
    qint32 elencato = -1; // the line of the class list; -1 when the list does not name the pupil
};

// A spelling is a listed pupil's when it is one of the pupil's spellings in the class list by
// chiaveAlunno(), else when it is one of them in another order of its words (rotazioniChiave);
// a spelling that two listed pupils could claim goes to neither. Names the list does not know are
// pupils of their own, one for all spellings equal by chiaveAlunno() in some order of their words.
class Alunni
{
  public:
    // Forgets the spellings met; the class list stays.
    void svuota();
    // The class list: listed pupils are ids 0 .. n-1 in the list's order, each shown as the list
    // writes it, with or without exercises. Every spelling met is assigned again.
    void impostaElenco(const QList<AlunnoElencato>& elenco);
    bool conElenco() const { return !m_elenco.isEmpty(); }
    const QList<AlunnoElencato>& elenco() const { return m_elenco; }
    // A spelling met for the first time: numbered on from the previous one. Returns its number.
    quint32 nuovaGrafia(const QString& testo);
    qsizetype numeroGrafie() const { return qsizetype(m_grafie.size()); }
    const QString& grafia(quint32 g) const { return m_grafie[g].testo; }
    // The pupil a spelling stands for.
    quint32 di(quint32 grafia) const { return m_grafie[grafia].alunno; }
    // The first 25 characters by the same rule, numbered: what the text file keeps of a name.
    quint32 inizio(quint32 grafia) const { return m_grafie[grafia].inizio; }
    // One exercise more (or fewer) under a spelling. True when a pupil's shown name changed.
    bool conta(quint32 grafia, int quanti);

    // Ids run up to numero(); a pupil whose records all went to another spelling has none left.
    qsizetype numero() const { return qsizetype(m_alunni.size()); }
    qsizetype conEsercizi() const { return m_conEsercizi; }
    const Alunno& alunno(quint32 id) const { return m_alunni[id]; }
    // The pupil whose name this is; -1 when none.
    qint64 trova(const QString& nome) const;
    // Which pupils a part of a name typed by the teacher lets through, by id.
    std::vector<char> ammessi(const QString& testo) const;

  private:
    static constexpr quint32 Ambiguo = 0xFFFFFFFF;
    // The listed pupil a spelling belongs to, Ambiguo, or none.
    std::optional<quint32> elencatoDi(const QString& chiave) const;
    quint32 assegna(quint32 grafia);
    void scegliMostrata(Alunno& a);
    struct Grafia
    {
        QString testo;
        quint32 alunno = 0;
        quint32 inizio = 0;
        int volte = 0;
    };
    std::vector<Grafia> m_grafie;
    std::vector<Alunno> m_alunni;
    QList<AlunnoElencato> m_elenco;
    QStringList m_chiaviElenco;                // chiaveAlunno of each listed name
    QHash<QString, quint32> m_elencoPerChiave; // a listed spelling's key -> its pupil, or Ambiguo
    QHash<QString, quint32> m_elencoRuotato;   // the same in another order of its words
    QHash<QString, quint32> m_perChiave;       // identity (the first order of its words) -> pupil
    QHash<QString, quint32> m_inizi;           // identity of the first 25 characters -> its number
    qsizetype m_conEsercizi = 0;
};

} // namespace velmora::registro
