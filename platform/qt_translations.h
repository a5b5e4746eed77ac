// Where Qt's own translations are: its texts (the message box's buttons, the fields' menu, the
// command line's "Usage:") in the user's language.
#pragma once

#include <QString>

// The folder that holds qtbase_*.qm: Qt's installed one on Linux (Debian's
// qt6-translations-l10n); on Windows, which has none, the copy built into the executable.
QString QtTranslationsFolder();
