// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/modelloriepilogo.h"

#include "levels/bancafrasi.h"

#include <QDateTime>
#include <QFont>

namespace velmora::registro {

ModelloRiepilogo::ModelloRiepilogo(QObject* parent) : QAbstractTableModel(parent) {}

// Rebuilds every row from scratch. It walks the per-pupil activity and the summary entries
// together with one iterator v, which works only because both list the pupils in the same order.
void ModelloRiepilogo::aggiorna(const Registro& registro, const std::vector<quint32>& indici,
                                const std::vector<char>& ammessi, const QDate& oggi,
                                const QDate& senzaEserciziDal)
{
    beginResetModel();
    m_voci.clear();
    const std::vector<VoceRiepilogo> voci = registro.riepilogo(indici);
    // Both come in alphabetical order (and the summary in level order): the position is the
    // sort key.
    auto v = voci.begin();
    // The pupil's position in the activity list, used as the pupil part of the sort keys.
    int rangoAlunno = -1;
    for (const AttivitaAlunno& a : registro.attivita(indici, oggi, ammessi)) {
        ++rangoAlunno;
        // The instant counts seconds from Julian day 0, so dividing by 86400 gives the day. A
        // pupil who never practised is not counted as active.
        const bool ancoraAttivo =
            a.ultimoIstante && QDate::fromJulianDay(*a.ultimoIstante / 86400) >= senzaEserciziDal;
        // fine ends this pupil's run of summary entries: find_if stops at the first entry of
        // another pupil.
        const auto fine = std::find_if(
            v, voci.end(), [&a](const VoceRiepilogo& x) { return x.alunno != a.alunno; });
        // With a cutoff date, pupils who practised since then are left out, but v must still move
        // past their entries to stay in step.
        if (senzaEserciziDal.isValid() && ancoraAttivo) {
            v = fine;
            continue;
        }
        const QString nome = registro.nomeMostrato(a.alunno);
        // Out of the list only when a class list exists and this pupil has no place in it
        // (negative elencato); the name is then shown in italics.
        const bool fuori = registro.conElenco() && registro.alunno(a.alunno).elencato < 0;
        // A pupil with no summary entries gets one row: empty level label, level rank 0, zero
        // exercises.
        if (v == fine) {
            VoceRiepilogo vuota;
            vuota.alunno = a.alunno;
            m_voci.push_back(Voce{nome, {}, rangoAlunno, 0, vuota, a, fuori});
        }
        // One row per level. The label comes from etichettaLivello(livello - 10), while the raw
        // level is the level's sort rank.
        for (; v != fine; ++v)
            m_voci.push_back(Voce{nome, etichettaLivello(v->livello - 10), rangoAlunno, v->livello,
                                  *v, a, fuori});
    }
    endResetModel();
}

QString ModelloRiepilogo::intestazione(int colonna)
{
    switch (colonna) {
    case Alunno:
        return QStringLiteral("Alunno");
    case Livello:
        return QStringLiteral("Livello");
    case Esercizi:
        return QStringLiteral("Esercizi");
    case Migliore:
        return QStringLiteral("Migliore B/min");
    case Ultimo:
        return QStringLiteral("Ultimo B/min");
    case UltimiErrori:
        return QStringLiteral("Errori ultimo");
    case UltimaData:
        return QStringLiteral("Ultimo esercizio");
    case UltimoAlunno:
        return QStringLiteral("Ultimo a ogni livello");
    case Settimana:
        return QStringLiteral("Ultimi %1 giorni").arg(GiorniRecenti);
    }
    return {};
}

QString ModelloRiepilogo::testo(const Voce& v, int colonna) const
{
    const auto numero = [](std::optional<qint64> n) { return n ? QString::number(*n) : QString(); };
    // Julian day from the quotient, time of day from the remainder. Example: 2460000 * 86400 +
    // 3600 gives day 2460000 at 01:00.
    const auto data = [](qint64 istante) {
        return QDateTime(QDate::fromJulianDay(istante / 86400),
                         QTime(0, 0).addSecs(int(istante % 86400)))
            .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    // A listed pupil without exercises has one row, empty but for the name and its zeros.
    if (v.v.esercizi == 0 && colonna != Alunno && colonna != Esercizi && colonna != Settimana &&
        colonna != UltimoAlunno)
        return {};
    switch (colonna) {
    case Alunno:
        return v.alunno;
    case Livello:
        return v.livello;
    case Esercizi:
        return QString::number(v.v.esercizi);
    case Migliore:
        return numero(v.v.migliore);
    case Ultimo:
        return numero(v.v.ultimo);
    case UltimiErrori:
        return QString::number(v.v.ultimiErrori);
    case UltimaData:
        return data(v.v.ultimoIstante);
    case UltimoAlunno:
        // A pupil who never practised at any level shows "mai".
        return v.attivita.ultimoIstante ? data(*v.attivita.ultimoIstante) : QStringLiteral("mai");
    case Settimana:
        return QString::number(v.attivita.ultimaSettimana);
    }
    return {};
}

QStringList ModelloRiepilogo::testiRiga(int riga) const
{
    QStringList t;
    for (int c = 0; c < Numero; ++c)
        t << testo(m_voci[size_t(riga)], c);
    return t;
}

int ModelloRiepilogo::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_voci.size());
}

