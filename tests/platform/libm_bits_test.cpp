// The mathematical functions the engine calls return glibc 2.36's bits: the
// Linux build takes them from the C library, the Windows builds from glibc's
// own code built into them (third_party/glibc-libm), so that both builds
// compute the same numbers on the same processor. tests/data/libm_bits.txt
// holds glibc's results (made on Linux by
// third_party/glibc-libm/check/make-fixture) for special values, arguments of
// the engine's ranges, and arguments on which glibc's two builds of a
// function differ (SSE2, and FMA for processors with FMA and AVX2), so that
// the wrong build shows too. The column to expect follows this processor's
// features, read as glibc reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define KELMO_TEST_X86 1
#endif

#ifdef _WIN32
#include "glibc-libm.h"
#endif

namespace kelmo::test {
namespace {

enum class Build { kSse2, kFma, kNone };

// glibc's choice of build on this processor (glibc 2.36,
// sysdeps/x86/cpu-features.c and sysdeps/x86_64/fpu/multiarch/ifunc-*.h):
// the FMA builds when FMA and AVX2 are usable (the processor has them, and
// the system saves the YMM registers: OSXSAVE and bits 1-2 of XCR0); the FMA4
// builds on AMD processors with FMA4 and AVX, which have no column here;
// else the SSE2 ones (AVX alone runs the SSE2 code, VEX encoded). glibc
// reads no features of other vendors' processors than Intel, AMD, Hygon,
// Centaur and Zhaoxin, and takes AVX away from four Zhaoxin models.
Build thisProcessor() {
#ifdef KELMO_TEST_X86
  unsigned max = 0, a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid_max(0, nullptr) == 0) return Build::kSse2;
  __cpuid(0, max, b, c, d);
  const bool intel = b == 0x756e6547 && c == 0x6c65746e && d == 0x49656e69;
  const bool amd = (b == 0x68747541 && c == 0x444d4163 && d == 0x69746e65) ||
                   (b == 0x6f677948 && c == 0x656e6975 && d == 0x6e65476e);
  const bool zhaoxin = (b == 0x746e6543 && c == 0x736c7561 && d == 0x48727561) ||
                       (b == 0x68532020 && c == 0x20206961 && d == 0x68676e61);
  if (!intel && !amd && !zhaoxin) return Build::kSse2;
  unsigned leaf1a = 0, leaf1c = 0, leaf7b = 0;
  __cpuid(1, leaf1a, b, leaf1c, d);
  if (max >= 7) __cpuid_count(7, 0, a, leaf7b, c, d);
  bool avx = false;
  if (leaf1c & bit_OSXSAVE) {
    unsigned lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    avx = (lo & 0x6) == 0x6 && (leaf1c & bit_AVX);
  }
  const bool fma = avx && (leaf1c & bit_FMA);
  bool avx2 = avx && (leaf7b & bit_AVX2);
  if (zhaoxin) {
    unsigned family = (leaf1a >> 8) & 0x0f, model = (leaf1a >> 4) & 0x0f;
    const unsigned extended = (leaf1a >> 12) & 0xf0;
    if (family == 0x0f) {
      family += (leaf1a >> 20) & 0xff;
      model += extended;
    }
    model += extended;
    if ((family == 6 && (model == 0xf || model == 0x19)) || (family == 7 && (model == 0x1b || model == 0x3b)))
      avx = avx2 = false;
  }
  if (fma && avx2) return Build::kFma;
  if (amd && avx) {
    __cpuid(0x80000000, a, b, c, d);
    if (a >= 0x80000001) {
      __cpuid(0x80000001, a, b, c, d);
      if (c & bit_FMA4) return Build::kNone;
    }
  }
  return Build::kSse2;
#else
  return Build::kNone;
#endif
}

// The functions as the engine calls them (a sin and a cos of one angle
// become sincos).
struct Function {
  const char* name;
  double (*unary)(double) = nullptr;
  double (*binary)(double, double) = nullptr;
  void (*pair)(double, double*, double*) = nullptr;
};

const Function kFunctions[] = {
    {"exp", &::exp},
    {"log", &::log},
    {"log10", &::log10},
    {"pow", nullptr, &::pow},
    {"sin", &::sin},
    {"cos", &::cos},
    {"sincos", nullptr, nullptr, &::sincos},
    {"tan", &::tan},
    {"atan", &::atan},
    {"tanh", &::tanh},
    {"hypot", nullptr, &::hypot},
};

// One line of the fixture: results as bits, one word or two (sincos).
struct Case {
  const Function* fn = nullptr;
  double x = 0, y = 0;
  std::string sse2, fma;
  int line = 0;
};

double fromBits(const std::string& hex) {
  const std::uint64_t u = std::strtoull(hex.c_str(), nullptr, 16);
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

std::string bitsOf(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(u));
  return text;
}

std::vector<Case> readFixture() {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/libm_bits.txt");
  std::vector<Case> cases;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    std::string name, x, y;
    Case c;
    fields >> name >> x >> y >> c.sse2 >> c.fma;
    for (const Function& f : kFunctions)
      if (name == f.name) c.fn = &f;
    if (c.fn == nullptr || c.fma.empty()) {
      ADD_FAILURE() << "libm_bits.txt:" << line << ": not a case: " << text;
      continue;
    }
    c.x = fromBits(x);
    c.y = y == "-" ? 0.0 : fromBits(y);
    if (c.fma == "=") c.fma = c.sse2;
    c.line = line;
    cases.push_back(c);
  }
  return cases;
}

