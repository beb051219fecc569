// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The program's dialogs. A window manager writes a dialog's title in its frame beside its buttons
// and cuts it short when the dialog is narrow: each dialog is made wide enough for its title.
// Enter held down repeats: the repeats never answer a dialog, which would otherwise accept a name
// proposed from the previous pupil before anyone read it.

#include "results/elencoalunni.h"

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace velmora {

// Width a dialog needs for its title to show whole in a frame whose title bar has a few buttons,
// drawn in a font like `carattere`.
int larghezzaPerTitolo(const QString& titolo, const QFont& carattere);

// Runs `dialogo` modally, at least as wide as its title needs, deaf to repeated Enter keys.
int eseguiDialogo(QDialog& dialogo);

// A question with one line of text to edit: the text on OK; empty, with `ok` false, on Cancel.
QString chiediTesto(QWidget* finestra, const QString& titolo, const QString& domanda,
                    const QString& proposta, bool* ok);

// The same question, proposing as the pupil types the names of `alunni` that match (see
// CompletamentoAlunni); any other text is taken as typed.
QString chiediNomeAlunno(QWidget* finestra, const QString& titolo, const QString& domanda,
                         const QString& proposta, bool* ok, const QList<AlunnoElencato>& alunni);

// A message with OK; returns once it is closed.
void mostraMessaggio(QWidget* finestra, QMessageBox::Icon icona, const QString& titolo,
                     const QString& testo, const QString& nome = {});

} // namespace velmora
