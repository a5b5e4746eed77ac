// A line of a history split into its fields, as RFC 4180 quotes them.
//
// A file whose first line holds a comma, semicolon or tab outside quotes separates its fields by
// those marks, blanks around a field not counting; any other file by runs of blanks. A field may
// be quoted ("..."), a doubled quote standing for one; a quoted field must close on its line.
// Excel's ="012" (which keeps leading zeros) is the text between its quotes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace backtest {

enum class Separators { kMarks, kBlanks };

// Which separators a file uses, from its first line with content.
Separators SeparatorsOf(std::string_view line);

// The fields of `line`, empty trailing fields dropped; false when its quotes are broken.
bool SplitFields(std::string_view line, Separators separators, std::vector<std::string>& fields);
// The same without a string per field, for the reader's every line: each field is a view into
// `line`, or into `store` for a quoted field whose text the quotes change. The views last while
// both do and `store` is not touched.
bool SplitFields(std::string_view line, Separators separators,
                 std::vector<std::string_view>& fields, std::string& store);

// The same for the common line that holds no quote, faster: false, the fields left unusable,
// when it holds one after all (SplitFields reads it then).
bool SplitPlainFields(std::string_view line, Separators separators,
                      std::vector<std::string_view>& fields);

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `text` is decimal digits alone (true when empty), eight at a time: a byte is a digit
// when both it and it plus 6 have 3 for their high half. From eight bytes on, the last eight
// are read as one word too, overlapping the one before, rather than a byte at a time.
inline bool AllDigits(std::string_view text) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto digits = [&](std::size_t at) {
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
        constexpr std::uint64_t kThrees = 0x3030303030303030u;
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        return (word & kHigh) == kThrees && ((word + 0x0606060606060606u) & kHigh) == kThrees;
    };
    if (text.size() < kWord) {
        for (const char c : text) {
            if (!IsDigit(c))
                return false;
        }
        return true;
    }
    for (std::size_t at = 0; at + kWord <= text.size(); at += kWord) {
        if (!digits(at))
            return false;
    }
    return digits(text.size() - kWord);
}

inline bool IsOneDigit(std::string_view field) {
    return field.size() == 1 && IsDigit(field[0]);
}

inline bool IsThreeDigits(std::string_view field) {
    return field.size() == 3 && IsDigit(field[0]) && IsDigit(field[1]) && IsDigit(field[2]);
}

// Whether the line holds a word, as a header does: an ASCII letter or a character of another
// script, but not full-width digits or punctuation (a broken draw, not a header). Bytes that are
// not UTF-8 count as letters of a legacy encoding.
bool HasWord(std::string_view line);

}  // namespace backtest
