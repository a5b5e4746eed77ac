// Arbitrary bytes, split into two draws at the first newline: the rules either give a result
// that keeps every property of the ring, or throw their own exception. Anything else aborts:
// another exception escapes to libFuzzer, which reports it as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "banker/banker.h"

namespace {

int Digit(const std::string& text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9')
        std::abort();
    return text[0] - '0';
}

// Only the first three characters count, and each must be an ASCII digit.
bool IsDraw(std::string_view text) {
    if (text.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

bool Same(const banker::BankerResult& a, const banker::BankerResult& b) {
    return a.Gold == b.Gold && a.Silver == b.Silver && a.Auxiliary == b.Auxiliary;
}

void CheckRing(const banker::BankerResult& r) {
    const int gold = Digit(r.Gold);
    const int silver = Digit(r.Silver);
    const int ahead = (silver - gold + 10) % 10;
    if (ahead < 2 || ahead > 4)
        std::abort();
    const int below = (gold + 9) % 10;
    const int above = (gold + 1) % 10;
    const char low = static_cast<char>('0' + (below < above ? below : above));
    const char high = static_cast<char>('0' + (below < above ? above : below));
    if (r.Auxiliary.size() != 2 || r.Auxiliary[0] != low || r.Auxiliary[1] != high)
        std::abort();
    // Four different digits: gold, silver and gold's two neighbours.
    const int digits[4] = {gold, silver, low - '0', high - '0'};
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (digits[i] == digits[j])
                std::abort();
        }
    }
}

template <class Call>
void ExpectInvalidDraw(Call call) {
    try {
        call();
    } catch (const banker::InvalidDraw&) {
        return;
    }
    std::abort();  // a bad draw gave a result
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::string_view previous = bytes.substr(0, split);
    const std::string_view current =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    if (!IsDraw(previous) || !IsDraw(current)) {
        ExpectInvalidDraw([&] { banker::CalculateBankers(previous, current); });
        ExpectInvalidDraw([&] { banker::CalculateBankers(current, previous); });
        return 0;
    }
    // Two good draws: no exception at all is allowed from here on.
    const banker::BankerResult r = banker::CalculateBankers(previous, current);
    CheckRing(r);
    if (!Same(r, banker::CalculateBankers(current, previous)))
        std::abort();
    if (!Same(r, banker::CalculateBankers(previous.substr(0, 3), current.substr(0, 3))))
        std::abort();
    return 0;
}
