// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/sorveglianza.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>
#include <memory>

namespace velmora::registro {

namespace {
// Notifications often come in bursts (one per write): read once after the burst.
constexpr int AttesaNotifica = 30;

// Lives on the reading thread. Two timers call leggi: a periodic check, and a single-shot one that
// notifications restart.
class Lavoratore : public QObject
{
    Q_OBJECT
  public:
    explicit Lavoratore(OpzioniSorveglianza opzioni) : m_opzioni(opzioni)
    {
        m_controllo.setInterval(m_opzioni.intervalloMs);
        connect(&m_controllo, &QTimer::timeout, this, &Lavoratore::leggi);
        // Every notification restarts the single-shot timer, so a burst of writes gives one read
        // AttesaNotifica ms after the last one.
        m_subito.setSingleShot(true);
        m_subito.setInterval(AttesaNotifica);
        connect(&m_subito, &QTimer::timeout, this, &Lavoratore::leggi);
        // Without notifications there is no watcher, and osserva does nothing: only the periodic
        // check reads.
        if (m_opzioni.notifiche) {
            m_osservatore = new QFileSystemWatcher(this);
            connect(m_osservatore, &QFileSystemWatcher::fileChanged, &m_subito,
                    qOverload<>(&QTimer::start));
            connect(m_osservatore, &QFileSystemWatcher::directoryChanged, &m_subito,
                    qOverload<>(&QTimer::start));
        }
    }

    // Following new files replaces the reader and resets all state, so the first reading is always
    // sent. Old watches are removed, and every reading is stamped with the generation.
    void segui(const QString& csv, const QString& testo, bool fisso, quint64 generazione)
    {
        m_lettore = std::make_unique<LettoreRisultati>(csv, testo, fisso);
        m_lettore->impostaVerifica(m_opzioni.verificaMs);
        m_generazione = generazione;
        m_ultima = Lettura();
        m_primaVolta = true;
        m_rifiutati.clear();
        m_errori.reset();
        // The errors file is read only for files that are not fixed, from the folder of the CSV.
        if (!fisso)
            m_errori = std::make_unique<LettoreErrori>(QFileInfo(csv).absolutePath());
        m_statoErrori = StatoFile();
        if (m_osservatore && !m_osservatore->files().isEmpty())
            m_osservatore->removePaths(m_osservatore->files());
        if (m_osservatore && !m_osservatore->directories().isEmpty())
            m_osservatore->removePaths(m_osservatore->directories());
        m_controllo.start();
        // Reads at once instead of waiting for the first period.
        leggi();
    }

  signals:
    void letto(std::shared_ptr<const velmora::registro::Lettura> lettura);
    void lettiErrori(std::shared_ptr<velmora::registro::LetturaErrori> lettura);

  private:
    static bool stessoStato(const StatoFile& a, const StatoFile& b)
    {
        return a.stato == b.stato && a.file == b.file && a.errore == b.errore &&
               a.rigaInAttesa == b.rigaInAttesa && a.altraGrafia == b.altraGrafia;
    }

    // The reader may call back several times in one read. Pieces of an unfinished reading are
    // always sent and mark aPezzi; the final one is dropped only when it brings nothing new, the
    // file states match the last ones sent, it is not the first, and no piece went out before it.
    void leggi()
    {
        if (!m_lettore)
            return;
        bool aPezzi = false;
        m_lettore->leggi([this, &aPezzi](Lettura&& l) {
            l.generazione = m_generazione;
            // Watches are added again on every read, since a replaced file drops out of the watch.
            for (const StatoFile& s : l.file)
                if (s.seguito)
                    osserva(s.file);
            if (!l.finita) {
                aPezzi = true;
                emit letto(std::make_shared<const Lettura>(std::move(l)));
                return;
            }
            // Nothing new and nothing different to say: the window need not hear of it.
            const bool uguale = !l.cambiata() && stessoStato(l.file[0], m_ultima.file[0]) &&
                                stessoStato(l.file[1], m_ultima.file[1]);
            if (uguale && !m_primaVolta && !aPezzi)
                return;
            m_primaVolta = false;
            // Only the file states are remembered, for the next comparison.
            m_ultima.file = l.file;
            emit letto(std::make_shared<const Lettura>(std::move(l)));
        });
        leggiErrori();
    }

