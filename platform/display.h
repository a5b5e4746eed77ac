// Whether the program has a display to open its window on, judged before the Qt application is
// made: Qt ends the process with an abort when its window system plug-in finds none.
#pragma once

#include <string>

// False only where every window system that Qt would try needs a display that neither the
// command line (`-display NAME` for X11) nor the environment names: X11 without DISPLAY, Wayland
// without WAYLAND_DISPLAY, WAYLAND_SOCKET or a default socket. The plug-in comes from
// `-platform NAME`, else QT_QPA_PLATFORM (a list separated by ';' is tried in turn), else X11,
// or Wayland first in a Wayland session (on Windows, Windows' own). Plug-ins that need no display
// (offscreen, minimal, vnc, a frame buffer) and any this does not know always count as having one.
// An X server named must also take a connection: Qt's plug-in aborts where it is gone.
bool DisplayAvailable(int argc, const char* const* argv);

// The same, with `answers` asked whether the X server of a name is there (the tests' stand-in).
using XServerProbe = bool (*)(const std::string& name);
bool DisplayAvailable(int argc, const char* const* argv, XServerProbe answers);

// Whether the system's own window system is there without any display named: Windows' desktop
// is; on Linux an X11 or Wayland display must be named.
bool DesktopNeedsNoDisplayName();
