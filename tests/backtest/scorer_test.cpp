// Scoring histories whose hits are known by hand.
#include "backtest/scorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "banker/banker.h"
#include "steered_history.h"

namespace {

using backtest::Draw;
using backtest::KindSummary;
using backtest::Scorer;
using backtest::Summary;

enum Kind { kGold, kSilver, kAuxiliary, kGoldOrSilver, kAny };

Draw D(const std::string& text) {
    return Draw{text[0], text[1], text[2]};
}

Summary Score(const std::vector<std::string>& history) {
    Scorer scorer;
    for (const std::string& draw : history)
        scorer.Add(D(draw));
    return scorer.Summarise();
}

Summary ScoreDraws(const std::vector<Draw>& history) {
    Scorer scorer;
    for (const Draw& draw : history)
        scorer.Add(draw);
    return scorer.Summarise();
}

// 1 - (1 - k/10)^3, the chance that k distinct digits appear in a random draw.
double Chance(int k) {
    return 1 - std::pow(1 - k / 10.0, 3);
}

// 080, 043 predict gold 0, silver 3, auxiliary 19; 123 holds 3 and 1, so all but gold hit.
// 043, 123 predict gold 3, silver 7, auxiliary 24; 000 holds none of them.
TEST(Scorer, HandWorkedHistory) {
    const Summary s = Score({"080", "043", "123", "000"});
    EXPECT_EQ(s.draws, 4u);
    EXPECT_EQ(s.predictions, 2u);
    const std::array<std::uint64_t, backtest::kKindCount> hits{0, 1, 1, 1, 1};
    const std::array<std::uint64_t, backtest::kKindCount> longestMisses{2, 1, 1, 1, 1};
    const std::array<int, backtest::kKindCount> digits{1, 1, 2, 2, 4};
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        const KindSummary& k = s.kinds[i];
        EXPECT_EQ(k.hits, hits[i]) << backtest::kKinds[i].name;
        EXPECT_EQ(k.predictions, 2u);
        EXPECT_EQ(k.longestMissRun, longestMisses[i]) << backtest::kKinds[i].name;
        EXPECT_DOUBLE_EQ(k.chance, Chance(digits[i]));
        EXPECT_DOUBLE_EQ(k.expected, 2 * Chance(digits[i]));
        EXPECT_DOUBLE_EQ(k.rate, static_cast<double>(hits[i]) / 2);
        const double c = Chance(digits[i]);
        EXPECT_NEAR(k.z, (static_cast<double>(hits[i]) - 2 * c) / std::sqrt(2 * c * (1 - c)),
                    1e-12);
        EXPECT_FALSE(k.betterThanChance);
    }
    EXPECT_DOUBLE_EQ(s.kinds[kGold].p, 1.0);
    EXPECT_NEAR(s.kinds[kSilver].p, 0.395118 + 0.073441, 1e-12);
    EXPECT_NEAR(s.kinds[kAny].p, 0.046656 + 0.338688, 1e-12);
}

Summary Verdict(const std::vector<Draw>& draws) {
    return backtest::ScoreHistory(draws);
}

// Every kind hits every time, in both halves: found and confirmed for all five.
TEST(Verdict, EveryPredictionHits) {
    const Summary s = Verdict(steered::History(std::vector<steered::Step>(198, steered::kAll)));
    EXPECT_EQ(s.predictions, 198u);
    EXPECT_EQ(s.earlierPredictions, 99u);
    for (const KindSummary& k : s.kinds) {
        EXPECT_EQ(k.hits, 198u);
        EXPECT_EQ(k.rate, 1.0);
        EXPECT_EQ(k.longestMissRun, 0u);
        EXPECT_LT(k.holmP, 1e-12);
        EXPECT_EQ(k.earlier.hits, 99u);
        EXPECT_EQ(k.later.hits, 99u);
        EXPECT_TRUE(k.found);
        EXPECT_TRUE(k.betterThanChance);
    }
}

