#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/user_files.h"
#include "platform/user_files_native.h"

std::string FileNameForMessages(const QString& path) {
    return path.toStdString();
}

std::FILE* OpenNatively(const QString& path) {
    std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"rb");
    // The C library gives a file another program holds open the errno of a denied one; the
    // user is better told it is in use.
    if (file == nullptr &&
        (_doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION)) {
        errno = EBUSY;
    }
    return file;
}
