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

// Where the draws come from: fills `buffer`, returns how many bytes; sets `error` (an errno)
// when reading failed.
using Source = std::function<std::size_t(char* buffer, std::size_t size, int& error)>;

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
// std::uniform_int_distribution, whose algorithm each library chooses).
std::uint64_t Below(std::mt19937_64& random, std::uint64_t bound) {
    const std::uint64_t reject = (0 - bound) % bound;  // 2^64 mod bound
    std::uint64_t x = random();
    while (x < reject)
        x = random();
    return x % bound;
}

bool ShuffleTest(const std::vector<Draw>& draws, const AnalysisOptions& options,
                 const Summary& observed, Predictor& predictor, const ProgressCallback& progress,
                 ShuffleResult& result) {
    result.shuffles = options.shuffles;
    result.seed = options.seed;
    std::mt19937_64 random(options.seed);
    std::vector<Draw> shuffled = draws;
    for (std::uint64_t s = 0; s < options.shuffles; ++s) {
        if (progress && !progress({Progress::Stage::kShuffling, s, options.shuffles}))
            return false;
        for (std::size_t i = shuffled.size(); i > 1; --i)
            std::swap(shuffled[i - 1], shuffled[Below(random, i)]);
        Scorer scorer(0, &predictor);
        for (const Draw& d : shuffled)
            scorer.Add(d);
        const Summary summary = scorer.Summarise();
        for (std::size_t k = 0; k < kKindCount; ++k) {
            // A hair of tolerance, so that an equal z computed in another order still counts.
            if (std::abs(summary.kinds[k].z) >= std::abs(observed.kinds[k].z) - 1e-9)
                ++result.kinds[k].atLeastAsExtreme;
        }
    }
    for (ShuffleKind& k : result.kinds)
        k.share = options.shuffles == 0 ? 0
                                        : static_cast<double>(k.atLeastAsExtreme) /
                                              static_cast<double>(options.shuffles);
    return true;
}

std::vector<YearSummary> ByYear(const std::vector<Draw>& draws, const std::vector<int>& dates,
                                Predictor& predictor) {
    std::vector<YearSummary> years;
    std::size_t start = 0;
    while (start < draws.size()) {
        const int year = dates[start] / 10000;
        std::size_t end = start;
        while (end < draws.size() && dates[end] / 10000 == year)
            ++end;
        const std::size_t first = std::max<std::size_t>(start, 2);
        if (first < end)
            years.push_back({year, ScoreRange(draws, first, end, predictor)});
        start = end;
    }
    return years;
}

