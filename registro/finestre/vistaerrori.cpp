// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/vistaerrori.h"

#include "registro/grafici.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace velmora::registro {

namespace {
// Plots narrower than this are hard to read on paper.
constexpr double LarghezzaMinimaPannelloMm = 42;
// Upper bound on the number of plots side by side, however wide the rectangle.
constexpr int MassimoColonne = 6;
constexpr int Maggiori = 3; // values marked in each column of the class's table

// Altro leaves the switch and reaches the final return, which also serves any value not listed.
QString titoloGruppo(Gruppo g)
{
    switch (g) {
    case Gruppo::Ortografia:
        return QStringLiteral("Errori di ortografia");
    case Gruppo::Battitura:
        return QStringLiteral("Scivoloni delle dita (tasto vicino, tasto tenuto, pausa)");
    case Gruppo::Altro:
        break;
    }
    return QStringLiteral("Altro (Esc, correzioni, varianti della banca)");
}

// Gives errors per hundred keystrokes, or 0 when there were no keystrokes instead of dividing by
// zero. Example: 7 errors in 350 keystrokes give 2.0.
double ogniCento(qint64 n, qint64 battute)
{
    return battute > 0 ? 100.0 * double(n) / double(battute) : 0;
}

// Returns the period's slot, counted from primo. Weeks are whole 7-day steps: a day 15 days after
// primo is in slot 2. Months count calendar months whatever the day: primo in month 3 of a year
// and d in month 1 of the next give 13 − 3 = 10.
int indicePeriodo(QDate primo, QDate d, Periodo periodo)
{
    if (periodo == Periodo::Settimana)
        return int((d.toJulianDay() - primo.toJulianDay()) / 7);
    return (d.year() * 12 + d.month()) - (primo.year() * 12 + primo.month());
}
} // namespace

// Uses Italian formatting, so 2.5 becomes "2,50".
QString ogniCentoTesto(double valore)
{
    return QLocale(QLocale::Italian).toString(valore, 'f', 2);
}

