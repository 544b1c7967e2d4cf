// The digits of every real field against the formatter they replaced
// (run/format_reference.h: snprintf to 40 or 800 digits, cut by hand): the
// same text for millions of values, random and chosen, through every real
// edit (F, E with scale factors and exponent digits, G, the number rule of the
// report helpers, list-directed reals).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "run/format.h"
#include "run/format_reference.h"

// The sanitizer build runs unoptimised and instrumented: it checks a
// twentieth of the random values (every chosen value stays).
#if defined(__SANITIZE_ADDRESS__)
#define KELMO_FORMAT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELMO_FORMAT_SANITIZED 1
#endif
#endif
#ifdef KELMO_FORMAT_SANITIZED
constexpr int kRandomPerTest = 25'000;
#else
constexpr int kRandomPerTest = 500'000;
#endif

namespace kelmo {
namespace {

enum class Edit { F, E, G, Number, SNumber, List };

struct RealEdit {
  Edit edit;
  int w = 0, d = 0, scale = 0, e = 0;
};

std::string describe(const RealEdit& r) {
  static const char* names[] = {"F", "E", "G", "WREAL", "SREAL", "list"};
  return std::string(names[static_cast<int>(r.edit)]) + " w=" + std::to_string(r.w) + " d=" + std::to_string(r.d) +
         " scale=" + std::to_string(r.scale) + " e=" + std::to_string(r.e);
}

std::string fresh(const RealEdit& r, double x) {
  switch (r.edit) {
    case Edit::F:
      return editF(x, r.w, r.d);
    case Edit::E:
      return editE(x, r.w, r.d, r.scale, r.e);
    case Edit::G:
      return editG(x, r.w, r.d, r.scale);
    case Edit::Number:
      return numberText(x, r.w, r.d);
    case Edit::SNumber:
      return snumberText(x, r.w, r.d);
    case Edit::List:
      return listDirected({x});
  }
  return {};
}

std::string old(const RealEdit& r, double x) {
  switch (r.edit) {
    case Edit::F:
      return reference::fixedField(x, r.w, r.d);
    case Edit::E:
      return reference::expField(x, r.w, r.d, r.scale, r.e);
    case Edit::G:
      return reference::generalField(x, r.w, r.d, r.scale);
    case Edit::Number:
      return reference::numberText(x, r.w, r.d);
    case Edit::SNumber:
      return reference::snumberText(x, r.w, r.d);
    case Edit::List:
      return " " + reference::expField(x, 16, 8, 1, 2);
  }
  return {};
}

// Compares and counts; reports the first few differences only.
class Comparer {
 public:
  void check(const RealEdit& r, double x) {
    ++count_;
    const std::string a = fresh(r, x);
    const std::string b = old(r, x);
    if (a == b) return;
    if (++failures_ <= 20) {
      char hex[64];
      std::snprintf(hex, sizeof hex, "%a", x);
      ADD_FAILURE() << describe(r) << " of " << hex << ": \"" << a << "\" instead of \"" << b << "\"";
    }
  }
  long count() const { return count_; }
  long failures() const { return failures_; }

