// Arbitrary bytes as a draw history, read whole (its draws handed over in runs) and read in
// pieces whose size the first byte picks (one draw at a time): both readings must give the same
// draws (with their lines, issue numbers and dates) and the same problem, every draw three ASCII
// digits, every issue number's value that of its digits, a problem's words free of control bytes,
// and the scores within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/history_reader.h"
#include "backtest/scorer.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

struct Reading {
    std::vector<backtest::Draw> draws;
    std::vector<std::string> lines;  // each draw's line, issue number and date
    bool ok = false;
    std::optional<backtest::Problem> error;
};

// `inRuns`: the draws handed over in runs, as the analysis takes them, else one at a time.
Reading Read(std::string_view bytes, std::size_t piece, const std::string& column, bool inRuns) {
    Reading r;
    const auto take = [&](const backtest::DrawLine& d) {
        r.draws.push_back(d.draw);
        r.lines.push_back(std::to_string(d.line) + " " + d.issue + " " + std::to_string(d.date));
        // The issue number's value is that of its digits (at most 15), 0 without one.
        Check(d.issueNumber == (d.issue.empty() ? 0 : std::stoull(d.issue)));
    };
    const auto takeRun = [&](std::span<const backtest::DrawLine> draws) {
        Check(!draws.empty() && draws.size() <= backtest::HistoryReader::kDrawsPerCall);
        for (const backtest::DrawLine& d : draws)
            take(d);
    };
    backtest::HistoryReader reader =
        inRuns ? backtest::HistoryReader(takeRun, column) : backtest::HistoryReader(take, column);
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size(); at += piece)
        ok = reader.Feed(bytes.substr(at, piece));
    r.ok = ok && reader.Finish();
    r.error = reader.Error();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    // Every fourth input is read with --column 2.
    const std::string column = data[0] % 4 == 0 ? "2" : "";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Reading whole = Read(bytes, bytes.size() + 1, column, true);
    const Reading pieces = Read(bytes, piece, column, false);
    Check(whole.ok == !whole.error.has_value());
    Check(whole.draws == pieces.draws);
    Check(whole.lines == pieces.lines);
    Check(whole.error.has_value() == pieces.error.has_value());
    if (whole.error) {
        Check(whole.error->line == pieces.error->line && whole.error->kind == pieces.error->kind &&
              whole.error->args == pieces.error->args);
        for (const std::string& arg : whole.error->args) {
            for (const char c : arg) {
                const auto byte = static_cast<unsigned char>(c);
                Check(byte >= 0x20 && byte != 0x7F);
            }
        }
    }

    const backtest::Summary s = backtest::ScoreHistory(whole.draws, 16);
    Check(s.predictions == (whole.draws.size() >= 2 ? whole.draws.size() - 2 : 0));
    for (const backtest::KindSummary& k : s.kinds) {
        Check(k.hits <= k.predictions && k.longestMissRun <= k.predictions);
        Check(k.p >= 0 && k.p <= 1 && k.holmP >= k.p && k.holmP <= 1);
        Check(k.rateInterval.low <= k.rate && k.rate <= k.rateInterval.high);
        Check(k.earlier.predictions + k.later.predictions == k.predictions);
        Check(!k.betterThanChance || k.found);
    }
    return 0;
}
