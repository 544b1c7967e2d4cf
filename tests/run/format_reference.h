// The number formatter as it was before the digits came from std::to_chars:
// every value printed to 40 (or, near a tie, 800) digits with snprintf and cut
// by hand. Kept for the tests alone, as the reference the fast digits must
// match character for character.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/f32.h"
#include "run/index.h"

namespace kelmo::reference {

// Decimal digits

// Significant digits of ax > 0 (finite): ax ~ 0.digits x 10**exp, digits[0] != '0'.
struct Sci {
  std::string digits;
  int exp = 0;
};

// `count` correctly rounded significant digits (glibc prints the exact
// expansion, rounded at the last requested digit).
inline Sci sciDigits(double ax, int count) {
  std::vector<char> buf(sz(count) + 32);
  std::snprintf(buf.data(), buf.size(), "%.*e", count - 1, ax);
  Sci s;
  const char* p = buf.data();
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') s.digits.push_back(*p);
  s.exp = std::atoi(p + 1) + 1;
  return s;
}

// Adds one unit in the last place of a digit string; a carry out of the first
// digit prepends a '1'.
inline void incrementDigits(std::string& d) {
  for (std::size_t i = d.size(); i-- > 0;) {
    if (d[i] != '9') {
      ++d[i];
      return;
    }
    d[i] = '0';
  }
  d.insert(d.begin(), '1');
}

// Rounds ax > 0 (finite) to the digit position chosen by keepOf(exp), the
// count of significant digits kept for a value 0.D x 10**exp (it may be zero or
// negative when the cut lies before the first digit). Returns the kept digits
// (empty when the value rounds to zero; one digit longer than keepOf(exp) when
// rounding carried) and the exponent of the unrounded expansion.
template <class KeepOf>
inline Sci roundDigits(double ax, KeepOf keepOf) {
  constexpr int kGuard = 25;  // digits beyond the cut inspected before falling back to the exact expansion
  int count = 40;
  Sci s = sciDigits(ax, count);
  int keep = keepOf(s.exp);
  if (keep + kGuard > count) {
    count = keep + kGuard;
    s = sciDigits(ax, count);
    keep = keepOf(s.exp);
  }
  Sci r;
  r.exp = s.exp;
  if (keep < 0) return r;  // below half a unit of the cut position
  std::string_view tail(s.digits);
  tail.remove_prefix(static_cast<std::size_t>(keep));
  bool up;
  if (tail.empty() || tail[0] != '5') {
    up = !tail.empty() && tail[0] > '5';
  } else if (tail.find_first_not_of('0', 1) != std::string_view::npos) {
    up = true;
  } else {
    // "5000...": an exact tie or a value just below or above it. The exact
    // expansion of a double has at most 767 significant digits.
    Sci e = sciDigits(ax, count > 800 ? count : 800);
    int k2 = keepOf(e.exp);
    up = k2 >= 0 && static_cast<std::size_t>(k2) < e.digits.size() && e.digits[ix(k2)] >= '5';
    s = std::move(e);
    keep = k2;
    r.exp = s.exp;
    if (keep < 0) return r;
  }
  r.digits = s.digits.substr(0, static_cast<std::size_t>(keep));
  if (up) incrementDigits(r.digits);
  std::size_t nz = r.digits.find_first_not_of('0');
  if (nz == std::string::npos) r.digits.clear();
  return r;
}

inline std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

inline std::string rightAlign(const std::string& body, int w) {
  if (w <= 0) return body;
  if (static_cast<int>(body.size()) > w) return stars(w);
  return std::string(sz(w) - body.size(), ' ') + body;
}

// Infinity and NaN in a real field of width w.
inline std::string infNan(double x, int w) {
  if (w <= 0) w = std::isnan(x) ? 3 : 4;
  if (std::isnan(x)) return w < 3 ? stars(w) : rightAlign("NaN", w);
  bool neg = std::signbit(x);
  if (w < 3 || (neg && w == 3)) return stars(w);
  std::string body = (w > (neg ? 8 : 7)) ? "Infinity" : "Inf";
  if (neg) body = "-" + body;
  return rightAlign(body, w);
}

// ---------------------------------------------------------------------------
// Field edits

// Fw.d: a value below 1 gets its leading zero only when the field has room
// for it; a negative value that rounds to zero keeps its sign.
inline std::string fixedField(double x, int w, int d) {
  if (!std::isfinite(x)) return infNan(x, w);
  if (w < 0) w = 0;
  if (d < 0) d = 0;
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  std::string n;  // round(ax * 10**d) in decimal, empty for zero
  if (ax != 0.0) {
    // Integer digits alone exceed any field: no need for the digits.
    int e10 = static_cast<int>(std::floor(std::log10(ax))) + 1;
    if (w > 0 && e10 > w + 1) return stars(w);
    n = roundDigits(ax, [d](int exp) { return exp + d; }).digits;
  }
  std::string intPart, frac;
  const std::size_t ud = ix(d);
  if (n.size() > ud) {
    intPart = n.substr(0, n.size() - ud);
    frac = n.substr(n.size() - ud);
  } else {
    frac = std::string(ud - n.size(), '0') + n;
  }
  const int needed = (neg ? 1 : 0) + static_cast<int>(intPart.size()) + 1 + d;
  if (w > 0 && needed > w) return stars(w);
  const bool leadZero = intPart.empty() && (w == 0 || needed < w);
  if (intPart.empty() && !leadZero && d == 0) return stars(w);  // nothing but the point would remain
  std::string body;
  if (neg) body.push_back('-');
  body += leadZero ? std::string("0") : intPart;
  body.push_back('.');
  body += frac;
  return rightAlign(body, w);
}

// kP,Ew.dEe (e = 0: two exponent digits, three without the letter E).
inline std::string expField(double x, int w, int d, int k, int e) {
  if (!std::isfinite(x)) return infNan(x, w);
  if (w <= 0 || d < 0) return stars(w);
  if (k <= -d || k >= d + 2) return stars(w);  // scale factor out of range for this fraction
  const int sig = k > 0 ? d + 1 : d + k;
  if (sig <= 0) return stars(w);
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  std::string digits;
  int expo = 0;  // printed exponent
  if (ax == 0.0) {
    digits.assign(sz(sig), '0');
  } else {
    Sci r = roundDigits(ax, [sig](int) { return sig; });
    digits = std::move(r.digits);
    int e10 = r.exp;
    if (static_cast<int>(digits.size()) > sig) {  // carried into a new leading digit
      digits.resize(sz(sig));
      ++e10;
    }
    digits.resize(sz(sig), '0');
    expo = e10 - k;
  }
  std::string mant;
  std::string before;  // digits before the point
  if (k > 0) {
    before = digits.substr(0, static_cast<std::size_t>(k));
    mant = "." + digits.substr(sz(k));
  } else {
    mant = "." + std::string(sz(-k), '0') + digits;
  }
  const int mag = expo < 0 ? -expo : expo;
  std::string expText;
  const char sgn = expo < 0 ? '-' : '+';
  if (e <= 0) {
    if (mag <= 99) {
      char b[8];
      std::snprintf(b, sizeof b, "E%c%02d", sgn, mag);
      expText = b;
    } else if (mag <= 999) {
      char b[8];
      std::snprintf(b, sizeof b, "%c%03d", sgn, mag);
      expText = b;
    } else {
      return stars(w);
    }
  } else {
    std::string ds = std::to_string(mag);
    if (static_cast<int>(ds.size()) > e) return stars(w);
    expText = std::string("E") + sgn + std::string(sz(e) - ds.size(), '0') + ds;
  }
  const int needed = (neg ? 1 : 0) + static_cast<int>(before.size() + mant.size() + expText.size());
  if (needed > w) return stars(w);
  const bool leadZero = before.empty() && needed < w;
  std::string body;
  if (neg) body.push_back('-');
  body += leadZero ? std::string("0") : before;
  body += mant;
  body += expText;
  return rightAlign(body, w);
}

// kP,Gw.d: fixed point in w-4 columns plus 4 blanks when the magnitude rounded
// to d significant digits is 0 or in [0.1, 10**d); exponent form otherwise.
// The scale factor applies to the exponent form only.
inline std::string generalField(double x, int w, int d, int k) {
  if (!std::isfinite(x)) return infNan(x, w);
  if (w <= 0 || d < 0) return stars(w);
  const double ax = std::fabs(x);
  int decimals;
  if (ax == 0.0) {
    decimals = d > 0 ? d - 1 : 0;
  } else {
    if (d <= 0) return expField(x, w, d, k, 0);
    const Sci r = roundDigits(ax, [d](int) { return d; });
    const int e10 = r.exp + (static_cast<int>(r.digits.size()) > d ? 1 : 0);  // exponent after rounding
    if (e10 < 0 || e10 > d) return expField(x, w, d, k, 0);
    decimals = d - e10;
  }
  if (w < 4) return stars(w);
  std::string f = fixedField(x, w - 4, decimals);
  if (f.find('*') != std::string::npos) return stars(w);
  return f + "    ";
}

// The number rule of the report helpers; lowExp is the power of ten of the
// lower bound.
// The exponent form of the number rule: the most decimals (n down to 0)
// that fit the field, asterisks only when not even one digit does.
inline std::string ruleExp(double x, int w, int n) {
  for (int d = n; d >= 0; --d) {
    std::string t = expField(x, w, d, 1, 0);
    if (t.find('*') == std::string::npos) return t;
  }
  return expField(x, w, n, 1, 0);
}

inline std::string numberRule(double x, int w, int n, int lowExp) {
  const double ax = std::fabs(x);
  if (x == 0.0 || ax < 1e-50) return fixedField(0.0, w, n);
  const double lower = f32(std::pow(10.0, lowExp));
  const double upper = f32(std::pow(10.0, n));
  if (!(ax > lower) || !(ax < upper)) return ruleExp(x, w, n);
  int k = static_cast<int>(std::trunc(std::log10(ax)));
  if (k < 0) k -= 1;
  const int d = n - k;
  if (d > n + 2) return ruleExp(x, w, n);
  return fixedField(x, w, d);
}

inline std::string numberText(double x, int w, int n) { return numberRule(x, w, n, 1 - n); }
inline std::string snumberText(double x, int w, int n) { return numberRule(x, w, n, 3 - n); }

}  // namespace kelmo::reference
