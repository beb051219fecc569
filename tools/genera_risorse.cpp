// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Draws the program's pictures and synthesizes its sounds and tune. Run once; the outputs are
// committed: genera_risorse <pictures folder> <sounds folder>

#include "tools/disegnoicona.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace {

// Used for sine phases and for the angles of the stop sign's octagon.
constexpr double Pi = 3.14159265358979323846;
// Sample rate of every WAV written: a duration in seconds times this gives a sample count. For
// example, the 0.035 s click has 1543 samples once truncated.
constexpr int Frequenza = 44100;

// ---------- pictures ----------

// Every picture is drawn in its natural pixels; at a larger scale the same drawing fills a larger
// image, so a scaled screen never needs to enlarge one.
QImage tela(int w, int h, double scala, QImage::Format formato)
{
    // Each side is rounded on its own: 700 × 1.5 = 1050, and 457 × 1.5 = 685.5 rounds to 686. The
    // image comes back uninitialised, and each caller fills it or paints over all of it.
    return QImage(static_cast<int>(std::lround(w * scala)),
                  static_cast<int>(std::lround(h * scala)), formato);
}

// The night town lies behind every text of the main window and is the floor of the game. Above
// the street everything stays dark enough for light-cyan and white text (at most about 0.12 of
// relative luminance, lit windows included); the street, the lowest fifth, is a mid tone (0.15
// to 0.25) on which both white and dark-blue letters can be read.
constexpr int Larghezza = 700;
// At scale 1, one unit here is one pixel of notte.png.
constexpr int Altezza = 457;
// 457 / 5 = 91.4, so the street takes the bottom 91 rows, starting at 457 − 91 = 366.
constexpr int InizioStrada = 366; // the lowest fifth
// Houses, trees and lamps stand on this line, and the sky gradient ends here.
constexpr int BaseCase = 345;

// Here scala sizes the cloud, not the image. All seven ellipses share one radial gradient about
// the cloud's centre, with a radius of 90 × scala. Parts far from the centre therefore fade out,
// while the colour's alpha keeps even the core translucent.
void nuvola(QPainter& p, QPointF centro, double scala, QColor colore)
{
    QRadialGradient g(centro, 90 * scala);
    g.setColorAt(0, colore);
    QColor bordo = colore;
    bordo.setAlpha(0);
    g.setColorAt(1, bordo);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    const QPointF parti[] = {{-60, 8}, {-25, -12}, {15, -18}, {55, -5},
                             {85, 10}, {0, 12},    {40, 14}};
    for (QPointF d : parti)
        p.drawEllipse(centro + d * scala, 48 * scala, 26 * scala);
}

// rnd is shared with the caller, so each window's lit-or-dark choice depends on every draw made
// before it.
void casa(QPainter& p, QRandomGenerator& rnd, QRect r, QColor muro, QColor tetto)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, muro.lighter(112));
    g.setColorAt(1, muro.darker(125));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    p.setBrush(tetto);
    // The roof overhangs the wall by 6 on each side and overlaps the wall's top by 2.
    p.drawRect(QRect(r.left() - 6, r.top() - 10, r.width() + 12, 12));
    // Example: the first house is 130 by 180, which gives 4 columns with a 32-unit pitch and (180
    // − 40) / 36 = 3 rows. A width under 30 would make colonne 0, and the division below would
    // fail.
    const int colonne = r.width() / 30;
    const int righe = (r.height() - 40) / 36;
    const int passoX = r.width() / colonne;
    for (int riga = 0; riga < righe; ++riga)
        for (int c = 0; c < colonne; ++c) {
            // Each 16 × 22 window is centred in its column: with a pitch of 32 it starts 8 in.
            QRect f(r.left() + c * passoX + (passoX - 16) / 2, r.top() + 16 + riga * 36, 16, 22);
            // A lamp behind the curtains: warm, yet no brighter than the text allows.
            if (rnd.bounded(100) < 45) {
                QLinearGradient luce(f.topLeft(), f.bottomLeft());
                luce.setColorAt(0, QColor(136, 88, 22));
                luce.setColorAt(1, QColor(112, 66, 16));
                p.setBrush(luce);
            } else {
                p.setBrush(QColor(14, 15, 30));
            }
            // The window frame uses the darkened wall colour. The line after it splits the window
            // down the middle.
            p.setPen(QPen(muro.darker(170), 1));
            p.drawRect(f);
            p.drawLine(f.center().x(), f.top(), f.center().x(), f.bottom());
        }
    // Front door.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 30, 22));
    // 22 wide and 31 tall, so its bottom row is the wall's own bottom row.
    p.drawRoundedRect(QRect(r.center().x() - 11, r.bottom() - 30, 22, 31), 3, 3);
}

