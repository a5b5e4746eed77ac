/*
 * Both functions encode the path with QFile::encodeName, so messages name the same bytes that
 * fopen receives.
 */
#include <QFile>

#include "platform/user_files.h"
#include "platform/user_files_native.h"

std::string FileNameForMessages(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::FILE* OpenNatively(const QString& path) {
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}
