/*
 * Passes the bytes through stdio unconverted.
 */
#include "platform/console.h"

void WriteText(std::FILE* stream, std::string_view utf8) {
    // Written by length, since a view may lack a terminating null.
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}
