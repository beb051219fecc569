// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "mainwindow/dialoghi.h"

#include "mainwindow/completamentoalunni.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpacerItem>
#include <optional>

namespace velmora {

namespace {
// Title bars carry an icon and up to three buttons, each about as wide as the bar is tall, and
// centre the title on the whole bar, so the buttons' room counts on both sides; frames drawn by
// the program itself (Wayland) have larger buttons and title.
constexpr int BarreAccantoAlTitolo = 9;

// Swallows the repeats of a held Enter on their way to the dialog's controls. A repeat is a release
// and a press at the same instant; Qt flags it only when both have reached it together, which a
// busy program can miss, so the instants are compared here too.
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
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || !w ||
            w->window() != &m_dialogo)
            return false;
        if (e->type() == QEvent::KeyRelease) {
            m_rilascio = k->timestamp();
            return false;
        }
        return k->isAutoRepeat() || (m_rilascio && k->timestamp() == *m_rilascio);
    }

  private:
    QDialog& m_dialogo;
    std::optional<quint64> m_rilascio; // when Enter was last released
};
} // namespace

int larghezzaPerTitolo(const QString& titolo, const QFont& carattere)
{
    QFont grassetto = carattere;
    grassetto.setBold(true);
    const QFontMetrics m(grassetto);
    // The bar is a little taller than a line of its text.
    const int barra = m.height() * 3 / 2;
    return m.horizontalAdvance(titolo) + BarreAccantoAlTitolo * barra;
}

int eseguiDialogo(QDialog& dialogo)
{
    const int larghezza = larghezzaPerTitolo(dialogo.windowTitle(), dialogo.font());
    // Message and input boxes size themselves from their layouts, over any minimum width given
    // to the dialog: the layout gets a strut as wide as the title needs.
    dialogo.sizeHint(); // an input box builds its layout when first asked its size
    QLayout* disposizione = dialogo.layout();
    const QMargins m = disposizione ? disposizione->contentsMargins() : QMargins();
    auto* puntello = new QSpacerItem(larghezza - m.left() - m.right(), 0, QSizePolicy::Fixed,
                                     QSizePolicy::Minimum);
    if (auto* griglia = qobject_cast<QGridLayout*>(disposizione))
        griglia->addItem(puntello, griglia->rowCount(), 0, 1, griglia->columnCount());
    else if (auto* scatola = qobject_cast<QBoxLayout*>(disposizione))
        scatola->addItem(puntello);
    else {
        delete puntello;
        dialogo.setMinimumWidth(larghezza);
    }
    const SenzaRipetizioni filtro(dialogo);
    return dialogo.exec();
}

QString chiediTesto(QWidget* finestra, const QString& titolo, const QString& domanda,
                    const QString& proposta, bool* ok)
{
    return chiediNomeAlunno(finestra, titolo, domanda, proposta, ok, {});
}

QString chiediNomeAlunno(QWidget* finestra, const QString& titolo, const QString& domanda,
                         const QString& proposta, bool* ok, const QList<AlunnoElencato>& alunni)
{
    QInputDialog dialogo(finestra);
    dialogo.setWindowTitle(titolo);
    dialogo.setLabelText(domanda);
    dialogo.setTextValue(proposta);
    dialogo.setInputMode(QInputDialog::TextInput);
    if (!alunni.isEmpty())
        if (auto* campo = dialogo.findChild<QLineEdit*>())
            new CompletamentoAlunni(alunni, campo);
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
