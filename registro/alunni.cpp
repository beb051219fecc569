// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/alunni.h"

#include "results/risultati.h"

#include <algorithm>

namespace velmora::registro {

namespace {
// One key for all orders of a name's words: the first of them in code-point order.
QString chiaveInOgniOrdine(const QString& chiave)
{
    const QStringList r = rotazioniChiave(chiave);
    return r.isEmpty() ? chiave : *std::min_element(r.begin(), r.end());
}

void annota(QHash<QString, quint32>& mappa, const QString& chiave, quint32 alunno, quint32 ambiguo)
{
    const auto it = mappa.find(chiave);
    if (it == mappa.end())
        mappa.insert(chiave, alunno);
    else if (*it != alunno)
        *it = ambiguo;
}
} // namespace

void Alunni::svuota()
{
    // The class list is the teacher's, not the files': it stays, with its keys.
    Alunni vuoto;
    vuoto.m_elencoPerChiave = std::move(m_elencoPerChiave);
    vuoto.m_elencoRuotato = std::move(m_elencoRuotato);
    vuoto.m_chiaviElenco = std::move(m_chiaviElenco);
    const QList<AlunnoElencato> elenco = std::move(m_elenco);
    *this = std::move(vuoto);
    if (!elenco.isEmpty()) {
        m_elenco = elenco;
        impostaElenco(elenco);
    }
}

std::optional<quint32> Alunni::elencatoDi(const QString& chiave) const
{
    if (m_elenco.isEmpty())
        return std::nullopt;
    if (const auto it = m_elencoPerChiave.constFind(chiave); it != m_elencoPerChiave.constEnd())
        return *it;
    for (const QString& r : rotazioniChiave(chiave))
        if (const auto it = m_elencoRuotato.constFind(r); it != m_elencoRuotato.constEnd())
            return *it;
    return std::nullopt;
}

quint32 Alunni::assegna(quint32 grafia)
{
    const QString& testo = m_grafie[grafia].testo;
    const QString chiave = chiaveAlunno(testo);
    const std::optional<quint32> elencato = elencatoDi(chiave);
    if (elencato && *elencato != Ambiguo)
        return *elencato;
    const QString identita = chiaveInOgniOrdine(chiave);
    const auto k = m_perChiave.constFind(identita);
    if (k != m_perChiave.constEnd())
        return *k;
    const auto id = quint32(m_alunni.size());
    m_alunni.push_back(Alunno{chiave, testo, {}, 0, grafia, -1});
    m_perChiave.insert(identita, id);
    return id;
}

void Alunni::impostaElenco(const QList<AlunnoElencato>& elenco)
{
    // The same list again (the files read anew): its keys are known already.
    const bool stesso = !m_elenco.isEmpty() && elenco == m_elenco;
    m_elenco = elenco;
    m_alunni.clear();
    m_perChiave.clear();
    if (!stesso) {
        m_elencoPerChiave.clear();
        m_elencoRuotato.clear();
    }
    m_conEsercizi = 0;
    for (qsizetype i = 0; i < elenco.size(); ++i) {
        const auto id = quint32(i);
        m_alunni.push_back(Alunno{stesso ? m_chiaviElenco[i] : chiaveAlunno(elenco[i].nome),
                                  elenco[i].nome,
                                  {},
                                  0,
                                  0,
                                  qint32(i)});
        if (stesso)
            continue;
        for (const QString& g : QStringList{elenco[i].nome} + elenco[i].grafie) {
            // The results files keep a letter Windows-1252 lacks (Ș, Ł) as "?".
            for (const QString& chiave : {chiaveAlunno(g), chiaveAlunno(testoAnsi(g))}) {
                annota(m_elencoPerChiave, chiave, id, Ambiguo);
                for (const QString& r : rotazioniChiave(chiave))
                    annota(m_elencoRuotato, r, id, Ambiguo);
            }
        }
    }
    m_chiaviElenco.clear();
    for (const Alunno& a : m_alunni)
        m_chiaviElenco << a.chiave;
    for (quint32 g = 0; g < m_grafie.size(); ++g) {
        Grafia& x = m_grafie[g];
        x.alunno = assegna(g);
        Alunno& a = m_alunni[x.alunno];
        a.grafie.append(g);
        a.esercizi += x.volte;
    }
    for (Alunno& a : m_alunni) {
        if (a.esercizi > 0)
            ++m_conEsercizi;
        if (a.elencato < 0)
            scegliMostrata(a);
    }
}

quint32 Alunni::nuovaGrafia(const QString& testo)
{
    const auto numero = quint32(m_grafie.size());
    Grafia g;
    g.testo = testo;
    const QString inizio = chiaveAlunno(testo.left(colonneTesto::Nome));
    g.inizio = m_inizi.value(inizio, quint32(m_inizi.size()));
    m_inizi.insert(inizio, g.inizio);
    m_grafie.push_back(g);
    m_grafie.back().alunno = assegna(numero);
    m_alunni[m_grafie.back().alunno].grafie.append(numero);
    return numero;
}

void Alunni::scegliMostrata(Alunno& a)
{
    // The spelling used most; of those used as often, the one met first.
    quint32 scelta = a.grafie.isEmpty() ? a.mostrata : a.grafie.front();
    for (quint32 x : a.grafie)
        if (m_grafie[x].volte > m_grafie[scelta].volte)
            scelta = x;
    a.mostrata = scelta;
    if (!a.grafie.isEmpty())
        a.nome = m_grafie[scelta].testo;
}

bool Alunni::conta(quint32 grafia, int quanti)
{
    Grafia& g = m_grafie[grafia];
    g.volte += quanti;
    Alunno& a = m_alunni[g.alunno];
    const bool aveva = a.esercizi > 0;
    a.esercizi += quanti;
    m_conEsercizi += int(a.esercizi > 0) - int(aveva);
    // A listed pupil is always shown as the list writes the name.
    if (a.elencato >= 0)
        return false;
    // The spelling used most; of those used as often, the one met first. Only a count that grew
    // elsewhere or fell here can change it, and it is called once a record.
    const auto prima = [this](quint32 x, quint32 y) {
        return m_grafie[x].volte > m_grafie[y].volte ||
               (m_grafie[x].volte == m_grafie[y].volte && x < y);
    };
    quint32 scelta = a.mostrata;
    if (grafia != a.mostrata && quanti > 0 && prima(grafia, a.mostrata))
        scelta = grafia;
    else if (grafia == a.mostrata && quanti < 0)
        for (quint32 x : a.grafie)
            if (prima(x, scelta))
                scelta = x;
    if (scelta == a.mostrata)
        return false;
    a.mostrata = scelta;
    const bool cambiato = a.nome != m_grafie[scelta].testo;
    a.nome = m_grafie[scelta].testo;
    return cambiato;
}

qint64 Alunni::trova(const QString& nome) const
{
    const QString chiave = chiaveAlunno(nome);
    const std::optional<quint32> elencato = elencatoDi(chiave);
    if (elencato && *elencato != Ambiguo)
        return *elencato;
    const auto k = m_perChiave.constFind(chiaveInOgniOrdine(chiave));
    return k == m_perChiave.constEnd() ? -1 : qint64(*k);
}

std::vector<char> Alunni::ammessi(const QString& testo) const
{
    const QString cercato = chiaveAlunno(testo);
    std::vector<char> ammessi(m_alunni.size(), 1);
    if (!cercato.isEmpty())
        for (size_t i = 0; i < m_alunni.size(); ++i)
            ammessi[i] = m_alunni[i].chiave.contains(cercato);
    return ammessi;
}

} // namespace velmora::registro
