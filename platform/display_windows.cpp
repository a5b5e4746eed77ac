// Windows: Windows' own plug-in, whose desktop is always there. The build has no X11 plug-in,
// so a named X server is left for Qt to refuse.
#include "platform/display_native.h"

std::vector<std::string> DefaultPlatforms() {
    return {"windows"};
}

bool XServerAnswers(const std::string&) {
    return true;
}

bool DesktopNeedsNoDisplayName() {
    return true;
}
