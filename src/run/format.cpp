// Edit-notation formatter: layout parser, record renderer, single-field edits
// and the number rule of the report helpers.
//
// Rounding of every field is round-to-nearest on the exact decimal expansion
// of the binary value, with an exact tie (0.125 to two decimals, 2.5 to none)
// rounded away from zero. std::to_chars rounds the exact binary value
// correctly but sends an exact tie to even; a tie is recognised from the
// binary value itself, and its digits are then taken one place further, where
// the expansion ends in its 5, and rounded up.
#include "run/format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "run/f32.h"
#include "run/index.h"

namespace kelmo {

namespace {

// ---------------------------------------------------------------------------
// Decimal digits

// Text of a finite value from std::to_chars at a given precision. The fields
// of the reports fit the small buffer; a wide precision spills into `big_`.
class CharsAt {
 public:
  std::string_view print(double ax, std::chars_format form, int precision) {
    std::to_chars_result r = std::to_chars(small_, small_ + sizeof small_, ax, form, precision);
    if (r.ec == std::errc()) return {small_, r.ptr};
    // Room for a sign, 309 integer digits, the point, the decimals and an exponent.
    big_.resize(sz(precision) + 330);
    r = std::to_chars(big_.data(), big_.data() + big_.size(), ax, form, precision);
    if (r.ec != std::errc()) throw std::logic_error("number text longer than its buffer");
    return {big_.data(), r.ptr};
  }

