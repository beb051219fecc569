#include "exercise/quadrolettere.h"

#include "state/twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace velmora {

namespace {
constexpr double TwipsUnitaX = 120;
constexpr double TwipsUnitaY = 240;
constexpr int Margine = 2; // room for glyphs that overhang their cell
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
}

void QuadroLettere::setSfondo(const QPixmap& sfondo)
{
    m_sfondo = sfondo;
    update();
}

double QuadroLettere::scaleWidth() const
{
    return pixelATwips(width() - 2 * BordoPixel, logicalDpiX()) / TwipsUnitaX;
}

double QuadroLettere::scaleHeight() const
{
    return pixelATwips(height() - 2 * BordoPixel, logicalDpiY()) / TwipsUnitaY;
}

double QuadroLettere::setDimensioneCarattere(double punti)
{
    QFont f = font();
    f.setFamily(QStringLiteral("Courier New"));
    f.setBold(true);
    f.setPointSizeF(punti);
    setFont(f);
    m_glifi.clear();
    const QFontMetrics fm(font());
    m_ascesa = fm.ascent();
    m_dimensioneGlifo = QSize(fm.maxWidth() + 2 * Margine, fm.height() + 2 * Margine);
    return dimensioneCarattere();
}

double QuadroLettere::dimensioneCarattere() const
{
    return QFontInfo(font()).pointSizeF();
}

QPointF QuadroLettere::aPixel(double x, double y) const
{
    // Asking the screen for its resolution every letter of every frame adds up.
    if (m_dpi.isEmpty())
        m_dpi = QSizeF(logicalDpiX(), logicalDpiY());
    return {BordoPixel + twipsAPixel(x * TwipsUnitaX, m_dpi.width()),
            BordoPixel + twipsAPixel(y * TwipsUnitaY, m_dpi.height())};
}

QRect QuadroLettere::rettangolo(const LetteraDisegnata& l) const
{
    const QPointF p = aPixel(l.x, l.y);
    return QRect(QPoint(static_cast<int>(std::lround(p.x())) - Margine,
                        static_cast<int>(std::lround(p.y())) - Margine),
                 m_dimensioneGlifo);
}

QRect QuadroLettere::rettangoloLettera(int i) const
{
    return rettangolo(m_lettere.at(static_cast<size_t>(i - 1)));
}

void QuadroLettere::mostraLettere(std::vector<LetteraDisegnata> lettere)
{
    // Only what moved or changed colour is repainted.
    QRect sporca;
    const size_t n = std::max(lettere.size(), m_lettere.size());
    for (size_t i = 0; i < n; ++i) {
        const bool prima = i < m_lettere.size();
        const bool dopo = i < lettere.size();
        if (prima && dopo) {
            const LetteraDisegnata& a = m_lettere[i];
            const LetteraDisegnata& b = lettere[i];
            const QRect ra = rettangolo(a);
            const QRect rb = rettangolo(b);
            if (ra != rb || a.colore != b.colore || a.carattere != b.carattere)
                sporca |= ra | rb;
        } else if (prima) {
            sporca |= rettangolo(m_lettere[i]);
        } else {
            sporca |= rettangolo(lettere[i]);
        }
    }
    m_lettere = std::move(lettere);
    // Painted now, on the frame's own beat, rather than on a later repaint cycle of the window.
    // One rectangle: the X server gets one image a frame instead of one a letter, which costs far
    // less than the few extra pixels.
    if (!sporca.isEmpty() && isVisible())
        repaint(sporca);
}

void QuadroLettere::ricolora(int i, QRgb colore)
{
    if (i < 1 || i > static_cast<int>(m_lettere.size()))
        return;
    LetteraDisegnata& l = m_lettere[static_cast<size_t>(i - 1)];
    if (l.colore == colore)
        return;
    l.colore = colore;
    if (isVisible())
        repaint(rettangolo(l));
}

const QPixmap& QuadroLettere::glifo(QChar c, QRgb colore)
{
    const quint64 chiave = (quint64(c.unicode()) << 32) | colore;
    auto it = m_glifi.find(chiave);
    if (it != m_glifi.end())
        return *it;
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(m_dimensioneGlifo * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(font());
    p.setPen(QColor::fromRgb(colore));
    p.drawText(QPointF(Margine, Margine + m_ascesa), QString(c));
    p.end();
    return *m_glifi.insert(chiave, pm);
}

void QuadroLettere::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect interno = rect().adjusted(BordoPixel, BordoPixel, -BordoPixel, -BordoPixel);
    p.setClipRegion(e->region() & interno);
    p.fillRect(interno, QColor::fromRgb(SfondoQuadro));
    p.drawPixmap(interno.topLeft(), m_sfondo);
    for (const LetteraDisegnata& l : m_lettere) {
        if (l.carattere.isSpace())
            continue;
        const QRect r = rettangolo(l);
        if (e->region().intersects(r))
            p.drawPixmap(r.topLeft(), glifo(l.carattere, l.colore));
    }
    p.setClipping(false);
    if (!interno.contains(e->region().boundingRect())) {
        // Sunken frame: dark at top left, light at bottom right; whole pixels, so it covers
        // neither the picture nor leaves the box's last row and column unpainted.
        const QRect r = rect();
        auto riga = [&p](int x, int y, int w, int h, QRgb c) {
            p.fillRect(QRect(x, y, w, h), QColor::fromRgb(c));
        };
        riga(r.left(), r.top(), r.width(), 1, qRgb(128, 128, 128));
        riga(r.left(), r.top(), 1, r.height(), qRgb(128, 128, 128));
        riga(r.left() + 1, r.top() + 1, r.width() - 2, 1, qRgb(64, 64, 64));
        riga(r.left() + 1, r.top() + 1, 1, r.height() - 2, qRgb(64, 64, 64));
        riga(r.left(), r.bottom(), r.width(), 1, qRgb(255, 255, 255));
        riga(r.right(), r.top(), 1, r.height(), qRgb(255, 255, 255));
        riga(r.left() + 1, r.bottom() - 1, r.width() - 2, 1, qRgb(212, 208, 200));
        riga(r.right() - 1, r.top() + 1, 1, r.height() - 2, qRgb(212, 208, 200));
    }
}

bool QuadroLettere::event(QEvent* e)
{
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
    switch (e->key()) {
    case Qt::Key_Escape:
        emit carattere(QChar(27));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit carattere(QChar(13));
        return;
    case Qt::Key_Backspace:
        emit carattere(QChar(8));
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        emit carattere(QChar(9));
        return;
    default:
        break;
    }
    // Keys without a character (arrows, Shift, a dead key alone) are not judged.
    const QString testo = e->text();
    for (QChar c : testo)
        emit carattere(c);
}

void QuadroLettere::inputMethodEvent(QInputMethodEvent* e)
{
    // Dead keys and compose deliver the accented letter as a commit string.
    for (QChar c : e->commitString())
        emit carattere(c);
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
