#include "backtest/history_reader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "backtest/byte_classes.h"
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

// Header names of a draw written one digit a column, compared after Normalised.
constexpr std::array<std::array<std::string_view, 3>, 8> kDigitNames{{
    {"百位", "十位", "个位"},
    {"第一位", "第二位", "第三位"},
    {"第1位", "第2位", "第3位"},
    {"一位", "二位", "三位"},
    {"d1", "d2", "d3"},
    {"digit1", "digit2", "digit3"},
    {"ball1", "ball2", "ball3"},
    {"号码1", "号码2", "号码3"},
}};

// Header names of the issue number, and of a row number that is no issue number.
constexpr std::array<std::string_view, 10> kIssueNames{"期号",        "期数",  "期次",  "开奖期号",
                                                       "开奖期数",    "期",    "issue", "issueno",
                                                       "issuenumber", "period"};
constexpr std::array<std::string_view, 8> kRowNumberNames{"序号",  "编号", "行号",  "no",
                                                          "index", "row",  "rowno", "id"};

bool IsDrawName(std::string_view name) {
    return std::ranges::find(kDrawNames, Normalised(name)) != kDrawNames.end();
}

// Looks for a mark anywhere in the name, where IsDrawName wants the whole name to match: "Test
// No." becomes "testno" and is caught by "test".
bool IsNotDrawName(std::string_view name) {
    const std::string n = Normalised(name);
    return std::ranges::any_of(
        kNotDrawMarks, [&](std::string_view mark) { return n.find(mark) != std::string::npos; });
}

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::ranges::find(names, Normalised(name)) != names.end();
}

// The shortest date, 2024-1-1.
constexpr std::size_t kShortestDate = 8;

// Whether `field` may hold a date: long enough, and the year's four digits followed by "-", "/",
// "." or the first byte of "年".
bool MayBeDate(std::string_view field) {
    if (field.size() < kShortestDate)
        return false;
    const char fifth = field[4];
    return fifth == '-' || fifth == '/' || fifth == '.' || fifth == '\xE5';
}

bool IsIssue(std::string_view field, std::size_t shortest = 5) {
    return field.size() >= shortest && field.size() <= 15 && AllDigits(field);
}

