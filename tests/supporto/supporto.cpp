// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "tests/supporto/supporto.h"

#include "exercise/quadrolettere.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace velmora::test {

QTimer* quandoDialogo(std::function<void(QWidget*)> azione)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, azione] {
        QWidget* modale = QApplication::activeModalWidget();
        if (!modale || !modale->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        azione(modale);
    });
    timer->start();
    return timer;
}

void rispondiNome(const QString& nome, bool ok, QString* proposta)
{
    quandoDialogo([=](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        if (!dialogo)
            return;
        if (proposta)
            *proposta = dialogo->textValue();
        if (ok) {
            dialogo->setTextValue(nome);
            dialogo->accept();
        } else {
            dialogo->reject();
        }
    });
}

void chiudiMessaggio(QString* testo, QString* titolo)
{
    quandoDialogo([=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        if (testo)
            *testo = box->text();
        if (titolo)
            *titolo = box->windowTitle();
        box->accept();
    });
}

bool digita(QChar c, QWidget* riserva)
{
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : riserva;
    if (!w)
        return false;
    Qt::Key tasto = Qt::Key_unknown;
    QString testo(c);
    if (c.unicode() == 27)
        tasto = Qt::Key_Escape;
    else if (c.unicode() == 13)
        tasto = Qt::Key_Return;
    else if (c.unicode() == 8)
        tasto = Qt::Key_Backspace;
    else if (c.unicode() < 128 && c.isLetterOrNumber())
        tasto = static_cast<Qt::Key>(c.toUpper().unicode());
    else if (c == u' ')
        tasto = Qt::Key_Space;
    else if (c.unicode() < 256)
        tasto = static_cast<Qt::Key>(c.toUpper().unicode()); // Qt's Latin-1 key codes
    const Qt::KeyboardModifiers mod = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent premi(QEvent::KeyPress, tasto, mod, testo);
    QKeyEvent rilascia(QEvent::KeyRelease, tasto, mod, testo);
    QApplication::sendEvent(w, &premi);
    if (QApplication::focusWidget() == w)
        QApplication::sendEvent(w, &rilascia);
    return true;
}

Programma::Programma(bool recordingPlayers, bool percorsoDiProva)
    : cartellaPrecedente(QDir::currentPath())
{
    QDir::setCurrent(cartella.path());
    if (percorsoDiProva) {
        QFile f(cartella.filePath(QStringLiteral("percorso.txt")));
        if (f.open(QIODevice::WriteOnly))
            f.write(cartella.filePath(QStringLiteral("risultati/")).toUtf8() + "\r\n");
    }
    Dipendenze dip;
    dip.cartellaLavoro = cartella.path();
    if (recordingPlayers) {
        dip.musica = new MciRegistratore(registro, "Mci33");
        dip.cue.applausi = new MciRegistratore(registro, "MciApplausi");
        dip.cue.click = new MciRegistratore(registro, "MciClick");
        dip.cue.ping = new MciRegistratore(registro, "MciPing");
    }
    finestra = std::make_unique<frmMain>(d, orologio, dip);
    // Without a sound server start-up says it finds no mixer; the tests that care check it.
    QPointer<QTimer> attesa = quandoDialogo([this](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            messaggioAvvio = box->text();
            box->accept();
        }
    });
    finestra->Form_Load();
    delete attesa.data();
    finestra->show();
    if (!QTest::qWaitForWindowExposed(finestra.get()))
        qWarning("main window not exposed");
}

Programma::~Programma()
{
    finestra.reset();
    QDir::setCurrent(cartellaPrecedente);
}

Alunno::Alunno(Programma& p, QList<Piano> piani, int msTraTasti) : m_p(p), m_piani(std::move(piani))
{
    connect(p.finestra->game(), &OUTFrm01::ripetizioneIniziata, this, [this](int n) {
        m_ripetizione = n;
        m_digitate = 0;
        m_sbagliate = 0;
        m_attivo = true;
    });
    m_timer.setInterval(msTraTasti);
    connect(&m_timer, &QTimer::timeout, this, &Alunno::passo);
    m_timer.start();
}

void Alunno::passo()
{
    Dichiarazioni& d = m_p.d;
    if (!m_attivo || !d.FraseAttiva || !m_p.finestra->game()->isVisible())
        return;
    if (m_digitate == 0 && m_sbagliate == 0)
        frasi << d.Frase;
    const Piano piano = m_ripetizione < m_piani.size() ? m_piani[m_ripetizione] : Piano{};
    QChar tasto;
    if (m_sbagliate < piano.sbagliatePrima.size()) {
        tasto = piano.sbagliatePrima.at(m_sbagliate++);
    } else if (piano.giusteDopoEsc >= 0 && m_digitate >= piano.giusteDopoEsc) {
        tasto = QChar(27);
        m_attivo = false;
    } else if (!d.FraseRestante.isEmpty()) {
        tasto = d.FraseRestante.front();
        ++m_digitate;
    } else {
        return;
    }
    // Under Xvfb without a window manager the game window may stay inactive after a dialog closed
    // (the X server ignores a focus request older than its last focus change): then no widget has
    // the focus and the key goes to the picture box. A focus elsewhere is a fault.
    QWidget* quadro = m_p.finestra->game()->OUTpct();
    if (QApplication::focusWidget() && QApplication::focusWidget() != quadro)
        problemi << QStringLiteral("focus not on OUTpct at repetition %1").arg(m_ripetizione);
    if (!digita(tasto, quadro))
        problemi << QStringLiteral("no widget to type into");
    if (d.FraseRestante.isEmpty())
        m_attivo = false;
}

} // namespace velmora::test
