// Draw histories as real exports write them, read a piece at a time.
//
// The draw is taken from one column, or from three of one digit each: the ones `--column` names
// (by header name or number from 1; three joined by commas, "3,4,5" or "百位,十位,个位"), else
// the ones the header names as the winning number (开奖号码, draw, ...) or as its digits (百位
// 十位 个位, 第一位 第二位 第三位, d1 d2 d3, ...), else the only candidate on each line: a field
// of exactly three decimal digits (or of three digits with a blank or a comma between each,
// "1 2 3"), or the last three fields when each is one digit and no other field is. A column the
// header names as a trial, machine or ball-set number is never a candidate; a line with more
// than one candidate, or with more than three one-digit fields, is refused, naming them. Fields
// are split as fields.h says. Blank lines and lines starting with '#' are skipped, and so is the
// last line with content before the first draw that holds words but no candidate (the header),
// and the lines above it with fewer fields (titles). Footer lines after the last draw (合计,
// 数据来源：…, 共N期) are skipped; a draw after one makes it an error. The bytes are
// turned into UTF-8 first, as text_decoder.h says; CR before a line end is ignored.
//
// The issue number is in the column the header names as such (期号, issue, ...), wherever it
// stands; without a header, the first field when it has 5 to 15 digits. A row number (序号, No.)
// is never an issue number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/byte_classes.h"
#include "backtest/fields.h"
#include "backtest/problem.h"
#include "backtest/text_decoder.h"

namespace backtest {

// Three ASCII digits, as the rules read a draw.
using Draw = std::array<char, 3>;

inline std::string_view DrawText(const Draw& draw) {
    return {draw.data(), draw.size()};
}

// One draw as its line gave it, with what the line says about when it was drawn.
struct DrawLine {
    Draw draw{};
    std::uint64_t line = 0;
    std::string issue;  // the issue number in front of the draw, digits; empty when none
    std::uint64_t issueNumber = 0;  // its value (0 when none): what orders and compares them
    int date = 0;                   // yyyymmdd from the line's first date field; 0 when none
};

// A line with content that holds no draw and was left out: a title above the header, or a
// footer after the last draw (合计, 数据来源：…, 共N期).
struct SkippedLine {
    std::uint64_t line = 0;
    std::string text;  // quoted and cut short, as messages show lines
};

// Where the draws were found.
struct ColumnChoice {
    enum class Source { kOption, kHeader, kOnlyCandidate };
    Source source = Source::kOnlyCandidate;
    std::vector<std::size_t> columns;  // counted from 1: one, or three for one digit each
    std::string name;                  // the header's name of the column; empty without one
};

// The date at the start of `field` (2024-01-31, 2024/1/31, 2024.01.31 or 2024年1月31日, perhaps
// followed by a time or weekday) as yyyymmdd; 0 when it holds none.
int ParseDate(std::string_view field);

class HistoryReader {
  public:
    // No real export comes near this; anything longer is refused rather than buffered.
    static constexpr std::size_t kMaxLineBytes = 4096;
    // How much of a bad line an error keeps.
    static constexpr std::size_t kShownBytes = 256;

    // Draws handed over many at a time, in the order of the file.
    using DrawsCallback = std::function<void(std::span<const DrawLine>)>;
    // How many draws a call of a DrawsCallback hands over at most.
    static constexpr std::size_t kDrawsPerCall = 128;

    // `column` is the value of --column, empty when not given. `onDraw` is called for each draw
    // as its line is read.
    explicit HistoryReader(std::function<void(const DrawLine&)> onDraw, std::string column = {});
    // The same, with the draws handed to `onDraws` in runs, without a call a line: each run
    // before Feed or Finish returns, so that a caller sees every draw of a piece once it is fed.
    HistoryReader(DrawsCallback onDraws, std::string column);

    // Reads the next piece of the history. After the first problem it returns false and ignores
    // everything that follows.
    bool Feed(std::string_view bytes);
    // Reads a last line that has no line end.
    bool Finish();

    // The lines left out, in order; complete once Finish has been called.
    const std::vector<SkippedLine>& Skipped() const { return skipped_; }

    // The encoding the bytes were read in, as TextDecoder names it.
    const char* Encoding() const { return decoder_.EncodingName(); }

    // The problem that stopped reading; its file is left empty for the caller to name.
    const std::optional<Problem>& Error() const { return error_; }
    // Where the first draw was found; nothing before it.
    const std::optional<ColumnChoice>& Column() const { return choice_; }

  private:
    struct Candidate {
        std::vector<std::size_t> columns;  // counted from 0
        Draw draw{};
    };

