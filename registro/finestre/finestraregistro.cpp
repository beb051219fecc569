// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/finestraregistro.h"

#include "registro/esportazione.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/finestre/modelloriepilogo.h"
#include "registro/finestre/paginaalunno.h"
#include "registro/finestre/stampa.h"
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
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace velmora::registro {

namespace {
const QString Titolo = QStringLiteral("Registro risultati Velmora");
constexpr int RitardoFiltroMs = 200; // typing a name filters once the teacher pauses
enum Scheda { SchedaRegistro, SchedaAlunno, SchedaRiepilogo };
// A register longer than this many rows (about a hundred pages) is printed only when confirmed.
constexpr int RigheSenzaDomanda = 5000;
constexpr int RighePerPagina = 48; // A4 with the register's font and margins

// A wait cursor while the window works without returning to the event loop.
struct CursoreAttesa
{
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
    CursoreAttesa(const CursoreAttesa&) = delete;
    CursoreAttesa& operator=(const CursoreAttesa&) = delete;
};

QString nativo(const QString& percorso)
{
    return QDir::toNativeSeparators(percorso);
}

QString plurale(qsizetype n, const QString& uno, const QString& molti)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? uno : molti);
}

QTableView* nuovaTabella()
{
    auto* t = new QTableView;
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAlternatingRowColors(true);
    t->setSortingEnabled(true);
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

void larghezze(QTableView* t, const QList<int>& caratteri)
{
    const int c = t->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < caratteri.size(); ++i)
        t->setColumnWidth(i, caratteri[i] * c + 24);
}
} // namespace