    // After the records: the lines of an exercise come with or after its record.
    void leggiErrori()
    {
        if (!m_errori)
            return;
        auto l = std::make_shared<LetturaErrori>(m_errori->leggi());
        l->generazione = m_generazione;
        if (l->file.stato == StatoFile::Stato::Letto)
            osserva(l->file.file);
        // Sent only when there are new lines or the file's state changed since the last time.
        if (!l->cambiata() && stessoStato(l->file, m_statoErrori))
            return;
        m_statoErrori = l->file;
        emit lettiErrori(std::move(l));
    }

    // A watched file that was replaced or deleted drops out of the watch: add it back. One the
    // system will not watch (not readable) is left to the periodic check, not tried every second.
    void osserva(const QString& file)
    {
        if (!m_osservatore)
            return;
        // Both the file and its folder are watched.
        const QString cartella = QFileInfo(file).absolutePath();
        for (const QString& p : {file, cartella}) {
            const QFileInfo i(p);
            const bool esiste = p == file ? i.isFile() : i.isDir();
            // A path missing or unreadable now leaves the refused set, so addPath is tried again
            // once it is back.
            if (!esiste || !i.isReadable()) {
                m_rifiutati.remove(p);
                continue;
            }
            if (m_rifiutati.contains(p) || m_osservatore->files().contains(p) ||
                m_osservatore->directories().contains(p))
                continue;
            // A path the watcher refuses is remembered, so it is not tried again at every read.
            if (!m_osservatore->addPath(p))
                m_rifiutati.insert(p);
        }
    }

    OpzioniSorveglianza m_opzioni;
    // Children, so they move to the reading thread with it.
    QTimer m_controllo{this};
    QTimer m_subito{this};
    QFileSystemWatcher* m_osservatore = nullptr;
    QSet<QString> m_rifiutati;
    std::unique_ptr<LettoreRisultati> m_lettore;
    std::unique_ptr<LettoreErrori> m_errori;
    StatoFile m_statoErrori; // what the window was last told of DatiErrori.csv
    Lettura m_ultima;
    quint64 m_generazione = 0;
    bool m_primaVolta = true;
};
} // namespace

Sorveglianza::Sorveglianza(OpzioniSorveglianza opzioni, QObject* parent) : QObject(parent)
{
    // The shared pointers cross threads through queued connections, which need them registered as
    // metatypes.
    qRegisterMetaType<std::shared_ptr<const Lettura>>();
    qRegisterMetaType<std::shared_ptr<LetturaErrori>>();
    auto* lavoratore = new Lavoratore(opzioni);
    // The worker has no parent and runs in m_thread; it is deleted there when the thread finishes.
    lavoratore->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, lavoratore, &QObject::deleteLater);
    // segui reaches the worker through a signal, so the reader is replaced on the reading thread
    // and not on the caller's.
    connect(this, &Sorveglianza::seguiInThread, lavoratore, &Lavoratore::segui);
    connect(lavoratore, &Lavoratore::letto, this, &Sorveglianza::letto);
    connect(lavoratore, &Lavoratore::lettiErrori, this, &Sorveglianza::lettiErrori);
    m_thread.setObjectName(QStringLiteral("lettura risultati"));
    m_thread.start();
}

Sorveglianza::~Sorveglianza()
{
    // The thread is stopped and waited for before the object goes, so the worker is not left
    // running.
    m_thread.quit();
    m_thread.wait();
}

void Sorveglianza::segui(const QString& csv, const QString& testo, bool fisso, quint64 generazione)
{
    emit seguiInThread(csv, testo, fisso, generazione);
}

} // namespace velmora::registro

#include "sorveglianza.moc"
