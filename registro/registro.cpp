// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/registro.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <numeric>

namespace velmora::registro {

namespace {
constexpr qint64 Ultimo = std::numeric_limits<qint64>::max();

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

void Registro::svuota()
{
    *this = Registro();
}

bool Registro::aggiungi(const QList<RecordLetto>& record)
{
    bool nomiCambiati = false;
    m_righe.reserve(m_righe.size() + size_t(record.size()));
    for (const RecordLetto& r : record) {
        quint32 id;
        const auto g = m_perGrafia.constFind(r.nome);
        if (g != m_perGrafia.constEnd()) {
            id = *g;
        } else {
            const QString chiave = chiaveAlunno(r.nome);
            const auto k = m_perChiave.constFind(chiave);
            if (k != m_perChiave.constEnd()) {
                id = *k;
            } else {
                id = quint32(m_alunni.size());
                m_alunni.push_back(Alunno{chiave, r.nome, {}});
                m_perChiave.insert(chiave, id);
                m_ranghiValidi = false;
            }
            m_perGrafia.insert(r.nome, id);
        }
        Alunno& a = m_alunni[id];
        const int volte = ++a.grafie[r.nome];
        if (a.nome != r.nome && volte > a.grafie.value(a.nome)) {
            a.nome = r.nome;
            nomiCambiati = true;
            m_ranghiValidi = false;
        }

        quint16 livello;
        const auto e = m_perEsercizio.constFind(r.esercizio);
        if (e != m_perEsercizio.constEnd()) {
            livello = *e;
        } else {
            const int numero = livelloDi(r.esercizio);
            const auto uguale =
                std::find_if(m_livelli.begin(), m_livelli.end(), [&](const Livello& l) {
                    return numero > 0 ? l.numero == numero : l.numero == 0 && l.nome == r.esercizio;
                });
            if (uguale != m_livelli.end()) {
                livello = quint16(uguale - m_livelli.begin());
            } else {
                livello = quint16(m_livelli.size());
                m_livelli.push_back(Livello{numero, r.esercizio});
                m_ranghiValidi = false;
            }
            m_perEsercizio.insert(r.esercizio, livello);
        }

        Riga riga;
        riga.battuteNote = r.battute.has_value();
        riga.battute = r.battute.value_or(0);
        riga.errori = r.errori;
        riga.frasi = r.frasi;
        riga.giorno = r.giorno;
        riga.secondi = r.secondi;
        riga.alunno = id;
        riga.livello = livello;
        m_righe.push_back(riga);
    }
    return nomiCambiati;
}

void Registro::aggiornaRanghi() const
{
    if (m_ranghiValidi)
        return;
    QCollator collatore{QLocale(QLocale::Italian, QLocale::Italy)};
    collatore.setCaseSensitivity(Qt::CaseInsensitive);
    collatore.setNumericMode(true);
    std::vector<quint32> alunni(m_alunni.size());
    std::iota(alunni.begin(), alunni.end(), 0u);
    std::sort(alunni.begin(), alunni.end(), [&](quint32 x, quint32 y) {
        const int c = collatore.compare(m_alunni[x].nome, m_alunni[y].nome);
        return c != 0 ? c < 0 : m_alunni[x].chiave < m_alunni[y].chiave;
    });
    m_rangoAlunno.assign(m_alunni.size(), 0);
    for (size_t i = 0; i < alunni.size(); ++i)
        m_rangoAlunno[alunni[i]] = qint32(i);

    std::vector<quint16> livelli(m_livelli.size());
    std::iota(livelli.begin(), livelli.end(), quint16(0));
    std::sort(livelli.begin(), livelli.end(), [&](quint16 x, quint16 y) {
        const Livello& a = m_livelli[x];
        const Livello& b = m_livelli[y];
        if ((a.numero > 0) != (b.numero > 0))
            return a.numero > 0;
        if (a.numero != b.numero)
            return a.numero < b.numero;
        return collatore.compare(a.nome, b.nome) < 0;
    });
    m_rangoLivello.assign(m_livelli.size(), 0);
    for (size_t i = 0; i < livelli.size(); ++i)
        m_rangoLivello[livelli[i]] = qint32(i);
    m_ranghiValidi = true;
}

QList<quint16> Registro::livelliOrdinati() const
{
    aggiornaRanghi();
    QList<quint16> l(qsizetype(m_livelli.size()));
    for (size_t id = 0; id < m_livelli.size(); ++id)
        l[m_rangoLivello[id]] = quint16(id);
    return l;
}

QList<quint32> Registro::alunniOrdinati() const
{
    aggiornaRanghi();
    QList<quint32> l(qsizetype(m_alunni.size()));
    for (size_t id = 0; id < m_alunni.size(); ++id)
        l[m_rangoAlunno[id]] = quint32(id);
    return l;
}

qint64 Registro::trovaAlunno(const QString& nome) const
{
    return m_perChiave.value(chiaveAlunno(nome), -1);
}

std::vector<char> Registro::alunniAmmessi(const QString& testo) const
{
    const QString cercato = chiaveAlunno(testo);
    std::vector<char> ammessi(m_alunni.size(), 1);
    if (!cercato.isEmpty())
        for (size_t i = 0; i < m_alunni.size(); ++i)
            ammessi[i] = m_alunni[i].chiave.contains(cercato);
    return ammessi;
}

bool Registro::passa(const Filtro& f, const std::vector<char>& ammessi, quint32 i) const
{
    const Riga& r = m_righe[i];
    return (r.alunno >= ammessi.size() || ammessi[r.alunno]) &&
           (f.livello < 0 || r.livello == f.livello) &&
           (f.da.isNull() || r.giorno >= f.da.toJulianDay()) &&
           (f.a.isNull() || r.giorno <= f.a.toJulianDay());
}

std::vector<quint32> Registro::filtra(const Filtro& f) const
{
    const std::vector<char> ammessi = alunniAmmessi(f.alunno);
    std::vector<quint32> indici;
    indici.reserve(m_righe.size());
    for (quint32 i = 0; i < m_righe.size(); ++i)
        if (passa(f, ammessi, i))
            indici.push_back(i);
    return indici;
}

Registro::Chiave Registro::chiave(quint32 i, Colonna c, Qt::SortOrder verso) const
{
    const Riga& r = m_righe[i];
    qint64 a = 0;
    qint64 b = 0;
    switch (c) {
    case Colonna::Alunno:
        a = m_rangoAlunno[r.alunno];
        b = r.istante();
        break;
    case Colonna::Livello:
        a = m_rangoLivello[r.livello];
        b = r.istante();
        break;
    case Colonna::Battute:
        if (!r.battuteNote)
            return Chiave{Ultimo, 0, i};
        a = r.battute;
        b = r.istante();
        break;
    case Colonna::Errori:
        a = r.errori;
        b = r.istante();
        break;
    case Colonna::Data:
        a = r.istante();
        break;
    case Colonna::Ora:
        a = r.secondi;
        b = r.giorno;
        break;
    case Colonna::Frasi:
        a = r.frasi;
        b = r.istante();
        break;
    }
    if (verso == Qt::DescendingOrder) {
        a = -a;
        b = -b;
    }
    return Chiave{a, b, i};
}

void Registro::ordina(std::vector<quint32>& indici, Colonna c, Qt::SortOrder verso) const
{
    aggiornaRanghi();
    std::vector<Chiave> chiavi;
    chiavi.reserve(indici.size());
    for (quint32 i : indici)
        chiavi.push_back(chiave(i, c, verso));
    std::sort(chiavi.begin(), chiavi.end());
    for (size_t k = 0; k < chiavi.size(); ++k)
        indici[k] = chiavi[k].i;
}

qsizetype Registro::posizione(const std::vector<quint32>& ordinati, quint32 riga, Colonna c,
                              Qt::SortOrder verso) const
{
    aggiornaRanghi();
    const Chiave k = chiave(riga, c, verso);
    const auto it =
        std::upper_bound(ordinati.begin(), ordinati.end(), k, [&](const Chiave& x, quint32 altra) {
            return x < chiave(altra, c, verso);
        });
    return it - ordinati.begin();
}

std::vector<VoceRiepilogo> Registro::riepilogo(const std::vector<quint32>& indici) const
{
    aggiornaRanghi();
    std::vector<VoceRiepilogo> voci;
    QHash<quint64, size_t> posto;
    for (quint32 i : indici) {
        const Riga& r = m_righe[i];
        const quint64 k = (quint64(r.alunno) << 16) | r.livello;
        auto it = posto.find(k);
        if (it == posto.end()) {
            it = posto.insert(k, voci.size());
            voci.push_back(VoceRiepilogo{
                r.alunno, r.livello, 0, {}, {}, 0, std::numeric_limits<qint64>::min()});
        }
        VoceRiepilogo& v = voci[*it];
        ++v.esercizi;
        if (r.battuteNote && (!v.migliore || r.battute > *v.migliore))
            v.migliore = r.battute;
        // The latest by date and time; of records with the same time, the one written last.
        if (r.istante() >= v.ultimoIstante) {
            v.ultimoIstante = r.istante();
            v.ultimo = r.battuteNote ? std::optional<qint64>(r.battute) : std::nullopt;
            v.ultimiErrori = r.errori;
        }
    }
    std::sort(voci.begin(), voci.end(), [&](const VoceRiepilogo& x, const VoceRiepilogo& y) {
        return std::pair(m_rangoAlunno[x.alunno], m_rangoLivello[x.livello]) <
               std::pair(m_rangoAlunno[y.alunno], m_rangoLivello[y.livello]);
    });
    return voci;
}

std::vector<SerieLivello> Registro::serieAlunno(quint32 alunno,
                                                const std::vector<quint32>& indici) const
{
    aggiornaRanghi();
    std::vector<SerieLivello> serie;
    QHash<quint16, size_t> posto;
    for (quint32 i : indici) {
        const Riga& r = m_righe[i];
        if (r.alunno != alunno)
            continue;
        auto it = posto.find(r.livello);
        if (it == posto.end()) {
            it = posto.insert(r.livello, serie.size());
            serie.push_back(SerieLivello{r.livello, {}});
        }
        serie[*it].punti.append(
            Punto{r.istante(), r.battuteNote ? std::optional<qint64>(r.battute) : std::nullopt,
                  r.errori});
    }
    for (SerieLivello& s : serie)
        std::stable_sort(s.punti.begin(), s.punti.end(),
                         [](const Punto& x, const Punto& y) { return x.istante < y.istante; });
    std::sort(serie.begin(), serie.end(), [&](const SerieLivello& x, const SerieLivello& y) {
        return m_rangoLivello[x.livello] < m_rangoLivello[y.livello];
    });
    return serie;
}

} // namespace velmora::registro
