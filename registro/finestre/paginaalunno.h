// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// One pupil's progress: keystrokes per minute and errors over time, one line per level, and the
// pupil's summary by level.

#include "registro/registro.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace velmora::registro {

class GraficoProgressi;

class PaginaAlunno : public QWidget
{
    Q_OBJECT
  public:
    explicit PaginaAlunno(QWidget* parent = nullptr);
    // The pupils and rows to show (those of the level and date filters), kept until the next call.
    void aggiorna(const Registro& registro, const std::vector<quint32>& indici);
    // Shows a pupil by id; false when there is none such.
    bool scegli(quint32 alunno);
    qint64 alunnoScelto() const { return m_alunno; }
    QString nomeScelto() const;
    // The summary by level of the chosen pupil, as rows of texts.
    QList<QStringList> righeRiepilogo() const;
    static QStringList intestazioniRiepilogo();
    // The chosen pupil's series, as the charts show them.
    const std::vector<SerieLivello>& serie() const;

  signals:
    void alunnoCambiato(qint64 alunno);

  private:
    void mostra();
    void sceltaCambiata(int indice);

    const Registro* m_registro = nullptr;
    std::vector<quint32> m_indici;
    qint64 m_alunno = -1;
    QString m_chiave; // keeps the choice across re-readings of the file
    QComboBox* m_scelta;
    QLabel* m_riepilogo;
    GraficoProgressi* m_grafico;
};

} // namespace velmora::registro
