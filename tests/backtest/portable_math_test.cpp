// The portable logarithms, exponentials and powers against the C library's long double ones,
// in units in the last place of a double, and their edge values.
#include "backtest/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Limits = std::numeric_limits<double>;
constexpr double kInfinity = Limits::infinity();

// Where long double is wider than double its functions are a reference to well within our
// error; where it is not, they are themselves off by up to an ulp.
constexpr double kBound = std::numeric_limits<long double>::digits > 60 ? 1.0 : 2.0;

// |got - want| in units in the last place of want rounded to a double.
double UlpError(double got, long double want) {
    const auto rounded = static_cast<double>(want);
    if (std::isnan(rounded) || std::isinf(rounded) || rounded == 0 || got == 0 || std::isinf(got) ||
        std::isnan(got))
        return got == rounded || (std::isnan(got) && std::isnan(rounded)) ? 0 : kInfinity;
    int exponent = 0;
    std::frexp(rounded, &exponent);
    const double ulp =
        std::ldexp(1.0, std::max(exponent - Limits::digits, Limits::min_exponent - Limits::digits));
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want)) / ulp;
}

// Logarithmically spread positive arguments from 2^low to 2^high, the same on every run.
std::vector<double> Spread(int low, int high, int count) {
    std::mt19937_64 bits(20261215);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const double mantissa = 1 + static_cast<double>(bits() >> 11) * 0x1p-53;
        values.push_back(std::ldexp(
            mantissa, low + static_cast<int>(bits() % static_cast<std::uint64_t>(high - low + 1))));
    }
    return values;
}

struct Accuracy {
    std::string name;
    std::function<double(double)> ours;
    std::function<long double(long double)> reference;
    std::vector<double> arguments;
};

std::vector<Accuracy> AccuracyCases() {
    std::vector<double> logArguments = Spread(-1074, 1023, 20000);
    logArguments.insert(logArguments.end(),
                        {Limits::denorm_min(), Limits::min(), Limits::max(), 0.5, 1.0,
                         std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0), 0.70710678118654746,
                         0.70710678118654757, 1.4142135623730951, 2, 10, 0.271, 0.729});
    std::vector<double> log1pArguments;
    for (const double x : Spread(-70, 0, 20000)) {
        log1pArguments.push_back(x);
        log1pArguments.push_back(-x / 2);  // down to -1/2
    }
    for (const double x : Spread(-53, -1, 4000))
        log1pArguments.push_back(x - 1);  // -1/2 to just above -1
    log1pArguments.insert(log1pArguments.end(),
                          {0x1p-54, -0x1p-54, 0x1p-53, std::nextafter(-1.0, 0.0), 0.41421356,
                           -0.29289321, 1e300, Limits::max(), -0.271, -0.729});
    std::vector<double> expArguments;
    for (const double x : Spread(-60, 9, 20000)) {
        if (x < 710)
            expArguments.push_back(x);
        if (x < 745)
            expArguments.push_back(-x);
    }
    expArguments.insert(expArguments.end(),
                        {0.0, 1.0, -1.0, 709.78, 709.782712893384, -708.39, -708.40, -744.44,
                         -745.13, -745.1332191019412, 0.5 * std::numbers::ln2, 1e-300});
    return {
        {"Log", backtest::Log, [](long double x) { return std::log(x); }, logArguments},
        {"Log1p", backtest::Log1p, [](long double x) { return std::log1p(x); }, log1pArguments},
        {"Exp", backtest::Exp, [](long double x) { return std::exp(x); }, expArguments},
    };
}

void PrintTo(const Accuracy& a, std::ostream* out) {
    *out << a.name;
}

class WithinAnUlp : public testing::TestWithParam<Accuracy> {};

