// What display.cpp asks of each system.
#pragma once

#include <string>
#include <vector>

// The plug-ins Qt tries in turn where none is chosen.
std::vector<std::string> DefaultPlatforms();

// Whether the X server `name` names (empty: the one DISPLAY names) takes a connection now.
bool XServerAnswers(const std::string& name);

// Whether the system's own window system needs no display named (display.h).
bool DesktopNeedsNoDisplayName();