 private:
  char small_[64];
  std::string big_;
};

// True when ax > 0 (finite) lies exactly half way between two multiples of
// 10**q. With ax = m * 2**e2, m odd, a tie (2k+1)/2 * 10**q = (2k+1) * 5**q *
// 2**(q-1) needs e2 == q-1 and, for q > 0, 5**q dividing m (m < 2**53 holds at
// most 5**22). For q <= 0 that exponent alone suffices: the expansion of
// m * 2**(q-1) then ends in the place 10**(q-1) with an odd multiple of 5.
bool isTieAt(double ax, int q) {
  constexpr int kMantissaBits = 52;
  constexpr int kExponentBias = 1075;  // bias plus the mantissa bits: ax = m * 2**(biased - 1075)
  constexpr std::uint64_t kHidden = std::uint64_t{1} << kMantissaBits;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(ax);
  const int biased = static_cast<int>(bits >> kMantissaBits) & 0x7ff;
  std::uint64_t m = bits & (kHidden - 1);
  int e2 = 1 - kExponentBias;  // subnormal
  if (biased != 0) {
    m |= kHidden;
    e2 = biased - kExponentBias;
  }
  if (m == 0) return false;
  const int tz = std::countr_zero(m);
  m >>= tz;
  e2 += tz;
  if (e2 != q - 1) return false;
  if (q <= 0) return true;
  constexpr int kMaxPow5 = 22;
  if (q > kMaxPow5) return false;
  std::uint64_t p5 = 1;
  for (int i = 0; i < q; ++i) p5 *= 5;
  return m % p5 == 0;
}

// Adds one unit in the last place of a digit string; a carry out of the first
// digit prepends a '1'.
void incrementDigits(std::string& d) {
  for (std::size_t i = d.size(); i-- > 0;) {
    if (d[i] != '9') {
      ++d[i];
      return;
    }
    d[i] = '0';
  }
  d.insert(d.begin(), '1');
}

// Significant digits of ax > 0 (finite): ax ~ 0.digits x 10**exp, digits[0] != '0'.
struct Sci {
  std::string digits;
  int exp = 0;
};

// The digits and exponent of a to_chars text in scientific form ("d.ddde+xx").
Sci splitScientific(std::string_view t) {
  Sci s;
  std::size_t i = 0;
  for (; i < t.size() && t[i] != 'e'; ++i)
    if (t[i] != '.') s.digits.push_back(t[i]);
  int x = 0;
  std::from_chars(t.data() + i + 1 + (t[i + 1] == '+' ? 1 : 0), t.data() + t.size(), x);
  s.exp = x + 1;
  return s;
}

// ax > 0 (finite) rounded to sig >= 1 significant digits: exactly sig digits
// and the exponent after rounding (9.9996 to four digits is 0.1000 x 10**2).
Sci roundSignificant(double ax, int sig) {
  CharsAt chars;
  Sci s = splitScientific(chars.print(ax, std::chars_format::scientific, sig - 1));
  // The last digit kept has the place 10**(exp - sig). When rounding carried
  // into a new leading digit, that place is one too high and no tie lies there.
  if (isTieAt(ax, s.exp - sig)) {
    s = splitScientific(chars.print(ax, std::chars_format::scientific, sig));  // exact, ends in 5
    s.digits.pop_back();
    incrementDigits(s.digits);
    if (static_cast<int>(s.digits.size()) > sig) {
      s.digits.pop_back();
      ++s.exp;
    }
  }
  return s;
}

// round(ax * 10**d) in decimal for ax > 0 (finite), d >= 0: empty when it is zero.
std::string roundFixed(double ax, int d) {
  CharsAt chars;
  const bool tie = isTieAt(ax, -d);
  const std::string_view t = chars.print(ax, std::chars_format::fixed, tie ? d + 1 : d);  // a tie: exact, ends in 5
  std::string n;
  for (char c : t)
    if (c != '.' && !(n.empty() && c == '0')) n.push_back(c);
  if (tie) {
    n.pop_back();
    incrementDigits(n);
  }
  return n;
}

// Every field below is appended to the caller's text (a report record as it
// is built) rather than returned: a field wider than a short string's inline
// room would otherwise cost an allocation, and the pile loops format their
// tables on several threads at once.

// w asterisks (at least one): a value too wide for its field.
void putStars(std::string& out, int w) { out.append(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

// body right-aligned in w columns; as it is when w <= 0, asterisks when it is
// wider than the field.
void putRight(std::string& out, std::string_view body, int w) {
  if (w <= 0) {
    out += body;
    return;
  }
  if (static_cast<int>(body.size()) > w) {
    putStars(out, w);
    return;
  }
  out.append(sz(w) - body.size(), ' ');
  out += body;
}

// Infinity and NaN in a real field of width w.
void putInfNan(std::string& out, double x, int w) {
  if (w <= 0) w = std::isnan(x) ? 3 : 4;
  if (std::isnan(x)) {
    if (w < 3)
      putStars(out, w);
    else
      putRight(out, "NaN", w);
    return;
  }
  const bool neg = std::signbit(x);
  if (w < 3 || (neg && w == 3)) {
    putStars(out, w);
    return;
  }
  const bool full = w > (neg ? 8 : 7);
  putRight(out, neg ? (full ? "-Infinity" : "-Inf") : (full ? "Infinity" : "Inf"), w);
}

// ---------------------------------------------------------------------------
// Field edits

void putInt(std::string& out, std::int64_t v, int w, int m) {
  if (w < 0) w = 0;
  const bool neg = v < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char digits[24];
  std::size_t nd = 0;
  if (mag != 0 || m != 0) nd = sz(std::to_chars(digits, digits + sizeof digits, mag).ptr - digits);
  const std::size_t zeros = static_cast<int>(nd) < m ? sz(m) - nd : 0;  // up to m digits
  const std::size_t len = (neg ? 1u : 0u) + zeros + nd;
  if (w == 0 && len == 0) {
    out.push_back('0');
    return;
  }
  if (w > 0) {
    if (len > sz(w)) {
      putStars(out, w);
      return;
    }
    out.append(sz(w) - len, ' ');
  }
  if (neg) out.push_back('-');
  out.append(zeros, '0');
  out.append(digits, nd);
}

// A number with a decimal point after `pad` blanks: the sign, "0" or the
// integer digits, the point, then the fraction's leading zeros and digits
// (the F field, and the mantissa of the E field).
void putPointNumber(std::string& out, std::size_t pad, bool neg, bool leadZero, std::string_view whole,
                    std::size_t fracZeros, std::string_view frac) {
  out.append(pad, ' ');
  if (neg) out.push_back('-');
  if (leadZero)
    out.push_back('0');
  else
    out += whole;
  out.push_back('.');
  out.append(fracZeros, '0');
  out += frac;
}

// Fw.d: a value below 1 gets its leading zero only when the field has room
// for it; a negative value that rounds to zero keeps its sign.
void putFixed(std::string& out, double x, int w, int d) {
  if (!std::isfinite(x)) {
    putInfNan(out, x, w);
    return;
  }
  if (w < 0) w = 0;
  if (d < 0) d = 0;
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  std::string n;  // round(ax * 10**d) in decimal, empty for zero
  if (ax != 0.0) {
    // Integer digits alone exceed any field: no need for the digits.
    int e10 = static_cast<int>(std::floor(std::log10(ax))) + 1;
    if (w > 0 && e10 > w + 1) {
      putStars(out, w);
      return;
    }
    n = roundFixed(ax, d);
  }
  // The integer part, then d decimals: the last d digits, zeros before them
  // when there are fewer.
  const std::size_t ud = ix(d);
  const std::string_view digits(n);
  const std::string_view intPart = digits.size() > ud ? digits.substr(0, digits.size() - ud) : std::string_view();
  const std::string_view frac = digits.size() > ud ? digits.substr(digits.size() - ud) : digits;
  const std::size_t fracZeros = ud - frac.size();
  const int needed = (neg ? 1 : 0) + static_cast<int>(intPart.size()) + 1 + d;
  if (w > 0 && needed > w) {
    putStars(out, w);
    return;
  }
  const bool leadZero = intPart.empty() && (w == 0 || needed < w);
  if (intPart.empty() && !leadZero && d == 0) {  // nothing but the point would remain
    putStars(out, w);
    return;
  }
  putPointNumber(out, w > 0 ? sz(w - needed - (leadZero ? 1 : 0)) : 0u, neg, leadZero, intPart, fracZeros, frac);
}

// kP,Ew.dEe (e = 0: two exponent digits, three without the letter E).
void putExp(std::string& out, double x, int w, int d, int k, int e) {
  if (!std::isfinite(x)) {
    putInfNan(out, x, w);
    return;
  }
  // Out of range for this fraction: no field, a scale factor that leaves no
  // significant digit.
  const int sig = k > 0 ? d + 1 : d + k;
  if (w <= 0 || d < 0 || k <= -d || k >= d + 2 || sig <= 0) {
    putStars(out, w);
    return;
  }
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  std::string digits;
  int expo = 0;  // printed exponent
  if (ax == 0.0) {
    digits.assign(sz(sig), '0');
  } else {
    Sci r = roundSignificant(ax, sig);
    digits = std::move(r.digits);
    expo = r.exp - k;
  }
  // The digits before the point (k > 0), then the point, -k zeros (k <= 0)
  // and the other digits.
  const std::string_view all(digits);
  const std::string_view before = k > 0 ? all.substr(0, sz(k)) : std::string_view();
  const std::string_view after = k > 0 ? all.substr(sz(k)) : all;
  const std::size_t mantZeros = k > 0 ? 0 : sz(-k);
  // The exponent: E, its sign and two digits up to 99, its sign and three
  // digits up to 999 (e = 0); else E, its sign and e digits.
  const int mag = expo < 0 ? -expo : expo;
  const char sgn = expo < 0 ? '-' : '+';
  char expDigits[24];
  std::size_t nExp = 0;      // exponent digits written
  std::size_t expZeros = 0;  // zeros before them (e > 0)
  bool letter = true;
  if (e <= 0) {
    if (mag > 999) {
      putStars(out, w);
      return;
    }
    nExp = mag <= 99 ? 2 : 3;
    letter = mag <= 99;
    for (std::size_t i = nExp, v = sz(mag); i-- > 0; v /= 10) expDigits[i] = static_cast<char>('0' + v % 10);
  } else {
    nExp = sz(std::to_chars(expDigits, expDigits + sizeof expDigits, mag).ptr - expDigits);
    if (static_cast<int>(nExp) > e) {
      putStars(out, w);
      return;
    }
    expZeros = sz(e) - nExp;
  }
  const std::size_t expLen = (letter ? 1u : 0u) + 1 + expZeros + nExp;
  const int needed = (neg ? 1 : 0) + static_cast<int>(before.size() + 1 + mantZeros + after.size() + expLen);
  if (needed > w) {
    putStars(out, w);
    return;
  }
  const bool leadZero = before.empty() && needed < w;
  putPointNumber(out, sz(w - needed - (leadZero ? 1 : 0)), neg, leadZero, before, mantZeros, after);
  if (letter) out.push_back('E');
  out.push_back(sgn);
  out.append(expZeros, '0');
  out.append(expDigits, nExp);
}

// kP,Gw.d: fixed point in w-4 columns plus 4 blanks when the magnitude rounded
// to d significant digits is 0 or in [0.1, 10**d); exponent form otherwise.
// The scale factor applies to the exponent form only.
void putGeneral(std::string& out, double x, int w, int d, int k) {
  if (!std::isfinite(x)) {
    putInfNan(out, x, w);
    return;
  }
  if (w <= 0 || d < 0) {
    putStars(out, w);
    return;
  }
  const double ax = std::fabs(x);
  int decimals;
  if (ax == 0.0) {
    decimals = d > 0 ? d - 1 : 0;
  } else {
    const int e10 = d <= 0 ? 0 : roundSignificant(ax, d).exp;  // exponent after rounding
    if (d <= 0 || e10 < 0 || e10 > d) {
      putExp(out, x, w, d, k, 0);
      return;
    }
    decimals = d - e10;
  }
  if (w < 4) {
    putStars(out, w);
    return;
  }
  const std::size_t start = out.size();
  putFixed(out, x, w - 4, decimals);
  if (out.find('*', start) != std::string::npos) {
    out.resize(start);
    putStars(out, w);
    return;
  }
  out.append(4, ' ');
}

void putText(std::string& out, std::string_view s, int w) {
  if (w < 0) {
    out += s;
    return;
  }
  const std::size_t uw = ix(w);
  if (s.size() >= uw) {
    out += s.substr(0, uw);
    return;
  }
  out.append(uw - s.size(), ' ');
  out += s;
}

// The exponent form of the number rule (1P, n decimals); in a field too
// narrow for n decimals, the most decimals that fit, so that a number never
// turns into asterisks while one significant digit fits.
void putRuleExp(std::string& out, double x, int w, int n) {
  const std::size_t start = out.size();
  for (int d = n; d >= 0; --d) {
    putExp(out, x, w, d, 1, 0);
    if (out.find('*', start) == std::string::npos) return;
    out.resize(start);
  }
  putExp(out, x, w, n, 1, 0);
}

// The number rule of the report helpers; lowExp is the power of ten of the
// lower bound.
void putNumber(std::string& out, double x, int w, int n, int lowExp) {
  const double ax = std::fabs(x);
  if (x == 0.0 || ax < 1e-50) {
    putFixed(out, 0.0, w, n);
    return;
  }
  const double lower = f32(std::pow(10.0, lowExp));
  const double upper = f32(std::pow(10.0, n));
  if (!(ax > lower) || !(ax < upper)) {
    putRuleExp(out, x, w, n);
    return;
  }
  int k = static_cast<int>(std::trunc(std::log10(ax)));
  if (k < 0) k -= 1;
  const int d = n - k;
  if (d > n + 2) {
    putRuleExp(out, x, w, n);
    return;
  }
  putFixed(out, x, w, d);
}

}  // namespace

// ---------------------------------------------------------------------------
// Parsed layout

struct Format::Node {
  enum class Kind { List, Group, Literal, Blank, Slash, Scale, A, I, F, E, G };
  Kind kind = Kind::List;
  int repeat = 1;
  int w = -1;  // A without width: -1
  int d = 0;   // decimals (F, E, G) or minimum digits (I)
  int e = 0;   // exponent digits of Ew.dEe
  std::string text;
  std::vector<Node> children;
  // root only
  bool keepOpen = false;
  std::size_t revert = 0;  // index of the last top-level group, where format reversion resumes
};

namespace {

using Node = Format::Node;

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  Node parseRoot() {
    // Outer parentheses are optional.
    std::size_t b = s_.find_first_not_of(" \t");
    std::size_t e = s_.find_last_not_of(" \t");
    if (b != std::string_view::npos && s_[b] == '(' && matchingParen(b) == e) {
      s_ = s_.substr(b + 1, e - b - 1);
    }
    pos_ = 0;
    Node root;
    root.kind = Node::Kind::List;
    parseList(root.children, 0, &root.keepOpen);
    if (pos_ < s_.size()) fail("unexpected ')'");
    root.revert = 0;
    for (std::size_t i = 0; i < root.children.size(); ++i)
      if (root.children[i].kind == Node::Kind::Group) root.revert = i;
    return root;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;

  [[noreturn]] void fail(const std::string& what) const {
    throw std::logic_error("layout \"" + std::string(s_) + "\": " + what + " at column " + std::to_string(pos_ + 1));
  }

  std::size_t matchingParen(std::size_t open) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < s_.size(); ++i) {
      char c = s_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;  // a doubled quote reopens at once
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) return i;
      }
    }
    return std::string_view::npos;
  }

