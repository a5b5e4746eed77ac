// Logarithms, exponentials and powers that give the same bits on every system.
//
// The C runtimes of Linux and Windows round std::log, std::exp, std::pow and std::lgamma
// differently in the last bits, and the report's probabilities would differ with them. These are
// built from + - * / and frexp/ldexp alone, which IEEE 754 rounds the same everywhere (the
// library compiles with -ffp-contract=off, so no a * b + c becomes a fused multiply-add on one
// system and not on another).
//
// Accuracy against the exact values, measured over millions of arguments of every size: Log
// 0.72 ulp, Log1p 0.82, Exp 0.61 (0.74 where the result is subnormal), PowInt 0.5 (0.74 where
// subnormal: products are kept to about 104 bits), LogFactorial 0.51 (exact products below
// 1024!, a Stirling series in extended precision above).
#pragma once

#include <cstdint>

namespace backtest {

// The natural logarithm: -inf at 0, NaN below it.
double Log(double x);

// log(1 + x), exact to the last bits for x near 0: -inf at -1, NaN below it.
double Log1p(double x);

// e^x: 0 below about -745.13, +inf above about 709.78.
double Exp(double x);

// base^exponent by repeated squaring; 1 for exponent 0 whatever the base.
double PowInt(double base, std::uint64_t exponent);

// log(n!) = lgamma(n + 1), for n up to 2^52 (above that n is rounded to a double).
double LogFactorial(std::uint64_t n);

}  // namespace backtest
