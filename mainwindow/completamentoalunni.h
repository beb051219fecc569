// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The name prompt's proposals from the class list: typing part of any word of a listed name, in
// any order, without regard to case, accents and apostrophes, offers the pupils it finds; arrows
// and Enter choose one, and the prompt gets the name as the list writes it.

#include "results/elencoalunni.h"

#include <QCompleter>

class QLineEdit;
class QStringListModel;

namespace velmora {

class CompletamentoAlunni : public QCompleter
{
    Q_OBJECT
  public:
    // Proposes from `alunni` for what is typed into `campo`.
    CompletamentoAlunni(const QList<AlunnoElencato>& alunni, QLineEdit* campo);

  private:
    void digitato(const QString& testo);

    QStringList m_nomi;
    QList<QStringList> m_parole; // each name's words, worked out once
    QStringListModel* m_proposte;
};

} // namespace velmora
