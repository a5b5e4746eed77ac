#include <QFileInfo>
#include <cerrno>

#include "platform/user_files.h"
#include "platform/user_files_native.h"

std::FILE* OpenForReading(const QString& path) {
    // Linux opens a folder and fails on the first read; Windows refuses it as "Permission
    // denied", which misleads. Both say what it is instead.
    if (QFileInfo(path).isDir()) {
        errno = EISDIR;
        return nullptr;
    }
    return OpenNatively(path);
}