void disegnaErroriNelTempo(QPainter& p, const QRectF& dove, const std::vector<PuntoErrori>& punti,
                           Periodo periodo, const QFont& carattere)
{
    // The painter's state is saved and restored, so the caller's font, pen and hints are unchanged
    // on every return.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Device pixels per millimetre, so the same drawing keeps its proportions on screen and on
    // paper.
    const double mm = p.device()->logicalDpiY() / 25.4;
    QFont f = carattere;
    f.setPointSizeF(8);
    QFont grassetto = f;
    grassetto.setBold(true);
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    p.fillRect(dove, Qt::white);
    p.setPen(Qt::black);

    // The sum of every point's counts decides whether there is anything to draw and which kinds
    // get a plot, and gives the total printed beside each kind's name.
    Conteggi totale;
    for (const PuntoErrori& pt : punti)
        for (int t = 0; t < NumeroTipi; ++t)
            totale.tipi[size_t(t)] += pt.conteggi.tipi[size_t(t)];
    if (punti.empty() || totale.totale() == 0) {
        p.setPen(Qt::darkGray);
        p.drawText(dove, Qt::AlignCenter | Qt::TextWordWrap,
                   punti.empty() ? QStringLiteral("Nessun esercizio da mostrare")
                                 : QStringLiteral("Nessun errore registrato per tipo in questi "
                                                  "esercizi"));
        p.restore();
        return;
    }

    const QDate primo = punti.front().inizio;
    // Number of slots from the first point's period to the last one's, both included. The bars are
    // spaced by it, so periods without points leave gaps. Example: weekly, with the last point 20
    // days after the first, 20 / 7 = 2, plus 1 gives 3.
    const int periodi = indicePeriodo(primo, punti.back().inizio, periodo) + 1;
    // Fits as many plots across as there is room for at 42 mm each, between 1 and 6. Example: a
    // rectangle 180 mm wide gives 4.
    const int colonne =
        std::clamp(int(dove.width() / (LarghezzaMinimaPannelloMm * mm)), 1, MassimoColonne);
    std::vector<std::vector<TipoErrore>> gruppi;
    int righePannelli = 0;
    // Each group keeps only the kinds with at least one error. It needs as many rows of plots as
    // its kinds divided by the columns, rounded up: 5 kinds on 4 columns take 2 rows. A group with
    // no kinds keeps its place in gruppi, so index k still matches GruppiInOrdine.
    for (Gruppo g : GruppiInOrdine) {
        std::vector<TipoErrore> tipi;
        for (TipoErrore t : tipiInOrdine())
            if (gruppoDi(t) == g && totale.di(t) > 0)
                tipi.push_back(t);
        righePannelli += (int(tipi.size()) + colonne - 1) / colonne;
        gruppi.push_back(std::move(tipi));
    }
    const double intestazione = fm.height() * 1.5;
    const double piede = fm.height() * 1.4;
    int intestazioni = 0;
    for (const auto& g : gruppi)
        intestazioni += g.empty() ? 0 : 1;
    // Height left for plots after the group headings, the footnote and 1 mm under each row of
    // plots.
    const double spazio = dove.height() - intestazioni * intestazione - piede - righePannelli * mm;
    // The height is shared among the rows and kept between 9 and 32 mm; the divisor is at least 1.
    const double altoPannello = std::clamp(spazio / std::max(1, righePannelli), 9 * mm, 32 * mm);
    // Plots are separated by 2 mm: on 180 mm with 4 columns, each is (180 − 6) / 4 = 43.5 mm wide.
    const double largoPannello = (dove.width() - (colonne - 1) * 2 * mm) / colonne;

    double y = dove.top();
    for (size_t k = 0; k < gruppi.size(); ++k) {
        const std::vector<TipoErrore>& tipi = gruppi[k];
        if (tipi.empty())
            continue;
        p.setFont(grassetto);
        p.setPen(Qt::black);
        p.drawText(QRectF(dove.left(), y, dove.width(), intestazione),
                   Qt::AlignLeft | Qt::AlignVCenter, titoloGruppo(GruppiInOrdine[k]));
        p.setFont(f);
        y += intestazione;
        // One scale for a group: its plots compare at a glance.
        double massimo = 0;
        for (const PuntoErrori& pt : punti)
            for (TipoErrore t : tipi)
                massimo = std::max(massimo, ogniCento(pt.conteggi.di(t), pt.battute));
        // Every plot of the group uses asse.massimo as its top value and label, and its bars are
        // scaled against it.
        const Asse asse = asseValori(massimo, 2);
        for (size_t i = 0; i < tipi.size(); ++i) {
            // Plots fill a row left to right; when a new row starts, y moves down by one plot and
            // 1 mm. After the group's last row, the step at the end of the loop does the same.
            const int c = int(i) % colonne;
            if (i > 0 && c == 0)
                y += altoPannello + mm;
            const QRectF pannello(dove.left() + c * (largoPannello + 2 * mm), y, largoPannello,
                                  altoPannello);
            const TipoErrore t = tipi[i];
            p.setPen(Qt::black);
            const QRectF titolo(pannello.left(), pannello.top(), pannello.width(), fm.height());
            p.drawText(titolo, Qt::AlignLeft | Qt::AlignVCenter, nomeTipo(t));
            p.drawText(titolo, Qt::AlignRight | Qt::AlignVCenter, QString::number(totale.di(t)));
            // The top value is shown with three significant digits; its width plus 1 mm is kept at
            // the plot's left for the label.
            const QString cima = QLocale(QLocale::Italian).toString(asse.massimo, 'g', 3);
            const double etichetta = fm.horizontalAdvance(cima) + mm;
            const QRectF area(pannello.left() + etichetta, titolo.bottom() + 0.5 * mm,
                              pannello.width() - etichetta,
                              pannello.height() - titolo.height() - 0.5 * mm);
            // A plot with no room for its bars after the title keeps only the title.
            if (area.height() <= 0 || area.width() <= 0)
                continue;
            p.setPen(QPen(QColor(190, 190, 190), std::max(1.0, 0.2 * mm)));
            p.drawLine(area.topLeft(), area.topRight());
            p.setPen(Qt::black);
            p.drawText(QRectF(pannello.left(), area.top(), etichetta - 0.5 * mm, fm.height()),
                       Qt::AlignRight | Qt::AlignTop, cima);
            // There is one slot per period. A bar fills the middle 80% of its slot and is at least
            // 0.3 mm wide; its height is its value over the scale's top. Values of zero draw
            // nothing, and a scale top of zero or less is never divided by.
            const double passo = area.width() / periodi;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 60, 60));
            for (const PuntoErrori& pt : punti) {
                const double v = ogniCento(pt.conteggi.di(t), pt.battute);
                if (v <= 0 || asse.massimo <= 0)
                    continue;
                const double h = area.height() * v / asse.massimo;
                const double x = area.left() + indicePeriodo(primo, pt.inizio, periodo) * passo;
                p.drawRect(
                    QRectF(x + passo * 0.1, area.bottom() - h, std::max(passo * 0.8, 0.3 * mm), h));
            }
            p.setPen(QPen(Qt::black, std::max(1.0, 0.25 * mm)));
            p.drawLine(area.bottomLeft(), area.bottomRight());
        }
        y += altoPannello + mm;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The last day the plot covers: six days after the last week's start, or, for a monthly plot,
    // the day before the same day of the next month.
    const QDate fine = periodo == Periodo::Settimana ? punti.back().inizio.addDays(6)
                                                     : punti.back().inizio.addMonths(1).addDays(-1);
    p.setPen(Qt::black);
    p.drawText(QRectF(dove.left(), y, dove.width(), piede), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Errori ogni 100 battute, una colonna per %1, dal %2 al %3; accanto "
                              "al tipo, quanti in tutto.")
                   .arg(periodo == Periodo::Settimana ? QStringLiteral("settimana")
                                                      : QStringLiteral("mese"),
                        primo.toString(formato), fine.toString(formato)));
    p.restore();
}

