// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The register's window: where the results come from, the filters, the table, one pupil's
// progress and the class summary; export and printing, which never stop the window.

#include "registro/datierrori.h"
#include "registro/esportazione.h"
#include "registro/finestre/sorveglianza.h"
#include "registro/registro.h"
#include "results/letturaelenco.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QProgressBar;
class QProgressDialog;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QSortFilterProxyModel;

namespace velmora::registro {

class Destinazione;
class Documento;
class LavoroStampa;
class ModelloRegistro;
class ModelloRiepilogo;
class PaginaAlunno;
class ErroriAlunno;
class ModelloErroriClasse;

// The window's tabs; each prints and exports what it shows.
enum class Scheda { Registro, Alunno, Riepilogo, Errori };
inline constexpr int NumeroSchede = int(Scheda::Errori) + 1;

class FinestraRegistro : public QMainWindow
{
    Q_OBJECT
  public:
    explicit FinestraRegistro(const QString& cartellaLavoro, OpzioniSorveglianza opzioni = {},
                              QWidget* parent = nullptr);
    ~FinestraRegistro() override;

    // The results folder named by percorso.txt, found by the same rule as the exercise.
    void apriPredefinita();
    void apriCartella(const QString& cartella);
    void apriFile(const QString& file);

    // Export and printing run while the window goes on answering, with a progress dialog that
    // can cancel them; lavoroFinito() tells the end. False, with the reason in Italian, when
    // they cannot start.
    bool avviaEsportazioneXlsx(const QString& percorso, QString* errore = nullptr);
    bool avviaPdf(Scheda scheda, const QString& percorso, QString* errore = nullptr);
    bool avviaStampa(Scheda scheda, std::unique_ptr<QPrinter> stampante, QString* errore = nullptr);
    // One page per pupil for the parents' meeting, with the filters shown; to a PDF or a printer.
    bool avviaSchedePdf(const QString& percorso, QString* errore = nullptr);
    bool avviaStampaSchede(std::unique_ptr<QPrinter> stampante, QString* errore = nullptr);
    bool lavoroInCorso() const { return m_lavoro != nullptr; }
    // Stops the export or printing under way, as its dialog's button does.
    void annullaLavoro();
    // Shows the progress page of a pupil by name; false when no such pupil.
    bool mostraAlunno(const QString& nome);
    void mostraScheda(Scheda scheda);

    ModelloRegistro& modello() const { return *m_modello; }
    QTableView* tabella() const { return m_tabella; }
    QTableView* tabellaRiepilogo() const { return m_tabellaRiepilogo; }
    PaginaAlunno* paginaAlunno() const { return m_paginaAlunno; }
    ErroriAlunno* erroriAlunno() const { return m_erroriAlunno; }
    QTableView* tabellaErrori() const { return m_tabellaErrori; }
    ModelloErroriClasse& modelloErrori() const { return *m_modelloErrori; }
    const ErroriClasse& errori() const { return m_errori; }
    QLineEdit* filtroAlunno() const { return m_filtroAlunno; }
    QString sorgente() const;
    QString avviso() const;
    QString stato() const;
    // The name the export proposes: the class folder's name and today's date.
    QString nomeProposto(const QString& cosa, const QString& estensione) const;

  signals:
    // A reading of the files has been shown (for whoever waits for it).
    void letturaMostrata();
    // An export or a printing ended: `errore` in Italian, empty when all went well.
    void lavoroFinito(const QString& errore, bool annullato);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void costruisciMenu();
    void aggiornaAzioni();
    // Asks before printing a very long register; true to go on.
    bool registroLungoConfermato();
    void segui(const QString& csv, const QString& testo, bool fisso, const QString& avvisoPercorso);
    void mostraLettura(const Lettura& l);
    void mostraErrori(std::shared_ptr<LetturaErrori> l);
    // The wrong keys follow the register: linked again when its rows changed.
    void collegaErrori();
    // What the yellow band says about the files; empty when all is well.
    QString messaggioLettura() const;
    void aggiornaSorgente();
    void aggiornaStato();
    void aggiornaLivelli();
    void aggiornaNomi();
    // Reads alunni.txt of the folder, waiting for it at most `attesaMs`, and shows the records
    // under its pupils when it changed.
    void aggiornaElenco(int attesaMs);
    // The class summary's tab: who has not practised since a day, and the table.
    QWidget* schedaRiepilogo();
    void filtroCambiato();
    void aggiornaViste();
    void aggiornaViste(int scheda);
    Filtro filtroSenzaAlunno() const;
    QString descrizioneFiltro() const;
    QString piede() const;
    QString nomeCartella() const;
    Scheda schedaCorrente() const;
    // What a tab prints, as it shows it now.
    std::unique_ptr<Documento> documento(Scheda scheda, QString* errore);
    std::unique_ptr<Documento> schedeClasse(QString* errore);
    // `percorso`: the PDF being written; empty for a printer.
    bool avviaDocumento(std::unique_ptr<Documento> documento,
                        std::unique_ptr<Destinazione> destinazione, const QString& percorso);
    void iniziaLavoro(const QString& titolo, qint64 passi);
    void finisciLavoro(const QString& riuscito, const QString& errore, bool annullato);

