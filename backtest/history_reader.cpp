#include "backtest/history_reader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "backtest/quoted_line.h"

namespace backtest {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Header names of the winning number, compared after Normalised.
constexpr std::array<std::string_view, 21> kDrawNames{
    "开奖号码",  "开奖号",        "中奖号码",      "中奖号",     "开奖结果",     "号码",
    "奖号",      "draw",          "draws",         "number",     "numbers",      "result",
    "results",   "winningnumber", "winning",       "drawresult", "drawnnumbers", "drawnumbers",
    "winnumber", "winnumbers",    "winningnumbers"};

// Parts of header names of numbers that are three digits too but never the draw: the trial
// number drawn before it, and the machine and ball set it was drawn with.
constexpr std::array<std::string_view, 8> kNotDrawMarks{"试机",  "机号", "球号",    "机球",
                                                        "trial", "test", "machine", "ballset"};

// Lower-case ASCII letters, other bytes kept, ASCII punctuation and blanks dropped.
std::string Normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || IsDigit(c))
            out += c;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            out += c;
    }
    return out;
}

bool IsDrawName(std::string_view name) {
    return std::ranges::find(kDrawNames, Normalised(name)) != kDrawNames.end();
}

bool IsNotDrawName(std::string_view name) {
    const std::string n = Normalised(name);
    return std::ranges::any_of(
        kNotDrawMarks, [&](std::string_view mark) { return n.find(mark) != std::string::npos; });
}

bool IsIssue(std::string_view field) {
    return field.size() >= 5 && field.size() <= 15 && std::ranges::all_of(field, IsDigit);
}

