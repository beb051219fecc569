// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/finestraregistro.h"

#include "levels/bancafrasi.h"
#include "registro/finestre/dialogoelenco.h"
#include "registro/finestre/grafico.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/finestre/modelloriepilogo.h"
#include "registro/finestre/paginaalunno.h"
#include "registro/finestre/stampa.h"
#include "registro/finestre/vistaerrori.h"
#include "registro/schede.h"
#include "results/percorso.h"
#include "results/risultati.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>

namespace velmora::registro {

namespace {
// Shows the results read from a folder or file in four tabs: the register, one pupil's progress, a
// class summary and errors by kind. segui resets all per-source state, bumps a generation number
// and starts the Sorveglianza watcher; mostraLettura and mostraErrori take its readings and drop
// those of older generations. Hidden tabs are rebuilt lazily through m_vistePronte. Excel export
// runs on a QThread, and PDF or printing on a LavoroStampa. While a job runs, the model is
// suspended and wrong-key readings wait in m_erroriInCoda until finisciLavoro replays them; the
// class-list dialog suspends the model too.
const QString Titolo = QStringLiteral("Registro risultati Velmora");
constexpr int RitardoFiltroMs = 200; // typing a name filters once the teacher pauses
// A register longer than this many rows (about a hundred pages) is printed only when confirmed.
constexpr int RigheSenzaDomanda = 5000;
// Used only for the page estimate in registroLungoConfermato: 6000 rows give 6000 / 48 + 1 = 126
// pages.
constexpr int RighePerPagina = 48;           // A4 with the register's font and margins
constexpr int IntervalloAvanzamentoMs = 100; // how often the export's progress is shown
// Heights in millimetres of the charts drawn in the pupil's document: the progress chart first,
// the wrong keys by kind later.
constexpr double AltezzaGraficoMm = 125;
constexpr double AltezzaGraficoErroriMm = 110;
constexpr int TipiPerTabella = 5;              // columns of kinds a printed A4 table holds
constexpr double AltezzaGraficoSchedaMm = 120; // leaves room for the text on one A4 page
// The class list: how long opening a folder waits for it, and how often it is looked at again
// (a teacher may edit it while the register is open).
constexpr int AttesaElencoMs = 300;
constexpr int ControlloElencoMs = 2000;

QString nativo(const QString& percorso)
{
    return QDir::toNativeSeparators(percorso);
}

// Prints the number, then the singular or plural word. plurale(1, "volta", "volte") gives "1
// volta", while 0 and 3 take "volte".
QString plurale(qsizetype n, const QString& uno, const QString& molti)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? uno : molti);
}

// The text of the warning shown when an export or PDF could not be written, with the path in the
// platform's separators.
QString nonSalvato(const QString& percorso, const QString& motivo)
{
    return QStringLiteral("Il file %1 non è stato salvato:\n%2.").arg(nativo(percorso), motivo);
}

QString oggi()
{
    // Today's date in the form printed in document subtitles and pupil sheets.
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QTableView* nuovaTabella()
{
    // Shared setup of the four tables: whole-row selection, no editing, and sorting by a click on
    // a header.
    auto* t = new QTableView;
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAlternatingRowColors(true);
    t->setSortingEnabled(true);
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    // Fixed row height of the font's height plus 6 pixels, so rows are not sized one by one to
    // their contents.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

void larghezze(QTableView* t, const QList<int>& caratteri)
{
    // Widths are given in characters, measured on the digit 0, plus 24 pixels of padding. With a
    // 7-pixel digit, 28 characters make 220 pixels.
    const int c = t->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < caratteri.size(); ++i)
        t->setColumnWidth(i, caratteri[i] * c + 24);
}

// Proposes names by the pupil-identity rule: "niccolo" offers "Niccolò", "ROSSI" offers "Rossi".
class CompletamentoAlunni : public QCompleter
{
  public:
    using QCompleter::QCompleter;
    // Role holding the pupil's identity key in the names model; the completer matches against it
    // instead of against the shown name.
    static constexpr int RuoloChiave = Qt::UserRole + 1;
    // The typed text is turned into the same key before matching. With MatchContains, a typed
    // fragment then matches any pupil whose key contains the fragment's key.
    QStringList splitPath(const QString& testo) const override { return {chiaveAlunno(testo)}; }
    // Picking a proposal puts the pupil's name as shown into the field, not its key.
    QString pathFromIndex(const QModelIndex& i) const override
    {
        return i.data(Qt::DisplayRole).toString();
    }
};

QString cartellaDocumenti()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform gives no documents folder or that folder
    // does not exist.
    return QFileInfo(d).isDir() ? d : QDir::homePath();
}

QString nomeSicuro(QString nome)
{
    // Characters refused in file names on common systems become underscores: "Progressi
    // Rossi/Anna" gives "Progressi Rossi_Anna".
    static const QString vietati = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : nome)
        if (vietati.contains(c))
            c = QLatin1Char('_');
    return nome.trimmed();
}

QString conEstensione(QString percorso, const QString& estensione)
{
    // The check ignores case, so "voti.XLSX" is kept as it is and "voti" becomes "voti.xlsx".
    if (!percorso.endsWith(estensione, Qt::CaseInsensitive))
        percorso += estensione;
    return percorso;
}

// The register's column headings for printed tables, built once in column order.
const QStringList IntestazioniRegistro = [] {
    QStringList t;
    for (int c = 0; c < NumeroColonne; ++c)
        t << ModelloRegistro::intestazione(Colonna(c));
    return t;
}();
// Relative widths of those printed columns, one per heading in the same order.
const QList<double> PesiRegistro{30, 8, 11, 8, 12, 10, 7};
} // namespace

