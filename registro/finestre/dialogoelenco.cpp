// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/dialogoelenco.h"

#include "registro/registro.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora::registro {

namespace {
// Lets the teacher build and edit the class list as a two-level tree: each top-level row is a
// pupil, and its children are the other spellings that count as that pupil. Pupil and spelling
// rows are told apart only by the checkable flag: pupils are never user-checkable and spellings
// always are, and appiana relies on this to undo drops that would break the two levels. The tree
// starts from the register's current list, proposals come from the spellings the register has met,
// and buttons merge, split, tick or delete rows, each ending with a recount. Saving builds the
// list from the tree, keeping only ticked spellings, and writes it to the given file.
constexpr int RuoloDaConfermare = Qt::UserRole + 1;
// Column indices of the tree: Nome holds the pupil or spelling text and its tick box, Esercizi the
// exercise count, and Nota the remark.
enum ColonnaAlbero { Nome, Esercizi, Nota };
} // namespace

DialogoElencoAlunni::DialogoElencoAlunni(const QString& file, const Registro& registro,
                                         QWidget* parent)
    : QDialog(parent), m_file(file), m_registro(registro), m_albero(new QTreeWidget),
      m_conteggio(new QLabel)
{
    setWindowTitle(QStringLiteral("Elenco alunni"));
    setObjectName(QStringLiteral("dialogoElencoAlunni"));
    m_albero->setObjectName(QStringLiteral("alberoAlunni"));
    m_albero->setHeaderLabels({QStringLiteral("Alunno (Cognome Nome) e altre grafie"),
                               QStringLiteral("Esercizi"), QStringLiteral("Nota")});
    m_albero->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A drop moves the dragged rows inside the tree. Dropping a pupil onto a pupil makes it a
    // child, with its own children under it, and appiana flattens that afterwards.
    m_albero->setDragDropMode(QAbstractItemView::InternalMove);
    m_albero->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_albero->header()->setSectionResizeMode(Nome, QHeaderView::Stretch);
    m_albero->setSortingEnabled(false);
    // Every row insertion queues a flattening pass, including those made by nuovoAlunno and
    // nuovaGrafia. Deferring it to the event loop keeps the tree from being restructured while the
    // drop is still being handled. A pass that finds nothing to flatten inserts nothing, so the
    // chain of passes stops.
    connect(m_albero->model(), &QAbstractItemModel::rowsInserted, this, [this] {
        // After the drop is complete.
        QTimer::singleShot(0, this, &DialogoElencoAlunni::appiana);
    });

    auto* spiegazione = new QLabel(QStringLiteral(
        "Un alunno per riga, con sotto gli altri modi in cui ha scritto il suo nome. Per unire "
        "due alunni trascina l'uno sull'altro, oppure selezionali e premi «Unisci». Le grafie "
        "simili proposte vanno confermate con la spunta. Il file dei risultati non cambia."));
    spiegazione->setWordWrap(true);
    auto* crea = new QPushButton(QStringLiteral("&Crea dalle registrazioni"));
    crea->setObjectName(QStringLiteral("creaDalleRegistrazioni"));
    auto* unisci = new QPushButton(QStringLiteral("&Unisci"));
    unisci->setObjectName(QStringLiteral("unisci"));
    auto* separa = new QPushButton(QStringLiteral("Se&para"));
    separa->setObjectName(QStringLiteral("separa"));
    auto* conferma = new QPushButton(QStringLiteral("Conferma le si&mili"));
    conferma->setObjectName(QStringLiteral("confermaSimili"));
    conferma->setToolTip(QStringLiteral("Spunta le grafie simili degli alunni selezionati "
                                        "(di tutti, se nessuno è selezionato)."));
    auto* nuovo = new QPushButton(QStringLiteral("&Nuovo alunno"));
    auto* elimina = new QPushButton(QStringLiteral("&Elimina"));
    connect(crea, &QPushButton::clicked, this, &DialogoElencoAlunni::creaDalleRegistrazioni);
    connect(unisci, &QPushButton::clicked, this, &DialogoElencoAlunni::unisci);
    connect(separa, &QPushButton::clicked, this, &DialogoElencoAlunni::separa);
    connect(conferma, &QPushButton::clicked, this, &DialogoElencoAlunni::confermaSimili);
    // Adds a placeholder pupil marked new and opens its name for editing at once.
    connect(nuovo, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* a = nuovoAlunno(QStringLiteral("Cognome Nome"), true);
        m_albero->setCurrentItem(a);
        m_albero->editItem(a, Nome);
    });
    connect(elimina, &QPushButton::clicked, this, [this] {
        qDeleteAll(m_albero->selectedItems());
        aggiornaConteggio();
    });
    auto* comandi = new QHBoxLayout;
    for (QPushButton* b : {crea, unisci, separa, conferma, nuovo, elimina})
        comandi->addWidget(b);
    comandi->addStretch(1);
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    bottoni->button(QDialogButtonBox::Save)->setText(QStringLiteral("&Salva"));
    bottoni->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(bottoni, &QDialogButtonBox::accepted, this, &DialogoElencoAlunni::salva);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(spiegazione);
    colonna->addLayout(comandi);
    colonna->addWidget(m_albero, 1);
    colonna->addWidget(m_conteggio);
    colonna->addWidget(bottoni);
    resize(720, 560);

    // Loads the list already in the register. Its stored spellings are shown ticked, and its
    // pupils carry no "nuovo" mark.
    for (const AlunnoElencato& a : registro.anagrafe().elenco()) {
        QTreeWidgetItem* x = nuovoAlunno(a.nome, false);
        for (const QString& g : a.grafie)
            nuovaGrafia(x, g, false);
    }
    aggiornaConteggio();
}

