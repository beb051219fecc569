// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The register's window: where the results come from, the filters, the table, one pupil's
// progress and the class summary; export and printing.

#include "registro/finestre/sorveglianza.h"
#include "registro/registro.h"

#include <QMainWindow>
#include <QPagedPaintDevice>
#include <QTimer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStringListModel;
class QTabWidget;
class QTableView;
class QSortFilterProxyModel;

namespace velmora::registro {

class ModelloRegistro;
class ModelloRiepilogo;
class PaginaAlunno;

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

    // Export and printing; on failure `errore` says why, in Italian.
    bool esportaXlsx(const QString& percorso, QString* errore = nullptr);
    bool esportaPdfRegistro(const QString& percorso, QString* errore = nullptr);
    bool esportaPdfAlunno(const QString& percorso, QString* errore = nullptr);
    bool stampaRegistro(QPagedPaintDevice& dispositivo);
    bool stampaAlunno(QPagedPaintDevice& dispositivo);
    // Shows the progress page of a pupil by name; false when no such pupil.
    bool mostraAlunno(const QString& nome);

    ModelloRegistro& modello() const { return *m_modello; }
    QTableView* tabella() const { return m_tabella; }
    QTableView* tabellaRiepilogo() const { return m_tabellaRiepilogo; }
    PaginaAlunno* paginaAlunno() const { return m_paginaAlunno; }
    QString sorgente() const;
    QString avviso() const;
    QString stato() const;

  signals:
    // A reading of the file has been shown (for whoever waits for it).
    void letturaMostrata();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void costruisciMenu();
    // Asks before printing a very long register; true to go on.
    bool registroLungoConfermato();
    void segui(const QString& csv, const QString& testo, bool fisso, const QString& avvisoPercorso);
    void mostraLettura(const Lettura& l);
    // What the yellow band says about a reading; empty when all is well.
    QString messaggioLettura(const Lettura& l) const;
    void aggiornaStato();
    void aggiornaLivelli();
    void filtroCambiato();
    void aggiornaViste();
    void aggiornaViste(int scheda);
    Filtro filtroSenzaAlunno() const;
    QString descrizioneFiltro() const;
    bool scriviPdf(const QString& percorso, bool alunno, QString* errore);

    // True when a pupil is chosen or none is needed; else asks the teacher to choose one.
    bool alunnoScelto(bool serve);
    void salvaCome(const QString& titolo, const QString& nome, const QString& filtro,
                   const QString& estensione,
                   const std::function<bool(const QString&, QString*)>& scrivi);
    void azioneApriCartella();
    void azioneApriFile();
    // Writes the user's own percorso.txt, once asked, and tells the lab-wide command.
    void azioneCartellaRisultati();
    void azioneEsportaXlsx();
    void azioneEsportaPdf(bool alunno);
    void azioneStampa(bool alunno);

    QString m_cartellaLavoro;
    Sorveglianza m_sorveglianza;
    ModelloRegistro* m_modello;
    ModelloRiepilogo* m_riepilogo;
    QSortFilterProxyModel* m_riepilogoOrdinato;
    QLabel* m_sorgente;
    QLabel* m_avviso;
    QLabel* m_stato;
    QLineEdit* m_filtroAlunno;
    QStringListModel* m_nomiAlunni;
    QComboBox* m_filtroLivello;
    QCheckBox* m_usaDa;
    QDateEdit* m_da;
    QCheckBox* m_usaA;
    QDateEdit* m_a;
    QTabWidget* m_schede;
    QTableView* m_tabella;
    PaginaAlunno* m_paginaAlunno;
    QTableView* m_tabellaRiepilogo;
    QTimer m_ritardoFiltro;
    QString m_file;           // the file being read
    QString m_avvisoPercorso; // what percorso.txt needs to be told, if anything
    QString m_avvisoLettura;
    bool m_rigaInAttesa = false;
    QString m_ultimaLettura; // time of the last reading that brought something
    bool m_vistePronte[3] = {false, false, false};
};

} // namespace velmora::registro