// An issue number's value: at most 15 digits (as the reader takes them), well inside 64 bits,
// so that comparing values compares the numbers whatever their leading zeros.
inline std::uint64_t IssueNumber(std::string_view digits) {
    const auto oneByOne = [](std::string_view text) {
        std::uint64_t value = 0;
        for (const char c : text)
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        return value;
    };
    if (std::endian::native != std::endian::little || digits.size() < 8 || digits.size() > 15)
        return oneByOne(digits);
    // Eight digits at a time, within a word, rather than one long chain of multiplications: the
    // last eight, and the ones before them behind zeros.
    constexpr std::uint64_t kZeros = 0x3030303030303030u;
    const auto eight = [](std::uint64_t v) {  // the first digit in the lowest byte
        v -= kZeros;
        v = v * 10 + (v >> 8);                                            // pairs
        return ((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +  // quads, then all
                ((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
               32;
    };
    const auto word = [&](std::size_t at) {
        std::uint64_t v = 0;
        std::memcpy(&v, digits.data() + at, sizeof v);
        return v;
    };
    const std::size_t before = digits.size() - 8;
    const std::uint64_t high =
        before == 0 ? 0 : eight(word(0) << (8 * (8 - before)) | kZeros >> (8 * before));
    return high * 100000000u + eight(word(before));
}

// The digits of `issue` into `out`.
void CopyIssue(DrawLine& out, std::string_view issue) {
    // Issue numbers mostly keep their width: the digits go over the old ones, as two words when
    // there are eight or more (the first eight and the last eight), not by a call.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (issue.size() != out.issue.size()) {
        out.issue.assign(issue);
    } else if (issue.size() >= kWord) {
        std::memcpy(out.issue.data(), issue.data(), kWord);
        std::memcpy(out.issue.data() + issue.size() - kWord, issue.data() + issue.size() - kWord,
                    kWord);
    } else {
        for (std::size_t i = 0; i < issue.size(); ++i)
            out.issue[i] = issue[i];
    }
}

// The issue number `issue` (digits, perhaps none) into `out`, with its value.
void SetIssue(DrawLine& out, std::string_view issue) {
    CopyIssue(out, issue);
    // Its value from the line itself, not from the copy just written, whose loads would wait.
    out.issueNumber = IssueNumber(issue);
}

// The parts of --column: one column, or three joined by commas.
std::vector<std::string> ColumnParts(std::string_view option) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        // At the last part comma is npos, and substr cuts the huge count down to what is left. "3"
        // gives one part, and "3," gives two, the second empty, which TakeColumnOption refuses.
        const std::size_t comma = option.find(',', at);
        parts.emplace_back(option.substr(at, comma - at));
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    return parts;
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

// Moves `at` only on a match, so a caller can try one separator after another from the same place.
// Inside HistoryReader's methods the member of the same name hides this one.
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
    // Five bytes are a digit, a separator, a digit, the same separator and a digit; "1 2,3" is
    // refused for mixing them.
    if (field.size() != 5 || !IsDigit(field[0]) || !IsDigit(field[2]) || !IsDigit(field[4]))
        return std::nullopt;
    const char separator = field[1];
    if ((separator != ' ' && separator != ',') || field[3] != separator)
        return std::nullopt;
    return Draw{field[0], field[2], field[4]};
}

// The classes of the bytes `taken` bytes further on (1 to kClassifiedBytes), as far as
// `classes` reaches: a line end among them is one whose line lies wholly inside it.
ByteClasses Past(const ByteClasses& classes, unsigned taken) {
    const auto shifted = [&](std::uint64_t bits) {
        return bits >> (taken - 1) >> 1;  // taken may be 64
    };
    ByteClasses c;
    c.lineEnds = shifted(classes.lineEnds);
    c.digits = shifted(classes.digits);
    c.marks = shifted(classes.marks);
    c.blanks = shifted(classes.blanks);
    c.quotes = shifted(classes.quotes);
    c.dateMarks = shifted(classes.dateMarks);
    return c;
}

// A name from the file as a message may show it: control characters escaped, cut short.
std::string Shown(std::string_view name) {
    // Drops the first and last character of what QuoteLine gives, its quotes, because the callers
    // put the name in brackets instead.
    const std::string quoted = QuoteLine(name, 40);
    return quoted.substr(1, quoted.size() - 2);
}

// Appends `item` to a list in `out`, after `separator` unless it is the first.
void AppendListed(std::string& out, std::string_view separator, std::string_view item) {
    if (!out.empty())
        out += separator;
    out += item;
}

// Columns are counted from 0 in the code and from 1 in messages, in the column option and in
// ColumnChoice.
std::string ColumnNumber(std::size_t fromZero) {
    return std::to_string(fromZero + 1);
}

}  // namespace

int ParseDate(std::string_view field) {
    if (!MayBeDate(field))
        return 0;
    std::size_t at = 0;
    const std::optional<int> year = Number(field, at, 4);
    if (!year || at != 4 || *year < 1900)
        return 0;
    // The mark after the year, one of those MayBeDate looks for, comes after the month too; or
    // 年 and then 月.
    const char mark = field[4];
    const bool words = mark == '\xE5';
    const auto skipMark = [&](std::string_view word) {
        if (words)
            return Skip(field, at, word);
        if (at >= field.size() || field[at] != mark)
            return false;
        ++at;
        return true;
    };
    if (!skipMark("年"))
        return 0;
    const std::optional<int> month = Number(field, at, 2);
    if (!month || !skipMark("月"))
        return 0;
    const std::optional<int> day = Number(field, at, 2);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return 0;
    if (at < field.size() && IsDigit(field[at]))
        return 0;
    return *year * 10000 + *month * 100 + *day;
}

HistoryReader::HistoryReader(std::function<void(const DrawLine&)> onDraw, std::string column)
    : HistoryReader(
          [onDraw = std::move(onDraw)](std::span<const DrawLine> draws) {
              for (const DrawLine& draw : draws)
                  onDraw(draw);
          },
          std::move(column)) {
    draws_.resize(1);
}

HistoryReader::HistoryReader(DrawsCallback onDraws, std::string column)
    : onDraws_(std::move(onDraws)), draws_(kDrawsPerCall), column_(std::move(column)) {}

void HistoryReader::HandOver() {
    if (waiting_ == 0)
        return;
    onDraws_(std::span<const DrawLine>(draws_.data(), waiting_));
    waiting_ = 0;
}

bool HistoryReader::Feed(std::string_view bytes) {
    if (error_)
        return false;
    // What needs no turning is read where it is; the rest is turned first.
    const std::size_t same = decoder_.TakeUnchanged(bytes);
    TakeText(bytes.substr(0, same));
    bytes.remove_prefix(same);
    if (!error_ && !bytes.empty()) {
        decoded_.clear();
        const bool decoded = decoder_.Feed(bytes, decoded_);
        TakeText(decoded_);
        if (!decoded && !error_)
            TakeDecoderError();
    }
    HandOver();
    return !error_;
}

// The decoder stopped where the text turned so far ends: on the line after the last whole one.
void HistoryReader::TakeDecoderError() {
    error_ = decoder_.Error();
    if (error_->line != 0)
        error_->line = line_ + 1;
}

void HistoryReader::TakeText(std::string_view bytes) {
    while (!error_ && !bytes.empty()) {
        // Short plain lines, whole in this piece with the bytes classified after them: the
        // common case, taken one after another.
        // The classes of kClassifiedBytes bytes serve every line that ends among them.
        if (pending_.empty() && PlainLinesReady()) {
            std::size_t length = 0;
            bool taken = true;
            while (taken && bytes.size() >= kClassifiedBytes) {
                ByteClasses classes = ClassifyBytes(bytes.data());
                taken = false;
                while (TakeShapedLine(bytes.data(), classes, length) ||
                       TakeShortLine(bytes.data(), classes, length)) {
                    bytes.remove_prefix(length + 1);
                    classes = Past(classes, static_cast<unsigned>(length + 1));
                    taken = true;
                }
            }
            if (bytes.empty())
                break;
        }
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
            if (!TakePlainLine(piece))
                TakeLine(piece);
        } else {
            pending_.append(piece);
            TakeLine(pending_);
            pending_.clear();
        }
    }
}

