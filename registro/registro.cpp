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
// The first key of a row whose rate is not known. chiave() returns it before the descending case
// negates the keys, so such rows sort after every other row in both directions.
constexpr qint64 Ultimo = std::numeric_limits<qint64>::max();

// A row carrying the CSV mark counts as CSV, any other as text. A merged row carries both marks
// and so reads as CSV.
Formato formatoDi(quint8 segni)
{
    return segni & segno::NelCsv ? Formato::Csv : Formato::Testo;
}

Formato altro(Formato f)
{
    return f == Formato::Csv ? Formato::Testo : Formato::Csv;
}
} // namespace

// Assigning a fresh Registro resets every other field, the rows waiting for a twin and the ranks
// included. The Alunni object is moved out first and back afterwards, so only its own svuota()
// decides what of it is cleared.
void Registro::svuota()
{
    // The class list is the teacher's, not the files': it stays.
    Alunni alunni = std::move(m_alunni);
    alunni.svuota();
    *this = Registro();
    m_alunni = std::move(alunni);
}

EsitoAggiunta Registro::aggiungi(const Lotto& lotto)
{
    EsitoAggiunta esito;
    const qsizetype alunniPrima = m_alunni.numero();
    // The spellings must be registered before the records, because each record's `nome` is an
    // index that m_alunni.di() and m_alunni.inizio() resolve against them.
    for (const QString& n : lotto.nomi)
        m_alunni.nuovaGrafia(n);
    const size_t righePrima = m_righe.size();
    // Room for the whole reading at once: a million rows are not copied over and over as they grow.
    if (m_righe.capacity() < righePrima + size_t(lotto.recordAttesi))
        m_righe.reserve(righePrima + size_t(lotto.recordAttesi));
    for (const RecordLetto& r : lotto.record) {
        const Formato f = formatoDi(r.segni);
        // A twin is looked for only when the other file was present at this reading. Otherwise the
        // row is stored alone and is not put in the waiting lists.
        const bool confronta = lotto.presenti & fonte(altro(f));
        if (confronta) {
            const qint64 gemello = completaGemello(r, esito);
            if (gemello >= 0) {
                // When the merged row was stored before this batch, rows already shown have
                // changed, not only been appended.
                esito.righeCambiate = esito.righeCambiate || size_t(gemello) < righePrima;
                continue;
            }
        }
        Riga x;
        x.battute = r.battute;
        x.errori = r.errori;
        x.frasi = r.frasi;
        x.giorno = r.giorno;
        x.secondi = r.secondi;
        x.grafia = r.nome;
        x.alunno = m_alunni.di(r.nome);
        x.livello = r.livello;
        x.segni = r.segni;
        if (m_alunni.conta(x.grafia, 1))
            esito.nomiCambiati = true;
        // If recordAttesi fell short, the vector grows to double its size, and to at least 1024
        // rows.
        if (m_righe.size() == m_righe.capacity())
            m_righe.reserve(std::max<size_t>(1024, m_righe.size() * 2));
        m_righe.push_back(x);
        // The new row waits for its line from the other file under its pupil, minute and level.
        if (confronta)
            attendiGemello(quint32(m_righe.size() - 1));
    }
    // Ranks depend on the names. A new pupil, or a spelling count that changed, makes them stale
    // until the next aggiornaRanghi().
    if (esito.nomiCambiati || m_alunni.numero() != alunniPrima)
        m_ranghiValidi = false;
    return esito;
}

