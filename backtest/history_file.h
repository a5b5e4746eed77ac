// A draw history read from a file or standard input, a piece at a time, with the messages the
// command stops with when it can't be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backtest/history_reader.h"

namespace backtest {

// How a history is named in messages: its path, or "(standard input)" for "-".
std::string HistoryName(const std::string& path);

// Streams the file at `path` ("-" for standard input) into `reader`. Returns the message to stop
// with when the file can't be opened or read or holds a bad line, nothing when all went well.
std::optional<std::string> ReadHistoryFile(const std::string& path, HistoryReader& reader);

// The message for a history that holds fewer than three draws.
std::string TooFewDrawsMessage(const std::string& path, std::uint64_t draws);

}  // namespace backtest
