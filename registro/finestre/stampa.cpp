// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/finestre/stampa.h"

#include "registro/fileprovvisorio.h"
#include "results/codifica.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>

namespace velmora::registro {

namespace {
constexpr double MillimetriPerPollice = 25.4;
// Height kept free at the bottom of every page for the footer: Impaginatore takes it off the
// drawing area, and piede() draws its text in the lower 6 mm of it.
constexpr double AltezzaPiedeMm = 8;
// Added to the font height of each table row, so that rows do not touch.
constexpr double SpazioCellaMm = 1.2;
} // namespace

void Documento::titolo(const QString& grande, const QString& piccolo)
{
    // The fields follow Blocco's order: a heading keeps its large text in testo and its small one
    // in sotto, which is drawn under it as a paragraph.
    m_blocchi.push_back(Blocco{Tipo::Titolo, grande, piccolo, {}, 0, {}});
}

void Documento::paragrafo(const QString& testo)
{
    m_blocchi.push_back(Blocco{Tipo::Paragrafo, testo, {}, {}, 0, {}});
}

void Documento::tabella(TabellaStampa t)
{
    m_blocchi.push_back(Blocco{Tipo::Tabella, {}, {}, std::move(t), 0, {}});
}

void Documento::disegno(double altezzaMm, std::function<void(QPainter&, const QRectF&)> disegna)
{
    m_blocchi.push_back(Blocco{Tipo::Disegno, {}, {}, {}, altezzaMm, std::move(disegna)});
}

void Documento::nuovaPagina()
{
    m_blocchi.push_back(Blocco{Tipo::NuovaPagina, {}, {}, {}, 0, {}});
}

qint64 Documento::passi() const
{
    qint64 n = 0;
    // A table counts its rows, so a table of 0 rows adds nothing; every other block, a page break
    // too, counts one. Impaginatore advances m_passi by the same rule, so passiFatti() reaches
    // this total. Example: a heading, a table of 250 rows and a paragraph give 252.
    for (const Blocco& b : m_blocchi)
        n += b.tipo == Tipo::Tabella ? b.tabella.righe : 1;
    return n;
}

Impaginatore::Impaginatore(QPagedPaintDevice& dispositivo, const Documento& documento,
                           const QString& piede)
    : m_dispositivo(dispositivo), m_documento(documento), m_piede(piede)
{
    // When the painter cannot start on the device, m_pronto stays false and prossimaPagina() draws
    // nothing.
    m_pronto = m_p.begin(&m_dispositivo);
    if (!m_pronto)
        return;
    const QRect pagina = m_dispositivo.pageLayout().paintRectPixels(m_dispositivo.logicalDpiX());
    // Measures are in device pixels. At 300 dpi the 8 mm footer takes 8 × 300 / 25.4 ≈ 94.5 of
    // them from the height.
    m_area = QRectF(0, 0, pagina.width(), pagina.height() - mm(AltezzaPiedeMm));
    m_normale = QFont(QStringLiteral("Liberation Sans"), 9);
    m_grassetto = m_normale;
    m_grassetto.setBold(true);
    m_titolo = QFont(QStringLiteral("Liberation Sans"), 15, QFont::Bold);
}

Impaginatore::~Impaginatore()
{
    if (m_p.isActive())
        m_p.end();
}

// Example: 10 mm on a 300 dpi device is 10 × 300 / 25.4 ≈ 118.1 pixels.
double Impaginatore::mm(double millimetri) const
{
    return millimetri * m_dispositivo.logicalDpiY() / MillimetriPerPollice;
}

// Without the empty-page case, a block taller than the area would never fit, and prossimaPagina()
// would end page after page without ever moving past it.
bool Impaginatore::entra(double altezza) const
{
    // On an empty page everything goes in, cut if it must: a page is never left blank.
    return m_y + altezza <= m_area.bottom() || m_y <= m_area.top();
}

bool Impaginatore::finito() const
{
    return m_blocco >= m_documento.m_blocchi.size();
}

void Impaginatore::piede()
{
    m_p.setFont(m_normale);
    m_p.setPen(Qt::darkGray);
    // The footer line starts 2 mm below the drawing area and fills the remaining 6 mm of the
    // footer band, with the text at the left and the page number at the right.
    const QRectF riga(0, m_area.bottom() + mm(2), m_area.width(), mm(AltezzaPiedeMm - 2));
    m_p.drawText(riga, Qt::AlignLeft | Qt::AlignVCenter, m_piede);
    m_p.drawText(riga, Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("Pagina %1").arg(m_pagina));
    // The pen goes back to black because the blocks of the next page draw with whatever pen is
    // set.
    m_p.setPen(Qt::black);
}

bool Impaginatore::prossimaPagina()
{
    if (!m_pronto || finito())
        return false;
    // The device starts with its first page open, so only later pages need newPage().
    if (m_pagina > 0)
        m_dispositivo.newPage();
    ++m_pagina;
    m_y = 0;
    const auto& blocchi = m_documento.m_blocchi;
    while (m_blocco < blocchi.size()) {
        const Documento::Blocco& b = blocchi[m_blocco];
        bool intero = true;
        switch (b.tipo) {
        case Documento::Tipo::Titolo:
            intero = titolo(b);
            break;
        case Documento::Tipo::Paragrafo:
            intero = paragrafo(b.testo);
            break;
        case Documento::Tipo::Tabella:
            intero = tabella(b.tabella);
            break;
        case Documento::Tipo::Disegno:
            intero = disegno(b);
            break;
        case Documento::Tipo::NuovaPagina:
            // A break on a page that already holds something ends the page here. On an empty page
            // it falls through and is consumed below as if done, so a break at the top of a page,
            // or two breaks in a row, never leave a blank page.
            if (m_y > m_area.top()) {
                ++m_blocco;
                ++m_passi;
                piede();
                return true;
            }
            break;
        }
        // A block that did not fit stays current, and the next call starts the next page with it.
        // A table keeps m_riga, so it goes on from the row where it stopped.
        if (!intero)
            break;
        // Tables count their own rows inside tabella().
        if (b.tipo != Documento::Tipo::Tabella)
            ++m_passi;
        ++m_blocco;
        // Each new block starts at row 0, which only tables read.
        m_riga = 0;
    }
    // Reached when every block is drawn; the last page gets its footer here.
    piede();
    return true;
}

bool Impaginatore::fine()
{
    if (!m_p.isActive())
        return false;
    return m_p.end();
}

bool Impaginatore::titolo(const Documento::Blocco& b)
{
    const QFontMetricsF mt(m_titolo, &m_dispositivo);
    const QFontMetricsF mn(m_normale, &m_dispositivo);
    // Asks for room for the heading and two lines of normal text, so a heading is not left alone
    // at the foot of a page.
    if (!entra(mt.height() + mn.height() * 2))
        return false;
    m_p.setFont(m_titolo);
    m_p.drawText(QRectF(0, m_y, m_area.width(), mt.height()), Qt::AlignLeft, b.testo);
    // The line after a heading starts 1.2 heading heights below its top.
    m_y += mt.height() * 1.2;
    if (!b.sotto.isEmpty())
        paragrafo(b.sotto);
    m_y += mm(2);
    return true;
}

bool Impaginatore::paragrafo(const QString& testo)
{
    m_p.setFont(m_normale);
    // The height is measured with the text wrapped to the area's width. A paragraph goes whole on
    // one page or moves to the next.
    const QRectF misura =
        m_p.boundingRect(QRectF(0, 0, m_area.width(), m_area.height()), Qt::TextWordWrap, testo);
    if (!entra(misura.height()))
        return false;
    m_p.drawText(QRectF(0, m_y, m_area.width(), misura.height()), Qt::TextWordWrap, testo);
    m_y += misura.height() + mm(1.5);
    return true;
}

bool Impaginatore::tabella(const TabellaStampa& t)
{
    const QFontMetricsF m(m_normale, &m_dispositivo);
    const double altezza = m.height() + mm(SpazioCellaMm);
    // Only the start of a table needs room for the header and one row; a table that goes on from a
    // previous page starts on an empty page.
    if (m_riga == 0 && !entra(altezza * 2))
        return false;
    double totale = 0;
    for (double p : t.pesi)
        totale += p;
    // Builds the column edges from the relative widths. Example: pesi {3, 1, 1} on a width of 1800
    // give edges 0, 1080, 1440, 1800. Texts beyond the last edge are not drawn.
    QList<double> x{0};
    for (double p : t.pesi)
        x << x.last() + m_area.width() * p / totale;
    const double margine = mm(1);

    const auto riga = [&](const QStringList& testi, bool intestazione) {
        m_p.setFont(intestazione ? m_grassetto : m_normale);
        const QFontMetricsF mf(m_p.font(), &m_dispositivo);
        for (int c = 0; c < testi.size() && c + 1 < x.size(); ++c) {
            // Each cell keeps 1 mm free on both sides, and its text is cut with an ellipsis to
            // fit.
            const QRectF cella(x[c] + margine, m_y, x[c + 1] - x[c] - 2 * margine, altezza);
            const Qt::Alignment a = c < t.colonneASinistra ? Qt::AlignLeft : Qt::AlignRight;
            m_p.drawText(cella, a | Qt::AlignVCenter,
                         mf.elidedText(testi[c], Qt::ElideRight, cella.width()));
        }
        m_y += altezza;
        if (intestazione) {
            m_p.drawLine(QPointF(0, m_y), QPointF(m_area.width(), m_y));
            m_y += mm(0.5);
        }
    };
    // The header on every page the table runs over.
    riga(t.intestazioni, true);
    for (; m_riga < t.righe; ++m_riga, ++m_passi) {
        // The row that does not fit stops the table here, with m_riga pointing at it. The next
        // page draws the header again and resumes from that row.
        if (m_y + altezza > m_area.bottom())
            return false;
        // The shading follows the row's index in the table, so it stays the same across pages.
        if (m_riga % 2 == 1)
            m_p.fillRect(QRectF(0, m_y, m_area.width(), altezza), QColor(240, 240, 240));
        riga(t.riga(m_riga), false);
    }
    m_y += mm(3);
    return true;
}

bool Impaginatore::disegno(const Documento::Blocco& b)
{
    // The picture is capped at the area's height, so a picture taller than a page still goes whole
    // on an empty one.
    const double altezza = std::min(mm(b.altezzaMm), m_area.height());
    if (!entra(altezza))
        return false;
    b.disegna(m_p, QRectF(0, m_y, m_area.width(), altezza));
    m_y += altezza + mm(3);
    return true;
}

namespace {
class DestinazionePdf : public Destinazione
{
  public:
    // m_file is declared before m_pdf, so it is built first and its device exists when the writer
    // is given it; it is also destroyed after the writer.
    DestinazionePdf(const QString& percorso, const QString& titolo)
        : m_file(percorso), m_pdf(&m_file.dispositivo())
    {
        m_pdf.setTitle(titolo);
        m_pdf.setCreator(QStringLiteral("Registro risultati Velmora"));
        // The A4 page, less margins of 15 mm left, top and right and 12 mm at the bottom, is drawn
        // in pixels of this resolution.
        m_pdf.setResolution(300);
        m_pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    }
    bool valido() const { return m_file.valido(); }
    QString errore() const { return m_file.errore(); }
    QPagedPaintDevice& dispositivo() override { return m_pdf; }
    // An empty string means the file was put in place.
    QString concludi() override { return m_file.conferma() ? QString() : m_file.errore(); }

