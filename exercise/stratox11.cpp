// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "exercise/stratox11.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace velmora {

namespace {

// xcb replies, errors and events are allocated with malloc and freed by the caller; Risposta frees
// them with std::free on every return path.
template <typename T> struct Libera
{
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Risposta = std::unique_ptr<T, Libera<T>>;

// Neighbouring letters at about the same height go as one rectangle: the server's cost is mostly
// per request, and a little more area costs less than another one.
std::vector<QRect> raggruppa(std::vector<QRect> rettangoli)
{
    // Sorted by left edge, each rectangle joins the last group if the union's area is at most five
    // fourths of the pixels held: two 10 x 20 letters side by side give 400 against 400 and merge;
    // with a gap of 10, 600 against 400 starts a new group.
    std::sort(rettangoli.begin(), rettangoli.end(),
              [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    std::vector<QRect> gruppi;
    qint64 superficie = 0;
    for (const QRect& r : rettangoli) {
        const qint64 propria = qint64(r.width()) * r.height();
        if (!gruppi.empty()) {
            const QRect unione = gruppi.back() | r;
            if (qint64(unione.width()) * unione.height() * 4 <= (superficie + propria) * 5) {
                gruppi.back() = unione;
                superficie += propria;
                continue;
            }
        }
        gruppi.push_back(r);
        superficie = propria;
    }
    return gruppi;
}

} // namespace

StratoX11::StratoX11(xcb_connection_t* c, uint32_t finestra) : m_c(c), m_finestra(finestra) {}

std::unique_ptr<StratoX11> StratoX11::crea(QWidget* finestra)
{
    // Only on Qt's X11 platform and for an existing widget; nullptr means no layer.
    if (QGuiApplication::platformName() != u"xcb" || !finestra)
        return nullptr;
    // A connection of its own: its replies and events wake nobody, they wait until a frame
    // looks at them.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, and it must still be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    // From here s owns the connection, so each later nullptr return disconnects it through the
    // destructor.
    std::unique_ptr<StratoX11> s(new StratoX11(c, static_cast<uint32_t>(finestra->winId())));
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    Risposta<xcb_get_geometry_reply_t> geometria(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, s->m_finestra), nullptr));
    // Needed: the shared memory extension, the window's depth, and a server that reads 32-bit
    // pixels least significant byte first.
    if (!shm || !shm->present || !geometria ||
        xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return nullptr;
    s->m_profondita = geometria->depth;
    s->m_primoEventoShm = shm->first_event;
    // The canvas holds 32-bit pixels, as a QImage does.
    bool pixel32 = false;
    // The pixmap format for the window's depth decides the pixel width; the last format listed for
    // that depth wins.
    for (auto it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c)); it.rem;
         xcb_format_next(&it))
        if (it.data->depth == s->m_profondita)
            pixel32 = it.data->bits_per_pixel == 32;
    if (!pixel32 || (s->m_profondita != 24 && s->m_profondita != 32))
        return nullptr;
    // Copies must not ask for exposure events; this client only wants to hear about visibility.
    const uint32_t senzaEsposizioni = 0;
    s->m_gc = xcb_generate_id(c);
    xcb_create_gc(c, s->m_gc, s->m_finestra, XCB_GC_GRAPHICS_EXPOSURES, &senzaEsposizioni);
    const uint32_t maschera = XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Event masks are per client, so this asks for these events on this connection without
    // changing Qt's own.
    xcb_change_window_attributes(c, s->m_finestra, XCB_CW_EVENT_MASK, &maschera);
    xcb_flush(c);
    return s;
}

StratoX11::~StratoX11()
{
    liberaTela();
    xcb_disconnect(m_c); // the server frees the GC and the segment with the connection
}

void StratoX11::liberaTela()
{
    // Detached on the server before the local mapping goes, the painter ended before its image is
    // dropped; every member is reset, so a second call does nothing.
    if (m_segmento) {
        xcb_shm_detach(m_c, m_segmento);
        xcb_flush(m_c);
    }
    if (m_pittore.isActive())
        m_pittore.end();
    m_tela = QImage();
    if (m_memoria)
        shmdt(m_memoria);
    m_memoria = nullptr;
    m_segmento = 0;
    m_inViaggio = false;
}

bool StratoX11::valePer(const QWidget* finestra) const
{
    return finestra && finestra->internalWinId() == m_finestra;
}

void StratoX11::leggiEventi()
{
    const bool prima = m_coperta || m_smappata;
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
        // The high bit marks events sent by other clients; the completion code is the extension's
        // first event plus its offset.
        const uint8_t tipo = e->response_type & 0x7f;
        if (tipo == m_primoEventoShm + XCB_SHM_COMPLETION)
            m_inViaggio = false;
        else if (tipo == XCB_VISIBILITY_NOTIFY)
            m_coperta = reinterpret_cast<xcb_visibility_notify_event_t*>(e)->state ==
                        XCB_VISIBILITY_FULLY_OBSCURED;
        else if (tipo == XCB_UNMAP_NOTIFY)
            m_smappata = true;
        else if (tipo == XCB_MAP_NOTIFY)
            m_smappata = false;
        std::free(e);
    }
    // m_quandoRiappare runs only on the change from covered or unmapped to shown, after all
    // pending events are read.
    if (prima && !(m_coperta || m_smappata) && m_quandoRiappare)
        m_quandoRiappare();
}

