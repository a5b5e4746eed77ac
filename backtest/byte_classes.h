// Which of 32 bytes in a row are line ends, carriage returns, field marks, blanks and quotes, as
// bit sets (bit i for byte i), for the reader to take a short line in a few steps. SSE2,
// which every x86-64 processor has, does it 16 bytes at a time; elsewhere a plain loop gives the
// same bits. The one place of the program that uses vector instructions.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backtest {

struct ByteClasses {
    std::uint32_t lineEnds = 0;  // '\n'
    std::uint32_t returns = 0;   // '\r'
    std::uint32_t marks = 0;     // ',', ';', '\t'
    std::uint32_t blanks = 0;    // ' '
    std::uint32_t quotes = 0;    // '"'
};

inline constexpr unsigned kClassifiedBytes = 32;

// The classes of the kClassifiedBytes bytes at `text`, all of which must be readable.
inline ByteClasses ClassifyBytes(const char* text) {
    ByteClasses c;
#if defined(__SSE2__)
    const auto classify = [&](const __m128i bytes, const unsigned shift) {
        const auto equal = [&](const char byte) {
            return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
        };
        const auto bits = [&](const __m128i equals) {
            return static_cast<std::uint32_t>(_mm_movemask_epi8(equals)) << shift;
        };
        c.lineEnds |= bits(equal('\n'));
        c.returns |= bits(equal('\r'));
        c.marks |= bits(_mm_or_si128(_mm_or_si128(equal(','), equal(';')), equal('\t')));
        c.blanks |= bits(equal(' '));
        c.quotes |= bits(equal('"'));
    };
    classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), 0);
    classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)), 16);
#else
    for (unsigned i = 0; i < kClassifiedBytes; ++i) {
        const char byte = text[i];
        const std::uint32_t bit = 1u << i;
        c.lineEnds |= byte == '\n' ? bit : 0;
        c.returns |= byte == '\r' ? bit : 0;
        c.marks |= byte == ',' || byte == ';' || byte == '\t' ? bit : 0;
        c.blanks |= byte == ' ' ? bit : 0;
        c.quotes |= byte == '"' ? bit : 0;
    }
#endif
    return c;
}

}  // namespace backtest
