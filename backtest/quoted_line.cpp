#include "backtest/quoted_line.h"

#include <cstdint>
#include <cstdio>

namespace backtest {
namespace {

// Length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when invalid.
std::size_t DecodeUtf8(std::string_view s, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    return length;
}

// Characters that would change how the terminal shows the rest of the message.
bool NeedsEscape(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

}  // namespace

std::string QuoteLine(std::string_view raw, std::size_t maxChars) {
    std::string out = "\"";
    std::size_t chars = 0;
    while (!raw.empty()) {
        if (chars == maxChars) {
            out += "…";
            break;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(raw, code);
        if (length == 0) {
            AppendEscape(out, "\\x%02X", static_cast<std::uint8_t>(raw[0]));
        } else if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code < 0x80 && NeedsEscape(code)) {
            AppendEscape(out, "\\x%02X", static_cast<unsigned>(code));
        } else if (NeedsEscape(code)) {
            AppendEscape(out, "\\u%04X", static_cast<unsigned>(code));
        } else {
            out.append(raw.substr(0, length));
        }
        raw.remove_prefix(length == 0 ? 1 : length);
        ++chars;
    }
    out += '"';
    return out;
}

}  // namespace backtest
