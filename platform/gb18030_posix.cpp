/*
 * Converts through iconv in pieces of up to 4096 bytes, appending each to the caller's string;
 * empty input succeeds and adds nothing.
 */
#include <errno.h>
#include <iconv.h>

#include <cstddef>

#include "platform/gb18030.h"

bool Gb18030ToUtf8(std::string_view bytes, std::string& out) {
    const iconv_t convert = iconv_open("UTF-8", "GB18030");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv takes a non-const pointer, but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool ok = true;
    while (inLeft > 0) {
        char buffer[4096];
        char* written = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(convert, &in, &inLeft, &written, &room);
        out.append(buffer, static_cast<std::size_t>(written - buffer));
        // E2BIG only means the buffer is full: iconv has moved `in` and `inLeft` on, so the next
        // round continues there. An invalid or cut-off character ends the loop.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(convert);
    return ok;
}

bool Gb18030FourByteCharacters() {
    return true;
}
