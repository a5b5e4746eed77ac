// The kinds of prediction a backtest scores: which of the rules' digits each one holds, and how
// the report and the chart show it. Everything that differs by kind lives in this one table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The labels are marked for lupdate in the report's translation context; the core stays free of
// Qt, so the mark is spelled here as Qt spells it when Qt's own is not included.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace backtest {

struct KindInfo {
    std::string_view name;  // as in the JSON report
    bool gold;
    bool silver;
    bool auxiliary;        // both auxiliary digits
    const char* label;     // as people read it, in English; translated in the "Report" context
    std::uint32_t colour;  // of its line in the chart, 0xAARRGGBB
};

// Colours distinguishable for the common colour blindness.
inline constexpr auto kKinds = std::to_array<KindInfo>({
    {"gold", true, false, false, QT_TRANSLATE_NOOP("Report", "gold"), 0xffb8860b},
    {"silver", false, true, false, QT_TRANSLATE_NOOP("Report", "silver"), 0xff708090},
    {"auxiliary", false, false, true, QT_TRANSLATE_NOOP("Report", "auxiliary"), 0xff2e8b57},
    {"gold_or_silver", true, true, false, QT_TRANSLATE_NOOP("Report", "gold or silver"),
     0xff1f5fbf},
    {"any", true, true, true, QT_TRANSLATE_NOOP("Report", "any"), 0xffc0392b},
});

inline constexpr std::size_t kKindCount = kKinds.size();

// A kind added without its name, label or an opaque colour does not compile.
static_assert(std::ranges::all_of(kKinds, [](const KindInfo& k) {
    return !k.name.empty() && k.label != nullptr && k.label[0] != '\0' &&
           (k.colour >> 24) == 0xff && (k.gold || k.silver || k.auxiliary);
}));

// The hit masks of a prediction keep one bit per kind.
static_assert(kKindCount <= 8);

}  // namespace backtest