TEST_P(WithinAnUlp, OfTheLongDoubleFunction) {
    const Accuracy& a = GetParam();
    for (const double x : a.arguments) {
        const double got = a.ours(x);
        const long double want = a.reference(x);
        EXPECT_LE(UlpError(got, want), kBound)
            << a.name << "(" << x << ") = " << got << ", not " << static_cast<double>(want);
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, WithinAnUlp, testing::ValuesIn(AccuracyCases()),
                         [](const auto& test) { return test.param.name; });

TEST(PortableMath, EdgeValues) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    const double nan = Limits::quiet_NaN();
    const Case cases[] = {
        {"Log(0)", backtest::Log(0.0), -kInfinity},
        {"Log(-0)", backtest::Log(-0.0), -kInfinity},
        {"Log(1)", backtest::Log(1.0), 0.0},
        {"Log(inf)", backtest::Log(kInfinity), kInfinity},
        {"Log(-1)", backtest::Log(-1.0), nan},
        {"Log(nan)", backtest::Log(nan), nan},
        {"Log1p(-1)", backtest::Log1p(-1.0), -kInfinity},
        {"Log1p(-2)", backtest::Log1p(-2.0), nan},
        {"Log1p(0)", backtest::Log1p(0.0), 0.0},
        {"Log1p(tiny)", backtest::Log1p(1e-300), 1e-300},
        {"Log1p(subnormal)", backtest::Log1p(-Limits::denorm_min()), -Limits::denorm_min()},
        {"Log1p(inf)", backtest::Log1p(kInfinity), kInfinity},
        {"Exp(0)", backtest::Exp(0.0), 1.0},
        {"Exp(-inf)", backtest::Exp(-kInfinity), 0.0},
        {"Exp(inf)", backtest::Exp(kInfinity), kInfinity},
        {"Exp(-746)", backtest::Exp(-746.0), 0.0},
        {"Exp(-745.2)", backtest::Exp(-745.2), 0.0},
        {"Exp(-745)", backtest::Exp(-745.0), Limits::denorm_min()},
        {"Exp(709.79)", backtest::Exp(709.79), kInfinity},
        {"Exp(nan)", backtest::Exp(nan), nan},
        {"PowInt(nan, 0)", backtest::PowInt(nan, 0), 1.0},
        {"PowInt(nan, 1)", backtest::PowInt(nan, 1), nan},
        {"PowInt(0, 0)", backtest::PowInt(0.0, 0), 1.0},
        {"PowInt(0, 5)", backtest::PowInt(0.0, 5), 0.0},
        {"PowInt(-inf, 3)", backtest::PowInt(-kInfinity, 3), -kInfinity},
        {"PowInt(-inf, 2)", backtest::PowInt(-kInfinity, 2), kInfinity},
        {"PowInt(-2, 3)", backtest::PowInt(-2.0, 3), -8.0},
        {"PowInt(2, 1023)", backtest::PowInt(2.0, 1023), 0x1p1023},
        {"PowInt(2, 1024)", backtest::PowInt(2.0, 1024), kInfinity},
        {"PowInt(-2, 1025)", backtest::PowInt(-2.0, 1025), -kInfinity},
        {"PowInt(0.5, 1074)", backtest::PowInt(0.5, 1074), Limits::denorm_min()},
        {"PowInt(0.5, 1075)", backtest::PowInt(0.5, 1075), 0.0},  // a tie, to even
        {"PowInt(-1, 2^63 + 1)", backtest::PowInt(-1.0, (std::uint64_t{1} << 63) + 1), -1.0},
        {"PowInt(0.729, 2^64 - 1)", backtest::PowInt(0.729, ~std::uint64_t{0}), 0.0},
        {"PowInt(1.5, 2^64 - 1)", backtest::PowInt(1.5, ~std::uint64_t{0}), kInfinity},
        {"PowInt(subnormal, 1)", backtest::PowInt(Limits::denorm_min(), 1), Limits::denorm_min()},
        {"PowInt(max, 1)", backtest::PowInt(Limits::max(), 1), Limits::max()},
        {"LogFactorial(0)", backtest::LogFactorial(0), 0.0},
        {"LogFactorial(1)", backtest::LogFactorial(1), 0.0},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            EXPECT_EQ(c.got, c.want) << c.what;
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what;
        }
    }
    // The sign of a zero goes through.
    EXPECT_TRUE(std::signbit(backtest::Log1p(-0.0)));
    EXPECT_TRUE(std::signbit(backtest::PowInt(-0.0, 3)));
    EXPECT_FALSE(std::signbit(backtest::PowInt(-0.0, 2)));
}

