#include "backtest/report_json.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace backtest {
namespace {

std::string Number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

void AppendQuoted(std::string& out, std::string_view name) {
    out += '"';
    out += name;
    out += '"';
}

// Appends `"key": value` after `separator`.
template <class Value>
void AppendField(std::string& out, std::string_view separator, std::string_view key, Value value) {
    out += separator;
    AppendQuoted(out, key);
    out += ": ";
    out += Number(value);
}

}  // namespace

std::string FormatJson(const Summary& s) {
    std::string out = "{";
    AppendField(out, "", "draws", s.draws);
    AppendField(out, ", ", "predictions", s.predictions);
    out += ",\n \"kinds\": {";
    std::string better;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = s.kinds[i];
        out += i == 0 ? "" : ",\n           ";
        AppendQuoted(out, kKinds[i].name);
        out += ": {";
        AppendField(out, "", "hits", k.hits);
        AppendField(out, ", ", "predictions", k.predictions);
        AppendField(out, ", ", "rate", k.rate);
        AppendField(out, ", ", "chance", k.chance);
        AppendField(out, ", ", "expected", k.expected);
        AppendField(out, ", ", "z", k.z);
        AppendField(out, ", ", "p", k.p);
        AppendField(out, ", ", "longest_miss_run", k.longestMissRun);
        out += "}";
        if (k.betterThanChance) {
            better += better.empty() ? "" : ", ";
            AppendQuoted(better, kKinds[i].name);
        }
    }
    out += "},\n \"better_than_chance\": [";
    out += better;
    out += "]}\n";
    return out;
}

}  // namespace backtest
