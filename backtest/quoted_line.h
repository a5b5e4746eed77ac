// A line of input as an error message shows it: safe to print to a terminal and short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace backtest {

// At most `maxChars` characters between double quotes, "…" inside them when cut. Valid UTF-8 is
// kept; control characters, bidirectional overrides, quotes, backslashes and bytes that are not
// UTF-8 are written as escapes (\t, \r, \x01, \u202E, \", \\).
std::string QuoteLine(std::string_view raw, std::size_t maxChars = 60);

}  // namespace backtest
