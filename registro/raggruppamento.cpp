// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/raggruppamento.h"

#include "registro/registro.h"

#include <QHash>
#include <algorithm>

namespace velmora::registro {

namespace {
bool vocaleFinale(QChar c)
{
    return QStringView(u"aeiou").contains(c);
}

// "mario"/"maria": the same letters but the last, both vowels.
bool soloVocaleFinale(QStringView a, QStringView b)
{
    return a.size() == b.size() && !a.isEmpty() && a.chopped(1) == b.chopped(1) &&
           vocaleFinale(a.back()) && vocaleFinale(b.back());
}

// The distance of two near parts; 0 when they are not near.
int partiVicine(QStringView a, QStringView b)
{
    if (a == b || soloVocaleFinale(a, b))
        return 0;
    const int limite = std::min(a.size(), b.size()) <= 4 ? 1 : 2;
    const int d = distanzaGrafie(a, b, limite);
    return d <= limite ? d : 0;
}

// Whether the two groups of exercises have two finished less than SovrapposizioneSecondi apart.
bool insieme(const std::vector<qint64>& a, const std::vector<qint64>& b)
{
    size_t j = 0;
    for (qint64 t : a) {
        while (j < b.size() && b[j] <= t - SovrapposizioneSecondi)
            ++j;
        if (j < b.size() && b[j] < t + SovrapposizioneSecondi)
            return true;
    }
    return false;
}

QString inOgniOrdine(const QString& chiave)
{
    const QStringList r = rotazioniChiave(chiave);
    return r.isEmpty() ? chiave : *std::min_element(r.begin(), r.end());
}

struct Gruppo
{
    QString chiave;                        // chiaveAlunno of its most used spelling
    QList<std::pair<int, QString>> grafie; // exercises, spelling
    std::vector<qint64> istanti;
    int esercizi = 0;
};
} // namespace

std::vector<GrafiaIncontrata> grafieDelRegistro(const Registro& registro)
{
    const Alunni& a = registro.anagrafe();
    std::vector<GrafiaIncontrata> g(size_t(a.numeroGrafie()));
    for (size_t i = 0; i < g.size(); ++i)
        g[i].testo = a.grafia(quint32(i));
    for (const Riga& r : registro.righe())
        g[r.grafia].istanti.push_back(r.istante());
    for (GrafiaIncontrata& x : g)
        std::sort(x.istanti.begin(), x.istanti.end());
    std::erase_if(g, [](const GrafiaIncontrata& x) { return x.istanti.empty(); });
    return g;
}

int distanzaGrafie(QStringView a, QStringView b, int limite)
{
    if (std::abs(a.size() - b.size()) > limite)
        return limite + 1;
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Three rows of the table: a swap looks two rows back.
    std::vector<int> r0(size_t(m + 1)), r1(size_t(m + 1)), r2(size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        r1[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        r2[0] = int(i);
        int minimo = r2[0];
        for (qsizetype j = 1; j <= m; ++j) {
            const int costo = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min({r1[size_t(j)] + 1, r2[size_t(j - 1)] + 1, r1[size_t(j - 1)] + costo});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, r0[size_t(j - 2)] + 1);
            r2[size_t(j)] = d;
            minimo = std::min(minimo, d);
        }
        if (minimo > limite)
            return limite + 1;
        std::swap(r0, r1);
        std::swap(r1, r2);
    }
    return std::min(r1[size_t(m)], limite + 1);
}

int vicinanzaNomi(const QString& chiaveA, const QString& chiaveB)
{
    int migliore = 0;
    const auto vedi = [&migliore](int d) {
        if (d > 0 && (migliore == 0 || d < migliore))
            migliore = d;
    };
    // Either name may have its words swapped: every order of A against B as written.
    for (const QString& ra : rotazioniChiave(chiaveA)) {
        const QStringList a = ra.split(QLatin1Char(' '));
        const QStringList b = chiaveB.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < a.size(); ++i) {
            const QString a1 = a.mid(0, i).join(QLatin1Char(' '));
            const QString a2 = a.mid(i).join(QLatin1Char(' '));
            for (qsizetype j = 1; j < b.size(); ++j) {
                const QString b1 = b.mid(0, j).join(QLatin1Char(' '));
                const QString b2 = b.mid(j).join(QLatin1Char(' '));
                if (a1 == b1)
                    vedi(partiVicine(a2, b2));
                if (a2 == b2)
                    vedi(partiVicine(a1, b1));
            }
        }
    }
    return migliore;
}