// Nothing ever hits: far from chance, but not better than it.
TEST(Verdict, NoPredictionHits) {
    const Summary s = Verdict(steered::History(std::vector<steered::Step>(118, steered::kNone)));
    EXPECT_EQ(s.predictions, 118u);
    for (const KindSummary& k : s.kinds) {
        EXPECT_EQ(k.hits, 0u);
        EXPECT_EQ(k.longestMissRun, 118u);
        EXPECT_LT(k.z, -5);
        EXPECT_LT(k.holmP, 1e-5);
        EXPECT_FALSE(k.found);
        EXPECT_FALSE(k.betterThanChance);
    }
}

// Gold hits every time in the earlier half and nothing in the later one: found, not confirmed.
TEST(Verdict, FoundInTheEarlierHalfButNotConfirmed) {
    std::vector<steered::Step> steps(100, steered::kGold);
    steps.resize(200, steered::kNone);
    const Summary s = Verdict(steered::History(steps));
    const KindSummary& gold = s.kinds[kGold];
    EXPECT_EQ(gold.earlier.hits, 100u);
    EXPECT_EQ(gold.later.hits, 0u);
    EXPECT_TRUE(gold.found);
    EXPECT_DOUBLE_EQ(gold.later.pAbove, 1.0);
    EXPECT_FALSE(gold.betterThanChance);
    for (const KindSummary& k : s.kinds)
        EXPECT_FALSE(k.betterThanChance);
}

// Counts worked out by hand from the steps: gold 96, silver 129, auxiliary 195, gold or silver
// 205 and any 311 hits in 400. Silver passes on its raw p (0.0243) but not after Holm's step
// (5 x 0.0243 = 0.1214); gold's 4 x 0.1770 = 0.7078; gold or silver's 3 x 0.3421 = 1.026 is
// clamped to 1, and everything after it stays at 1. Reference p values from an independent
// sum of the binomial probabilities.
TEST(Verdict, HolmStepAndClamp) {
    const Summary s = Verdict(steered::History(steered::Mixed({{steered::kAll, 7},
                                                               {steered::kGold, 69},
                                                               {steered::kSilver, 34},
                                                               {steered::kAuxiliary, 106},
                                                               {steered::kGoldAux, 7},
                                                               {steered::kSilverAux, 75},
                                                               {steered::kGoldSilver, 13},
                                                               {steered::kNone, 89}})));
    const std::array<std::uint64_t, backtest::kKindCount> hits{96, 129, 195, 205, 311};
    const std::array<double, backtest::kKindCount> p{0.17695, 0.02428, 1.0, 0.34207, 0.76129};
    const std::array<double, backtest::kKindCount> holm{0.70780, 0.12140, 1.0, 1.0, 1.0};
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        EXPECT_EQ(s.kinds[i].hits, hits[i]) << backtest::kKinds[i].name;
        EXPECT_NEAR(s.kinds[i].p, p[i], 5e-6) << backtest::kKinds[i].name;
        EXPECT_NEAR(s.kinds[i].holmP, holm[i], 5e-5) << backtest::kKinds[i].name;
        EXPECT_NEAR(std::exp(s.kinds[i].logHolmP), holm[i], 5e-5) << backtest::kKinds[i].name;
        EXPECT_LE(s.kinds[i].holmP, 1.0);
        EXPECT_FALSE(s.kinds[i].betterThanChance);
    }
}