// The trunk rises 60 × scala above the base. Each crown ellipse gets its own gradient, whose
// centre is shifted up and left so that side looks lit; later ellipses in the list cover earlier
// ones.
void albero(QPainter& p, QPointF base, double scala)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 36, 24));
    p.drawRect(QRectF(base.x() - 6 * scala, base.y() - 60 * scala, 12 * scala, 60 * scala));
    const QPointF chiome[] = {{0, -110}, {-28, -85}, {28, -85}, {-18, -135}, {18, -130}, {0, -75}};
    for (QPointF c : chiome) {
        const QPointF centro = base + c * scala;
        QRadialGradient g(centro + QPointF(-8, -10) * scala, 40 * scala);
        g.setColorAt(0, QColor(34, 82, 46));
        g.setColorAt(1, QColor(10, 36, 22));
        p.setBrush(g);
        p.drawEllipse(centro, 32 * scala, 28 * scala);
    }
}

// A small car in mid tones, like the street it drives on, so letters resting on it stay readable.
void automobile(QPainter& p, QPointF pos, QColor colore, bool versoDestra)
{
    // save/restore keep the translate and the mirroring local to this car. Mirroring swaps the
    // headlight (x 33) and the red tail light (x −37), so a car facing left has its light at the
    // front too.
    p.save();
    p.translate(pos);
    if (!versoDestra)
        p.scale(-1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    QPainterPath corpo;
    corpo.addRoundedRect(QRectF(-36, -16, 72, 18), 6, 6);
    QPainterPath cabina;
    cabina.moveTo(-20, -15);
    cabina.lineTo(-12, -30);
    cabina.lineTo(14, -30);
    cabina.lineTo(24, -15);
    cabina.closeSubpath();
    // The body and cabin are united into one path, so the car is filled as one shape.
    p.drawPath(corpo.united(cabina));
    p.setBrush(QColor(100, 120, 140));
    p.drawPolygon(QPolygonF({{-16, -16}, {-10, -27}, {0, -27}, {0, -16}}));
    p.drawPolygon(QPolygonF({{3, -16}, {3, -27}, {12, -27}, {19, -16}}));
    p.setBrush(QColor(176, 166, 124));
    p.drawEllipse(QPointF(33, -9), 3, 2.5);
    p.setBrush(QColor(200, 60, 60));
    p.drawRect(QRectF(-37, -12, 3, 5));
    p.setBrush(QColor(112, 112, 122));
    // Wheel centres are 2 below pos, with radius 7, so the tyres reach 9 below the given point.
    p.drawEllipse(QPointF(-20, 2), 7, 7);
    p.drawEllipse(QPointF(20, 2), 7, 7);
    p.setBrush(QColor(142, 142, 152));
    p.drawEllipse(QPointF(-20, 2), 2.5, 2.5);
    p.drawEllipse(QPointF(20, 2), 2.5, 2.5);
    p.restore();
}

// The pole and arm use a stroked pen; the pen is then cleared so the halo and bulb are fills only.
void lampione(QPainter& p, QPointF base)
{
    p.setPen(QPen(QColor(30, 30, 40), 4));
    p.drawLine(base, base + QPointF(0, -120));
    p.drawLine(base + QPointF(0, -120), base + QPointF(14, -126));
    QRadialGradient alone(base + QPointF(16, -120), 30);
    alone.setColorAt(0, QColor(150, 110, 50, 120));
    alone.setColorAt(1, QColor(150, 110, 50, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(alone);
    p.drawEllipse(base + QPointF(16, -120), 30, 30);
    p.setBrush(QColor(255, 236, 180));
    p.drawEllipse(base + QPointF(16, -121), 4, 3);
}

// The whole scene is drawn in 700 × 457 units under one scale, so each scale gives the same
// picture.
QImage citta(double scala)
{
    QImage img = tela(Larghezza, Altezza, scala, QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(scala, scala);
    p.setRenderHint(QPainter::Antialiasing);
    // A fixed seed gives the same stars, skyline and lit windows on every run. Draws are taken in
    // code order, so an extra draw anywhere changes everything after it.
    QRandomGenerator rnd(20051);
    // The gradient ends at BaseCase. Below that its last colour continues, and the pavement and
    // street cover that part.
    QLinearGradient cielo(0, 0, 0, BaseCase);
    cielo.setColorAt(0, QColor(4, 5, 22));
    cielo.setColorAt(0.6, QColor(16, 14, 46));
    cielo.setColorAt(1, QColor(34, 24, 64));
    p.fillRect(img.rect(), cielo);
    // A few stars.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 28; ++i) {
        // Stars stay in the top 230 units, above the far skyline.
        const QPointF s(rnd.bounded(Larghezza), rnd.bounded(230));
        const int luce = 170 + rnd.bounded(85);
        p.setBrush(QColor(luce, luce, 255 - rnd.bounded(30)));
        // About one star in five is drawn larger.
        const double r = rnd.bounded(100) < 20 ? 1.3 : 0.7;
        p.drawEllipse(s, r, r);
    }
    // The moon, in the top right corner where no text reaches.
    const QPointF luna(652, 36);
    QRadialGradient alone(luna, 38);
    alone.setColorAt(0, QColor(255, 250, 210, 60));
    alone.setColorAt(1, QColor(255, 250, 210, 0));
    p.setBrush(alone);
    p.drawEllipse(luna, 38, 38);
    p.setBrush(QColor(250, 245, 215));
    p.drawEllipse(luna, 19, 19);
    // A disc in roughly the sky's colour, offset up and right, cuts the moon into a crescent.
    p.setBrush(QColor(6, 8, 28));
    p.drawEllipse(luna + QPointF(9, -6), 17, 17);
    nuvola(p, {150, 70}, 1.1, QColor(96, 60, 140, 120));
    nuvola(p, {420, 40}, 0.9, QColor(86, 56, 130, 110));
    nuvola(p, {330, 150}, 0.7, QColor(104, 66, 146, 90));
    nuvola(p, {600, 160}, 0.8, QColor(92, 58, 136, 100));

    // Far skyline.
    p.setBrush(QColor(13, 12, 32));
    // Blocks 30 wide every 34 units, with tops between 191 and 240. Their bottoms run past the
    // image and are covered by the pavement and street.
    for (int x = 0; x < Larghezza; x += 34)
        p.drawRect(x, 240 - rnd.bounded(50), 30, BaseCase);

    // The two lamps below stand in the gaps between these houses, at x 290 (between 280 and 295)
    // and x 450 (between 445 and 460).
    casa(p, rnd, QRect(150, 165, 130, BaseCase - 165), QColor(84, 46, 38), QColor(48, 28, 24));
    casa(p, rnd, QRect(295, 125, 150, BaseCase - 125), QColor(50, 58, 84), QColor(30, 34, 50));
    casa(p, rnd, QRect(460, 180, 125, BaseCase - 180), QColor(90, 72, 44), QColor(54, 42, 28));
    albero(p, {60, BaseCase}, 1.15);
    albero(p, {115, BaseCase}, 0.8);
    albero(p, {640, BaseCase}, 1.2);
    albero(p, {598, BaseCase}, 0.75);
    lampione(p, {290, BaseCase + 6});
    lampione(p, {450, BaseCase + 6});

    // Pavement in front of the houses, still in the dark.
    p.fillRect(QRect(0, BaseCase, Larghezza, InizioStrada - 4 - BaseCase), QColor(40, 38, 50));
    p.setPen(QPen(QColor(32, 30, 42), 1));
    for (int x = 20; x < Larghezza; x += 40)
        p.drawLine(x, BaseCase, x, InizioStrada - 5);
    p.fillRect(QRect(0, InizioStrada - 4, Larghezza, 4), QColor(64, 62, 74));

    // The street under the lamps: kerb, road with its lane, the near pavement.
    const int inizioMarciapiede = 437;
    p.fillRect(QRect(0, InizioStrada, Larghezza, 5), QColor(132, 130, 140));
    p.fillRect(QRect(0, InizioStrada + 5, Larghezza, inizioMarciapiede - InizioStrada - 5),
               QColor(122, 120, 130));
    QPen linea(QColor(146, 142, 126), 3);
    linea.setDashPattern({8, 6});
    p.setPen(linea);
    // The lane line lies midway across the road: (371 + 437) / 2 = 404.
    p.drawLine(0, 404, Larghezza, 404);
    p.fillRect(QRect(0, inizioMarciapiede, Larghezza, Altezza - inizioMarciapiede),
               QColor(128, 126, 136));
    p.fillRect(QRect(0, inizioMarciapiede, Larghezza, 3), QColor(138, 136, 146));
    p.setPen(QPen(QColor(112, 110, 120), 1));
    for (int x = 0; x < Larghezza; x += 40)
        p.drawLine(x, inizioMarciapiede + 3, x, Altezza);
    // The two cars facing right have tyres reaching 407, in the far lane. The one facing left has
    // tyres reaching 437, right on the near pavement's edge.
    automobile(p, {170, 398}, QColor(186, 72, 62), true);
    automobile(p, {420, 428}, QColor(86, 120, 186), false);
    automobile(p, {600, 398}, QColor(156, 132, 58), true);
    return img;
}

// The painted button face is 54 by 22: the A sits in the left 16 units and "Start" fills the other
// 37. The grey fill covers all of it, so the alpha channel stays opaque.
QImage faccia(double scala)
{
    QImage img = tela(54, 22, scala, QImage::Format_ARGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    p.scale(scala, scala);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 60, 200));
    p.drawText(QRect(1, 0, 16, 22), Qt::AlignCenter, QStringLiteral("A"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(17, 0, 37, 22), Qt::AlignCenter, QStringLiteral("Start"));
    return img;
}

// Drawn only at scale 1, so coordinates are pixels of the 376 × 322 image.
QImage altoparlante(bool stop)
{
    QImage img = tela(376, 322, 1, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Body and cone.
    p.setPen(QPen(QColor(20, 20, 30), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(70, 76, 96));
    p.drawRoundedRect(QRectF(40, 116, 70, 90), 8, 8);
    QLinearGradient cono(110, 0, 200, 0);
    cono.setColorAt(0, QColor(90, 96, 120));
    cono.setColorAt(1, QColor(150, 156, 180));
    p.setBrush(cono);
    p.drawPolygon(QPolygonF({{110, 116}, {200, 50}, {200, 272}, {110, 206}}));
    // Waves.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 120, 230), 16, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double r = 50 + i * 45;
        // drawArc counts angles in sixteenths of a degree: it starts at −45° and spans 90°, an arc
        // facing right. The radii are 50, 95 and 140 about (200, 161), the mid-height of the
        // cone's mouth: (50 + 272) / 2 = 161.
        p.drawArc(QRectF(200 - r, 161 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    if (stop) {
        QPolygonF ottagono;
        for (int i = 0; i < 8; ++i) {
            // Vertices at 22.5° plus steps of 45° give flat sides at top, bottom, left and right,
            // as on a stop sign. The radius is 120 about (188, 161).
            const double a = (22.5 + 45 * i) * Pi / 180;
            ottagono << QPointF(188 + 120 * std::cos(a), 161 + 120 * std::sin(a));
        }
        p.setPen(QPen(Qt::white, 10));
        p.setBrush(QColor(215, 20, 30));
        p.drawPolygon(ottagono);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(78);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text box is centred on the octagon: 68 + 240/2 = 188 and 101 + 120/2 = 161.
        p.drawText(QRectF(68, 101, 240, 120), Qt::AlignCenter, QStringLiteral("STOP"));
    }
    return img;
}

QImage icona(double scala)
{
    QImage img = tela(48, 48, scala, QImage::Format_ARGB32);
    QPainter p(&img);
    // With square corners the black square covers the whole image, so the uninitialised pixels
    // from tela() never show.
    velmora::disegnaIcona(p, img.width(), false);
    p.end();
    // Reduces the picture to an 8-bit palette, with colours chosen by threshold and no dithering.
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

// ---------- sounds ----------

void scriviWav(const QString& percorso, const std::vector<double>& campioni)
{
    QByteArray dati;
    dati.reserve(static_cast<qsizetype>(campioni.size() * 2));
    for (double c : campioni) {
        // Samples are clamped to [−1, 1] and scaled to 16 bits; for example, 0.5 gives 16383.5,
        // which rounds to 16384. Each sample is stored little-endian, as WAV requires.
        const qint16 v = static_cast<qint16>(std::lround(std::clamp(c, -1.0, 1.0) * 32767));
        char b[2];
        qToLittleEndian(v, b);
        dati.append(b, 2);
    }
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    auto u16 = [&h](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    h.append("RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk with its header
    // (24) and the data chunk header (8), which makes 36, plus the samples.
    u32(static_cast<quint32>(36 + dati.size()));
    h.append("WAVEfmt ");
    // PCM format, mono, 44100 Hz. The byte rate is Frequenza × 2 and the block alignment is 2,
    // because each frame is one 16-bit sample.
    u32(16);
    u16(1);
    u16(1);
    u32(Frequenza);
    u32(Frequenza * 2);
    u16(2);
    u16(16);
    h.append("data");
    u32(static_cast<quint32>(dati.size()));
    QFile f(percorso);
    // The write must deliver header and data in full; anything less stops the tool.
    if (!f.open(QIODevice::WriteOnly) || f.write(h + dati) != h.size() + dati.size())
        qFatal("cannot write %s", qPrintable(percorso));
}

void normalizza(std::vector<double>& s, double picco)
{
    double m = 0;
    for (double v : s)
        m = std::max(m, std::fabs(v));
    // Skipping an all-zero sound avoids dividing by zero. Otherwise every sample is scaled so the
    // largest magnitude becomes picco: a peak of 0.4 with picco 0.8 doubles every sample.
    if (m > 0)
        for (double& v : s)
            v *= picco / m;
}

// Every sound starts and ends at zero: a sound card plays a jump from or to silence as a click
// of its own. Raised-cosine ramps of `attacco` and `coda` seconds.
void bordiAZero(std::vector<double>& s, double attacco, double coda)
{
    // Ramp lengths are truncated to whole samples: 0.0003 s is 13 samples. A length of 0 turns
    // that ramp off, because its condition never holds.
    const size_t a = static_cast<size_t>(attacco * Frequenza);
    const size_t c = static_cast<size_t>(coda * Frequenza);
    for (size_t i = 0; i < s.size(); ++i) {
        double g = 1;
        if (i < a)
            g *= 0.5 * (1 - std::cos(Pi * double(i) / double(a)));
        if (i + c >= s.size())
            g *= 0.5 * (1 - std::cos(Pi * double(s.size() - 1 - i) / double(c)));
        s[i] *= g;
    }
}

std::vector<double> click()
{
    // The fixed seed makes the noise, and so the file, the same on every run.
    QRandomGenerator rnd(7);
    std::vector<double> s(static_cast<size_t>(0.035 * Frequenza));
    double lp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Frequenza;
        const double rumore = rnd.generateDouble() * 2 - 1;
        // lp is a one-pole low-pass of the noise, so rumore − lp keeps its high part. That part
        // fades with a 2.5 ms time constant, under two decaying tones.
        lp += 0.45 * (rumore - lp);
        s[i] = (rumore - lp) * std::exp(-t / 0.0025) * 0.8 +
               std::sin(2 * Pi * 2200 * t) * std::exp(-t / 0.006) * 0.6 +
               std::sin(2 * Pi * 950 * t) * std::exp(-t / 0.01) * 0.3;
    }
    // Ramps come before normalising, so the peak is measured on the sound as it will be written.
    bordiAZero(s, 0.0003, 0.005);
    normalizza(s, 0.8);
    return s;
}

std::vector<double> ping()
{
    std::vector<double> s(static_cast<size_t>(0.45 * Frequenza));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Frequenza;
        // A 3 ms linear rise already starts the sound at zero, so bordiAZero only fades the tail.
        const double attacco = std::min(1.0, t / 0.003);
        // The 1568 Hz tone carries its second and third harmonics, each fading faster than the one
        // below.
        s[i] = attacco * (std::sin(2 * Pi * 1568 * t) * std::exp(-t / 0.14) +
                          0.35 * std::sin(2 * Pi * 3136 * t) * std::exp(-t / 0.07) +
                          0.15 * std::sin(2 * Pi * 4704 * t) * std::exp(-t / 0.04));
    }
    bordiAZero(s, 0, 0.02);
    normalizza(s, 0.7);
    return s;
}

std::vector<double> applauso()
{
    QRandomGenerator rnd(42);
    const double durata = 3.0;
    std::vector<double> s(static_cast<size_t>(durata * Frequenza), 0.0);
    const int persone = 28;
    for (int persona = 0; persona < persone; ++persona) {
        // Each of the 28 people claps at a steady rate and brightness, with a first clap within
        // 0.3 s.
        const double ritmo = 3.5 + rnd.generateDouble() * 2.5; // claps a second
        const double tono = 0.25 + rnd.generateDouble() * 0.5; // brightness
        double t = rnd.generateDouble() * 0.3;
        while (t < durata) {
            const size_t inizio = static_cast<size_t>(t * Frequenza);
            const double forza = 0.5 + rnd.generateDouble() * 0.5;
            double lp = 0;
            // Each clap is 30 ms of noise, low-passed with the coefficient tono: a higher tono
            // lets more high noise through. Claps starting near the end are cut off at the array's
            // end.
            for (size_t k = 0; k < static_cast<size_t>(0.03 * Frequenza) && inizio + k < s.size();
                 ++k) {
                const double tk = double(k) / Frequenza;
                const double rumore = rnd.generateDouble() * 2 - 1;
                lp += tono * (rumore - lp);
                s[inizio + k] += forza * lp * std::exp(-tk / 0.006);
            }
            // Each gap varies between 85% and 115% of the person's period.
            t += (1.0 / ritmo) * (0.85 + rnd.generateDouble() * 0.3);
        }
    }
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Frequenza;
        // The crowd swells over 0.15 s and fades over the last 0.8 s: at t = 2.6 the factor is (3
        // − 2.6) / 0.8 = 0.5. At the last sample this is small but not zero, so the 1 ms ramp
        // after it forces the sound to end at zero.
        s[i] *= std::min(1.0, t / 0.15) * std::min(1.0, (durata - t) / 0.8);
    }
    bordiAZero(s, 0, 0.001);
    normalizza(s, 0.7);
    return s;
}

// ---------- tune ----------

QByteArray byte(std::initializer_list<int> valori)
{
    QByteArray b;
    for (int v : valori)
        b.append(static_cast<char>(v));
    return b;
}

struct Evento
{
    // Absolute time in ticks from the start of the track; chunk() turns these into deltas.
    quint32 tick;
    QByteArray dati;
};

// Events may be added in any order at absolute ticks. chunk() sorts them, writes them with delta
// times and closes the track.
class Traccia
{
  public:
    void aggiungi(quint32 tick, QByteArray dati) { m_eventi.push_back({tick, std::move(dati)}); }
    void nota(quint32 tick, quint32 durata, int canale, int altezza, int velocita)
    {
        // The channel must fit in the low four bits. The note-off goes at tick + durata with
        // velocity 0.
        aggiungi(tick, byte({char(0x90 | canale), char(altezza), char(velocita)}));
        aggiungi(tick + durata, byte({char(0x80 | canale), char(altezza), char(0)}));
    }
    QByteArray chunk() const
    {
        // The list is sorted on a copy, so chunk() stays const and gives the same bytes every
        // time.
        auto eventi = m_eventi;
        // stable_sort keeps the order of insertion among events at the same tick, so program and
        // volume changes added first stay ahead of the notes.
        std::stable_sort(eventi.begin(), eventi.end(), [](const Evento& a, const Evento& b) {
            // Note-offs before note-ons at the same tick.
            if (a.tick != b.tick)
                return a.tick < b.tick;
            // The glockenspiel copy of two eighths at the same pitch ends at the very tick the
            // second one starts (240 ticks). With the off first, the second note is not cut short
            // at once.
            return (a.dati[0] & 0xF0) == 0x80 && (b.dati[0] & 0xF0) != 0x80;
        });
        QByteArray corpo;
        quint32 ultimo = 0;
        for (const Evento& e : eventi) {
            quint32 delta = e.tick - ultimo;
            ultimo = e.tick;
            QByteArray vlq;
            // Variable-length delta: 7 bits a byte, most significant first, with the high bit set
            // on all but the last. For example, 480 gives 0x83 0x60.
            vlq.prepend(char(delta & 0x7F));
            while (delta >>= 7)
                vlq.prepend(char((delta & 0x7F) | 0x80));
            corpo += vlq + e.dati;
        }
        // An end-of-track meta event at delta 0.
        corpo += QByteArray("\x00\xFF\x2F\x00", 4);
        // The chunk length is big-endian, as the MIDI file format requires.
        QByteArray c("MTrk");
        char b[4];
        qToBigEndian(quint32(corpo.size()), b);
        c.append(b, 4);
        return c + corpo;
    }

  private:
    std::vector<Evento> m_eventi;
};

QByteArray brano()
{
    // 480 ticks a quarter; the same value is written as the file's division in the header.
    constexpr quint32 Q = 480; // ticks a quarter
    constexpr quint32 E = Q / 2;
    constexpr quint32 Battuta = 4 * Q;
    struct N
    {
        // A MIDI note number, with 0 meaning a rest.
        int altezza;
        // Length in eighths; every bar's notes add up to 8.
        int ottavi;
    };
    // Theme A, A' (other ending), B, A: a cheerful march in C major.
    const std::vector<std::vector<N>> A = {
        {{76, 2}, {79, 2}, {84, 2}, {79, 2}},          {{74, 1}, {76, 1}, {77, 2}, {79, 4}},
        {{81, 2}, {84, 2}, {83, 1}, {81, 1}, {79, 2}}, {{77, 2}, {81, 2}, {79, 2}, {77, 2}},
        {{76, 2}, {79, 1}, {79, 1}, {84, 2}, {88, 2}}, {{86, 2}, {84, 2}, {81, 4}},
        {{79, 2}, {83, 2}, {86, 2}, {83, 2}},          {{84, 4}, {0, 4}}};
    auto A2 = A;
    // Both replaced bars still add up to 8 eighths: 1+1+2+2+2, and 6+2.
    A2[6] = {{79, 1}, {81, 1}, {83, 2}, {86, 2}, {83, 2}};
    A2[7] = {{84, 6}, {0, 2}};
    const std::vector<std::vector<N>> B = {
        {{81, 2}, {81, 1}, {79, 1}, {77, 2}, {81, 2}}, {{79, 4}, {76, 4}},
        {{74, 2}, {76, 1}, {77, 1}, {79, 2}, {74, 2}}, {{76, 4}, {72, 4}},
        {{77, 1}, {79, 1}, {81, 2}, {84, 2}, {81, 2}}, {{79, 2}, {76, 2}, {79, 2}, {84, 2}},
        {{77, 2}, {76, 2}, {74, 2}, {71, 2}},          {{72, 4}, {0, 4}}};
    auto Afinale = A;
    // The last bar becomes one note held for the whole bar.
    Afinale[7] = {{84, 8}};
    // Chords by bar: root of the bass, and the triad.
    struct Accordo
    {
        // Played on beat 1; quinta is played on beat 3.
        int basso;
        int quinta;
        std::array<int, 3> triade;
    };
    const Accordo C{36, 43, {60, 64, 67}}, G{43, 38, {59, 62, 67}}, Am{45, 40, {60, 64, 69}},
        F{41, 36, {60, 65, 69}}, Dm{38, 45, {62, 65, 69}};
    const std::vector<Accordo> armoniaA = {C, G, Am, F, C, F, G, C};
    const std::vector<Accordo> armoniaB = {F, C, G, C, F, C, Dm, C};

    std::vector<std::vector<N>> melodia;
    std::vector<Accordo> armonia;
    // A, A', B, A: 32 bars, each with one chord.
    const std::vector<std::vector<N>>* parti[] = {&A, &A2, &B, &Afinale};
    for (const auto* parte : parti) {
        melodia.insert(melodia.end(), parte->begin(), parte->end());
        // The chords are picked by comparing addresses, so only the B section takes armoniaB.
        const auto& acc = parte == &B ? armoniaB : armoniaA;
        armonia.insert(armonia.end(), acc.begin(), acc.end());
    }

    // One conductor track and four instrument tracks; the header's track count and the loop at the
    // end both depend on this set of five.
    Traccia direttore, canto, accordi, basso, batteria;
    // A track-name meta event whose length byte matches the nine letters of the name.
    direttore.aggiungi(0, QByteArray("\xFF\x03\x09trentatre", 12));
    // Time-signature meta event: four beats a bar, matching Battuta.
    direttore.aggiungi(0, QByteArray("\xFF\x58\x04\x04\x02\x18\x08", 7));
    // 60,000,000 / 140 = 428,571 microseconds a quarter, which is 140 beats a minute. The next
    // line writes it as three big-endian bytes.
    const quint32 microsecondi = 60000000 / 140;
    direttore.aggiungi(0, byte({char(0xFF), char(0x51), char(0x03), char(microsecondi >> 16),
                                char((microsecondi >> 8) & 0xFF), char(microsecondi & 0xFF)}));
    canto.aggiungi(0, byte({char(0xC0), char(73)}));  // flute
    canto.aggiungi(0, byte({char(0xC3), char(9)}));   // glockenspiel, doubling softly
    accordi.aggiungi(0, byte({char(0xC1), char(0)})); // piano
    basso.aggiungi(0, byte({char(0xC2), char(33)}));  // finger bass
    // Volume (controller 7) for channels 0 to 3, with channel 3 quieter. These are channel
    // messages, so they take effect even though they sit in the melody track.
    for (int c : {0, 1, 2, 3})
        canto.aggiungi(0, byte({char(0xB0 | c), char(7), char(c == 3 ? 70 : 100)}));

    // The melody starts one bar late. The lead-in bar has four drum notes on channel 9, the
    // General MIDI percussion channel, with a different note and a louder hit on the first beat.
    const quint32 attacco = Battuta; // one bar of drums first
    for (int colpo = 0; colpo < 4; ++colpo)
        batteria.nota(colpo * Q, E, 9, colpo == 0 ? 36 : 42, colpo == 0 ? 90 : 70);
    for (size_t b = 0; b < melodia.size(); ++b) {
        // Bar 0 starts at tick 1920 and bar 31 at 1920 + 31 × 1920 = 61,440.
        const quint32 inizio = attacco + static_cast<quint32>(b) * Battuta;
        quint32 t = inizio;
        for (const N& n : melodia[b]) {
            const quint32 d = n.ottavi * E;
            // Rests only move t forward.
            if (n.altezza > 0) {
                // The melody note ends 20 ticks early so repeated pitches are heard apart. The
                // softer copy on channel 3 lasts at most a quarter.
                canto.nota(t, d - 20, 0, n.altezza, 96);
                canto.nota(t, std::min<quint32>(d, Q), 3, n.altezza, 56);
            }
            t += d;
        }
        const Accordo& a = armonia[b];
        const bool ultima = b + 1 == melodia.size();
        // The last bar holds chord, bass and two drum notes for the bar; continue skips the
        // regular accompaniment.
        if (ultima) {
            for (int nota : a.triade)
                accordi.nota(inizio, Battuta, 1, nota, 70);
            basso.nota(inizio, Battuta, 2, a.basso, 100);
            batteria.nota(inizio, Battuta, 9, 49, 100);
            batteria.nota(inizio, Q, 9, 36, 100);
            continue;
        }
        // Regular bars have the root on beat 1 and the second bass note on beat 3, each 40 ticks
        // short of a quarter, with short chords on beats 2 and 4.
        basso.nota(inizio, Q - 40, 2, a.basso, 100);
        basso.nota(inizio + 2 * Q, Q - 40, 2, a.quinta, 92);
        for (quint32 battito : {Q, 3 * Q})
            for (int nota : a.triade)
                accordi.nota(inizio + battito, Q / 2, 1, nota, 62);
        for (int ottavo = 0; ottavo < 8; ++ottavo)
            batteria.nota(inizio + ottavo * E, E / 2, 9, 42, ottavo % 2 ? 44 : 60);
        // One drum note on beats 1 and 3, another on beats 2 and 4.
        batteria.nota(inizio, E, 9, 36, 92);
        batteria.nota(inizio + 2 * Q, E, 9, 36, 84);
        batteria.nota(inizio + Q, E, 9, 38, 70);
        batteria.nota(inizio + 3 * Q, E, 9, 38, 74);
    }
    QByteArray file("MThd");
    char b[4];
    qToBigEndian(quint32(6), b);
    file.append(b, 4);
    auto u16 = [&file](quint16 v) {
        char c[2];
        qToBigEndian(v, c);
        file.append(c, 2);
    };
    // Format 1 (parallel tracks), five tracks, 480 ticks a quarter.
    u16(1);
    u16(5);
    u16(Q);
    for (const Traccia* t : {&direttore, &canto, &accordi, &basso, &batteria})
        file += t->chunk();
    return file;
}

void salva(const QImage& img, const QString& percorso)
{
    // Any failed write stops the tool, so a missing folder is reported instead of being skipped.
    if (!img.save(percorso, "PNG", 9))
        qFatal("cannot write %s", qPrintable(percorso));
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before the application object reads it, so pictures are drawn with no display. The
    // application object is still needed for the fonts used in text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        qFatal("usage: genera_risorse <pictures folder> <sounds folder>");
    const QDir immagini(QString::fromLocal8Bit(argv[1]));
    const QDir suoni(QString::fromLocal8Bit(argv[2]));
    // The scales a picture may need: the screens' scale factors up to 2, and for the icon the
    // larger box where the main window shows it.
    auto nome = [&](const char* base, double scala) {
        const QString b = QString::fromLatin1(base);
        return immagini.filePath(scala == 1
                                     ? b + QStringLiteral(".png")
                                     : b + u'@' + QString::number(scala) + QStringLiteral("x.png"));
    };
    for (double s : {1.0, 1.5, 2.0}) {
        salva(citta(s), nome("notte", s));
        salva(faccia(s), nome("start", s));
    }
    // The icon gets scales up to 5; the night town and the start face stop at 2.
    for (double s : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0})
        salva(icona(s), nome("icona", s));
    // The two speaker pictures exist only at scale 1.
    salva(altoparlante(true), nome("suono_no", 1));
    salva(altoparlante(false), nome("suono_si", 1));
    // The folders are not created here; a missing sounds folder stops the tool at the first write.
    scriviWav(suoni.filePath(QStringLiteral("CLICK.WAV")), click());
    scriviWav(suoni.filePath(QStringLiteral("Ping.wav")), ping());
    scriviWav(suoni.filePath(QStringLiteral("applauso.wav")), applauso());
    QFile midi(suoni.filePath(QStringLiteral("trentatre.mid")));
    const QByteArray dati = brano();
    // Stops unless every byte of the MIDI file is written.
    if (!midi.open(QIODevice::WriteOnly) || midi.write(dati) != dati.size())
        qFatal("cannot write trentatre.mid");
    return 0;
}