// Reads a number of 1 to `most` digits at `at`.
std::optional<int> Number(std::string_view text, std::size_t& at, std::size_t most) {
    int value = 0;
    std::size_t digits = 0;
    while (at < text.size() && digits < most && IsDigit(text[at])) {
        value = value * 10 + (text[at++] - '0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

bool Skip(std::string_view text, std::size_t& at, std::string_view what) {
    if (text.substr(at, what.size()) != what)
        return false;
    at += what.size();
    return true;
}

// The draw a field holds: three digits, written together or one by one with blanks or commas
// between them ("1 2 3", "1,2,3", as exports often quote it).
std::optional<Draw> FieldDraw(std::string_view field) {
    if (IsThreeDigits(field))
        return Draw{field[0], field[1], field[2]};
    if (field.size() != 5 || !IsDigit(field[0]) || !IsDigit(field[2]) || !IsDigit(field[4]))
        return std::nullopt;
    const char separator = field[1];
    if ((separator != ' ' && separator != ',') || field[3] != separator)
        return std::nullopt;
    return Draw{field[0], field[2], field[4]};
}

// A name from the file as a message may show it: control characters escaped, cut short.
std::string Shown(std::string_view name) {
    const std::string quoted = QuoteLine(name, 40);
    return quoted.substr(1, quoted.size() - 2);
}

// Appends `item` to a list in `out`, after `separator` unless it is the first.
void AppendListed(std::string& out, std::string_view separator, std::string_view item) {
    if (!out.empty())
        out += separator;
    out += item;
}

std::string ColumnNumber(std::size_t fromZero) {
    return std::to_string(fromZero + 1);
}

}  // namespace

int ParseDate(std::string_view field) {
    std::size_t at = 0;
    const std::optional<int> year = Number(field, at, 4);
    if (!year || at != 4 || *year < 1900)
        return 0;
    std::string_view separator;
    for (const std::string_view s : {"-", "/", ".", "年"}) {
        if (Skip(field, at, s)) {
            separator = s;
            break;
        }
    }
    if (separator.empty())
        return 0;
    const std::optional<int> month = Number(field, at, 2);
    if (!month || !Skip(field, at, separator == "年" ? "月" : separator))
        return 0;
    const std::optional<int> day = Number(field, at, 2);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return 0;
    if (at < field.size() && IsDigit(field[at]))
        return 0;
    return *year * 10000 + *month * 100 + *day;
}

HistoryReader::HistoryReader(std::function<void(const DrawLine&)> onDraw, std::string column)
    : onDraw_(std::move(onDraw)), column_(std::move(column)) {}

bool HistoryReader::Feed(std::string_view bytes) {
    while (!error_ && !bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        if (pending_.size() + piece.size() > kMaxLineBytes) {
            ++line_;
            pending_.append(piece.substr(0, kShownBytes));
            Fail(ProblemKind::kTooLong,
                 {std::to_string(kMaxLineBytes), QuoteLine(pending_.substr(0, kShownBytes))});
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

void HistoryReader::TakeLine(std::string_view line) {
    ++line_;
    if (line_ == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);

    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return;

    const bool firstContent = !seenContent_;
    seenContent_ = true;
    if (firstContent)
        separators_ = SeparatorsOf(line);
    if (!SplitFields(line, separators_, fields_))
        return Fail(ProblemKind::kBadQuotes, {QuoteLine(line)});

    if (firstContent && Candidates().empty() && HasWord(line)) {
        TakeHeader();
        return;
    }
    if (firstContent && !fixed_ && !column_.empty()) {
        const std::size_t number = std::strtoul(column_.c_str(), nullptr, 10);
        if (number == 0 || !std::ranges::all_of(column_, IsDigit))
            return Fail(ProblemKind::kColumnNeedsHeader, {QuoteLine(column_)});
        fixed_ = number - 1;
        choice_ = ColumnChoice{ColumnChoice::Source::kOption, {number}, {}};
    }

    DrawLine out;
    out.line = line_;
    std::optional<std::size_t> drawColumn;
    if (fixed_) {
        const std::string_view field =
            *fixed_ < fields_.size() ? std::string_view(fields_[*fixed_]) : std::string_view();
        const std::optional<Draw> draw = FieldDraw(field);
        if (!draw) {
            const std::string name = *fixed_ < header_.size() ? header_[*fixed_] : "";
            return Fail(ProblemKind::kNoDrawInColumn,
                        {name.empty() ? ColumnNumber(*fixed_)
                                      : ColumnNumber(*fixed_) + " (" + Shown(name) + ")",
                         QuoteLine(line)});
        }
        out.draw = *draw;
        drawColumn = fixed_;
    } else {
        const std::vector<Candidate> candidates = Candidates();
        if (candidates.empty())
            return Fail(ProblemKind::kNoDraw, {QuoteLine(line)});
        if (candidates.size() > 1) {
            std::string names;
            for (const Candidate& c : candidates)
                AppendListed(names, ", ", Describe(c));
            return Fail(ProblemKind::kAmbiguousDraw, {names});
        }
        const Candidate& only = candidates.front();
        out.draw = only.draw;
        if (only.columns.size() == 1)
            drawColumn = only.columns.front();
        if (!choice_) {
            ColumnChoice choice{ColumnChoice::Source::kOnlyCandidate, {}, {}};
            for (const std::size_t c : only.columns) {
                choice.columns.push_back(c + 1);
                if (c < header_.size())
                    AppendListed(choice.name, " ", header_[c]);
            }
            choice_ = choice;
        }
    }
    if (!fields_.empty() && drawColumn != 0 && IsIssue(fields_.front()))
        out.issue = fields_.front();
    for (const std::string& field : fields_) {
        if ((out.date = ParseDate(field)) != 0)
            break;
    }
    onDraw_(out);
}

bool HistoryReader::TakeHeader() {
    header_ = fields_;
    excluded_.assign(header_.size(), false);
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < header_.size(); ++i) {
        excluded_[i] = IsNotDrawName(header_[i]);
        if (IsDrawName(header_[i]))
            named.push_back(i);
    }
    const auto describe = [&](std::size_t i) {
        return ColumnNumber(i) + " (" + Shown(header_[i]) + ")";
    };
    if (!column_.empty()) {
        std::optional<std::size_t> chosen;
        if (std::ranges::all_of(column_, IsDigit)) {
            const std::size_t number = std::strtoul(column_.c_str(), nullptr, 10);
            if (number > 0)
                chosen = number - 1;
        } else {
            for (std::size_t i = 0; i < header_.size() && !chosen; ++i) {
                if (header_[i] == column_ || Normalised(header_[i]) == Normalised(column_))
                    chosen = i;
            }
        }
        if (!chosen) {
            std::string names;
            for (std::size_t i = 0; i < header_.size(); ++i)
                AppendListed(names, ", ", describe(i));
            Fail(ProblemKind::kNoSuchColumn, {QuoteLine(column_), names});
            return false;
        }
        fixed_ = chosen;
        choice_ = ColumnChoice{ColumnChoice::Source::kOption,
                               {*chosen + 1},
                               *chosen < header_.size() ? header_[*chosen] : ""};
        return true;
    }
    if (named.size() > 1) {
        std::string names;
        for (const std::size_t i : named)
            AppendListed(names, ", ", describe(i));
        Fail(ProblemKind::kAmbiguousHeader, {names});
        return false;
    }
    if (named.size() == 1) {
        fixed_ = named.front();
        choice_ = ColumnChoice{
            ColumnChoice::Source::kHeader, {named.front() + 1}, header_[named.front()]};
    }
    return true;
}

std::vector<HistoryReader::Candidate> HistoryReader::Candidates() const {
    const auto allowed = [&](std::size_t i) { return i >= excluded_.size() || !excluded_[i]; };
    std::vector<Candidate> out;
    const std::size_t n = fields_.size();
    // Digits written one per field, at the end of the line; an issue number in front of them
    // ("001 1 2 3") is no candidate.
    const bool digits = n >= 3 && IsOneDigit(fields_[n - 3]) && IsOneDigit(fields_[n - 2]) &&
                        IsOneDigit(fields_[n - 1]) && allowed(n - 3) && allowed(n - 2) &&
                        allowed(n - 1);
    for (std::size_t i = digits ? 1 : 0; i < n; ++i) {
        const std::optional<Draw> draw = FieldDraw(fields_[i]);
        if (draw && allowed(i))
            out.push_back({{i}, *draw});
    }
    if (digits)
        out.push_back(
            {{n - 3, n - 2, n - 1}, {fields_[n - 3][0], fields_[n - 2][0], fields_[n - 1][0]}});
    return out;
}

std::string HistoryReader::Describe(const Candidate& c) const {
    std::string out = ColumnNumber(c.columns.front());
    if (c.columns.size() > 1)
        AppendListed(out, "-", ColumnNumber(c.columns.back()));
    std::string name;
    for (const std::size_t i : c.columns) {
        if (i < header_.size())
            AppendListed(name, " ", Shown(header_[i]));
    }
    return out + " (" + (name.empty() ? "" : name + ": ") + std::string(DrawText(c.draw)) + ")";
}

void HistoryReader::Fail(ProblemKind kind, std::vector<std::string> args) {
    error_ = Problem{kind, {}, line_, std::move(args)};
}

}  // namespace backtest
