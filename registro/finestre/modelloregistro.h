// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The register's table: the rows that pass the filter, in the chosen order, over compact rows.

#include "registro/lettore.h"
#include "registro/registro.h"

#include <QAbstractTableModel>
#include <deque>

namespace velmora::registro {

class ModelloRegistro : public QAbstractTableModel
{
    Q_OBJECT
  public:
    explicit ModelloRegistro(QObject* parent = nullptr);

    const Registro& registro() const { return m_registro; }
    const std::vector<quint32>& ordine() const { return m_ordine; }
    const Filtro& filtro() const { return m_filtro; }
    int illeggibili(Formato f) const { return m_illeggibili[size_t(f)]; }
    int illeggibili() const { return m_illeggibili[0] + m_illeggibili[1]; }
    // A spreadsheet saved this file again (its dates are day first).
    bool risalvato(Formato f) const { return m_risalvato[size_t(f)]; }
    // A long reading is under way: the table waits for its end.
    bool inCaricamento() const { return m_inCaricamento; }
    int colonnaOrdinata() const { return m_colonna; }
    Qt::SortOrder verso() const { return m_verso; }
    // The pupil of a row of the table.
    quint32 alunnoDellaRiga(int riga) const;
    // The texts of a row as the table shows them.
    QStringList testiRiga(int riga) const;
    static QStringList testi(const Registro& registro, const Riga& r);
    static QString intestazione(Colonna c);

    void applica(const Lettura& lettura);
    // The class list: records go to its pupils. False while suspended: the register must not
    // change then, so the list waits.
    bool impostaElenco(const QList<AlunnoElencato>& elenco);
    void impostaFiltro(const Filtro& f);
    // While suspended the register does not change: readings wait, in order, until it resumes.
    // Sorting and filtering go on. Another thread may then read the register.
    void sospendi();
    void riprendi();
    bool sospeso() const { return m_sospeso > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

  signals:
    // Records or pupils' shown names changed: statistics and lists must be made again.
    void datiCambiati();

  private:
    void inserisci(quint32 primaNuova);

    Registro m_registro;
    std::vector<quint32> m_ordine;
    Filtro m_filtro;
    std::vector<char> m_ammessi;
    int m_illeggibili[2] = {0, 0};
    bool m_risalvato[2] = {false, false};
    bool m_inCaricamento = false;
    int m_colonna = -1; // -1: file order
    Qt::SortOrder m_verso = Qt::AscendingOrder;
    int m_sospeso = 0;
    std::deque<Lettura> m_inCoda;
};

} // namespace velmora::registro
