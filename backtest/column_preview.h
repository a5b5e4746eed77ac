// The columns of a history's first lines with a few of their values, for a person to choose the
// draw's column where the file does not tell it (the report window's chooser).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace backtest {

struct ColumnSamples {
    std::size_t column = 0;            // counted from 1
    std::string name;                  // the header's, empty without one
    std::vector<std::string> samples;  // from the first lines, in order; empty fields included
};

// Reads at most the first 64 KiB of `file` (in any encoding the reader reads) and gives each
// column with its values on the first `rows` lines after the header.
std::vector<ColumnSamples> PreviewColumns(std::FILE* file, std::size_t rows = 5);
// The same of the start of a history's text, already UTF-8; `whole` when it is all of it.
std::vector<ColumnSamples> PreviewText(std::string_view text, bool whole, std::size_t rows = 5);

// How much of a history a preview reads.
inline constexpr std::size_t kPreviewBytes = 64 * 1024;

// Options for --column a person may mean: each column whose samples are all three-digit draws
// ("3"), and each three columns in a row whose samples are all one digit ("3,4,5").
std::vector<std::string> DrawColumnOptions(const std::vector<ColumnSamples>& columns);

}  // namespace backtest
