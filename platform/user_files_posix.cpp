#include <QFile>

#include "platform/user_files.h"

std::string FileNameForMessages(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::FILE* OpenForReading(const QString& path) {
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}
