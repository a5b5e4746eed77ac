// What a window manager adds around a top-level window: its frame's width on each side. Both
// functions answer in Qt's logical pixels, as the window's own geometry is given.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <optional>

class QWidget;

// The frame the window manager says it has put around `window` (_NET_FRAME_EXTENTS on X11), or
// nothing while it has not framed the window, where there is no window manager, and on other
// windowing systems. Read from the X server itself: Qt's own idea of the frame is filled in late
// and can be left stale while the window manager is still building the frame.
std::optional<QMargins> FrameExtents(const QWidget& window);

// Where the X server has `window`'s client area on the screen right now, or nothing off X11 or
// while the window is not there yet. Qt's own idea of it follows only after the events about it.
std::optional<QPoint> ClientOrigin(const QWidget& window);

// What a native event of the window system tells of a window's place or frame.
enum class NativeNews {
    kNothing,
    kMapped,           // the window is on the screen
    kPropertyChanged,  // perhaps the frame's extents, set by the window manager
    kConfigured,       // the window was moved, resized or framed
};

// Reads a native event as QWidget::nativeEvent() passes it. Only X11 sends such news: elsewhere
// Qt's own geometry of the window and its frame is right from the start, and this says nothing.
NativeNews ReadNativeEvent(const QByteArray& type, const void* message);
