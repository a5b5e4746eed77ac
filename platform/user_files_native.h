// How each system opens a file by its name; OpenForReading is built on it.
#pragma once

#include <QString>
#include <cstdio>

// Opens `path` for reading in binary mode, or returns null with errno set.
std::FILE* OpenNatively(const QString& path);
