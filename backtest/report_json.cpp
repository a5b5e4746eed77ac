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

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

std::string FormatJson(const Summary& s) {
    std::string out = "{\"draws\": " + Number(s.draws) +
                      ", \"predictions\": " + Number(s.predictions) + ",\n \"kinds\": {";
    std::string better;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = s.kinds[i];
        out += (i == 0 ? "" : ",\n           ") + Quoted(kKinds[i].name) + ": {" +
               "\"hits\": " + Number(k.hits) + ", \"predictions\": " + Number(k.predictions) +
               ", \"rate\": " + Number(k.rate) + ", \"chance\": " + Number(k.chance) +
               ", \"expected\": " + Number(k.expected) + ", \"z\": " + Number(k.z) +
               ", \"p\": " + Number(k.p) + ", \"longest_miss_run\": " + Number(k.longestMissRun) +
               "}";
        if (k.betterThanChance)
            better += (better.empty() ? "" : ", ") + Quoted(kKinds[i].name);
    }
    out += "},\n \"better_than_chance\": [" + better + "]}\n";
    return out;
}

}  // namespace backtest