FinestraRegistro::FinestraRegistro(const QString& cartellaLavoro, OpzioniSorveglianza opzioni,
                                   QWidget* parent)
    : QMainWindow(parent), m_cartellaLavoro(cartellaLavoro), m_sorveglianza(opzioni),
      m_modello(new ModelloRegistro(this)), m_riepilogo(new ModelloRiepilogo(this)),
      m_riepilogoOrdinato(new OrdineRiepilogo(this)), m_sorgente(new QLabel), m_avviso(new QLabel),
      m_stato(new QLabel), m_caricamento(new QProgressBar), m_filtroAlunno(new QLineEdit),
      m_nomiAlunni(new QStandardItemModel(this)), m_filtroLivello(new QComboBox),
      m_usaDa(new QCheckBox(QStringLiteral("&Dal"))), m_da(new QDateEdit),
      m_usaA(new QCheckBox(QStringLiteral("&Al"))), m_a(new QDateEdit), m_schede(new QTabWidget),
      m_tabella(nuovaTabella()), m_paginaAlunno(new PaginaAlunno),
      m_tabellaRiepilogo(nuovaTabella()), m_erroriAlunno(new ErroriAlunno),
      m_modelloErrori(new ModelloErroriClasse(this)),
      m_erroriOrdinati(new QSortFilterProxyModel(this)), m_tabellaErrori(nuovaTabella()),
      m_usaSenzaEsercizi(new QCheckBox(QStringLiteral("Senza &esercizi dal"))),
      m_senzaEsercizi(new QDateEdit)
{
    setWindowTitle(Titolo);
    m_sorgente->setObjectName(QStringLiteral("sorgente"));
    m_sorgente->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sorgente->setWordWrap(true);
    m_avviso->setObjectName(QStringLiteral("avviso"));
    m_avviso->setWordWrap(true);
    m_avviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_avviso->setStyleSheet(QStringLiteral(
        "QLabel { background: #fff4c2; border: 1px solid #d9b400; padding: 6px; color: black; }"));
    // Hidden until mostraLettura has a notice to show.
    m_avviso->hide();
    m_stato->setObjectName(QStringLiteral("stato"));
    m_stato->setWordWrap(true);
    m_caricamento->setObjectName(QStringLiteral("caricamento"));
    // Percent of the current reading; shown only while a long reading is in progress.
    m_caricamento->setRange(0, 100);
    m_caricamento->setMaximumWidth(180);
    m_caricamento->setFormat(QStringLiteral("lettura %p %"));
    m_caricamento->hide();

    // Filters.
    m_filtroAlunno->setObjectName(QStringLiteral("filtroAlunno"));
    m_filtroAlunno->setPlaceholderText(QStringLiteral("nome o parte del nome"));
    m_filtroAlunno->setClearButtonEnabled(true);
    // The completer reads the names model, which aggiornaNomi refills each time the register's
    // data change.
    auto* completamento = new CompletamentoAlunni(m_nomiAlunni, this);
    completamento->setCompletionRole(CompletamentoAlunni::RuoloChiave);
    completamento->setFilterMode(Qt::MatchContains);
    m_filtroAlunno->setCompleter(completamento);
    m_filtroLivello->setObjectName(QStringLiteral("filtroLivello"));
    // Data 0 stands for every level; aggiornaLivelli adds each level with its number as data.
    m_filtroLivello->addItem(QStringLiteral("Tutti i livelli"), 0);
    // Both date bounds start at today and disabled; their check boxes enable them.
    for (QDateEdit* d : {m_da, m_a}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setDate(QDate::currentDate());
        d->setEnabled(false);
    }
    m_da->setObjectName(QStringLiteral("filtroDa"));
    m_a->setObjectName(QStringLiteral("filtroA"));
    m_usaDa->setObjectName(QStringLiteral("usaDa"));
    m_usaA->setObjectName(QStringLiteral("usaA"));
    auto* azzera = new QPushButton(QStringLiteral("A&zzera filtri"));
    azzera->setObjectName(QStringLiteral("azzeraFiltri"));
    auto* etichettaAlunno = new QLabel(QStringLiteral("Al&unno:"));
    etichettaAlunno->setBuddy(m_filtroAlunno);
    auto* etichettaLivello = new QLabel(QStringLiteral("&Livello:"));
    etichettaLivello->setBuddy(m_filtroLivello);
    auto* filtri = new QHBoxLayout;
    filtri->addWidget(etichettaAlunno);
    filtri->addWidget(m_filtroAlunno, 2);
    filtri->addWidget(etichettaLivello);
    filtri->addWidget(m_filtroLivello, 1);
    filtri->addWidget(m_usaDa);
    filtri->addWidget(m_da);
    filtri->addWidget(m_usaA);
    filtri->addWidget(m_a);
    filtri->addWidget(azzera);

    // Each keystroke restarts the timer, so the register is filtered once typing pauses for
    // RitardoFiltroMs. Return filters at once, and the level combo filters on each change.
    m_ritardoFiltro.setSingleShot(true);
    m_ritardoFiltro.setInterval(RitardoFiltroMs);
    connect(&m_ritardoFiltro, &QTimer::timeout, this, &FinestraRegistro::filtroCambiato);
    connect(m_filtroAlunno, &QLineEdit::textChanged, &m_ritardoFiltro, qOverload<>(&QTimer::start));
    connect(m_filtroAlunno, &QLineEdit::returnPressed, this, &FinestraRegistro::filtroCambiato);
    connect(m_filtroLivello, &QComboBox::currentIndexChanged, this,
            &FinestraRegistro::filtroCambiato);
    // Wires a check box to its date field. primo picks the earliest day of the records for "Dal"
    // and the latest for "Al".
    const auto estremo = [this](QCheckBox* usa, QDateEdit* data, bool primo) {
        connect(usa, &QCheckBox::toggled, this, [this, data, primo](bool attivo) {
            data->setEnabled(attivo);
            // Start from the first or last day of the records, not from today.
            const auto& righe = m_modello->registro().righe();
            if (attivo && !righe.empty()) {
                // The days are stored as Julian day numbers, as fromJulianDay below shows.
                const auto [min, max] = std::minmax_element(
                    righe.begin(), righe.end(),
                    [](const Riga& x, const Riga& y) { return x.giorno < y.giorno; });
                // Without the blocker, setDate would run filtroCambiato through dateChanged, and
                // it would then run again below.
                const QSignalBlocker blocco(data);
                data->setDate(QDate::fromJulianDay(primo ? min->giorno : max->giorno));
            }
            filtroCambiato();
        });
        connect(data, &QDateEdit::dateChanged, this, &FinestraRegistro::filtroCambiato);
    };
    estremo(m_usaDa, m_da, true);
    estremo(m_usaA, m_a, false);
    // The blockers keep each reset from running its own filter pass. Because the check boxes'
    // toggled handlers are blocked, the date fields are disabled by hand. A single filtroCambiato
    // then applies the cleared filter.
    connect(azzera, &QPushButton::clicked, this, [this] {
        const QSignalBlocker b1(m_filtroAlunno), b2(m_filtroLivello), b3(m_usaDa), b4(m_usaA);
        m_filtroAlunno->clear();
        m_filtroLivello->setCurrentIndex(0);
        m_usaDa->setChecked(false);
        m_usaA->setChecked(false);
        m_da->setEnabled(false);
        m_a->setEnabled(false);
        filtroCambiato();
    });

    // The register.
    m_tabella->setObjectName(QStringLiteral("tabellaRegistro"));
    m_tabella->setModel(m_modello);
    larghezze(m_tabella, {28, 7, 11, 7, 11, 9, 6});
    m_tabella->horizontalHeader()->setSectionResizeMode(int(Colonna::Alunno), QHeaderView::Stretch);
    // The newest exercises are shown first when the register opens.
    m_tabella->sortByColumn(int(Colonna::Data), Qt::DescendingOrder);
    // The table shows the model without a proxy, so the view's row is the model's row.
    connect(m_tabella, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        m_schede->setCurrentIndex(int(Scheda::Alunno));
        m_paginaAlunno->scegli(m_modello->alunnoDellaRiga(i.row()));
    });

    m_riepilogoOrdinato->setSourceModel(m_riepilogo);
    // The summary sorts by the values the model gives under RuoloOrdine rather than by the shown
    // text.
    m_riepilogoOrdinato->setSortRole(ModelloRiepilogo::RuoloOrdine);
    m_tabellaRiepilogo->setObjectName(QStringLiteral("tabellaRiepilogo"));
    m_tabellaRiepilogo->setModel(m_riepilogoOrdinato);
    larghezze(m_tabellaRiepilogo, {28, 24, 8, 14, 12, 12, 16, 18, 14});
    m_tabellaRiepilogo->horizontalHeader()->setSectionResizeMode(ModelloRiepilogo::Alunno,
                                                                 QHeaderView::Stretch);
    m_tabellaRiepilogo->sortByColumn(ModelloRiepilogo::Alunno, Qt::AscendingOrder);

    // The pupil's wrong keys by kind under the progress, for the same pupil and filters.
    auto* alunno = new QSplitter(Qt::Vertical);
    alunno->addWidget(m_paginaAlunno);
    m_erroriAlunno->setObjectName(QStringLiteral("erroriAlunno"));
    alunno->addWidget(m_erroriAlunno);
    alunno->setStretchFactor(0, 3);
    alunno->setStretchFactor(1, 2);
    // A newly chosen pupil's wrong keys follow the level and date filters but not the name filter,
    // since the pupil is already chosen.
    connect(m_paginaAlunno, &PaginaAlunno::alunnoCambiato, this, [this](qint64 scelto) {
        m_erroriAlunno->aggiorna(m_modello->registro(), m_errori, scelto,
                                 m_modello->registro().filtra(filtroSenzaAlunno()));
    });

    m_erroriOrdinati->setSourceModel(m_modelloErrori);
    m_erroriOrdinati->setSortRole(ModelloErroriClasse::RuoloOrdine);
    m_tabellaErrori->setObjectName(QStringLiteral("tabellaErrori"));
    m_tabellaErrori->setModel(m_erroriOrdinati);
    // The pupil column is 24 digits wide.
    m_tabellaErrori->setColumnWidth(ModelloErroriClasse::Alunno,
                                    24 * m_tabellaErrori->fontMetrics().horizontalAdvance(u'0'));
    m_tabellaErrori->sortByColumn(ModelloErroriClasse::Alunno, Qt::AscendingOrder);
    auto* classe = new QWidget;
    auto* colonnaErrori = new QVBoxLayout(classe);
    colonnaErrori->setContentsMargins(0, 0, 0, 0);
    auto* spiegazione = new QLabel(QStringLiteral(
        "Errori ogni 100 battute, per tipo: così si confrontano alunni che si sono esercitati "
        "più o meno. In grassetto (e con * sulla carta) i tre valori più alti di ogni colonna. "
        "Ortografia: errori di scrittura; battitura: scivoloni delle dita (tasto vicino, tasto "
        "tenuto, pausa). Un clic sull'intestazione ordina la colonna."));
    spiegazione->setWordWrap(true);
    colonnaErrori->addWidget(spiegazione);
    colonnaErrori->addWidget(m_tabellaErrori, 1);

    // Tabs are added in Scheda order, because the code uses int(Scheda::...) as the tab index.
    // This order must follow that enum.
    m_schede->setObjectName(QStringLiteral("schede"));
    m_schede->addTab(m_tabella, QStringLiteral("&Registro"));
    m_schede->addTab(alunno, QStringLiteral("&Progressi dell'alunno"));
    m_schede->addTab(schedaRiepilogo(), QStringLiteral("Riepilogo della &classe"));
    m_schede->addTab(classe, QStringLiteral("&Errori per tipo"));
    // Switching tab rebuilds the shown tab if it is stale, and relabels the PDF and print actions
    // for it.
    connect(m_schede, &QTabWidget::currentChanged, this, [this](int scheda) {
        aggiornaViste(scheda);
        aggiornaAzioni();
    });

    auto* centrale = new QWidget;
    auto* colonna = new QVBoxLayout(centrale);
    colonna->addWidget(m_sorgente);
    colonna->addWidget(m_avviso);
    colonna->addLayout(filtri);
    colonna->addWidget(m_schede, 1);
    setCentralWidget(centrale);
    statusBar()->addWidget(m_stato, 1);
    statusBar()->addPermanentWidget(m_caricamento);
    costruisciMenu();
    // The size it was left at; a first start fits the screen, even at twice the scale.
    if (!restoreGeometry(QSettings(QStringLiteral("velmora"), QStringLiteral("velmora-registro"))
                             .value(QStringLiteral("finestra/geometria"))
                             .toByteArray())) {
        // The default size is cut down to 95% of the screen's available area. On 960 by 540
        // available, 1000 by 680 becomes 912 by 513; on larger screens it stays 1000 by 680.
        QSize misura(1000, 680);
        if (const QScreen* s = screen())
            misura = misura.boundedTo(s->availableGeometry().size() * 0.95);
        resize(misura);
    }
    m_tabella->setFocus(); // arrows and Page Down move through the register at once

    connect(&m_sorveglianza, &Sorveglianza::letto, this,
            [this](const std::shared_ptr<const Lettura>& l) { mostraLettura(*l); });
    connect(&m_sorveglianza, &Sorveglianza::lettiErrori, this,
            [this](const std::shared_ptr<LetturaErrori>& l) { mostraErrori(l); });
    // The class list is re-read every ControlloElencoMs without waiting for it.
    m_controlloElenco.setInterval(ControlloElencoMs);
    connect(&m_controlloElenco, &QTimer::timeout, this, [this] { aggiornaElenco(0); });
    m_controlloElenco.start();
    // New register data refresh the level choices and the name completion, relink the wrong keys
    // to the rows, and mark the other tabs stale.
    connect(m_modello, &ModelloRegistro::datiCambiati, this, [this] {
        aggiornaLivelli();
        aggiornaNomi();
        collegaErrori();
        aggiornaViste();
    });
}

FinestraRegistro::~FinestraRegistro()
{
    // Asks a running export or print to stop.
    annullaLavoro();
    // The workbook's thread reads the register: it must end before the register goes.
    if (auto* t = qobject_cast<QThread*>(m_lavoro)) {
        t->wait();
        delete t;
    }
}

void FinestraRegistro::closeEvent(QCloseEvent* e)
{
    annullaLavoro();
    // Saved under the key the constructor reads back.
    QSettings(QStringLiteral("velmora"), QStringLiteral("velmora-registro"))
        .setValue(QStringLiteral("finestra/geometria"), saveGeometry());
    QMainWindow::closeEvent(e);
}

