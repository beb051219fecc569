// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Who is who: the spellings of names met in the results files and the pupils they stand for.
// Every rule about a pupil's identity lives here.

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace velmora::registro {

// One pupil is one name compared without regard to case, accents and repeated spaces.
QString chiaveAlunno(const QString& nome);

struct Alunno
{
    QString chiave;
    QString nome;          // the spelling used most
    QList<quint32> grafie; // every spelling met
    int esercizi = 0;
    quint32 mostrata = 0; // the spelling `nome` is
};

class Alunni
{
  public:
    void svuota();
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
    struct Grafia
    {
        QString testo;
        quint32 alunno = 0;
        quint32 inizio = 0;
        int volte = 0;
    };
    std::vector<Grafia> m_grafie;
    std::vector<Alunno> m_alunni;
    QHash<QString, quint32> m_perChiave; // identity -> pupil
    QHash<QString, quint32> m_inizi;     // identity of the first 25 characters -> its number
    qsizetype m_conEsercizi = 0;
};

} // namespace velmora::registro
