// Linux: the faces and Qt's translations are the system's, installed with the package.
#include <QLibraryInfo>

#include "platform/bundled.h"

void RegisterBundledFonts() {}

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
