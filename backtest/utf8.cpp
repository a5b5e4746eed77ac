/*
 * The lead byte sets the length, the first bits of the code point and the range allowed for the
 * second byte; each later byte then adds six bits.
 */
#include "backtest/utf8.h"

#include <cstdint>

namespace backtest {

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
        // F0 needs 90 or more, else the code point would fit three bytes; F4 stops at 8F, the end
        // of U+10FFFF.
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
        // E4 BD A0 goes 0x4, 0x13D, 0x4F60. After a failure `code` may hold such a partial value,
        // so test the length first.
        code = (code << 6) | (next & 0x3Fu);
    }
    return length;
}

}  // namespace backtest
