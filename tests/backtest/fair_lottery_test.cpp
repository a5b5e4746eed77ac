// The verdict on fair lotteries: seeded random histories of 7,700 draws (22 years of a daily
// three-digit lottery) must almost never be called better than chance. Prints the rate found;
// BACKTEST_FAIR_HISTORIES sets how many histories (default 1,000).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

#include "backtest/scorer.h"

namespace {

TEST(FairLottery, VerdictAlmostNeverSaysBetterThanChance) {
    const char* asked = std::getenv("BACKTEST_FAIR_HISTORIES");
    const int histories = asked != nullptr ? std::atoi(asked) : 1000;
    constexpr std::size_t kDraws = 7700;
    std::mt19937_64 random(20241215);
    std::vector<backtest::Draw> draws(kDraws);
    int better = 0;
    int faulty = 0;  // called a data problem: as rare as "better", by the same argument
    int tooShort = 0;
    int found = 0;
    int rawHolm = 0;  // what the whole history's Holm test alone would have flagged
    for (int h = 0; h < histories; ++h) {
        for (backtest::Draw& d : draws) {
            // Three independent digits from the generator's bits, the same on every platform.
            const std::uint64_t bits = random();
            d = {static_cast<char>('0' + bits % 10), static_cast<char>('0' + bits / 10 % 10),
                 static_cast<char>('0' + bits / 100 % 10)};
        }
        const backtest::Summary s = backtest::ScoreHistory(draws);
        bool anyBetter = false, anyFound = false, anyRaw = false;
        for (const backtest::KindSummary& k : s.kinds) {
            anyBetter |= k.betterThanChance;
            anyFound |= k.found;
            anyRaw |= k.holmP < backtest::Summary::kAlpha && k.z > 0;
        }
        better += anyBetter ? 1 : 0;
        faulty += s.Outcome() == backtest::Summary::Verdict::kDataProblem ? 1 : 0;
        tooShort += s.TooShort() ? 1 : 0;
        found += anyFound ? 1 : 0;
        rawHolm += anyRaw ? 1 : 0;
    }
    std::cout << "fair histories of " << kDraws << " draws: " << histories << "\n"
              << "  \"better than chance\": " << better << " (" << 100.0 * better / histories
              << " %)\n"
              << "  a data problem: " << faulty << " (" << 100.0 * faulty / histories << " %)\n"
              << "  found in the earlier half alone: " << found << " (" << 100.0 * found / histories
              << " %)\n"
              << "  whole-history Holm test alone, above chance: " << rawHolm << " ("
              << 100.0 * rawHolm / histories << " %)\n";
    RecordProperty("better_than_chance", better);
    RecordProperty("histories", histories);
    EXPECT_LE(better * 100, histories);
    EXPECT_LE(faulty * 100, histories);
    // 22 years are long enough to find a 5-point edge of every kind 80 % of the time.
    EXPECT_EQ(tooShort, 0);
    // The earlier half alone is a Holm test at 5 %: it finds something in at most 5 % of them,
    // give or take the noise of the count.
    EXPECT_LE(found * 100, histories * 7);
}

}  // namespace