GraficoErrori::GraficoErrori(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 160);
    // The paint event fills the whole widget itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraficoErrori::imposta(std::vector<PuntoErrori> punti, Periodo periodo)
{
    m_punti = std::move(punti);
    m_periodo = periodo;
    update();
}

void GraficoErrori::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The chart is drawn 6 pixels in from the left and right and 4 from the top and bottom, in the
    // widget's font.
    disegnaErroriNelTempo(p, QRectF(rect()).adjusted(6, 4, -6, -4), m_punti, m_periodo, font());
}

ErroriAlunno::ErroriAlunno(QWidget* parent)
    : QWidget(parent), m_grafico(new GraficoErrori), m_parolePannello(new QLabel)
{
    m_grafico->setObjectName(QStringLiteral("graficoErrori"));
    m_parolePannello->setObjectName(QStringLiteral("paroleSbagliate"));
    m_parolePannello->setTextFormat(Qt::RichText);
    m_parolePannello->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_parolePannello->setWordWrap(true);
    // The words panel keeps a fixed width, and the chart takes the stretch of the row.
    m_parolePannello->setFixedWidth(330);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_grafico, 1);
    l->addWidget(m_parolePannello);
}

// The three columns of each row that righeParole() gives, in the same order.
QStringList ErroriAlunno::intestazioniParole()
{
    return {QStringLiteral("Parola"), QStringLiteral("Volte"), QStringLiteral("Tipo")};
}

QList<QStringList> ErroriAlunno::righeParole() const
{
    QList<QStringList> r;
    for (const ParolaSbagliata& p : m_parole)
        r << QStringList{p.parola, QString::number(p.volte), nomeTipo(p.tipo)};
    return r;
}

