/*
 * Checks the banker calculation in three ways: against fixed worked results, against properties
 * that must hold for all million pairs of three-digit draws, and against a second arithmetic
 * version. The two parameterised suites feed accepted and rejected texts to shared test bodies,
 * and NameOf turns those texts into test names. The helpers LiftDraw, DigitValue and NeighbourCode
 * are also tested directly, so a failure can be placed in one step of the calculation. The tests
 * share no state and can run in any order.
 */
#include "banker/banker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using banker::BankerResult;
using banker::CalculateBankers;
using banker::InvalidDraw;

// A draw text as a test name: letters and digits as they are, any other byte as _ and its two
// hex digits, the empty text as "empty".
std::string NameOf(std::string_view text) {
    if (text.empty())
        return "empty";
    std::string name;
    for (const char c : text) {
        // Through unsigned char, because isalnum is undefined for negative values and a negative
        // char would print as more than two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        // GoogleTest accepts only letters, digits and underscores in a parameter name. An
        // underscore in the text is escaped too, as _5F, so different texts keep different names:
        // " 12" gives _2012.
        if (std::isalnum(byte) != 0) {
            name += c;
        } else {
            // Exactly the underscore, two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", byte);
            name += escaped;
        }
    }
    return name;
}

// The views do not own their text; the rows below use string literals, which last for the whole
// run.
struct WorkedCase {
    std::string_view previous;
    std::string_view current;
    std::string_view gold;
    std::string_view silver;
    std::string_view auxiliary;
};

// Shown in a failure's message.
void PrintTo(const WorkedCase& c, std::ostream* out) {
    *out << "previous " << testing::PrintToString(c.previous) << ", current "
         << testing::PrintToString(c.current);
}

class WorkedCases : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedCases, GiveAllThreeTexts) {
    const WorkedCase& c = GetParam();
    const BankerResult result = CalculateBankers(c.previous, c.current);
    EXPECT_EQ(result.Gold, c.gold);
    EXPECT_EQ(result.Silver, c.silver);
    EXPECT_EQ(result.Auxiliary, c.auxiliary);
}

// The second row swaps the first and expects the same result. In 559 with 000 the lifted sums are
// 19 and 15: gold is 9 + 5 = 14, so 4, and silver is 1 + 9 = 10, so 0, plus 1 + 5 = 6. The row 001
// with 044 has gold 9, whose neighbours 8 and 0 are given in rising order as 08. The last three
// rows show that whatever follows the third character is ignored, even a byte that is no digit.
INSTANTIATE_TEST_SUITE_P(Draws, WorkedCases,
                         testing::Values(WorkedCase{"080", "043", "0", "3", "19"},
                                         WorkedCase{"043", "080", "0", "3", "19"},
                                         WorkedCase{"000", "000", "0", "2", "19"},
                                         WorkedCase{"999", "999", "4", "8", "35"},
                                         WorkedCase{"555", "000", "0", "2", "19"},
                                         WorkedCase{"559", "000", "4", "6", "35"},
                                         WorkedCase{"569", "000", "5", "8", "46"},
                                         WorkedCase{"001", "044", "9", "2", "08"},
                                         WorkedCase{"080", "043x", "0", "3", "19"},
                                         WorkedCase{"0807", "043", "0", "3", "19"},
                                         WorkedCase{"080\xff", "043 ", "0", "3", "19"}),
                         [](const testing::TestParamInfo<WorkedCase>& row) {
                             return NameOf(row.param.previous) + "_" + NameOf(row.param.current);
                         });

TEST(LiftDraw, RaisesOnlyDigitsBelowFive) {
    EXPECT_EQ(banker::LiftDraw("559"), "559");
    EXPECT_EQ(banker::LiftDraw("449"), "999");
    // Only the first three characters are lifted and returned; 3 and 4 leave no trace.
    EXPECT_EQ(banker::LiftDraw("01234"), "567");
}

TEST(DigitValue, AcceptsExactlyTheTenDecimalDigits) {
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (byte >= '0' && byte <= '9') {
            EXPECT_EQ(banker::DigitValue(c), byte - '0');
        } else {
            EXPECT_THROW(banker::DigitValue(c), InvalidDraw) << "byte " << byte;
        }
    }
}

TEST(NeighbourCode, UnknownKeyGivesEmptyText) {
    EXPECT_EQ(banker::NeighbourCode("9"), "08");
    // An unknown key is answered with empty text, not with InvalidDraw as a bad digit is.
    EXPECT_EQ(banker::NeighbourCode(""), "");
    EXPECT_EQ(banker::NeighbourCode("10"), "");
    EXPECT_EQ(banker::NeighbourCode("a"), "");
}

class InvalidDraws : public testing::TestWithParam<std::string_view> {};

// The other draw is valid each time, so the exception can only come from the bad one.
TEST_P(InvalidDraws, FailInEitherPosition) {
    const std::string_view bad = GetParam();
    EXPECT_THROW(CalculateBankers(bad, "043"), InvalidDraw);
    EXPECT_THROW(CalculateBankers("080", bad), InvalidDraw);
    EXPECT_THROW(banker::LiftDraw(bad), InvalidDraw);
}

using namespace std::string_view_literals;

