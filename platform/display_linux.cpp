// Linux: X11, or Wayland first in a Wayland session; an X server is asked whether it is there.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/display_native.h"

std::vector<std::string> DefaultPlatforms() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session != nullptr && std::strcmp(session, "wayland") == 0) {
        return {"wayland", "xcb"};
    }
    return {"xcb"};
}

namespace {

// The last connection that answered, closed when the program ends. Closing it at once would cost
// the start-up dearly on a bare X server (xvfb-run's): the server resets when its last client
// leaves, and Qt's own connection then waits for the reset.
struct HeldConnection {
    xcb_connection_t* connection = nullptr;

    ~HeldConnection() { Hold(nullptr); }
    void Hold(xcb_connection_t* next) {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        connection = next;
    }
};

HeldConnection held;

}  // namespace

bool XServerAnswers(const std::string& name) {
    // The connection Qt's plug-in would make: a local server answers within a millisecond, and
    // one that is gone fails at once.
    xcb_connection_t* connection = xcb_connect(name.empty() ? nullptr : name.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    held.Hold(connection);
    return true;
}

bool DesktopNeedsNoDisplayName() {
    return false;
}
