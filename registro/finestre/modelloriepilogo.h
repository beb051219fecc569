// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The class summary: one row per pupil and level, and one for each listed pupil without
// exercises; beside each row, when the pupil last practised at any level and how often lately.

#include "registro/registro.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace velmora::registro {

class ModelloRiepilogo : public QAbstractTableModel
{
    Q_OBJECT
  public:
    enum Colonna {
        Alunno,
        Livello,
        Esercizi,
        Migliore,
        Ultimo,
        UltimiErrori,
        UltimaData,
        UltimoAlunno,
        Settimana,
        Numero
    };
    // The value a column sorts by (numbers as numbers, an unset rate below every rate).
    // Invalid for a rate never computed.
    static constexpr int RuoloOrdine = Qt::UserRole + 1;

    explicit ModelloRiepilogo(QObject* parent = nullptr);
    // `ammessi`: the pupils the name filter lets through (empty: all); `oggi`: the last of the
    // recent days; with `senzaEserciziDal` valid, only the pupils without exercises since then.
    void aggiorna(const Registro& registro, const std::vector<quint32>& indici,
                  const std::vector<char>& ammessi = {}, const QDate& oggi = QDate::currentDate(),
                  const QDate& senzaEserciziDal = {});
    static QString intestazione(int colonna);
    QStringList testiRiga(int riga) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Voce
    {
        QString alunno;
        QString livello;
        int rangoAlunno;
        int rangoLivello;
        VoceRiepilogo v;
        AttivitaAlunno attivita;
        bool fuoriElenco = false; // the class list does not know the name
    };
    QString testo(const Voce& v, int colonna) const;
    std::vector<Voce> m_voci;
};

// Sorts the summary by its sort role; a rate never computed is last in both orders, as in the
// register.
class OrdineRiepilogo : public QSortFilterProxyModel
{
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool lessThan(const QModelIndex& sinistra, const QModelIndex& destra) const override;
};

} // namespace velmora::registro
