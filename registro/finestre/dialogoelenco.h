// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Classe › Elenco alunni…: the teacher makes and keeps alunni.txt. Each pupil is a line of the
// tree with the other spellings met under it; "Crea dalle registrazioni" proposes pupils from the
// names in the results; near spellings come unticked, to be confirmed. Pupils are renamed in
// place, merged (drag one onto another, or select them and "Unisci") and split ("Separa").
// Saving writes the file whole or not at all; the results files are never touched.

#include "registro/raggruppamento.h"
#include "results/elencoalunni.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora::registro {

class Registro;

class DialogoElencoAlunni : public QDialog
{
    Q_OBJECT
  public:
    // `file`: the alunni.txt to write; `registro`: the records the proposals come from.
    DialogoElencoAlunni(const QString& file, const Registro& registro, QWidget* parent = nullptr);

    // The list as the tree shows it: ticked spellings only.
    QList<AlunnoElencato> elenco() const;
    QTreeWidget* albero() const { return m_albero; }

    void creaDalleRegistrazioni();
    // Merges the selected pupils into the first of them.
    void unisci();
    // The selected spellings become pupils of their own.
    void separa();
    // Ticks the near spellings of the selected pupils, of all when none is selected.
    void confermaSimili();
    // Writes the file; false, after telling the teacher why, when it could not be written.
    bool salva();

  private:
    QTreeWidgetItem* nuovoAlunno(const QString& nome, bool nuovo);
    void nuovaGrafia(QTreeWidgetItem* alunno, const QString& grafia, bool daConfermare);
    // Spellings dropped onto a spelling go to its pupil: the tree keeps two levels.
    void appiana();
    void aggiornaConteggio();

    QString m_file;
    const Registro& m_registro;
    QTreeWidget* m_albero;
    QLabel* m_conteggio;
};

} // namespace velmora::registro
