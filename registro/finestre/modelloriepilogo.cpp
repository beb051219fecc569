// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/modelloriepilogo.h"

#include <QDateTime>

namespace velmora::registro {

ModelloRiepilogo::ModelloRiepilogo(QObject* parent) : QAbstractTableModel(parent) {}

void ModelloRiepilogo::aggiorna(const Registro& registro, const std::vector<quint32>& indici)
{
    beginResetModel();
    m_voci.clear();
    const std::vector<VoceRiepilogo> voci = registro.riepilogo(indici);
    // The summary comes in alphabetical and level order: its position is the sort key.
    int rangoAlunno = -1;
    qint64 alunnoPrecedente = -1;
    for (const VoceRiepilogo& v : voci) {
        if (v.alunno != alunnoPrecedente) {
            ++rangoAlunno;
            alunnoPrecedente = v.alunno;
        }
        m_voci.push_back(Voce{registro.alunno(v.alunno).nome, QString::number(v.livello),
                              rangoAlunno, v.livello, v});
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
    }
    return {};
}

QString ModelloRiepilogo::testo(const Voce& v, int colonna) const
{
    const auto numero = [](std::optional<qint64> n) { return n ? QString::number(*n) : QString(); };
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
        return QDateTime(QDate::fromJulianDay(v.v.ultimoIstante / 86400),
                         QTime(0, 0).addSecs(int(v.v.ultimoIstante % 86400)))
            .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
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
        return c == Alunno ? int(Qt::AlignLeft | Qt::AlignVCenter)
                           : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == RuoloOrdine) {
        // Ties of every column fall back to pupil, then level.
        const qint64 base = qint64(v.rangoAlunno) * 100000 + v.rangoLivello;
        const auto battute = [](std::optional<qint64> n) { return n ? QVariant(*n) : QVariant(); };
        switch (c) {
        case Alunno:
            return QVariant(base);
        case Livello:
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
            return QVariant(v.v.ultimoIstante);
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
    if (a.isValid() != b.isValid()) {
        // Descending order compares the other way round: the unset one must then be the smaller.
        const bool unsetUltimo = sortOrder() == Qt::AscendingOrder;
        return a.isValid() == unsetUltimo;
    }
    if (!a.isValid())
        return false;
    return a.toLongLong() < b.toLongLong();
}

} // namespace velmora::registro