bool HistoryReader::Finish() {
    if (error_)
        return false;
    decoded_.clear();
    const bool decoded = decoder_.Finish(decoded_);
    TakeText(decoded_);
    if (!decoded && !error_)
        TakeDecoderError();
    if (!error_ && !pending_.empty()) {
        TakeLine(pending_);
        pending_.clear();
    }
    if (!error_ && !headerDone_ && header_line_)
        TakeHeldHeader();
    if (!error_) {
        for (const Held& footer : footer_)
            Skip(footer.line, footer.text);
        footer_.clear();
    }
    HandOver();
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

    if (!headerDone_) {
        // Before the first draw: titles, then perhaps a header, told by the line after them.
        const Separators own = SeparatorsOf(line);
        if (!SplitFields(line, own, fields_, fieldStore_))
            return Fail(ProblemKind::kBadQuotes, {QuoteLine(line)});
        if (Candidates().empty() && HasWord(line)) {
            std::vector<std::string> held;
            if (!header_line_) {
                header_line_ = Held{line_, std::string(line)};
                return;
            }
            if (SplitFields(header_line_->text, own, held) && held.size() < fields_.size()) {
                Skip(header_line_->line, header_line_->text);
                header_line_ = Held{line_, std::string(line)};
                return;
            }
        }
        headerDone_ = true;
        if (header_line_) {
            if (!TakeHeldHeader())
                return;
        } else {
            separators_ = own;
            if (!column_.empty() && !TakeColumnOption())
                return;
        }
    }
    if (IsFooter(line)) {
        footer_.push_back({line_, std::string(line)});
        return;
    }
    if (!SplitFields(line, separators_, fields_, fieldStore_))
        return Fail(ProblemKind::kBadQuotes, {QuoteLine(line)});

    DrawLine out;
    out.line = line_;
    std::optional<std::size_t> drawColumn;
    if (!TakeDraw(out, drawColumn, line))
        return;
    if (issueColumn_) {
        if (*issueColumn_ < fields_.size() && IsIssue(fields_[*issueColumn_], 1))
            out.issue = fields_[*issueColumn_];
    } else if (!rowNumberFirst_ && !fields_.empty() && drawColumn != 0 &&
               IsIssue(fields_.front())) {
        out.issue = fields_.front();
    }
    out.issueNumber = IssueNumber(out.issue);
    for (const std::string_view field : fields_) {
        if ((out.date = ParseDate(field)) != 0)
            break;
    }
    if (!footer_.empty()) {
        // Not a footer after all: a line without a draw between draws.
        const Held& bad = footer_.front();
        line_ = bad.line;
        if (fixed_.empty())
            return Fail(ProblemKind::kNoDraw, {QuoteLine(bad.text)});
        return Fail(
            fixed_.size() == 1 ? ProblemKind::kNoDrawInColumn : ProblemKind::kNoDigitsInColumns,
            {Describe(fixed_), QuoteLine(bad.text)});
    }
    NextDraw() = std::move(out);
    TakeNextDraw();
}

