// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/modelloregistro.h"

#include <QDate>
#include <QTime>

namespace velmora::registro {

namespace {
// Up to this many new rows go in one by one, keeping the selection; more, and the table is
// filled again.
constexpr qsizetype InserimentiSingoli = 200;
} // namespace

ModelloRegistro::ModelloRegistro(QObject* parent) : QAbstractTableModel(parent) {}

// The header text of each column; the empty string after the switch is only reached by a value
// outside the enum.
QString ModelloRegistro::intestazione(Colonna c)
{
    switch (c) {
    case Colonna::Alunno:
        return QStringLiteral("Alunno");
    case Colonna::Livello:
        return QStringLiteral("Livello");
    case Colonna::Battute:
        return QStringLiteral("Battute/min");
    case Colonna::Errori:
        return QStringLiteral("Errori");
    case Colonna::Data:
        return QStringLiteral("Data");
    case Colonna::Ora:
        return QStringLiteral("Ora");
    case Colonna::Frasi:
        return QStringLiteral("Frasi");
    }
    return {};
}

// The table row goes through m_ordine to a register index and from there to its record. Nothing
// checks the bounds, so riga must lie in [0, rowCount()).
quint32 ModelloRegistro::alunnoDellaRiga(int riga) const
{
    return m_registro.righe()[m_ordine[size_t(riga)]].alunno;
}

namespace {
QString testo(const Registro& registro, const Riga& r, Colonna c)
{
    switch (c) {
    case Colonna::Alunno:
        return registro.nomeMostrato(r.alunno);
    case Colonna::Livello:
        return QString::number(r.livello);
    case Colonna::Battute:
        return r.battuteNote() ? QString::number(r.battute) : QString();
    case Colonna::Errori:
        return QString::number(r.errori);
    case Colonna::Data:
        return QDate::fromJulianDay(r.giorno).toString(QStringLiteral("dd/MM/yyyy"));
    case Colonna::Ora:
        // A spreadsheet that saved the file again may have dropped the seconds.
        return QTime(0, 0).addSecs(r.secondi).toString(
            r.segni & segno::SenzaSecondi ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    case Colonna::Frasi:
        return QString::number(r.frasi);
    }
    return {};
}
} // namespace

// The same texts that data() shows for DisplayRole, one per column from 0 to NumeroColonne - 1, in
// enum order.
QStringList ModelloRegistro::testi(const Registro& registro, const Riga& r)
{
    QStringList t;
    for (int c = 0; c < NumeroColonne; ++c)
        t << testo(registro, r, Colonna(c));
    return t;
}

QStringList ModelloRegistro::testiRiga(int riga) const
{
    return testi(m_registro, m_registro.righe()[m_ordine[size_t(riga)]]);
}

// The table is flat: any valid parent has no rows, and the top level has one row per entry of
// m_ordine.
int ModelloRegistro::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ordine.size());
}

int ModelloRegistro::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : NumeroColonne;
}

