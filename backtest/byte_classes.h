// Which of 64 bytes in a row are line ends, digits, field marks, blanks, quotes and the marks
// between the parts of a date, as bit sets (bit i for byte i), for the reader to take a short
// line in a few steps. SSE2, which every x86-64 processor has, does it 16 bytes at a time;
// elsewhere a plain loop gives the same bits. The one place of the program that uses vector
// instructions.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backtest {

struct ByteClasses {
    std::uint64_t lineEnds = 0;   // '\n'
    std::uint64_t digits = 0;     // '0' to '9'
    std::uint64_t marks = 0;      // ',', ';', '\t'
    std::uint64_t blanks = 0;     // ' '
    std::uint64_t quotes = 0;     // '"'
    std::uint64_t dateMarks = 0;  // '-', '/', '.'
};

inline constexpr unsigned kClassifiedBytes = 64;

// The classes of the kClassifiedBytes bytes at `text`, all of which must be readable.
inline ByteClasses ClassifyBytes(const char* text) {
    ByteClasses c;
#if defined(__SSE2__)
    for (unsigned shift = 0; shift < kClassifiedBytes; shift += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + shift));
        const auto equal = [&](const char byte) {
            return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
        };
        const auto bits = [&](const __m128i equals) {
            return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(equals))} << shift;
        };
        // '0' to '9' moved to the bottom of the signed bytes, -128 to -119: below -118.
        const __m128i lowered = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>('0' + 0x80)));
        c.lineEnds |= bits(equal('\n'));
        c.digits |= bits(_mm_cmplt_epi8(lowered, _mm_set1_epi8(-128 + 10)));
        c.marks |= bits(_mm_or_si128(_mm_or_si128(equal(','), equal(';')), equal('\t')));
        c.blanks |= bits(equal(' '));
        c.quotes |= bits(equal('"'));
        c.dateMarks |= bits(_mm_or_si128(_mm_or_si128(equal('-'), equal('/')), equal('.')));
    }
#else
    for (unsigned i = 0; i < kClassifiedBytes; ++i) {
        const char byte = text[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        c.lineEnds |= byte == '\n' ? bit : 0;
        c.digits |= byte >= '0' && byte <= '9' ? bit : 0;
        c.marks |= byte == ',' || byte == ';' || byte == '\t' ? bit : 0;
        c.blanks |= byte == ' ' ? bit : 0;
        c.quotes |= byte == '"' ? bit : 0;
        c.dateMarks |= byte == '-' || byte == '/' || byte == '.' ? bit : 0;
    }
#endif
    return c;
}

}  // namespace backtest
