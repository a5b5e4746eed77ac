// Scoring histories whose hits are known by hand.
#include "backtest/scorer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "banker/banker.h"

namespace {

using backtest::Draw;
using backtest::KindSummary;
using backtest::Scorer;
using backtest::Summary;

enum Kind { kGold, kSilver, kAuxiliary, kGoldOrSilver, kAny };

Draw D(const std::string& text) {
    return Draw{text[0], text[1], text[2]};
}

Summary Score(const std::vector<std::string>& history, Scorer scorer = Scorer()) {
    for (const std::string& draw : history)
        scorer.Add(D(draw));
    return scorer.Summarise();
}

// 1 - (1 - k/10)^3, the chance that k distinct digits appear in a random draw.
double Chance(int k) {
    return 1 - std::pow(1 - k / 10.0, 3);
}

// A history that follows the rules: each next draw made from the prediction of the two before.
std::vector<std::string> Following(int length, std::string (*next)(const banker::BankerResult&)) {
    std::vector<std::string> history{"080", "043"};
    while (static_cast<int>(history.size()) < length)
        history.push_back(
            next(banker::CalculateBankers(history[history.size() - 2], history.back())));
    return history;
}

// 080, 043 predict gold 0, silver 3, auxiliary 19; 123 holds 3 and 1, so all but gold hit.
// 043, 123 predict gold 3, silver 7, auxiliary 24; 000 holds none of them.
TEST(Scorer, HandWorkedHistory) {
    const Summary s = Score({"080", "043", "123", "000"});
    EXPECT_EQ(s.draws, 4u);
    EXPECT_EQ(s.predictions, 2u);
    const std::vector<std::uint64_t> hits{0, 1, 1, 1, 1};
    const std::vector<std::uint64_t> longestMisses{2, 1, 1, 1, 1};
    const std::vector<int> digits{1, 1, 2, 2, 4};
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

// Each next draw holds gold, silver and the lower auxiliary digit: every kind hits every time.
TEST(Scorer, EveryPredictionHits) {
    const Summary s = Score(Following(200, [](const banker::BankerResult& r) {
        return r.Gold + r.Silver + r.Auxiliary.substr(0, 1);
    }));
    EXPECT_EQ(s.predictions, 198u);
    for (const KindSummary& k : s.kinds) {
        EXPECT_EQ(k.hits, 198u);
        EXPECT_EQ(k.rate, 1.0);
        EXPECT_EQ(k.longestMissRun, 0u);
        EXPECT_LT(k.holmP, 1e-12);
        EXPECT_TRUE(k.betterThanChance);
    }
}

// Each next draw repeats the smallest digit outside the prediction: nothing ever hits, which is
// far from chance but not better than it.
TEST(Scorer, NoPredictionHits) {
    const Summary s = Score(Following(120, [](const banker::BankerResult& r) {
        const std::string used = r.Gold + r.Silver + r.Auxiliary;
        char free = '0';
        while (used.find(free) != std::string::npos)
            ++free;
        return std::string(3, free);
    }));
    EXPECT_EQ(s.predictions, 118u);
    for (const KindSummary& k : s.kinds) {
        EXPECT_EQ(k.hits, 0u);
        EXPECT_EQ(k.longestMissRun, 118u);
        EXPECT_LT(k.z, -5);
        EXPECT_LT(k.holmP, 1e-5);
        EXPECT_FALSE(k.betterThanChance);
    }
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
    const std::vector<int> digits{1, 1, 2, 2, 4};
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
    const std::vector<backtest::TracePoint> points = scorer.Trace().Points();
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
