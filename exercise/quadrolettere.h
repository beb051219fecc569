// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The picture box where the phrase falls: background picture, a character scale of 120 x 240
// twips a unit, letters drawn in their colours, keys read as characters.

#include "state/lettere.h"

#include <QHash>
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

namespace velmora {

class QuadroLettere : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int BordoPixel = 2; // sunken frame of the box

    explicit QuadroLettere(QWidget* parent = nullptr);
    ~QuadroLettere() override;

    // The background picture, by name (see immagini.h); it follows the window units, as the box.
    void setSfondo(const QString& nome);
    // Share of the layout's own pixels a unit is drawn with (see state/adattamento.h): units, and
    // the letters' size in them, stay as they are.
    double fattore() const { return m_fattore; }
    void setFattore(double fattore);
    // Inner size in character units.
    double scaleWidth() const;
    double scaleHeight() const;
    // Sets the letters' font size and returns the size the font really has (points at factor 1).
    double setDimensioneCarattere(double punti);
    double dimensioneCarattere() const;
    // Pixel position of a point in character units.
    QPointF aPixel(double x, double y) const;

    void mostraLettere(std::vector<LetteraDisegnata> lettere);
    // Recolours letter i (1-based) where it was last drawn.
    void ricolora(int i, QRgb colore);
    const std::vector<LetteraDisegnata>& lettere() const { return m_lettere; }
    // Where letter i (1-based) is painted: device pixels of the box, and the logical pixels
    // that hold them.
    QRect rettangoloDispositivo(int i) const;
    QRect rettangoloLettera(int i) const;
    // The inner area, inside the frame, in device pixels of the box.
    QRect internoDispositivo() const;
    // Frames put on the screen so far.
    int disegni() const { return m_disegni; }

  signals:
    // A typed character; `ripetuto` when the keyboard repeats a held key.
    void carattere(QChar c, bool ripetuto);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool) override { return false; }
    bool event(QEvent* e) override;

  private:
    // Letter rectangle in device pixels of the inner area.
    QRect rettangolo(const LetteraDisegnata& l) const;
    void preparaSchermo();
    // Puts the rectangles (device pixels of the inner area) on the screen.
    void mostra(std::vector<QRect> sporchi);
    // Where a character's ink lies, device pixels from the letter's position; empty for a space.
    QRect inchiostro(QChar c) const;
    const QImage& maschera(QChar c);
    const QImage& glifo(QChar c, QRgb colore);

    QString m_nomeSfondo;
    double m_fattore = 1;
    double m_dimensione = 0; // the letters' size, points at factor 1
    QImage m_fondo;          // the inner area without letters, device pixels
    std::vector<LetteraDisegnata> m_lettere;
    QHash<char16_t, QImage> m_maschere;
    QHash<quint64, QImage> m_glifi;
    double m_dpr = 0;
    QSize m_dimensioneFatta;  // the size m_fondo was made for
    int m_bordo = BordoPixel; // device pixels
    mutable QHash<char16_t, QRect> m_inchiostro;
    mutable QSizeF m_dpi; // logical dots per inch, cached
    double m_ascesa = 0;
    int m_disegni = 0;
};

} // namespace velmora
