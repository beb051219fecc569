// Draws the register's icon: a class register with a rising line of progress. The same shapes go
// to PNG files of the sizes desktops ask for and to a scalable SVG.
//   genera_icone_registro <folder>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The picture on a 48-unit square.
struct Forma
{
    // The shape kinds that png() and svg() each translate with a switch. A new kind needs a case
    // in both.
    enum Tipo { Rettangolo, Linea, Spezzata, Cerchio } tipo;
    // For a rectangle, the second point is a width and height, not a corner. For a circle, only
    // its x is read, as the radius.
    QList<QPointF> punti; // rectangle: top-left and size; circle: centre and (radius, 0)
    QColor riempimento;   // invalid: none
    QColor tratto;        // invalid: none
    double spessore = 0;
    // Only rectangles read it; in the other kinds it stays 0.
    double raggio = 0; // corners of a rectangle
};

// One list of shapes feeds both the PNG and the SVG outputs, so they cannot drift apart. Shapes
// are in painting order, so later ones cover earlier ones: cover, page, rules, margin, line, then
// dots.
QList<Forma> forme()
{
    const QColor copertina(36, 84, 166);
    const QColor carta(250, 247, 236);
    const QColor righe(170, 178, 196);
    const QColor progresso(214, 58, 44);
    QList<Forma> f;
    // A cover of 38 by 41 at (6, 4), with corners of radius 4.
    f << Forma{Forma::Rettangolo, {{6, 4}, {38, 41}}, copertina, {}, 0, 4};
    f << Forma{Forma::Rettangolo, {{11, 6}, {31, 37}}, carta, {}, 0, 2};
    for (double y : {14.0, 20.0, 26.0, 32.0, 38.0})
        f << Forma{Forma::Linea, {{14, y}, {39, y}}, {}, righe, 1.2};
    f << Forma{Forma::Linea, {{19, 9}, {19, 41}}, {}, righe, 1.2};
    const QList<QPointF> salita{{14, 36}, {21, 30}, {27, 32}, {34, 20}, {40, 13}};
    f << Forma{Forma::Spezzata, salita, {}, progresso, 3.2};
    for (const QPointF& p : salita)
        f << Forma{Forma::Cerchio, {p, {2.4, 0}}, progresso, {}, 0};
    return f;
}

// The image starts transparent, so the corners outside the rounded cover stay see-through. The
// scale maps 48 units to lato pixels: at 16 px one unit is one third of a pixel.
QImage png(int lato)
{
    QImage img(lato, lato, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lato / 48.0, lato / 48.0);
    for (const Forma& f : forme()) {
        // Pen and brush are set again for every shape, so no setting carries over from the one
        // before.
        p.setBrush(f.riempimento.isValid() ? QBrush(f.riempimento) : Qt::NoBrush);
        p.setPen(f.tratto.isValid()
                     ? QPen(f.tratto, f.spessore, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                     : Qt::NoPen);
        switch (f.tipo) {
        case Forma::Rettangolo:
            // Converts the stored size into a QSizeF; the rectangle spans from (6, 4) to (44, 45)
            // for the cover.
            p.drawRoundedRect(QRectF(f.punti[0], QSizeF(f.punti[1].x(), f.punti[1].y())), f.raggio,
                              f.raggio);
            break;
        case Forma::Linea:
            p.drawLine(f.punti[0], f.punti[1]);
            break;
        case Forma::Spezzata:
            p.drawPolyline(f.punti.constData(), int(f.punti.size()));
            break;
        case Forma::Cerchio:
            // The radius stored as a point's x is used for both axes, which gives a circle.
            p.drawEllipse(f.punti[0], f.punti[1].x(), f.punti[1].x());
            break;
        }
    }
    return img;
}

// A valid colour becomes its #rrggbb name; an invalid, default QColor becomes "none" for the fill
// or stroke.
QString colore(const QColor& c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

// The SVG is written out by hand, not through QSvgGenerator. Its viewBox uses the same 48 units as
// forme(), so the coordinates pass through unchanged.
QByteArray svg()
{
    QString s =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                       "viewBox=\"0 0 48 48\">\n");
    for (const Forma& f : forme()) {
        // The two-argument arg() fills %1 and %2 together. The following arg() then takes %3, the
        // lowest marker left. Every element gets round caps and joins, as the PNG pen does.
        const QString stile = QStringLiteral("fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\" "
                                             "stroke-linecap=\"round\" stroke-linejoin=\"round\"")
                                  .arg(colore(f.riempimento), colore(f.tratto))
                                  .arg(f.spessore);
        switch (f.tipo) {
        case Forma::Rettangolo:
            // Five numeric arg() calls use up %1 to %5, so the style string lands on %6.
            s += QStringLiteral(
                     "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
                     .arg(f.punti[0].x())
                     .arg(f.punti[0].y())
                     .arg(f.punti[1].x())
                     .arg(f.punti[1].y())
                     .arg(f.raggio)
                     .arg(stile);
            break;
        case Forma::Linea:
            s += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                     .arg(f.punti[0].x())
                     .arg(f.punti[0].y())
                     .arg(f.punti[1].x())
                     .arg(f.punti[1].y())
                     .arg(stile);
            break;
        case Forma::Spezzata: {
            QStringList p;
            for (const QPointF& q : f.punti)
                p << QStringLiteral("%1,%2").arg(q.x()).arg(q.y());
            // The points become "x,y" pairs separated by spaces, for example "14,36 21,30 27,32
            // 34,20 40,13".
            s += QStringLiteral("  <polyline points=\"%1\" %2/>\n").arg(p.join(u' '), stile);
            break;
        }
        case Forma::Cerchio:
            s += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4/>\n")
                     .arg(f.punti[0].x())
                     .arg(f.punti[0].y())
                     .arg(f.punti[1].x())
                     .arg(stile);
            break;
        }
    }
    // The document is encoded as UTF-8, matching the declaration it opens with.
    return (s + QStringLiteral("</svg>\n")).toUtf8();
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before the application object reads it, so the tool runs with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: genera_icone_registro <folder>");
    const QDir cartella(QString::fromLocal8Bit(argv[1]));
    // The folder is not created here. If it is missing, the first save fails and qFatal stops the
    // tool.
    for (int lato : {16, 32, 48, 64, 128, 256})
        if (!png(lato).save(cartella.filePath(QStringLiteral("velmora-registro-%1.png").arg(lato))))
            qFatal("cannot write the %d px icon", lato);
    QFile f(cartella.filePath(QStringLiteral("velmora-registro.svg")));
    // Stops on an open failure or a write error.
    if (!f.open(QIODevice::WriteOnly) || f.write(svg()) < 0)
        qFatal("cannot write the SVG icon");
    return 0;
}