// What TakeLine does with the line of most histories, in fewer steps: past the header, with the
// draw's columns known and no footer waiting, a line that starts with a digit, holds no quote
// and has its draw where it should be. Any other line is left to TakeLine, nothing changed.
bool HistoryReader::TakePlainLine(std::string_view line) {
    if (!PlainLinesReady())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // A digit first: neither blank, nor comment, nor footer (IsFooter), and no blank to skip.
    if (line.empty() || !IsDigit(line.front()) || !SplitPlainFields(line, separators_, fields_))
        return false;
    return TakePlainFields(fields_);
}

// TakePlainLine for a line at `text` that ends among the bytes `c` classifies (from `text` on):
// its end, fields and quotes found from the classes of its bytes, with no blank to trim
// (among marks, none at all; as separators, never two together). Any other line is left to
// TakePlainLine, nothing changed. `length` is set to the line's, without its end.
bool HistoryReader::TakeShortLine(const char* text, const ByteClasses& c, std::size_t& length) {
    if (c.lineEnds == 0)
        return false;
    length = static_cast<std::size_t>(std::countr_zero(c.lineEnds));
    // A CR before the line end is left out.
    const std::size_t size = length - (length != 0 && text[length - 1] == '\r' ? 1 : 0);
    const std::uint64_t inLine = (std::uint64_t{1} << size) - 1;  // size is below 64
    if (!IsDigit(text[0]) || (c.quotes & inLine) != 0)
        return false;
    std::uint64_t separators = 0;
    if (separators_ == Separators::kMarks) {
        if ((c.blanks & inLine) != 0)
            return false;
        separators = c.marks & inLine;
    } else {
        separators = c.blanks & inLine;
        if ((separators & separators >> 1) != 0)
            return false;
    }
    // An empty last field, which SplitPlainFields drops, holds neither draw nor issue nor date:
    // keeping it changes nothing.
    std::array<std::string_view, kShortLineFields>& fields = shortFields_;
    std::size_t count = 0;
    std::size_t begin = 0;
    for (std::uint64_t each = separators; each != 0; each &= each - 1) {
        if (count == fields.size() - 1)
            return false;
        const auto end = static_cast<std::size_t>(std::countr_zero(each));
        fields[count++] = std::string_view(text + begin, end - begin);
        begin = end + 1;
    }
    fields[count++] = std::string_view(text + begin, size - begin);
    if (!TakePlainFields(std::span(fields).first(count)))
        return false;
    if (((c.digits | c.dateMarks | separators) & inLine) == inLine)
        RecordShape(text, c, separators, length, size, std::span(fields).first(count));
    return true;
}

