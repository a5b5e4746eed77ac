// Draw histories as real exports write them, read a piece at a time.
//
// A line holds one draw: its last three fields when each is one decimal digit ("2024001 1 2 3"),
// or else its last field of exactly three decimal digits ("2024001,2024-01-01,123"). Fields are
// separated by commas, tabs, semicolons or blanks. Blank lines and lines starting with '#' are
// skipped, and so is the first line with content when it holds no draw but a word (a header). A
// byte-order mark at the start and CR before a line end are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace backtest {

// Three ASCII digits, as the rules read a draw.
using Draw = std::array<char, 3>;

inline std::string_view DrawText(const Draw& draw) {
    return {draw.data(), draw.size()};
}

// The draw on one line without its line end, if it has one.
std::optional<Draw> ParseLine(std::string_view line);

struct LineError {
    enum class Kind { kNoDraw, kTooLong };
    Kind kind = Kind::kNoDraw;
    std::uint64_t line = 0;  // counted from 1
    std::string text;        // the line's start, at most kShownBytes bytes
};

class HistoryReader {
  public:
    // No real export comes near this; anything longer is refused rather than buffered.
    static constexpr std::size_t kMaxLineBytes = 4096;
    // How much of a bad line an error keeps.
    static constexpr std::size_t kShownBytes = 256;

    explicit HistoryReader(std::function<void(const Draw&)> onDraw);

    // Reads the next piece of the history. After the first bad line it returns false and
    // ignores everything that follows.
    bool Feed(std::string_view bytes);
    // Reads a last line that has no line end.
    bool Finish();

    const std::optional<LineError>& Error() const { return error_; }
    std::uint64_t Draws() const { return draws_; }

  private:
    bool TakeLine(std::string_view line);
    void Fail(LineError::Kind kind, std::string_view text);

    std::function<void(const Draw&)> onDraw_;
    std::string pending_;  // the start of a line whose end has not come yet
    std::uint64_t line_ = 0;
    std::uint64_t draws_ = 0;
    bool seenContent_ = false;  // a header is allowed only before this
    std::optional<LineError> error_;
};

}  // namespace backtest
