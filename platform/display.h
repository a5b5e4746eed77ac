// Whether the program has a display to open its window on, judged before the Qt application is
// made: Qt ends the process with an abort when its window system plug-in finds none.
#pragma once

// False only where every window system that Qt would try needs a display that neither the
// command line (`-display NAME` for X11) nor the environment names: X11 without DISPLAY, Wayland
// without WAYLAND_DISPLAY, WAYLAND_SOCKET or a default socket. The plug-in comes from
// `-platform NAME`, else QT_QPA_PLATFORM (a list separated by ';' is tried in turn), else X11,
// or Wayland first in a Wayland session. Plug-ins that need no display (offscreen, minimal, vnc,
// a frame buffer) and any this does not know always count as having one.
bool DisplayAvailable(int argc, const char* const* argv);