// The shape of the line at `text` that TakeShortLine has just taken, with the classes `c` of
// its bytes, its `separators`, its `length` with a CR before its end and `size` without, and its
// `fields`, for TakeShapedLine.
void HistoryReader::RecordShape(const char* text, const ByteClasses& c, std::uint64_t separators,
                                std::size_t length, std::size_t size,
                                std::span<const std::string_view> fields) {
    const auto at = [&](const char* p) { return static_cast<std::uint8_t>(p - text); };
    const auto field = [&](std::string_view f) {
        return LineShape::Field{f.empty() ? std::uint8_t{0} : at(f.data()),
                                static_cast<std::uint8_t>(f.size())};
    };
    LineShape shape;
    const std::uint64_t inLine = (std::uint64_t{1} << size) - 1;
    shape.length = length;
    shape.separators = separators;
    shape.digits = c.digits & inLine;
    shape.dateMarks = c.dateMarks & inLine;
    shape.cr = size != length;
    shape.draw = {at(plainDraw_[0]), at(plainDraw_[1]), at(plainDraw_[2])};
    shape.issue = field(plainIssue_);
    for (const std::string_view f : fields) {
        if (!MayBeDate(f))
            continue;
        if (shape.dateCount == shape.dates.size())
            return;  // no shape: too many fields to try
        shape.dates[shape.dateCount++] = field(f);
    }
    shape_ = shape;
    // The value the next line's issue number may follow from.
    ShapedIssueNumber(plainIssue_);
}

// The value of the issue number of a line TakeShapedLine takes (digits, as the shape says), or
// of the line that gave the shape, from the last one's where it can: most issue numbers are the
// one before plus one (minus one, newest first). With eight digits or more, the first eight and
// the last eight are compared with that one's as words; when only the last digit differs, by
// one, so does the value. (The words are read the little-endian way; elsewhere each value is
// worked out.)
std::uint64_t HistoryReader::ShapedIssueNumber(std::string_view issue) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (std::endian::native != std::endian::little || issue.size() < kWord)
        return IssueNumber(issue);
    LastIssue& last = lastIssue_;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::memcpy(&first, issue.data(), kWord);
    std::memcpy(&end, issue.data() + issue.size() - kWord, kWord);
    constexpr std::uint64_t kLastDigitOneMore = std::uint64_t{1} << (8 * (kWord - 1));
    const bool othersSame =
        first == (issue.size() == kWord ? end : last.first) && last.size == issue.size();
    if (othersSame && end == last.end + kLastDigitOneMore)
        ++last.value;
    else if (othersSame && end == last.end - kLastDigitOneMore)
        --last.value;
    else
        last.value = IssueNumber(issue);
    last.first = first;
    last.end = end;
    last.size = issue.size();
    return last.value;
}