QTreeWidgetItem* DialogoElencoAlunni::nuovoAlunno(const QString& nome, bool nuovo)
{
    // Appended as a top-level row. The flags leave out ItemIsUserCheckable, and that absence is
    // what marks a row as a pupil in appiana.
    auto* x = new QTreeWidgetItem(m_albero, {nome});
    x->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    if (nuovo) {
        x->setText(Nota, QStringLiteral("nuovo"));
        x->setToolTip(Nota, QStringLiteral("Non era nell'elenco: controlla il nome."));
    }
    return x;
}

void DialogoElencoAlunni::nuovaGrafia(QTreeWidgetItem* alunno, const QString& grafia,
                                      bool daConfermare)
{
    // Duplicates are skipped by exact text, checked against the other spellings and the pupil's
    // own name. Adding "Rossi Anna" under "Rossi Anna" does nothing, while "rossi anna" is added.
    for (int i = 0; i < alunno->childCount(); ++i)
        if (alunno->child(i)->text(Nome) == grafia)
            return;
    if (alunno->text(Nome) == grafia)
        return;
    auto* x = new QTreeWidgetItem(alunno, {grafia});
    // Checkable, so it is recognised as a spelling. It is not drop-enabled, so nothing can be
    // dropped under it, and it is not editable.
    x->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable |
                Qt::ItemIsDragEnabled);
    // Near spellings start unticked, and only ticked ones reach elenco(). The role keeps the flag
    // the row was created with.
    x->setCheckState(Nome, daConfermare ? Qt::Unchecked : Qt::Checked);
    x->setData(Nome, RuoloDaConfermare, daConfermare);
    if (daConfermare)
        x->setText(Nota, QStringLiteral("simile: da confermare"));
    alunno->setExpanded(true);
}

