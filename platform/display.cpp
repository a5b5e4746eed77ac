#include "platform/display.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_native.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Qt reads "--name" as "-name".
bool IsOption(std::string_view arg, std::string_view name) {
    if (arg.substr(0, 2) == "--") {
        arg.remove_prefix(1);
    }
    return arg == name;
}

// The value after `-name` on the command line, or empty.
std::string OptionValue(int argc, const char* const* argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (IsOption(argv[i], name)) {
            return argv[i + 1];
        }
    }
    return "";
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    while (start <= list.size()) {
        const std::string::size_type end = std::min(list.find(';', start), list.size());
        if (end > start) {
            names.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

std::vector<std::string> PlatformsToTry(int argc, const char* const* argv) {
    std::string chosen = OptionValue(argc, argv, "-platform");
    if (chosen.empty()) {
        chosen = Environment("QT_QPA_PLATFORM");
    }
    std::vector<std::string> names = SplitList(chosen);
    return names.empty() ? DefaultPlatforms() : names;
}

bool WaylandDisplayAvailable() {
    if (!Environment("WAYLAND_DISPLAY").empty() || !Environment("WAYLAND_SOCKET").empty()) {
        return true;
    }
    // Without either, the Wayland client library tries the socket wayland-0 in the runtime folder.
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::error_code error;
    return !runtime.empty() && std::filesystem::exists(runtime + "/wayland-0", error);
}

bool HasDisplay(std::string name, int argc, const char* const* argv, XServerProbe answers) {
    // A plug-in's own arguments follow its name after a colon.
    name = name.substr(0, name.find(':'));
    if (name == "xcb") {
        // Qt's plug-in takes `-display NAME` before DISPLAY, and aborts where the server named
        // is gone.
        std::string display = OptionValue(argc, argv, "-display");
        if (display.empty()) {
            display = Environment("DISPLAY");
        }
        return !display.empty() && answers(display);
    }
    if (name.rfind("wayland", 0) == 0) {
        return WaylandDisplayAvailable();
    }
    return true;
}

}  // namespace

bool DisplayAvailable(int argc, const char* const* argv, XServerProbe answers) {
    for (const std::string& name : PlatformsToTry(argc, argv)) {
        if (HasDisplay(name, argc, argv, answers)) {
            return true;
        }
    }
    return false;
}

bool DisplayAvailable(int argc, const char* const* argv) {
    return DisplayAvailable(argc, argv, XServerAnswers);
}