void StratoX11::attendi()
{
    // A round trip: the reply comes only after the server has handled every earlier request on
    // this connection.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

bool StratoX11::nascosta()
{
    leggiEventi();
    return m_coperta || m_smappata;
}

bool StratoX11::setFondo(const QImage& fondo)
{
    liberaTela();
    m_fondo = fondo.convertToFormat(QImage::Format_RGB32);
    if (m_fondo.isNull())
        return false;
    const auto byte = static_cast<size_t>(m_fondo.sizeInBytes());
    const int id = shmget(IPC_PRIVATE, byte, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    m_memoria = shmat(id, nullptr, 0);
    // shmat reports failure as (void*)-1; the unused segment is removed.
    if (m_memoria == reinterpret_cast<void*>(-1)) {
        m_memoria = nullptr;
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    m_segmento = xcb_generate_id(m_c);
    // The checked request waits for the server's answer, so the attach is known to have worked
    // before the id is marked for removal.
    Risposta<xcb_generic_error_t> errore(xcb_request_check(
        m_c, xcb_shm_attach_checked(m_c, m_segmento, static_cast<uint32_t>(id), 0)));
    shmctl(id, IPC_RMID, nullptr); // gone once both sides let go
    if (errore) {
        // Zeroed first so that liberaTela does not detach a segment the server never attached.
        m_segmento = 0;
        liberaTela();
        return false;
    }
    // The canvas is the shared memory itself, with the background's stride, so the copy that
    // follows fills it byte for byte.
    m_tela = QImage(static_cast<uchar*>(m_memoria), m_fondo.width(), m_fondo.height(),
                    m_fondo.bytesPerLine(), QImage::Format_RGB32);
    std::memcpy(m_memoria, m_fondo.constBits(), byte);
    m_pittore.begin(&m_tela); // one painter for all frames: starting one costs more than a frame
    return true;
}

void StratoX11::disegna(const std::vector<QRect>& rettangoli,
                        const std::vector<GlifoPosato>& lettere, QPoint origine)
{
    if (m_tela.isNull())
        return;
    const QRect area = m_tela.rect();
    std::vector<QRect> dentro;
    for (const QRect& r : rettangoli)
        if (const QRect d = r & area; !d.isEmpty())
            dentro.push_back(d);
    if (dentro.empty())
        return;
    const std::vector<QRect> gruppi = raggruppa(std::move(dentro));

    // The server must have finished reading the last frame before the canvas changes; it has
    // long since, nearly always (nascosta() has just read its report).
    if (m_inViaggio)
        leggiEventi();
    while (m_inViaggio) {
        xcb_generic_event_t* e = xcb_wait_for_event(m_c);
        if (!e)
            return; // connection lost
        if ((e->response_type & 0x7f) == m_primoEventoShm + XCB_SHM_COMPLETION)
            m_inViaggio = false;
        std::free(e);
    }

    QRegion regione;
    for (const QRect& r : gruppi)
        regione += r;
    // The canvas is restored from m_fondo within the groups only, then each glyph touching them is
    // drawn on top, clipped to the groups.
    m_pittore.setClipRegion(regione);
    for (const QRect& r : gruppi)
        m_pittore.drawImage(r.topLeft(), m_fondo, r);
    for (const GlifoPosato& g : lettere)
        if (g.glifo && regione.intersects(QRect(g.angolo, g.glifo->size())))
            m_pittore.drawImage(g.angolo, *g.glifo);
    for (size_t i = 0; i < gruppi.size(); ++i) {
        const QRect& r = gruppi[i];
        const bool ultimo = i + 1 == gruppi.size();
        // One copy per group, offset by origine; only the last asks for a completion, which comes
        // after the earlier copies because the server handles requests in order.
        xcb_shm_put_image(m_c, m_finestra, m_gc, static_cast<uint16_t>(m_tela.width()),
                          static_cast<uint16_t>(m_tela.height()), static_cast<uint16_t>(r.x()),
                          static_cast<uint16_t>(r.y()), static_cast<uint16_t>(r.width()),
                          static_cast<uint16_t>(r.height()),
                          static_cast<int16_t>(origine.x() + r.x()),
                          static_cast<int16_t>(origine.y() + r.y()), m_profondita,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, ultimo ? 1 : 0, m_segmento, 0);
    }
    m_inViaggio = true; // until the last copy's completion event
    xcb_flush(m_c);
}

} // namespace velmora
