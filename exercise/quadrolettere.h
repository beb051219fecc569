#pragma once
// The picture box where the phrase falls: background picture, a character scale of 120 x 240
// twips a unit, letters drawn in their colours, keys read as characters.

#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace velmora {

// What a picture box shows where its picture does not reach.
inline constexpr QRgb SfondoQuadro = qRgb(0, 0, 0);

struct LetteraDisegnata
{
    QChar carattere;
    QRgb colore = 0;
    double x = 0; // character units
    double y = 0;
};

class QuadroLettere : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int BordoPixel = 2; // sunken frame of the box

    explicit QuadroLettere(QWidget* parent = nullptr);

    void setSfondo(const QPixmap& sfondo);
    // Inner size in character units.
    double scaleWidth() const;
    double scaleHeight() const;
    // Sets the letters' font size and returns the size the font really has.
    double setDimensioneCarattere(double punti);
    double dimensioneCarattere() const;
    // Pixel position of a point in character units.
    QPointF aPixel(double x, double y) const;

    void mostraLettere(std::vector<LetteraDisegnata> lettere);
    // Recolours letter i (1-based) where it was last drawn.
    void ricolora(int i, QRgb colore);
    const std::vector<LetteraDisegnata>& lettere() const { return m_lettere; }
    // Where letter i (1-based) is painted, in pixels.
    QRect rettangoloLettera(int i) const;

  signals:
    void carattere(QChar c);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool) override { return false; }
    bool event(QEvent* e) override;

  private:
    QRect rettangolo(const LetteraDisegnata& l) const;
    const QPixmap& glifo(QChar c, QRgb colore);

    QPixmap m_sfondo;
    std::vector<LetteraDisegnata> m_lettere;
    QHash<quint64, QPixmap> m_glifi;
    QSize m_dimensioneGlifo;
    mutable QSizeF m_dpi; // logical dots per inch, cached
    int m_ascesa = 0;
};

} // namespace velmora
