/*
 * Turns a finished AnalysisResult into the text of one JSON object, its members in the order they
 * are added. The text is built from the inside out: Number and Quoted write single values, Object
 * and List join pieces that are already JSON, and the helpers for a kind, a column or a year hand
 * back closed text that the caller embeds with Raw. FormatJson drives this and shares no state
 * with the helpers beyond what it passes them. Nothing checks the nesting or looks for repeated
 * keys, so whatever goes to Raw or List must already be a complete JSON value.
 */
#include "backtest/report_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "backtest/utf8.h"

namespace backtest {
namespace {

std::string Number(double value) {
    // JSON has no way to write NaN or infinity, so both become null and the document stays
    // parseable.
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // with a point whatever the locale. The longest such text, like -2.2250738585072014e-308, has
    // 24 characters, so 32 are enough. No terminator is written, hence the string is built up to
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

std::string Number(int value) {
    return std::to_string(value);
}

// Without this overload a bool would be promoted to int and come out as 1 or 0.
std::string Number(bool value) {
    return value ? "true" : "false";
}

// A JSON string, always valid UTF-8: a byte that is not (from a name the system gave) becomes
// U+FFFD.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text.substr(at), code);
        // A length of 0 means no character could be decoded here. Only this one byte is replaced,
        // and decoding starts again at the next, so two bad bytes in a row give two U+FFFD.
        if (length == 0) {
            out += "\\uFFFD";
        } else if (length > 1) {
            out.append(text.substr(at, length));
            // The loop adds the last 1 itself: a three-byte character at 5 moves `at` to 7 here,
            // and the next round starts at 8.
            at += length - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Builds one object: `"key": value` pairs after "{", separated by ", ".
class Object {
  public:
    // The type of `value` picks the Number overload. Text has to go through Text() instead: a
    // character pointer given here would convert to bool and be written as true.
    template <class Value>
    Object& Add(std::string_view key, Value value) {
        return Raw(key, Number(value));
    }
    Object& Text(std::string_view key, std::string_view value) { return Raw(key, Quoted(value)); }
    Object& Raw(std::string_view key, const std::string& json) {
        // A size of 1 means that only the opening brace is there, so the first member gets no
        // separator.
        out_ += out_.size() == 1 ? "" : separator_;
        out_ += Quoted(key) + ": " + json;
        return *this;
    }
    // Affects only members added afterwards and only this object; nested objects are text by then
    // and keep their own layout.
    Object& Separator(std::string_view separator) {
        separator_ = separator;
        return *this;
    }
    // Returns a closed copy and leaves the object open, so it can end a chain on a temporary
    // Object.
    std::string Done() const { return out_ + "}"; }

  private:
    std::string out_ = "{";
    std::string separator_ = ", ";
};

// The counts every half of the history reports, before its own tests.
Object HalfCounts(const HalfSummary& half) {
    // Returned still open, because Kind adds different tests to each half before closing it.
    Object o;
    o.Add("hits", half.hits)
        .Add("predictions", half.predictions)
        .Add("rate", half.rate)
        .Add("expected", half.expected);
    return o;
}

// Joins the items as they are, so strings must have been through Quoted first. No items give [].
std::string List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out.append(i == 0 ? "" : ", ").append(items[i]);
    return out + "]";
}

// A p value and its log10, the p value null where it underflows.
void AddP(Object& o, std::string_view key, std::string_view logKey, double p, double logP) {
    // A p of 0 with a finite logarithm is a positive value too small for a double: with logP =
    // -1000, p is written as null and its log10 as about -434.29. When logP is minus infinity the
    // p value really is 0, so 0 is written and the logarithm becomes null.
    o.Raw(key, p == 0 && std::isfinite(logP) ? "null" : Number(p));
    o.Add(logKey, logP / std::numbers::ln10);
}

std::string Kind(const KindSummary& k) {
    Object o;
    o.Add("hits", k.hits).Add("predictions", k.predictions).Add("rate", k.rate);
    o.Add("chance", k.chance).Add("expected", k.expected).Add("z", k.z);
    // The same underflow rule as in AddP, written out because log10_p comes after the rate
    // interval rather than next to p.
    o.Raw("p", k.p == 0 && std::isfinite(k.logP) ? "null" : Number(k.p));
    o.Add("longest_miss_run", k.longestMissRun);
    // The method and the level are literals, not read from the interval, so they must be kept in
    // step with the code that computes its bounds. The level of miss_run_reference below is a
    // literal too.
    o.Raw("rate_interval", Object()
                               .Text("method", "wilson")
                               .Add("level", 0.95)
                               .Add("low", k.rateInterval.low)
                               .Add("high", k.rateInterval.high)
                               .Done());
    o.Add("log10_p", k.logP / std::numbers::ln10);
    AddP(o, "holm_p", "log10_holm_p", k.holmP, k.logHolmP);
    o.Raw("miss_run_reference", Object()
                                    .Add("expected", k.missRunReference.expected)
                                    .Add("level", 0.95)
                                    .Add("low", k.missRunReference.low)
                                    .Add("high", k.missRunReference.high)
                                    .Done());
    // The halves carry different tests: the earlier has one p value with its Holm-adjusted form
    // and says what was found, the later has a separate p value for each direction and says what
    // was confirmed.
    Object earlier = HalfCounts(k.earlier);
    AddP(earlier, "p", "log10_p", k.earlier.p, k.earlier.logP);
    AddP(earlier, "holm_p", "log10_holm_p", k.earlier.holmP, k.earlier.logHolmP);
    earlier.Add("found", k.found).Add("found_below", k.foundBelow);
    o.Raw("earlier_half", earlier.Done());
    Object later = HalfCounts(k.later);
    AddP(later, "p_above", "log10_p_above", k.later.pAbove, k.later.logPAbove);
    later.Add("confirmed", k.betterThanChance);
    AddP(later, "p_below", "log10_p_below", k.later.pBelow, k.later.logPBelow);
    later.Add("confirmed_below", k.worseThanChance);
    o.Raw("later_half", later.Done());
    o.Raw("power", Object()
                       .Add("edge", Summary::kSizeableEdge)
                       .Add("power_at_edge", k.sizeableEdgePower)
                       .Add("power", Summary::kPower)
                       .Raw("detectable_edge",
                            k.detectableEdge ? Number(*k.detectableEdge) : std::string("null"))
                       .Done());
    return o.Done();
}

std::string Column(const ColumnChoice& c) {
    std::vector<std::string> numbers;
    for (const std::size_t n : c.columns)
        numbers.push_back(std::to_string(n));
    const char* source = c.source == ColumnChoice::Source::kOption   ? "option"
                         : c.source == ColumnChoice::Source::kHeader ? "header"
                                                                     : "only_candidate";
    return Object()
        .Raw("columns", List(numbers))
        .Text("name", c.name)
        .Text("chosen_by", source)
        .Done();
}

// What the reading left out or noticed, for the report to say.
void AddReadingNotes(Object& top, const HistoryRead& read) {
    top.Text("encoding", read.encoding);
    std::vector<std::string> skipped;
    for (const SkippedLine& line : read.skipped)
        skipped.push_back(Object().Add("line", line.line).Text("text", line.text).Done());
    // The count comes from its own field, not from the length of the list, so a reader should take
    // the total from "count" and treat "first" as examples. Repeats and missing issues follow the
    // same pattern.
    top.Raw("skipped_lines",
            Object().Add("count", read.skippedCount).Raw("first", List(skipped)).Done());
    std::vector<std::string> repeats;
    for (const HistoryRead::Repeat& r : read.repeats)
        repeats.push_back(Object()
                              .Text("issue", r.issue)
                              .Add("line", r.line)
                              .Add("first_line", r.firstLine)
                              .Done());
    top.Raw("repeats", Object().Add("count", read.repeatCount).Raw("first", List(repeats)).Done());
    std::vector<std::string> missing;
    for (const std::string& issue : read.firstMissing)
        missing.push_back(Quoted(issue));
    top.Raw("missing_issues",
            Object().Add("count", read.missingIssues).Raw("first", List(missing)).Done());
}

const char* OrderSourceName(HistoryRead::OrderSource source) {
    switch (source) {
        case HistoryRead::OrderSource::kOption:
            return "option";
        case HistoryRead::OrderSource::kIssue:
            return "issue";
        case HistoryRead::OrderSource::kDate:
            return "date";
        // Breaks to the return after the switch, which also covers a value outside the
        // enumeration. With no default label, compilers that check switches can warn when a new
        // enumerator is not handled.
        case HistoryRead::OrderSource::kAssumed:
            break;
    }
    return "assumed";
}

const char* OutcomeName(Summary::Verdict verdict) {
    switch (verdict) {
        case Summary::Verdict::kDataProblem:
            return "data_problem";
        case Summary::Verdict::kBetterThanChance:
            return "better_than_chance";
        case Summary::Verdict::kTooShortToTell:
            return "too_short_to_tell";
        case Summary::Verdict::kLikeChance:
            break;
    }
    return "like_chance";
}

std::string Year(const YearSummary& y) {
    Object kinds;
    // The index pairs a summary with its name, so `kinds` must be in the order of kKinds;
    // FormatJson relies on the same for the totals and the shuffle shares.
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = y.summary.kinds[i];
        kinds.Raw(kKinds[i].name, Object()
                                      .Add("hits", k.hits)
                                      .Add("rate", k.rate)
                                      .Add("rate_low", k.rateInterval.low)
                                      .Add("rate_high", k.rateInterval.high)
                                      .Add("chance", k.chance)
                                      .Add("z", k.z)
                                      .Add("p", k.p)
                                      .Done());
    }
    return Object()
        .Add("year", y.year)
        .Add("predictions", y.summary.predictions)
        .Raw("kinds", kinds.Done())
        .Done();
}

}  // namespace

std::string FormatJson(const AnalysisResult& r) {
    const Summary& s = r.summary;
    Object top;
    // Puts each top-level member on its own line, indented by one space to align with the first,
    // which follows the brace directly. The kinds get three spaces, and everything deeper stays on
    // one line.
    top.Separator(",\n ");
    top.Add("draws", s.draws).Add("predictions", s.predictions);
    Object kinds;
    kinds.Separator(",\n   ");
    // Names of the kinds with a verdict, gathered while the kinds are written. Both lists are
    // always output, as [] when no kind qualifies.
    std::vector<std::string> better, worse;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        kinds.Raw(kKinds[i].name, Kind(s.kinds[i]));
        if (s.kinds[i].betterThanChance)
            better.push_back(Quoted(kKinds[i].name));
        if (s.kinds[i].worseThanChance)
            worse.push_back(Quoted(kKinds[i].name));
    }
    top.Raw("kinds", kinds.Done());
    top.Raw("better_than_chance", List(better));
    top.Raw("worse_than_chance", List(worse));
    top.Text("file", r.read.name);
    // The key is left out when there is no sheet name, as "shuffle" and "by_year" are when they
    // have no data, so readers must test for these keys rather than expect null.
    if (!r.read.sheet.empty())
        top.Text("sheet", r.read.sheet);
    top.Raw("column", Column(r.read.column));
    top.Text("order", r.read.order == Order::kOldestFirst ? "oldest_first" : "newest_first");
    top.Text("order_from", OrderSourceName(r.read.orderSource));
    AddReadingNotes(top, r.read);
    // The later half's count is the total minus the earlier one, which relies on
    // earlierPredictions never exceeding predictions.
    top.Raw("verdict", Object()
                           .Text("method", "split_half")
                           .Add("alpha", Summary::kAlpha)
                           .Add("earlier_predictions", s.earlierPredictions)
                           .Add("later_predictions", s.predictions - s.earlierPredictions)
                           .Add("false_verdict_bound", Summary::kFalseVerdictBound)
                           .Text("outcome", OutcomeName(s.Outcome()))
                           .Done());
    if (r.shuffle) {
        Object kindShares;
        for (std::size_t i = 0; i < kKindCount; ++i)
            kindShares.Raw(kKinds[i].name,
                           Object()
                               .Add("at_least_as_extreme", r.shuffle->kinds[i].atLeastAsExtreme)
                               .Add("share", r.shuffle->kinds[i].share)
                               .Done());
        top.Raw("shuffle", Object()
                               .Add("shuffles", r.shuffle->shuffles)
                               .Add("seed", r.shuffle->seed)
                               .Text("statistic", "abs_z")
                               .Raw("kinds", kindShares.Done())
                               .Done());
    }
    if (!r.years.empty()) {
        std::vector<std::string> years;
        for (const YearSummary& y : r.years)
            years.push_back(Year(y));
        top.Raw("by_year", List(years));
    }
    return top.Done() + "\n";
}

}  // namespace backtest
