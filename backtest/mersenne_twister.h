// The 64-bit Mersenne Twister of the standard, std::mt19937_64: the same numbers from the same
// seed, as the shuffles' share depends on them, but with its state renewed without a branch a
// word. The library's renewal tests each word's low bit, a coin toss that the processor guesses
// wrong half the time, and the shuffles spend most of their time there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace backtest {

class MersenneTwister64 {
  public:
    using result_type = std::uint64_t;

    explicit MersenneTwister64(std::uint64_t seed) {
        state_[0] = seed;
        for (std::size_t i = 1; i < kWords; ++i)
            state_[i] = 6364136223846793005u * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
    }

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }

    result_type operator()() {
        if (next_ == kWords)
            Renew();
        std::uint64_t y = state_[next_++];
        y ^= (y >> 29) & 0x5555555555555555u;
        y ^= (y << 17) & 0x71D67FFFEDA60000u;
        y ^= (y << 37) & 0xFFF7EEE000000000u;
        return y ^ (y >> 43);
    }

  private:
    static constexpr std::size_t kWords = 312;
    static constexpr std::size_t kShift = 156;

    // Word i from its upper bit, the lower 63 of the next word and the word kShift on: the
    // matrix's row is added when the low bit is set, by a mask rather than a branch.
    static std::uint64_t Twisted(std::uint64_t word, std::uint64_t next, std::uint64_t shifted) {
        constexpr std::uint64_t kUpper = ~std::uint64_t{0} << 31;
        constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9u;
        const std::uint64_t y = (word & kUpper) | (next & ~kUpper);
        return shifted ^ (y >> 1) ^ ((0 - (y & 1u)) & kMatrix);
    }

    void Renew() {
        std::size_t i = 0;
        for (; i < kWords - kShift; ++i)
            state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift]);
        for (; i < kWords - 1; ++i)
            state_[i] = Twisted(state_[i], state_[i + 1], state_[i + kShift - kWords]);
        state_[i] = Twisted(state_[i], state_[0], state_[kShift - 1]);
        next_ = 0;
    }

    std::array<std::uint64_t, kWords> state_{};
    std::size_t next_ = kWords;
};

}  // namespace backtest