// The line at `text`, when it ends among the bytes `c` classifies and has the shape of the last
// one TakeShortLine recorded: its draw, issue number and date taken from the places that shape
// has them. Any other line is left to TakeShortLine, nothing changed. `length` is set to
// the line's, without its end.
bool HistoryReader::TakeShapedLine(const char* text, const ByteClasses& c, std::size_t& length) {
    const LineShape& shape = shape_;
    // The line ends where the shape's does, and not before; the length is below 64.
    const std::uint64_t inLine = (std::uint64_t{1} << shape.length) - 1;
    if (shape.length == 0 || (c.lineEnds & (inLine << 1 | 1)) != inLine + 1)
        return false;
    const std::uint64_t separators = separators_ == Separators::kMarks ? c.marks : c.blanks;
    if ((separators & inLine) != shape.separators || (c.digits & inLine) != shape.digits ||
        (c.dateMarks & inLine) != shape.dateMarks || (shape.cr && text[shape.length - 1] != '\r'))
        return false;
    length = shape.length;
    DrawLine& out = NextDraw();
    out.draw = {text[shape.draw[0]], text[shape.draw[1]], text[shape.draw[2]]};
    out.line = ++line_;
    const std::string_view issue(text + shape.issue.at, shape.issue.size);
    CopyIssue(out, issue);
    out.issueNumber = ShapedIssueNumber(issue);
    out.date = 0;
    for (std::size_t i = 0; i < shape.dateCount && out.date == 0; ++i)
        out.date = ParseDate(std::string_view(text + shape.dates[i].at, shape.dates[i].size));
    TakeNextDraw();
    return true;
}

// The draw, issue number and date of a plain line split into `fields`; false, nothing changed,
// when its draw is not where it should be.
bool HistoryReader::TakePlainFields(std::span<const std::string_view> fields) {
    DrawLine& out = NextDraw();  // its issue's digits go over the ones of the last run's
    std::optional<std::size_t> drawColumn;
    if (fixed_.size() == 1) {
        const std::size_t column = fixed_.front();
        if (column >= fields.size())
            return false;
        // The digits straight into the draw: three together, the common case, else FieldDraw.
        const std::string_view field = fields[column];
        if (IsThreeDigits(field)) {
            plainDraw_ = {field.data(), field.data() + 1, field.data() + 2};
        } else if (FieldDraw(field)) {
            plainDraw_ = {field.data(), field.data() + 2, field.data() + 4};
        } else {
            return false;
        }
        drawColumn = column;
    } else {
        for (std::size_t i = 0; i < 3; ++i) {
            if (fixed_[i] >= fields.size() || !IsOneDigit(fields[fixed_[i]]))
                return false;
            plainDraw_[i] = fields[fixed_[i]].data();
        }
    }
    out.draw = {*plainDraw_[0], *plainDraw_[1], *plainDraw_[2]};
    out.line = ++line_;
    std::string_view issue;
    if (issueColumn_) {
        if (*issueColumn_ < fields.size() && IsIssue(fields[*issueColumn_], 1))
            issue = fields[*issueColumn_];
    } else if (!rowNumberFirst_ && !fields.empty() && drawColumn != 0 && IsIssue(fields.front())) {
        issue = fields.front();
    }
    plainIssue_ = issue;
    SetIssue(out, issue);
    out.date = 0;
    for (const std::string_view field : fields) {
        if (MayBeDate(field) && (out.date = ParseDate(field)) != 0)
            break;
    }
    TakeNextDraw();
    return true;
}

// A line a site writes under its draws: a sum, the source, the count.
bool HistoryReader::IsFooter(std::string_view line) const {
    static constexpr std::array<std::string_view, 13> kMarks{
        "合计", "总计", "小计", "数据来源", "来源",   "统计", "备注",
        "说明", "注：", "共",   "total",    "source", "sum"};
    const std::size_t first = line.find_first_not_of(" \t\"");
    // A draw's line starts with a digit: no footer, and no need to look further.
    if (first != std::string_view::npos && IsDigit(line[first]))
        return false;
    // Normalising first lets "Total: 120" match as "total120". The cut bounds the work on long
    // lines, since only the start is compared.
    const std::string start =
        Normalised(line.substr(first == std::string_view::npos ? 0 : first, kShownBytes));
    return std::ranges::any_of(
        kMarks, [&](std::string_view mark) { return std::string_view(start).starts_with(mark); });
}

void HistoryReader::Skip(std::uint64_t line, std::string_view text) {
    skipped_.push_back({line, QuoteLine(text)});
}