FinestraRegistro::FinestraRegistro(const QString& cartellaLavoro, OpzioniSorveglianza opzioni,
                                   QWidget* parent)
    : QMainWindow(parent), m_cartellaLavoro(cartellaLavoro), m_sorveglianza(opzioni),
      m_modello(new ModelloRegistro(this)), m_riepilogo(new ModelloRiepilogo(this)),
      m_riepilogoOrdinato(new OrdineRiepilogo(this)), m_sorgente(new QLabel), m_avviso(new QLabel),
      m_stato(new QLabel), m_filtroAlunno(new QLineEdit), m_nomiAlunni(new QStringListModel(this)),
      m_filtroLivello(new QComboBox), m_usaDa(new QCheckBox(QStringLiteral("&Dal"))),
      m_da(new QDateEdit), m_usaA(new QCheckBox(QStringLiteral("&Al"))), m_a(new QDateEdit),
      m_schede(new QTabWidget), m_tabella(nuovaTabella()), m_paginaAlunno(new PaginaAlunno),
      m_tabellaRiepilogo(nuovaTabella())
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
    m_avviso->hide();
    m_stato->setObjectName(QStringLiteral("stato"));

    // Filters.
    m_filtroAlunno->setObjectName(QStringLiteral("filtroAlunno"));
    m_filtroAlunno->setPlaceholderText(QStringLiteral("nome o parte del nome"));
    m_filtroAlunno->setClearButtonEnabled(true);
    auto* completamento = new QCompleter(m_nomiAlunni, this);
    completamento->setCaseSensitivity(Qt::CaseInsensitive);
    completamento->setFilterMode(Qt::MatchContains);
    m_filtroAlunno->setCompleter(completamento);
    m_filtroLivello->setObjectName(QStringLiteral("filtroLivello"));
    m_filtroLivello->addItem(QStringLiteral("Tutti i livelli"), -1);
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
    auto* etichettaLivello = new QLabel(QStringLiteral("Li&vello:"));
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

    m_ritardoFiltro.setSingleShot(true);
    m_ritardoFiltro.setInterval(RitardoFiltroMs);
    connect(&m_ritardoFiltro, &QTimer::timeout, this, &FinestraRegistro::filtroCambiato);
    connect(m_filtroAlunno, &QLineEdit::textChanged, &m_ritardoFiltro, qOverload<>(&QTimer::start));
    connect(m_filtroAlunno, &QLineEdit::returnPressed, this, &FinestraRegistro::filtroCambiato);
    connect(m_filtroLivello, &QComboBox::currentIndexChanged, this,
            &FinestraRegistro::filtroCambiato);
    const auto estremo = [this](QCheckBox* usa, QDateEdit* data, bool primo) {
        connect(usa, &QCheckBox::toggled, this, [this, data, primo](bool attivo) {
            data->setEnabled(attivo);
            // Start from the first or last day of the records, not from today.
            const auto& righe = m_modello->registro().righe();
            if (attivo && !righe.empty()) {
                const auto [min, max] = std::minmax_element(
                    righe.begin(), righe.end(),
                    [](const Riga& x, const Riga& y) { return x.giorno < y.giorno; });
                const QSignalBlocker blocco(data);
                data->setDate(QDate::fromJulianDay(primo ? min->giorno : max->giorno));
            }
            filtroCambiato();
        });
        connect(data, &QDateEdit::dateChanged, this, &FinestraRegistro::filtroCambiato);
    };
    estremo(m_usaDa, m_da, true);
    estremo(m_usaA, m_a, false);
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
    m_tabella->sortByColumn(int(Colonna::Data), Qt::DescendingOrder);
    connect(m_tabella, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        m_schede->setCurrentIndex(SchedaAlunno);
        m_paginaAlunno->scegli(m_modello->alunnoDellaRiga(i.row()));
    });

    m_riepilogoOrdinato->setSourceModel(m_riepilogo);
    m_riepilogoOrdinato->setSortRole(ModelloRiepilogo::RuoloOrdine);
    m_tabellaRiepilogo->setObjectName(QStringLiteral("tabellaRiepilogo"));
    m_tabellaRiepilogo->setModel(m_riepilogoOrdinato);
    larghezze(m_tabellaRiepilogo, {28, 7, 8, 14, 12, 12, 16});
    m_tabellaRiepilogo->horizontalHeader()->setSectionResizeMode(ModelloRiepilogo::Alunno,
                                                                 QHeaderView::Stretch);
    m_tabellaRiepilogo->sortByColumn(ModelloRiepilogo::Alunno, Qt::AscendingOrder);

    m_schede->setObjectName(QStringLiteral("schede"));
    m_schede->addTab(m_tabella, QStringLiteral("&Registro"));
    m_schede->addTab(m_paginaAlunno, QStringLiteral("&Progressi dell'alunno"));
    m_schede->addTab(m_tabellaRiepilogo, QStringLiteral("Riepilogo della &classe"));
    connect(m_schede, &QTabWidget::currentChanged, this,
            qOverload<int>(&FinestraRegistro::aggiornaViste));

    auto* centrale = new QWidget;
    auto* colonna = new QVBoxLayout(centrale);
    colonna->addWidget(m_sorgente);
    colonna->addWidget(m_avviso);
    colonna->addLayout(filtri);
    colonna->addWidget(m_schede, 1);
    setCentralWidget(centrale);
    statusBar()->addWidget(m_stato, 1);
    costruisciMenu();
    resize(1000, 680);
    m_tabella->setFocus(); // arrows and Page Down move through the register at once
    restoreGeometry(QSettings(QStringLiteral("velmora"), QStringLiteral("velmora-registro"))
                        .value(QStringLiteral("finestra/geometria"))
                        .toByteArray());

    connect(&m_sorveglianza, &Sorveglianza::letto, this, &FinestraRegistro::mostraLettura);
    connect(m_modello, &ModelloRegistro::datiCambiati, this, [this] {
        aggiornaLivelli();
        QStringList nomi;
        for (quint32 id : m_modello->registro().alunniOrdinati())
            nomi << m_modello->registro().alunno(id).nome;
        m_nomiAlunni->setStringList(nomi);
        aggiornaViste();
    });
}

