#include <cstdio>

#include "platform/user_files.h"
#include "platform/user_files_native.h"

std::string FileNameForMessages(const QString& path) {
    return path.toStdString();
}

std::FILE* OpenNatively(const QString& path) {
    return _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"rb");
}