// Looks for the stored row from the other file that matches `r`, merges `r` into it and returns
// its index, or -1. Candidates wait under the same name start, level and minute of the instant,
// and possibly under the neighbouring minute.
qint64 Registro::completaGemello(const RecordLetto& r, EsitoAggiunta& esito)
{
    const quint8 questo = r.segni & (segno::NelCsv | segno::NelTesto);
    const qint64 t = r.istante();
    const bool perMinuto = r.segni & segno::SenzaSecondi;
    Attesa k{m_alunni.inizio(r.nome), quint32(t / 60), r.livello};
    // The closest of the rows waiting: most twins share the minute; two seconds either way may
    // cross into the one before or after.
    qint64 trovato = -1;
    qint64 scartoMinimo = std::numeric_limits<qint64>::max();
    const qint64 secondo = t % 60;
    for (const qint64 minuto : {qint64(k.minuto), qint64(k.minuto) - 1, qint64(k.minuto) + 1}) {
        // Per-minute records only ever match within their own minute. Otherwise a neighbour minute
        // is searched only when the seconds lie within ScartoGemelli of that edge. With a gap of
        // 2, a record at second 1 also looks in the previous minute, one at second 58 in the next,
        // and one at second 30 only in its own.
        if (minuto != k.minuto && (perMinuto || (minuto < k.minuto && secondo >= ScartoGemelli) ||
                                   (minuto > k.minuto && secondo < 60 - ScartoGemelli)))
            continue;
        const auto testa = m_inAttesa.constFind(Attesa{k.inizio, quint32(minuto), k.livello});
        if (testa == m_inAttesa.constEnd())
            continue;
        // The chain starts at the row registered last under the key and follows m_seguente to
        // older ones.
        for (quint32 i = *testa;;) {
            const Riga& x = m_righe[i];
            const qint64 scarto = std::abs(x.istante() - t);
            // If either side lacks seconds, the two must share the minute. Otherwise they may be
            // at most ScartoGemelli seconds apart. A strictly smaller gap is needed to replace a
            // candidate, so on a tie the first one met wins: own minute first, newest first.
            const bool gemello = (x.segni & segno::SenzaSecondi) || perMinuto
                                     ? x.istante() / 60 == t / 60
                                     : scarto <= ScartoGemelli;
            // A line of the same file is another record.
            if (!(x.segni & questo) && gemello && scarto < scartoMinimo) {
                trovato = i;
                scartoMinimo = scarto;
            }
            const auto seguente = m_seguente.constFind(i);
            if (seguente == m_seguente.constEnd())
                break;
            i = *seguente;
        }
    }
    if (trovato < 0)
        return -1;
    const auto i = quint32(trovato);
    Riga& x = m_righe[i];
    // The key uses the found row's own minute, which may be the neighbour of r's.
    togliDallAttesa(Attesa{k.inizio, quint32(x.istante() / 60), k.livello}, i);
    // attendiGemello counted the row as missing the other format. Now that format has arrived, so
    // the count goes back down.
    --m_mancanti[size_t(formatoDi(questo))];
    // The CSV keeps what the text file cuts (a long name, a rate of five digits); the text file
    // keeps the seconds a spreadsheet may have dropped from the CSV.
    if (questo == segno::NelCsv) {
        x.battute = r.battute;
        x.errori = r.errori;
        x.frasi = r.frasi;
        // Only the BattuteNote bit is taken from the CSV; the row's other marks stay.
        x.segni = quint8((x.segni & ~segno::BattuteNote) | (r.segni & segno::BattuteNote));
        if (x.grafia != r.nome) {
            // The exercise moves from the old spelling's count to the new one. The names have
            // changed if either count change is reported.
            const bool prima = m_alunni.conta(x.grafia, -1);
            x.grafia = r.nome;
            x.alunno = m_alunni.di(r.nome);
            const bool dopo = m_alunni.conta(x.grafia, 1);
            esito.nomiCambiati = esito.nomiCambiati || prima || dopo;
        }
    }
    // Seconds are taken from whichever line has them, so a CSV without seconds gains them from the
    // text line.
    if ((x.segni & segno::SenzaSecondi) && !(r.segni & segno::SenzaSecondi)) {
        x.giorno = r.giorno;
        x.secondi = r.secondi;
        x.segni &= quint8(~segno::SenzaSecondi);
    }
    x.segni |= questo;
    return i;
}

// Pushes row `i` on the front of the chain for its key: it becomes the head and m_seguente links
// it to the previous head. Each chain therefore runs from newest to oldest.
void Registro::attendiGemello(quint32 i)
{
    const Riga& x = m_righe[i];
    const Attesa k{m_alunni.inizio(x.grafia), quint32(x.istante() / 60), x.livello};
    const auto it = m_inAttesa.find(k);
    if (it == m_inAttesa.end()) {
        m_inAttesa.insert(k, i);
    } else {
        m_seguente.insert(i, *it);
        *it = i;
    }
    ++m_mancanti[size_t(altro(formatoDi(x.segni)))];
}