void DialogoElencoAlunni::creaDalleRegistrazioni()
{
    // Every spelling the register has met, with the moments it was used; esercizi sums those
    // moments per exact text.
    const std::vector<GrafiaIncontrata> grafie = grafieDelRegistro(m_registro);
    QHash<QString, int> esercizi;
    for (const GrafiaIncontrata& g : grafie)
        esercizi[g.testo] += int(g.istanti.size());
    // The pupils in the tree, by every spelling's key.
    QHash<QString, QTreeWidgetItem*> perChiave;
    for (int i = 0; i < m_albero->topLevelItemCount(); ++i) {
        QTreeWidgetItem* a = m_albero->topLevelItem(i);
        // Keys come from chiaveAlunno, so spellings that function folds together share a key. A
        // later insert under the same key replaces the earlier pupil.
        perChiave.insert(chiaveAlunno(a->text(Nome)), a);
        for (int k = 0; k < a->childCount(); ++k)
            perChiave.insert(chiaveAlunno(a->child(k)->text(Nome)), a);
    }
    for (const PropostaAlunno& p : proponiAlunni(grafie)) {
        // A pupil of the list whom the register already gives these records to, or one the tree
        // knows by a spelling; else a new one.
        QTreeWidgetItem* alunno = nullptr;
        // Candidates are tried in order: the proposal's name, then its spellings. For each, a
        // register pupil that is in the list (elencato >= 0) is looked up by its name's key;
        // failing that, the candidate's own key is looked up. The first hit wins.
        for (const QString& s : QStringList{p.nome} + p.grafie) {
            const qint64 id = m_registro.trovaAlunno(s);
            if (id >= 0 && m_registro.alunno(quint32(id)).elencato >= 0)
                alunno = perChiave.value(chiaveAlunno(m_registro.alunno(quint32(id)).nome));
            if (!alunno)
                alunno = perChiave.value(chiaveAlunno(s));
            if (alunno)
                break;
        }
        // No match gives a new pupil marked "nuovo". Only its name's key is recorded, so later
        // proposals find it by that key alone.
        if (!alunno) {
            alunno = nuovoAlunno(p.nome, true);
            perChiave.insert(chiaveAlunno(p.nome), alunno);
        }
        for (const QString& s : QStringList{p.nome} + p.grafie)
            nuovaGrafia(alunno, s, false);
        // Near spellings come unticked. One that is also near another pupil gets a note naming
        // that pupil, even when the row already existed.
        for (const QString& s : p.vicine) {
            nuovaGrafia(alunno, s, true);
            if (p.contese.contains(s))
                for (int k = 0; k < alunno->childCount(); ++k)
                    if (alunno->child(k)->text(Nome) == s)
                        alunno->child(k)->setText(
                            Nota, QStringLiteral("simile anche a %1").arg(p.contese.value(s)));
        }
    }
    // Counts go by exact text: a pupil shows the exercises under its own name plus those of its
    // ticked spellings. With 12 under the name, 3 under a ticked spelling and 2 under an unticked
    // one, the pupil shows 15 and the children show 3 and 2. A spelling with no exercises shows
    // blank.
    for (int i = 0; i < m_albero->topLevelItemCount(); ++i) {
        QTreeWidgetItem* a = m_albero->topLevelItem(i);
        int n = esercizi.value(a->text(Nome));
        for (int k = 0; k < a->childCount(); ++k) {
            const int e = esercizi.value(a->child(k)->text(Nome));
            a->child(k)->setText(Esercizi, e > 0 ? QString::number(e) : QString());
            if (a->child(k)->checkState(Nome) == Qt::Checked)
                n += e;
        }
        a->setText(Esercizi, QString::number(n));
    }
    aggiornaConteggio();
}

void DialogoElencoAlunni::unisci()
{
    QList<QTreeWidgetItem*> alunni;
    // A selected spelling stands for its pupil, and each pupil is counted once.
    for (QTreeWidgetItem* x : m_albero->selectedItems()) {
        QTreeWidgetItem* a = x->parent() ? x->parent() : x;
        if (!alunni.contains(a))
            alunni << a;
    }
    if (alunni.size() < 2)
        return;
    // The target is the first pupil in selectedItems() order, which follows the selection rather
    // than the position in the tree.
    QTreeWidgetItem* primo = alunni.front();
    for (QTreeWidgetItem* a : alunni.mid(1)) {
        // The absorbed pupil's name becomes a ticked spelling. Its spellings move over keeping
        // their tick, so unticked ones still wait for confirmation, and they are detached before
        // the pupil is deleted.
        nuovaGrafia(primo, a->text(Nome), false);
        for (QTreeWidgetItem* g : a->takeChildren()) {
            nuovaGrafia(primo, g->text(Nome), g->checkState(Nome) != Qt::Checked);
            delete g;
        }
        delete a;
    }
    aggiornaConteggio();
}

void DialogoElencoAlunni::separa()
{
    // Selected pupils are skipped. Each selected spelling is removed and re-created as a new pupil
    // marked "nuovo", appended at the end of the tree.
    for (QTreeWidgetItem* x : m_albero->selectedItems()) {
        if (!x->parent())
            continue;
        const QString grafia = x->text(Nome);
        delete x;
        nuovoAlunno(grafia, true);
    }
    aggiornaConteggio();
}

