#include "backtest/portable_math.h"

#include <array>
#include <cmath>
#include <limits>

namespace backtest {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln 2 as a head of 32 bits, so that k * kLn2High is exact for any exponent k of a double, and
// the rest of it.
constexpr double kLn2High = 0x1.62e42feep-1;
constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
constexpr double kInverseLn2 = 0x1.71547652b82fep0;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr double kHalfLog2Pi = 0x1.d67f1c864beb5p-1;  // log(2 pi) / 2

// 2 / (2k + 1) for k = 1 .. 11: the series of 2 atanh(s) / s - 2 in s^2.
constexpr std::array<double, 11> kAtanhTerms = [] {
    std::array<double, 11> terms{};
    for (std::size_t k = 1; k <= terms.size(); ++k)
        terms[k - 1] = 2.0 / static_cast<double>(2 * k + 1);
    return terms;
}();

// 1 / j! for j = 2 .. 14: the series of (e^r - 1 - r) / r^2 in r.
constexpr std::array<double, 13> kExpTerms = [] {
    std::array<double, 13> terms{};
    double factorial = 1;
    for (std::size_t j = 2; j <= 14; ++j) {
        factorial *= static_cast<double>(j);  // exact up to 18!
        terms[j - 2] = 1 / factorial;
    }
    return terms;
}();

// a + b = high + low exactly (Knuth's two-sum).
void ExactSum(double a, double b, double& high, double& low) {
    high = a + b;
    const double bPart = high - a;
    low = (a - (high - bPart)) + (b - bPart);
}

// log(1 + f) + extra - f for f in [sqrt(1/2) - 1, sqrt(2) - 1] and a small `extra`. With
// s = f / (2 + f), log(1 + f) = 2 atanh(s) = 2s + s R(s^2), |s| <= 0.1716, and since
// 2s = f - f^2/2 + s f^2/2 it is f - (f^2/2 - s (f^2/2 + R)). The caller adds f (and k ln 2)
// last, so that the large parts are rounded once; the terms left out of R are below 2^-60 of the
// result.
double LogOnePlusTail(double f, double extra) {
    const double s = f / (2 + f);
    const double z = s * s;
    double r = kAtanhTerms.back();
    for (std::size_t k = kAtanhTerms.size() - 1; k-- > 0;)
        r = r * z + kAtanhTerms[k];
    r *= z;
    const double halfSquare = 0.5 * f * f;
    return -(halfSquare - (s * (halfSquare + r) + extra));
}

// A positive normal x as 2^exponent * (1 + fraction), 1 + fraction in [sqrt(1/2), sqrt(2)).
// The fraction is exact.
struct Reduced {
    int exponent;
    double fraction;
};

Reduced Reduce(double x) {
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);  // in [1/2, 1)
    if (mantissa < kSqrtHalf) {
        mantissa *= 2;
        --exponent;
    }
    return {exponent, mantissa - 1};
}

// log(2^exponent * (1 + fraction) + lost), `lost` far below the rest.
double LogOfReduced(const Reduced& r, double lost) {
    const double k = r.exponent;
    double high = 0, low = 0;
    ExactSum(k * kLn2High, r.fraction, high, low);
    return high + (low + LogOnePlusTail(r.fraction, k * kLn2Low + lost / (1 + r.fraction)));
}

// y * 2^k for |y| in [1/2, 2] by multiplications alone, which round a subnormal result the same
// on every system; the powers of two themselves are exact.
double TimesPowerOfTwo(double y, std::int64_t k) {
    if (k > 1025)
        return y * kInfinity;
    if (k > 1023)
        return y * 0x1p1023 * std::ldexp(1.0, static_cast<int>(k - 1023));
    if (k < -1100)
        return y * 0.0;
    if (k < -1022)
        return y * std::ldexp(1.0, static_cast<int>(k + 128)) * 0x1p-128;
    return y * std::ldexp(1.0, static_cast<int>(k));
}

// a * b = high + low exactly (Dekker's product: halves of 26 bits multiply without rounding),
// for |a|, |b| below 2^995.
void ExactProduct(double a, double b, double& high, double& low) {
    constexpr double kSplit = 0x1p27 + 1;
    const auto split = [](double v, double& head, double& tail) {
        const double t = kSplit * v;
        head = t - (t - v);
        tail = v - head;
    };
    double aHead = 0, aTail = 0, bHead = 0, bTail = 0;
    split(a, aHead, aTail);
    split(b, bHead, bTail);
    high = a * b;
    low = ((aHead * bHead - high) + aHead * bTail + aTail * bHead) + aTail * bTail;
}

// (high + low) * 2^exponent with 1/2 <= |high| < 1: about 104 bits that neither overflow nor
// underflow, for products of many factors.
struct Wide {
    double high = 0.5;
    double low = 0;
    std::int64_t exponent = 1;
};

// Past this the value is 0 or infinite anyway; saturating keeps the sum from overflowing, and
// every factor of a power lies on the same side of 1.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 40;

Wide Normalised(double high, double low, std::int64_t exponent) {
    const double sum = high + low;
    low -= sum - high;
    int shift = 0;
    const double mantissa = std::frexp(sum, &shift);
    exponent += shift;
    exponent = exponent > kExponentLimit ? kExponentLimit : exponent;
    exponent = exponent < -kExponentLimit ? -kExponentLimit : exponent;
    return {mantissa, std::ldexp(low, -shift), exponent};
}

