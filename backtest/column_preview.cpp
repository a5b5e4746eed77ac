/*
 * Turns the start of a history into columns of sample values and finds which of them could hold
 * the draw. PreviewColumns reads and decodes the bytes and passes them to PreviewText, which
 * gathers a header and data rows and turns the rows into columns. DrawColumnOptions then tests the
 * samples of those columns.
 */
#include "backtest/column_preview.h"

#include <algorithm>
#include <string_view>

#include "backtest/fields.h"
#include "backtest/text_decoder.h"

namespace backtest {
namespace {

// Takes "012", "0 1 2" and "0,1,2" but not "0 1,2", the same forms as the reader's FieldDraw, so
// that a column offered here is one the reader can read.
bool IsDrawField(std::string_view field) {
    if (IsThreeDigits(field))
        return true;
    return field.size() == 5 && IsDigit(field[0]) && IsDigit(field[2]) && IsDigit(field[4]) &&
           (field[1] == ' ' || field[1] == ',') && field[3] == field[1];
}

}  // namespace

std::vector<ColumnSamples> PreviewColumns(std::FILE* file, std::size_t rows) {
    std::string bytes(kPreviewBytes, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    TextDecoder decoder;
    std::string text;
    decoder.Feed(bytes, text);
    // A full buffer may end inside a character, so the decoder is finished only after a short
    // read. A file of exactly kPreviewBytes counts as cut.
    if (bytes.size() < kPreviewBytes)
        decoder.Finish(text);
    return PreviewText(text, bytes.size() < kPreviewBytes, rows);
}

std::vector<ColumnSamples> PreviewText(std::string_view text, bool whole, std::size_t rows) {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> lines;
    std::string_view rest = text;
    std::string headerLine;
    while (!rest.empty() && lines.size() < rows) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos && !whole)
            break;  // a line cut by the preview's end
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        if (lines.empty() && HasWord(line)) {
            headerLine = line;  // the last line of words before the data: the header
            continue;
        }
        std::vector<std::string> fields;
        // The header settles the separators for every row; without one, each line is judged by
        // itself.
        const std::string_view shape = headerLine.empty() ? line : std::string_view(headerLine);
        if (SplitFields(line, SeparatorsOf(shape), fields))
            lines.push_back(std::move(fields));
    }
    if (!headerLine.empty())
        SplitFields(headerLine, SeparatorsOf(headerLine), header);

    // Rows differ in length, as SplitFields drops empty trailing fields; short ones are padded
    // below so that sample j of each column comes from the same line.
    std::size_t width = header.size();
    for (const auto& fields : lines)
        width = std::max(width, fields.size());
    std::vector<ColumnSamples> columns;
    for (std::size_t i = 0; i < width; ++i) {
        ColumnSamples c{i + 1, i < header.size() ? header[i] : "", {}};
        for (const auto& fields : lines)
            c.samples.push_back(i < fields.size() ? fields[i] : "");
        columns.push_back(std::move(c));
    }
    return columns;
}

std::vector<std::string> DrawColumnOptions(const std::vector<ColumnSamples>& columns) {
    const auto all = [](const ColumnSamples& c, bool (*test)(std::string_view)) {
        // all_of holds for no samples at all, so a header without data would otherwise offer every
        // column.
        return !c.samples.empty() && std::ranges::all_of(c.samples, test);
    };
    std::vector<std::string> options;
    for (const ColumnSamples& c : columns) {
        if (all(c, &IsDrawField))
            options.push_back(std::to_string(c.column));
    }
    // Runs may overlap: one-digit columns 3 to 6 give "3,4,5" and "4,5,6". Written as i + 2
    // because size() - 2 would wrap below two columns.
    for (std::size_t i = 0; i + 2 < columns.size(); ++i) {
        if (all(columns[i], &IsOneDigit) && all(columns[i + 1], &IsOneDigit) &&
            all(columns[i + 2], &IsOneDigit))
            options.push_back(std::to_string(columns[i].column) + "," +
                              std::to_string(columns[i + 1].column) + "," +
                              std::to_string(columns[i + 2].column));
    }
    return options;
}

}  // namespace backtest
