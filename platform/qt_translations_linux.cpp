/*
 * Qt is asked at run time, so no folder is fixed here.
 */
#include <QLibraryInfo>

#include "platform/qt_translations.h"

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
