// What the program carries inside itself where the system can't be relied on to have it: on
// Windows, the faces the window draws with and Qt's own Chinese texts. On Linux the package's
// dependencies bring both, and nothing is bundled.
#pragma once

#include "platform/qt_translations.h"

// Makes the bundled faces known to Qt, before any text is laid out; nothing where none are
// bundled. Needs the Qt GUI application.
void RegisterBundledFonts();
