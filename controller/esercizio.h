// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// One exercise from START to its end, apart from any window: the set-up and its opening pause, the
// repetitions with their falling phrase, the judging of keys, the cues, the 250 ms tick and the
// close. The windows ask for an exercise, forward keys and paint what the signals report.

#include "errori/raccolta.h"
#include "results/risultati.h"
#include "state/dichiarazioni.h"
#include "state/lettere.h"
#include "state/orologio.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class Generatore;
class Mci;
class MotoLettere;
class ScatolaLivelli;

// The cue players; those not given are made as real ones.
struct LettoreCue
{
    Mci* applausi = nullptr;
    Mci* click = nullptr;
    Mci* ping = nullptr;
};

// What the exercise needs of the picture box where the phrase falls.
class SuperficieCaduta
{
  public:
    virtual ~SuperficieCaduta() = default;
    // Inner size in character units.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    // Sets the letters' font size and returns the size the font really has.
    virtual double setDimensioneCarattere(double punti) = 0;
    // Half a device pixel, in vertical character units: letters closer to rest than that no
    // longer change the picture.
    virtual double mezzoPixel() const = 0;
    // Frames a second the screen shows.
    virtual double frequenza() const = 0;
    // The game window is on screen.
    virtual bool visibile() const = 0;
};

struct RichiestaEsercizio
{
    int livello = 0; // 1..10, 0 when none is chosen
    QString nomeAlunno;
    bool suono = false;
    QString cartellaLavoro;            // where percorso.txt is looked for first
    double larghezzaBarra = 0;         // twips: the status bar is laid out over it
    ScatolaLivelli* scatola = nullptr; // the level box the phrase draw selects and speaks through
};

// One judged key.
struct TastoGiudicato
{
    int numFrase = 0;            // 0-based repetition
    QString frase;               // the phrase on screen
    std::optional<QChar> atteso; // none in a pause (no phrase falling) or after the phrase
    QChar battuto;
    int posizione = 0;     // 1-based position in the phrase of the character expected
    bool ripetuto = false; // the keyboard's auto-repeat
    bool giusto = false;
};

// What the close of a completed exercise wrote and showed.
struct EsitoChiusura
{
    QString testo; // the result text for the main window
    EsitoSalvataggio salvataggio;
};

class Esercizio : public QObject
{
    Q_OBJECT
  public:
    Esercizio(Dichiarazioni& d, const Orologio& orologio, LettoreCue lettori = {},
              Generatore* generatore = nullptr, QObject* parent = nullptr);
    ~Esercizio() override;

    void setSuperficie(SuperficieCaduta* superficie) { m_superficie = superficie; }

    // Starts an exercise; ignored while one runs.
    void avvia(const RichiestaEsercizio& richiesta);
    bool inCorso() const { return m_inCorso; }

    // A key from the picture box.
    void tasto(QChar c, bool ripetuto = false);
    // The game window was closed: the exercise is abandoned, as Esc does, without a key.
    void abbandona();

    // "Click", "Ping", or "Applausi" (cut after two seconds); silent with sound off.
    void Suoni(const QString& tip);
    void Timer1_Timer();
    Sveglia& Timer1() { return *m_timer1; }
    // The close; 0 does nothing. Writes the record and reports the result text.
    void CHIUSURA(int giusta);

    LettoreCue lettori() const { return m_lettori; }
    // What the last close wrote, and where.
    const EsitoSalvataggio& salvataggio() const { return m_salvataggio; }
    // The wrong keys of the exercise under way, or of the last one.
    const RaccoltaErrori& errori() const { return m_errori; }
    QString rigaTitolo() const;

  signals:
    // Set-up begins: the music stops, the game window shows over the main window.
    void iniziato(const RichiestaEsercizio& richiesta);
    void testoBarra(int pannello, const QString& testo);
    // The picture box takes the keyboard.
    void prendiTastiera();
    void titolo(const QString& testo);
    // A new phrase is in `Frase` and starts falling.
    void frasePresentata(int numFrase);
    void lettere(const std::vector<LetteraDisegnata>& lettere);
    // Letter i (1-based) turns `colore` at once, where the last frame drew it.
    void ricolora(int i, QRgb colore);
    void tastoGiudicato(const TastoGiudicato& tasto);
    // The close wrote the record: the result goes on the main window.
    void chiuso(const EsitoChiusura& esito);
    // The game window hides: at the end, or at once on Esc.
    void nascosto();
    // The exercise is over, completed (and closed) or abandoned.
    void finito(bool completato);

  private:
    void dopoPausaIniziale();
    void ciclo();
    void CadutaLettere();
    void fotogramma();
    void programmaFotogramma();
    void disegna(int ultimaBlu);
    void fineAnimazione();
    void fineRipetizione();
    void termina(bool completato);

    Dichiarazioni& m_d;
    const Orologio& m_orologio;
    LettoreCue m_lettori;
    Generatore& m_generatore;
    SuperficieCaduta* m_superficie = nullptr;
    RichiestaEsercizio m_richiesta;
    std::unique_ptr<Sveglia> m_timer1;
    std::unique_ptr<Sveglia> m_attesa; // the opening pause, the applause, the loop's steps
    std::unique_ptr<Sveglia> m_fineApplauso;
    std::unique_ptr<Sveglia> m_fotogramma;
    std::unique_ptr<MotoLettere> m_moto; // the repetition's letters while they fall
    EsitoSalvataggio m_salvataggio;
    RaccoltaErrori m_errori;
    bool m_inCorso = false;
    bool m_ferma = false; // frames stopped: no letter can move a pixel any more
    int m_lettere = 0;    // letters of the phrase on screen
    double m_cella = 0;
    double m_prossimo = 0; // when the next frame is due
    double m_periodo = 1.0 / 60;
};

} // namespace velmora