  private:
    FileProvvisorio m_file;
    QPdfWriter m_pdf;
};

class DestinazioneStampante : public Destinazione
{
  public:
    explicit DestinazioneStampante(std::unique_ptr<QPrinter> s) : m_stampante(std::move(s)) {}
    QPagedPaintDevice& dispositivo() override { return *m_stampante; }
    QString concludi() override
    {
        // Only the Error state counts as a failure; any other state gives an empty string.
        return m_stampante->printerState() == QPrinter::Error
                   ? QStringLiteral("la stampante ha segnalato un errore")
                   : QString();
    }
    void abbandona() override { m_stampante->abort(); }

  private:
    std::unique_ptr<QPrinter> m_stampante;
};
} // namespace

std::unique_ptr<Destinazione> destinazionePdf(const QString& percorso, const QString& titolo,
                                              QString* errore)
{
    // The object is made even when the file cannot be, so that the reason can be read from it
    // before it is dropped.
    auto d = std::make_unique<DestinazionePdf>(percorso, titolo);
    if (d->valido())
        return d;
    if (errore)
        *errore = d->errore();
    return nullptr;
}

std::unique_ptr<Destinazione> destinazioneStampante(std::unique_ptr<QPrinter> stampante)
{
    return std::make_unique<DestinazioneStampante>(std::move(stampante));
}

LavoroStampa::LavoroStampa(std::unique_ptr<Destinazione> destinazione, Documento documento,
                           const QString& piede, QObject* parent)
    : QObject(parent), m_destinazione(std::move(destinazione)), m_documento(std::move(documento)),
      m_piede(piede)
{
    // A zero timer: between two pages the window handles its events.
    m_passo.setInterval(0);
    // Each timeout draws one page.
    connect(&m_passo, &QTimer::timeout, this, &LavoroStampa::pagina);
}

LavoroStampa::~LavoroStampa() = default;

void LavoroStampa::avvia()
{
    // The Impaginatore starts painting on the device at once, so a failure shows here before any
    // page is drawn.
    m_impaginatore =
        std::make_unique<Impaginatore>(m_destinazione->dispositivo(), m_documento, m_piede);
    if (!m_impaginatore->pronto()) {
        m_destinazione->abbandona();
        termina(QStringLiteral("la pagina non può essere disegnata"), false);
        return;
    }
    m_passo.start();
}

void LavoroStampa::pagina()
{
    // After termina(), the job ignores further calls.
    if (m_finito)
        return;
    m_impaginatore->prossimaPagina();
    emit avanzato(m_impaginatore->passiFatti(), m_impaginatore->pagine());
    if (!m_impaginatore->finito())
        return;
    // On the last page the timer stops, the painter ends the document, and the destination saves
    // the file or checks the printer. Its reason, empty on success, goes out with finito().
    m_passo.stop();
    if (!m_impaginatore->fine()) {
        m_destinazione->abbandona();
        termina(QStringLiteral("la pagina non può essere disegnata"), false);
        return;
    }
    termina(m_destinazione->concludi(), false);
}

void LavoroStampa::annulla()
{
    if (m_finito)
        return;
    m_passo.stop();
    // The destination is abandoned first; resetting the Impaginatore then ends its painter in its
    // destructor.
    m_destinazione->abbandona();
    m_impaginatore.reset();
    termina({}, true);
}

void LavoroStampa::termina(const QString& errore, bool annullato)
{
    // m_finito is set before the signal, so a slot that reacts to finito() by calling annulla()
    // finds the job already done.
    m_finito = true;
    emit finito(errore, annullato);
}

} // namespace velmora::registro