 private:
  long count_ = 0;
  long failures_ = 0;
};

// Fields wide enough to show every digit (and the widths and precisions of
// the reports' layouts), for the chosen values.
std::vector<RealEdit> allEdits() {
  std::vector<RealEdit> out;
  for (int d = 0; d <= 17; ++d) {
    out.push_back({Edit::F, 0, d});        // minimal width: every integer digit
    out.push_back({Edit::F, d + 9, d});    // values up to 10**7
    out.push_back({Edit::F, d + 3, d});    // below 100: the leading zero comes and goes
    for (int k : {-1, 0, 1, 2}) {
      out.push_back({Edit::E, d + 9, d, k, 0});
      out.push_back({Edit::G, d + 9, d, k, 0});
    }
    out.push_back({Edit::E, d + 9, d, 1, 3});
  }
  const int layoutF[][2] = {{10, 4}, {10, 2}, {10, 3}, {11, 4}, {12, 5}, {8, 2}, {9, 3}, {12, 3}, {5, 2}, {10, 1},
                            {10, 0}, {13, 4}, {12, 4}};
  for (auto [w, d] : layoutF) out.push_back({Edit::F, w, d});
  const int layoutE[][2] = {{13, 5}, {18, 10}, {11, 4}, {12, 4}, {16, 4}, {10, 2}, {15, 7}, {10, 3}, {14, 6},
                            {17, 4}, {11, 2}, {20, 3}, {18, 4}, {9, 2}, {9, 1}, {19, 4}, {17, 6}, {12, 5}};
  for (auto [w, d] : layoutE) {
    out.push_back({Edit::E, w, d, 0, 0});
    out.push_back({Edit::E, w, d, 1, 0});
  }
  const int layoutG[][2] = {{12, 5}, {15, 8}, {12, 4}, {20, 8}, {18, 8}, {16, 8}};
  for (auto [w, d] : layoutG) {
    out.push_back({Edit::G, w, d, 0, 0});
    out.push_back({Edit::G, w, d, 1, 0});
  }
  for (int n = 1; n <= 12; ++n) {
    for (int w : {n + 6, n + 8, n + 10}) {
      out.push_back({Edit::Number, w, n});
      out.push_back({Edit::SNumber, w, n});
    }
  }
  out.push_back({Edit::List});
  return out;
}

// One edit drawn from the whole range of widths, precisions and scale factors.
RealEdit randomEdit(std::mt19937_64& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (pick(0, 5)) {
    case 0: {
      const int d = pick(0, 17);
      const int w = pick(0, 3) == 0 ? 0 : pick(1, d + 12);
      return {Edit::F, w, d};
    }
    case 1: {
      const int d = pick(0, 17);
      return {Edit::E, pick(1, d + 10), d, pick(-2, 3), pick(0, 3)};
    }
    case 2: {
      const int d = pick(0, 17);
      return {Edit::G, pick(1, d + 10), d, pick(-1, 2)};
    }
    case 3: {
      const int n = pick(1, 12);
      return {Edit::Number, pick(n + 2, n + 12), n};
    }
    case 4: {
      const int n = pick(1, 12);
      return {Edit::SNumber, pick(n + 2, n + 12), n};
    }
    default:
      return {Edit::List};
  }
}

double pow2(int e) { return std::ldexp(1.0, e); }

// Values exactly half way between two neighbours at some printed place: odd
// multiples of 2**(q-1) (times 5**q above the units), with their neighbours.
std::vector<double> ties() {
  std::vector<double> out;
  const std::uint64_t odds[] = {1, 3, 5, 7, 9, 11, 13, 15, 19, 25, 99, 125, 625, 999, 1001, 3125, 9999, 12345, 99999,
                                123456789, 999999999, 4503599627370495ULL};
  for (int q = -25; q <= 0; ++q) {
    for (std::uint64_t m : odds) {
      const double x = static_cast<double>(m) * pow2(q - 1);
      out.insert(out.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)});
    }
  }
  std::uint64_t p5 = 1;
  for (int q = 1; q <= 22; ++q) {
    p5 *= 5;
    for (std::uint64_t m : {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{7}, std::uint64_t{19}}) {
      if (m * p5 >= (std::uint64_t{1} << 53)) continue;
      const double x = static_cast<double>(m * p5) * pow2(q - 1);
      out.insert(out.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)});
    }
  }
  return out;
}

// Powers of ten, the values that round up to them at every precision
// (9.5, 9.95, ... times 10**k), decimal ties that are not exact in binary
// (0.35, 1.005) and the bounds of each field width, with their neighbours.
std::vector<double> decimalEdges() {
  std::vector<double> parsed;
  for (int k = -324; k <= 308; ++k) {
    const std::string e = "e" + std::to_string(k);
    parsed.push_back(std::strtod(("1" + e).c_str(), nullptr));
    parsed.push_back(std::strtod(("5" + e).c_str(), nullptr));
    std::string nines = "9.";
    for (int digits = 1; digits <= 17; ++digits) {
      parsed.push_back(std::strtod((nines + "5" + e).c_str(), nullptr));
      parsed.push_back(std::strtod((nines + "49999999999999999" + e).c_str(), nullptr));
      nines += "9";
    }
  }
  for (int d = 0; d <= 12; ++d) {
    for (const char* body : {"0.35", "1.005", "2.675", "0.125", "1016.65625", "0.045", "99.995", "0.5"}) {
      parsed.push_back(std::strtod((std::string(body) + "e-" + std::to_string(d)).c_str(), nullptr));
    }
  }
  std::vector<double> out;
  for (double x : parsed) {
    double lo = x, hi = x;
    out.push_back(x);
    for (int i = 0; i < 2; ++i) {
      lo = std::nextafter(lo, 0.0);
      hi = std::nextafter(hi, std::numeric_limits<double>::infinity());
      out.insert(out.end(), {lo, hi});
    }
  }
  return out;
}

// Zeros, extremes, subnormals, non-finite values and the bounds the number
// rule tests (1e-50, the single-precision powers of ten).
std::vector<double> specials() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> out = {0.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             inf,
                             DBL_MIN,
                             DBL_TRUE_MIN,
                             DBL_MAX,
                             2 * DBL_TRUE_MIN,
                             3 * DBL_TRUE_MIN,
                             DBL_MIN - DBL_TRUE_MIN,
                             std::nextafter(DBL_MAX, 0.0),
                             std::nextafter(DBL_MIN, 1.0),
                             1e-50,
                             std::nextafter(1e-50, 0.0),
                             std::nextafter(1e-50, 1.0),
                             4.9406564584124654e-320,
                             1.5e-323,
                             0.5,
                             1.0,
                             1.5};
  for (int k = -45; k <= 38; ++k) {
    const double b = static_cast<double>(static_cast<float>(std::pow(10.0, k)));
    out.insert(out.end(), {b, std::nextafter(b, 0.0), std::nextafter(b, inf)});
  }
  return out;
}

