// Numbers to text and back in the C locale's forms while the process runs
// under a decimal-comma locale, as in a front end that set its user's
// locale: "%g" texts with a point, and strtod's and strtol's readings of the
// C locale, a decimal comma ending the number.
#include "run/numtext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "run/decimal_comma.h"

namespace kelmo {
namespace {

TEST(NumText, GTextIsPrintfsInTheCLocale) {
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::AlsoCxxGlobal);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    int precision;
    const char* text;
  } rows[] = {
      {1e30, 6, "1e+30"},
      {0.0001, 6, "0.0001"},
      {0.00001, 6, "1e-05"},
      {123456.7, 6, "123457"},
      {1234567.0, 6, "1.23457e+06"},  // no digit grouping either
      {-1.5, 3, "-1.5"},
      {0.1, 17, "0.10000000000000001"},
      {1.0 / 3.0, 10, "0.3333333333"},
      {100000.00001, 6, "100000"},
      {-0.0, 6, "-0"},
      {kInf, 6, "inf"},
      {-kInf, 6, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
      {std::numeric_limits<double>::denorm_min(), 6, "4.94066e-324"},
      {std::numeric_limits<double>::max(), 17, "1.7976931348623157e+308"},
      {2.5, 0, "2"},            // precision 0 is 1
      {1.0 / 3.0, -1, "0.333333"},  // a negative precision is 6
  };
  for (const auto& r : rows) EXPECT_EQ(gText(r.x, r.precision), r.text) << r.x << " at " << r.precision;
}

TEST(NumText, ReadCRealReadsAsStrtodInTheCLocale) {
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::CLibrary);
  constexpr double kHuge = HUGE_VAL;
  const struct {
    const char* text;
    double value;
    std::size_t used;
  } rows[] = {
      {"1.5", 1.5, 3},
      {"1,5", 1.0, 1},  // the comma ends the number
      {" \t+2.5E+03", 2500.0, 10},
      {"-.5e-3", -0.0005, 6},
      {"5.", 5.0, 2},
      {"1.5E", 1.5, 3},  // an exponent without digits is not read
      {"0.32016E-118", 0.32016e-118, 12},
      {"1e400", kHuge, 5},
      {"-1.7977e308", -kHuge, 11},
      {"0.01e311", kHuge, 8},
      {"1e-400", 0.0, 6},
      {"123e-330", 0.0, 8},
      {"10000e-327", 1e-323, 10},  // a subnormal is read
      {"inf", kHuge, 3},
      {"-Infinity", -kHuge, 9},
      {"0x10", 0.0, 1},  // decimal only
      {"", 0.0, 0},
      {"  ", 0.0, 0},
      {"-", 0.0, 0},
      {"+-1", 0.0, 0},
      {"--1", 0.0, 0},
      {"E5", 0.0, 0},
      {",5", 0.0, 0},
  };
  for (const auto& r : rows) {
    double x = -7.0;
    EXPECT_EQ(readCReal(r.text, x), r.used) << '"' << r.text << '"';
    EXPECT_EQ(x, r.value) << '"' << r.text << '"';
  }
  double x = 1.0;
  EXPECT_EQ(readCReal("-1e-400", x), 7u);
  EXPECT_TRUE(x == 0.0 && std::signbit(x));
  EXPECT_EQ(readCReal("nan", x), 3u);
  EXPECT_TRUE(std::isnan(x));
}

TEST(NumText, ReadCLongReadsAsStrtolInTheCLocale) {
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::CLibrary);
  const struct {
    const char* text;
    long value;
    std::size_t used;
  } rows[] = {
      {"42", 42, 2},
      {"  +7", 7, 4},
      {"-13", -13, 3},
      {"1.234", 1, 1},  // no digit grouping
      {"12ab", 12, 2},
      {"99999999999999999999", LONG_MAX, 20},
      {"-99999999999999999999", LONG_MIN, 21},
      {"", 0, 0},
      {"-", 0, 0},
      {"+-3", 0, 0},
      {"x1", 0, 0},
  };
  for (const auto& r : rows) {
    long v = -7;
    EXPECT_EQ(readCLong(r.text, v), r.used) << '"' << r.text << '"';
    EXPECT_EQ(v, r.value) << '"' << r.text << '"';
  }
}

}  // namespace
}  // namespace kelmo
