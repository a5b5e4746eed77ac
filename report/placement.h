// Where the report's windows stand: on the calculator's screen and wholly inside its available
// area (the screen less its panels), frame and all, so that every button stays in reach on a
// small or scaled laptop screen.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace report {

// The screen `owner`'s window is on, where the windows it opens belong.
QScreen* ScreenOf(const QWidget& owner);

// The frame a window manager puts around a window like `owner`, read from `owner` itself.
QMargins FrameOf(const QWidget& owner);

// The room for a window's client area on `owner`'s screen, its frame counted.
QRect RoomFor(const QWidget& owner);

// The frame's place for a window of client size `size` (at most the room) beside `ownerFrame`:
// to its right, else to its left, else over it; in every case wholly inside `available`.
QRect FrameBeside(QRect ownerFrame, QSize size, QMargins frame, QRect available);

// Sizes `window` to `preferred`, no larger than the room on `owner`'s screen, and places it
// beside `owner`.
void PlaceBeside(QWidget& window, QSize preferred, const QWidget& owner);

// Sizes `dialog` to `preferred`, no larger than the room on `owner`'s screen, and centres it
// over `owner`, wholly inside the screen's available area.
void PlaceOver(QWidget& dialog, QSize preferred, const QWidget& owner);

// Whether `window`, placed by one of the above, is still watched after it shows: its own frame
// may differ from its owner's (a resizable window's grip), so it is moved back inside once the
// window manager has framed it, for at most a few seconds.
bool StillSettling(const QWidget& window);

}  // namespace report
