/*
 * Both draws are lifted to digits of 5 to 9, and gold and silver are then worked out from the two
 * digit sums alone; the auxiliary digits are looked up from gold. For 080 then 043 the lifted
 * draws are 585 and 598 with sums 18 and 22: gold is (2 + 8) mod 10 = 0, silver (4 + 9) mod 10 =
 * 3, auxiliary "19".
 */
#include "banker/banker.h"

#include <array>
#include <cstddef>
#include <utility>

namespace banker {
namespace {

constexpr std::size_t kDrawDigits = 3;
constexpr int kLift = 5;

// Each row: a digit and its two neighbours on the ring, smaller first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kNeighbours{{
    {"0", "19"},
    {"1", "02"},
    {"2", "13"},
    {"3", "24"},
    {"4", "35"},
    {"5", "46"},
    {"6", "57"},
    {"7", "68"},
    {"8", "79"},
    {"9", "08"},
}};

// Holds for 0 to 9 only; callers pass a remainder of 10 or a lifted digit.
std::string DigitText(int value) {
    return std::string(1, static_cast<char>('0' + value));
}

int DigitSum(std::string_view lifted) {
    int sum = 0;
    for (char c : lifted)
        sum += DigitValue(c);
    return sum;
}

// (tens + units) mod 10 of a sum read back from its decimal text.
int Fold(int sum) {
    // Lifted sums run from 15 to 27, so there are two digits: 22 gives 4, and 19 gives 10, hence
    // 0.
    const std::string text = std::to_string(sum);
    int digits = 0;
    for (char c : text)
        digits += DigitValue(c);
    return digits % 10;
}

}  // namespace

int DigitValue(char c) {
    if (c < '0' || c > '9')
        throw InvalidDraw("not a decimal digit");
    return c - '0';
}

std::string LiftDraw(std::string_view draw) {
    std::string lifted;
    for (std::size_t position = 0; position < kDrawDigits; ++position) {
        if (position >= draw.size())
            throw InvalidDraw("draw has fewer than three characters");
        // 0 becomes 5 and 4 becomes 9, while 5 to 9 stay.
        int value = DigitValue(draw[position]);
        if (value < kLift)
            value += kLift;
        lifted += DigitText(value);
    }
    return lifted;
}

std::string GoldBanker(std::string_view x, std::string_view y) {
    return DigitText((DigitSum(x) % 10 + DigitSum(y) % 10) % 10);
}

std::string SilverBanker(std::string_view x, std::string_view y) {
    return DigitText((Fold(DigitSum(x)) + Fold(DigitSum(y))) % 10);
}

std::string NeighbourCode(std::string_view digit) {
    for (const auto& [key, neighbours] : kNeighbours) {
        if (key == digit)
            return std::string(neighbours);
    }
    return {};
}

BankerResult CalculateBankers(std::string_view previous, std::string_view current) {
    const std::string p = LiftDraw(previous);
    const std::string c = LiftDraw(current);
    BankerResult result;
    // Both rules add a term from each draw, so the order of the arguments does not change the
    // result.
    result.Gold = GoldBanker(c, p);
    result.Silver = SilverBanker(c, p);
    result.Auxiliary = NeighbourCode(result.Gold);
    return result;
}

}  // namespace banker
