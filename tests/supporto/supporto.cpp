// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "tests/supporto/supporto.h"

#include "exercise/quadrolettere.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace velmora::test {

class OrologioFinto::SvegliaFinta : public Sveglia
{
  public:
    // Each fake alarm adds itself to its clock's list on construction and removes itself on
    // destruction, so avanza only sees live alarms.
    explicit SvegliaFinta(const OrologioFinto& o) : m_o(o) { m_o.m_sveglie.push_back(this); }
    ~SvegliaFinta() override { std::erase(m_o.m_sveglie, this); }
    void avvia(double secondi, bool ripeti) override
    {
        // A repeating alarm gets a period of at least 1 ms; with a zero period avanza would find
        // it due at the same instant forever. A one-shot alarm keeps period 0.
        m_periodo = ripeti ? std::max(secondi, 1e-3) : 0;
        m_scadenza = m_o.m_adesso + std::max(0.0, secondi);
        // The arming counter breaks ties: alarms due at the same instant fire in the order they
        // were armed.
        m_ordine = ++m_o.m_armate;
        m_attiva = true;
    }
    void ferma() override { m_attiva = false; }
    bool attiva() const override { return m_attiva; }

    const OrologioFinto& m_o;
    double m_scadenza = 0;
    double m_periodo = 0;
    quint64 m_ordine = 0;
    bool m_attiva = false;
};

OrologioFinto::OrologioFinto(QDateTime inizio) : m_inizio(std::move(inizio)) {}

OrologioFinto::~OrologioFinto() = default;

QDateTime OrologioFinto::dataOra() const
{
    // Clock seconds become milliseconds rounded to the nearest, added to the start date.
    return m_inizio.addMSecs(std::llround(m_adesso * 1000));
}

std::unique_ptr<Sveglia> OrologioFinto::sveglia() const
{
    return std::make_unique<SvegliaFinta>(*this);
}

void OrologioFinto::avanza(double secondi)
{
    // A negative step is treated as zero, so the clock never goes back.
    const double fine = m_adesso + std::max(0.0, secondi);
    for (;;) {
        SvegliaFinta* prima = nullptr;
        // The list is scanned afresh for each firing, since a callback may arm, stop, create or
        // destroy alarms.
        for (SvegliaFinta* s : m_sveglie)
            if (s->m_attiva && s->m_scadenza <= fine &&
                (!prima || s->m_scadenza < prima->m_scadenza ||
                 (s->m_scadenza == prima->m_scadenza && s->m_ordine < prima->m_ordine)))
                prima = s;
        if (!prima)
            break;
        // Time moves to each deadline before its callback runs. Example: a repeating 0.3 s alarm
        // armed at 0 and avanza(1.0) fires at 0.3, 0.6 and 0.9, then the clock stops at 1.0.
        m_adesso = std::max(m_adesso, prima->m_scadenza);
        if (prima->m_periodo > 0) {
            prima->m_scadenza += prima->m_periodo;
            // A re-armed repeating alarm takes a new order number, so it goes behind other alarms
            // due at the same instant.
            prima->m_ordine = ++m_armate;
        } else {
            prima->m_attiva = false;
        }
        // The callback is copied first, so it can still run even if it destroys its own alarm.
        if (const auto f = prima->scatta)
            f();
    }
    m_adesso = fine;
}

void copiaSuoni(const QString& cartella)
{
    for (const char* nome : {"CLICK.WAV", "Ping.wav", "applauso.wav", "trentatre.mid"})
        QFile::copy(QStringLiteral(VELMORA_SUONI "/") + QString::fromLatin1(nome),
                    QDir(cartella).filePath(QString::fromLatin1(nome)));
}

QTimer* quandoDialogo(std::function<void(QWidget*)> azione)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // The timer polls every 10 ms and acts once: on the first visible modal QDialog it stops and
    // schedules its own deletion before running the action.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, azione] {
        // Dialogs only: the game window is modal too while an exercise runs.
        auto* modale = qobject_cast<QDialog*>(QApplication::activeModalWidget());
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
        // The one shot is used up even when the first dialog is not an input dialog; such a dialog
        // is left open.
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

bool digita(QChar c, QWidget* riserva, bool ripetuto)
{
    // Keys go to the focused widget, or to the fallback when nothing has focus.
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
    // Letters map to their upper-case key code, with Shift only for upper-case characters: 'a' is
    // Key_A, 'A' is Key_A with Shift, and 'è' becomes 'È', Qt's Key_Egrave.
    const Qt::KeyboardModifiers mod = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent premi(QEvent::KeyPress, tasto, mod, testo, ripetuto);
    QKeyEvent rilascia(QEvent::KeyRelease, tasto, mod, testo, ripetuto);
    QApplication::sendEvent(w, &premi);
    // The release goes out only if the press left the focus on the same widget: Escape or Return
    // may close the window or move the focus.
    if (QApplication::focusWidget() == w)
        QApplication::sendEvent(w, &rilascia);
    return true;
}