void ErroriAlunno::aggiorna(const Registro& registro, const ErroriClasse& errori, qint64 alunno,
                            const std::vector<quint32>& indici)
{
    m_punti.clear();
    m_parole.clear();
    // A negative alunno means no student: points and words stay empty, the chart shows its empty
    // message and the panel is cleared.
    if (alunno >= 0) {
        QDate da, a;
        for (quint32 i : indici) {
            const Riga& r = registro.righe()[i];
            if (r.alunno != quint32(alunno))
                continue;
            // Only the student's rows among indici set the first and last day, which choose weekly
            // or monthly periods; giorno is a Julian day number. Each index must be valid in
            // registro.righe().
            const QDate g = QDate::fromJulianDay(r.giorno);
            da = da.isNull() || g < da ? g : da;
            a = a.isNull() || g > a ? g : a;
        }
        m_periodo = periodoAdatto(da, a);
        m_punti = erroriNelTempo(registro, errori, quint32(alunno), indici, m_periodo);
        m_parole = paroleSbagliate(registro, errori, quint32(alunno), indici, ParoleMostrate);
    }
    m_grafico->imposta(m_punti, m_periodo);
    if (alunno < 0) {
        m_parolePannello->clear();
        return;
    }
    QString html = QStringLiteral("<b>Le parole sbagliate più spesso</b><br><small>Solo gli "
                                  "errori di ortografia; il tipo è quello più frequente nella "
                                  "parola.</small>");
    if (m_parole.empty()) {
        html += QStringLiteral("<p>Nessuna.</p>");
    } else {
        html += QStringLiteral("<table cellspacing=0 cellpadding=2><tr>");
        for (const QString& t : intestazioniParole())
            html += QStringLiteral("<th align=left>%1</th>").arg(t.toHtmlEscaped());
        html += QStringLiteral("</tr>");
        // Word and kind are escaped for the rich-text label; the count is a number and goes in as
        // it is.
        for (const QStringList& r : righeParole())
            html += QStringLiteral("<tr><td>%1</td><td align=right>%2</td><td>%3</td></tr>")
                        .arg(r[0].toHtmlEscaped(), r[1], r[2].toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    m_parolePannello->setText(html);
}

ModelloErroriClasse::ModelloErroriClasse(QObject* parent) : QAbstractTableModel(parent) {}

const std::vector<ModelloErroriClasse::Voce>& ModelloErroriClasse::colonneTipi()
{
    // The columns are built on first use and kept. For each group in order there is a column with
    // the group's total, then one per kind of that group; Altro gets no total. A total's t is
    // never read. Column PrimaColonnaTipi + k is the k-th entry.
    static const std::vector<Voce> colonne = [] {
        std::vector<Voce> v;
        for (Gruppo g : GruppiInOrdine) {
            // Each group's total before its kinds; the rest have no total worth reading.
            if (g != Gruppo::Altro)
                v.push_back({true, g, TipoErrore::Altro});
            for (TipoErrore t : tipiInOrdine())
                if (gruppoDi(t) == g)
                    v.push_back({false, g, t});
        }
        return v;
    }();
    return colonne;
}

QString ModelloErroriClasse::intestazione(int colonna)
{
    switch (colonna) {
    case Alunno:
        return QStringLiteral("Alunno");
    case Esercizi:
        return QStringLiteral("Esercizi");
    case Battute:
        return QStringLiteral("Battute");
    default:
        break;
    }
    const Voce& v = colonneTipi()[size_t(colonna - PrimaColonnaTipi)];
    // Group totals are written in capitals so they stand apart from their kinds.
    return v.gruppo ? nomeGruppo(v.g).toUpper() : nomeTipo(v.t);
}

void ModelloErroriClasse::aggiorna(const Registro& registro, const ErroriClasse& errori,
                                   const std::vector<quint32>& indici)
{
    // The reset tells views to drop every row and read the model again.
    beginResetModel();
    m_righe.clear();
    // Holds each student's position in registro.alunniOrdinati(), and the Alunno column sorts by
    // it. Students outside the register's size are skipped, and any not in the list stay at 0.
    std::vector<int> rango(size_t(registro.anagrafe().numero()), 0);
    const QList<quint32> ordinati = registro.alunniOrdinati();
    for (qsizetype i = 0; i < ordinati.size(); ++i)
        if (ordinati[i] < rango.size())
            rango[ordinati[i]] = int(i);
    const std::vector<VoceErrori> voci = erroriDellaClasse(registro, errori, indici);
    // The groups' totals as kinds of their own, so the same rule marks them.
    std::vector<VoceErrori> totali = voci;
    // Copies whose first slots hold the groups' sums, slot g for group g, so valoriMaggiori()
    // marks the largest group totals by the same rule as the kinds.
    for (VoceErrori& t : totali) {
        const Conteggi c = t.conteggi;
        t.conteggi = {};
        for (size_t g = 0; g < GruppiInOrdine.size(); ++g)
            t.conteggi.tipi[g] = c.somma(GruppiInOrdine[g]);
    }
    // Records, per student and per slot, whether the value is among the Maggiori largest of its
    // column.
    const auto maggioriTipi = valoriMaggiori(voci, Maggiori);
    const auto maggioriGruppi = valoriMaggiori(totali, Maggiori);
    const auto& colonne = colonneTipi();
    for (size_t i = 0; i < voci.size(); ++i) {
        RigaAlunno r{registro.alunno(voci[i].alunno).nome,
                     voci[i].alunno < rango.size() ? rango[voci[i].alunno] : 0,
                     voci[i],
                     {},
                     {}};
        for (const Voce& c : colonne) {
            // The position of the column's group, which is that group's slot in maggioriGruppi.
            const size_t g = size_t(std::find(GruppiInOrdine.begin(), GruppiInOrdine.end(), c.g) -
                                    GruppiInOrdine.begin());
            // Each value is per hundred of the student's own keystrokes, computed by
            // VoceErrori::ogniCento.
            r.valori.push_back(c.gruppo ? voci[i].ogniCento(voci[i].conteggi.somma(c.g))
                                        : voci[i].ogniCento(voci[i].conteggi.di(c.t)));
            r.maggiori.push_back(c.gruppo ? maggioriGruppi[i][g] : maggioriTipi[i][size_t(c.t)]);
        }
        m_righe.push_back(std::move(r));
    }
    endResetModel();
}

double ModelloErroriClasse::valore(int riga, int colonna) const
{
    // Gives the numeric value a column is sorted by: the order position for Alunno, the counts, or
    // the stored rate.
    const RigaAlunno& r = m_righe[size_t(riga)];
    switch (colonna) {
    case Alunno:
        return r.rango;
    case Esercizi:
        return r.v.esercizi;
    case Battute:
        return double(r.v.battute);
    default:
        return r.valori[size_t(colonna - PrimaColonnaTipi)];
    }
}

bool ModelloErroriClasse::maggiore(int riga, int colonna) const
{
    // Only the kind and group columns can be marked; the first columns never are.
    return colonna >= PrimaColonnaTipi &&
           m_righe[size_t(riga)].maggiori[size_t(colonna - PrimaColonnaTipi)];
}

QStringList ModelloErroriClasse::testiRiga(int riga) const
{
    QStringList t;
    for (int c = 0; c < columnCount(); ++c) {
        QString s = data(index(riga, c), Qt::DisplayRole).toString();
        // The mark is written as " *" so it survives in plain text without the cell colours.
        if (maggiore(riga, c))
            s += QStringLiteral(" *");
        t << s;
    }
    return t;
}

int ModelloErroriClasse::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_righe.size());
}