TEST(PowInt, CorrectlyRoundedWhereThePowerIsAnInteger) {
    // base^n below 2^64 is exact in 64 bits, and its conversion to double is correctly rounded.
    // 3^34 lies halfway between two doubles and goes to the even one; 13^17 is one that plain
    // squaring in doubles rounds the wrong way.
    for (const std::uint64_t base : {3u, 7u, 13u}) {
        std::uint64_t power = 1;
        for (std::uint64_t n = 0; power <= ~std::uint64_t{0} / base; ++n) {
            const auto b = static_cast<double>(base);
            const auto want = static_cast<double>(power);
            EXPECT_EQ(backtest::PowInt(b, n), want) << base << "^" << n;
            EXPECT_EQ(backtest::PowInt(-b, n), n % 2 == 1 ? -want : want) << base << "^" << n;
            power *= base;
        }
    }
}

// e^(n log base) in long double: pow itself is not to be trusted in every C library (MinGW's
// powl is off by tens of ulps). With a 64-bit logarithm the product is off by at most 709 * 2^-64,
// about 0.35 ulp of the result, which the bound allows for.
long double PowReference(double base, long double exponent) {
    return std::exp(exponent * std::log(static_cast<long double>(base)));
}

TEST(PowInt, WithinAnUlpOfTheLongDoubleExponentialForLongRuns) {
    if (std::numeric_limits<long double>::digits < 64)
        GTEST_SKIP() << "long double is no wider than double here";
    std::mt19937_64 bits(7);
    for (int i = 0; i < 20000; ++i) {
        // Chances of a miss as the run lengths and the tail of the miss-run law take them, and
        // bases above 1, with exponents up to ten million.
        const double base = 0.5 + static_cast<double>(bits() >> 11) * 0x1p-53;
        const std::uint64_t exponent = bits() % (i % 2 == 0 ? 2000 : 10'000'000);
        const long double want = PowReference(base, static_cast<long double>(exponent));
        if (std::fabs(want) < Limits::min())
            continue;  // rounded twice where subnormal; the edge cases above hold those
        EXPECT_LE(UlpError(backtest::PowInt(base, exponent), want), 1.5) << base << "^" << exponent;
    }
    const double nearOne = 1 - 1e-9;
    EXPECT_LE(UlpError(backtest::PowInt(nearOne, 1'000'000'000), PowReference(nearOne, 1e9L)), 1.5);
}

// Sums of long double logarithms with the rounding of each addition carried (Kahan's sum), far
// closer to log n! than a double's ulp for these n.
class LogFactorialSum {
  public:
    void Add(std::uint64_t k) {
        const long double term = std::log(static_cast<long double>(k)) - carried_;
        const long double next = sum_ + term;
        carried_ = (next - sum_) - term;
        sum_ = next;
    }
    long double Value() const { return sum_; }

  private:
    long double sum_ = 0;
    long double carried_ = 0;
};

TEST(LogFactorial, WithinAnUlpOfTheLongDoubleGammaFunction) {
    // Every n of the table of exact products, and the Stirling series above it.
    LogFactorialSum summed;
    for (std::uint64_t n = 2; n <= 20'000; ++n) {
        summed.Add(n);
        EXPECT_LE(UlpError(backtest::LogFactorial(n), summed.Value()), kBound) << n;
    }
    std::mt19937_64 bits(11);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t n = 1000 + bits() % (i % 2 == 0 ? 100'000 : 100'000'000);
        EXPECT_LE(UlpError(backtest::LogFactorial(n), std::lgamma(static_cast<long double>(n) + 1)),
                  kBound)
            << n;
    }
}

}  // namespace
