// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "mainwindow/completamentoalunni.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStringListModel>

namespace velmora {

namespace {
// A popup taller than this scrolls: a class list has a few dozen names at most.
constexpr int RigheVisibili = 8;
} // namespace

CompletamentoAlunni::CompletamentoAlunni(const QList<AlunnoElencato>& alunni, QLineEdit* campo)
    : QCompleter(campo), m_proposte(new QStringListModel(this))
{
    for (const AlunnoElencato& a : alunni) {
        m_nomi << a.nome;
        m_parole << paroleDiRicerca(a.nome);
    }
    setModel(m_proposte);
    // The proposals are chosen here, by the list's rule: the completer shows them as they are.
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    setMaxVisibleItems(RigheVisibili);
    setWidget(campo);
    popup()->setObjectName(QStringLiteral("proposteAlunni"));
    connect(campo, &QLineEdit::textEdited, this, &CompletamentoAlunni::digitato);
    connect(this, qOverload<const QString&>(&QCompleter::activated), campo, &QLineEdit::setText);
}

void CompletamentoAlunni::digitato(const QString& testo)
{
    const QStringList cercate = paroleDiRicerca(testo);
    QStringList trovati;
    for (qsizetype i = 0; i < m_nomi.size(); ++i)
        if (trovaNome(cercate, m_parole[i]))
            trovati << m_nomi[i];
    m_proposte->setStringList(trovati);
    // Exactly the name already there needs no popup.
    if (trovati.isEmpty() || (trovati.size() == 1 && trovati.front() == testo.trimmed())) {
        popup()->hide();
        return;
    }
    complete();
}

} // namespace velmora