// The table holds the rules: for every pair of draws, the digits the rules give, and for every
// kind the same number of digits, so the same chance.
TEST(PredictionTable, GivesTheRulesDigitsForEveryPairOfDraws) {
    const backtest::PredictionTable& table = backtest::Predictions();
    const auto digits = [](const std::string& text) {
        unsigned set = 0;
        for (const char c : text)
            set |= 1u << (c - '0');
        return set;
    };
    for (int previous = 0; previous < 1000; ++previous) {
        for (int current = previous % 3; current < 1000; current += 3) {  // a third, shifted by row
            char p[4], c[4];
            std::snprintf(p, sizeof p, "%03d", previous);
            std::snprintf(c, sizeof c, "%03d", current);
            const banker::BankerResult r = banker::CalculateBankers(p, c);
            const auto& sets =
                table
                    .sets[(table.code[static_cast<std::size_t>(previous)] >> backtest::kDigitBits) *
                              backtest::PredictionTable::kSums +
                          (table.code[static_cast<std::size_t>(current)] >> backtest::kDigitBits)];
            ASSERT_EQ(sets[0], digits(r.Gold)) << p << " " << c;
            ASSERT_EQ(sets[1], digits(r.Silver)) << p << " " << c;
            ASSERT_EQ(sets[2], digits(r.Auxiliary)) << p << " " << c;
        }
        ASSERT_EQ(table.code[static_cast<std::size_t>(previous)] & backtest::kDigitMask,
                  digits(std::to_string(1000 + previous).substr(1)));
    }
    const std::array<int, backtest::kKindCount> kindDigits{1, 1, 2, 2, 4};
    for (const auto& sets : table.sets) {
        for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
            const backtest::KindInfo& kind = backtest::kKinds[i];
            const unsigned set = (kind.gold ? sets[0] : 0u) | (kind.silver ? sets[1] : 0u) |
                                 (kind.auxiliary ? sets[2] : 0u);
            EXPECT_EQ(std::popcount(set), kindDigits[i]) << kind.name;
        }
    }
}

// Digits from a fixed generator: a fair draw record.
std::vector<Draw> Random(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<Draw> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(Draw{static_cast<char>('0' + digit(random)),
                             static_cast<char>('0' + digit(random)),
                             static_cast<char>('0' + digit(random))});
    return draws;
}

struct VerdictCase {
    const char* name;
    std::vector<Draw> draws;
    Summary::Verdict verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class Verdicts : public testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, AsTheHistoryDeserves) {
    const Summary s = Verdict(GetParam().draws);
    EXPECT_EQ(s.Outcome(), GetParam().verdict);
    // Only a history long enough to find a 5-point edge 80 % of the time can say "like chance".
    const bool longEnough = std::ranges::all_of(
        s.kinds, [](const KindSummary& k) { return k.sizeableEdgePower >= Summary::kPower; });
    EXPECT_EQ(s.TooShort(), !longEnough);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, Verdicts,
    testing::Values(
        VerdictCase{"Fair", Random(4000, 11), Summary::Verdict::kLikeChance},
        // Predictions that never hit: no fair draw record does that.
        VerdictCase{"FarFewerHits",
                    steered::History(std::vector<steered::Step>(600, steered::kNone)),
                    Summary::Verdict::kDataProblem},
        // Gold near its chance, every other kind far below: still a fault of the file.
        VerdictCase{"FewerHitsBesideOnesNearChance",
                    steered::History(steered::Mixed({{steered::kNone, 300}, {steered::kAll, 100}})),
                    Summary::Verdict::kDataProblem},
        VerdictCase{"FarMoreHits", steered::History(std::vector<steered::Step>(300, steered::kAll)),
                    Summary::Verdict::kBetterThanChance},
        VerdictCase{"OnePrediction", Random(3, 5), Summary::Verdict::kTooShortToTell},
        VerdictCase{"AFewDozen", Random(40, 5), Summary::Verdict::kTooShortToTell}),
    [](const testing::TestParamInfo<VerdictCase>& c) { return c.param.name; });

// The halves' counts of a kind alone off chance, the others at it: 549 predictions a half.
std::array<KindSummary, backtest::kKindCount> Halves(std::uint64_t goldEarlier,
                                                     std::uint64_t goldLater) {
    std::array<KindSummary, backtest::kKindCount> kinds;
    const std::array<double, backtest::kKindCount> chances{0.271, 0.271, 0.488, 0.488, 0.784};
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        KindSummary& k = kinds[i];
        k.chance = chances[i];
        k.predictions = 1098;
        const auto atChance = static_cast<std::uint64_t>(std::lround(549 * k.chance));
        k.earlier = {.hits = i == kGold ? goldEarlier : atChance,
                     .predictions = 549,
                     .expected = 549 * k.chance};
        k.later = {.hits = i == kGold ? goldLater : atChance,
                   .predictions = 549,
                   .expected = 549 * k.chance};
    }
    return kinds;
}

