// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The picture box's frames sent straight to the X server. The inner area lives in a shared-memory
// canvas on a connection of the box's own: a frame redraws the letters that moved there and asks
// the server to copy just those rectangles, with no round trip. Painting through the window's
// back buffer waits for the server on every frame and wakes two threads to do it.
// The same connection hears the server's visibility reports, so nobody paints a covered window.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace velmora {

// One letter on the canvas: the glyph image's top-left corner (device pixels of the inner area).
struct GlifoPosato
{
    QPoint angolo;
    const QImage* glifo = nullptr;
};

class StratoX11
{
  public:
    // Null where frames cannot go this way (not on X, no shared memory with the server).
    static std::unique_ptr<StratoX11> crea(QWidget* finestra);
    ~StratoX11();
    StratoX11(const StratoX11&) = delete;
    StratoX11& operator=(const StratoX11&) = delete;

    // Whether this layer draws on the window `finestra` has now.
    bool valePer(const QWidget* finestra) const;

    // True while the server reports the window fully covered, or unmapped.
    bool nascosta();
    // Called when the window shows again after being covered or unmapped.
    void setQuandoRiappare(std::function<void()> f) { m_quandoRiappare = std::move(f); }

    // The inner area without letters, in device pixels; false if it cannot be shared.
    bool setFondo(const QImage& fondo);
    bool haFondo() const { return !m_tela.isNull(); }

    // Redraws the rectangles (device pixels of the inner area): background, then the letters
    // over it; `origine` is the inner area's corner in the window.
    void disegna(const std::vector<QRect>& rettangoli, const std::vector<GlifoPosato>& lettere,
                 QPoint origine);

    // Returns once the server has carried out every frame sent so far.
    void attendi();

  private:
    StratoX11(xcb_connection_t* c, uint32_t finestra);
    void leggiEventi();
    void liberaTela();

    xcb_connection_t* m_c;
    uint32_t m_finestra;
    uint32_t m_gc = 0;
    uint8_t m_profondita = 0;
    uint8_t m_primoEventoShm = 0;
    uint32_t m_segmento = 0;
    void* m_memoria = nullptr;
    QImage m_fondo;
    QImage m_tela; // over the shared memory
    QPainter m_pittore;
    bool m_inViaggio = false; // the server may still be reading the canvas
    bool m_coperta = false;
    bool m_smappata = false;
    std::function<void()> m_quandoRiappare;
};

} // namespace velmora