int ModelloRiepilogo::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Numero;
}

QVariant ModelloRiepilogo::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_voci.size())
        return {};
    const Voce& v = m_voci[size_t(index.row())];
    const int c = index.column();
    if (role == Qt::DisplayRole)
        return testo(v, c);
    if (role == Qt::TextAlignmentRole)
        return c == Alunno || c == Livello ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                           : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && c == Alunno && v.fuoriElenco) {
        QFont corsivo;
        corsivo.setItalic(true);
        return corsivo;
    }
    // Integer keys that OrdineRiepilogo compares with toLongLong; an invalid variant stands for a
    // value never set.
    if (role == RuoloOrdine) {
        // Ties of every column fall back to pupil, then level.
        const qint64 base = qint64(v.rangoAlunno) * 100000 + v.rangoLivello;
        const auto battute = [](std::optional<qint64> n) { return n ? QVariant(*n) : QVariant(); };
        switch (c) {
        case Alunno:
            return QVariant(base);
        case Livello:
            // Level first, pupil as the tie-break: level 12 for pupil rank 3 gives 1200000003.
            return QVariant(qint64(v.rangoLivello) * 100000000 + v.rangoAlunno);
        case Esercizi:
            return QVariant(qint64(v.v.esercizi));
        case Migliore:
            return battute(v.v.migliore);
        case Ultimo:
            return battute(v.v.ultimo);
        case UltimiErrori:
            return QVariant(v.v.ultimiErrori);
        case UltimaData:
            // A row without exercises sorts as unset rather than by an instant it does not have.
            return v.v.esercizi > 0 ? QVariant(v.v.ultimoIstante) : QVariant();
        case UltimoAlunno:
            return v.attivita.ultimoIstante ? QVariant(*v.attivita.ultimoIstante) : QVariant();
        case Settimana:
            // The recent count comes first, then pupil and level: 4 exercises for base 300012
            // gives 400300012.
            return QVariant(qint64(v.attivita.ultimaSettimana) * 100000000 + base);
        }
    }
    return {};
}

QVariant ModelloRiepilogo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return intestazione(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace velmora::registro

namespace velmora::registro {

bool OrdineRiepilogo::lessThan(const QModelIndex& sinistra, const QModelIndex& destra) const
{
    const QVariant a = sinistra.data(ModelloRiepilogo::RuoloOrdine);
    const QVariant b = destra.data(ModelloRiepilogo::RuoloOrdine);
    // When only one key is valid: in ascending order a valid a is less, so unset values come last;
    // in descending order the proxy reverses the result, so an invalid a must be the less one to
    // end up last.
    if (a.isValid() != b.isValid()) {
        // Descending order compares the other way round: the unset one must then be the smaller.
        const bool unsetUltimo = sortOrder() == Qt::AscendingOrder;
        return a.isValid() == unsetUltimo;
    }
    // Two unset values are equal: neither is less.
    if (!a.isValid())
        return false;
    return a.toLongLong() < b.toLongLong();
}

} // namespace velmora::registro
