#include "backtest/analysis.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <random>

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

// -1, 0 or 1 as issue number a is below, equal to or above b (decimal digits, any length).
int CompareIssues(std::string_view a, std::string_view b) {
    const auto trim = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : s.substr(first);
    };
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Follows the issue numbers (or else the dates) of the lines: they must run one way throughout.
class OrderCheck {
  public:
    // The problem at `line`, if its key breaks the order so far.
    std::optional<Problem> Add(const DrawLine& line) {
        if (!source_) {
            source_ = !line.issue.empty() ? HistoryRead::OrderSource::kIssue
                      : line.date != 0    ? HistoryRead::OrderSource::kDate
                                          : HistoryRead::OrderSource::kAssumed;
        }
        std::string key;
        int step = 0;
        if (*source_ == HistoryRead::OrderSource::kIssue && !line.issue.empty()) {
            key = line.issue;
            step = previous_.empty() ? 0 : CompareIssues(previous_, key);
        } else if (*source_ == HistoryRead::OrderSource::kDate && line.date != 0) {
            key = DateText(line.date);
            step = previous_.empty() ? 0 : CompareIssues(previous_, key);  // same-width digits
        } else {
            return std::nullopt;
        }
        if (step != 0 && !order_) {
            order_ = step < 0 ? Order::kOldestFirst : Order::kNewestFirst;
        } else if (step != 0 && (step < 0) != (*order_ == Order::kOldestFirst)) {
            return Problem{*order_ == Order::kOldestFirst ? ProblemKind::kOutOfOrderOldest
                                                          : ProblemKind::kOutOfOrderNewest,
                           {},
                           line.line,
                           {key, previous_}};
        }
        previous_ = key;
        return std::nullopt;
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
    std::string previous_;
};

// Follows the issue numbers from line to line: a repeat of the line before with the same draw
// is counted once, with another draw refused; numbers left out are counted.
class IssueCheck {
  public:
    // Whether to count `line`; sets `problem` when it contradicts the line before.
    bool Add(const DrawLine& line, HistoryRead& read, std::optional<Problem>& problem) {
        if (line.issue.empty())
            return true;
        if (!previous_.empty() && CompareIssues(previous_, line.issue) == 0) {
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
        if (!previous_.empty())
            CountMissing(previous_, line.issue, read);
        previous_ = line.issue;
        draw_ = line.draw;
        line_ = line.line;
        return true;
    }

  private:
    static void CountMissing(const std::string& before, const std::string& after,
                             HistoryRead& read) {
        // At most 15 digits: well inside 64 bits.
        const std::uint64_t a = std::stoull(before);
        const std::uint64_t b = std::stoull(after);
        if (a / 1000 != b / 1000)
            return;  // a new year starts its numbers again
        const std::uint64_t low = std::min(a, b);
        const std::uint64_t high = std::max(a, b);
        if (high - low < 2)
            return;
        read.missingIssues += high - low - 1;
        // As the file runs: upwards when it lists the oldest first, else downwards.
        for (std::uint64_t i = 1; i < high - low && read.firstMissing.size() < HistoryRead::kListed;
             ++i) {
            std::string number = std::to_string(a < b ? a + i : a - i);
            if (number.size() < after.size())
                number.insert(0, after.size() - number.size(), '0');
            read.firstMissing.push_back(number);
        }
    }

    std::string previous_;
    Draw draw_{};
    std::uint64_t line_ = 0;
};

// Uniform in [0, bound) from the generator's bits, the same on every platform (unlike
// std::uniform_int_distribution, whose algorithm each library chooses): the high half of the
// 128-bit product, rejecting the few low halves that would favour some results (Lemire's
// method, a division only now and then).
std::uint64_t Below(std::mt19937_64& random, std::uint64_t bound) {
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
    std::mt19937_64 random(options.seed);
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

// The draws as they are read, scored at once when the history runs oldest first. Until the
// order is known, and throughout a history that runs newest first, they wait, two bytes each,
// to be scored in reverse at the end.
class Collector {
  public:
    explicit Collector(const AnalysisOptions& options)
        : options_(options), score_(options.tracePoints) {}

    void Add(const Draw& draw, int date) {
        const DrawCode code = table_.code[static_cast<std::size_t>(
            (draw[0] - '0') * 100 + (draw[1] - '0') * 10 + (draw[2] - '0'))];
        const int year = options_.byYear ? date / 10000 : 0;
        if (streaming_) {
            Score(code, year, draw);
            return;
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
        if (streaming_)
            return;
        streaming_ = true;
        std::size_t at = 0;
        for (const auto& [year, count] : years_) {
            for (std::uint64_t i = 0; i < count; ++i, ++at)
                Score(waiting_[at], year, options_.keepDraws ? draws_[at] : Draw{});
        }
        for (; at < waiting_.size(); ++at)
            Score(waiting_[at], 0, options_.keepDraws ? draws_[at] : Draw{});
        Release();
    }

    std::uint64_t Draws() const { return score_.Draws() + waiting_.size(); }

    // Scores what waits, newest first, so oldest first; false when cancelled.
    bool NewestFirst(const ProgressCallback& progress) {
        const std::uint64_t total = waiting_.size();
        auto year = years_.rbegin();
        std::uint64_t leftInYear = year != years_.rend() ? year->second : 0;
        for (std::uint64_t done = 0; done < total; ++done) {
            if (progress && done % kScoreCheckEvery == 0 &&
                !progress({Progress::Stage::kScoring, done, total}))
                return false;
            const std::size_t at = static_cast<std::size_t>(total - 1 - done);
            while (year != years_.rend() && leftInYear == 0 && ++year != years_.rend())
                leftInYear = year->second;
            Score(waiting_[at], year != years_.rend() ? year->first : 0,
                  options_.keepDraws ? draws_[at] : Draw{});
            --leftInYear;
        }
        Release();
        return true;
    }

    HistoryScore& Score() { return score_; }
    std::vector<DrawCode>& ScoredCodes() { return scored_; }
    std::vector<Draw>& Kept() { return kept_; }

  private:
    void Score(DrawCode code, int year, const Draw& draw) {
        score_.Add(code, year);
        if (options_.shuffles > 0)
            scored_.push_back(code);
        if (options_.keepDraws)
            kept_.push_back(draw);
    }

    void Release() {
        waiting_ = {};
        draws_ = {};
        years_ = {};
    }

    const AnalysisOptions& options_;
    const PredictionTable& table_ = Predictions();
    HistoryScore score_;
    bool streaming_ = false;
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
    if (result.read.order == Order::kNewestFirst) {
        if (!draws.NewestFirst(progress)) {
            result.status = AnalysisResult::Status::kCancelled;
            return result;
        }
    } else {
        draws.OldestFirst();
    }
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
    OrderCheck order;
    IssueCheck issues;
    std::optional<Problem> problem;
    HistoryReader reader(
        [&](const DrawLine& line) {
            if (problem || !issues.Add(line, result.read, problem))
                return;
            if (!options.order) {
                problem = order.Add(line);
                if (order.Found() == Order::kOldestFirst || order.Unordered())
                    draws.OldestFirst();
            }
            if (options.byYear && line.date == 0)
                problem = Problem{ProblemKind::kNoDateForYear, {}, line.line, {}};
            draws.Add(line.draw, line.date);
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