void FinestraRegistro::costruisciMenu()
{
    // The action pointers are kept so aggiornaAzioni can relabel, enable and disable them.
    m_menuFile = menuBar()->addMenu(QStringLiteral("&File"));
    m_menuFile->addAction(QStringLiteral("Apri &cartella..."), QKeySequence::Open, this,
                          &FinestraRegistro::azioneApriCartella);
    m_menuFile->addAction(QStringLiteral("Apri &file dei risultati..."),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this,
                          &FinestraRegistro::azioneApriFile);
    m_menuFile->addAction(QStringLiteral("Cartella &predefinita (percorso.txt)"), this,
                          &FinestraRegistro::apriPredefinita);
    m_menuFile->addAction(QStringLiteral("Cartella dei &risultati..."), this,
                          &FinestraRegistro::azioneCartellaRisultati);
    m_menuFile->addSeparator();
    m_azioneXlsx =
        m_menuFile->addAction(QStringLiteral("&Esporta in Excel (.xlsx)..."), QKeySequence::Save,
                              this, &FinestraRegistro::azioneEsportaXlsx);
    m_azionePdf = m_menuFile->addAction(QStringLiteral("Esporta in P&DF..."), this,
                                        &FinestraRegistro::azioneEsportaPdf);
    m_azioneStampa = m_menuFile->addAction(QStringLiteral("S&tampa..."), QKeySequence::Print, this,
                                           &FinestraRegistro::azioneStampa);
    m_azioneSchede = m_menuFile->addAction(QStringLiteral("Stampa sc&hede della classe..."), this,
                                           &FinestraRegistro::azioneStampaSchede);
    m_menuFile->addSeparator();
    m_menuFile->addAction(QStringLiteral("Esc&i"), QKeySequence(Qt::CTRL | Qt::Key_Q), this,
                          &QWidget::close);
    QMenu* vista = menuBar()->addMenu(QStringLiteral("&Visualizza"));
    vista->addAction(QStringLiteral("&Cerca un alunno"), QKeySequence::Find, this, [this] {
        m_schede->setCurrentIndex(int(Scheda::Registro));
        m_filtroAlunno->setFocus();
        m_filtroAlunno->selectAll();
    });
    // Reading again starts afresh through apriFile or segui, with the same files and the same
    // percorso.txt notice.
    vista->addAction(QStringLiteral("&Rileggi il file"), QKeySequence::Refresh, this, [this] {
        if (m_fisso)
            apriFile(m_csv);
        else
            segui(m_csv, m_testo, false, m_avvisoPercorso);
    });
    QMenu* classe = menuBar()->addMenu(QStringLiteral("Cla&sse"));
    classe->addAction(QStringLiteral("&Elenco alunni..."), this,
                      &FinestraRegistro::azioneElencoAlunni);
    QMenu* aiuto = menuBar()->addMenu(QStringLiteral("&?"));
    aiuto->addAction(QStringLiteral("&Informazioni"), this, [this] {
        QMessageBox::about(
            this, Titolo,
            QStringLiteral(
                "<b>%1</b><br>Versione %2<p>Mostra i risultati degli esercizi di Velmora di "
                "parole: il registro della classe, i progressi di ogni alunno e il "
                "riepilogo.</p><p>I risultati vengono letti dai file DatiLett.csv e DatiLett.txt "
                "della cartella indicata in percorso.txt: ogni esercizio compare una volta sola, "
                "anche se è scritto in uno solo dei due file. I nuovi esercizi compaiono da soli "
                "entro un paio di secondi. Il registro legge soltanto: non modifica mai i file "
                "dei risultati.</p>")
                .arg(Titolo, QStringLiteral(VELMORA_VERSIONE)));
    });
    aggiornaAzioni();
}

Scheda FinestraRegistro::schedaCorrente() const
{
    // The index is clamped into Scheda's range; with no tab, the -1 index maps to Registro.
    return Scheda(std::clamp(m_schede->currentIndex(), 0, NumeroSchede - 1));
}

void FinestraRegistro::mostraScheda(Scheda scheda)
{
    m_schede->setCurrentIndex(int(scheda));
}

void FinestraRegistro::aggiornaAzioni()
{
    // addTab on the empty tab widget emits currentChanged before costruisciMenu creates the
    // actions. This return covers that early call.
    if (!m_azionePdf)
        return;
    switch (schedaCorrente()) {
    case Scheda::Registro:
        m_azionePdf->setText(QStringLiteral("Esporta il registro in P&DF..."));
        m_azioneStampa->setText(QStringLiteral("S&tampa il registro..."));
        break;
    case Scheda::Alunno:
        m_azionePdf->setText(QStringLiteral("Esporta la pagina dell'alunno in P&DF..."));
        m_azioneStampa->setText(QStringLiteral("S&tampa la pagina dell'alunno..."));
        break;
    case Scheda::Riepilogo:
        m_azionePdf->setText(QStringLiteral("Esporta il riepilogo in P&DF..."));
        m_azioneStampa->setText(QStringLiteral("S&tampa il riepilogo..."));
        break;
    case Scheda::Errori:
        m_azionePdf->setText(QStringLiteral("Esporta gli errori per tipo in P&DF..."));
        m_azioneStampa->setText(QStringLiteral("S&tampa gli errori per tipo..."));
        break;
    }
    // Export and print actions are enabled only while no job is running.
    for (QAction* a : {m_azioneXlsx, m_azionePdf, m_azioneStampa, m_azioneSchede})
        a->setEnabled(m_lavoro == nullptr);
}

QString FinestraRegistro::sorgente() const
{
    return m_sorgente->text();
}

QString FinestraRegistro::avviso() const
{
    return m_avviso->isVisible() || !m_avviso->text().isEmpty() ? m_avviso->text() : QString();
}

QString FinestraRegistro::stato() const
{
    return m_stato->text();
}

void FinestraRegistro::apriPredefinita()
{
    // Finds the results folder from percorso.txt in the system's places. Its notice, or a note
    // that no percorso.txt was found, becomes the path notice shown above the register.
    const CartellaRisultati c =
        leggiCartellaRisultati(LuoghiPercorso::dalSistema(m_cartellaLavoro));
    QString nota = c.avviso();
    if (nota.isEmpty() && c.filePercorso.isEmpty())
        nota = QStringLiteral("Non ho trovato percorso.txt: leggo la cartella predefinita.");
    // Follows both results files of that folder, not as a fixed file.
    segui(c.file(FileCsv, m_cartellaLavoro), c.file(FileTesto, m_cartellaLavoro), false, nota);
}

void FinestraRegistro::apriCartella(const QString& cartella)
{
    const QDir d(cartella);
    // Uses both standard file names inside the chosen folder, with no notice.
    segui(d.filePath(FileCsv), d.filePath(FileTesto), false, {});
}

void FinestraRegistro::apriFile(const QString& file)
{
    // The one file is given for both formats and followed as fixed.
    segui(file, file, true, {});
}

void FinestraRegistro::segui(const QString& csv, const QString& testo, bool fisso,
                             const QString& avvisoPercorso)
{
    // Everything tied to the previous source is reset before anything is read, so nothing of the
    // old files mixes with the new ones.
    m_csv = csv;
    m_testo = testo;
    m_fisso = fisso;
    // The folder of the CSV path. For a fixed file this is the file's own folder, where alunni.txt
    // is then looked for.
    m_cartella = QFileInfo(csv).absolutePath();
    m_avvisoPercorso = avvisoPercorso;
    m_ultimaLettura.clear();
    m_file = {};
    m_visto = {};
    m_errori.svuota();
    m_fileErrori = {};
    m_illeggibiliErrori = 0;
    m_righeCollegate = 0;
    m_erroriInCoda.clear();
    // Readings of the source followed before are told apart by their generation.
    ++m_generazione;
    // An empty reading marked daCapo empties the model at once.
    Lettura vuota;
    vuota.daCapo = true;
    m_modello->applica(vuota);
    // Reads the class list beside the results, waiting up to AttesaElencoMs for it.
    aggiornaElenco(AttesaElencoMs);
    aggiornaSorgente();
    // The watcher receives the new generation, and every reading it sends back carries it.
    m_sorveglianza.segui(csv, testo, fisso, m_generazione);
}

QString FinestraRegistro::nomeCartella() const
{
    const QString nome = QFileInfo(m_cartella).fileName();
    // A root folder has no name, so the full path is shown instead.
    return nome.isEmpty() ? nativo(m_cartella) : nome;
}

void FinestraRegistro::aggiornaSorgente()
{
    QStringList file;
    // Only files present now are listed. Names are HTML-escaped because the label shows rich text.
    for (const StatoFile& s : m_file)
        if (s.presente())
            file << QStringLiteral("<b>%1</b>").arg(QFileInfo(s.file).fileName().toHtmlEscaped());
    // With no file present, the label shows the fixed file's name, or an ellipsis while a folder's
    // files are awaited.
    if (file.isEmpty())
        file << (m_fisso
                     ? QStringLiteral("<b>%1</b>").arg(QFileInfo(m_csv).fileName().toHtmlEscaped())
                     : QStringLiteral("…"));
    m_sorgente->setText(
        QStringLiteral("Cartella: <b>%1</b> &nbsp;·&nbsp; File: %2")
            .arg(nativo(m_cartella).toHtmlEscaped(), file.join(QStringLiteral(" e "))));
    setWindowTitle(QStringLiteral("%1 — %2").arg(
        m_fisso ? QFileInfo(m_csv).fileName() : nomeCartella(), Titolo));
}

