// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "pictures/immagini.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <cmath>

namespace velmora {

namespace {
const QString Cartella = QStringLiteral(":/pictures/");

// Remembers, for each picture name, which of ScaleImmagini have a file in the resources, in that
// order, so the files are looked up only once per name; a name with no files keeps an empty list.
std::vector<double> scaleDisponibili(const QString& nome)
{
    static QHash<QString, std::vector<double>> memoria;
    auto it = memoria.find(nome);
    if (it == memoria.end()) {
        std::vector<double> scale;
        for (double s : ScaleImmagini)
            if (QFile::exists(Cartella + nomeFile(nome, s)))
                scale.push_back(s);
        it = memoria.insert(nome, scale);
    }
    return *it;
}
} // namespace

double scalaSorgente(QSize naturale, QSize dispositivo, const std::vector<double>& scale)
{
    double scelta = 0;
    // Scales are tried in the order given, so the first that covers both sides wins. For example,
    // with a natural 100x50 and a device 160x80: 1 and 1.5 fall short in width, and 2 gives
    // 200x100, so 2 is returned.
    for (double s : scale) {
        scelta = std::max(scelta, s);
        if (std::lround(naturale.width() * s) >= dispositivo.width() &&
            std::lround(naturale.height() * s) >= dispositivo.height())
            return s;
    }
    // No scale covers the device: the largest is used. An empty list gives 0, whose file does not
    // load, so immagine() returns an empty pixmap.
    return scelta;
}

QString nomeFile(const QString& nome, double scala)
{
    if (scala == 1)
        return nome + QStringLiteral(".png");
    return nome + u'@' + QString::number(scala) + QStringLiteral("x.png");
}

QSize dimensioneNaturale(const QString& nome)
{
    return QImageReader(Cartella + nomeFile(nome, 1)).size();
}

QPixmap immagine(const QString& nome, QSizeF logica, double dpr)
{
    const QSize dispositivo(static_cast<int>(std::lround(logica.width() * dpr)),
                            static_cast<int>(std::lround(logica.height() * dpr)));
    const double scala =
        scalaSorgente(dimensioneNaturale(nome), dispositivo, scaleDisponibili(nome));
    QImage sorgente(Cartella + nomeFile(nome, scala));
    if (sorgente.isNull() || dispositivo.isEmpty())
        return {};
    // Resized only when the stored size differs, so an exact file is used as it is.
    if (sorgente.size() != dispositivo)
        sorgente = sorgente.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(dispositivo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pm = QPixmap::fromImage(sorgente);
    // The device pixel ratio makes the pixmap draw at `logica` logical pixels.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QIcon iconaProgramma()
{
    QIcon icona;
    for (double s : scaleDisponibili(QStringLiteral("icona")))
        icona.addFile(Cartella + nomeFile(QStringLiteral("icona"), s));
    return icona;
}

} // namespace velmora
