// The bytes of a history turned into UTF-8 a piece at a time, whichever encoding it came in:
// UTF-8 with or without a byte-order mark, UTF-16 (little or big endian) with one, or GB18030
// (GBK's superset, what Excel writes as "CSV" on Chinese Windows). The encoding is told from the
// bytes, never guessed: a mark at the start, else the bytes from the first that is not ASCII,
// up to kWindow of them, are UTF-8 or GB18030 throughout, UTF-8 first; else the file is refused
// as not text. An Excel workbook is recognised from its first bytes and refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/problem.h"

namespace backtest {

class TextDecoder {
  public:
    // How many bytes from the first that is not ASCII decide the encoding.
    static constexpr std::size_t kWindow = 4096;

    enum class Encoding { kUndecided, kUtf8, kUtf16Le, kUtf16Be, kGb18030 };

    // `countLines` false leaves the lines to a caller that counts them as it splits them (the
    // reader): a problem's line is then 1 unless it is of the whole file (0).
    explicit TextDecoder(bool countLines = true) : countLines_(countLines) {}

    // Appends the UTF-8 of `bytes` to `out`, keeping the start of a character cut at the end
    // for the next piece. After the first problem it returns false and appends nothing more.
    bool Feed(std::string_view bytes, std::string& out);
    // How many of the first bytes of `bytes` Feed would append unchanged, taken as fed: the
    // caller reads them where they are, without the copy, and feeds the rest. 0 when they must
    // be turned or held back, or after a problem.
    std::size_t TakeUnchanged(std::string_view bytes);
    // Ends the text: what is held back is decided and turned now.
    bool Finish(std::string& out);

    // The problem, with the line it is on (counted from 1 in the text turned so far).
    const std::optional<Problem>& Error() const { return error_; }
    Encoding Found() const { return encoding_; }
    // "UTF-8", "UTF-16LE", "UTF-16BE" or "GB18030"; a file of ASCII alone is UTF-8.
    const char* EncodingName() const;

  private:
    bool Decode(bool last, std::string& out);
    bool DecideStart(bool last);
    bool DecideWindow(bool last);
    bool Fail(ProblemKind kind, std::vector<std::string> args = {});
    void Emit(std::string_view utf8, std::string& out);

    enum class Stage { kStart, kAscii, kWindow, kDecided };
    Stage stage_ = Stage::kStart;
    Encoding encoding_ = Encoding::kUndecided;
    std::string held_;  // bytes not turned yet
    bool countLines_;
    std::uint64_t lines_ = 0;  // line ends turned so far, when counted
    char16_t highSurrogate_ = 0;
    std::optional<Problem> error_;
};

}  // namespace backtest
