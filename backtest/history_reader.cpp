#include "backtest/history_reader.h"

#include <utility>

namespace backtest {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSeparator(char c) {
    return c == ',' || c == '\t' || c == ';' || c == ' ';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOneDigit(std::string_view field) {
    return field.size() == 1 && IsDigit(field[0]);
}

// A header names its columns; a first line of digits and punctuation without a draw is a broken
// draw, not a header, and must not be skipped silently.
bool HasLetter(std::string_view line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80)
            return true;
    }
    return false;
}

bool IsThreeDigits(std::string_view field) {
    return field.size() == 3 && IsDigit(field[0]) && IsDigit(field[1]) && IsDigit(field[2]);
}

}  // namespace

std::optional<Draw> ParseLine(std::string_view line) {
    // Fields are visited from the end of the line: last, second last, ...
    std::array<std::string_view, 3> lastFields;
    std::size_t seen = 0;
    std::optional<Draw> threeDigitField;
    std::size_t end = line.size();
    while (true) {
        while (end > 0 && IsSeparator(line[end - 1]))
            --end;
        if (end == 0)
            break;
        std::size_t begin = end;
        while (begin > 0 && !IsSeparator(line[begin - 1]))
            --begin;
        const std::string_view field = line.substr(begin, end - begin);
        if (seen < lastFields.size())
            lastFields[seen++] = field;
        if (!threeDigitField && IsThreeDigits(field))
            threeDigitField = Draw{field[0], field[1], field[2]};
        end = begin;
    }
    // Digits written one per field take precedence, so that a short issue number in front
    // ("001 1 2 3") is not taken for the draw.
    if (seen == 3 && IsOneDigit(lastFields[0]) && IsOneDigit(lastFields[1]) &&
        IsOneDigit(lastFields[2]))
        return Draw{lastFields[2][0], lastFields[1][0], lastFields[0][0]};
    return threeDigitField;
}

HistoryReader::HistoryReader(std::function<void(const Draw&)> onDraw)
    : onDraw_(std::move(onDraw)) {}

bool HistoryReader::Feed(std::string_view bytes) {
    while (!error_ && !bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        if (pending_.size() + piece.size() > kMaxLineBytes) {
            ++line_;
            pending_.append(piece.substr(0, kShownBytes));
            Fail(LineError::Kind::kTooLong, pending_);
            break;
        }
        if (newline == std::string_view::npos) {
            pending_.append(piece);
            break;
        }
        bytes.remove_prefix(newline + 1);
        if (pending_.empty()) {
            TakeLine(piece);
        } else {
            pending_.append(piece);
            TakeLine(pending_);
            pending_.clear();
        }
    }
    return !error_;
}

bool HistoryReader::Finish() {
    if (!error_ && !pending_.empty()) {
        TakeLine(pending_);
        pending_.clear();
    }
    return !error_;
}

bool HistoryReader::TakeLine(std::string_view line) {
    ++line_;
    if (line_ == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);

    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return true;

    const std::optional<Draw> draw = ParseLine(line);
    const bool header = !draw && !seenContent_ && HasLetter(line);
    seenContent_ = true;
    if (header)
        return true;
    if (!draw) {
        Fail(LineError::Kind::kNoDraw, line);
        return false;
    }
    ++draws_;
    onDraw_(*draw);
    return true;
}

void HistoryReader::Fail(LineError::Kind kind, std::string_view text) {
    error_ = LineError{kind, line_, std::string(text.substr(0, kShownBytes))};
}

}  // namespace backtest