std::string evaluate(const Case& c) {
  if (c.fn->unary) return bitsOf(c.fn->unary(c.x));
  if (c.fn->binary) return bitsOf(c.fn->binary(c.x, c.y));
  double s = 0, co = 0;
  c.fn->pair(c.x, &s, &co);
  return bitsOf(s) + "," + bitsOf(co);
}

// Every case against the column of BUILD; the first mismatches listed.
void expectColumn(const std::vector<Case>& cases, Build build) {
  int wrong = 0;
  for (const Case& c : cases) {
    const std::string& want = build == Build::kFma ? c.fma : c.sse2;
    const std::string got = evaluate(c);
    if (got != want && ++wrong <= 10)
      ADD_FAILURE() << "libm_bits.txt:" << c.line << ": " << c.fn->name << "(" << bitsOf(c.x)
                    << (c.fn->binary ? ", " + bitsOf(c.y) : std::string()) << ") is " << got << ", glibc's "
                    << (build == Build::kFma ? "FMA" : "SSE2") << " builds give " << want;
  }
  EXPECT_EQ(wrong, 0) << "of " << cases.size() << " cases";
}

TEST(LibmBits, FixtureHasEveryFunctionAndCasesWhereTheBuildsDiffer) {
  const std::vector<Case> cases = readFixture();
  for (const Function& f : kFunctions) {
    int n = 0, differ = 0;
    for (const Case& c : cases)
      if (c.fn == &f) {
        ++n;
        differ += c.sse2 != c.fma;
      }
    EXPECT_GE(n, 60) << f.name;
    // hypot has one build only.
    if (std::string(f.name) != "hypot") {
      EXPECT_GE(differ, 10) << f.name;
    }
  }
}

TEST(LibmBits, GlibcsResultsForThisProcessor) {
  const Build build = thisProcessor();
  if (build == Build::kNone) GTEST_SKIP() << "glibc would run its FMA4 builds here, which the fixture has no column for";
  expectColumn(readFixture(), build);
}

#ifdef _WIN32
// The port's selection agrees with this test's reading of the processor,
// and each of its builds that this processor runs gives glibc's results for
// that build (glibc_libm_limit_features hides features as glibc's tunable
// glibc.cpu.hwcaps does).
TEST(LibmBits, EachBuildOfThePortGivesGlibcsResults) {
  struct Restore {
    ~Restore() { glibc_libm_limit_features(~0u); }
  } restore;
  const std::vector<Case> cases = readFixture();
  const unsigned features = glibc_libm_features();
  const bool fma = (features & GLIBC_LIBM_FMA) && (features & GLIBC_LIBM_AVX2);
  const bool fma4 = !fma && (features & GLIBC_LIBM_FMA4);
  EXPECT_EQ(fma ? Build::kFma : fma4 ? Build::kNone : Build::kSse2, thisProcessor());

  glibc_libm_limit_features(0);
  EXPECT_EQ(glibc_libm_features(), 0u);
  expectColumn(cases, Build::kSse2);
  glibc_libm_limit_features(GLIBC_LIBM_AVX);
  expectColumn(cases, Build::kSse2);
  if (fma) {
    glibc_libm_limit_features(~0u);
    expectColumn(cases, Build::kFma);
  }
}
#endif

}  // namespace
}  // namespace kelmo::test
