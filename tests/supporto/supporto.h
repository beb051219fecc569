// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Shared pieces of the tests: a recording player, answering modal dialogs, and a pupil who types.

#include "app/velmora/programma.h"
#include "controller/esercizio.h"
#include "exercise/outfrm01.h"
#include "levels/generatore.h"
#include "mainwindow/frmmain.h"
#include "sound/mci.h"
#include "state/dichiarazioni.h"
#include "state/orologio.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace velmora::test {

// Records every command as "<player>:<word>".
class MciRegistratore : public Mci
{
    Q_OBJECT
  public:
    MciRegistratore(QStringList& registro, const char* nome) : m_registro(registro)
    {
        setObjectName(QString::fromLatin1(nome));
    }
    void comando(const QString& parola) override { m_registro << objectName() + u':' + parola; }
    void completa(qint16 codice) { emit fatto(codice); }

  private:
    QStringList& m_registro;
};

// The exercise's clock under the test's hand: it stands still until `avanza` moves it, firing on
// the way, in order, every timer that falls due. The wall clock starts on a fixed date.
class OrologioFinto : public Orologio
{
  public:
    explicit OrologioFinto(QDateTime inizio = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
    ~OrologioFinto() override;
    double adesso() const override { return m_adesso; }
    QDateTime dataOra() const override;
    std::unique_ptr<Sveglia> sveglia() const override;
    void avanza(double secondi);

  private:
    class SvegliaFinta;
    QDateTime m_inizio;
    double m_adesso = 0;
    mutable std::vector<SvegliaFinta*> m_sveglie;
    mutable quint64 m_armate = 0; // timers due at the same moment fire in the order armed
};

// The program's sound files copied into a folder, where the players look first.
void copiaSuoni(const QString& cartella);

// Runs `azione` on the next modal dialog as soon as it is shown; delete the timer to give up.
QTimer* quandoDialogo(std::function<void(QWidget*)> azione);
// Answers the name prompt: OK with the text, or Cancel. `proposta` receives the prefilled text.
void rispondiNome(const QString& nome, bool ok = true, QString* proposta = nullptr);
// Presses OK on the next message box; `testo` and `titolo` receive what it said.
void chiudiMessaggio(QString* testo = nullptr, QString* titolo = nullptr);

// Sends one typed character to the widget that has the keyboard focus, as the keyboard would
// (`ripetuto`: as its auto-repeat does while the key is held); to `riserva` when no window is
// active. Returns false when neither exists.
bool digita(QChar c, QWidget* riserva = nullptr, bool ripetuto = false);

// A fresh program: state, working folder, both windows with recording players, started up. The
// exercise runs on the fake clock and draws the same phrases every run, unless `reale`.
struct Programma
{
    // The results go to a folder of the test unless `percorsoDiProva` is false.
    explicit Programma(bool recordingPlayers = true, bool percorsoDiProva = true,
                       bool reale = false);
    ~Programma();
    const Orologio& orologio() const
    {
        return reale ? static_cast<const Orologio&>(orologioReale) : finto;
    }
    // Presses START; when an exercise starts, runs it to its end (at most `limite` seconds of
    // its clock). True when an exercise ran and ended.
    bool start(double limite = 300);
    // Runs the exercise under way to its end.
    bool esegui(double limite = 300);

    QTemporaryDir cartella;
    Dichiarazioni d;
    bool reale;
    OrologioFinto finto;
    OrologioReale orologioReale;
    Generatore generatore{0x5e1e2026};
    QStringList registro;
    std::unique_ptr<ProgrammaVelmora> programma;
    frmMain* finestra = nullptr;
    OUTFrm01* gioco = nullptr;
    Esercizio* esercizio = nullptr;
    QString cartellaPrecedente;
    QString messaggioAvvio; // a message shown during start-up (no mixer)
};

// A key of a pupil's plan.
struct TastoPiano
{
    QChar c;
    bool ripetuto = false; // the keyboard's auto-repeat
};

// What a pupil does in one repetition.
struct Piano
{
    int giusteDopoEsc = -1; // press Esc after this many correct keys (-1: never)
    QString sbagliatePrima; // wrong keys typed before the phrase
    // Keys typed before the character at `posizione` (1-based) of `frase`; none if not given.
    std::function<QList<TastoPiano>(const QString& frase, int posizione)> sbagliate = nullptr;
};

// Types the phrases of an exercise as soon as each one falls, following one plan a repetition.
class Alunno : public QObject
{
    Q_OBJECT
  public:
    Alunno(Programma& p, QList<Piano> piani = {}, double secondiTraTasti = 0.005);
    QStringList problemi; // focus missing and the like
    QStringList frasi;    // the phrases met

  private:
    void passo();
    Programma& m_p;
    QList<Piano> m_piani;
    std::unique_ptr<Sveglia> m_sveglia;
    int m_ripetizione = -1;
    int m_digitate = 0;
    int m_sbagliate = 0;
    int m_posizione = 0;       // where the keys below go
    QList<TastoPiano> m_prima; // still to type there
    bool m_attivo = false;
};

} // namespace velmora::test