FinestraRegistro::~FinestraRegistro() = default;

void FinestraRegistro::closeEvent(QCloseEvent* e)
{
    QSettings(QStringLiteral("velmora"), QStringLiteral("velmora-registro"))
        .setValue(QStringLiteral("finestra/geometria"), saveGeometry());
    QMainWindow::closeEvent(e);
}

void FinestraRegistro::costruisciMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Apri &cartella..."), QKeySequence::Open, this,
                    &FinestraRegistro::azioneApriCartella);
    file->addAction(QStringLiteral("Apri &file dei risultati..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this,
                    &FinestraRegistro::azioneApriFile);
    file->addAction(QStringLiteral("Cartella &predefinita (percorso.txt)"), this,
                    &FinestraRegistro::apriPredefinita);
    file->addAction(QStringLiteral("Cartella dei &risultati..."), this,
                    &FinestraRegistro::azioneCartellaRisultati);
    file->addSeparator();
    file->addAction(QStringLiteral("&Esporta in Excel (.xlsx)..."), QKeySequence::Save, this,
                    &FinestraRegistro::azioneEsportaXlsx);
    file->addAction(QStringLiteral("Esporta il registro in P&DF..."), this,
                    [this] { azioneEsportaPdf(false); });
    file->addAction(QStringLiteral("Esporta la pagina dell'alu&nno in PDF..."), this,
                    [this] { azioneEsportaPdf(true); });
    file->addSeparator();
    file->addAction(QStringLiteral("S&tampa il registro..."), QKeySequence::Print, this,
                    [this] { azioneStampa(false); });
    file->addAction(QStringLiteral("Stampa la pagina dell'&alunno..."), this,
                    [this] { azioneStampa(true); });
    file->addSeparator();
    file->addAction(QStringLiteral("Esc&i"), QKeySequence(Qt::CTRL | Qt::Key_Q), this,
                    &QWidget::close);
    QMenu* vista = menuBar()->addMenu(QStringLiteral("&Visualizza"));
    vista->addAction(QStringLiteral("&Cerca un alunno"), QKeySequence::Find, this, [this] {
        m_schede->setCurrentIndex(SchedaRegistro);
        m_filtroAlunno->setFocus();
        m_filtroAlunno->selectAll();
    });
    vista->addAction(QStringLiteral("&Rileggi il file"), QKeySequence::Refresh, this, [this] {
        const QString file = m_file;
        if (m_sorgente->property("fisso").toBool())
            apriFile(file);
        else
            apriCartella(m_sorgente->property("cartella").toString());
    });
    QMenu* aiuto = menuBar()->addMenu(QStringLiteral("&?"));
    aiuto->addAction(QStringLiteral("&Informazioni"), this, [this] {
        QMessageBox::about(
            this, Titolo,
            QStringLiteral(
                "<b>%1</b><p>Mostra i risultati degli esercizi di Velmora di parole: il registro "
                "della classe, i progressi di ogni alunno e il riepilogo.</p><p>I risultati "
                "vengono letti dai file DatiLett.csv (o DatiLett.txt) della cartella indicata "
                "in percorso.txt; i nuovi esercizi compaiono da soli entro un paio di secondi. "
                "Il registro legge soltanto: non modifica mai i file dei risultati.</p>")
                .arg(Titolo));
    });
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
    const CartellaRisultati c =
        leggiCartellaRisultati(LuoghiPercorso::dalSistema(m_cartellaLavoro));
    QString nota = c.avviso();
    if (nota.isEmpty() && c.filePercorso.isEmpty())
        nota = QStringLiteral("Non ho trovato percorso.txt: leggo la cartella predefinita.");
    segui(c.file(FileCsv, m_cartellaLavoro), c.file(FileTesto, m_cartellaLavoro), false, nota);
    m_sorgente->setProperty("percorso", c.filePercorso);
}