bool HistoryReader::TakeHeldHeader() {
    const Held held = *header_line_;
    const std::uint64_t here = std::exchange(line_, held.line);
    separators_ = SeparatorsOf(held.text);
    SplitFields(held.text, separators_, fields_, fieldStore_);
    const bool taken = TakeHeader();
    line_ = here;
    return taken;
}

bool HistoryReader::TakeDraw(DrawLine& out, std::optional<std::size_t>& drawColumn,
                             std::string_view line) {
    if (fixed_.size() == 1) {
        const std::size_t column = fixed_.front();
        const std::string_view field =
            column < fields_.size() ? fields_[column] : std::string_view();
        const std::optional<Draw> draw = FieldDraw(field);
        if (!draw) {
            Fail(ProblemKind::kNoDrawInColumn, {Describe(fixed_), QuoteLine(line)});
            return false;
        }
        out.draw = *draw;
        drawColumn = column;
        return true;
    }
    if (fixed_.size() == 3) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (fixed_[i] >= fields_.size() || !IsOneDigit(fields_[fixed_[i]])) {
                Fail(ProblemKind::kNoDigitsInColumns, {Describe(fixed_), QuoteLine(line)});
                return false;
            }
            out.draw[i] = fields_[fixed_[i]][0];
        }
        return true;
    }
    // Digits one a field: three are the draw, more are anybody's guess.
    std::vector<std::size_t> digits;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (IsOneDigit(fields_[i]) && (i >= excluded_.size() || !excluded_[i]))
            digits.push_back(i);
    }
    if (digits.size() > 3) {
        std::string names;
        for (const std::size_t i : digits)
            AppendListed(names, ", ", ColumnNumber(i));
        Fail(ProblemKind::kTooManyDigits, {names});
        return false;
    }
    const std::vector<Candidate> candidates = Candidates();
    if (candidates.empty()) {
        Fail(ProblemKind::kNoDraw, {QuoteLine(line)});
        return false;
    }
    if (candidates.size() > 1) {
        std::string names;
        for (const Candidate& c : candidates)
            AppendListed(names, ", ", Describe(c));
        Fail(ProblemKind::kAmbiguousDraw, {names});
        return false;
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
    return true;
}

// Resolves each part to a column and sets fixed_ only once all of them are found. A part made of
// digits is a position, "3" becoming index 2, and any other part is a header name, so header_ must
// be filled first if there is one.
bool HistoryReader::TakeColumnOption() {
    const std::vector<std::string> parts = ColumnParts(column_);
    if (parts.size() != 1 && parts.size() != 3) {
        Fail(ProblemKind::kBadColumnOption, {QuoteLine(column_)});
        return false;
    }
    std::vector<std::size_t> chosen;
    for (const std::string& part : parts) {
        std::optional<std::size_t> column;
        if (!part.empty() && std::ranges::all_of(part, IsDigit)) {
            const std::size_t number = std::strtoul(part.c_str(), nullptr, 10);
            // "0" leaves the column unset and fails below. A number past the header's end is
            // accepted here and fails in TakeDraw on a line without that field.
            if (number > 0)
                column = number - 1;
        } else if (header_.empty()) {
            Fail(ProblemKind::kColumnNeedsHeader, {QuoteLine(column_)});
            return false;
        } else {
            for (std::size_t i = 0; i < header_.size() && !column; ++i) {
                if (header_[i] == part || Normalised(header_[i]) == Normalised(part))
                    column = i;
            }
        }
        if (!column) {
            std::string names;
            for (std::size_t i = 0; i < header_.size(); ++i)
                AppendListed(names, ", ", ColumnNumber(i) + " (" + Shown(header_[i]) + ")");
            Fail(header_.empty() ? ProblemKind::kBadColumnOption : ProblemKind::kNoSuchColumn,
                 {QuoteLine(parts.size() == 1 ? column_ : part), names});
            return false;
        }
        chosen.push_back(*column);
    }
    fixed_ = chosen;
    ColumnChoice choice{ColumnChoice::Source::kOption, {}, {}};
    for (const std::size_t c : chosen) {
        choice.columns.push_back(c + 1);
        if (c < header_.size())
            AppendListed(choice.name, " ", header_[c]);
    }
    choice_ = choice;
    return true;
}