void DialogoElencoAlunni::confermaSimili()
{
    QList<QTreeWidgetItem*> alunni;
    // A spelling stands for its pupil; a pupil listed twice is simply ticked twice.
    for (QTreeWidgetItem* x : m_albero->selectedItems())
        alunni << (x->parent() ? x->parent() : x);
    if (alunni.isEmpty())
        for (int i = 0; i < m_albero->topLevelItemCount(); ++i)
            alunni << m_albero->topLevelItem(i);
    for (QTreeWidgetItem* a : alunni)
        for (int k = 0; k < a->childCount(); ++k)
            a->child(k)->setCheckState(Nome, Qt::Checked);
    aggiornaConteggio();
}

void DialogoElencoAlunni::appiana()
{
    for (int i = 0; i < m_albero->topLevelItemCount(); ++i) {
        QTreeWidgetItem* a = m_albero->topLevelItem(i);
        for (int k = 0; k < a->childCount(); ++k) {
            QTreeWidgetItem* g = a->child(k);
            // A pupil dropped onto another: its name is a spelling now, its spellings move up.
            if (!(g->flags() & Qt::ItemIsUserCheckable)) {
                a->removeChild(g);
                for (QTreeWidgetItem* s : g->takeChildren()) {
                    // Its spellings join the receiving pupil with their tick kept, and nuovaGrafia
                    // drops duplicates.
                    nuovaGrafia(a, s->text(Nome), s->checkState(Nome) != Qt::Checked);
                    delete s;
                }
                nuovaGrafia(a, g->text(Nome), false);
                delete g;
                // The children have changed, so the scan restarts from the first child.
                k = -1;
            }
        }
    }
    // A spelling dragged out to the top is a pupil.
    for (int i = 0; i < m_albero->topLevelItemCount(); ++i) {
        QTreeWidgetItem* a = m_albero->topLevelItem(i);
        // A checkable row at top level is a spelling dragged out. It is replaced by a new pupil
        // appended at the end, and i steps back to the row that slid into its place. The appended
        // row is a pupil, so it is not taken for a spelling again.
        if (a->flags() & Qt::ItemIsUserCheckable) {
            const QString nome = a->text(Nome);
            delete a;
            nuovoAlunno(nome, true);
            --i;
        }
    }
    aggiornaConteggio();
}

void DialogoElencoAlunni::aggiornaConteggio()
{
    int daConfermare = 0;
    for (int i = 0; i < m_albero->topLevelItemCount(); ++i)
        for (int k = 0; k < m_albero->topLevelItem(i)->childCount(); ++k)
            daConfermare += m_albero->topLevelItem(i)->child(k)->checkState(Nome) != Qt::Checked;
    m_conteggio->setText(QStringLiteral("%1 alunni · %2 grafie simili da confermare")
                             .arg(m_albero->topLevelItemCount())
                             .arg(daConfermare));
}

QList<AlunnoElencato> DialogoElencoAlunni::elenco() const
{
    QList<AlunnoElencato> e;
    for (int i = 0; i < m_albero->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* a = m_albero->topLevelItem(i);
        // simplified() trims the name and collapses inner spaces. A pupil whose name was edited to
        // blank is left out, together with its spellings. Spelling texts are written as shown.
        AlunnoElencato x{a->text(Nome).simplified(), {}};
        if (x.nome.isEmpty())
            continue;
        for (int k = 0; k < a->childCount(); ++k)
            if (a->child(k)->checkState(Nome) == Qt::Checked)
                x.grafie << a->child(k)->text(Nome);
        e.append(x);
    }
    return e;
}

bool DialogoElencoAlunni::salva()
{
    QString errore;
    // On failure the dialog stays open, so nothing edited is lost; accept() runs only after a
    // successful write.
    if (!scriviElencoAlunni(m_file, elenco(), &errore)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("L'elenco degli alunni non è stato salvato in %1:\n%2.")
                                 .arg(QDir::toNativeSeparators(m_file), errore));
        return false;
    }
    accept();
    return true;
}

} // namespace velmora::registro
