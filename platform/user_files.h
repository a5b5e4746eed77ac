// Files the user names, on the command line or in a file dialog, opened the way the standard
// library reads them.
#pragma once

#include <QString>
#include <cstdio>
#include <string>

// How messages and reports name `path`: the bytes the system knows the file by (UTF-8 on
// Windows).
std::string FileNameForMessages(const QString& path);

// Opens `path` for reading in binary mode, or returns null with errno set (EISDIR for a folder,
// on every system). On Windows by its wide name: the ANSI code page can't spell every file name.
std::FILE* OpenForReading(const QString& path);