Programma::Programma(bool recordingPlayers, bool percorsoDiProva, bool reale)
    : reale(reale), cartellaPrecedente(QDir::currentPath())
{
    // The current directory moves to the temporary folder for the program's lifetime; the
    // destructor restores the previous one.
    QDir::setCurrent(cartella.path());
    if (percorsoDiProva) {
        QFile f(cartella.filePath(QStringLiteral("percorso.txt")));
        if (f.open(QIODevice::WriteOnly))
            f.write(cartella.filePath(QStringLiteral("risultati/")).toUtf8() + "\r\n");
    }
    DipendenzeProgramma dip;
    dip.orologio = &orologio();
    // The test's generator is injected only for fake runs; real runs keep the program's own.
    if (!reale)
        dip.generatore = &generatore;
    dip.principale.cartellaLavoro = cartella.path();
    if (recordingPlayers) {
        // Recording players replace the real ones and log their commands in registro under these
        // names.
        dip.principale.musica = new MciRegistratore(registro, "Mci33");
        dip.cue.applausi = new MciRegistratore(registro, "MciApplausi");
        dip.cue.click = new MciRegistratore(registro, "MciClick");
        dip.cue.ping = new MciRegistratore(registro, "MciPing");
    }
    programma = std::make_unique<ProgrammaVelmora>(d, dip);
    finestra = &programma->principale();
    gioco = &programma->gioco();
    esercizio = &programma->esercizio();
    // Without a sound server start-up says it finds no mixer; the tests that care check it.
    QPointer<QTimer> attesa = quandoDialogo([this](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            messaggioAvvio = box->text();
            box->accept();
        }
    });
    finestra->Form_Load();
    // A catcher that never fired is deleted here so it cannot grab a later dialog.
    delete attesa.data();
    finestra->show();
    if (!QTest::qWaitForWindowExposed(finestra))
        qWarning("main window not exposed");
}

Programma::~Programma()
{
    // The program is destroyed before the working directory is restored.
    programma.reset();
    QDir::setCurrent(cartellaPrecedente);
}

bool Programma::start(double limite)
{
    finestra->cmdLetItRain()->click();
    // False when pressing START did not begin an exercise.
    return esercizio->inCorso() && esegui(limite);
}

bool Programma::esegui(double limite)
{
    bool finito = false;
    const QMetaObject::Connection c =
        QObject::connect(esercizio, &Esercizio::finito, [&finito] { finito = true; });
    const double fine = orologio().adesso() + limite;
    // The loop stops on the finito signal or at the limit, measured on whichever clock is in use;
    // the fake clock moves 4 ms per step, so a limit of 60 s takes 15000 steps.
    while (!finito && orologio().adesso() < fine) {
        if (reale)
            QTest::qWait(2);
        else
            finto.avanza(0.004);
        QCoreApplication::processEvents();
    }
    QObject::disconnect(c);
    // What the end queued: the focus back on START, a message about the record.
    QCoreApplication::processEvents();
    return finito;
}

Alunno::Alunno(Programma& p, QList<Piano> piani, double secondiTraTasti)
    : m_p(p), m_piani(std::move(piani)), m_sveglia(p.orologio().sveglia())
{
    // Each new sentence resets the counters and the queued errors, and re-enables typing.
    connect(p.esercizio, &Esercizio::frasePresentata, this, [this](int n) {
        m_ripetizione = n;
        m_digitate = 0;
        m_sbagliate = 0;
        m_posizione = 0;
        m_prima.clear();
        m_attivo = true;
    });
    // The student types one key per alarm firing, every secondiTraTasti.
    m_sveglia->scatta = [this] { passo(); };
    m_sveglia->avvia(secondiTraTasti, true);
}

void Alunno::passo()
{
    Dichiarazioni& d = m_p.d;
    if (!m_attivo || !d.FraseAttiva || !m_p.gioco->isVisible())
        return;
    // Only the first step of a sentence records it in frasi.
    if (m_digitate == 0 && m_sbagliate == 0 && m_posizione == 0)
        frasi << d.Frase;
    const Piano piano = m_ripetizione < m_piani.size() ? m_piani[m_ripetizione] : Piano{};
    QChar tasto;
    bool ripetuto = false;
    // Position is 1-based: Frase "casa" with "sa" left gives position 3.
    const int posizione = int(d.Frase.size() - d.FraseRestante.size()) + 1;
    // Planned errors are fetched once per position, and only after the leading wrong keys are used
    // up.
    if (piano.sbagliate && posizione != m_posizione && m_sbagliate >= piano.sbagliatePrima.size()) {
        m_posizione = posizione;
        m_prima = piano.sbagliate(d.Frase, posizione);
    }
    // The sources take priority in order: leading wrong keys, planned errors at this position,
    // Escape after the set number of correct keys, then the next expected character.
    if (m_sbagliate < piano.sbagliatePrima.size()) {
        tasto = piano.sbagliatePrima.at(m_sbagliate++);
    } else if (!m_prima.isEmpty()) {
        tasto = m_prima.front().c;
        ripetuto = m_prima.takeFirst().ripetuto;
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
    QWidget* quadro = m_p.gioco->OUTpct();
    if (QApplication::focusWidget() && QApplication::focusWidget() != quadro)
        problemi << QStringLiteral("focus not on OUTpct at repetition %1").arg(m_ripetizione);
    if (!digita(tasto, quadro, ripetuto))
        problemi << QStringLiteral("no widget to type into");
    if (d.FraseRestante.isEmpty())
        m_attivo = false;
}

} // namespace velmora::test