void FinestraRegistro::mostraLettura(const Lettura& l)
{
    if (l.generazione != m_generazione)
        return; // a reading of the source followed before the teacher chose another
    m_modello->applica(l);
    if (!l.finita) {
        // A long file: the table fills when it is all read; meanwhile, how far the reading is.
        m_caricamento->setValue(int(l.avanzamento * 100));
        m_caricamento->show();
        m_stato->setText(
            QStringLiteral("Lettura dei risultati in corso: %1 %").arg(int(l.avanzamento * 100)));
        return;
    }
    m_caricamento->hide();
    m_file = l.file;
    // m_visto stays true once a file has been present. messaggioLettura uses it to tell a file
    // that stopped being readable from one that never existed.
    for (size_t f = 0; f < m_file.size(); ++f)
        m_visto[f] = m_visto[f] || m_file[f].presente();
    // The time is recorded only for readings that changed something, so it tells when the register
    // last changed.
    if (l.cambiata())
        m_ultimaLettura = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    aggiornaSorgente();
    QStringList avvisi;
    if (!m_avvisoPercorso.isEmpty())
        avvisi << m_avvisoPercorso;
    const QString lettura = messaggioLettura();
    if (!lettura.isEmpty())
        avvisi << lettura;
    // The percorso.txt notice comes first, then the reading's message, separated by a blank line.
    // The yellow box hides when both are empty.
    m_avviso->setText(avvisi.join(QStringLiteral("\n\n")));
    m_avviso->setVisible(!avvisi.isEmpty());
    aggiornaStato();
    emit letturaMostrata();
}

void FinestraRegistro::mostraErrori(std::shared_ptr<LetturaErrori> l)
{
    // Readings of an earlier source are dropped.
    if (l->generazione != m_generazione)
        return;
    // An export or printing reads the wrong keys from its thread: they change after it.
    if (m_modello->sospeso()) {
        // A restart makes the readings already queued obsolete, so they are dropped before it is
        // queued.
        if (l->daCapo)
            m_erroriInCoda.clear();
        m_erroriInCoda.push_back(std::move(l));
        return;
    }
    // A restart empties the wrong keys and their count of unreadable rows; otherwise both
    // accumulate.
    if (l->daCapo) {
        m_errori.svuota();
        m_illeggibiliErrori = 0;
    }
    m_fileErrori = l->file;
    m_illeggibiliErrori += l->file.illeggibili;
    // Decided before the batch is moved into m_errori, which empties it.
    const bool nuove = !l->lotto.righe.empty() || l->daCapo;
    m_errori.aggiungi(std::move(l->lotto));
    // The wrong keys are linked to the register's rows, and m_righeCollegate records how many rows
    // have been seen, for collegaErrori.
    m_errori.collega(m_modello->registro());
    m_righeCollegate = m_modello->registro().righe().size();
    aggiornaStato();
    // Views are rebuilt only when rows arrived or everything restarted.
    if (nuove)
        aggiornaViste();
}

void FinestraRegistro::collegaErrori()
{
    const size_t righe = m_modello->registro().righe().size();
    // Fewer rows: the register was read again from the start, its rows are other rows now.
    if (righe < m_righeCollegate)
        m_errori.scollega();
    // For example, with 1200 rows linked and a re-read now holding 300, everything is unlinked and
    // then linked again against the new rows.
    m_errori.collega(m_modello->registro());
    m_righeCollegate = righe;
}

QString FinestraRegistro::messaggioLettura() const
{
    const QString cartella = nativo(m_cartella);
    // Whether the register holds rows decides between "no longer readable, showing what was read"
    // and a plain "cannot read".
    const bool conRisultati = !m_modello->registro().righe().empty();
    QStringList messaggi;
    bool mancaTutto = true;
    const StatoFile* letto = nullptr;
    for (size_t f = 0; f < m_file.size(); ++f) {
        const StatoFile& s = m_file[f];
        // Files the watcher does not follow play no part.
        if (!s.seguito)
            continue;
        if (s.presente()) {
            mancaTutto = false;
            // The first present file is kept, to name it in the empty-file messages.
            letto = letto ? letto : &s;
            continue;
        }
        // A missing file that was never seen adds no message here, since the other file may hold
        // all the results and aggiornaStato mentions it. One seen before, with results on screen,
        // is reported as lost.
        if (s.stato == StatoFile::Stato::NonLeggibile || (conRisultati && m_visto[f])) {
            mancaTutto = false;
            messaggi << (conRisultati && m_visto[f]
                             ? QStringLiteral("Non riesco più a leggere il file %1%2: mostro i "
                                              "risultati letti fino alle %3. Riprendo da solo "
                                              "appena il file torna leggibile.")
                                   .arg(nativo(s.file),
                                        s.errore.isEmpty() ? QString()
                                                           : QStringLiteral(" (%1)").arg(s.errore),
                                        m_ultimaLettura)
                             : QStringLiteral("Non riesco a leggere il file %1: %2.")
                                   .arg(nativo(s.file), s.errore));
        }
    }
    // No followed file is present and none is unreadable. The checks come in order: the folder is
    // missing, the fixed file is missing, or no results exist yet.
    if (mancaTutto) {
        const bool senzaCartella =
            std::any_of(m_file.begin(), m_file.end(), [](const StatoFile& s) {
                return s.seguito && s.stato == StatoFile::Stato::CartellaMancante;
            });
        if (senzaCartella)
            return QStringLiteral("La cartella dei risultati %1 non esiste. I risultati "
                                  "compariranno qui quando un alunno avrà finito un esercizio; per "
                                  "leggere un'altra cartella usa File › Apri cartella.")
                .arg(cartella);
        if (m_fisso)
            return QStringLiteral("Il file %1 non esiste.").arg(nativo(m_csv));
        return QStringLiteral("Nella cartella %1 non ci sono ancora risultati (né %2 né %3). "
                              "Compariranno qui appena un alunno finisce un esercizio.")
            .arg(cartella, FileCsv, FileTesto);
    }
    // A file was read but gave no rows. Unreadable rows point to a file of another kind; none
    // point to an empty file.
    if (!conRisultati && letto && messaggi.isEmpty()) {
        if (m_modello->illeggibili() > 0)
            return QStringLiteral("Il file %1 non contiene risultati leggibili: forse non è un "
                                  "file dei risultati di Velmora di parole.")
                .arg(nativo(letto->file));
        return QStringLiteral("Il file %1 non contiene ancora risultati.").arg(nativo(letto->file));
    }
    return messaggi.join(QStringLiteral("\n\n"));
}

void FinestraRegistro::aggiornaStato()
{
    const Registro& r = m_modello->registro();
    // The parts are joined with spaced dots, as in "120 esercizi di 18 alunni  ·  40 mostrati dai
    // filtri".
    const qsizetype tutti = qsizetype(r.righe().size());
    const qsizetype mostrati = m_modello->rowCount();
    QStringList parti;
    parti << plurale(tutti, QStringLiteral("esercizio"), QStringLiteral("esercizi")) +
                 QStringLiteral(" di ") +
                 plurale(r.numeroAlunni(), QStringLiteral("alunno"), QStringLiteral("alunni"));
    // Recorded names that match no pupil of the class list.
    if (const qsizetype fuori = r.fuoriElenco(); fuori > 0)
        parti << plurale(fuori, QStringLiteral("nome non è nell'elenco degli alunni"),
                         QStringLiteral("nomi non sono nell'elenco degli alunni"));
    if (mostrati != tutti)
        parti << QStringLiteral("%1 mostrati dai filtri").arg(mostrati);
    const StatoFile& csv = m_file[size_t(Formato::Csv)];
    const StatoFile& testo = m_file[size_t(Formato::Testo)];
    for (Formato f : {Formato::Csv, Formato::Testo}) {
        const StatoFile& s = m_file[size_t(f)];
        const QString nome = s.file.isEmpty() ? QString() : QFileInfo(s.file).fileName();
        // Exercises the register holds that are missing from this file.
        const qsizetype mancanti = r.mancantiNel(f);
        if (mancanti > 0)
            parti << QStringLiteral("%1 in %2")
                         .arg(mancanti == 1 ? QStringLiteral("1 esercizio manca")
                                            : QStringLiteral("%1 esercizi mancano").arg(mancanti),
                              nome);
        // A file the model found re-saved by a spreadsheet, whose dates are read day first.
        if (m_modello->risalvato(f))
            parti << QStringLiteral("%1 è stato salvato di nuovo da un foglio di calcolo: date "
                                    "lette come giorno/mese/anno")
                         .arg(nome);
        // The file name also exists beside it in another spelling; the part names the one that is
        // read.
        if (!s.altraGrafia.isEmpty())
            parti << QStringLiteral("c'è anche %1: leggo %2")
                         .arg(QFileInfo(s.altraGrafia).fileName(), nome);
    }
    // Both files are followed, exercises are shown, and only one file is present. The absent one
    // is named here only if it was never seen, since a file seen before is reported by
    // messaggioLettura.
    if (csv.seguito && testo.seguito && tutti > 0 && csv.presente() != testo.presente()) {
        const StatoFile& assente = csv.presente() ? testo : csv;
        const StatoFile& presente = csv.presente() ? csv : testo;
        if (assente.stato == StatoFile::Stato::FileMancante && !m_visto[csv.presente() ? 1 : 0])
            parti << QStringLiteral("manca %1: leggo solo %2")
                         .arg(QFileInfo(assente.file).fileName(),
                              QFileInfo(presente.file).fileName());
    }
    if (m_modello->illeggibili() > 0)
        parti << plurale(m_modello->illeggibili(), QStringLiteral("riga non leggibile"),
                         QStringLiteral("righe non leggibili"));
    // A last line without its end is held back until it is complete.
    if (csv.rigaInAttesa || testo.rigaInAttesa)
        parti << QStringLiteral("l'ultima riga è incompleta: attendo la fine");
    // DatiErrori.csv: missing is normal (results of older versions); said only when damaged.
    const QString errori =
        m_fileErrori.file.isEmpty() ? FileErrori : QFileInfo(m_fileErrori.file).fileName();
    if (m_fileErrori.stato == StatoFile::Stato::NonLeggibile)
        parti << QStringLiteral("non riesco a leggere %1 (%2): gli errori per tipo possono "
                                "mancare")
                     .arg(errori, m_fileErrori.errore);
    if (m_illeggibiliErrori > 0)
        parti << QStringLiteral("%1 in %2")
                     .arg(plurale(m_illeggibiliErrori, QStringLiteral("riga non leggibile"),
                                  QStringLiteral("righe non leggibili")),
                          errori);
    if (!m_modello->inCaricamento()) {
        // Wrong keys with no matching exercise among the register's rows.
        const qint64 scollegati = m_errori.scollegati();
        if (scollegati > 0)
            parti << (scollegati == 1
                          ? QStringLiteral("1 errore di %1 senza il suo esercizio nei risultati")
                                .arg(errori)
                          : QStringLiteral("%1 errori di %2 senza il loro esercizio nei risultati")
                                .arg(scollegati)
                                .arg(errori));
        // Written by the exercise with its record; missing only where that write failed.
        const qint64 senza = m_errori.senzaDettaglio(m_modello->registro());
        if (senza > 0)
            parti << (senza == 1
                          ? QStringLiteral("1 esercizio con errori non ha il dettaglio in %1")
                                .arg(errori)
                          : QStringLiteral("%1 esercizi con errori non hanno il dettaglio "
                                           "in %2")
                                .arg(senza)
                                .arg(errori));
    }
    // Time of the last reading that changed something.
    if (!m_ultimaLettura.isEmpty())
        parti << QStringLiteral("aggiornato alle %1").arg(m_ultimaLettura);
    m_stato->setText(parti.join(QStringLiteral("  ·  ")));
}

