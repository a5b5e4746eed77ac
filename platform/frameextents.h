// What a window manager adds around a top-level window: its frame's width on each side.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// The frame the window manager says it has put around `window` (_NET_FRAME_EXTENTS on X11), or
// nothing while it has not framed the window, where there is no window manager, and on other
// windowing systems. Read from the X server itself: Qt's own idea of the frame is filled in late
// and can be left stale while the window manager is still building the frame.
std::optional<QMargins> FrameExtents(const QWidget& window);