    // True when a pupil is chosen or none is needed; else asks the teacher to choose one.
    bool alunnoScelto(bool serve);
    QString chiediFile(const QString& titolo, const QString& nome, const QString& filtro,
                       const QString& estensione);
    void azioneApriCartella();
    void azioneApriFile();
    // Writes the user's own percorso.txt, once asked, and tells the lab-wide command.
    void azioneCartellaRisultati();
    void azioneEsportaXlsx();
    void azioneEsportaPdf();
    void azioneStampa();
    void azioneStampaSchede();
    // Classe › Elenco alunni…: the class list, made and kept by the teacher.
    void azioneElencoAlunni();

    QString m_cartellaLavoro;
    Sorveglianza m_sorveglianza;
    ModelloRegistro* m_modello;
    ModelloRiepilogo* m_riepilogo;
    QSortFilterProxyModel* m_riepilogoOrdinato;
    QLabel* m_sorgente;
    QLabel* m_avviso;
    QLabel* m_stato;
    QProgressBar* m_caricamento;
    QLineEdit* m_filtroAlunno;
    QStandardItemModel* m_nomiAlunni;
    QComboBox* m_filtroLivello;
    QCheckBox* m_usaDa;
    QDateEdit* m_da;
    QCheckBox* m_usaA;
    QDateEdit* m_a;
    QTabWidget* m_schede;
    QTableView* m_tabella;
    PaginaAlunno* m_paginaAlunno;
    QTableView* m_tabellaRiepilogo;
    ErroriAlunno* m_erroriAlunno;
    ModelloErroriClasse* m_modelloErrori;
    QSortFilterProxyModel* m_erroriOrdinati;
    QTableView* m_tabellaErrori;
    QTimer m_ritardoFiltro;
    QCheckBox* m_usaSenzaEsercizi;
    QDateEdit* m_senzaEsercizi;
    LetturaElenco m_letturaElenco;
    QTimer m_controlloElenco;
    QMenu* m_menuFile = nullptr;
    QAction* m_azioneXlsx = nullptr;
    QAction* m_azionePdf = nullptr;
    QAction* m_azioneStampa = nullptr;
    QAction* m_azioneSchede = nullptr;

    // The source followed.
    QString m_cartella;
    QString m_csv;
    QString m_testo;
    bool m_fisso = false;
    quint64 m_generazione = 0;
    std::array<StatoFile, 2> m_file; // what the latest reading found, by Formato
    std::array<bool, 2> m_visto{};   // the file was there at some reading of this source
    QString m_avvisoPercorso;        // what percorso.txt needs to be told, if anything
    QString m_ultimaLettura;         // time of the last reading that brought something
    bool m_vistePronte[NumeroSchede] = {};

    // DatiErrori.csv beside the results: its wrong keys, linked to the register's rows.
    ErroriClasse m_errori;
    StatoFile m_fileErrori;
    int m_illeggibiliErrori = 0;
    size_t m_righeCollegate = 0;
    // Readings that wait while an export or printing reads the register.
    std::deque<std::shared_ptr<LetturaErrori>> m_erroriInCoda;

    // The export or printing under way.
    QObject* m_lavoro = nullptr;
    QProgressDialog* m_avanzamento = nullptr;
    std::function<void()> m_annulla;
};

} // namespace velmora::registro
