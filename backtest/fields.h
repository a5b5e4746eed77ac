// A line of a history split into its fields, as RFC 4180 quotes them.
//
// A file whose first line holds a comma, semicolon or tab outside quotes separates its fields by
// those marks, blanks around a field not counting; any other file by runs of blanks. A field may
// be quoted ("..."), a doubled quote standing for one; a quoted field must close on its line.
// Excel's ="012" (which keeps leading zeros) is the text between its quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace backtest {

enum class Separators { kMarks, kBlanks };

// Which separators a file uses, from its first line with content.
Separators SeparatorsOf(std::string_view line);

// The fields of `line`, empty trailing fields dropped; false when its quotes are broken.
bool SplitFields(std::string_view line, Separators separators, std::vector<std::string>& fields);

bool IsDigit(char c);
bool IsOneDigit(std::string_view field);
bool IsThreeDigits(std::string_view field);

// Whether the line holds a word, as a header does: an ASCII letter or a character of another
// script, but not full-width digits or punctuation (a broken draw, not a header). Bytes that are
// not UTF-8 count as letters of a legacy encoding.
bool HasWord(std::string_view line);

}  // namespace backtest
