// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// DatiErrori.csv read back: each wrong key with its kind, linked to the record of its exercise by
// pupil, level, date and time; and what the teacher sees of them: a pupil's kinds over time, the
// words a pupil gets wrong most, the class's kinds per 100 keystrokes.

#include "errori/classificatore.h"
#include "errori/tentativo.h"
#include "registro/analisi.h"
#include "registro/registro.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <array>
#include <vector>

namespace velmora::registro {

// The levels a line may name.
constexpr int PrimoLivelloErrori = 11;
constexpr int UltimoLivelloErrori = 20;

// One line of DatiErrori.csv, or one kind of a line that counts the wrong keys not listed.
struct ErroreLetto
{
    qint32 giorno = 0;     // Julian day of the exercise
    qint32 secondi = 0;    // since midnight
    quint32 nome = 0;      // the spelling, numbered in the order met
    quint32 parola = 0;    // numbered in the order met; 0 is no word
    quint32 quantita = 1;  // wrong keys the line stands for
    quint16 posizione = 0; // 1-based; 0 when nothing was expected
    char16_t atteso = 0;   // 0 when nothing was expected
    char16_t battuto = 0;
    quint8 frase = 0;          // 1-based repetition
    quint8 livello = 0;        // 11..20
    quint8 tipo = 0;           // TipoErrore
    bool senzaSecondi = false; // a spreadsheet saved the time without its seconds

    TipoErrore tipoErrore() const { return TipoErrore(tipo); }
};

// Lines on their way to the register.
struct LottoErrori
{
    std::vector<ErroreLetto> righe;
    QStringList nomi;   // spellings met for the first time, numbered on from those before
    QStringList parole; // words met for the first time, numbered on from those before (from 1)
    int illeggibili = 0;
};

// Parses the lines of one DatiErrori.csv. A line is read only when every field has its form;
// quotes around a field, as a spreadsheet may add, are taken away.
class AnalizzatoreErrori
{
  public:
    // One line without its line end (a final CR is allowed).
    EsitoRiga analizza(QByteArrayView riga, LottoErrori& lotto);
    // Every whole line of `dati`, and a last one without its line end.
    void analizzaTutto(QByteArrayView dati, LottoErrori& lotto);
    void svuota();

  private:
    quint32 numero(QByteArrayView byte, QHash<QByteArray, quint32>& numeri, QStringList& nuovi,
                   quint32 primo);

    QHash<QByteArray, quint32> m_nomi;
    QHash<QByteArray, quint32> m_parole;
    QHash<QByteArray, TipoErrore> m_tipi; // a kind's field as written, and its kind
    // The lines of an exercise share their first three fields: read once.
    QByteArray m_inizio;
    ErroreLetto m_comune;
};

// The wrong keys of a class in memory, each exercise's lines linked to its record.
class ErroriClasse
{
  public:
    void svuota();
    void aggiungi(LottoErrori&& lotto);
    // Links the exercises not linked yet to the register's rows: call when either has grown.
    // After Registro::svuota(), scollega() first.
    void collega(const Registro& registro);
    void scollega();

    // The lines of one exercise, in file order.
    struct Esercizio
    {
        quint32 inizio = 0;
        quint32 fine = 0;
        qint32 riga = -1; // the register's row; -1 while none matches
    };
    const std::vector<ErroreLetto>& righe() const { return m_righe; }
    const std::vector<Esercizio>& esercizi() const { return m_esercizi; }
    const QString& parola(quint32 numero) const { return m_parole[numero]; }
    const QString& nome(quint32 numero) const { return m_nomi[numero]; }
    // Wrong keys whose record the register does not hold.
    qint64 scollegati() const;
    // Exercises with errors whose wrong keys never reached the file (the pupil's PC could not
    // write it), from the first exercise that has some on: older results never had them.
    qint64 senzaDettaglio(const Registro& registro) const;

