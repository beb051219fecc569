// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Spectrogram of a recording (raw 16-bit mono little-endian at 48 kHz, as the latency benchmark
// saves it) as a PNG: time across, 0 to 24 kHz up, level in dB as brightness. A click shows as a
// vertical line through all frequencies.
//   spettrogramma <recording.raw> <picture.png> [from seconds] [to seconds]

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <complex>
#include <vector>

namespace {
constexpr int Frequenza = 48000;
constexpr int Finestra = 512; // 10.7 ms: fine enough in time for a 16 ms key interval
constexpr int Passo = 48;     // one column per millisecond
constexpr double Pi = 3.14159265358979323846;

// In-place iterative radix-2 transform: a bit-reversal reordering followed by butterfly passes of
// doubling length, so the size must be a power of two, as Finestra's 512 is.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // Twiddle step for this pass; wn advances by it once per butterfly inside each block.
        const std::complex<double> w = std::polar(1.0, -2 * Pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

QRgb colore(double x) // 0..1: black, blue, red, yellow, white
{
    x = std::clamp(x, 0.0, 1.0);
    // For example, x = 0.5 gives r = 0.5, g = 0 and b = 0.5, so mid-level shows as purple (127, 0,
    // 127).
    const double r = std::clamp(3 * x - 1, 0.0, 1.0);
    const double g =
        std::clamp(3 * x - 2, 0.0, 1.0) * 0.8 + std::clamp(3 * x - 1.5, 0.0, 1.0) * 0.2;
    const double b = std::clamp(x < 0.33 ? 3 * x : 2 - 3 * x, 0.0, 1.0);
    return qRgb(int(r * 255), int(g * 255), int(b * 255));
}
} // namespace

int main(int argc, char* argv[])
{
    // Set before the application exists so that painting and fonts work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3)
        qFatal("usage: spettrogramma <recording.raw> <picture.png> [from s] [to s]");
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", argv[1]);
    const QByteArray dati = f.readAll();
    // An odd trailing byte is dropped; each sample is scaled by 1/32768 into -1 up to just under
    // 1.
    std::vector<double> s(size_t(dati.size() / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(dati.constData() + 2 * i) / 32768.0;
    const double da = argc > 3 ? std::atof(argv[3]) : 0;
    const double a = argc > 4 ? std::atof(argv[4]) : double(s.size()) / Frequenza;
    // Both ends are clamped to the recording, and the start is never negative.
    const size_t inizio = size_t(std::max(0.0, da) * Frequenza);
    const size_t fine = std::min(s.size(), size_t(a * Frequenza));
    // At least one full window past the start is required, or the unsigned column count below
    // would wrap around.
    if (fine <= inizio + Finestra)
        qFatal("nothing to show between %g and %g s", da, a);

    // One column per Passo samples, for example 0 to 1 s gives (48000 - 512) / 48 = 989 columns.
    const int colonne = int((fine - inizio - Finestra) / Passo);
    // Bins 0 to 255 are each 93.75 Hz wide, so the top row is just under 24 kHz; 20 extra pixels
    // below hold the time labels.
    const int righe = Finestra / 2;
    constexpr int Margine = 40;
    QImage img(colonne + Margine, righe + 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    std::vector<double> hann(Finestra);
    for (int i = 0; i < Finestra; ++i)
        hann[size_t(i)] = 0.5 * (1 - std::cos(2 * Pi * i / (Finestra - 1)));
    std::vector<std::complex<double>> buf(Finestra);
    for (int c = 0; c < colonne; ++c) {
        const size_t base = inizio + size_t(c) * Passo;
        for (int i = 0; i < Finestra; ++i)
            buf[size_t(i)] = s[base + size_t(i)] * hann[size_t(i)];
        fft(buf);
        for (int k = 0; k < righe; ++k) {
            // -100 dBFS black to 0 dBFS white.
            const double db = 20 * std::log10(std::abs(buf[size_t(k)]) / (Finestra / 4.0) + 1e-12);
            // Low bins are drawn at the bottom row.
            img.setPixel(Margine + c, righe - 1 - k, colore((db + 100) / 100));
        }
    }
    QPainter p(&img);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (int khz = 0; khz <= 24; khz += 4) {
        const int y = righe - 1 - khz * righe / 24;
        // The 24k label would land at y = 3, so it is pushed down to 10 to stay inside the
        // picture.
        p.drawText(2, std::max(10, y + 4), QStringLiteral("%1k").arg(khz));
    }
    // A label every 100 columns, which is 100 ms, offset by the requested start.
    for (int ms = 0; ms < colonne; ms += 100)
        p.drawText(Margine + ms, righe + 14,
                   QStringLiteral("%1 s").arg(da + ms / 1000.0, 0, 'f', 1));
    // Painting must finish before the image is saved.
    p.end();
    if (!img.save(QString::fromLocal8Bit(argv[2])))
        qFatal("cannot write %s", argv[2]);
    return 0;
}