void FinestraRegistro::apriCartella(const QString& cartella)
{
    const QDir d(cartella);
    segui(d.filePath(FileCsv), d.filePath(FileTesto), false, {});
}

void FinestraRegistro::apriFile(const QString& file)
{
    segui(file, file, true, {});
}

void FinestraRegistro::segui(const QString& csv, const QString& testo, bool fisso,
                             const QString& avvisoPercorso)
{
    m_file = csv;
    m_avvisoPercorso = avvisoPercorso;
    m_avvisoLettura.clear();
    m_ultimaLettura.clear();
    const QString cartella = QFileInfo(csv).absolutePath();
    m_sorgente->setProperty("cartella", cartella);
    m_sorgente->setProperty("fisso", fisso);
    m_sorgente->setProperty("csv", csv);
    m_sorgente->setProperty("testo", testo);
    m_sorgente->setText(
        QStringLiteral("Cartella: <b>%1</b> &nbsp;·&nbsp; File: <b>%2</b>")
            .arg(nativo(cartella).toHtmlEscaped(),
                 fisso ? QFileInfo(csv).fileName().toHtmlEscaped() : QStringLiteral("…")));
    m_modello->applica(Lettura{Lettura::Stato::Letto, csv, true, {}, 0, false, {}});
    m_sorveglianza.segui(csv, testo, fisso);
}

void FinestraRegistro::mostraLettura(const Lettura& l)
{
    // A reading of the source followed before the teacher chose another.
    if (l.file != m_sorgente->property("csv").toString() &&
        l.file != m_sorgente->property("testo").toString())
        return;
    const QString cartella = QFileInfo(l.file).absolutePath();
    m_file = l.file;
    setWindowTitle(QStringLiteral("%1 — %2").arg(QFileInfo(l.file).fileName(), Titolo));
    m_sorgente->setText(
        QStringLiteral("Cartella: <b>%1</b> &nbsp;·&nbsp; File: <b>%2</b>")
            .arg(nativo(cartella).toHtmlEscaped(), QFileInfo(l.file).fileName().toHtmlEscaped()));
    m_modello->applica(l);
    m_rigaInAttesa = l.rigaInAttesa;
    if (l.cambiata())
        m_ultimaLettura = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));

    m_avvisoLettura = messaggioLettura(l);
    QStringList avvisi;
    if (!m_avvisoPercorso.isEmpty())
        avvisi << m_avvisoPercorso;
    if (!m_avvisoLettura.isEmpty())
        avvisi << m_avvisoLettura;
    m_avviso->setText(avvisi.join(QStringLiteral("\n\n")));
    m_avviso->setVisible(!avvisi.isEmpty());
    aggiornaStato();
    emit letturaMostrata();
}

QString FinestraRegistro::messaggioLettura(const Lettura& l) const
{
    const QString cartella = nativo(QFileInfo(l.file).absolutePath());
    const bool conRisultati = !m_modello->registro().righe().empty();
    if (conRisultati && l.stato != Lettura::Stato::Letto)
        return QStringLiteral("Non riesco più a leggere il file %1%2: mostro i risultati letti "
                              "fino alle %3. Riprendo da solo appena il file torna leggibile.")
            .arg(nativo(l.file),
                 l.errore.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(l.errore),
                 m_ultimaLettura);
    switch (l.stato) {
    case Lettura::Stato::CartellaMancante:
        return QStringLiteral("La cartella dei risultati %1 non esiste. I risultati compariranno "
                              "qui quando un alunno avrà finito un esercizio; per leggere un'altra "
                              "cartella usa File › Apri cartella.")
            .arg(cartella);
    case Lettura::Stato::FileMancante:
        if (m_sorgente->property("fisso").toBool())
            return QStringLiteral("Il file %1 non esiste.").arg(nativo(l.file));
        return QStringLiteral("Nella cartella %1 non ci sono ancora risultati (né %2 né %3). "
                              "Compariranno qui appena un alunno finisce un esercizio.")
            .arg(cartella, FileCsv, FileTesto);
    case Lettura::Stato::NonLeggibile:
        return QStringLiteral("Non riesco a leggere il file %1: %2.").arg(nativo(l.file), l.errore);
    case Lettura::Stato::Letto:
        break;
    }
    if (conRisultati)
        return {};
    if (m_modello->illeggibili() > 0)
        return QStringLiteral("Il file %1 non contiene risultati leggibili: forse non è un file "
                              "dei risultati di Velmora di parole.")
            .arg(nativo(l.file));
    return QStringLiteral("Il file %1 non contiene ancora risultati.").arg(nativo(l.file));
}