// Every chosen value, and its negative, through every edit of allEdits(), or
// through `sample` of them drawn at random and as many random edits.
void checkChosen(const std::vector<double>& values, Comparer& cmp, int sample = 0) {
  const std::vector<RealEdit> edits = allEdits();
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::size_t> anyEdit(0, edits.size() - 1);
  for (double v : values) {
    for (double x : {v, -v}) {
      if (sample == 0) {
        for (const RealEdit& r : edits) cmp.check(r, x);
        continue;
      }
      for (int i = 0; i < sample; ++i) {
        cmp.check(edits[anyEdit(rng)], x);
        cmp.check(randomEdit(rng), x);
      }
    }
  }
}

TEST(FormatDigits, TiesAndTheirNeighbours) {
  Comparer cmp;
  checkChosen(ties(), cmp, 24);
  EXPECT_EQ(cmp.failures(), 0) << "of " << cmp.count();
}

TEST(FormatDigits, PowersOfTenCarriesAndFieldBounds) {
  Comparer cmp;
  checkChosen(decimalEdges(), cmp, 2);
  // The largest and smallest values each fixed field holds: 10**(w-d-1)
  // less half a unit of the last place (with a sign: one column less), and
  // half a unit of the last place itself.
  for (int d = 0; d <= 10; ++d) {
    for (int w = d + 1; w <= d + 12; ++w) {
      for (int intDigits : {w - d - 1, w - d - 2}) {
        if (intDigits < 0) continue;
        const double x = std::pow(10.0, intDigits) - 0.5 * std::pow(10.0, -d);
        const double half = 0.5 * std::pow(10.0, -d);
        for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300), half, std::nextafter(half, 0.0),
                         std::nextafter(half, 1.0)}) {
          for (double s : {y, -y}) {
            cmp.check({Edit::F, w, d}, s);
          }
        }
      }
    }
  }
  EXPECT_EQ(cmp.failures(), 0) << "of " << cmp.count();
}

TEST(FormatDigits, ZerosExtremesSubnormalsAndNonFinite) {
  Comparer cmp;
  checkChosen(specials(), cmp);
  // Negative zero keeps its sign where the field shows it.
  EXPECT_EQ(editF(-0.0, 6, 2), " -0.00");
  EXPECT_EQ(cmp.failures(), 0) << "of " << cmp.count();
}

// Random values of four kinds, each through one random edit.
void checkRandom(std::uint64_t seed, double (*draw)(std::mt19937_64&)) {
  std::mt19937_64 rng(seed);
  Comparer cmp;
  for (int i = 0; i < kRandomPerTest; ++i) {
    const double x = draw(rng);
    cmp.check(randomEdit(rng), x);
  }
  EXPECT_EQ(cmp.failures(), 0) << "of " << cmp.count();
}

TEST(FormatDigits, RandomBitPatterns) {
  checkRandom(1, [](std::mt19937_64& rng) {
    double x;
    do {
      x = std::bit_cast<double>(rng());
    } while (std::isnan(x));
    return x;
  });
}

TEST(FormatDigits, RandomMagnitudesOfTheReports) {
  checkRandom(2, [](std::mt19937_64& rng) {
    const double e = std::uniform_real_distribution<double>(-12.0, 12.0)(rng);
    const double x = std::pow(10.0, e);
    return (rng() & 1) ? -x : x;
  });
}

TEST(FormatDigits, RandomShortDecimals) {
  // k / 10**j: a decimal that binary cannot hold, just beside a printed tie.
  checkRandom(3, [](std::mt19937_64& rng) {
    const auto k = static_cast<double>(std::uniform_int_distribution<int>(0, 2'000'000)(rng));
    const int j = std::uniform_int_distribution<int>(0, 9)(rng);
    const double x = k / std::pow(10.0, j);
    return (rng() & 1) ? -x : x;
  });
}

TEST(FormatDigits, RandomTies) {
  // Odd multiples of 2**(q-1): exact ties at the place 10**q for q <= 0, and
  // their neighbours one unit in the last binary place away.
  checkRandom(4, [](std::mt19937_64& rng) {
    const int bits = std::uniform_int_distribution<int>(1, 53)(rng);
    const std::uint64_t m = (rng() >> (64 - bits)) | 1;
    const int q = std::uniform_int_distribution<int>(-40, 0)(rng);
    double x = static_cast<double>(m) * pow2(q - 1);
    const int side = std::uniform_int_distribution<int>(-1, 1)(rng);
    if (side != 0) x = std::nextafter(x, side < 0 ? 0.0 : 1e300);
    return (rng() & 1) ? -x : x;
  });
}

}  // namespace
}  // namespace kelmo
