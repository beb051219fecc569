// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The wrong keys by kind as the teacher sees them: a pupil's kinds over time (one small plot per
// kind, which reads in black-and-white print as on screen) with the words got wrong most, and the
// class's table of pupils by kinds per 100 keystrokes. Spelling apart from slips of the finger.

#include "registro/datierrori.h"
#include "registro/registro.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <vector>

class QLabel;
class QPainter;

namespace velmora::registro {

// A value per 100 keystrokes as the register writes it: "1,25".
QString ogniCentoTesto(double valore);

// A pupil's wrong keys by kind over time: one small plot per kind met, a bar per week or month,
// grouped as spelling, slips of the finger and the rest.
void disegnaErroriNelTempo(QPainter& p, const QRectF& dove, const std::vector<PuntoErrori>& punti,
                           Periodo periodo, const QFont& carattere);

class GraficoErrori : public QWidget
{
    Q_OBJECT
  public:
    explicit GraficoErrori(QWidget* parent = nullptr);
    void imposta(std::vector<PuntoErrori> punti, Periodo periodo);
    QSize sizeHint() const override { return {560, 260}; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    std::vector<PuntoErrori> m_punti;
    Periodo m_periodo = Periodo::Settimana;
};

// The lower part of a pupil's page: kinds over time and the words got wrong most.
class ErroriAlunno : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int ParoleMostrate = 10;
    explicit ErroriAlunno(QWidget* parent = nullptr);
    // `alunno` < 0: none chosen.
    void aggiorna(const Registro& registro, const ErroriClasse& errori, qint64 alunno,
                  const std::vector<quint32>& indici);
    const std::vector<PuntoErrori>& punti() const { return m_punti; }
    Periodo periodo() const { return m_periodo; }
    const std::vector<ParolaSbagliata>& parole() const { return m_parole; }
    // The words as rows of texts: word, times, kind.
    QList<QStringList> righeParole() const;
    static QStringList intestazioniParole();

  private:
    std::vector<PuntoErrori> m_punti;
    Periodo m_periodo = Periodo::Settimana;
    std::vector<ParolaSbagliata> m_parole;
    GraficoErrori* m_grafico;
    QLabel* m_parolePannello;
};

// The class: one row per pupil, the kinds per 100 keystrokes; the three largest of each column
// are marked.
class ModelloErroriClasse : public QAbstractTableModel
{
    Q_OBJECT
  public:
    static constexpr int Alunno = 0;
    static constexpr int Esercizi = 1;
    static constexpr int Battute = 2;
    static constexpr int PrimaColonnaTipi = 3;
    static constexpr int RuoloOrdine = Qt::UserRole + 1;
    static constexpr int RuoloMaggiore = Qt::UserRole + 2; // bool: among the largest

    explicit ModelloErroriClasse(QObject* parent = nullptr);
    void aggiorna(const Registro& registro, const ErroriClasse& errori,
                  const std::vector<quint32>& indici);
    // The column's kind or group, for the columns past the first three.
    struct Voce
    {
        bool gruppo;
        Gruppo g;
        TipoErrore t;
    };
    static const std::vector<Voce>& colonneTipi();
    static QString intestazione(int colonna);
    // A row's texts, marked values followed by " *" (for paper and export).
    QStringList testiRiga(int riga) const;
    double valore(int riga, int colonna) const;
    bool maggiore(int riga, int colonna) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct RigaAlunno
    {
        QString nome;
        int rango;
        VoceErrori v;
        std::vector<double> valori; // by kind column
        std::vector<char> maggiori; // by kind column
    };
    std::vector<RigaAlunno> m_righe;
};

} // namespace velmora::registro