std::vector<PropostaAlunno> proponiAlunni(const std::vector<GrafiaIncontrata>& grafie)
{
    // Sure groups.
    QHash<QString, size_t> posto;
    std::vector<Gruppo> gruppi;
    for (const GrafiaIncontrata& g : grafie) {
        const QString k = inOgniOrdine(chiaveAlunno(g.testo));
        auto it = posto.find(k);
        if (it == posto.end())
            it = posto.insert(k, gruppi.size()), gruppi.emplace_back();
        Gruppo& x = gruppi[*it];
        x.grafie.append({int(g.istanti.size()), g.testo});
        x.istanti.insert(x.istanti.end(), g.istanti.begin(), g.istanti.end());
        x.esercizi += int(g.istanti.size());
    }
    for (Gruppo& x : gruppi) {
        std::stable_sort(x.grafie.begin(), x.grafie.end(),
                         [](const auto& p, const auto& q) { return p.first > q.first; });
        std::sort(x.istanti.begin(), x.istanti.end());
        x.chiave = chiaveAlunno(x.grafie.front().second);
    }
    std::stable_sort(gruppi.begin(), gruppi.end(),
                     [](const Gruppo& x, const Gruppo& y) { return x.esercizi > y.esercizi; });
    // Near spellings: each group, from the largest, joins the group before it whose name it
    // nearly is and whose pupil never practised at the same time; else it is a pupil.
    std::vector<PropostaAlunno> proposte;
    std::vector<size_t> capo;               // the head group of each proposal
    std::vector<std::vector<qint64>> tempi; // all the instants of each proposal
    for (size_t g = 0; g < gruppi.size(); ++g) {
        const Gruppo& x = gruppi[g];
        // The nearest; near two pupils alike ("Giuli": Giulio or Giulia?), the one with more
        // exercises, the other named beside it.
        qsizetype scelta = -1;
        qsizetype altra = -1;
        int distanza = 0;
        for (size_t p = 0; p < proposte.size(); ++p) {
            const int d = vicinanzaNomi(x.chiave, gruppi[capo[p]].chiave);
            if (d == 0 || (scelta >= 0 && d > distanza) || insieme(x.istanti, tempi[p]))
                continue;
            if (scelta >= 0 && d == distanza) {
                if (altra < 0)
                    altra = qsizetype(p);
                continue;
            }
            scelta = qsizetype(p);
            altra = -1;
            distanza = d;
        }

        QStringList testi;
        for (const auto& [volte, testo] : x.grafie)
            testi << testo;
        if (scelta < 0) {
            PropostaAlunno nuova;
            nuova.nome = testi.front();
            nuova.grafie = testi.mid(1);
            nuova.esercizi = x.esercizi;
            proposte.push_back(nuova);
            capo.push_back(g);
            tempi.push_back(x.istanti);
            continue;
        }
        PropostaAlunno& p = proposte[size_t(scelta)];
        p.vicine << testi;
        if (altra >= 0)
            for (const QString& t : testi)
                p.contese.insert(t, proposte[size_t(altra)].nome);
        p.eserciziVicine += x.esercizi;
        std::vector<qint64>& t = tempi[size_t(scelta)];
        const auto meta = t.insert(t.end(), x.istanti.begin(), x.istanti.end());
        std::inplace_merge(t.begin(), meta, t.end());
    }
    return proposte;
}

QList<AlunnoElencato> elencoDaProposte(const std::vector<PropostaAlunno>& proposte)
{
    QList<AlunnoElencato> e;
    for (const PropostaAlunno& p : proposte)
        e.append(AlunnoElencato{p.nome, p.grafie + p.vicine});
    return e;
}

} // namespace velmora::registro