// The later half confirms what the earlier half found at alpha over the kinds found there (one
// here), not over all five: its p of about 0.03 confirms gold, above and below.
TEST(Verdict, LaterHalfCorrectsForTheKindsFoundOnly) {
    const double laterAbove = backtest::UpperBinomialP(167, 549, 0.271);
    ASSERT_GT(laterAbove, Summary::kAlpha / 5);
    ASSERT_LT(laterAbove, Summary::kAlpha);
    std::array<KindSummary, backtest::kKindCount> above = Halves(220, 167);
    backtest::JudgeHalves(above);
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        EXPECT_EQ(above[i].found, i == kGold) << backtest::kKinds[i].name;
        EXPECT_EQ(above[i].betterThanChance, i == kGold) << backtest::kKinds[i].name;
        EXPECT_FALSE(above[i].worseThanChance);
    }
    EXPECT_NEAR(above[kGold].later.pAbove, laterAbove, 1e-12);

    const double laterBelow = std::exp(backtest::LogLowerBinomialP(131, 549, 0.271));
    ASSERT_GT(laterBelow, Summary::kAlpha / 5);
    ASSERT_LT(laterBelow, Summary::kAlpha);
    std::array<KindSummary, backtest::kKindCount> below = Halves(80, 131);
    backtest::JudgeHalves(below);
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        EXPECT_EQ(below[i].foundBelow, i == kGold) << backtest::kKinds[i].name;
        EXPECT_EQ(below[i].worseThanChance, i == kGold) << backtest::kKinds[i].name;
        EXPECT_FALSE(below[i].betterThanChance);
    }
    // Below chance only in the later half is not confirmed: the earlier half found it above.
    std::array<KindSummary, backtest::kKindCount> turned = Halves(220, 100);
    backtest::JudgeHalves(turned);
    EXPECT_FALSE(turned[kGold].betterThanChance);
    EXPECT_FALSE(turned[kGold].worseThanChance);
}

// Miss runs by hand, with hits between runs. Steps 1-10: none, none, all, none, auxiliary,
// none, none, none, all, silver. Gold hits at 3 and 9 (runs 2, 5, 1); silver and gold or silver
// at 3, 9, 10 (runs 2, 5); auxiliary at 3, 5, 9 (runs 2, 1, 3, 1); any at 3, 5, 9, 10 (runs 2, 1,
// 3). Never restarting a run would give gold 8.
TEST(Scorer, MissRunsRestartAfterEachHit) {
    using steered::Step;
    const std::vector<Step> steps{
        steered::kNone, steered::kNone, steered::kAll,  steered::kNone, steered::kAuxiliary,
        steered::kNone, steered::kNone, steered::kNone, steered::kAll,  steered::kSilver};
    const Summary s = ScoreDraws(steered::History(steps));
    const std::array<std::uint64_t, backtest::kKindCount> longest{5, 5, 3, 5, 3};
    const std::array<std::uint64_t, backtest::kKindCount> hits{2, 3, 3, 3, 4};
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        EXPECT_EQ(s.kinds[i].longestMissRun, longest[i]) << backtest::kKinds[i].name;
        EXPECT_EQ(s.kinds[i].hits, hits[i]) << backtest::kKinds[i].name;
    }
}

