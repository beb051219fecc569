// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The class list's figures: how good "Crea dalle registrazioni" is on a generated class, how soon
// the name prompt's proposals appear on a list of 1000 names, and how long the register takes to
// open 100000 records with such a list. Prints a Markdown table.
//
// velmora_banco_alunni [--breve]

#include "bench/processo.h"
#include "classe.h"
#include "mainwindow/completamentoalunni.h"
#include "registro/finestre/finestraregistro.h"
#include "registro/finestre/modelloregistro.h"
#include "registro/raggruppamento.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace velmora;
using namespace velmora::registro;

namespace {
// All the table's rows go through this stream to standard output, and main flushes it just before
// returning.
QTextStream out(stdout);

using velmora::banco::cifre;
using velmora::banco::mediana;

using velmora::banco::aspettaChe;

// 1000 names: the generated class's and made-up ones.
QList<AlunnoElencato> milleNomi(const QStringList& veri)
{
    // Generated names pair surname i % 20 with first name (i / 20) % 20. That gives 400 distinct
    // pairs before they repeat, and the trailing counter keeps every name distinct. For example, i
    // = 21 gives "Russo Francesco 21".
    static const QStringList cognomi{"Rossi",  "Russo",    "Ferrari", "Esposito", "Bianchi",
                                     "Romano", "Colombo",  "Ricci",   "Marino",   "Greco",
                                     "Bruno",  "Gallo",    "Conti",   "De Luca",  "Mancini",
                                     "Costa",  "Giordano", "Rizzo",   "Lombardi", "Moretti"};
    static const QStringList nomi{"Leonardo", "Francesco", "Alessandro", "Lorenzo",  "Mattia",
                                  "Sofia",    "Giulia",    "Aurora",     "Alice",    "Ginevra",
                                  "Tommaso",  "Gabriele",  "Riccardo",   "Emma",     "Giorgia",
                                  "Andrea",   "Edoardo",   "Matteo",     "Beatrice", "Vittoria"};
    QList<AlunnoElencato> e;
    for (const QString& v : veri)
        e.append({v, {}});
    // The real names go first. Made-up ones are added only while the list is short of 1000, so
    // 1000 or more real names pass through unchanged and nothing is added.
    for (int i = 0; e.size() < 1000; ++i)
        e.append({QStringLiteral("%1 %2 %3")
                      .arg(cognomi[i % cognomi.size()], nomi[(i / cognomi.size()) % nomi.size()])
                      .arg(i),
                  {}});
    return e;
}

// Time from a key to the proposals on screen, for each key of `testo` typed into a prompt with
// the list `alunni`.
std::vector<double> tempiProposte(const QList<AlunnoElencato>& alunni, const QString& testo)
{
    QLineEdit campo;
    // The completer is parented to the line edit, so it goes away with `campo` when the function
    // returns.
    new CompletamentoAlunni(alunni, &campo);
    campo.show();
    campo.activateWindow();
    campo.setFocus();
    aspettaChe([&campo] { return campo.isVisible(); }, 2000);
    std::vector<double> tempi;
    // The popup is fetched once and reused for every key. It is visible only after the first
    // proposals appear.
    QAbstractItemView* popup = campo.findChild<QCompleter*>()->popup();
    for (QChar c : testo) {
        QElapsedTimer t;
        t.start();
        // Once the popup is shown it takes the keys; before that they go to the line edit.
        QWidget* dove = popup->isVisible() ? static_cast<QWidget*>(popup) : &campo;
        // Letter key codes equal their upper-case code points, so 'r' becomes 'R', which is
        // Qt::Key_R. A space stays 0x20, which is Qt::Key_Space.
        QKeyEvent giu(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
        QApplication::sendEvent(dove, &giu);
        // Shown and painted.
        if (popup->isVisible())
            popup->viewport()->repaint();
        tempi.push_back(t.nsecsElapsed() / 1e6);
        QKeyEvent su(QEvent::KeyRelease, Qt::Key(c.toUpper().unicode()), Qt::NoModifier,
                     QString(c));
        QApplication::sendEvent(dove, &su);
        // Queued work after the release is run here, outside the timed span, so it does not spill
        // into the next key's figure.
        QCoreApplication::processEvents();
    }
    return tempi;
}

// Milliseconds from opening the folder to the table filled and painted.
double apertura(const QString& cartella, int record)
{
    FinestraRegistro f(cartella, OpzioniSorveglianza{1000, false});
    f.show();
    // The timer starts only after the window is visible, so building and showing the window is not
    // counted.
    aspettaChe([&f] { return f.isVisible(); }, 2000);
    QElapsedTimer t;
    t.start();
    f.apriCartella(cartella);
    // The wait's result is not checked. If the rows never reach `record` within the limit, the
    // figure returned is the time spent waiting.
    aspettaChe([&f, record] { return f.modello().rowCount() >= record; }, 120000);
    f.tabella()->viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool breve = app.arguments().contains(QStringLiteral("--breve"));
    QTemporaryDir dir;
    // Proposals on generated classes, against their truth; the first class is the figure, the
    // others (other seeds) say how steady it is.
    struct Valutazione
    {
        // senzaElenco is the pupil count of the register read with no list. vicine sums near
        // spellings over all proposals. In `giuste`/`insieme`, a pair counts when both spellings
        // share one true pupil. veri counts such pairs over every generated spelling. The `Sicure`
        // pair skips near spellings.
        banco::ClasseReale classe;
        qsizetype senzaElenco = 0;
        size_t proposte = 0;
        int vicine = 0;
        int sbagliate = 0; // spellings proposed with a pupil who did not write them
        int contese = 0;   // ... where the proposal names the right one as just as near
        qint64 giuste = 0, insieme = 0, veri = 0, giusteSicure = 0, insiemeSicure = 0;
        double ms = 0;
    };
    const auto valuta = [&dir](quint32 seme) {
        Valutazione v;
        const QString cartella = dir.filePath(QStringLiteral("reale%1").arg(seme));
        // Each seed writes a class of 4000 records into its own folder under the temporary
        // directory.
        v.classe = banco::scriviClasseReale(cartella, 4000, seme);
        const banco::ClasseReale& c = v.classe;
        Registro reg;
        LettoreRisultati lettore(QDir(cartella).filePath(FileCsv),
                                 QDir(cartella).filePath(FileTesto));
        lettore.leggi([&reg](Lettura&& l) { reg.aggiungi(l.lotto); });
        v.senzaElenco = reg.numeroAlunni();
        QElapsedTimer t;
        t.start();
        // Only the proposing is timed; reading the register before it is not.
        const std::vector<PropostaAlunno> proposte = proponiAlunni(grafieDelRegistro(reg));
        v.ms = t.nsecsElapsed() / 1e6;
        v.proposte = proposte.size();
        for (const PropostaAlunno& p : proposte) {
            v.vicine += int(p.vicine.size());
            // The order matters: the proposed name, then its sure spellings, then near ones. The
            // first `sicure` entries are therefore exactly the sure ones.
            const QStringList g = QStringList{p.nome} + p.grafie + p.vicine;
            const qsizetype sicure = 1 + p.grafie.size();
            const int alunno = c.alunnoDi.value(p.nome, -1);
            for (const QString& s : g) {
                // The different defaults (-2 here, -1 for the name) mean a spelling absent from
                // the truth is never counted as right.
                if (c.alunnoDi.value(s, -2) == alunno)
                    continue;
                // A wrong spelling is "contested" when the spelling it is contested with belongs
                // to the same true pupil as the spelling itself.
                const bool conteso =
                    c.alunnoDi.value(p.contese.value(s), -1) == c.alunnoDi.value(s);
                v.contese += conteso;
                v.sbagliate += !conteso;
            }
            // Every unordered pair in g is counted. Name, two sure spellings and one near spelling
            // give 4 entries and 6 pairs. With sicure = 3, only (0,1), (0,2) and (1,2) are sure
            // pairs; since i < j, j < sicure already bounds i.
            for (qsizetype i = 0; i < g.size(); ++i)
                for (qsizetype j = i + 1; j < g.size(); ++j) {
                    const bool stesso = c.alunnoDi.value(g[i]) == c.alunnoDi.value(g[j]);
                    ++v.insieme;
                    v.giuste += stesso;
                    if (j < sicure) {
                        ++v.insiemeSicure;
                        v.giusteSicure += stesso;
                    }
                }
        }
        // The recall denominator comes from all pairs of known spellings that truly share a pupil.
        // This is quadratic in the number of spellings.
        const QStringList tutte = c.alunnoDi.keys();
        for (qsizetype i = 0; i < tutte.size(); ++i)
            for (qsizetype j = i + 1; j < tutte.size(); ++j)
                v.veri += c.alunnoDi.value(tutte[i]) == c.alunnoDi.value(tutte[j]);
        return v;
    };
    // Seed 2026 gives the reported figure. Seeds 1–20 (1–2 with --breve) measure how steady it is.
    const Valutazione prima = valuta(2026);
    std::vector<Valutazione> altre;
    for (quint32 seme = 1; seme <= (breve ? 2u : 20u); ++seme)
        altre.push_back(valuta(seme));
    const banco::ClasseReale& c = prima.classe;

    // The prompt on 1000 names.
    const QList<AlunnoElencato> mille = milleNomi(c.alunni);
    std::vector<double> tasti;
    // Each round types "ros", "mario" and "de lu": 13 keys per round, so 65 keys over five rounds.
    for (int giro = 0; giro < (breve ? 1 : 5); ++giro)
        for (const QString& testo :
             {QStringLiteral("ros"), QStringLiteral("mario"), QStringLiteral("de lu")}) {
            const std::vector<double> v = tempiProposte(mille, testo);
            tasti.insert(tasti.end(), v.begin(), v.end());
        }

    // The register on 100000 records, without and with a list of 1000 names.
    const int record = breve ? 5000 : 100000;
    const QString grande = dir.filePath(QStringLiteral("grande"));
    banco::scriviClasse(grande, record);
    std::vector<double> senza, con;
    for (int giro = 0; giro < (breve ? 1 : 7); ++giro) {
        // Each round opens once after removing the list file, then again after writing the
        // 1000-name list. This alternates the two cases, so load drift falls on both.
        QFile::remove(QDir(grande).filePath(FileAlunni));
        senza.push_back(apertura(grande, record));
        scriviElencoAlunni(QDir(grande).filePath(FileAlunni), mille);
        con.push_back(apertura(grande, record));
    }

    // quota gives 1.0 when the denominator is zero, so an empty set reads as perfect rather than
    // dividing by zero.
    const auto quota = [](qint64 a, qint64 b) { return b ? double(a) / double(b) : 1.0; };
    out << "| What | Result |\n|---|---|\n";
    out << QStringLiteral("| Generated class: pupils, records, spellings | %1, %2, %3 |\n")
               .arg(c.alunni.size())
               .arg(c.record)
               .arg(c.alunnoDi.size());
    out << QStringLiteral("| Register without a list: pupils shown | %1 |\n")
               .arg(prima.senzaElenco);
    out << QStringLiteral(
               "| *Crea dalle registrazioni*: pupils proposed (near spellings to confirm) "
               "| %1 (%2) |\n")
               .arg(prima.proposte)
               .arg(prima.vicine);
    // `sbagliate` holds only uncontested wrong spellings, so their sum with `contese` is the full
    // count of wrong spellings.
    out << QStringLiteral("| Spellings proposed with the wrong pupil; of them, with the right one "
                          "named as just as near | %1; %2 |\n")
               .arg(prima.sbagliate + prima.contese)
               .arg(prima.contese);
    out << QStringLiteral("| Precision / recall over pairs of spellings, all near spellings "
                          "confirmed | %1 / %2 |\n")
               .arg(quota(prima.giuste, prima.insieme), 0, 'f', 4)
               .arg(quota(prima.giuste, prima.veri), 0, 'f', 4);
    out << QStringLiteral(
               "| Precision / recall, sure spellings only (none confirmed) | %1 / %2 |\n")
               .arg(quota(prima.giusteSicure, prima.insiemeSicure), 0, 'f', 4)
               .arg(quota(prima.giusteSicure, prima.veri), 0, 'f', 4);
    std::vector<double> quante, sbagliate, precisioni, richiami;
    for (const Valutazione& v : altre) {
        quante.push_back(double(v.proposte));
        sbagliate.push_back(double(v.sbagliate));
        precisioni.push_back(quota(v.giuste, v.insieme));
        richiami.push_back(quota(v.giuste, v.veri));
    }
    // Both %1 markers take the same argument, the number of other classes.
    out << QStringLiteral("| %1 other classes (seeds 1–%1): pupils proposed | %2 |\n")
               .arg(altre.size())
               .arg(cifre(quante, 0));
    out << QStringLiteral("| … spellings with a wrong pupil, none named as just as near | %1 |\n")
               .arg(cifre(sbagliate, 0));
    out << QStringLiteral("| … precision / recall, all near spellings confirmed | %1 / %2 |\n")
               .arg(cifre(precisioni, 4), cifre(richiami, 4));
    out << QStringLiteral("| Proposals computed, ms | %1 |\n").arg(prima.ms, 0, 'f', 1);
    out << QStringLiteral("| Prompt, 1000 names: key to proposals shown and painted, ms (%1 keys) "
                          "| %2 |\n")
               .arg(tasti.size())
               .arg(cifre(tasti, 2));
    out << QStringLiteral("| Register, %1 records, no list: open to table painted, ms | %2 |\n")
               .arg(record)
               .arg(cifre(senza, 0));
    out << QStringLiteral("| Register, %1 records, list of 1000 names: open to table painted, ms "
                          "| %2 |\n")
               .arg(record)
               .arg(cifre(con, 0));
    // The stream buffers, so it is flushed explicitly before main returns.
    out.flush();
    return 0;
}
