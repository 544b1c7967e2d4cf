#include "run/numtext.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kelmo {

namespace {

// The blanks strtod and strtol skip in the C locale.
bool isCBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the unsigned decimal number [first, last) (digits with an optional
// point, then an optional exponent), which is not zero, is at least 1 in
// magnitude: the power of ten of its first nonzero digit plus its exponent.
bool atLeastOne(const char* first, const char* last) {
  const char* q = first;
  const char* intStart = q;
  while (q < last && isDigit(*q)) ++q;
  const char* intEnd = q;
  const char* fracStart = q;
  const char* fracEnd = q;
  if (q < last && *q == '.') {
    fracStart = ++q;
    while (q < last && isDigit(*q)) ++q;
    fracEnd = q;
  }
  std::int64_t power = 0;
  const char* d = intStart;
  while (d < intEnd && *d == '0') ++d;
  if (d < intEnd) {
    power = intEnd - d - 1;
  } else {
    d = fracStart;
    while (d < fracEnd && *d == '0') ++d;
    power = -(d - fracStart) - 1;
  }
  std::int64_t exp = 0;
  if (q < last && (*q == 'e' || *q == 'E')) {
    ++q;
    bool neg = false;
    if (q < last && (*q == '+' || *q == '-')) neg = *q++ == '-';
    for (; q < last && isDigit(*q); ++q)
      if (exp < 1000000000) exp = exp * 10 + (*q - '0');
    if (neg) exp = -exp;
  }
  return power + exp >= 0;
}

}  // namespace

std::string gText(double x, int precision) {
  if (precision < 0) precision = 6;  // as printf takes a negative precision
  // At most `precision` digits, a sign, "0." and three zeros, or a point
  // and an exponent of three digits.
  std::string s(static_cast<std::size_t>(precision) + 16, '\0');
  const std::to_chars_result r =
      std::to_chars(s.data(), s.data() + s.size(), x, std::chars_format::general, precision);
  s.resize(r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - s.data()) : 0);
  return s;
}

std::size_t readCReal(std::string_view s, double& x) {
  x = 0.0;
  std::size_t i = 0;
  while (i < s.size() && isCBlank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  // from_chars reads the unsigned rest: it would take a second '-'.
  if (i >= s.size() || s[i] == '+' || s[i] == '-') return 0;
  const char* first = s.data() + i;
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(first, s.data() + s.size(), v);
  if (r.ec == std::errc::invalid_argument) return 0;
  if (r.ec == std::errc::result_out_of_range) v = atLeastOne(first, r.ptr) ? HUGE_VAL : 0.0;
  x = neg ? -v : v;
  return static_cast<std::size_t>(r.ptr - s.data());
}

std::size_t readCLong(std::string_view s, long& v) {
  v = 0;
  std::size_t i = 0;
  while (i < s.size() && isCBlank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::size_t end = i;
  while (end < s.size() && isDigit(s[end])) ++end;
  if (end == i) return 0;
  unsigned long long m = 0;
  const std::from_chars_result r = std::from_chars(s.data() + i, s.data() + end, m);
  constexpr auto kMax = static_cast<unsigned long long>(LONG_MAX);
  if (r.ec != std::errc() || m > kMax + (neg ? 1 : 0)) {
    v = neg ? LONG_MIN : LONG_MAX;
  } else if (neg) {
    v = m == kMax + 1 ? LONG_MIN : -static_cast<long>(m);
  } else {
    v = static_cast<long>(m);
  }
  return end;
}

}  // namespace kelmo
