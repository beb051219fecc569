// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/paginaalunno.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace velmora::registro {

namespace {
// One colour a level, the same in both charts.
const QList<QColor> Colori{QColor(31, 119, 180),  QColor(214, 39, 40),   QColor(44, 160, 44),
                           QColor(255, 127, 14),  QColor(148, 103, 189), QColor(140, 86, 75),
                           QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
                           QColor(23, 190, 207)};
constexpr qint64 MezzaGiornata = 12LL * 3600 * 1000;

qint64 millisecondi(qint64 istante)
{
    return QDateTime(QDate::fromJulianDay(istante / 86400),
                     QTime(0, 0).addSecs(int(istante % 86400)))
        .toMSecsSinceEpoch();
}

QChartView* nuovoGrafico(const QString& titolo)
{
    auto* grafico = new QChart;
    grafico->setTitle(titolo);
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->legend()->setAlignment(Qt::AlignRight);
    QFont piccolo = grafico->legend()->font();
    piccolo.setPointSizeF(piccolo.pointSizeF() * 0.85); // ten levels fit beside a low chart
    grafico->legend()->setFont(piccolo);
    grafico->legend()->setMarkerShape(QLegend::MarkerShapeCircle);
    auto* vista = new QChartView(grafico);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumHeight(180);
    return vista;
}

// A round upper bound for an axis that starts at 0.
double tetto(double massimo)
{
    if (massimo <= 0)
        return 10;
    const double passo = std::pow(10.0, std::floor(std::log10(massimo)));
    return std::ceil(massimo * 1.1 / passo) * passo;
}

void riempi(QChart* grafico, const Registro& r, const std::vector<SerieLivello>& serie,
            bool battute, const QString& titoloAsse)
{
    grafico->removeAllSeries();
    for (QAbstractAxis* a : grafico->axes()) {
        grafico->removeAxis(a); // the chart gives the axis back: it is ours to delete
        delete a;
    }
    qint64 primo = std::numeric_limits<qint64>::max();
    qint64 ultimo = std::numeric_limits<qint64>::min();
    double massimo = 0;
    for (size_t k = 0; k < serie.size(); ++k) {
        const Livello& l = r.livello(serie[k].livello);
        auto* linea = new QLineSeries;
        linea->setName(l.numero > 0 ? QStringLiteral("Livello %1").arg(l.numero) : l.nome);
        linea->setColor(Colori[qsizetype(k) % Colori.size()]);
        linea->setPointsVisible(true);
        for (const Punto& p : serie[k].punti) {
            if (battute && !p.battute)
                continue; // no rate without elapsed time
            const double valore = battute ? double(*p.battute) : double(p.errori);
            const qint64 ms = millisecondi(p.istante);
            linea->append(double(ms), valore);
            primo = std::min(primo, ms);
            ultimo = std::max(ultimo, ms);
            massimo = std::max(massimo, valore);
        }
        grafico->addSeries(linea);
    }
    auto* asseX = new QDateTimeAxis;
    asseX->setFormat(QStringLiteral("dd/MM/yy"));
    asseX->setTickCount(5);
    if (primo <= ultimo)
        asseX->setRange(QDateTime::fromMSecsSinceEpoch(primo - MezzaGiornata),
                        QDateTime::fromMSecsSinceEpoch(ultimo + MezzaGiornata));
    auto* asseY = new QValueAxis;
    asseY->setRange(0, tetto(massimo));
    asseY->setLabelFormat(QStringLiteral("%.0f"));
    asseY->setTitleText(titoloAsse);
    grafico->addAxis(asseX, Qt::AlignBottom);
    grafico->addAxis(asseY, Qt::AlignLeft);
    for (QAbstractSeries* s : grafico->series()) {
        s->attachAxis(asseX);
        s->attachAxis(asseY);
    }
    // The levels' colours are the same in both charts: one legend, on the first, is enough.
    grafico->legend()->setVisible(battute && !serie.empty());
}
} // namespace

PaginaAlunno::PaginaAlunno(QWidget* parent)
    : QWidget(parent), m_scelta(new QComboBox), m_riepilogo(new QLabel), m_grafici(new QVBoxLayout)
{
    m_scelta->setObjectName(QStringLiteral("sceltaAlunno"));
    m_scelta->setMinimumContentsLength(24);
    m_scelta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_riepilogo->setObjectName(QStringLiteral("riepilogoAlunno"));
    m_riepilogo->setTextFormat(Qt::RichText);
    m_riepilogo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_riepilogo->setWordWrap(true);
    m_riepilogo->setFixedWidth(330);
    auto* etichetta = new QLabel(QStringLiteral("&Alunno:"));
    etichetta->setBuddy(m_scelta);
    auto* sopra = new QHBoxLayout;
    sopra->addWidget(etichetta);
    sopra->addWidget(m_scelta);
    sopra->addStretch();
    auto* sotto = new QHBoxLayout;
    sotto->addLayout(m_grafici, 1);
    sotto->addWidget(m_riepilogo);
    auto* tutto = new QVBoxLayout(this);
    tutto->addLayout(sopra);
    tutto->addLayout(sotto, 1);
    connect(m_scelta, &QComboBox::currentIndexChanged, this, &PaginaAlunno::sceltaCambiata);
}

