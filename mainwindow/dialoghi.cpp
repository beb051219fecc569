// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "mainwindow/dialoghi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QSpacerItem>

namespace velmora {

namespace {
// Title bars carry an icon and up to three buttons, each about as wide as the bar is tall.
constexpr int PulsantiDelTitolo = 4;

// Swallows the repeats of a held Enter on their way to the dialog's controls.
class SenzaRipetizioni : public QObject
{
  public:
    explicit SenzaRipetizioni(QDialog& dialogo) : m_dialogo(dialogo)
    {
        qApp->installEventFilter(this);
    }
    ~SenzaRipetizioni() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        return k->isAutoRepeat() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
               w && w->window() == &m_dialogo;
    }

  private:
    QDialog& m_dialogo;
};
} // namespace

int larghezzaPerTitolo(const QString& titolo, const QFont& carattere)
{
    QFont grassetto = carattere;
    grassetto.setBold(true);
    const QFontMetrics m(grassetto);
    // The bar is a little taller than a line of its text.
    const int barra = m.height() * 3 / 2;
    return m.horizontalAdvance(titolo) + (PulsantiDelTitolo + 1) * barra;
}

int eseguiDialogo(QDialog& dialogo)
{
    const int larghezza = larghezzaPerTitolo(dialogo.windowTitle(), dialogo.font());
    if (auto* box = qobject_cast<QMessageBox*>(&dialogo)) {
        // A message box sets its own fixed size from its layout: widen the layout.
        if (auto* griglia = qobject_cast<QGridLayout*>(box->layout())) {
            const QMargins m = griglia->contentsMargins();
            griglia->addItem(new QSpacerItem(larghezza - m.left() - m.right(), 0,
                                             QSizePolicy::Fixed, QSizePolicy::Minimum),
                             griglia->rowCount(), 0, 1, griglia->columnCount());
        }
    } else {
        dialogo.setMinimumWidth(larghezza);
    }
    const SenzaRipetizioni filtro(dialogo);
    return dialogo.exec();
}

QString chiediTesto(QWidget* finestra, const QString& titolo, const QString& domanda,
                    const QString& proposta, bool* ok)
{
    QInputDialog dialogo(finestra);
    dialogo.setWindowTitle(titolo);
    dialogo.setLabelText(domanda);
    dialogo.setTextValue(proposta);
    dialogo.setInputMode(QInputDialog::TextInput);
    const bool accettato = eseguiDialogo(dialogo) == QDialog::Accepted;
    if (ok)
        *ok = accettato;
    return accettato ? dialogo.textValue() : QString();
}

void mostraMessaggio(QWidget* finestra, QMessageBox::Icon icona, const QString& titolo,
                     const QString& testo, const QString& nome)
{
    QMessageBox box(icona, titolo, testo, QMessageBox::Ok, finestra);
    if (!nome.isEmpty())
        box.setObjectName(nome);
    eseguiDialogo(box);
}

} // namespace velmora
