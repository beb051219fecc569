// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/alunni.h"

#include "results/risultati.h"

namespace velmora::registro {

namespace {
bool segno(QChar c)
{
    const auto cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
           cat == QChar::Mark_Enclosing;
}
} // namespace

QString chiaveAlunno(const QString& nome)
{
    // Compatibility decomposition also unfolds ligatures and wide forms; then the accents go.
    const QString scomposto = nome.normalized(QString::NormalizationForm_KD);
    QString chiave;
    chiave.reserve(scomposto.size());
    for (QChar c : scomposto) {
        if (segno(c))
            continue;
        // Typographic apostrophes and accents typed as apostrophes: "D’Amico" is "D'Amico".
        if (c == QChar(0x2019) || c == QChar(0x2018) || c == QChar(0x00B4) || c == QChar(0x60))
            c = QLatin1Char('\'');
        chiave += c;
    }
    return chiave.toCaseFolded().simplified();
}

void Alunni::svuota()
{
    *this = Alunni();
}

quint32 Alunni::nuovaGrafia(const QString& testo)
{
    Grafia g;
    g.testo = testo;
    const QString chiave = chiaveAlunno(testo);
    const auto k = m_perChiave.constFind(chiave);
    if (k != m_perChiave.constEnd()) {
        g.alunno = *k;
    } else {
        g.alunno = quint32(m_alunni.size());
        m_alunni.push_back(Alunno{chiave, testo, {}, 0, quint32(m_grafie.size())});
        m_perChiave.insert(chiave, g.alunno);
    }
    const auto numero = quint32(m_grafie.size());
    m_alunni[g.alunno].grafie.append(numero);
    const QString inizio = chiaveAlunno(testo.left(colonneTesto::Nome));
    g.inizio = m_inizi.value(inizio, quint32(m_inizi.size()));
    m_inizi.insert(inizio, g.inizio);
    m_grafie.push_back(g);
    return numero;
}

bool Alunni::conta(quint32 grafia, int quanti)
{
    Grafia& g = m_grafie[grafia];
    g.volte += quanti;
    Alunno& a = m_alunni[g.alunno];
    const bool aveva = a.esercizi > 0;
    a.esercizi += quanti;
    m_conEsercizi += int(a.esercizi > 0) - int(aveva);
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
    return m_perChiave.value(chiaveAlunno(nome), -1);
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