// Unlinks `riga` from the singly linked chain of `k`. A head is replaced by its successor, or the
// key is erased when there is none. Otherwise the walk finds the predecessor and points it past
// `riga`. Example: chain 9→5→2, removing 5, leaves 9→2 and drops 5's own link.
void Registro::togliDallAttesa(const Attesa& k, quint32 riga)
{
    const auto it = m_inAttesa.find(k);
    if (it == m_inAttesa.end())
        return;
    const auto dopo = m_seguente.constFind(riga);
    const quint32 seguente = dopo == m_seguente.constEnd() ? quint32(-1) : *dopo;
    if (*it == riga) {
        if (seguente == quint32(-1))
            m_inAttesa.erase(it);
        else
            *it = seguente;
    } else {
        for (quint32 p = *it;;) {
            const auto prossimo = m_seguente.find(p);
            if (prossimo == m_seguente.end())
                return;
            if (*prossimo == riga) {
                if (seguente == quint32(-1))
                    m_seguente.erase(prossimo);
                else
                    *prossimo = seguente;
                break;
            }
            p = *prossimo;
        }
    }
    // A row without a successor had no entry in m_seguente, so there is nothing to remove.
    if (seguente != quint32(-1))
        m_seguente.remove(riga);
}

void Registro::impostaElenco(const QList<AlunnoElencato>& elenco)
{
    m_alunni.impostaElenco(elenco);
    // The list decides which pupil each spelling belongs to, so every row's pupil is looked up
    // again.
    for (Riga& r : m_righe)
        r.alunno = m_alunni.di(r.grafia);
    m_ranghiValidi = false;
}

qsizetype Registro::fuoriElenco() const
{
    // Without a class list no pupil is outside it. With one, a pupil counts when it has exercises
    // but no place in the list.
    if (!m_alunni.conElenco())
        return 0;
    qsizetype n = 0;
    for (qsizetype id = 0; id < m_alunni.numero(); ++id) {
        const Alunno& a = m_alunni.alunno(quint32(id));
        n += a.elencato < 0 && a.esercizi > 0;
    }
    return n;
}

QString Registro::nomeMostrato(quint32 alunno) const
{
    const Alunno& a = m_alunni.alunno(alunno);
    if (!m_alunni.conElenco() || a.elencato >= 0)
        return a.nome;
    return a.nome + MarcaFuoriElenco;
}

// Counts exercises, the latest instant and the recent days for each pupil over the given rows. The
// recent window is GiorniRecenti days ending today, both ends included: with 7 and today as day J,
// days J-6 to J. Listed pupils appear even with no exercise. Ids beyond `ammessi` pass the filter,
// and the result is in name rank order.
std::vector<AttivitaAlunno> Registro::attivita(const std::vector<quint32>& indici,
                                               const QDate& oggi,
                                               const std::vector<char>& ammessi) const
{
    aggiornaRanghi();
    const auto n = size_t(m_alunni.numero());
    std::vector<AttivitaAlunno> perId(n);
    for (size_t id = 0; id < n; ++id)
        perId[id].alunno = quint32(id);
    const qint64 daGiorno = oggi.toJulianDay() - (GiorniRecenti - 1);
    const qint64 aGiorno = oggi.toJulianDay();
    for (quint32 i : indici) {
        const Riga& r = m_righe[i];
        AttivitaAlunno& a = perId[r.alunno];
        ++a.esercizi;
        if (!a.ultimoIstante || r.istante() > *a.ultimoIstante)
            a.ultimoIstante = r.istante();
        a.ultimaSettimana += r.giorno >= daGiorno && r.giorno <= aGiorno;
    }
    std::vector<AttivitaAlunno> l;
    for (size_t id = 0; id < n; ++id) {
        const bool elencato = m_alunni.alunno(quint32(id)).elencato >= 0;
        if ((elencato || perId[id].esercizi > 0) &&
            (ammessi.empty() || id >= ammessi.size() || ammessi[id]))
            l.push_back(perId[id]);
    }
    std::sort(l.begin(), l.end(), [this](const AttivitaAlunno& x, const AttivitaAlunno& y) {
        return m_rangoAlunno[x.alunno] < m_rangoAlunno[y.alunno];
    });
    return l;
}