void FinestraRegistro::aggiornaStato()
{
    const Registro& r = m_modello->registro();
    const qsizetype tutti = qsizetype(r.righe().size());
    const qsizetype mostrati = m_modello->rowCount();
    QStringList parti;
    parti << plurale(tutti, QStringLiteral("esercizio"), QStringLiteral("esercizi")) +
                 QStringLiteral(" di ") +
                 plurale(r.numeroAlunni(), QStringLiteral("alunno"), QStringLiteral("alunni"));
    if (mostrati != tutti)
        parti << QStringLiteral("%1 mostrati dai filtri").arg(mostrati);
    if (m_modello->illeggibili() > 0)
        parti << plurale(m_modello->illeggibili(), QStringLiteral("riga non leggibile"),
                         QStringLiteral("righe non leggibili"));
    if (m_rigaInAttesa)
        parti << QStringLiteral("l'ultima riga è incompleta: attendo la fine");
    if (!m_ultimaLettura.isEmpty())
        parti << QStringLiteral("aggiornato alle %1").arg(m_ultimaLettura);
    m_stato->setText(parti.join(QStringLiteral("  ·  ")));
}

void FinestraRegistro::aggiornaLivelli()
{
    const Registro& r = m_modello->registro();
    const QString scelto = m_filtroLivello->currentText();
    const QSignalBlocker blocco(m_filtroLivello);
    m_filtroLivello->clear();
    m_filtroLivello->addItem(QStringLiteral("Tutti i livelli"), -1);
    for (quint16 id : r.livelliOrdinati()) {
        const Livello& l = r.livello(id);
        m_filtroLivello->addItem(l.numero > 0 ? QStringLiteral("Livello %1").arg(l.numero) : l.nome,
                                 int(id));
    }
    const int i = m_filtroLivello->findText(scelto);
    m_filtroLivello->setCurrentIndex(std::max(0, i));
    // A level that vanished with a re-read file: show everything rather than nothing.
    if (i < 0 && m_modello->filtro().livello >= 0)
        filtroCambiato();
}

Filtro FinestraRegistro::filtroSenzaAlunno() const
{
    Filtro f;
    f.livello = m_filtroLivello->currentData().toInt();
    if (m_usaDa->isChecked())
        f.da = m_da->date();
    if (m_usaA->isChecked())
        f.a = m_a->date();
    return f;
}

void FinestraRegistro::filtroCambiato()
{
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
    if (!f.alunno.trimmed().isEmpty())
        d << QStringLiteral("alunno: \"%1\"").arg(f.alunno.trimmed());
    if (f.livello >= 0)
        d << m_filtroLivello->currentText();
    if (!f.da.isNull())
        d << QStringLiteral("dal %1").arg(f.da.toString(QStringLiteral("dd/MM/yyyy")));
    if (!f.a.isNull())
        d << QStringLiteral("al %1").arg(f.a.toString(QStringLiteral("dd/MM/yyyy")));
    return d.isEmpty() ? QStringLiteral("tutti gli esercizi") : d.join(QStringLiteral(", "));
}

void FinestraRegistro::aggiornaViste()
{
    // Hidden pages are brought up to date when they are shown.
    m_vistePronte[SchedaAlunno] = false;
    m_vistePronte[SchedaRiepilogo] = false;
    aggiornaViste(m_schede->currentIndex());
}

