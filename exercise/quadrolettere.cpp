// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/quadrolettere.h"

#include "pictures/immagini.h"
#include "state/twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

namespace velmora {

namespace {
// A character unit is 120 twips wide and 240 tall; aPixel, scaleWidth and scaleHeight convert with
// these.
constexpr double TwipsUnitaX = 120;
constexpr double TwipsUnitaY = 240;
constexpr int Margine = 1; // device pixels of antialiasing around a glyph's ink

int arrotonda(double v)
{
    return static_cast<int>(std::lround(v));
}

// The device pixels that a logical rectangle touches.
QRect aDispositivo(const QRect& r, double dpr)
{
    // Left and top are floored and right and bottom ceiled, so a partly covered pixel counts: x 3,
    // width 5 at ratio 1.5 spans 4.5 to 12 and gives device pixels 4 to 11.
    return QRect(QPoint(static_cast<int>(std::floor(r.x() * dpr)),
                        static_cast<int>(std::floor(r.y() * dpr))),
                 QPoint(static_cast<int>(std::ceil((r.x() + r.width()) * dpr)) - 1,
                        static_cast<int>(std::ceil((r.y() + r.height()) * dpr)) - 1));
}

// The logical pixels that hold a device rectangle.
QRect aLogico(const QRect& r, double dpr)
{
    // Widened outwards the same way: device pixels 4 to 11 at ratio 1.5 give logical pixels 2 to
    // 7.
    return QRect(QPoint(static_cast<int>(std::floor(r.x() / dpr)),
                        static_cast<int>(std::floor(r.y() / dpr))),
                 QPoint(static_cast<int>(std::ceil((r.x() + r.width()) / dpr)) - 1,
                        static_cast<int>(std::ceil((r.y() + r.height()) / dpr)) - 1));
}
} // namespace

QuadroLettere::QuadroLettere(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OUTpct"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setEnabled(false);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    setFont(f);
    setDimensioneCarattere(f.pointSizeF());
}

QuadroLettere::~QuadroLettere() = default;

void QuadroLettere::setSfondo(const QString& nome)
{
    m_nomeSfondo = nome;
    // An empty size never equals the widget's, so the next preparaSchermo rebuilds m_fondo with
    // the new picture.
    m_dimensioneFatta = QSize();
    update();
}

void QuadroLettere::setFattore(double fattore)
{
    m_fattore = fattore;
    // aPixel caches the dpi with the factor in it; once emptied, it is read again at the new
    // factor.
    m_dpi = QSizeF();
    m_dimensioneFatta = QSize(); // the picture again, at the new size
    setDimensioneCarattere(m_dimensione);
    update();
}

double QuadroLettere::scaleWidth() const
{
    // The frame's pixels are left out first; with 1440 twips to the inch, 644 pixels at 96 dpi and
    // factor 1 leave 640 pixels, 9600 twips, 80 units.
    return pixelATwips(width() - 2 * BordoPixel, logicalDpiX() * m_fattore) / TwipsUnitaX;
}

double QuadroLettere::scaleHeight() const
{
    return pixelATwips(height() - 2 * BordoPixel, logicalDpiY() * m_fattore) / TwipsUnitaY;
}

double QuadroLettere::setDimensioneCarattere(double punti)
{
    m_dimensione = punti;
    QFont f = font();
    f.setFamily(QStringLiteral("Courier New"));
    f.setBold(true);
    f.setPointSizeF(punti * m_fattore);
    setFont(f);
    // Masks, glyphs and ink rectangles all belong to the old font; zeroing m_dpr makes the next
    // preparaSchermo take the new font's ascent too.
    m_maschere.clear();
    m_glifi.clear();
    m_inchiostro.clear();
    m_dpr = 0; // glyph sizes follow
    return dimensioneCarattere();
}

double QuadroLettere::dimensioneCarattere() const
{
    // The matched font may differ from the size asked for; this reports it at factor 1.
    return QFontInfo(font()).pointSizeF() / m_fattore;
}

QPointF QuadroLettere::aPixel(double x, double y) const
{
    // Asking the screen for its resolution every letter of every frame adds up.
    if (m_dpi.isEmpty())
        m_dpi = QSizeF(logicalDpiX(), logicalDpiY()) * m_fattore;
    return {BordoPixel + twipsAPixel(x * TwipsUnitaX, m_dpi.width()),
            BordoPixel + twipsAPixel(y * TwipsUnitaY, m_dpi.height())};
}

void QuadroLettere::preparaSchermo()
{
    const double dpr = devicePixelRatioF();
    if (dpr == m_dpr && size() == m_dimensioneFatta)
        return;
    const bool nuovaScala = dpr != m_dpr;
    m_dpr = dpr;
    m_dimensioneFatta = size();
    // Everything in whole device pixels, so a letter's old place is cleared exactly.
    m_bordo = arrotonda(BordoPixel * dpr);
    m_ascesa = QFontMetricsF(font()).ascent();
    // Cached images and ink rectangles are in device pixels, so only a new ratio drops them; a new
    // size keeps them.
    if (nuovaScala) {
        m_maschere.clear();
        m_glifi.clear();
        m_inchiostro.clear();
    }

    const QRect interno = internoDispositivo();
    m_fondo = QImage(interno.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_fondo.fill(QColor::fromRgb(SfondoQuadro)); // where the picture does not reach
    if (!m_nomeSfondo.isEmpty()) {
        // The picture keeps its place in the window units, as the box does.
        const double unita = logicalDpiX() * m_fattore / 96.0;
        const QPixmap quadro =
            immagine(m_nomeSfondo, QSizeF(dimensioneNaturale(m_nomeSfondo)) * unita, dpr);
        QImage pixel = quadro.toImage();
        pixel.setDevicePixelRatio(1); // m_fondo counts device pixels
        QPainter p(&m_fondo);
        p.drawImage(QPoint(0, 0), pixel);
    }
}

QRect QuadroLettere::internoDispositivo() const
{
    // Before the first preparaSchermo there is no m_dpr, so the current ratio is used: a box 100
    // wide at ratio 1.5 has a border of 3 and an inner width of 144.
    const double dpr = m_dpr > 0 ? m_dpr : devicePixelRatioF();
    const int bordo = arrotonda(BordoPixel * dpr);
    return QRect(bordo, bordo, arrotonda(width() * dpr) - 2 * bordo,
                 arrotonda(height() * dpr) - 2 * bordo);
}

QRect QuadroLettere::inchiostro(QChar c) const
{
    auto it = m_inchiostro.constFind(c.unicode());
    if (it != m_inchiostro.constEnd())
        return *it;
    // Only the letter's own ink and its antialiased edge: a frame moves no more pixels than that.
    QRect r;
    if (!c.isSpace()) {
        // boundingRect measures from the baseline; shifting by the ascent makes it relative to the
        // top of the line, where a letter's position lies.
        const QRectF b = QFontMetricsF(font()).boundingRect(c).translated(0, m_ascesa);
        // Outward rounding in device pixels plus Margine on each side: left 0.4 and right 7.2 at
        // ratio 2 give device columns -1 to 15.
        r = QRect(QPoint(static_cast<int>(std::floor(b.left() * m_dpr)) - Margine,
                         static_cast<int>(std::floor(b.top() * m_dpr)) - Margine),
                  QPoint(static_cast<int>(std::ceil(b.right() * m_dpr)) + Margine - 1,
                         static_cast<int>(std::ceil(b.bottom() * m_dpr)) + Margine - 1));
    }
    // A space is cached as an empty rectangle, which stays empty when translated and is dropped by
    // mostra.
    return *m_inchiostro.insert(c.unicode(), r);
}

QRect QuadroLettere::rettangolo(const LetteraDisegnata& l) const
{
    const QPointF p = aPixel(l.x, l.y);
    // The position is rounded to a whole device pixel before the ink offset is added, so the same
    // letter at the same place always gives the same rectangle: 12.3 logical at ratio 1.5 is
    // 18.45, so 18, less a border of 3 gives 15.
    return inchiostro(l.carattere)
        .translated(arrotonda(p.x() * m_dpr) - m_bordo, arrotonda(p.y() * m_dpr) - m_bordo);
}

QRect QuadroLettere::rettangoloDispositivo(int i) const
{
    return rettangolo(m_lettere.at(static_cast<size_t>(i - 1))).translated(m_bordo, m_bordo);
}

QRect QuadroLettere::rettangoloLettera(int i) const
{
    return aLogico(rettangoloDispositivo(i), m_dpr);
}

void QuadroLettere::mostraLettere(std::vector<LetteraDisegnata> lettere)
{
    preparaSchermo();
    // Only what moved or changed colour is drawn again.
    std::vector<QRect> sporchi;
    // Letters are paired by index: an unchanged pair costs nothing, a letter only in the old list
    // leaves its old place to clear, and one only in the new list gets its place drawn.
    const size_t n = std::max(lettere.size(), m_lettere.size());
    for (size_t i = 0; i < n; ++i) {
        const bool prima = i < m_lettere.size();
        const bool dopo = i < lettere.size();
        if (prima && dopo) {
            const LetteraDisegnata& a = m_lettere[i];
            const LetteraDisegnata& b = lettere[i];
            const QRect ra = rettangolo(a);
            const QRect rb = rettangolo(b);
            if (ra == rb && a.colore == b.colore && a.carattere == b.carattere)
                continue;
            // A letter that moved a little overlaps its old place; the union covers both with one
            // rectangle.
            if (ra.intersects(rb)) {
                sporchi.push_back(ra | rb);
            } else {
                sporchi.push_back(ra);
                sporchi.push_back(rb);
            }
        } else if (prima) {
            sporchi.push_back(rettangolo(m_lettere[i]));
        } else {
            sporchi.push_back(rettangolo(lettere[i]));
        }
    }
    m_lettere = std::move(lettere);
    mostra(sporchi);
}

void QuadroLettere::ricolora(int i, QRgb colore)
{
    if (i < 1 || i > static_cast<int>(m_lettere.size()))
        return;
    LetteraDisegnata& l = m_lettere[static_cast<size_t>(i - 1)];
    if (l.colore == colore)
        return;
    // The stored colour changes too, so the next mostraLettere compares against it and does not
    // draw the letter again.
    l.colore = colore;
    preparaSchermo();
    mostra({rettangolo(l)});
}

void QuadroLettere::mostra(std::vector<QRect> sporchi)
{
    std::erase_if(sporchi, [](const QRect& r) { return r.isEmpty(); });
    // Nothing is painted now; the stored letters are drawn by the paintEvent that comes when the
    // box shows.
    if (sporchi.empty() || !isVisible())
        return;
    const QWindow* w = window()->windowHandle();
    if (!w || !w->isExposed())
        return;
    // Painted now, on the frame's own beat, rather than on a later repaint cycle of the window.
    QRegion regione;
    for (const QRect& r : sporchi)
        regione += aLogico(r.translated(m_bordo, m_bordo), m_dpr).adjusted(-1, -1, 1, 1);
    repaint(regione);
}

const QImage& QuadroLettere::maschera(QChar c)
{
    auto it = m_maschere.find(c.unicode());
    if (it != m_maschere.end())
        return *it;
    const QRect r = inchiostro(c);
    QImage img(r.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(m_dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setFont(font());
    p.setPen(Qt::white);
    // The letter's position falls on the device pixel -r.topLeft() of the image.
    p.drawText(QPointF(-r.x() / m_dpr, -r.y() / m_dpr + m_ascesa), QString(c));
    p.end();
    QImage a8 = img.convertToFormat(QImage::Format_Alpha8);
    a8.setDevicePixelRatio(1);
    return *m_maschere.insert(c.unicode(), a8);
}

const QImage& QuadroLettere::glifo(QChar c, QRgb colore)
{
    // Character code in the high 32 bits and colour in the low ones: each pair of character and
    // colour has its own image.
    const quint64 chiave = (quint64(c.unicode()) << 32) | colore;
    auto it = m_glifi.find(chiave);
    if (it != m_glifi.end())
        return *it;
    // The same coverage the server composites, in the letter's colour.
    const QImage& a = maschera(c);
    QImage img(a.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const uchar* sorgente = a.constScanLine(y);
        auto* riga = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Each pixel takes the colour's red, green and blue with the mask's coverage as alpha,
        // premultiplied; the colour's own alpha is not used.
        for (int x = 0; x < a.width(); ++x)
            riga[x] = qPremultiply(qRgba(qRed(colore), qGreen(colore), qBlue(colore), sorgente[x]));
    }
    return *m_glifi.insert(chiave, img);
}

void QuadroLettere::paintEvent(QPaintEvent* e)
{
    preparaSchermo();
    ++m_disegni;
    QPainter p(this);
    // Device pixels from here on: the same ones the server layer draws.
    p.scale(1 / m_dpr, 1 / m_dpr);
    const QRect interno = internoDispositivo();
    QRegion regione;
    for (const QRect& r : e->region())
        regione += aDispositivo(r, m_dpr);
    // Background and letters only inside the frame; clipping keeps glyphs from spilling onto it.
    const QRegion dentro = regione & interno;
    p.setClipRegion(dentro);
    for (const QRect& r : dentro)
        p.drawImage(r.topLeft(), m_fondo, r.translated(-interno.topLeft()));
    for (const LetteraDisegnata& l : m_lettere) {
        if (l.carattere.isSpace())
            continue;
        const QRect r = rettangolo(l).translated(interno.topLeft());
        if (dentro.intersects(r))
            p.drawImage(r.topLeft(), glifo(l.carattere, l.colore));
    }
    p.setClipping(false);
    if (dentro == regione)
        return;
    // Sunken frame: dark at top left, light at bottom right; two lines of whole device pixels.
    const int esterno = std::max(1, m_bordo / 2);
    // The border splits into an outer and an inner line: a border of 3 gives 1 and 2, a border of
    // 2 gives 1 and 1.
    const int interna = std::max(1, m_bordo - esterno);
    const QRect r(QPoint(0, 0), QSize(arrotonda(width() * m_dpr), arrotonda(height() * m_dpr)));
    // Top and left bands in alto, bottom band in basso across the whole width, right band in basso
    // below the top band: the top right corner stays alto and the bottom left turns basso.
    auto cornice = [&](const QRect& q, int spessore, QColor alto, QColor basso) {
        p.fillRect(QRect(q.left(), q.top(), q.width(), spessore), alto);
        p.fillRect(QRect(q.left(), q.top(), spessore, q.height()), alto);
        p.fillRect(QRect(q.left(), q.bottom() - spessore + 1, q.width(), spessore), basso);
        p.fillRect(
            QRect(q.right() - spessore + 1, q.top() + spessore, spessore, q.height() - spessore),
            basso);
    };
    cornice(r, esterno, QColor(128, 128, 128), QColor(255, 255, 255));
    cornice(r.adjusted(esterno, esterno, -esterno, -esterno), interna, QColor(64, 64, 64),
            QColor(212, 208, 200));
}

bool QuadroLettere::event(QEvent* e)
{
    // A new screen or a new show may bring another dpi, so aPixel reads it again.
    if (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show)
        m_dpi = QSizeF();
    // Tab and Backtab are keys to judge here, not focus moves.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void QuadroLettere::keyPressEvent(QKeyEvent* e)
{
    const bool ripetuto = e->isAutoRepeat();
    switch (e->key()) {
    // Editing keys are sent as control codes: Escape 27, Return and Enter 13, Backspace 8, Tab and
    // Backtab 9.
    case Qt::Key_Escape:
        emit carattere(QChar(27), ripetuto);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit carattere(QChar(13), ripetuto);
        return;
    case Qt::Key_Backspace:
        emit carattere(QChar(8), ripetuto);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        emit carattere(QChar(9), ripetuto);
        return;
    default:
        break;
    }
    // Keys without a character (arrows, Shift, a dead key alone) are not judged.
    const QString testo = e->text();
    for (QChar c : testo)
        emit carattere(c, ripetuto);
}

void QuadroLettere::inputMethodEvent(QInputMethodEvent* e)
{
    // Dead keys and compose deliver the accented letter as a commit string.
    for (QChar c : e->commitString())
        emit carattere(c, false);
    e->accept();
}

QVariant QuadroLettere::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(width() / 2, height() / 2, 1, 1);
    case Qt::ImHints:
        // No prediction and no automatic capitals, so characters arrive as typed.
        return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

} // namespace velmora