AnalysisResult Finish(const std::vector<Draw>& draws, const std::vector<int>& dates,
                      const AnalysisOptions& options, const ProgressCallback& progress,
                      AnalysisResult result) {
    result.read.draws = draws.size();
    if (draws.size() < 3) {
        result.status = AnalysisResult::Status::kFailed;
        result.problem =
            Problem{draws.size() == 1 ? ProblemKind::kOneDraw : ProblemKind::kTooFewDraws,
                    result.read.name,
                    0,
                    {std::to_string(draws.size())}};
        return result;
    }
    result.draws = draws;
    Predictor predictor;
    // A long history takes a while to score after it is read: that too can be cancelled.
    const auto keepGoing = [&](std::uint64_t scored) {
        return !progress || progress({Progress::Stage::kScoring, scored, draws.size()});
    };
    std::optional<Summary> summary =
        ScoreHistory(draws, predictor, options.tracePoints,
                     options.tracePoints > 0 ? &result.trace : nullptr, keepGoing);
    if (!summary) {
        result.status = AnalysisResult::Status::kCancelled;
        return result;
    }
    result.summary = *summary;
    // Kinds of the same chance (gold and silver, auxiliary and gold or silver) share theirs.
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = result.summary.kinds[i];
        const auto same = std::find_if(
            result.summary.kinds.begin(), result.summary.kinds.begin() + static_cast<long>(i),
            [&](const KindSummary& other) {
                return other.chance == k.chance && other.predictions == k.predictions;
            });
        k.missRunReference = same != result.summary.kinds.begin() + static_cast<long>(i)
                                 ? same->missRunReference
                                 : LongestMissRunReference(k.predictions, k.chance);
    }
    if (options.byYear && !dates.empty())
        result.years = ByYear(draws, dates, predictor);
    if (options.shuffles > 0) {
        ShuffleResult shuffle;
        if (!ShuffleTest(draws, options, result.summary, predictor, progress, shuffle)) {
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
                       std::uint64_t totalBytes) {
    AnalysisResult result;
    result.read.name = name;
    std::vector<Draw> draws;
    std::vector<int> dates;  // with --by-year
    OrderCheck order;
    IssueCheck issues;
    std::optional<Problem> problem;
    HistoryReader reader(
        [&](const DrawLine& line) {
            if (problem || !issues.Add(line, result.read, problem))
                return;
            if (!options.order)
                problem = order.Add(line);
            if (options.byYear && line.date == 0)
                problem = Problem{ProblemKind::kNoDateForYear, {}, line.line, {}};
            draws.push_back(line.draw);
            if (options.byYear)
                dates.push_back(line.date);
        },
        options.column);

    const auto buffer = std::make_unique<char[]>(kPiece);
    std::uint64_t done = 0;
    bool more = true;
    while (more && !problem && !reader.Error()) {
        int error = 0;
        const std::size_t got = source(buffer.get(), kPiece, error);
        if (error != 0) {
            result.problem = Problem{ProblemKind::kCannotRead, name, 0, {std::strerror(error)}};
            return result;
        }
        more = got == kPiece;
        if (got > 0)
            reader.Feed(std::string_view(buffer.get(), got));
        done += got;
        if (progress && !progress({Progress::Stage::kReading, done, totalBytes})) {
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
        return result;
    }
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
    if (result.read.order == Order::kNewestFirst) {
        std::reverse(draws.begin(), draws.end());
        std::reverse(dates.begin(), dates.end());
    }
    return Finish(draws, dates, options, progress, std::move(result));
}

}  // namespace

std::string HistoryName(const std::string& path) {
    return path == "-" ? "(standard input)" : path;
}

AnalysisResult AnalyseFile(const std::string& path, const AnalysisOptions& options,
                           const ProgressCallback& progress) {
    if (path == "-")
        return AnalyseOpenFile(stdin, HistoryName(path), options, progress);
    // Linux opens a folder and fails on the first read; Windows refuses it as "Permission
    // denied". Both say what it is instead.
    std::error_code isFolder;
    if (std::filesystem::is_directory(path, isFolder))
        return CannotOpen(path, EISDIR);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (file == nullptr)
        return CannotOpen(path, errno);
    std::uint64_t total = 0;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        total = std::filesystem::file_size(path, error);
    return AnalyseOpenFile(file.get(), path, options, progress, error ? 0 : total);
}

AnalysisResult CannotOpen(const std::string& name, int error) {
    AnalysisResult result;
    result.read.name = name;
    result.problem = Problem{ProblemKind::kCannotOpen, name, 0, {std::strerror(error)}};
    return result;
}

AnalysisResult AnalyseOpenFile(std::FILE* file, const std::string& name,
                               const AnalysisOptions& options, const ProgressCallback& progress,
                               std::uint64_t totalBytes) {
    return Analyse(
        [&](char* buffer, std::size_t size, int& failure) {
            const std::size_t got = std::fread(buffer, 1, size, file);
            // A directory opens but fails to read (EISDIR).
            if (got < size && std::ferror(file))
                failure = errno != 0 ? errno : EIO;
            return got;
        },
        name, options, progress, totalBytes);
}

AnalysisResult AnalyseStream(std::istream& in, const std::string& name,
                             const AnalysisOptions& options, const ProgressCallback& progress,
                             std::uint64_t totalBytes) {
    return Analyse(
        [&](char* buffer, std::size_t size, int& failure) {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad())
                failure = EIO;
            return static_cast<std::size_t>(in.gcount());
        },
        name, options, progress, totalBytes);
}

AnalysisResult AnalyseDraws(const std::vector<Draw>& draws, const AnalysisOptions& options) {
    AnalysisResult result;
    result.read.name = "(draws)";
    result.read.draws = draws.size();
    return Finish(draws, {}, options, {}, std::move(result));
}

}  // namespace backtest