// A finite non-zero double as a Wide.
Wide Widen(double x) {
    std::int64_t exponent = 0;
    if (std::abs(x) < std::numeric_limits<double>::min()) {
        x *= 0x1p54;
        exponent = -54;
    }
    return Normalised(x, 0, exponent);
}

Wide Multiply(const Wide& a, const Wide& b) {
    double high = 0, low = 0;
    ExactProduct(a.high, b.high, high, low);
    low += a.high * b.low + a.low * b.high;
    return Normalised(high, low, a.exponent + b.exponent);
}

// log of a positive Wide.
double LogOfWide(const Wide& w) {
    Reduced r = Reduce(w.high);
    const double lost = std::ldexp(w.low, -r.exponent);  // in the scale of 1 + fraction
    r.exponent += static_cast<int>(w.exponent);
    return LogOfReduced(r, lost);
}

// Below this log(n!) comes from n! itself; above, from Stirling's series.
constexpr std::uint64_t kFactorialTableSize = 1024;

const std::array<double, kFactorialTableSize>& LogFactorialTable() {
    static const std::array<double, kFactorialTableSize> table = [] {
        std::array<double, kFactorialTableSize> logs{};
        Wide factorial;  // 1
        for (std::size_t n = 1; n < logs.size(); ++n) {
            factorial = Multiply(factorial, Widen(static_cast<double>(n)));
            logs[n] = LogOfWide(factorial);
        }
        return logs;
    }();
    return table;
}

}  // namespace

double Log(double x) {
    if (std::isnan(x))
        return x;
    if (x < 0)
        return kNaN;
    if (x == 0)
        return -kInfinity;
    if (x == kInfinity)
        return x;
    int scale = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= 0x1p54;
        scale = -54;
    }
    Reduced r = Reduce(x);
    r.exponent += scale;
    return LogOfReduced(r, 0);
}

double Log1p(double x) {
    if (std::isnan(x))
        return x;
    if (x < -1)
        return kNaN;
    if (x == -1)
        return -kInfinity;
    if (x == kInfinity)
        return x;
    // x - x^2/2 rounds to x (and keeps the sign of a zero).
    if (std::abs(x) < 0x1p-54)
        return x;
    // 1 + x and what its rounding lost, exactly (Knuth's two-sum).
    double u = 0, lost = 0;
    ExactSum(1, x, u, lost);
    const Reduced r = Reduce(u);
    return LogOfReduced(r, lost * std::ldexp(1.0, -r.exponent));
}

double Exp(double x) {
    if (std::isnan(x))
        return x;
    if (x > 710)
        return kInfinity;
    if (x < -746)
        return 0;
    // x = k ln 2 + r, |r| <= ln 2 / 2; high - low is r to about 2^-90.
    const double k = std::floor(x * kInverseLn2 + 0.5);
    const double high = x - k * kLn2High;
    const double low = k * kLn2Low;
    const double r = high - low;
    const double rLost = (high - r) - low;
    double tail = kExpTerms.back();
    for (std::size_t j = kExpTerms.size() - 1; j-- > 0;)
        tail = tail * r + kExpTerms[j];
    tail *= r * r;  // e^r - 1 - r, to r^14 / 14!
    // 1 + r by two-sum, so that the sum of the parts is rounded once.
    double head = 0, headLost = 0;
    ExactSum(1, r, head, headLost);
    const double y = head + (headLost + (tail + rLost * head));
    return TimesPowerOfTwo(y, static_cast<std::int64_t>(k));
}

double PowInt(double base, std::uint64_t exponent) {
    if (exponent == 0)
        return 1;
    if (std::isnan(base))
        return base;
    if (base == 0 || std::isinf(base))
        return exponent % 2 == 1 ? base : base * base;
    Wide result;  // 1
    Wide square = Widen(base);
    while (true) {
        if (exponent % 2 == 1)
            result = Multiply(result, square);
        exponent /= 2;
        if (exponent == 0)
            break;
        square = Multiply(square, square);
    }
    return TimesPowerOfTwo(result.high + result.low, result.exponent);
}

double LogFactorial(std::uint64_t n) {
    if (n < kFactorialTableSize)
        return LogFactorialTable()[n];
    // log n! = (n + 1/2) log n - n + log(2 pi) / 2 + 1/(12n) - 1/(360n^3) + 1/(1260n^5) - ...;
    // the next term is below 2^-60 of the result from n = 1024 on.
    const auto x = static_cast<double>(n);
    const double inverseSquare = 1 / (x * x);
    const double series = (1.0 / 12 - (1.0 / 360 - inverseSquare / 1260) * inverseSquare) / x;
    // log n to about 2^-60 as logHigh + logLow, and (n + 1/2) log n - n summed exactly but for
    // the last small terms, so that the result is rounded about once.
    const Reduced r = Reduce(x);
    const double k = r.exponent;
    double logHigh = 0, logLow = 0;
    ExactSum(k * kLn2High, r.fraction, logHigh, logLow);
    logLow += LogOnePlusTail(r.fraction, k * kLn2Low);
    const double factor = x + 0.5;
    double product = 0, productLow = 0;
    ExactProduct(factor, logHigh, product, productLow);
    double difference = 0, differenceLow = 0;
    ExactSum(product, -x, difference, differenceLow);
    return difference + (differenceLow + (productLow + (factor * logLow + (kHalfLog2Pi + series))));
}

}  // namespace backtest