bool HistoryReader::TakeHeader() {
    header_.assign(fields_.begin(), fields_.end());
    excluded_.assign(header_.size(), false);
    // Each way the header may name the draw: one column, or three of one digit each.
    std::vector<std::vector<std::size_t>> named;
    for (std::size_t i = 0; i < header_.size(); ++i) {
        excluded_[i] = IsNotDrawName(header_[i]);
        if (IsDrawName(header_[i]))
            named.push_back({i});
        if (!issueColumn_ && IsOneOf(kIssueNames, header_[i]))
            issueColumn_ = i;
    }
    rowNumberFirst_ = !header_.empty() && IsOneOf(kRowNumberNames, header_.front());
    for (const auto& names : kDigitNames) {
        std::vector<std::size_t> digits;
        for (const std::string_view name : names) {
            for (std::size_t i = 0; i < header_.size(); ++i) {
                if (!excluded_[i] && Normalised(header_[i]) == name) {
                    digits.push_back(i);
                    break;
                }
            }
        }
        if (digits.size() == 3)
            named.push_back(digits);
    }
    if (!column_.empty())
        return TakeColumnOption();
    if (named.size() > 1) {
        std::string names;
        for (const std::vector<std::size_t>& columns : named)
            AppendListed(names, ", ", Describe(columns));
        Fail(ProblemKind::kAmbiguousHeader, {names});
        return false;
    }
    if (named.size() == 1) {
        fixed_ = named.front();
        ColumnChoice choice{ColumnChoice::Source::kHeader, {}, {}};
        for (const std::size_t c : fixed_) {
            choice.columns.push_back(c + 1);
            AppendListed(choice.name, " ", header_[c]);
        }
        choice_ = choice;
    }
    return true;
}

// "2 (开奖号码)", or "3, 4, 5 (百位 十位 个位)".
std::string HistoryReader::Describe(const std::vector<std::size_t>& columns) const {
    std::string numbers;
    std::string names;
    for (const std::size_t i : columns) {
        AppendListed(numbers, ", ", ColumnNumber(i));
        if (i < header_.size() && !header_[i].empty())
            AppendListed(names, " ", Shown(header_[i]));
    }
    return names.empty() ? numbers : numbers + " (" + names + ")";
}

// Lists each way to read fields_ as holding a draw; the callers decide what none or several mean.
// "2024001 123" gives one candidate, but "001 123" gives two, which TakeDraw reports as ambiguous.
// Before the header is read excluded_ is empty and every column is allowed.
std::vector<HistoryReader::Candidate> HistoryReader::Candidates() const {
    const auto allowed = [&](std::size_t i) { return i >= excluded_.size() || !excluded_[i]; };
    std::vector<Candidate> out;
    const std::size_t n = fields_.size();
    // Digits written one per field, at the end of the line; an issue number in front of them
    // ("001 1 2 3") is no candidate.
    const bool digits = n >= 3 && IsOneDigit(fields_[n - 3]) && IsOneDigit(fields_[n - 2]) &&
                        IsOneDigit(fields_[n - 1]) && allowed(n - 3) && allowed(n - 2) &&
                        allowed(n - 1);
    // With digits at the end the search starts at the second field, which passes over the 001 in
    // "001 1 2 3" and leaves columns 2 to 4 as the one candidate.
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

// Gives "2 (号码: 123)" for one column and "2-4 (1 2 3's names: 123)" in shape for three; a range is
// enough, as Candidates only joins neighbouring fields.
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

// Takes the line number from line_, so a caller reporting an earlier line sets line_ first. Once
// error_ is set, Feed and Finish return false without reading on.
void HistoryReader::Fail(ProblemKind kind, std::vector<std::string> args) {
    error_ = Problem{kind, {}, line_, std::move(args)};
}

}  // namespace backtest
