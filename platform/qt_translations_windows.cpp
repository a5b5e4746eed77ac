// The copy platform_windows.cmake builds into platform_core.
#include "platform/qt_translations.h"

QString QtTranslationsFolder() {
    return QStringLiteral(":/bundled/translations");
}