  void skipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  char peekUpper() {
    skipBlanks();
    if (pos_ >= s_.size()) return 0;
    char c = s_[pos_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }

  bool atDigit() {
    skipBlanks();
    return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9';
  }

  int number() {
    if (!atDigit()) fail("a number expected");
    long v = 0;
    while (atDigit()) {
      v = v * 10 + (s_[pos_] - '0');
      if (v > 100000) fail("number too large");
      ++pos_;
    }
    return static_cast<int>(v);
  }

  // w.d after a descriptor letter.
  void widthDecimals(Node& n) {
    n.w = number();
    skipBlanks();
    if (pos_ >= s_.size() || s_[pos_] != '.') fail("'.' expected");
    ++pos_;
    n.d = number();
  }

  void parseList(std::vector<Node>& out, int depth, bool* keepOpen) {
    for (;;) {
      char c = peekUpper();
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == 0) {
        if (depth > 0) fail("')' missing");
        return;
      }
      if (c == ')') return;  // the caller checks that it closes a group
      if (c == '$' || c == '\\') {
        if (keepOpen == nullptr) fail("'$' inside a group");
        ++pos_;
        while (peekUpper() == ',') ++pos_;
        if (peekUpper() != 0) fail("'$' before the end of the layout");
        *keepOpen = true;
        return;
      }
      int sign = 1;
      if (c == '-' || c == '+') {
        sign = c == '-' ? -1 : 1;
        ++pos_;
        if (!atDigit()) fail("a number expected");
      }
      bool hasCount = atDigit();
      int count = hasCount ? number() : 1;
      c = peekUpper();
      if (sign < 0 && c != 'P') fail("a negative count");
      Node n;
      n.repeat = count;
      switch (c) {
        case '(': {
          ++pos_;
          n.kind = Node::Kind::Group;
          parseList(n.children, depth + 1, nullptr);
          if (peekUpper() != ')') fail("')' missing");
          ++pos_;
          break;
        }
        case '\'':
        case '"': {
          if (hasCount) fail("a count before a literal");
          const char q = s_[pos_++];
          n.kind = Node::Kind::Literal;
          for (;;) {
            if (pos_ >= s_.size()) fail("unterminated literal");
            char ch = s_[pos_++];
            if (ch == q) {
              if (pos_ < s_.size() && s_[pos_] == q) {
                n.text.push_back(q);
                ++pos_;
                continue;
              }
              break;
            }
            n.text.push_back(ch);
          }
          break;
        }
        case 'X':
          ++pos_;
          n.kind = Node::Kind::Blank;
          n.w = count;
          n.repeat = 1;
          break;
        case '/':
          ++pos_;
          n.kind = Node::Kind::Slash;
          break;
        case 'P':
          ++pos_;
          if (!hasCount) fail("a scale factor without its value");
          n.kind = Node::Kind::Scale;
          n.d = sign * count;
          n.repeat = 1;
          break;
        case 'A':
          ++pos_;
          n.kind = Node::Kind::A;
          if (atDigit()) {
            n.w = number();
            if (n.w == 0) fail("A of width 0");
          }
          break;
        case 'I':
          ++pos_;
          n.kind = Node::Kind::I;
          n.w = number();
          n.d = 1;
          skipBlanks();
          if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            n.d = number();
          }
          break;
        case 'F':
          ++pos_;
          n.kind = Node::Kind::F;
          widthDecimals(n);
          break;
        case 'E':
        case 'G':
          ++pos_;
          n.kind = c == 'E' ? Node::Kind::E : Node::Kind::G;
          widthDecimals(n);
          if (n.w == 0) fail("a field of width 0");
          if (peekUpper() == 'E') {
            std::size_t save = pos_;
            ++pos_;
            if (atDigit()) {
              n.e = number();
              if (n.e == 0) fail("an exponent of 0 digits");
            } else {
              pos_ = save;
            }
          }
          break;
        default:
          fail(std::string("unknown edit '") + (c == 0 ? ' ' : c) + "'");
      }
      if (n.repeat == 0) fail("a repeat count of 0");
      out.push_back(std::move(n));
    }
  }
};