void FinestraRegistro::aggiornaViste(int scheda)
{
    if (scheda < 0 || scheda > SchedaRiepilogo || m_vistePronte[scheda])
        return;
    m_vistePronte[scheda] = true;
    if (scheda == SchedaAlunno)
        m_paginaAlunno->aggiorna(m_modello->registro(),
                                 m_modello->registro().filtra(filtroSenzaAlunno()));
    else if (scheda == SchedaRiepilogo)
        m_riepilogo->aggiorna(m_modello->registro(), m_modello->ordine());
}

bool FinestraRegistro::mostraAlunno(const QString& nome)
{
    m_schede->setCurrentIndex(SchedaAlunno);
    const qint64 id = m_modello->registro().trovaAlunno(nome);
    return id >= 0 && m_paginaAlunno->scegli(quint32(id));
}

bool FinestraRegistro::esportaXlsx(const QString& percorso, QString* errore)
{
    const QString motivo =
        registro::esportaXlsx(m_modello->registro(), m_modello->ordine(), percorso);
    if (errore)
        *errore = motivo;
    return motivo.isEmpty();
}

bool FinestraRegistro::stampaRegistro(QPagedPaintDevice& dispositivo)
{
    Impaginatore pagine(dispositivo, QStringLiteral("%1 · %2").arg(Titolo, nativo(m_file)));
    if (!pagine.pronto())
        return false;
    pagine.titolo(QStringLiteral("Registro dei risultati"),
                  QStringLiteral("%1 · %2 · stampato il %3")
                      .arg(descrizioneFiltro(),
                           plurale(m_modello->rowCount(), QStringLiteral("esercizio"),
                                   QStringLiteral("esercizi")),
                           QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    TabellaStampa t;
    for (int c = 0; c < NumeroColonne; ++c)
        t.intestazioni << ModelloRegistro::intestazione(Colonna(c));
    t.pesi = {30, 8, 11, 8, 12, 10, 7};
    t.righe = m_modello->rowCount();
    t.riga = [this](int r) { return m_modello->testiRiga(r); };
    pagine.tabella(t);
    return pagine.fine();
}

bool FinestraRegistro::stampaAlunno(QPagedPaintDevice& dispositivo)
{
    aggiornaViste(SchedaAlunno);
    const qint64 alunno = m_paginaAlunno->alunnoScelto();
    if (alunno < 0)
        return false;
    const Registro& r = m_modello->registro();
    Impaginatore pagine(dispositivo, QStringLiteral("%1 · %2").arg(Titolo, nativo(m_file)));
    if (!pagine.pronto())
        return false;
    Filtro f = filtroSenzaAlunno();
    std::vector<quint32> suoi;
    for (quint32 i : r.filtra(f))
        if (r.righe()[i].alunno == quint32(alunno))
            suoi.push_back(i);
    r.ordina(suoi, Colonna::Data, Qt::AscendingOrder);
    f.alunno.clear();
    pagine.titolo(QStringLiteral("Progressi di %1").arg(m_paginaAlunno->nomeScelto()),
                  QStringLiteral("%1 · %2 · stampato il %3")
                      .arg(descrizioneFiltro(),
                           plurale(qsizetype(suoi.size()), QStringLiteral("esercizio"),
                                   QStringLiteral("esercizi")),
                           QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    const QList<QStringList> riepilogo = m_paginaAlunno->righeRiepilogo();
    TabellaStampa sintesi;
    sintesi.intestazioni = PaginaAlunno::intestazioniRiepilogo();
    sintesi.pesi = {10, 10, 14, 14, 14, 16};
    sintesi.colonneASinistra = 0;
    sintesi.righe = int(riepilogo.size());
    sintesi.riga = [&riepilogo](int i) { return riepilogo[i]; };
    pagine.tabella(sintesi);
    pagine.disegno(
        150, [this](QPainter& p, const QRectF& dove) { m_paginaAlunno->disegnaGrafici(p, dove); });
    TabellaStampa elenco;
    for (int c = 0; c < NumeroColonne; ++c)
        elenco.intestazioni << ModelloRegistro::intestazione(Colonna(c));
    elenco.pesi = {30, 8, 11, 8, 12, 10, 7};
    elenco.righe = int(suoi.size());
    elenco.riga = [&](int i) {
        const Riga& x = r.righe()[suoi[size_t(i)]];
        return QStringList{r.alunno(x.alunno).nome,
                           r.livello(x.livello).etichetta(),
                           x.battuteNote ? QString::number(x.battute) : QString(),
                           QString::number(x.errori),
                           QDate::fromJulianDay(x.giorno).toString(QStringLiteral("dd/MM/yyyy")),
                           QTime(0, 0).addSecs(x.secondi).toString(QStringLiteral("HH:mm:ss")),
                           QString::number(x.frasi)};
    };
    pagine.tabella(elenco);
    return pagine.fine();
}

bool FinestraRegistro::scriviPdf(const QString& percorso, bool alunno, QString* errore)
{
    // Saved aside and renamed when complete: a failed export never leaves half a file.
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errore)
            *errore = file.errorString();
        return false;
    }
    bool riuscito;
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(alunno ? QStringLiteral("Progressi di %1").arg(m_paginaAlunno->nomeScelto())
                            : QStringLiteral("Registro dei risultati"));
        pdf.setCreator(Titolo);
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        riuscito = alunno ? stampaAlunno(pdf) : stampaRegistro(pdf);
    }
    if (!riuscito) {
        file.cancelWriting();
        if (errore)
            *errore = alunno ? QStringLiteral("nessun alunno scelto")
                             : QStringLiteral("la pagina non può essere disegnata");
        return false;
    }
    if (!file.commit()) {
        if (errore)
            *errore = file.errorString();
        return false;
    }
    return true;
}

bool FinestraRegistro::esportaPdfRegistro(const QString& percorso, QString* errore)
{
    return scriviPdf(percorso, false, errore);
}

bool FinestraRegistro::esportaPdfAlunno(const QString& percorso, QString* errore)
{
    return scriviPdf(percorso, true, errore);
}

void FinestraRegistro::azioneApriCartella()
{
    const QString c =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Apri la cartella dei risultati"),
                                          m_sorgente->property("cartella").toString());
    if (!c.isEmpty())
        apriCartella(c);
}

