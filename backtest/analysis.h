// The whole backtest of one history behind one call, for the command and the calculator's window
// alike: read the file, choose its draw column and order, score the rules, give the verdict, and
// optionally shuffle the draws and split the history by year. Plain C++, no Qt.
//
//   backtest::AnalysisOptions options;            // --column, --oldest-first, --shuffle, ...
//   backtest::AnalysisResult r = backtest::AnalysePath(path, options,  // open_history.h
//       [&](const Progress& p) { return !cancelRequested; });  // false stops the analysis
//   if (r.problem) ... FormatProblem(*r.problem)   // "FILE:LINE: message", or its template
//   else ... FormatJson(r)                         // exactly what --json prints
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "backtest/history_reader.h"
#include "backtest/kinds.h"
#include "backtest/problem.h"
#include "backtest/rate_trace.h"
#include "backtest/scorer.h"

namespace backtest {

enum class Order { kOldestFirst, kNewestFirst };

struct AnalysisOptions {
    std::string column;           // a header name or a column number from 1; empty to choose
    std::string sheet;            // of a workbook: its name or number from 1; empty for the first
    std::optional<Order> order;   // given by the user; else from issue numbers or dates
    std::uint64_t shuffles = 0;   // permutation test: how many shuffles of the draws, 0 for none
    std::uint64_t seed = 0;       // of the shuffles
    bool byYear = false;          // a summary per year (the lines must carry dates)
    std::size_t tracePoints = 0;  // running totals kept for a chart, 0 for none
    bool keepDraws = false;       // the draws as scored in AnalysisResult::draws (for tests)
};

struct Progress {
    enum class Stage { kReading, kShuffling };
    Stage stage = Stage::kReading;
    std::uint64_t done = 0;   // bytes read, or shuffles scored
    std::uint64_t total = 0;  // bytes in the file (0 when unknown, as for a pipe), or shuffles
};

// Called now and then while the analysis runs, on its thread; returning false cancels it.
using ProgressCallback = std::function<bool(const Progress&)>;

// How the history was read.
struct HistoryRead {
    std::string name;                // as messages name the file: its path, or "(standard input)"
    std::string sheet;               // the workbook's sheet the draws came from; empty for text
    std::string encoding = "UTF-8";  // as TextDecoder names it
    ColumnChoice column;
    Order order = Order::kOldestFirst;
    enum class OrderSource { kOption, kIssue, kDate, kAssumed };
    OrderSource orderSource = OrderSource::kAssumed;  // kAssumed: the lines say nothing of it

    // How many of each kind of note below a report lists; the counts are whole.
    static constexpr std::size_t kListed = 5;
    // A line whose issue number came on the line before with the same draw: counted once.
    struct Repeat {
        std::string issue;
        std::uint64_t line = 0;       // the repeat
        std::uint64_t firstLine = 0;  // where the issue came first
    };
    std::uint64_t repeatCount = 0;
    std::vector<Repeat> repeats;  // the first kListed
    // Issue numbers missing between one line and the next (within a year's numbers: the last
    // three digits count the draws of a year).
    std::uint64_t missingIssues = 0;
    std::vector<std::string> firstMissing;  // the first kListed, as the file runs
    // Titles above the header and footers after the last draw, left out.
    std::uint64_t skippedCount = 0;
    std::vector<SkippedLine> skipped;  // the first kListed
};

struct ShuffleKind {
    std::uint64_t atLeastAsExtreme = 0;  // shuffles whose |z| reached the history's
    double share = 0;                    // of all shuffles
};

struct ShuffleResult {
    std::uint64_t shuffles = 0;
    std::uint64_t seed = 0;
    std::array<ShuffleKind, kKindCount> kinds;
};

struct AnalysisResult {
    enum class Status { kDone, kFailed, kCancelled };
    Status status = Status::kFailed;
    std::optional<Problem> problem;  // when kFailed
    HistoryRead read;
    std::vector<Draw> draws;  // as scored, oldest first, with options.keepDraws only
    Summary summary;
    std::vector<TracePoint> trace;  // up to options.tracePoints points and the last
    std::optional<ShuffleResult> shuffle;
    std::vector<YearSummary> years;  // with options.byYear, oldest first
};

// Analyses a history already open; `name` names it in messages, `totalBytes` (0 when unknown)
// is passed on to `progress`. The file stays open. (AnalysePath opens one by its name.)
AnalysisResult AnalyseOpenFile(std::FILE* file, const std::string& name,
                               const AnalysisOptions& options,
                               const ProgressCallback& progress = {}, std::uint64_t totalBytes = 0);

// A history that comes as text made piece by piece rather than read from a file: the rows of a
// workbook's sheet, one line each.
class TextSource {
  public:
    virtual ~TextSource() = default;
    // Fills `buffer` with up to `size` bytes of UTF-8, fewer only at the end; sets `problem`
    // (its file left empty) when the text cannot be made.
    virtual std::size_t Read(char* buffer, std::size_t size, std::optional<Problem>& problem) = 0;
    // How much of the source has been used, and how much there is, for the progress.
    virtual std::uint64_t Done() const = 0;
    virtual std::uint64_t Total() const = 0;
    // A problem of the history, its file and line as the reader saw them, told where its line
    // came from; `column` is where the draws were found, if known.
    virtual void Place(Problem& problem, const std::optional<ColumnChoice>& column) const = 0;
    // The sheet's name, for the report.
    virtual std::string Sheet() const = 0;
};

// Analyses the text `source` makes; `name` names the file in messages.
AnalysisResult AnalyseText(TextSource& source, const std::string& name,
                           const AnalysisOptions& options, const ProgressCallback& progress = {});

// The result of a history that could not be opened, with the system's `error` (an errno value).
AnalysisResult CannotOpen(const std::string& name, int error);

// The same as AnalyseOpenFile for a stream.
AnalysisResult AnalyseStream(std::istream& in, const std::string& name,
                             const AnalysisOptions& options, const ProgressCallback& progress = {},
                             std::uint64_t totalBytes = 0);

// The analysis of draws already read, oldest first (for the tests and the simulation).
AnalysisResult AnalyseDraws(const std::vector<Draw>& draws, const AnalysisOptions& options);

}  // namespace backtest
