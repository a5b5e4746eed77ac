#include "backtest/analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <span>

#include "backtest/mersenne_twister.h"

namespace backtest {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// Where the draws come from: fills `buffer`, returns how many bytes; sets `problem` when
// reading failed.
using Source =
    std::function<std::size_t(char* buffer, std::size_t size, std::optional<Problem>& problem)>;

// A file's bytes through the C library; a failure is the system's reason.
std::size_t ReadFile(std::FILE* file, char* buffer, std::size_t size,
                     std::optional<Problem>& problem) {
    const std::size_t got = std::fread(buffer, 1, size, file);
    // A directory opens but fails to read (EISDIR).
    if (got < size && std::ferror(file))
        problem =
            Problem{ProblemKind::kCannotRead, {}, 0, {SystemReason(errno != 0 ? errno : EIO)}};
    return got;
}

std::string DateText(int yyyymmdd) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100,
                  yyyymmdd % 100);
    return text;
}

// An issue number as the file wrote it, from its value and its width.
std::string IssueText(std::uint64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// Follows the issue numbers (or else the dates) of the lines: they must run one way throughout.
class OrderCheck {
  public:
    // The problem at `line`, if its key breaks the order so far; `issue` is its issue number's
    // value.
    std::optional<Problem> Add(const DrawLine& line, std::uint64_t issue) {
        if (!source_) {
            source_ = !line.issue.empty() ? HistoryRead::OrderSource::kIssue
                      : line.date != 0    ? HistoryRead::OrderSource::kDate
                                          : HistoryRead::OrderSource::kAssumed;
        }
        const bool byIssue = *source_ == HistoryRead::OrderSource::kIssue;
        std::uint64_t key = 0;
        if (byIssue && !line.issue.empty())
            key = issue;
        else if (*source_ == HistoryRead::OrderSource::kDate && line.date != 0)
            key = static_cast<std::uint64_t>(line.date);  // yyyymmdd: in the order of the days
        else
            return std::nullopt;
        if (seen_ && key != previous_) {
            const bool up = previous_ < key;
            if (!order_) {
                order_ = up ? Order::kOldestFirst : Order::kNewestFirst;
            } else if (up != (*order_ == Order::kOldestFirst)) {
                return Problem{*order_ == Order::kOldestFirst ? ProblemKind::kOutOfOrderOldest
                                                              : ProblemKind::kOutOfOrderNewest,
                               {},
                               line.line,
                               {byIssue ? line.issue : DateText(line.date),
                                byIssue ? IssueText(previous_, previousWidth_)
                                        : DateText(static_cast<int>(previous_))}};
            }
        }
        seen_ = true;
        previous_ = key;
        previousWidth_ = line.issue.size();
        return std::nullopt;
    }

    // Add for the common line, in fewer steps: true, the line taken, when the issue numbers
    // have told the order and this one carries it on; else false, nothing changed.
    bool Continues(const DrawLine& line, std::uint64_t issue) {
        if (!order_ || *source_ != HistoryRead::OrderSource::kIssue || line.issue.empty())
            return false;
        if (*order_ == Order::kOldestFirst ? issue <= previous_ : issue >= previous_)
            return false;
        previous_ = issue;
        previousWidth_ = line.issue.size();
        return true;
    }

    // Whether the issue numbers have told that the lines run in `order`, and the last was
    // `issue`: a line with a larger one (a smaller one, newest first) carries the order on.
    bool RunsFrom(Order order, std::uint64_t issue) const {
        return order_ == order && *source_ == HistoryRead::OrderSource::kIssue &&
               previous_ == issue;
    }
    // The order carried on to `line`, as Continues would have.
    void ContinuedTo(const DrawLine& line) {
        previous_ = line.issueNumber;
        previousWidth_ = line.issue.size();
    }

    std::optional<Order> Found() const { return order_; }
    // The first line carries neither issue number nor date: the lines never tell the order.
    bool Unordered() const { return source_ == HistoryRead::OrderSource::kAssumed; }
    HistoryRead::OrderSource Source() const {
        return order_ ? *source_ : HistoryRead::OrderSource::kAssumed;
    }

  private:
    std::optional<HistoryRead::OrderSource> source_;
    std::optional<Order> order_;
    bool seen_ = false;
    std::uint64_t previous_ = 0;
    std::size_t previousWidth_ = 0;  // of its issue number, which the message writes as the file
};

// Follows the issue numbers from line to line: a repeat of the line before with the same draw
// is counted once, with another draw refused; numbers left out are counted.
class IssueCheck {
  public:
    // Whether to count `line`, whose issue number has the value `number`; sets `problem` when it
    // contradicts the line before.
    bool Add(const DrawLine& line, std::uint64_t number, HistoryRead& read,
             std::optional<Problem>& problem) {
        // The common line: the number after the one before, neither a repeat nor a gap (a line
        // without an issue number has 0, which follows none).
        if (seen_ && number == previous_ + 1) {
            previous_ = number;
            draw_ = line.draw;
            line_ = line.line;
            return true;
        }
        if (line.issue.empty())
            return true;
        if (seen_ && previous_ == number) {
            if (line.draw != draw_) {
                problem = Problem{ProblemKind::kSameIssueTwoDraws,
                                  {},
                                  line.line,
                                  {line.issue, std::string(DrawText(line.draw)),
                                   std::string(DrawText(draw_)), std::to_string(line_)}};
            } else if (++read.repeatCount <= HistoryRead::kListed) {
                read.repeats.push_back({line.issue, line.line, line_});
            }
            return false;
        }
        if (seen_)
            CountMissing(previous_, number, line.issue.size(), read);
        seen_ = true;
        previous_ = number;
        draw_ = line.draw;
        line_ = line.line;
        return true;
    }

    // The issue number of the last line counted that had one.
    std::optional<std::uint64_t> Last() const {
        return seen_ ? std::optional<std::uint64_t>(previous_) : std::nullopt;
    }
    // Lines up to `line`, each numbered one more than the one before, taken as Add would.
    void ContinuedTo(const DrawLine& line) {
        previous_ = line.issueNumber;
        draw_ = line.draw;
        line_ = line.line;
    }

  private:
    // `width`: the digits of the later number, which the missing ones are written with.
    static void CountMissing(std::uint64_t a, std::uint64_t b, std::size_t width,
                             HistoryRead& read) {
        const std::uint64_t low = std::min(a, b);
        const std::uint64_t high = std::max(a, b);
        if (high - low < 2 || a / 1000 != b / 1000)
            return;  // none left out, or a new year that starts its numbers again
        read.missingIssues += high - low - 1;
        // As the file runs: upwards when it lists the oldest first, else downwards.
        for (std::uint64_t i = 1; i < high - low && read.firstMissing.size() < HistoryRead::kListed;
             ++i)
            read.firstMissing.push_back(IssueText(a < b ? a + i : a - i, width));
    }

    bool seen_ = false;
    std::uint64_t previous_ = 0;
    Draw draw_{};
    std::uint64_t line_ = 0;
};

// Uniform in [0, bound) from the generator's bits, the same on every platform (unlike
// std::uniform_int_distribution, whose algorithm each library chooses): the high half of the
// 128-bit product, rejecting the few low halves that would favour some results (Lemire's
// method, a division only now and then).
std::uint64_t Below(MersenneTwister64& random, std::uint64_t bound) {
    __extension__ using Wide = unsigned __int128;
    Wide product = static_cast<Wide>(random()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        const std::uint64_t reject = (0 - bound) % bound;  // 2^64 mod bound
        while (low < reject) {
            product = static_cast<Wide>(random()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

bool ShuffleTest(std::vector<DrawCode> shuffled, const AnalysisOptions& options,
                 const Summary& observed, const ProgressCallback& progress, ShuffleResult& result) {
    result.shuffles = options.shuffles;
    result.seed = options.seed;
    MersenneTwister64 random(options.seed);
    for (std::uint64_t s = 0; s < options.shuffles; ++s) {
        if (progress && !progress({Progress::Stage::kShuffling, s, options.shuffles}))
            return false;
        for (std::size_t i = shuffled.size(); i > 1; --i)
            std::swap(shuffled[i - 1], shuffled[Below(random, i)]);
        const std::array<double, kKindCount> z = ZOf(shuffled);
        for (std::size_t k = 0; k < kKindCount; ++k) {
            // A hair of tolerance, so that an equal z computed in another order still counts.
            if (std::abs(z[k]) >= std::abs(observed.kinds[k].z) - 1e-9)
                ++result.kinds[k].atLeastAsExtreme;
        }
    }
    for (ShuffleKind& k : result.kinds)
        k.share = options.shuffles == 0 ? 0
                                        : static_cast<double>(k.atLeastAsExtreme) /
                                              static_cast<double>(options.shuffles);
    return true;
}

// The draws as they are read, scored at once in the order they run (HistoryScore turns a history
// that runs newest first round at the end). Until the order is known the draws wait, two bytes
// each.
class Collector {
  public:
    explicit Collector(const AnalysisOptions& options)
        : options_(options),
          byYear_(options.byYear),
          keep_(options.shuffles > 0 || options.keepDraws),
          score_(options.tracePoints) {}

    void Add(const Draw& draw, int date) {
        const DrawCode code = CodeOf(table_, draw);
        const int year = byYear_ ? date / 10000 : 0;
        switch (mode_) {
            case Mode::kOldestFirst:
                return Score(code, year, draw);
            case Mode::kNewestFirst:
                return ScoreBackwards(code, year, draw);
            case Mode::kUndecided:
                break;
        }
        waiting_.push_back(code);
        if (options_.keepDraws)
            draws_.push_back(draw);
        if (options_.byYear) {
            if (years_.empty() || years_.back().first != year)
                years_.emplace_back(year, 0);
            ++years_.back().second;
        }
    }

    // The history runs oldest first: what waited is scored, and the rest as it comes.
    void OldestFirst() {
        if (mode_ == Mode::kUndecided)
            Decide(Mode::kOldestFirst);
    }
    // The history runs newest first: what waited is scored backwards, and the rest as it comes.
    void NewestFirst() {
        if (mode_ == Mode::kUndecided)
            Decide(Mode::kNewestFirst);
    }

    // Whether a draw is scored at once and nothing else, in the order it is known to run: with
    // neither years nor draws to keep.
    bool ScoresAtOnce() const { return mode_ != Mode::kUndecided && !keep_ && !byYear_; }
    bool RunsOldestFirst() const { return mode_ == Mode::kOldestFirst; }
    // Add for draws that ScoresAtOnce, many at a time.
    void AddRun(std::span<const DrawLine> lines) {
        std::array<DrawCode, HistoryReader::kDrawsPerCall> codes;
        while (!lines.empty()) {
            const std::size_t n = std::min(codes.size(), lines.size());
            for (std::size_t i = 0; i < n; ++i)
                codes[i] = CodeOf(table_, lines[i].draw);
            if (mode_ == Mode::kOldestFirst)
                score_.AddRun(std::span(codes).first(n));
            else
                score_.AddRunNewestFirst(std::span(codes).first(n));
            lines = lines.subspan(n);
        }
    }

    std::uint64_t Draws() const { return score_.Draws() + waiting_.size(); }

    // The end of a history that runs newest first: what was kept, oldest first.
    void FinishNewestFirst() {
        NewestFirst();
        std::reverse(scored_.begin(), scored_.end());
        std::reverse(kept_.begin(), kept_.end());
    }

    HistoryScore& Score() { return score_; }
    std::vector<DrawCode>& ScoredCodes() { return scored_; }
    std::vector<Draw>& Kept() { return kept_; }

  private:
    enum class Mode { kUndecided, kOldestFirst, kNewestFirst };

    void Decide(Mode mode) {
        if (mode_ != Mode::kUndecided)
            return;
        mode_ = mode;
        std::size_t at = 0;
        const auto take = [&](int year) {
            const Draw draw = options_.keepDraws ? draws_[at] : Draw{};
            if (mode == Mode::kOldestFirst)
                Score(waiting_[at], year, draw);
            else
                ScoreBackwards(waiting_[at], year, draw);
        };
        for (const auto& [year, count] : years_) {
            for (std::uint64_t i = 0; i < count; ++i, ++at)
                take(year);
        }
        for (; at < waiting_.size(); ++at)
            take(0);
        waiting_ = {};
        draws_ = {};
        years_ = {};
    }

    void Keep(DrawCode code, const Draw& draw) {
        if (!keep_)
            return;
        if (options_.shuffles > 0)
            scored_.push_back(code);
        if (options_.keepDraws)
            kept_.push_back(draw);
    }

    void Score(DrawCode code, int year, const Draw& draw) {
        score_.Add(code, year);
        Keep(code, draw);
    }

    void ScoreBackwards(DrawCode code, int year, const Draw& draw) {
        score_.AddNewestFirst(code, year);
        Keep(code, draw);
    }

    const AnalysisOptions& options_;
    // What every draw asks of the options, read once.
    const bool byYear_;
    const bool keep_;  // for the shuffles, or the draws themselves
    const PredictionTable& table_ = Predictions();
    HistoryScore score_;
    Mode mode_ = Mode::kUndecided;
    std::vector<DrawCode> waiting_;
    std::vector<Draw> draws_;                           // with keepDraws only
    std::vector<std::pair<int, std::uint64_t>> years_;  // of what waits: each year's draws
    std::vector<DrawCode> scored_;                      // for the shuffles
    std::vector<Draw> kept_;                            // with keepDraws, as scored
};

AnalysisResult Finish(Collector& draws, const AnalysisOptions& options,
                      const ProgressCallback& progress, AnalysisResult result) {
    if (draws.Draws() < 3) {
        result.status = AnalysisResult::Status::kFailed;
        result.problem =
            Problem{draws.Draws() == 1 ? ProblemKind::kOneDraw : ProblemKind::kTooFewDraws,
                    result.read.name,
                    0,
                    {std::to_string(draws.Draws())}};
        return result;
    }
    if (result.read.order == Order::kNewestFirst)
        draws.FinishNewestFirst();
    else
        draws.OldestFirst();
    result.draws = std::move(draws.Kept());
    result.summary = draws.Score().Finish();
    if (options.tracePoints > 0)
        result.trace = draws.Score().Trace();
    if (options.byYear)
        result.years = draws.Score().Years();
    if (options.shuffles > 0) {
        ShuffleResult shuffle;
        if (!ShuffleTest(std::move(draws.ScoredCodes()), options, result.summary, progress,
                         shuffle)) {
            result.status = AnalysisResult::Status::kCancelled;
            return result;
        }
        result.shuffle = shuffle;
    }
    result.status = AnalysisResult::Status::kDone;
    return result;
}

AnalysisResult Analyse(const Source& source, const std::string& name,
                       const AnalysisOptions& options, const ProgressCallback& progress,
                       std::uint64_t totalBytes, TextSource* text = nullptr) {
    AnalysisResult result;
    result.read.name = name;
    Collector draws(options);
    if (options.order == Order::kOldestFirst)
        draws.OldestFirst();
    else if (options.order == Order::kNewestFirst)
        draws.NewestFirst();
    OrderCheck order;
    IssueCheck issues;
    std::optional<Problem> problem;
    // What every line asks of the options, read once.
    const bool orderGiven = options.order.has_value();
    const bool byYear = options.byYear;
    // The lines of most histories, as many as come in a row: each issue number the one before
    // plus one (minus one, newest first), scored at once. The checks below would pass them all;
    // how many.
    const auto steadyRun = [&, orderGiven](std::span<const DrawLine> lines) -> std::size_t {
        const std::optional<std::uint64_t> last = issues.Last();
        if (!last || !draws.ScoresAtOnce())
            return 0;
        const Order runs = draws.RunsOldestFirst() ? Order::kOldestFirst : Order::kNewestFirst;
        if (!orderGiven && !order.RunsFrom(runs, *last))
            return 0;
        std::size_t n = 0;
        if (runs == Order::kOldestFirst) {
            for (std::uint64_t previous = *last;
                 n < lines.size() && lines[n].issueNumber == previous + 1; ++n)
                ++previous;
        } else {
            // Not down to 0, the value of a line without an issue number.
            for (std::uint64_t previous = *last;
                 n < lines.size() && previous > 1 && lines[n].issueNumber == previous - 1; ++n)
                --previous;
        }
        if (n == 0)
            return 0;
        draws.AddRun(lines.first(n));
        issues.ContinuedTo(lines[n - 1]);
        if (!orderGiven)
            order.ContinuedTo(lines[n - 1]);
        return n;
    };
    HistoryReader reader(
        [&, orderGiven, byYear](std::span<const DrawLine> lines) {
            while (!lines.empty()) {
                if (problem)
                    return;
                lines = lines.subspan(steadyRun(lines));
                if (lines.empty())
                    return;
                const DrawLine& line = lines.front();
                lines = lines.subspan(1);
                const std::uint64_t issue = line.issueNumber;
                if (!issues.Add(line, issue, result.read, problem))
                    continue;
                if (!orderGiven && !order.Continues(line, issue)) {
                    problem = order.Add(line, issue);
                    if (order.Found() == Order::kOldestFirst || order.Unordered())
                        draws.OldestFirst();
                    else if (order.Found() == Order::kNewestFirst)
                        draws.NewestFirst();
                }
                if (byYear && line.date == 0)
                    problem = Problem{ProblemKind::kNoDateForYear, {}, line.line, {}};
                draws.Add(line.draw, line.date);
            }
        },
        options.column);

    const auto buffer = std::make_unique<char[]>(kPiece);
    std::uint64_t done = 0;
    bool more = true;
    while (more && !problem && !reader.Error()) {
        std::optional<Problem> failed;
        const std::size_t got = source(buffer.get(), kPiece, failed);
        if (failed) {
            result.problem = std::move(failed);
            result.problem->file = name;
            if (text != nullptr)
                text->Place(*result.problem, reader.Column());
            return result;
        }
        more = got == kPiece;
        if (got > 0)
            reader.Feed(std::string_view(buffer.get(), got));
        done += got;
        const std::uint64_t at = text != nullptr ? text->Done() : done;
        const std::uint64_t total = text != nullptr ? text->Total() : totalBytes;
        if (progress && !progress({Progress::Stage::kReading, at, total})) {
            result.status = AnalysisResult::Status::kCancelled;
            return result;
        }
    }
    if (!problem && !reader.Error())
        reader.Finish();
    if (reader.Error())
        problem = reader.Error();
    if (problem) {
        result.problem = *problem;
        result.problem->file = name;
        if (text != nullptr)
            text->Place(*result.problem, reader.Column());
        return result;
    }
    if (text != nullptr)
        result.read.sheet = text->Sheet();
    if (reader.Column())
        result.read.column = *reader.Column();
    result.read.encoding = reader.Encoding();
    result.read.skippedCount = reader.Skipped().size();
    for (const SkippedLine& line : reader.Skipped()) {
        if (result.read.skipped.size() < HistoryRead::kListed)
            result.read.skipped.push_back(line);
    }
    if (options.order) {
        result.read.order = *options.order;
        result.read.orderSource = HistoryRead::OrderSource::kOption;
    } else {
        result.read.order = order.Found().value_or(Order::kOldestFirst);
        result.read.orderSource = order.Source();
    }
    result = Finish(draws, options, progress, std::move(result));
    if (result.problem && text != nullptr)
        text->Place(*result.problem, result.read.column);
    return result;
}

}  // namespace

AnalysisResult CannotOpen(const std::string& name, int error) {
    AnalysisResult result;
    result.read.name = name;
    result.problem = Problem{ProblemKind::kCannotOpen, name, 0, {SystemReason(error)}};
    return result;
}

AnalysisResult AnalyseOpenFile(std::FILE* file, const std::string& name,
                               const AnalysisOptions& options, const ProgressCallback& progress,
                               std::uint64_t totalBytes) {
    return Analyse(
        [&](char* buffer, std::size_t size, std::optional<Problem>& problem) {
            return ReadFile(file, buffer, size, problem);
        },
        name, options, progress, totalBytes);
}

AnalysisResult AnalyseStream(std::istream& in, const std::string& name,
                             const AnalysisOptions& options, const ProgressCallback& progress,
                             std::uint64_t totalBytes) {
    return Analyse(
        [&](char* buffer, std::size_t size, std::optional<Problem>& problem) {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad())
                problem = Problem{ProblemKind::kCannotRead, {}, 0, {SystemReason(EIO)}};
            return static_cast<std::size_t>(in.gcount());
        },
        name, options, progress, totalBytes);
}

AnalysisResult AnalyseText(TextSource& source, const std::string& name,
                           const AnalysisOptions& options, const ProgressCallback& progress) {
    return Analyse(
        [&](char* buffer, std::size_t size, std::optional<Problem>& problem) {
            return source.Read(buffer, size, problem);
        },
        name, options, progress, source.Total(), &source);
}

AnalysisResult AnalyseDraws(const std::vector<Draw>& draws, const AnalysisOptions& options) {
    AnalysisResult result;
    result.read.name = "(draws)";
    Collector collector(options);
    collector.OldestFirst();
    for (const Draw& d : draws)
        collector.Add(d, 0);
    return Finish(collector, options, {}, std::move(result));
}

}  // namespace backtest