void FinestraRegistro::azioneCartellaRisultati()
{
    const LuoghiPercorso luoghi = LuoghiPercorso::dalSistema(m_cartellaLavoro);
    const QString scelta = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Cartella dei risultati"),
        QFileInfo(leggiCartellaRisultati(luoghi).file(FileCsv, m_cartellaLavoro)).absolutePath());
    if (scelta.isEmpty())
        return;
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
    const QString vale = leggiCartellaRisultati(luoghi).filePercorso;
    if (scritto.isEmpty())
        QMessageBox::warning(
            this, Titolo, QStringLiteral("Non ho potuto scrivere percorso.txt: %1.").arg(errore));
    else if (vale != scritto)
        QMessageBox::information(
            this, Titolo,
            QStringLiteral("Ho scritto %1, ma vale ancora %2, che viene prima.")
                .arg(nativo(scritto), nativo(vale)));
    apriPredefinita();
}

void FinestraRegistro::azioneApriFile()
{
    const QString f = QFileDialog::getOpenFileName(
        this, QStringLiteral("Apri un file dei risultati"),
        m_sorgente->property("cartella").toString(),
        QStringLiteral("File dei risultati (*.csv *.txt *.CSV *.TXT);;Tutti i file (*)"));
    if (!f.isEmpty())
        apriFile(f);
}