// Renders one write: the records are appended to the sink's text one after
// another, and the sink is told where each one began as soon as it ends.
class Renderer {
 public:
  Renderer(FmtArgs args, RecordOut& out) : args_(args), out_(out), text_(out.text()), begin_(text_.size()) {}

  void run(const Node& root) {
    bool more = walk(root.children, 0);
    // Format reversion: a new record, then the last top-level group again
    // (or the whole layout). Items left over for a layout whose reverted part
    // has no data descriptor are dropped instead of looping.
    if (hasData(root.children, root.revert)) {
      while (more && next_ < args_.size()) {
        newRecord();
        more = walk(root.children, root.revert);
      }
      if (root.keepOpen) flushBlanks();
    }
    out_.record(begin_, !root.keepOpen);
  }

  static bool hasData(const std::vector<Node>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      switch (list[i].kind) {
        case Node::Kind::A:
        case Node::Kind::I:
        case Node::Kind::F:
        case Node::Kind::E:
        case Node::Kind::G:
          return true;
        case Node::Kind::Group:
          if (hasData(list[i].children, 0)) return true;
          break;
        default:
          break;
      }
    }
    return false;
  }

 private:
  FmtArgs args_;
  std::size_t next_ = 0;
  int scale_ = 0;
  RecordOut& out_;
  std::string& text_;
  std::size_t begin_;  // where the current record begins in text_

  // Blanks of nX are written only when something follows them in the same
  // record: trailing nX at the end of a record writes nothing, as in Fortran
  // (a record kept open by '$' keeps them).
  std::size_t pendingBlanks_ = 0;

  // The current record, for something that follows the pending blanks.
  std::string& cur() {
    flushBlanks();
    return text_;
  }
  void flushBlanks() {
    text_.append(pendingBlanks_, ' ');
    pendingBlanks_ = 0;
  }
  void newRecord() {
    pendingBlanks_ = 0;
    out_.record(begin_, true);
    begin_ = text_.size();  // the sink may have taken the record's text away
  }

  // False once a data descriptor found no item left.
  bool walk(const std::vector<Node>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      const Node& n = list[i];
      switch (n.kind) {
        case Node::Kind::Group:
          for (int r = 0; r < n.repeat; ++r)
            if (!walk(n.children, 0)) return false;
          break;
        case Node::Kind::Literal:
          cur() += n.text;
          break;
        case Node::Kind::Blank:
          pendingBlanks_ += ix(n.w);
          break;
        case Node::Kind::Slash:
          for (int r = 0; r < n.repeat; ++r) newRecord();
          break;
        case Node::Kind::Scale:
          scale_ = n.d;
          break;
        default:
          for (int r = 0; r < n.repeat; ++r) {
            if (next_ >= args_.size()) return false;
            field(n, args_[next_++], cur());
          }
          break;
      }
    }
    return true;
  }

  // One item through one data descriptor, appended to out. An integer item
  // in a real field is written as its value; any other kind mismatch fills
  // the field with asterisks.
  void field(const Node& n, const FmtArg& a, std::string& out) const {
    using K = FmtArg::Kind;
    const int wBad = n.w > 0 ? n.w : 1;
    switch (n.kind) {
      case Node::Kind::A:
        if (a.kind() != K::Text)
          putStars(out, wBad);
        else
          putText(out, a.asText(), n.w);
        return;
      case Node::Kind::I:
        if (a.kind() != K::Int)
          putStars(out, wBad);
        else
          putInt(out, a.asInt(), n.w, n.d);
        return;
      default:
        break;
    }
    if (a.kind() == K::Text) {
      putStars(out, wBad);
      return;
    }
    const double x = a.kind() == K::Int ? static_cast<double>(a.asInt()) : a.asReal();
    switch (n.kind) {
      case Node::Kind::F:
        putFixed(out, x, n.w, n.d);
        break;
      case Node::Kind::E:
        putExp(out, x, n.w, n.d, scale_, n.e);
        break;
      case Node::Kind::G:
        putGeneral(out, x, n.w, n.d, scale_);
        break;
      default:
        putStars(out, wBad);
        break;
    }
  }
};

