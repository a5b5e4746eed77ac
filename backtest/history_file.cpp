/*
 * Feeds a history, from a path or standard input, to a HistoryReader in pieces and words what
 * stops it. ReadHistoryFile opens, reads and finishes in that order, and returns at the first
 * failure. The message helpers share HistoryName, so a source is named the same way in each
 * message.
 */
#include "backtest/history_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "backtest/quoted_line.h"

namespace backtest {
namespace {

std::string LineMessage(const std::string& path, const LineError& error) {
    std::string message = HistoryName(path) + ":" + std::to_string(error.line) + ": ";
    if (error.kind == LineError::Kind::kTooLong) {
        message += "line longer than " + std::to_string(HistoryReader::kMaxLineBytes) +
                   " bytes: " + QuoteLine(error.text);
    } else {
        message += "no three-digit draw in " + QuoteLine(error.text);
    }
    return message;
}

// The error number is an argument because the string work here could change errno before it is
// read.
std::string SystemMessage(const std::string& path, const char* what, int number) {
    return HistoryName(path) + ": " + what + ": " + std::strerror(number);
}

}  // namespace

std::string HistoryName(const std::string& path) {
    return path == "-" ? "(standard input)" : path;
}

std::optional<std::string> ReadHistoryFile(const std::string& path, HistoryReader& reader) {
    const bool standardInput = path == "-";
    // unique_ptr calls its deleter only for a non-null pointer, so neither stdin nor a failed
    // fopen reaches fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(
        standardInput ? nullptr : std::fopen(path.c_str(), "rb"), &std::fclose);
    std::FILE* file = standardInput ? stdin : owned.get();
    if (file == nullptr)
        return SystemMessage(path, "cannot open", errno);

    static constexpr std::size_t kPiece = 64 * 1024;
    const auto buffer = std::make_unique<char[]>(kPiece);
    while (true) {
        const std::size_t got = std::fread(buffer.get(), 1, kPiece, file);
        if (got > 0 && !reader.Feed(std::string_view(buffer.get(), got)))
            return LineMessage(path, *reader.Error());
        // fread comes up short only at the end or on an error. What it did get has already been
        // fed, so a bad line there is reported before the read error.
        if (got < kPiece) {
            // A directory opens but fails to read (EISDIR).
            if (std::ferror(file))
                return SystemMessage(path, "cannot read", errno);
            break;
        }
    }
    if (!reader.Finish())
        return LineMessage(path, *reader.Error());
    return std::nullopt;
}

std::string TooFewDrawsMessage(const std::string& path, std::uint64_t draws) {
    return HistoryName(path) + ": " + std::to_string(draws) + (draws == 1 ? " draw" : " draws") +
           "; a backtest needs at least three";
}

}  // namespace backtest