QList<int> Registro::livelli() const
{
    // One bit per level seen, so the levels are listed in ascending order between PrimoLivello and
    // UltimoLivello.
    quint32 visti = 0;
    for (const Riga& r : m_righe)
        visti |= 1u << r.livello;
    QList<int> l;
    for (int n = PrimoLivello; n <= UltimoLivello; ++n)
        if (visti & (1u << n))
            l << n;
    return l;
}

void Registro::aggiornaRanghi() const
{
    if (m_ranghiValidi)
        return;
    // Italian collation, case aside. Numeric mode puts "2" before "10" inside names.
    QCollator collatore{QLocale(QLocale::Italian, QLocale::Italy)};
    collatore.setCaseSensitivity(Qt::CaseInsensitive);
    collatore.setNumericMode(true);
    const auto n = size_t(m_alunni.numero());
    std::vector<quint32> alunni(n);
    std::iota(alunni.begin(), alunni.end(), 0u);
    // A class list of a thousand names: each name's key made once, not at every comparison.
    std::vector<QCollatorSortKey> chiavi;
    chiavi.reserve(n);
    for (size_t i = 0; i < n; ++i)
        chiavi.push_back(collatore.sortKey(m_alunni.alunno(quint32(i)).nome));
    std::sort(alunni.begin(), alunni.end(), [&](quint32 x, quint32 y) {
        const int c = chiavi[x].compare(chiavi[y]);
        // Names that collate equal are ordered by their key, so the ranks do not depend on the
        // sort.
        return c != 0 ? c < 0 : m_alunni.alunno(x).chiave < m_alunni.alunno(y).chiave;
    });
    // m_rangoAlunno maps a pupil id to its position in name order.
    m_rangoAlunno.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        m_rangoAlunno[alunni[i]] = qint32(i);
    m_ranghiValidi = true;
}

QList<quint32> Registro::alunniOrdinati(bool elencati) const
{
    aggiornaRanghi();
    std::vector<quint32> tutti(m_rangoAlunno.size());
    for (size_t id = 0; id < m_rangoAlunno.size(); ++id)
        tutti[size_t(m_rangoAlunno[id])] = quint32(id);
    QList<quint32> l;
    for (quint32 id : tutti)
        if (m_alunni.alunno(id).esercizi > 0 || (elencati && m_alunni.alunno(id).elencato >= 0))
            l << id;
    return l;
}