void FinestraRegistro::aggiornaLivelli()
{
    // The chosen level is kept by its data and restored after the rebuild.
    const int scelto = m_filtroLivello->currentData().toInt();
    // Blocked so that clearing and refilling do not filter at each step.
    const QSignalBlocker blocco(m_filtroLivello);
    m_filtroLivello->clear();
    m_filtroLivello->addItem(QStringLiteral("Tutti i livelli"), 0);
    for (int n : m_modello->registro().livelli())
        m_filtroLivello->addItem(etichettaLivello(n - 10), n);
    const int i = m_filtroLivello->findData(scelto);
    // An unknown level falls back to index 0, all levels. The combo is blocked, so that change
    // does not filter by itself.
    m_filtroLivello->setCurrentIndex(std::max(0, i));
    // A level that vanished with a re-read file: show everything rather than nothing.
    if (i < 0 && m_modello->filtro().livello > 0)
        filtroCambiato();
}

void FinestraRegistro::aggiornaNomi()
{
    const Registro& r = m_modello->registro();
    m_nomiAlunni->clear();
    // The completion model lists pupils in alunniOrdinati order, each with its key under
    // RuoloChiave.
    for (quint32 id : r.alunniOrdinati()) {
        auto* voce = new QStandardItem(r.alunno(id).nome);
        voce->setData(r.alunno(id).chiave, CompletamentoAlunni::RuoloChiave);
        m_nomiAlunni->appendRow(voce);
    }
}

void FinestraRegistro::azioneElencoAlunni()
{
    // Proposals and merges read the register: it must not change while the dialog is open.
    m_modello->sospendi();
    // The dialog writes alunni.txt in the results folder; exec() blocks until it closes.
    DialogoElencoAlunni dialogo(QDir(m_cartella).filePath(FileAlunni), m_modello->registro(), this);
    const bool salvato = dialogo.exec() == QDialog::Accepted;
    // Resumed whether the list was saved or not.
    m_modello->riprendi();
    if (salvato) {
        // The saved list is read back at once, waiting up to AttesaElencoMs, rather than at the
        // next periodic check.
        aggiornaElenco(AttesaElencoMs);
        statusBar()->showMessage(QStringLiteral("Elenco degli alunni salvato in %1.")
                                     .arg(nativo(QDir(m_cartella).filePath(FileAlunni))),
                                 8000);
    }
}

void FinestraRegistro::aggiornaElenco(int attesaMs)
{
    if (m_cartella.isEmpty())
        return;
    // Read through m_letturaElenco, waiting up to attesaMs; the periodic check passes 0.
    const ElencoAlunni e = m_letturaElenco.leggi(QDir(m_cartella).filePath(FileAlunni), attesaMs);
    // Applied only when it differs from the register's current list. The status line is redone
    // only when impostaElenco reports success.
    if (e.alunni != m_modello->registro().anagrafe().elenco() && m_modello->impostaElenco(e.alunni))
        aggiornaStato();
}

QWidget* FinestraRegistro::schedaRiepilogo()
{
    m_usaSenzaEsercizi->setObjectName(QStringLiteral("usaSenzaEsercizi"));
    m_senzaEsercizi->setObjectName(QStringLiteral("senzaEsercizi"));
    m_senzaEsercizi->setCalendarPopup(true);
    m_senzaEsercizi->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Defaults to GiorniRecenti days before today, disabled until its box is ticked.
    m_senzaEsercizi->setDate(QDate::currentDate().addDays(-GiorniRecenti));
    m_senzaEsercizi->setEnabled(false);
    // Either control marks the summary stale; the summary is rebuilt now only if it is the tab on
    // screen.
    const auto cambiato = [this] {
        m_senzaEsercizi->setEnabled(m_usaSenzaEsercizi->isChecked());
        m_vistePronte[int(Scheda::Riepilogo)] = false;
        aggiornaViste(m_schede->currentIndex());
    };
    connect(m_usaSenzaEsercizi, &QCheckBox::toggled, this, cambiato);
    connect(m_senzaEsercizi, &QDateEdit::dateChanged, this, cambiato);
    auto* scheda = new QWidget;
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(m_usaSenzaEsercizi);
    filtro->addWidget(m_senzaEsercizi);
    filtro->addStretch(1);
    auto* colonna = new QVBoxLayout(scheda);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->addLayout(filtro);
    colonna->addWidget(m_tabellaRiepilogo, 1);
    return scheda;
}

Filtro FinestraRegistro::filtroSenzaAlunno() const
{
    Filtro f;
    // Level 0 means all levels; unticked bounds stay null dates.
    f.livello = m_filtroLivello->currentData().toInt();
    if (m_usaDa->isChecked())
        f.da = m_da->date();
    if (m_usaA->isChecked())
        f.a = m_a->date();
    return f;
}

void FinestraRegistro::filtroCambiato()
{
    // Stops a pending delayed run, so Return or another filter change is not followed by a second
    // pass.
    m_ritardoFiltro.stop();
    Filtro f = filtroSenzaAlunno();
    f.alunno = m_filtroAlunno->text();
    m_modello->impostaFiltro(f);
    aggiornaStato();
    aggiornaViste();
}

QString FinestraRegistro::descrizioneFiltro() const
{
    QStringList d;
    const Filtro& f = m_modello->filtro();
    // Gives, for example, alunno: "ros", followed by the level and date bounds, comma-separated;
    // with no filter it gives "tutti gli esercizi".
    if (!f.alunno.trimmed().isEmpty())
        d << QStringLiteral("alunno: \"%1\"").arg(f.alunno.trimmed());
    if (f.livello > 0)
        d << etichettaLivello(f.livello - 10);
    if (!f.da.isNull())
        d << QStringLiteral("dal %1").arg(f.da.toString(QStringLiteral("dd/MM/yyyy")));
    if (!f.a.isNull())
        d << QStringLiteral("al %1").arg(f.a.toString(QStringLiteral("dd/MM/yyyy")));
    return d.isEmpty() ? QStringLiteral("tutti gli esercizi") : d.join(QStringLiteral(", "));
}

void FinestraRegistro::aggiornaViste()
{
    // Hidden pages are brought up to date when they are shown.
    m_vistePronte[int(Scheda::Alunno)] = false;
    m_vistePronte[int(Scheda::Riepilogo)] = false;
    m_vistePronte[int(Scheda::Errori)] = false;
    // Only the tab on screen is rebuilt now. The register tab is the model itself and has no entry
    // to reset.
    aggiornaViste(m_schede->currentIndex());
}

void FinestraRegistro::aggiornaViste(int scheda)
{
    // Out of range or already up to date: nothing to do.
    if (scheda < 0 || scheda >= NumeroSchede || m_vistePronte[scheda])
        return;
    m_vistePronte[scheda] = true;
    if (scheda == int(Scheda::Alunno)) {
        // The pupil page and its wrong keys use the level and date filters only, not the name
        // filter.
        const std::vector<quint32> righe = m_modello->registro().filtra(filtroSenzaAlunno());
        m_paginaAlunno->aggiorna(m_modello->registro(), righe);
        m_erroriAlunno->aggiorna(m_modello->registro(), m_errori, m_paginaAlunno->alunnoScelto(),
                                 righe);
    } else if (scheda == int(Scheda::Riepilogo)) {
        // The summary follows the register's current row order and admits the pupils the name
        // filter allows. With its box ticked, it also takes the inactivity date; otherwise a null
        // date.
        m_riepilogo->aggiorna(m_modello->registro(), m_modello->ordine(),
                              m_modello->registro().alunniAmmessi(m_modello->filtro().alunno),
                              QDate::currentDate(),
                              m_usaSenzaEsercizi->isChecked() ? m_senzaEsercizi->date() : QDate());
    } else if (scheda == int(Scheda::Errori)) {
        m_modelloErrori->aggiorna(m_modello->registro(), m_errori, m_modello->ordine());
    }
}

bool FinestraRegistro::mostraAlunno(const QString& nome)
{
    // When the tab changes, currentChanged rebuilds the pupil page before the pupil is looked up.
    m_schede->setCurrentIndex(int(Scheda::Alunno));
    const qint64 id = m_modello->registro().trovaAlunno(nome);
    // False for a name the register does not know, or a pupil the page does not take.
    return id >= 0 && m_paginaAlunno->scegli(quint32(id));
}

