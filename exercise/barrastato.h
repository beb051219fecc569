#pragma once
// Status bar of the game window: seven panels with texts and widths set at run time, the
// first showing the date by itself.

#include <QWidget>
#include <array>
#include <functional>

namespace velmora {

constexpr int NumPannelli = 7;
// Design widths in twips; each is also the panel's minimum width.
inline constexpr std::array<double, NumPannelli> LarghezzePannelli = {
    1440, 1440, 1305.6, 1259.1, 1305.6, 1259.1, 1305.6};

// Lays the panels over the main window's width; `imposta` sets a panel's width (1-based) and
// returns the width the bar accepted.
void disponiPannelli(std::array<double, NumPannelli> attuali, double larghezzaFinestra,
                     double larghezzaBarra, const std::function<double(int, double)>& imposta,
                     const std::function<double(int)>& leggi);

class BarraStato : public QWidget
{
    Q_OBJECT
public:
    explicit BarraStato(QWidget* parent = nullptr);

    QString testo(int pannello) const;
    void setTesto(int pannello, const QString& testo);
    double larghezza(int pannello) const; // twips
    // Sets a width in twips; the bar keeps whole pixels and never goes below the minimum.
    double setLarghezza(int pannello, double twips);
    double larghezzaBarra() const; // twips
    // Rescales the panels over the given width in twips.
    void disponi(double larghezzaFinestra);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double twipsPerPixel() const;
    std::array<QString, NumPannelli> m_testi;
    std::array<double, NumPannelli> m_larghezze = LarghezzePannelli;
};

} // namespace velmora
