// Histories as Excel's "Unicode text" writes them: UTF-16 with its byte-order mark.
#pragma once

#include <string>
#include <string_view>

// `text` in UTF-16 with its byte-order mark, little- or big-endian.
inline std::string Utf16(std::u16string_view text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}