QString FinestraRegistro::nomeProposto(const QString& cosa, const QString& estensione) const
{
    // The cosa, the folder name and a dd-MM-yyyy date, with dashes because "/" is replaced in file
    // names: "Registro 3B dd-MM-yyyy.xlsx".
    return nomeSicuro(QStringLiteral("%1 %2 %3")
                          .arg(cosa, nomeCartella(),
                               QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")))) +
           estensione;
}

QString FinestraRegistro::piede() const
{
    // Page footer: the title and the file or folder being read.
    return QStringLiteral("%1 · %2").arg(Titolo, nativo(m_fisso ? m_csv : m_cartella));
}

std::unique_ptr<Documento> FinestraRegistro::documento(Scheda scheda, QString* errore)
{
    auto d = std::make_unique<Documento>();
    const Registro& r = m_modello->registro();
    const auto esercizi = [](qsizetype n) {
        return plurale(n, QStringLiteral("esercizio"), QStringLiteral("esercizi"));
    };
    switch (scheda) {
    case Scheda::Registro: {
        // The rows as the table shows them now; the register stays as it is until the end.
        auto righe = std::make_shared<std::vector<quint32>>(m_modello->ordine());
        d->titolo(QStringLiteral("Registro dei risultati"),
                  QStringLiteral("%1 · %2 · stampato il %3")
                      .arg(descrizioneFiltro(), esercizi(qsizetype(righe->size())), oggi()));
        TabellaStampa t;
        t.intestazioni = IntestazioniRegistro;
        t.pesi = PesiRegistro;
        t.righe = qint64(righe->size());
        // Rows are fetched by index when the page is laid out; the shared copy of the order lives
        // as long as the closure.
        t.riga = [&r, righe](qint64 i) {
            return ModelloRegistro::testi(r, r.righe()[(*righe)[size_t(i)]]);
        };
        d->tabella(std::move(t));
        break;
    }
    case Scheda::Alunno: {
        // Brought up to date first, so the chosen pupil, the chart and the summary match the
        // current filters.
        aggiornaViste(int(Scheda::Alunno));
        const qint64 alunno = m_paginaAlunno->alunnoScelto();
        if (alunno < 0) {
            if (errore)
                *errore = QStringLiteral("nessun alunno scelto");
            return nullptr;
        }
        auto suoi = std::make_shared<std::vector<quint32>>();
        // The pupil's rows under the level and date filters, oldest first.
        for (quint32 i : r.filtra(filtroSenzaAlunno()))
            if (r.righe()[i].alunno == quint32(alunno))
                suoi->push_back(i);
        r.ordina(*suoi, Colonna::Data, Qt::AscendingOrder);
        d->titolo(QStringLiteral("Progressi di %1").arg(m_paginaAlunno->nomeScelto()),
                  QStringLiteral("%1 · %2 · stampato il %3")
                      .arg(descrizioneFiltro(), esercizi(qsizetype(suoi->size())), oggi()));
        // The chart and the summary by level first, for whoever reads one page; the rows after.
        d->disegno(AltezzaGraficoMm, [serie = m_paginaAlunno->serie(),
                                      carattere = font()](QPainter& p, const QRectF& dove) {
            disegnaProgressi(p, dove, serie, carattere);
        });
        // The page's per-level rows are held in a shared list owned by the closure, so later
        // changes to the page do not reach the document.
        auto perLivello = std::make_shared<QList<QStringList>>(m_paginaAlunno->righeRiepilogo());
        TabellaStampa sintesi;
        sintesi.intestazioni = PaginaAlunno::intestazioniRiepilogo();
        sintesi.pesi = {10, 10, 14, 14, 14, 16};
        sintesi.colonneASinistra = 0;
        sintesi.righe = perLivello->size();
        sintesi.riga = [perLivello](qint64 i) { return (*perLivello)[i]; };
        d->tabella(std::move(sintesi));
        // Built here but added last, after the error chart and the words table.
        TabellaStampa elenco;
        elenco.intestazioni = IntestazioniRegistro;
        elenco.pesi = PesiRegistro;
        elenco.righe = qint64(suoi->size());
        elenco.riga = [&r, suoi](qint64 i) {
            return ModelloRegistro::testi(r, r.righe()[(*suoi)[size_t(i)]]);
        };
        // The wrong keys by kind, for the same pupil and filters; the chart names its groups.
        d->disegno(AltezzaGraficoErroriMm,
                   [punti = m_erroriAlunno->punti(), periodo = m_erroriAlunno->periodo(),
                    carattere = font()](QPainter& p, const QRectF& dove) {
                       disegnaErroriNelTempo(p, dove, punti, periodo, carattere);
                   });
        auto parole = std::make_shared<QList<QStringList>>(m_erroriAlunno->righeParole());
        // The words table and its heading appear only when the pupil has misspelt words.
        if (!parole->isEmpty()) {
            d->paragrafo(QStringLiteral("Le parole sbagliate più spesso (errori di ortografia):"));
            TabellaStampa t;
            t.intestazioni = ErroriAlunno::intestazioniParole();
            t.pesi = {30, 10, 25};
            t.righe = parole->size();
            t.riga = [parole](qint64 i) { return (*parole)[i]; };
            d->tabella(std::move(t));
        }
        d->paragrafo(QStringLiteral("Tutti gli esercizi, dal primo all'ultimo:"));
        d->tabella(std::move(elenco));
        break;
    }
    case Scheda::Riepilogo: {
        aggiornaViste(int(Scheda::Riepilogo));
        auto righe = std::make_shared<QList<QStringList>>();
        // Rows in the order the summary is sorted on screen, mapped back to the model's rows for
        // their texts.
        for (int i = 0; i < m_riepilogoOrdinato->rowCount(); ++i)
            *righe << m_riepilogo->testiRiga(
                m_riepilogoOrdinato->mapToSource(m_riepilogoOrdinato->index(i, 0)).row());
        d->titolo(QStringLiteral("Riepilogo della classe"),
                  QStringLiteral("%1 · %2 · stampato il %3")
                      .arg(descrizioneFiltro(),
                           plurale(righe->size(), QStringLiteral("riga"), QStringLiteral("righe")),
                           oggi()));
        TabellaStampa t;
        for (int c = 0; c < ModelloRiepilogo::Numero; ++c)
            t.intestazioni << ModelloRiepilogo::intestazione(c);
        t.pesi = {16, 13, 6, 16, 12, 7, 12, 12, 7};
        t.righe = righe->size();
        t.riga = [righe](qint64 i) { return (*righe)[i]; };
        d->tabella(std::move(t));
        break;
    }
    case Scheda::Errori: {
        aggiornaViste(int(Scheda::Errori));
        auto righe = std::make_shared<QList<QStringList>>();
        for (int i = 0; i < m_erroriOrdinati->rowCount(); ++i)
            *righe << m_modelloErrori->testiRiga(
                m_erroriOrdinati->mapToSource(m_erroriOrdinati->index(i, 0)).row());
        d->titolo(
            QStringLiteral("Errori per tipo"),
            QStringLiteral("%1 · %2 · stampato il %3")
                .arg(descrizioneFiltro(),
                     plurale(righe->size(), QStringLiteral("alunno"), QStringLiteral("alunni")),
                     oggi()));
        d->paragrafo(QStringLiteral(
            "Errori ogni 100 battute. Con * i tre valori più alti di ogni colonna. Ortografia: "
            "errori di scrittura; battitura: scivoloni delle dita."));
        // A page is too narrow for every kind: five kinds a table, the pupils in each.
        const int colonne = m_modelloErrori->columnCount();
        for (int da = ModelloErroriClasse::PrimaColonnaTipi; da < colonne; da += TipiPerTabella) {
            const int a = std::min(colonne, da + TipiPerTabella);
            TabellaStampa t;
            t.intestazioni << ModelloErroriClasse::intestazione(ModelloErroriClasse::Alunno);
            t.pesi << 16;
            for (int c = da; c < a; ++c) {
                t.intestazioni << ModelloErroriClasse::intestazione(c);
                t.pesi << 12;
            }
            t.righe = righe->size();
            t.riga = [righe, da, a](qint64 i) {
                // The first text of each row, followed by the texts at the positions of this
                // table's columns.
                return QStringList{(*righe)[i].first()} + (*righe)[i].mid(da, a - da);
            };
            d->tabella(std::move(t));
        }
        break;
    }
    }
    return d;
}

std::unique_ptr<Documento> FinestraRegistro::schedeClasse(QString* errore)
{
    const Registro& r = m_modello->registro();
    // Every sheet uses the level and date filters; the pupils come from the name filter through
    // alunniDelleSchede.
    const std::vector<quint32> righe = r.filtra(filtroSenzaAlunno());
    const std::vector<quint32> alunni =
        alunniDelleSchede(r, r.alunniAmmessi(m_modello->filtro().alunno));
    if (alunni.empty()) {
        if (errore)
            *errore = QStringLiteral("nessun alunno da stampare");
        return nullptr;
    }
    auto d = std::make_unique<Documento>();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QLocale italiano(QLocale::Italian);
    for (size_t k = 0; k < alunni.size(); ++k) {
        const SchedaAlunno s = schedaAlunno(r, m_errori, alunni[k], righe);
        // One pupil per page: every sheet after the first starts on a new page.
        if (k > 0)
            d->nuovaPagina();
        d->titolo(r.alunno(s.alunno).nome,
                  QStringLiteral("Velmora di parole · scheda per il colloquio · %1").arg(oggi()));
        // A pupil without exercises in the period gets only the title and this line.
        if (s.esercizi == 0) {
            d->paragrafo(QStringLiteral("Nel periodo scelto non ci sono esercizi."));
            continue;
        }
        QStringList livelli;
        for (int l : s.livelli)
            livelli << QString::number(l);
        // The weekly average is printed in the Italian locale with one decimal, so 2.5 prints as
        // 2,5.
        d->paragrafo(QStringLiteral("Esercizi fatti: %1, dal %2 al %3, in media %4 alla "
                                    "settimana.")
                         .arg(s.esercizi)
                         .arg(s.primo.toString(formato), s.ultimo.toString(formato),
                              italiano.toString(s.eserciziPerSettimana, 'f', 1)));
        d->paragrafo(s.livelli.size() == 1
                         ? QStringLiteral("Livello svolto: %1.").arg(livelli[0])
                         : QStringLiteral("Livelli svolti: %1; il più alto è il %2.")
                               .arg(livelli.join(QStringLiteral(", ")), livelli.last()));
        // Both speeds give a from-to sentence, the current one alone gives a single value, and
        // neither gives no sentence.
        if (s.velocitaInizio && s.velocitaOra)
            d->paragrafo(QStringLiteral("Velocità di scrittura: all'inizio %1 battute al minuto, "
                                        "adesso %2.")
                             .arg(*s.velocitaInizio)
                             .arg(*s.velocitaOra));
        else if (s.velocitaOra)
            d->paragrafo(
                QStringLiteral("Velocità di scrittura: %1 battute al minuto.").arg(*s.velocitaOra));
        if (s.tipi.isEmpty()) {
            d->paragrafo(QStringLiteral("Errori di scrittura: nessuno da segnalare."));
        } else {
            QStringList voci;
            for (qsizetype i = 0; i < s.tipi.size(); ++i) {
                const TipoFrequente& t = s.tipi[i];
                // Each item is numbered, as in "1. <kind>, per esempio in «word» (3 volte)"; the
                // example part is left out when the example is empty.
                voci << QStringLiteral("%1. %2%3 (%4)")
                            .arg(i + 1)
                            .arg(
                                tipoPerGenitori(t.tipo),
                                t.esempio.isEmpty()
                                    ? QString()
                                    : QStringLiteral(", per esempio in «%1»").arg(t.esempio),
                                plurale(t.volte, QStringLiteral("volta"), QStringLiteral("volte")));
            }
            d->paragrafo(QStringLiteral("Gli errori di scrittura più frequenti:\n") +
                         voci.join(QLatin1Char('\n')));
        }
        d->paragrafo(QStringLiteral("Nel grafico: sopra, quante battute al minuto in ogni "
                                    "esercizio; sotto, quanti errori. Ogni livello ha il suo "
                                    "segno."));
        // The chart draws the pupil's series over the same filtered rows.
        d->disegno(AltezzaGraficoSchedaMm, [serie = r.serieAlunno(s.alunno, righe),
                                            carattere = font()](QPainter& p, const QRectF& dove) {
            disegnaProgressi(p, dove, serie, carattere);
        });
    }
    return d;
}

void FinestraRegistro::iniziaLavoro(const QString& titolo, qint64 passi)
{
    // Until the end the register does not change: new readings wait.
    m_modello->sospendi();
    // QProgressDialog takes an int, so the step count is capped at INT_MAX.
    m_avanzamento = new QProgressDialog(titolo, QStringLiteral("Annulla"), 0,
                                        int(std::min<qint64>(passi, INT_MAX)), this);
    m_avanzamento->setObjectName(QStringLiteral("avanzamento"));
    m_avanzamento->setWindowTitle(Titolo);
    m_avanzamento->setWindowModality(Qt::NonModal); // the teacher may go on reading the register
    // The dialog is shown only if the job lasts beyond 400 ms.
    m_avanzamento->setMinimumDuration(400);
    // It neither closes nor resets on reaching the maximum, since the Excel export may raise its
    // maximum as it goes.
    m_avanzamento->setAutoClose(false);
    m_avanzamento->setAutoReset(false);
    // Cancel in the dialog reaches the job through m_annulla.
    connect(m_avanzamento, &QProgressDialog::canceled, this, &FinestraRegistro::annullaLavoro);
    aggiornaAzioni();
}

void FinestraRegistro::finisciLavoro(const QString& riuscito, const QString& errore, bool annullato)
{
    if (m_avanzamento) {
        // Disconnected so nothing the dialog emits while going away reaches this window.
        m_avanzamento->disconnect(this);
        m_avanzamento->deleteLater();
        m_avanzamento = nullptr;
    }
    // The job object is deleted through the event loop, since this runs from one of its signals.
    if (m_lavoro)
        m_lavoro->deleteLater();
    m_lavoro = nullptr;
    // m_annulla is cleared, so a later cancel does nothing.
    m_annulla = nullptr;
    // Resumed before the queue is replayed, because mostraErrori would queue the readings again
    // while suspended.
    m_modello->riprendi();
    // The wrong keys read meanwhile, once the register has its new rows.
    std::deque<std::shared_ptr<LetturaErrori>> inCoda;
    // Swapped out, so the member is empty during the replay.
    inCoda.swap(m_erroriInCoda);
    for (auto& l : inCoda)
        mostraErrori(std::move(l));
    aggiornaAzioni();
    if (annullato) {
        statusBar()->showMessage(QStringLiteral("Annullato."), 8000);
    } else if (errore.isEmpty()) {
        statusBar()->showMessage(riuscito, 8000);
    } else {
        // Not exec(): whoever waits for the end is not held up by the message.
        auto* m = new QMessageBox(QMessageBox::Warning, Titolo, errore, QMessageBox::Ok, this);
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->open();
    }
    // Emitted in every outcome, with the error text, which is empty on success.
    emit lavoroFinito(errore, annullato);
}

void FinestraRegistro::annullaLavoro()
{
    // With no job running there is nothing to cancel.
    if (m_annulla)
        m_annulla();
}

bool FinestraRegistro::avviaEsportazioneXlsx(const QString& percorso, QString* errore)
{
    const QString cartella = QFileInfo(percorso).absolutePath();
    QString motivo;
    // One job at a time, and the target folder must exist before the thread starts.
    if (m_lavoro)
        motivo = QStringLiteral("c'è già un'esportazione o una stampa in corso");
    else if (!QFileInfo(cartella).isDir())
        motivo = QStringLiteral("la cartella %1 non esiste").arg(nativo(cartella));
    if (!motivo.isEmpty()) {
        if (errore)
            *errore = motivo;
        return false;
    }
    // A copy of the visible row order, plus progress and result objects shared by the thread and
    // the window's handlers.
    const auto indici = std::make_shared<const std::vector<quint32>>(m_modello->ordine());
    const auto avanzamento = std::make_shared<Avanzamento>();
    const auto esito = std::make_shared<EsitoEsportazione>();
    iniziaLavoro(QStringLiteral("Esportazione in Excel di %1 righe…").arg(indici->size()),
                 qint64(indici->size()));
    const Registro* r = &m_modello->registro();
    const ErroriClasse* errori = &m_errori;
    // Off the window's thread: a million rows take seconds. The register and its wrong keys do
    // not change meanwhile (suspended), so reading them from there is safe.
    const std::vector<char> ammessi = r->alunniAmmessi(m_modello->filtro().alunno);
    const QDate oggi = QDate::currentDate();
    QThread* t = QThread::create([r, errori, indici, avanzamento, esito, percorso, ammessi, oggi] {
        *esito = esportaXlsx(fogliRegistro(*r, *indici, errori, oggi, ammessi), percorso,
                             avanzamento.get());
    });
    m_lavoro = t;
    // Parented to the thread object, so it is deleted with it.
    auto* segui = new QTimer(t);
    segui->setInterval(IntervalloAvanzamentoMs);
    // Polled every IntervalloAvanzamentoMs on the window's thread. The maximum starts at the row
    // count and grows when the export's total exceeds it.
    connect(segui, &QTimer::timeout, this, [this, avanzamento] {
        if (!m_avanzamento)
            return;
        // Every sheet's rows: the summary's too.
        if (avanzamento->totale > m_avanzamento->maximum())
            m_avanzamento->setMaximum(int(std::min<qint64>(avanzamento->totale, INT_MAX)));
        m_avanzamento->setValue(int(avanzamento->fatte.load()));
    });
    // Cancelling sets a flag that the export reads.
    m_annulla = [avanzamento] { avanzamento->annulla = true; };
    connect(t, &QThread::finished, this, [this, esito, percorso] {
        // An error is passed on only when the export was not cancelled and reported one.
        finisciLavoro(QStringLiteral("Salvato in %1 (%2).")
                          .arg(nativo(percorso), plurale(esito->fogli, QStringLiteral("foglio"),
                                                         QStringLiteral("fogli"))),
                      esito->annullata || esito->errore.isEmpty()
                          ? QString()
                          : nonSalvato(percorso, esito->errore),
                      esito->annullata);
    });
    segui->start();
    t->start();
    return true;
}

bool FinestraRegistro::avviaDocumento(std::unique_ptr<Documento> d,
                                      std::unique_ptr<Destinazione> destinazione,
                                      const QString& percorso)
{
    // Steps are counted before the document is moved into the job.
    const qint64 passi = d->passi();
    auto* lavoro = new LavoroStampa(std::move(destinazione), std::move(*d), piede(), this);
    m_lavoro = lavoro;
    iniziaLavoro(QStringLiteral("Preparazione delle pagine…"), passi);
    m_annulla = [lavoro] { lavoro->annulla(); };
    connect(lavoro, &LavoroStampa::avanzato, this, [this](qint64 fatti, int pagina) {
        if (!m_avanzamento)
            return;
        m_avanzamento->setLabelText(QStringLiteral("Pagina %1…").arg(pagina));
        // Capped at the maximum, which comes from the same step count.
        m_avanzamento->setValue(int(std::min<qint64>(fatti, m_avanzamento->maximum())));
    });
    connect(lavoro, &LavoroStampa::finito, this,
            [this, percorso](const QString& e, bool annullato) {
                // An empty path means printing; a path means a PDF file.
                const QString riuscito =
                    percorso.isEmpty() ? QStringLiteral("Inviato alla stampante.")
                                       : QStringLiteral("Salvato in %1.").arg(nativo(percorso));
                QString errore;
                if (!e.isEmpty())
                    errore = percorso.isEmpty()
                                 ? QStringLiteral("La stampa non è riuscita:\n%1.").arg(e)
                                 : nonSalvato(percorso, e);
                finisciLavoro(riuscito, errore, annullato);
            });
    lavoro->avvia();
    return true;
}

bool FinestraRegistro::avviaPdf(Scheda scheda, const QString& percorso, QString* errore)
{
    QString motivo;
    std::unique_ptr<Documento> d;
    std::unique_ptr<Destinazione> pdf;
    if (m_lavoro) {
        motivo = QStringLiteral("c'è già un'esportazione o una stampa in corso");
    } else if ((d = documento(scheda, &motivo))) {
        // Without a pupil chosen no file is made.
        const QString titolo =
            scheda == Scheda::Alunno
                ? QStringLiteral("Progressi di %1").arg(m_paginaAlunno->nomeScelto())
            : scheda == Scheda::Riepilogo ? QStringLiteral("Riepilogo della classe")
            : scheda == Scheda::Errori    ? QStringLiteral("Errori per tipo")
                                          : QStringLiteral("Registro dei risultati");
        // destinazionePdf is tried only once documento succeeded; documento leaves its reason in
        // motivo when the pupil tab has no pupil. A failure here also leaves pdf null with its
        // reason in motivo.
        pdf = destinazionePdf(percorso, titolo, &motivo);
    }
    // Busy, no document or no PDF: the reason goes back to the caller.
    if (!pdf) {
        if (errore)
            *errore = motivo;
        return false;
    }
    return avviaDocumento(std::move(d), std::move(pdf), percorso);
}

bool FinestraRegistro::avviaStampa(Scheda scheda, std::unique_ptr<QPrinter> stampante,
                                   QString* errore)
{
    QString motivo;
    std::unique_ptr<Documento> d;
    if (m_lavoro)
        motivo = QStringLiteral("c'è già un'esportazione o una stampa in corso");
    else
        d = documento(scheda, &motivo);
    if (!d) {
        if (errore)
            *errore = motivo;
        return false;
    }
    // The printer is handed over to the job's destination.
    return avviaDocumento(std::move(d), destinazioneStampante(std::move(stampante)), {});
}

bool FinestraRegistro::avviaSchedePdf(const QString& percorso, QString* errore)
{
    QString motivo;
    std::unique_ptr<Documento> d;
    std::unique_ptr<Destinazione> pdf;
    if (m_lavoro)
        motivo = QStringLiteral("c'è già un'esportazione o una stampa in corso");
    else if ((d = schedeClasse(&motivo)))
        pdf = destinazionePdf(percorso, QStringLiteral("Schede della classe"), &motivo);
    if (!pdf) {
        if (errore)
            *errore = motivo;
        return false;
    }
    return avviaDocumento(std::move(d), std::move(pdf), percorso);
}

bool FinestraRegistro::avviaStampaSchede(std::unique_ptr<QPrinter> stampante, QString* errore)
{
    QString motivo;
    std::unique_ptr<Documento> d;
    if (m_lavoro)
        motivo = QStringLiteral("c'è già un'esportazione o una stampa in corso");
    else
        d = schedeClasse(&motivo);
    if (!d) {
        if (errore)
            *errore = motivo;
        return false;
    }
    return avviaDocumento(std::move(d), destinazioneStampante(std::move(stampante)), {});
}

void FinestraRegistro::azioneStampaSchede()
{
    // The print dialog offers a PDF file too.
    auto stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    stampante->setPageSize(QPageSize(QPageSize::A4));
    stampante->setOutputFileName(
        QDir(cartellaDocumenti())
            .filePath(nomeProposto(QStringLiteral("Schede"), QStringLiteral(".pdf"))));
    // Native format, so the dialog opens on a printer. Choosing PDF there switches the format,
    // which is checked after the dialog closes.
    stampante->setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialogo(stampante.get(), this);
    dialogo.setWindowTitle(QStringLiteral("Stampa schede della classe"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QString errore;
    // The file name was proposed in the documents folder and may have been changed in the dialog.
    const bool pdf = stampante->outputFormat() == QPrinter::PdfFormat;
    const QString file = stampante->outputFileName();
    if (pdf) {
        // Written beside the file and put in its place when whole, as the other PDFs.
        if (!avviaSchedePdf(file, &errore))
            QMessageBox::warning(this, Titolo, nonSalvato(file, errore));
        return;
    }
    if (!avviaStampaSchede(std::move(stampante), &errore))
        QMessageBox::warning(this, Titolo,
                             QStringLiteral("La stampa non è riuscita:\n%1.").arg(errore));
}

void FinestraRegistro::azioneApriCartella()
{
    // Starts in the folder being read; cancelling gives an empty path.
    const QString c = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Apri la cartella dei risultati"), m_cartella);
    if (!c.isEmpty())
        apriCartella(c);
}

void FinestraRegistro::azioneCartellaRisultati()
{
    const LuoghiPercorso luoghi = LuoghiPercorso::dalSistema(m_cartellaLavoro);
    // Starts in the folder of the results file that percorso.txt points to now.
    const QString scelta = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Cartella dei risultati"),
        QFileInfo(leggiCartellaRisultati(luoghi).file(FileCsv, m_cartellaLavoro)).absolutePath());
    if (scelta.isEmpty())
        return;
    // Shows the user's percorso.txt that would be written and the command for every user of the
    // computer. The text can be selected to copy the command.
    QMessageBox domanda(
        QMessageBox::Question, Titolo,
        QStringLiteral("Gli esercizi e il registro di questo utente useranno la cartella\n%1\n\n"
                       "Lo scrivo in %2?\n\nPer tutti gli utenti di questo computer, un tecnico "
                       "esegue invece:\n%3")
            .arg(nativo(scelta), nativo(QDir(luoghi.configUtente).filePath(FilePercorso)),
                 comandoPercorsoLaboratorio(luoghi, scelta)),
        QMessageBox::Yes | QMessageBox::No, this);
    domanda.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (domanda.exec() != QMessageBox::Yes)
        return;
    QString errore;
    const QString scritto = scriviPercorsoUtente(luoghi, scelta, &errore);
    // Read again after writing: a percorso.txt found earlier in the search takes precedence over
    // the one just written.
    const QString vale = leggiCartellaRisultati(luoghi).filePercorso;
    if (scritto.isEmpty())
        QMessageBox::warning(
            this, Titolo, QStringLiteral("Non ho potuto scrivere percorso.txt: %1.").arg(errore));
    else if (vale != scritto)
        QMessageBox::information(
            this, Titolo,
            QStringLiteral("Ho scritto %1, ma vale ancora %2, che viene prima.")
                .arg(nativo(scritto), nativo(vale)));
    // The default folder is reopened after a Yes, whether the write succeeded or not.
    apriPredefinita();
}

void FinestraRegistro::azioneApriFile()
{
    // Starts in the folder being read. The filter lists upper-case extensions too, for systems
    // where it is case-sensitive.
    const QString f = QFileDialog::getOpenFileName(
        this, QStringLiteral("Apri un file dei risultati"), m_cartella,
        QStringLiteral("File dei risultati (*.csv *.txt *.CSV *.TXT);;Tutti i file (*)"));
    if (!f.isEmpty())
        apriFile(f);
}

bool FinestraRegistro::alunnoScelto(bool serve)
{
    // Rebuilt first, so the chosen pupil is current.
    aggiornaViste(int(Scheda::Alunno));
    if (!serve || m_paginaAlunno->alunnoScelto() >= 0)
        return true;
    m_schede->setCurrentIndex(int(Scheda::Alunno));
    QMessageBox::information(this, Titolo,
                             QStringLiteral("Scegli prima un alunno nella pagina dei progressi."));
    return false;
}

bool FinestraRegistro::registroLungoConfermato()
{
    const int righe = m_modello->rowCount();
    // Only the register tab asks; 5000 rows or fewer pass without a question.
    if (schedaCorrente() != Scheda::Registro || righe <= RigheSenzaDomanda)
        return true;
    QMessageBox domanda(QMessageBox::Question, Titolo,
                        QStringLiteral("Il registro mostrato ha %1 righe: sono circa %2 pagine.\n"
                                       "Con i filtri (alunno, livello, date) puoi stamparne solo "
                                       "una parte.")
                            .arg(righe)
                            .arg(righe / RighePerPagina + 1),
                        QMessageBox::NoButton, this);
    QPushButton* tutto =
        domanda.addButton(QStringLiteral("Tutto il registro"), QMessageBox::AcceptRole);
    domanda.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    domanda.exec();
    // True only for "Tutto il registro"; Annulla or closing the box gives false.
    return domanda.clickedButton() == tutto;
}

QString FinestraRegistro::chiediFile(const QString& titolo, const QString& nome,
                                     const QString& filtro, const QString& estensione)
{
    const QString p = QFileDialog::getSaveFileName(
        this, titolo, QDir(cartellaDocumenti()).filePath(nome), filtro);
    // Starts in the documents folder with the proposed name; the extension is added when missing.
    return p.isEmpty() ? QString() : conEstensione(p, estensione);
}

void FinestraRegistro::azioneEsportaXlsx()
{
    const QString p =
        chiediFile(QStringLiteral("Esporta in Excel"),
                   nomeProposto(QStringLiteral("Registro"), QStringLiteral(".xlsx")),
                   QStringLiteral("Cartella di lavoro Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    QString errore;
    // A cancelled file dialog gives an empty path, and nothing happens.
    if (!p.isEmpty() && !avviaEsportazioneXlsx(p, &errore))
        QMessageBox::warning(this, Titolo, nonSalvato(p, errore));
}

void FinestraRegistro::azioneEsportaPdf()
{
    const Scheda scheda = schedaCorrente();
    if (!alunnoScelto(scheda == Scheda::Alunno) || !registroLungoConfermato())
        return;
    // The pupil tab's file is named after the pupil; the others are named after what they show,
    // the folder and the date.
    const QString nome =
        scheda == Scheda::Alunno
            ? nomeSicuro(QStringLiteral("Progressi %1").arg(m_paginaAlunno->nomeScelto())) +
                  QStringLiteral(".pdf")
            : nomeProposto(scheda == Scheda::Riepilogo ? QStringLiteral("Riepilogo")
                           : scheda == Scheda::Errori  ? QStringLiteral("Errori per tipo")
                                                       : QStringLiteral("Registro"),
                           QStringLiteral(".pdf"));
    const QString p = chiediFile(QStringLiteral("Esporta in PDF"), nome,
                                 QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral(".pdf"));
    QString errore;
    if (!p.isEmpty() && !avviaPdf(scheda, p, &errore))
        QMessageBox::warning(this, Titolo, nonSalvato(p, errore));
}

void FinestraRegistro::azioneStampa()
{
    const Scheda scheda = schedaCorrente();
    if (!alunnoScelto(scheda == Scheda::Alunno) || !registroLungoConfermato())
        return;
    auto stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    stampante->setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialogo(stampante.get(), this);
    // The title comes from the action's text without its mnemonic and dots: "S&tampa il
    // registro..." gives "Stampa il registro".
    dialogo.setWindowTitle(
        m_azioneStampa->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QString errore;
    if (!avviaStampa(scheda, std::move(stampante), &errore))
        QMessageBox::warning(this, Titolo,
                             QStringLiteral("La stampa non è riuscita:\n%1.").arg(errore));
}

} // namespace velmora::registro