  private:
    std::vector<ErroreLetto> m_righe;
    std::vector<Esercizio> m_esercizi;
    QStringList m_nomi;
    QStringList m_parole{QString()};
    std::vector<qint64> m_alunnoDelNome; // by spelling; -1 unknown yet
    QHash<quint64, qint32> m_perIstante; // pupil, level, instant -> row
    QHash<quint64, qint32> m_perMinuto;  // pupil, level, minute -> row
    size_t m_righeIndicizzate = 0;
    size_t m_primoScollegato = 0; // exercises before it are all linked or looked at
    std::vector<quint32> m_scollegati;
};

// The groups and kinds in the order the register shows them: spelling, then slips of the
// finger, then the rest. Echoes are no kind to show: they are counted apart.
inline constexpr std::array<Gruppo, 3> GruppiInOrdine{Gruppo::Ortografia, Gruppo::Battitura,
                                                      Gruppo::Altro};
const std::vector<TipoErrore>& tipiInOrdine();
// The group's name as the register writes it: "Ortografia".
QString nomeGruppo(Gruppo g);

// How many wrong keys of each kind; the echoes apart, so no kind's rate counts them.
struct Conteggi
{
    std::array<qint64, NumeroTipi> tipi{};
    qint64 seguiti = 0;
    qint64 di(TipoErrore t) const { return tipi[size_t(t)]; }
    qint64 somma(Gruppo g) const;
    qint64 somma(Categoria c) const;
    // Every wrong key, echoes too: the exercises' error count.
    qint64 totale() const;
};

// The keystrokes of an exercise, which the results files do not keep: the phrases completed
// times the mean length of the level's phrases, and the wrong keys.
qint64 battuteStimate(int livello, qint64 frasi, qint64 errori);

// The wrong keys of a pupil by kind, per week (from Monday) or per month.
enum class Periodo { Settimana, Mese };
struct PuntoErrori
{
    QDate inizio;
    Conteggi conteggi;
    qint64 battute = 0;
    int esercizi = 0;
};
// Weeks for up to four months, months beyond.
Periodo periodoAdatto(QDate da, QDate a);
std::vector<PuntoErrori> erroriNelTempo(const Registro& registro, const ErroriClasse& errori,
                                        quint32 alunno, const std::vector<quint32>& indici,
                                        Periodo periodo);

// The words a pupil gets wrong most, by spelling mistakes only, with the kind met most in each.
struct ParolaSbagliata
{
    QString parola;
    qint64 volte = 0;
    TipoErrore tipo = TipoErrore::Altro;
};
std::vector<ParolaSbagliata> paroleSbagliate(const Registro& registro, const ErroriClasse& errori,
                                             quint32 alunno, const std::vector<quint32>& indici,
                                             int quante);

// What the pupil wrote for one wrong key, «unna» against «una»: rebuilt in the phrase of its
// level that has `parola` at the key's place, as errori/tentativo.h rebuilds it. None when no
// phrase of the bank does (a line of an older bank, a counting line) or the key cannot show its
// kind in its word.
std::optional<Esempio> esempioDellErrore(const ErroreLetto& e, QStringView parola);

// The class's kinds: one entry per pupil of the rows given.
struct VoceErrori
{
    quint32 alunno = 0;
    int esercizi = 0;
    int senzaDettaglio = 0; // exercises with errors and none of their wrong keys in DatiErrori.csv
    qint64 battute = 0;     // keystrokes of the exercises with their wrong keys
    Conteggi conteggi;
    // Per 100 keystrokes.
    double ogniCento(qint64 n) const
    {
        return battute > 0 ? 100.0 * double(n) / double(battute) : 0;
    }
};
std::vector<VoceErrori> erroriDellaClasse(const Registro& registro, const ErroriClasse& errori,
                                          const std::vector<quint32>& indici);
// By pupil (in the order given) and kind: the value is among the `quanti` largest of its kind,
// and above zero.
std::vector<std::array<bool, NumeroTipi>> valoriMaggiori(const std::vector<VoceErrori>& voci,
                                                         int quanti = 3);

} // namespace velmora::registro
