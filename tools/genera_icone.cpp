// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Draws the programs' desktop icons at the sizes menus, docks and software centres ask for, and
// as SVG. Run once; the outputs are committed: genera_icone <source folder>

#include "tools/disegnoicona.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <functional>

namespace {

// The icon sizes of the desktop's icon theme: keep in step with VELMORA_DIMENSIONI_ICONE.
constexpr int Dimensioni[] = {16, 32, 48, 64, 128, 256};

struct Icona
{
    const char* nome;     // the icon name of the desktop entry
    const char* cartella; // from the source folder
    std::function<void(QPainter&, double)> disegna;
};

void salvaIcone(const Icona& icona, const QDir& cartella)
{
    QDir().mkpath(cartella.path());
    const QString nome = QString::fromLatin1(icona.nome);
    for (int lato : Dimensioni) {
        QImage img(lato, lato, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        icona.disegna(p, lato);
        p.end();
        const QString file = cartella.filePath(QStringLiteral("%1_%2.png").arg(nome).arg(lato));
        if (!img.save(file, "PNG", 9))
            qFatal("cannot write %s", qPrintable(file));
    }
    QSvgGenerator svg;
    svg.setFileName(cartella.filePath(nome + QStringLiteral(".svg")));
    svg.setSize(QSize(48, 48));
    svg.setViewBox(QRectF(0, 0, 48, 48));
    svg.setTitle(nome);
    QPainter p;
    if (!p.begin(&svg))
        qFatal("cannot write %s.svg", icona.nome);
    icona.disegna(p, 48);
    p.end();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: genera_icone <source folder>");
    const QDir sorgenti(QString::fromLocal8Bit(argv[1]));
    const Icona icone[] = {
        {"velmora", "app/velmora/icone",
         [](QPainter& p, double lato) { velmora::disegnaIcona(p, lato, true); }},
        {"velmora-registro", "app/registro/icone",
         [](QPainter& p, double lato) { velmora::disegnaIconaRegistro(p, lato); }},
    };
    for (const Icona& icona : icone)
        salvaIcone(icona, QDir(sorgenti.filePath(QString::fromLatin1(icona.cartella))));
    return 0;
}
