/*
 * Makes a raw input line printable one character at a time, escaping what a terminal might act on
 * and cutting the rest.
 */
#include "backtest/quoted_line.h"

#include <cstdint>
#include <cstdio>

#include "backtest/utf8.h"

namespace backtest {
namespace {

// Characters that would change how the terminal shows the rest of the message.
bool NeedsEscape(char32_t code) {
    // Both the C0 and C1 controls count here, as do the invisible marks that reorder text or break
    // lines.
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
        // Tested with input still left, so a line of exactly maxChars characters gets no "…".
        if (chars == maxChars) {
            out += "…";
            break;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(raw, code);
        if (length == 0) {
            // The cast to an unsigned byte keeps 0xFF from being sign-extended and printed as
            // \xFFFFFFFF.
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
        // A byte that can't be decoded has length 0 but must still be consumed, or the loop would
        // never end.
        raw.remove_prefix(length == 0 ? 1 : length);
        ++chars;
    }
    out += '"';
    return out;
}

}  // namespace backtest