int ModelloErroriClasse::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PrimaColonnaTipi + int(colonneTipi().size());
}

QVariant ModelloErroriClasse::data(const QModelIndex& index, int role) const
{
    // An invalid index, or one past the rows, gives an empty value.
    if (!index.isValid() || size_t(index.row()) >= m_righe.size())
        return {};
    const RigaAlunno& r = m_righe[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (c == Alunno)
            return r.nome;
        if (c == Esercizi)
            return QString::number(r.v.esercizi);
        if (c == Battute)
            return QString::number(r.v.battute);
        // Without a keystroke with its wrong keys there is nothing to divide.
        return r.v.battute > 0 ? ogniCentoTesto(valore(index.row(), c)) : QString();
    // Returns numbers rather than text, so sorting is numeric and not by the shown string.
    case RuoloOrdine:
        return valore(index.row(), c);
    case RuoloMaggiore:
        return maggiore(index.row(), c);
    case Qt::FontRole:
        if (maggiore(index.row(), c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (maggiore(index.row(), c))
            return QColor(0xff, 0xe0, 0x8a);
        return {};
    // A marked cell gets black text on its light yellow background, whatever the palette's text
    // colour.
    case Qt::ForegroundRole:
        if (maggiore(index.row(), c))
            return QColor(Qt::black);
        return {};
    // Names are aligned left and every number right.
    case Qt::TextAlignmentRole:
        return c == Alunno ? int(Qt::AlignLeft | Qt::AlignVCenter)
                           : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (c == Alunno && r.v.senzaDettaglio > 0)
            return QStringLiteral("%1 esercizi con errori non hanno il dettaglio in "
                                  "DatiErrori.csv: non sono contati qui.")
                .arg(r.v.senzaDettaglio);
        return {};
    default:
        return {};
    }
}

QVariant ModelloErroriClasse::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers with a column in range have data, so rows show no header.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return intestazione(section);
    if (role == Qt::ToolTipRole) {
        if (section == Battute)
            return QStringLiteral("Battute degli esercizi con il dettaglio degli errori (stimate "
                                  "dalle frasi completate)");
        if (section >= PrimaColonnaTipi) {
            const Voce& v = colonneTipi()[size_t(section - PrimaColonnaTipi)];
            return v.gruppo ? QStringLiteral("%1: tutti i tipi del gruppo, ogni 100 battute")
                                  .arg(nomeGruppo(v.g))
                            : QStringLiteral("%1 (%2), ogni 100 battute")
                                  .arg(nomeTipo(v.t), nomeGruppo(v.g).toLower());
        }
    }
    return {};
}

} // namespace velmora::registro
