// Banker-number rules: two three-digit draws in, three banker predictions out.
//
// Pure functions, no state. Intermediate results travel as decimal texts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace banker {

// Raised for a draw that is not three decimal digits; carries no text for users.
class InvalidDraw : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

struct BankerResult {
    std::string Gold;       // one digit
    std::string Silver;     // one digit, never equal to Gold
    std::string Auxiliary;  // Gold's two ring neighbours, smaller first
};

// '0'..'9' give 0..9; every other byte throws InvalidDraw.
int DigitValue(char c);

// First three characters only; each digit below 5 is raised by 5.
std::string LiftDraw(std::string_view draw);

std::string GoldBanker(std::string_view x, std::string_view y);
std::string SilverBanker(std::string_view x, std::string_view y);

// The two neighbours of a digit on the ring 0..9; empty for any other text.
std::string NeighbourCode(std::string_view digit);

// Lifts the previous draw, then the current one; throws before any result exists.
BankerResult CalculateBankers(std::string_view previous, std::string_view current);

}  // namespace banker