// The records of one write as strings of their own.
class Collected final : public RecordOut {
 public:
  std::string& text() override { return text_; }
  void record(std::size_t begin, bool endsLine) override {
    rendered.records.emplace_back(text_, begin);
    rendered.keepOpen = !endsLine;
    text_.clear();
  }
  Rendered rendered;

 private:
  std::string text_;
};

}  // namespace

Format::Format(std::string_view layout) : root_(std::make_unique<Node>(Parser(layout).parseRoot())) {}
Format::~Format() = default;
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

Rendered Format::render(FmtArgs args) const {
  Collected out;
  render(args, out);
  return std::move(out.rendered);
}

void Format::render(FmtArgs args, RecordOut& out) const { Renderer(args, out).run(*root_); }

namespace {

// One field edit into a string of its own.
template <class Put, class... Args>
std::string edited(Put put, Args... args) {
  std::string s;
  put(s, args...);
  return s;
}

}  // namespace

std::string editI(std::int64_t v, int w, int m) { return edited(putInt, v, w, m > 0 ? m : 1); }
std::string editF(double x, int w, int d) { return edited(putFixed, x, w, d); }
std::string editE(double x, int w, int d, int scale, int e) { return edited(putExp, x, w, d, scale, e); }
std::string editG(double x, int w, int d, int scale) { return edited(putGeneral, x, w, d, scale); }
std::string editA(std::string_view s, int w) { return edited(putText, s, w); }

std::string listDirected(FmtArgs args) {
  // A write without items is an empty record.
  if (args.empty()) return std::string();
  std::string out(" ");
  bool first = true;
  for (const FmtArg& a : args) {
    switch (a.kind()) {
      case FmtArg::Kind::Text:
        out += a.asText();
        break;
      case FmtArg::Kind::Int:
        if (!first) out.push_back(' ');
        out += std::to_string(a.asInt());
        break;
      case FmtArg::Kind::Real:
        if (!first) out.push_back(' ');
        putExp(out, a.asReal(), 16, 8, 1, 2);
        break;
    }
    first = false;
  }
  return out;
}

std::string numberText(double x, int w, int n) { return edited(putNumber, x, w, n, 1 - n); }
std::string snumberText(double x, int w, int n) { return edited(putNumber, x, w, n, 3 - n); }

}  // namespace kelmo
