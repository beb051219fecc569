// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/paginaalunno.h"

#include "levels/bancafrasi.h"

#include "registro/finestre/grafico.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora::registro {

PaginaAlunno::PaginaAlunno(QWidget* parent)
    : QWidget(parent), m_scelta(new QComboBox), m_riepilogo(new QLabel),
      m_grafico(new GraficoProgressi)
{
    // The chooser keeps room for 24 characters; the summary label has a fixed width of 330, while
    // the chart takes the stretch beside it.
    m_scelta->setObjectName(QStringLiteral("sceltaAlunno"));
    m_scelta->setMinimumContentsLength(24);
    m_scelta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_riepilogo->setObjectName(QStringLiteral("riepilogoAlunno"));
    m_riepilogo->setTextFormat(Qt::RichText);
    m_riepilogo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_riepilogo->setWordWrap(true);
    m_riepilogo->setFixedWidth(330);
    // The ampersand gives an Alt+N shortcut, and the buddy sends that focus to the chooser.
    auto* etichetta = new QLabel(QStringLiteral("Alu&nno:"));
    etichetta->setBuddy(m_scelta);
    auto* sopra = new QHBoxLayout;
    sopra->addWidget(etichetta);
    sopra->addWidget(m_scelta);
    sopra->addStretch();
    m_grafico->setObjectName(QStringLiteral("graficoAlunno"));
    auto* sotto = new QHBoxLayout;
    sotto->addWidget(m_grafico, 1);
    sotto->addWidget(m_riepilogo);
    auto* tutto = new QVBoxLayout(this);
    tutto->addLayout(sopra);
    tutto->addLayout(sotto, 1);
    // Every change of choice, by the user or by scegli, goes through sceltaCambiata.
    connect(m_scelta, &QComboBox::currentIndexChanged, this, &PaginaAlunno::sceltaCambiata);
}

QString PaginaAlunno::nomeScelto() const
{
    // Empty without a register or without a choice.
    return m_registro && m_alunno >= 0 ? m_registro->alunno(quint32(m_alunno)).nome : QString();
}

void PaginaAlunno::aggiorna(const Registro& registro, const std::vector<quint32>& indici)
{
    // Only a pointer is kept, so the register must outlive this page or be replaced by another
    // call; the indices are copied.
    m_registro = &registro;
    m_indici = indici;
    // The blocker keeps clear and addItem from calling sceltaCambiata, which would overwrite
    // m_chiave; mostra is called once at the end instead.
    const QSignalBlocker blocco(m_scelta);
    m_scelta->clear();
    // Item data -1 stands for no choice.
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
    // Setting the index fires sceltaCambiata only when the index actually changes.
    const int i = m_scelta->findData(qint64(alunno));
    if (i < 0)
        return false;
    m_scelta->setCurrentIndex(i);
    return true;
}

void PaginaAlunno::sceltaCambiata(int indice)
{
    // The placeholder gives -1 and an empty key, so the next re-reading also starts with no
    // choice.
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

// Keeps only the chosen pupil's entries of the summary over m_indici, with columns in the order of
// intestazioniRiepilogo; the date is the day of the last instant.
QList<QStringList> PaginaAlunno::righeRiepilogo() const
{
    QList<QStringList> righe;
    if (!m_registro || m_alunno < 0)
        return righe;
    const auto numero = [](std::optional<qint64> n) { return n ? QString::number(*n) : QString(); };
    for (const VoceRiepilogo& v : m_registro->riepilogo(m_indici)) {
        if (v.alunno != quint32(m_alunno))
            continue;
        righe << QStringList{
            etichettaLivello(v.livello - 10),
            QString::number(v.esercizi),
            numero(v.migliore),
            numero(v.ultimo),
            QString::number(v.ultimiErrori),
            QDate::fromJulianDay(v.ultimoIstante / 86400).toString(QStringLiteral("dd/MM/yyyy"))};
    }
    return righe;
}

const std::vector<SerieLivello>& PaginaAlunno::serie() const
{
    return m_grafico->serie();
}

// With no choice the chart is emptied and only a hint is shown; otherwise the name and every cell
// are HTML-escaped before going into the rich-text table.
void PaginaAlunno::mostra()
{
    std::vector<SerieLivello> serie;
    if (m_registro && m_alunno >= 0)
        serie = m_registro->serieAlunno(quint32(m_alunno), m_indici);
    m_grafico->imposta(std::move(serie));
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

} // namespace velmora::registro