// The hit bits are counted sixteen predictions at a time, unless a chart's points are kept,
// when they are counted one by one: both give the same counts, halves and miss runs, however
// long the runs and wherever the history and its earlier half end in a word or a block of
// words (131,072 predictions).
TEST(Scorer, CountedByWordsOrOneByOneAgree) {
    using steered::Step;
    // The longest run inside the first word, then within one word and the next.
    std::vector<std::vector<Step>> histories{
        {steered::kAll, steered::kNone, steered::kNone, steered::kNone, steered::kNone,
         steered::kNone, steered::kNone, steered::kNone, steered::kNone, steered::kAll,
         steered::kNone, steered::kAll, steered::kAll, steered::kAll, steered::kAll, steered::kAll,
         steered::kAll, steered::kAll},
        steered::Mixed({{steered::kAll, 20}, {steered::kNone, 2}})};
    histories[0].insert(histories[0].end(), 40, steered::kAll);  // the half in another word
    histories[1].insert(histories[1].begin() + 10, 12, steered::kNone);
    std::mt19937 random(11);
    for (const std::size_t length : {1u, 15u, 16u, 17u, 33u, 131072u, 131113u, 262200u}) {
        std::vector<Step>& steps = histories.emplace_back();
        while (steps.size() < length) {
            // Now and then a stretch of misses of every length, some longer than a word.
            if (random() % 8 == 0)
                steps.insert(steps.end(), random() % 70, steered::kNone);
            else
                steps.push_back(static_cast<Step>(random() % 8));
        }
        steps.resize(length);
    }
    for (const std::vector<Step>& steps : histories) {
        const std::vector<Draw> draws = steered::History(steps);
        std::vector<backtest::TracePoint> trace;
        const Summary byWords = backtest::ScoreHistory(draws);
        const Summary oneByOne = backtest::ScoreHistory(draws, 16, &trace);
        ASSERT_EQ(byWords.predictions, steps.size());
        ASSERT_EQ(oneByOne.predictions, steps.size());
        for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
            SCOPED_TRACE(std::to_string(steps.size()) + " " +
                         std::string(backtest::kKinds[i].name));
            const KindSummary& w = byWords.kinds[i];
            const KindSummary& o = oneByOne.kinds[i];
            EXPECT_EQ(w.hits, o.hits);
            EXPECT_EQ(w.longestMissRun, o.longestMissRun);
            EXPECT_EQ(w.earlier.hits, o.earlier.hits);
            EXPECT_EQ(w.later.hits, o.later.hits);
        }
    }
    EXPECT_EQ(backtest::ScoreHistory(steered::History(histories[0])).kinds[kGold].longestMissRun,
              8u);
}

TEST(Scorer, TwoDrawsMakeNoPrediction) {
    const Summary s = Score({"123", "456"});
    EXPECT_EQ(s.draws, 2u);
    EXPECT_EQ(s.predictions, 0u);
    EXPECT_EQ(s.kinds[kGold].p, 1.0);
}

// The rules' four digits always differ, so each kind's chance is the same for every prediction:
// over a long random history its mean is exactly the formula's value.
TEST(Scorer, ChanceOfEachKindIsTheFormulasForItsDigitCount) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(0, 9);
    Scorer scorer;
    for (int i = 0; i < 20000; ++i) {
        scorer.Add(Draw{static_cast<char>('0' + digit(random)),
                        static_cast<char>('0' + digit(random)),
                        static_cast<char>('0' + digit(random))});
    }
    const Summary s = scorer.Summarise();
    const std::array<int, backtest::kKindCount> digits{1, 1, 2, 2, 4};
    for (std::size_t i = 0; i < backtest::kKindCount; ++i)
        EXPECT_DOUBLE_EQ(s.kinds[i].chance, Chance(digits[i])) << backtest::kKinds[i].name;
}

TEST(Scorer, TraceStaysBoundedAndEndsAtTheTotals) {
    std::vector<std::string> history;
    for (int i = 0; i < 100'000; ++i)
        history.push_back(std::to_string(100 + (i * 37) % 900));
    Scorer scorer(100);
    for (const std::string& draw : history)
        scorer.Add(D(draw));
    const Summary s = scorer.Summarise();
    const std::vector<backtest::TracePoint> points = scorer.Trace();
    ASSERT_GE(points.size(), 50u);
    ASSERT_LE(points.size(), 101u);
    EXPECT_EQ(points.back().predictions, s.predictions);
    for (std::size_t i = 0; i < backtest::kKindCount; ++i)
        EXPECT_EQ(points.back().hits[i], s.kinds[i].hits);
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_EQ(points[i].predictions - points[i - 1].predictions,
                  points[1].predictions - points[0].predictions);
}

}  // namespace