QVariant ModelloRegistro::data(const QModelIndex& index, int role) const
{
    // An index past the end of m_ordine, such as one a view kept after the rows shrank, gets an
    // empty variant instead of reading out of range.
    if (!index.isValid() || size_t(index.row()) >= m_ordine.size())
        return {};
    const Colonna c = Colonna(index.column());
    if (role == Qt::DisplayRole)
        return testo(m_registro, m_registro.righe()[m_ordine[size_t(index.row())]], c);
    // Only the pupil's name is aligned left; numbers, dates and times are aligned right.
    if (role == Qt::TextAlignmentRole)
        return c == Colonna::Alunno ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                    : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModelloRegistro::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from intestazione; vertical headers and other roles
    // fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < NumeroColonne)
        return intestazione(Colonna(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ModelloRegistro::sort(int column, Qt::SortOrder order)
{
    // A column out of range becomes -1, meaning file order, which std::sort gives by ordering
    // register indices ascending whatever the order asked. The column and direction are kept so
    // that impostaFiltro and inserisci keep the same order later.
    m_colonna = column >= 0 && column < NumeroColonne ? column : -1;
    m_verso = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selected and current rows follow their records to the new places.
    const QModelIndexList vecchi = persistentIndexList();
    // Before the reorder, each persistent index's row is replaced by the register index it showed,
    // so it can be found again afterwards.
    std::vector<quint32> righe;
    righe.reserve(size_t(vecchi.size()));
    for (const QModelIndex& i : vecchi)
        righe.push_back(m_ordine[size_t(i.row())]);
    if (m_colonna >= 0)
        m_registro.ordina(m_ordine, Colonna(m_colonna), m_verso);
    else
        std::sort(m_ordine.begin(), m_ordine.end());
    if (!vecchi.isEmpty()) {
        // dove inverts m_ordine: register index to new table row, -1 for records not in the table.
        // Sorting does not change which records are in m_ordine, so each saved one is found.
        // Example: {5,2,9} sorted to {2,5,9}; an index on row 0 saved 5, dove[5] is 1, so it moves
        // to row 1 in the same column.
        std::vector<int> dove(m_registro.righe().size(), -1);
        for (size_t p = 0; p < m_ordine.size(); ++p)
            dove[m_ordine[p]] = int(p);
        QModelIndexList nuovi;
        for (qsizetype k = 0; k < vecchi.size(); ++k)
            nuovi << index(dove[righe[size_t(k)]], vecchi[k].column());
        changePersistentIndexList(vecchi, nuovi);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModelloRegistro::impostaFiltro(const Filtro& f)
{
    beginResetModel();
    m_filtro = f;
    // A full reset: the allowed pupils and the filtered rows are computed anew, then sorted by the
    // remembered column; with -1 the order of filtra is kept.
    m_ammessi = m_registro.alunniAmmessi(f.alunno);
    m_ordine = m_registro.filtra(f);
    if (m_colonna >= 0)
        m_registro.ordina(m_ordine, Colonna(m_colonna), m_verso);
    endResetModel();
}

bool ModelloRegistro::impostaElenco(const QList<AlunnoElencato>& elenco)
{
    // While suspended the register must not change, so the list is refused; on success the filter
    // is applied again against the new list.
    if (m_sospeso > 0)
        return false;
    m_registro.impostaElenco(elenco);
    impostaFiltro(m_filtro);
    emit datiCambiati();
    return true;
}

void ModelloRegistro::sospendi()
{
    // A counter, so nested sospendi/riprendi pairs work; the register is prepared at every call.
    ++m_sospeso;
    m_registro.prepara();
}

void ModelloRegistro::riprendi()
{
    // A riprendi without a matching sospendi does nothing, and only the outermost one drains the
    // queue.
    if (m_sospeso == 0 || --m_sospeso > 0)
        return;
    // The counter is checked at every step because applica emits signals whose handlers may
    // suspend again; the readings left then stay queued ahead of any later ones, keeping their
    // order.
    while (!m_inCoda.empty() && m_sospeso == 0) {
        const Lettura l = std::move(m_inCoda.front());
        m_inCoda.pop_front();
        applica(l);
    }
}

void ModelloRegistro::applica(const Lettura& lettura)
{
    if (m_sospeso > 0) {
        if (lettura.daCapo)
            m_inCoda.clear(); // what came before it would be dropped anyway
        m_inCoda.push_back(lettura);
        return;
    }
    // A reading that starts over empties the register and resets the unreadable counts and the
    // resaved flags before its own records go in.
    if (lettura.daCapo) {
        beginResetModel();
        m_registro.svuota();
        m_ordine.clear();
        m_illeggibili[0] = m_illeggibili[1] = 0;
        m_risalvato[0] = m_risalvato[1] = false;
        endResetModel();
        // Views holding rows of the register as it was must let them go now, not at the end of
        // a long reading.
        emit datiCambiati();
    }
    // Unreadable lines add up per format (index 0 and 1), and a resaved flag, once set, stays
    // until a reading starts over.
    for (size_t f = 0; f < lettura.file.size(); ++f) {
        m_illeggibili[f] += lettura.file[f].illeggibili;
        m_risalvato[f] = m_risalvato[f] || lettura.file[f].risalvato;
    }
    // finivaCaricamento is true only for the finished reading that closes a long one under way;
    // m_inCaricamento then follows whether this reading is finished.
    const bool finivaCaricamento = m_inCaricamento && lettura.finita;
    m_inCaricamento = !lettura.finita;
    // Nothing new and no long reading closing: the counts above are kept, but the table and
    // listeners are left alone.
    if (!lettura.cambiata() && !finivaCaricamento)
        return;
    // aggiungi appends, so the rows this batch adds start at the old size of the register.
    const quint32 primaNuova = quint32(m_registro.righe().size());
    const EsitoAggiunta esito = m_registro.aggiungi(lettura.lotto);
    m_ammessi = m_registro.alunniAmmessi(m_filtro.alunno);
    // The table waits for the whole of a long reading: sorting a million rows once, not ten times.
    if (m_inCaricamento)
        return;
    // The table is filled again when a long reading ends, when existing rows changed, when the
    // batch has more than InserimentiSingoli records (201 do, 200 do not), or when it was empty
    // and there is no selection to keep. Otherwise rows go in one by one.
    if (finivaCaricamento || esito.righeCambiate ||
        qsizetype(lettura.lotto.record.size()) > InserimentiSingoli || m_ordine.empty()) {
        impostaFiltro(m_filtro);
    } else {
        inserisci(primaNuova);
        // When shown names changed, the table is sorted again if it is ordered by name, and the
        // whole name column is repainted.
        if (esito.nomiCambiati) {
            if (m_colonna == int(Colonna::Alunno))
                sort(m_colonna, m_verso);
            if (!m_ordine.empty())
                emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
        }
    }
    // Not reached while a long reading is under way: that path returned above, and the signal
    // comes with the reading that ends it.
    emit datiCambiati();
}

// Each new register index from primaNuova that passes the filter goes at its place in the current
// order, or at the end in file order, with its own insert notification so views keep their
// selection. m_ordine must already be in the order of m_colonna and m_verso.
void ModelloRegistro::inserisci(quint32 primaNuova)
{
    for (quint32 i = primaNuova; i < m_registro.righe().size(); ++i) {
        if (!m_registro.passa(m_filtro, m_ammessi, i))
            continue;
        const qsizetype p = m_colonna >= 0
                                ? m_registro.posizione(m_ordine, i, Colonna(m_colonna), m_verso)
                                : qsizetype(m_ordine.size());
        beginInsertRows({}, int(p), int(p));
        m_ordine.insert(m_ordine.begin() + p, i);
        endInsertRows();
    }
}

} // namespace velmora::registro