bool Registro::passa(const Filtro& f, const std::vector<char>& ammessi, quint32 i) const
{
    const Riga& r = m_righe[i];
    // Pupils beyond `ammessi` pass. Level 0 means any level, a null date leaves that side open,
    // and both date bounds are inclusive.
    return (r.alunno >= ammessi.size() || ammessi[r.alunno]) &&
           (f.livello == 0 || r.livello == f.livello) &&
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

// The key is compared as (a, b, row). Descending negates a and b but not the row, so ties keep
// file order both ways. The Ora column orders by time of day, then by day.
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
        a = r.livello;
        b = r.istante();
        break;
    case Colonna::Battute:
        if (!r.battuteNote())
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

namespace {
// Stable: rows with equal keys keep their order. Keys already in order (a file is nearly in
// time order) cost one look; keys in reverse order are turned round; the others go through a
// radix sort in as few passes of at most 11 bits as the largest key needs: a million rows in a
// few passes over memory, not n log n comparisons of rows read at random.
template <class Chiave>
void ordinaStabile(std::vector<quint32>& indici, Chiave chiave, std::vector<Appoggio>& a,
                   std::vector<Appoggio>& b)
{
    // The keys are computed once into `a`. The same scan tells whether they are already ascending
    // or descending.
    const size_t n = indici.size();
    a.resize(n);
    b.resize(n);
    quint32 massimo = 0;
    bool crescenti = true;
    bool decrescenti = true;
    for (size_t k = 0; k < n; ++k) {
        a[k] = Appoggio{chiave(indici[k]), indici[k]};
        massimo = std::max(massimo, a[k].chiave);
        if (k > 0) {
            crescenti = crescenti && a[k - 1].chiave <= a[k].chiave;
            decrescenti = decrescenti && a[k - 1].chiave >= a[k].chiave;
        }
    }
    if (crescenti)
        return;
    // The runs are copied from the end. Keys 5,3,3,1 on rows p,q,r,s give s,q,r,p: the run q,r
    // keeps its order.
    if (decrescenti) {
        // Runs of equal keys keep their inner order.
        size_t fine = n;
        size_t k = 0;
        while (fine > 0) {
            size_t inizio = fine - 1;
            while (inizio > 0 && a[inizio - 1].chiave == a[fine - 1].chiave)
                --inizio;
            for (size_t j = inizio; j < fine; ++j)
                indici[k++] = a[j].riga;
            fine = inizio;
        }
        return;
    }
    // `bit` is the width of the largest key. Example: a largest key of 1,000,000 needs 20 bits, so
    // 2 passes of 10 bits and 1024 buckets. An all-zero key set returned above as ascending.
    int bit = 0;
    while (bit < 32 && (massimo >> bit) != 0)
        ++bit;
    const int passate = (bit + 10) / 11;
    const int perPassata = (bit + passate - 1) / passate;
    const quint32 secchi = 1u << perPassata;
    // The counts sit one slot up, so after the prefix sums conta[d] is where digit d's first row
    // goes. Rows are scattered in input order, which keeps each pass stable.
    std::vector<size_t> conta(secchi + 1);
    for (int spostamento = 0; spostamento < bit; spostamento += perPassata) {
        std::fill(conta.begin(), conta.end(), 0);
        for (size_t k = 0; k < n; ++k)
            ++conta[((a[k].chiave >> spostamento) & (secchi - 1)) + 1];
        for (quint32 k = 1; k <= secchi; ++k)
            conta[k] += conta[k - 1];
        for (size_t k = 0; k < n; ++k)
            b[conta[(a[k].chiave >> spostamento) & (secchi - 1)]++] = a[k];
        a.swap(b);
    }
    for (size_t k = 0; k < n; ++k)
        indici[k] = a[k].riga;
}

// The distance of a value from the first one of the order: from the smallest ascending, from
// the largest descending.
struct Distanza
{
    qint64 minimo = std::numeric_limits<qint64>::max();
    qint64 massimo = std::numeric_limits<qint64>::min();
    bool crescente = true;
    void vedi(qint64 v)
    {
        minimo = std::min(minimo, v);
        massimo = std::max(massimo, v);
    }
    // Nothing seen leaves massimo below minimo. Otherwise the range must fit in 32 bits.
    bool entra() const { return massimo < minimo || massimo - minimo < (qint64(1) << 32) - 1; }
    quint32 operator()(qint64 v) const { return quint32(crescente ? v - minimo : massimo - v); }
    // One past every offset, to put unknown rates after all known ones in either direction.
    quint32 oltre() const { return quint32(massimo - minimo + 1); }
};
} // namespace

// Three stable passes, least significant first: file order, then time, then the column's value.
// The result is ordered by value, then time, then file index, as chiave() orders; posizione()
// relies on this. The Data column skips the value pass.
void Registro::ordina(std::vector<quint32>& indici, Colonna c, Qt::SortOrder verso) const
{
    aggiornaRanghi();
    const bool crescente = verso == Qt::AscendingOrder;
    Distanza tempo{.crescente = crescente};
    Distanza valore{.crescente = crescente};
    const auto valoreDi = [this, c](const Riga& r) -> qint64 {
        switch (c) {
        case Colonna::Alunno:
            return m_rangoAlunno[r.alunno];
        case Colonna::Livello:
            return r.livello;
        case Colonna::Battute:
            return r.battute;
        case Colonna::Errori:
            return r.errori;
        case Colonna::Frasi:
            return r.frasi;
        case Colonna::Ora:
            return r.secondi;
        case Colonna::Data:
            break;
        }
        return 0;
    };
    // File order first, then the second key, then the first: the order of chiave(), ties by
    // file order. In file order the rows are read one after the other, not at random.
    if (indici.size() * 8 >= m_righe.size()) {
        std::vector<char> preso(m_righe.size());
        for (quint32 i : indici)
            preso[i] = 1;
        size_t k = 0;
        for (quint32 i = 0; i < m_righe.size(); ++i)
            if (preso[i])
                indici[k++] = i;
    } else {
        std::sort(indici.begin(), indici.end());
    }
    for (quint32 i : indici) {
        const Riga& r = m_righe[i];
        tempo.vedi(c == Colonna::Ora ? r.giorno : r.istante());
        if (c != Colonna::Battute || r.battuteNote())
            valore.vedi(valoreDi(r));
    }
    // A time range too wide for 32-bit offsets falls back to comparing whole keys. Because the row
    // is part of the key, the order is the same.
    if (!tempo.entra()) {
        // Dates thousands of years apart: keys too wide for the passes.
        std::vector<Chiave> chiavi;
        chiavi.reserve(indici.size());
        for (quint32 i : indici)
            chiavi.push_back(chiave(i, c, verso));
        std::sort(chiavi.begin(), chiavi.end());
        for (size_t k = 0; k < chiavi.size(); ++k)
            indici[k] = chiavi[k].i;
        return;
    }
    const bool senzaBattute = c == Colonna::Battute;
    ordinaStabile(
        indici,
        [&](quint32 i) -> quint32 {
            const Riga& r = m_righe[i];
            if (senzaBattute && !r.battuteNote())
                return 0; // an unset rate: file order alone, last either way
            return tempo(c == Colonna::Ora ? r.giorno : r.istante());
        },
        m_appoggio[0], m_appoggio[1]);
    if (c != Colonna::Data)
        ordinaStabile(
            indici,
            [&](quint32 i) -> quint32 {
                const Riga& r = m_righe[i];
                if (senzaBattute && !r.battuteNote())
                    return valore.oltre();
                return valore(valoreDi(r));
            },
            m_appoggio[0], m_appoggio[1]);
    // Working memory for the next sort, unless it is much more than this one needed.
    for (std::vector<Appoggio>& v : m_appoggio)
        if (v.capacity() > 2 * indici.size() + 4096)
            v = std::vector<Appoggio>();
}

qsizetype Registro::posizione(const std::vector<quint32>& ordinati, quint32 riga, Colonna c,
                              Qt::SortOrder verso) const
{
    aggiornaRanghi();
    // `ordinati` must be sorted by this column and direction. The bound is the first row whose key
    // is greater: for a row already listed, the position just after it.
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
        // The level takes the low 8 bits, the pupil the rest. Example: pupil 3 at level 2 gives
        // 0x302.
        const quint64 k = (quint64(r.alunno) << 8) | r.livello;
        auto it = posto.find(k);
        if (it == posto.end()) {
            it = posto.insert(k, voci.size());
            voci.push_back(VoceRiepilogo{
                r.alunno, r.livello, 0, {}, {}, 0, std::numeric_limits<qint64>::min()});
        }
        VoceRiepilogo& v = voci[*it];
        ++v.esercizi;
        if (r.battuteNote() && (!v.migliore || r.battute > *v.migliore))
            v.migliore = r.battute;
        // The latest by date and time; of records with the same time, the one written last.
        if (r.istante() >= v.ultimoIstante) {
            v.ultimoIstante = r.istante();
            v.ultimo = r.battuteSeNote();
            v.ultimiErrori = r.errori;
        }
    }
    std::sort(voci.begin(), voci.end(), [&](const VoceRiepilogo& x, const VoceRiepilogo& y) {
        return std::pair(m_rangoAlunno[x.alunno], x.livello) <
               std::pair(m_rangoAlunno[y.alunno], y.livello);
    });
    return voci;
}

std::vector<SerieLivello> Registro::serieAlunno(quint32 alunno,
                                                const std::vector<quint32>& indici) const
{
    std::vector<SerieLivello> serie;
    for (quint32 i : indici) {
        const Riga& r = m_righe[i];
        if (r.alunno != alunno)
            continue;
        // A linear search over the series, one per level met.
        auto s = std::find_if(serie.begin(), serie.end(),
                              [&r](const SerieLivello& x) { return x.livello == r.livello; });
        if (s == serie.end()) {
            serie.push_back(SerieLivello{r.livello, {}});
            s = serie.end() - 1;
        }
        s->punti.append(Punto{r.istante(), r.battuteSeNote(), r.errori});
    }
    // The stable sort keeps the input order of points with the same instant.
    for (SerieLivello& s : serie)
        std::stable_sort(s.punti.begin(), s.punti.end(),
                         [](const Punto& x, const Punto& y) { return x.istante < y.istante; });
    std::sort(serie.begin(), serie.end(),
              [](const SerieLivello& x, const SerieLivello& y) { return x.livello < y.livello; });
    return serie;
}

} // namespace velmora::registro
