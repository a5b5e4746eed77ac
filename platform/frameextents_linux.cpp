/*
 * Asks the X server over Qt's own connection for a window's frame and client corner, and sorts raw
 * xcb events into the few kinds a caller acts on. Both queries start at Connection(), give nothing
 * at the first step that fails, and convert the server's device pixels with Logical(). Each waits
 * for the server's reply, so a call costs at least one round trip.
 */
#include "platform/frameextents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies come from malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    static const char kName[] = "_NET_FRAME_EXTENTS";
    // Kept for later calls; after a failed request it is still XCB_ATOM_NONE, so the next call
    // asks again.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName);
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr));
        if (reply) {
            atom = reply->atom;
        }
    }
    return atom;
}

// The X connection when `window` is an X window already created, else null.
xcb_connection_t* Connection(const QWidget& window) {
    // The offscreen platform may offer the interface too, without a connection.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The created test comes before any winId(), which would itself create the native window.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        !window.testAttribute(Qt::WA_WState_Created)) {
        return nullptr;
    }
    return x11->connection();
}

// The X server counts device pixels; Qt's widgets count logical ones, scaled about the screen's
// top-left corner.
int Logical(quint32 devicePixels, qreal ratio) {
    return qRound(static_cast<qreal>(devicePixels) / ratio);
}

QPoint Logical(const QWidget& window, QPoint devicePixels) {
    const qreal ratio = window.devicePixelRatioF();
    const QScreen* screen = window.screen();
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    // On a screen at (1920, 0) with ratio 2, device point (2120, 100) becomes (2020, 50).
    return origin + (QPointF(devicePixels - origin) / ratio).toPoint();
}

}  // namespace

std::optional<QMargins> FrameExtents(const QWidget& window) {
    xcb_connection_t* connection = Connection(window);
    if (connection == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t atom = FrameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, atom, XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // An unset property still brings a reply, with format 0; four 32-bit values make the 16 bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    // left, right, top, bottom
    quint32 sides[4];
    std::memcpy(sides, xcb_get_property_value(reply.get()), sizeof(sides));
    const qreal ratio = window.devicePixelRatioF();
    // QMargins takes left, top, right, bottom, so the middle two of the property's values change
    // places.
    return QMargins(Logical(sides[0], ratio), Logical(sides[2], ratio), Logical(sides[1], ratio),
                    Logical(sides[3], ratio));
}

std::optional<QPoint> ClientOrigin(const QWidget& window) {
    xcb_connection_t* connection = Connection(window);
    if (connection == nullptr) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    // A window's geometry is relative to its parent, which may be the window manager's frame, so
    // only the root is taken from it and the window's own (0, 0) is translated to that root.
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> origin(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!origin) {
        return std::nullopt;
    }
    return Logical(window, QPoint(origin->dst_x, origin->dst_y));
}

NativeNews ReadNativeEvent(const QByteArray& type, const void* message) {
    if (type != "xcb_generic_event_t") {
        return NativeNews::kNothing;
    }
    // The top bit marks an event another client sent, as window managers do with ConfigureNotify:
    // 150 & 0x7f is 22, XCB_CONFIGURE_NOTIFY.
    switch (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            return NativeNews::kMapped;
        case XCB_PROPERTY_NOTIFY:
            return NativeNews::kPropertyChanged;
        case XCB_CONFIGURE_NOTIFY:
            return NativeNews::kConfigured;
        default:
            return NativeNews::kNothing;
    }
}