// The charts are made when first needed: the register opens faster without them.
void PaginaAlunno::assicuraGrafici()
{
    if (m_battute)
        return;
    m_battute = nuovoGrafico(QStringLiteral("Battute al minuto"));
    m_errori = nuovoGrafico(QStringLiteral("Errori (i colori dei livelli come sopra)"));
    m_grafici->addWidget(m_battute, 3);
    m_grafici->addWidget(m_errori, 2);
}

QString PaginaAlunno::nomeScelto() const
{
    return m_registro && m_alunno >= 0 ? m_registro->alunno(quint32(m_alunno)).nome : QString();
}

void PaginaAlunno::aggiorna(const Registro& registro, const std::vector<quint32>& indici)
{
    m_registro = &registro;
    m_indici = indici;
    const QSignalBlocker blocco(m_scelta);
    m_scelta->clear();
    m_scelta->addItem(QStringLiteral("(scegli un alunno)"), -1);
    for (quint32 id : registro.alunniOrdinati())
        m_scelta->addItem(registro.alunno(id).nome, qint64(id));
    // The same pupil after a re-reading, even if the ids changed.
    m_alunno = m_chiave.isEmpty() ? -1 : registro.trovaAlunno(m_chiave);
    m_scelta->setCurrentIndex(std::max(0, m_scelta->findData(m_alunno)));
    mostra();
}

bool PaginaAlunno::scegli(quint32 alunno)
{
    const int i = m_scelta->findData(qint64(alunno));
    if (i < 0)
        return false;
    m_scelta->setCurrentIndex(i);
    return true;
}

void PaginaAlunno::sceltaCambiata(int indice)
{
    m_alunno = m_scelta->itemData(indice).toLongLong();
    m_chiave =
        m_alunno >= 0 && m_registro ? m_registro->alunno(quint32(m_alunno)).chiave : QString();
    mostra();
    emit alunnoCambiato(m_alunno);
}

QStringList PaginaAlunno::intestazioniRiepilogo()
{
    return {QStringLiteral("Livello"), QStringLiteral("Esercizi"), QStringLiteral("Migliore"),
            QStringLiteral("Ultimo"),  QStringLiteral("Errori"),   QStringLiteral("Data")};
}

QList<QStringList> PaginaAlunno::righeRiepilogo() const
{
    QList<QStringList> righe;
    if (!m_registro || m_alunno < 0)
        return righe;
    const auto numero = [](std::optional<qint64> n) { return n ? QString::number(*n) : QString(); };
    for (const VoceRiepilogo& v : m_registro->riepilogo(m_indici)) {
        if (v.alunno != quint32(m_alunno))
            continue;
        righe << QStringList{m_registro->livello(v.livello).etichetta(),
                             QString::number(v.esercizi),
                             numero(v.migliore),
                             numero(v.ultimo),
                             QString::number(v.ultimiErrori),
                             QDateTime::fromMSecsSinceEpoch(millisecondi(v.ultimoIstante))
                                 .toString(QStringLiteral("dd/MM/yyyy"))};
    }
    return righe;
}

void PaginaAlunno::mostra()
{
    assicuraGrafici();
    std::vector<SerieLivello> serie;
    if (m_registro && m_alunno >= 0)
        serie = m_registro->serieAlunno(quint32(m_alunno), m_indici);
    if (m_registro) {
        riempi(m_battute->chart(), *m_registro, serie, true, QStringLiteral("battute/min"));
        riempi(m_errori->chart(), *m_registro, serie, false, QStringLiteral("errori"));
    }
    if (m_alunno < 0) {
        m_riepilogo->setText(QStringLiteral("Scegli un alunno per vedere i suoi progressi."));
        return;
    }
    QString html = QStringLiteral("<b>%1</b><br><small>Battute al minuto: la migliore e quella "
                                  "dell'ultimo esercizio, con i suoi errori.</small>"
                                  "<table cellspacing=0 cellpadding=2><tr>")
                       .arg(nomeScelto().toHtmlEscaped());
    for (const QString& t : intestazioniRiepilogo())
        html += QStringLiteral("<th align=right>%1</th>").arg(t.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QStringList& r : righeRiepilogo()) {
        html += QStringLiteral("<tr>");
        for (const QString& t : r)
            html += QStringLiteral("<td align=right>%1</td>").arg(t.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    m_riepilogo->setText(html + QStringLiteral("</table>"));
}

void PaginaAlunno::disegnaGrafici(QPainter& p, const QRectF& dove)
{
    assicuraGrafici();
    const QRectF sopra(dove.left(), dove.top(), dove.width(), dove.height() * 0.58);
    const QRectF sotto(dove.left(), sopra.bottom(), dove.width(), dove.height() - sopra.height());
    // Drawn at a screen-like size and scaled onto the page, so fonts keep their proportions.
    const auto disegna = [&p](QChartView* v, const QRectF& r) {
        QChart* grafico = v->chart();
        const QSizeF precedente = grafico->size();
        const QSizeF misura(900, 900 * r.height() / r.width());
        grafico->resize(misura);
        v->scene()->render(&p, r, QRectF(grafico->pos(), misura));
        grafico->resize(precedente);
    };
    disegna(m_battute, sopra);
    disegna(m_errori, sotto);
}

} // namespace velmora::registro