// The sv suffix keeps the full length of texts holding a zero byte; a plain literal would end at
// that byte. An octal escape takes at most three digits, so \00012 is a zero byte, then 1 and 2. A
// hex escape has no such limit, so the 3 after the superscript is written \x33 to keep it out of
// the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, InvalidDraws,
    testing::Values(""sv, "1"sv, "12"sv, " 12"sv, "12 "sv, "1 2"sv, "+12"sv, "-12"sv, "$12"sv,
                    "x12"sv, "X12"sv, "1a3"sv, "4a1"sv,
                    "\00012"sv,  // zero byte first
                    "12\000"sv, "1\0002"sv,
                    "\xef\xbc\x90\xef\xbc\x91\xef\xbc\x92"sv,  // full-width 012
                    "\xd9\xa1\xd9\xa2\xd9\xa3"sv,              // Arabic-Indic 123
                    "1\xc2\xb2\x33"sv,                         // superscript two
                    "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89"sv,  // CJK one two three
                    // Views cut out of longer texts, with digits past their end: nothing
                    // beyond a view's end belongs to the draw.
                    "987"sv.substr(0, 1), "456"sv.substr(0, 2)),
    [](const testing::TestParamInfo<std::string_view>& row) { return NameOf(row.param); });

// Exercises every pair of valid draws; each one must keep the ring properties.
TEST(AllDrawPairs, KeepTheRingProperties) {
    char previous[4] = {};
    char current[4] = {};
    int failures = 0;
    // Both loops stop at ten failures, so a broken rule does not print up to a million messages.
    for (int p = 0; p < 1000 && failures < 10; ++p) {
        std::snprintf(previous, sizeof previous, "%03d", p);
        for (int c = 0; c < 1000 && failures < 10; ++c) {
            std::snprintf(current, sizeof current, "%03d", c);
            const BankerResult r = CalculateBankers(previous, current);
            const BankerResult swapped = CalculateBankers(current, previous);
            const bool shapes =
                r.Gold.size() == 1 && r.Silver.size() == 1 && r.Auxiliary.size() == 2;
            if (!shapes) {
                ADD_FAILURE() << previous << "/" << current << " gave malformed texts";
                ++failures;
                // The digits below are read by index, which needs the lengths just checked.
                continue;
            }
            const int gold = r.Gold[0] - '0';
            const int silver = r.Silver[0] - '0';
            const int low = r.Auxiliary[0] - '0';
            const int high = r.Auxiliary[1] - '0';
            // Steps from gold up to silver on the ring of ten; adding 10 keeps the remainder from
            // going negative. The distance equals the tens of the two lifted sums added together.
            // Those sums run from 15 to 27, so each ten is 1 or 2 and the distance is 2 to 4. For
            // 080 and 043 the sums are 18 and 22, giving 1 + 2 = 3.
            const int ahead = (silver - gold + 10) % 10;
            const bool neighbours =
                low < high && ((low == (gold + 9) % 10 && high == (gold + 1) % 10) ||
                               (high == (gold + 9) % 10 && low == (gold + 1) % 10));
            const bool ok = ahead >= 2 && ahead <= 4 && neighbours && silver != low &&
                            silver != high && swapped.Gold == r.Gold &&
                            swapped.Silver == r.Silver && swapped.Auxiliary == r.Auxiliary;
            if (!ok) {
                ADD_FAILURE() << previous << "/" << current << " gave " << r.Gold << " " << r.Silver
                              << " " << r.Auxiliary;
                ++failures;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// The rules restated as plain arithmetic, to check the text-passing implementation against.
BankerResult ArithmeticModel(std::string_view previous, std::string_view current) {
    // Needs at least three ASCII digits and checks nothing, so callers must pass valid draws only.
    const auto liftedSum = [](std::string_view draw) {
        int sum = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const int digit = draw[i] - '0';
            sum += digit < 5 ? digit + 5 : digit;
        }
        return sum;
    };
    // Adds the two digits of a sum and keeps the last digit: 18 gives 9, 19 gives 10 and so 0.
    const auto fold = [](int sum) { return (sum / 10 + sum % 10) % 10; };
    const int p = liftedSum(previous);
    const int c = liftedSum(current);
    const int gold = (p % 10 + c % 10) % 10;
    const int silver = (fold(p) + fold(c)) % 10;
    const int below = (gold + 9) % 10;
    const int above = (gold + 1) % 10;
    const auto digit = [](int d) { return std::string(1, static_cast<char>('0' + d)); };
    return {digit(gold), digit(silver),
            digit(std::min(below, above)) + digit(std::max(below, above))};
}

// Every byte at every position of either draw: accepted exactly when it is an ASCII digit.
TEST(EveryByte, IsAcceptedOnlyAsADigit) {
    for (const bool inPrevious : {true, false}) {
        for (std::size_t position = 0; position < 3; ++position) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string draw = "123";
                draw[position] = static_cast<char>(byte);
                // The explicit view matters: choosing between the string itself and a literal
                // would make a temporary string, and the view would outlive it.
                const std::string_view previous = inPrevious ? std::string_view(draw) : "456";
                const std::string_view current = inPrevious ? "456" : std::string_view(draw);
                if (byte >= '0' && byte <= '9') {
                    const BankerResult r = CalculateBankers(previous, current);
                    const BankerResult expected = ArithmeticModel(previous, current);
                    EXPECT_EQ(r.Gold, expected.Gold);
                    EXPECT_EQ(r.Silver, expected.Silver);
                    EXPECT_EQ(r.Auxiliary, expected.Auxiliary);
                } else {
                    EXPECT_THROW(CalculateBankers(previous, current), InvalidDraw)
                        << "byte " << byte << " at " << position;
                }
            }
        }
    }
}

}  // namespace
