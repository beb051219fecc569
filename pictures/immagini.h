// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The program's pictures are stored at several scales (notte.png, notte@1.5x.png, notte@2x.png,
// ...). A picture is always made from a stored one at least as large as the device pixels it will
// cover, and scaled down to them: never enlarged, never softened by the window system.

#include <QIcon>
#include <QPixmap>
#include <QSizeF>
#include <vector>

namespace velmora {

// What a picture box shows where its picture does not reach.
inline constexpr QRgb SfondoQuadro = qRgb(0, 0, 0);

// The scales at which the generator draws a picture.
inline constexpr double ScaleImmagini[] = {1, 1.5, 2, 3, 4, 5};

// The smallest of `scale` at which a picture of `naturale` pixels covers `dispositivo` pixels, or
// the largest when none does.
double scalaSorgente(QSize naturale, QSize dispositivo, const std::vector<double>& scale);
// File name of a picture at a scale: "notte" -> "notte.png", "notte@1.5x.png".
QString nomeFile(const QString& nome, double scala);

// The picture `nome` for `logica` logical pixels at `dpr` device pixels each: its device pixels,
// with its device pixel ratio set.
QPixmap immagine(const QString& nome, QSizeF logica, double dpr);
// Natural size of a picture (its 1x file).
QSize dimensioneNaturale(const QString& nome);
// The program icon with every stored size.
QIcon iconaProgramma();

} // namespace velmora
