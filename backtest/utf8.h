// Reading UTF-8 one character at a time, as the history reader and its messages need.
#pragma once

#include <cstddef>
#include <string_view>

namespace backtest {

// Length of the valid UTF-8 sequence at the start of `s` (not empty) and its code point in
// `code`; 0 when it is not valid UTF-8 (a stray byte, a cut sequence, an overlong form, a
// surrogate or a code point past U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, char32_t& code);

}  // namespace backtest