namespace {
QString cartellaDocumenti()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(d).isDir() ? d : QDir::homePath();
}

QString nomeSicuro(QString nome)
{
    static const QString vietati = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : nome)
        if (vietati.contains(c))
            c = QLatin1Char('_');
    return nome;
}

QString conEstensione(QString percorso, const QString& estensione)
{
    if (!percorso.endsWith(estensione, Qt::CaseInsensitive))
        percorso += estensione;
    return percorso;
}
} // namespace

bool FinestraRegistro::alunnoScelto(bool serve)
{
    aggiornaViste(SchedaAlunno);
    if (!serve || m_paginaAlunno->alunnoScelto() >= 0)
        return true;
    m_schede->setCurrentIndex(SchedaAlunno);
    QMessageBox::information(this, Titolo,
                             QStringLiteral("Scegli prima un alunno nella pagina dei progressi."));
    return false;
}

bool FinestraRegistro::registroLungoConfermato()
{
    const int righe = m_modello->rowCount();
    if (righe <= RigheSenzaDomanda)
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
    return domanda.clickedButton() == tutto;
}

void FinestraRegistro::salvaCome(const QString& titolo, const QString& nome, const QString& filtro,
                                 const QString& estensione,
                                 const std::function<bool(const QString&, QString*)>& scrivi)
{
    QString p = QFileDialog::getSaveFileName(this, titolo, QDir(cartellaDocumenti()).filePath(nome),
                                             filtro);
    if (p.isEmpty())
        return;
    p = conEstensione(p, estensione);
    QString errore;
    const CursoreAttesa attesa;
    if (scrivi(p, &errore))
        statusBar()->showMessage(QStringLiteral("Salvato in %1").arg(nativo(p)), 8000);
    else
        QMessageBox::warning(
            this, Titolo,
            QStringLiteral("Il file %1 non è stato salvato:\n%2.").arg(nativo(p), errore));
}

void FinestraRegistro::azioneEsportaXlsx()
{
    salvaCome(QStringLiteral("Esporta in Excel"),
              QStringLiteral("Registro Velmora %1.xlsx")
                  .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))),
              QStringLiteral("Cartella di lavoro Excel (*.xlsx)"), QStringLiteral(".xlsx"),
              [this](const QString& p, QString* e) { return esportaXlsx(p, e); });
}

void FinestraRegistro::azioneEsportaPdf(bool alunno)
{
    if (!alunnoScelto(alunno) || (!alunno && !registroLungoConfermato()))
        return;
    const QString nome =
        alunno ? QStringLiteral("Progressi %1.pdf").arg(nomeSicuro(m_paginaAlunno->nomeScelto()))
               : QStringLiteral("Registro Velmora %1.pdf")
                     .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    salvaCome(QStringLiteral("Esporta in PDF"), nome, QStringLiteral("Documento PDF (*.pdf)"),
              QStringLiteral(".pdf"),
              [this, alunno](const QString& p, QString* e) { return scriviPdf(p, alunno, e); });
}

void FinestraRegistro::azioneStampa(bool alunno)
{
    if (!alunnoScelto(alunno) || (!alunno && !registroLungoConfermato()))
        return;
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPageSize(QPageSize(QPageSize::A4));
    stampante.setDocName(alunno
                             ? QStringLiteral("Progressi di %1").arg(m_paginaAlunno->nomeScelto())
                             : QStringLiteral("Registro dei risultati"));
    QPrintDialog dialogo(&stampante, this);
    dialogo.setWindowTitle(alunno ? QStringLiteral("Stampa la pagina dell'alunno")
                                  : QStringLiteral("Stampa il registro"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const CursoreAttesa attesa;
    const bool riuscito = alunno ? stampaAlunno(stampante) : stampaRegistro(stampante);
    if (!riuscito)
        QMessageBox::warning(this, Titolo, QStringLiteral("La stampa non è riuscita."));
}

} // namespace velmora::registro
