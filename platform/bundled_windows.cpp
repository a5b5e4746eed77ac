// Windows: a Windows machine has neither face, so they are resources of the executable
// (platform_windows.cmake lists them).
#include <QDir>
#include <QFontDatabase>

#include "platform/bundled.h"

void RegisterBundledFonts() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    const QDir folder(QStringLiteral(":/bundled/fonts"));
    for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
        QFontDatabase::addApplicationFont(folder.filePath(file));
    }
}
