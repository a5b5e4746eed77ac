// The five kinds of prediction a backtest scores, and which of the rules' digits each one holds.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace backtest {

struct KindInfo {
    std::string_view name;  // as in the JSON report
    bool gold;
    bool silver;
    bool auxiliary;  // both auxiliary digits
};

inline constexpr std::array<KindInfo, 5> kKinds{{
    {"gold", true, false, false},
    {"silver", false, true, false},
    {"auxiliary", false, false, true},
    {"gold_or_silver", true, true, false},
    {"any", true, true, true},
}};

inline constexpr std::size_t kKindCount = kKinds.size();

}  // namespace backtest