    void TakeText(std::string_view text);
    void TakeLine(std::string_view line);
    bool TakePlainLine(std::string_view line);
    bool TakeShortLine(const char* text, const ByteClasses& classes, std::size_t& length);
    bool TakeShapedLine(const char* text, const ByteClasses& classes, std::size_t& length);
    bool TakePlainFields(std::span<const std::string_view> fields);
    std::uint64_t ShapedIssueNumber(std::string_view issue);
    // Past the header, with the draw's columns known and no footer waiting.
    bool PlainLinesReady() const { return headerDone_ && !fixed_.empty() && footer_.empty(); }
    static constexpr std::size_t kShortLineFields = 16;
    bool TakeHeader();
    bool TakeHeldHeader();
    bool IsFooter(std::string_view line) const;
    void Skip(std::uint64_t line, std::string_view text);
    bool TakeColumnOption();
    bool TakeDraw(DrawLine& out, std::optional<std::size_t>& drawColumn, std::string_view line);
    std::string Describe(const std::vector<std::size_t>& columns) const;
    std::vector<Candidate> Candidates() const;
    std::string Describe(const Candidate& candidate) const;
    void Fail(ProblemKind kind, std::vector<std::string> args);

    // The draw of the next line, in the run not handed over yet, and then the hand-over.
    DrawLine& NextDraw() { return draws_[waiting_]; }
    void TakeNextDraw() {
        if (++waiting_ == draws_.size())
            HandOver();
    }
    void HandOver();

    DrawsCallback onDraws_;
    std::vector<DrawLine> draws_;  // one, for a callback a line, else kDrawsPerCall
    std::size_t waiting_ = 0;      // of them
    std::string column_;
    TextDecoder decoder_{false};  // the lines are counted here
    void TakeDecoderError();
    std::string decoded_;  // of the current piece
    std::string pending_;  // the start of a line whose end has not come yet
    std::uint64_t line_ = 0;
    bool headerDone_ = false;  // a header (or titles) are allowed only before this
    struct Held {
        std::uint64_t line = 0;
        std::string text;
    };
    std::optional<Held> header_line_;  // the header, once the line after it tells it is one
    std::vector<Held> footer_;         // footer lines, skipped if no draw follows them
    std::vector<SkippedLine> skipped_;
    Separators separators_ = Separators::kBlanks;
    std::vector<std::string_view> fields_;    // of the current line: into it or fieldStore_
    std::string fieldStore_;                  // quoted fields whose quotes change their text
    std::vector<std::string> header_;         // the header's names; empty without one
    std::vector<bool> excluded_;              // columns the header marks as never the draw
    std::vector<std::size_t> fixed_;          // the draw's columns, counted from 0, when known
    std::optional<std::size_t> issueColumn_;  // as the header names it
    bool rowNumberFirst_ = false;             // the header's first column counts the rows
    std::optional<ColumnChoice> choice_;
    std::array<std::string_view, kShortLineFields> shortFields_;  // of the line TakeShortLine reads
    // Where TakePlainFields found the last line's draw digits and issue number.
    std::array<const char*, 3> plainDraw_{};
    std::string_view plainIssue_;
    // The last short line taken whose bytes are all digits, separators and marks of dates
    // (ByteClasses::dateMarks), but for a CR at its end. A line with each of them in the same
    // places has its fields in the same places: the draw and issue number where that one had
    // them, and its date, if any, in a field that may hold one there.
    struct LineShape {
        struct Field {
            std::uint8_t at = 0;
            std::uint8_t size = 0;
        };
        std::size_t length = 0;  // without the line end; 0 while there is no such line
        std::uint64_t separators = 0;
        std::uint64_t digits = 0;
        std::uint64_t dateMarks = 0;
        bool cr = false;
        std::array<std::uint8_t, 3> draw{};  // where the draw's digits are
        Field issue;                         // its size 0 when the line has no issue number
        static constexpr std::size_t kMostDates = 2;
        std::array<Field, kMostDates> dates{};  // the fields that may hold a date, in order
        std::size_t dateCount = 0;
    };
    void RecordShape(const char* text, const ByteClasses& classes, std::uint64_t separators,
                     std::size_t length, std::size_t size,
                     std::span<const std::string_view> fields);
    LineShape shape_;
    // The last issue number ShapedIssueNumber read: its first and last eight digits as words.
    struct LastIssue {
        std::uint64_t first = 0;
        std::uint64_t end = 0;
        std::size_t size = 0;
        std::uint64_t value = 0;
    };
    LastIssue lastIssue_;
    std::optional<Problem> error_;
};

}  // namespace backtest
