// report_compare: compares a report written by the Linux build (file A) with
// the same report written by the Windows build (file B), or two reports of one
// build (--exact), and says which differences are accepted and why.
//
// Text reports are compared line by line and token by token:
//   - every line of A must end in LF and every line of B in CR LF (--eol);
//   - lines of the time and date of the run and of its timing block are
//     skipped (both files must have them at the same line);
//   - the "Path to file locations" line may differ in the spelling of the
//     folder (a drive letter, backslashes): class PATH;
//   - words and integers (counts, codes, pile numbers) must be equal;
//   - decimal numbers (1.234, -0.5, 54248., 1.23E-05, 0.1234D+01, and the
//     Fortran form 0.56323-105 of a three-digit exponent) are accepted:
//       ROUNDING  when they differ by at most one unit of the last printed
//                 digit (of the coarser of the two);
//       ZERO      when both are round-off zeros: |v| <= 1E-9 (nothing in
//                 any unit of the reports), or |v| <= 1E-6 and <= 1E-11
//                 times the largest decimal magnitude on the line (in A or
//                 B: a zero of a quantity in large units); also the error
//                 ratio ErrQ of an iteration-trace line "- ErrQ e, IncQ i,
//                 TotQ t" whose IncQ and TotQ are both at most 1E-12 in A
//                 and in B (a ratio of two round-off zeros);
//       PEAK      on a location line under a line of extreme values ("Pile
//                 N." for a pile, "x(FT)" for a depth, "ELEM." and "IP" for an
//                 element and its integration point of the cap model), when
//                 the location differs and the extreme value is a round-off
//                 zero in A and B, or a tie: for a pile, the rows of both piles
//                 above hold that value (within ROUNDING) in A and in B; for a
//                 depth or an element, whose values are printed in another
//                 table, the extreme value is the same (within ROUNDING) in A
//                 and B, so the location of each is, to the printed digits, a
//                 location of the other's extreme too;
//       ITERATE   with --iterates, any other difference of two decimal numbers
//                 of an iteration trace: every line (--iterates=all, for the
//                 solver traces) or the "- ErrQ e, IncQ i, TotQ t" lines of a
//                 log (--iterates=log). Iterates stop at a tolerance, so they
//                 carry differences far above the last digit.
//   Anything else fails.
// Binary files (unformatted sequential records framed by their 32-bit byte
// length, as the plot file with option 21 and the cap model's fort2 and fort3)
// must hold the same records with the same lengths. A record of 8n+4 bytes
// begins with a 32-bit integer that must be equal; the rest is read as
// doubles. A double that is not a normal number or zero (subnormal, infinite,
// NaN: in these files such bit patterns are pairs of integers) must be equal
// bit for bit; other doubles are accepted as ROUNDING within a relative
// difference of 1E-9, or as ZERO when both are at most 1E-9, or at most 1E-6
// and 1E-11 times the largest magnitude in the record (with --iterates=all,
// as ITERATE otherwise).
//
// Exit status: 0 every difference accepted, 1 a difference not accepted,
// 2 usage error or a file that cannot be read.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A round-off zero: at most kZeroAbs in magnitude (no quantity of the reports,
// in any of their units, means anything there), or at most kZeroRel times the
// largest magnitude on its line and at most kZeroCap. The relative bound takes
// the zeros of quantities in large units (a moment about a freedom that stays
// at rest, 1E-7 lb-in beside 1.5E+06 lb-in: the cap iteration leaves such
// zeros near 1E-13 of the moments it carries); the cap keeps a line that also
// holds a flexural rigidity (1E+11 lb-in2) from making its deflections zeros.
constexpr long double kZeroAbs = 1e-9L;
constexpr long double kZeroRel = 1e-11L;
constexpr long double kZeroCap = 1e-6L;
// The error ratio of an iteration-trace line is taken as arbitrary only when
// its increment and total are both at most this.
constexpr long double kRatioZeroAbs = 1e-12L;
// Relative difference accepted between two doubles of a binary file.
constexpr double kBinRel = 1e-9;

enum class Eol { Lf, CrLf, Any, Same };

struct Options {
  Eol eolA = Eol::Lf;
  Eol eolB = Eol::CrLf;
  bool exact = false;
  enum class Iterates { None, Log, All } iterates = Iterates::None;
  enum class Mode { Auto, Text, Binary } mode = Mode::Auto;
  enum class List { All, NonRounding, None } list = List::All;
  long maxFail = 20;
  std::string a, b;
};

// ---------------------------------------------------------------- tallies

struct Tally {
  long rounding = 0, zero = 0, peak = 0, path = 0, iterate = 0, ignored = 0, failures = 0;
  long listedFailures = 0;
  long double maxRel = 0;  // the largest relative difference of two numbers that failed
};

struct Reporter {
  const Options& opt;
  Tally t;
  void accepted(const char* cls, const std::string& where, const std::string& a, const std::string& b,
                const std::string& why) {
    if (std::strcmp(cls, "ROUNDING") == 0) {
      ++t.rounding;
      if (opt.list != Options::List::All) return;
    } else {
      if (std::strcmp(cls, "ZERO") == 0) ++t.zero;
      if (std::strcmp(cls, "PEAK") == 0) ++t.peak;
      if (std::strcmp(cls, "PATH") == 0) ++t.path;
      if (std::strcmp(cls, "ITERATE") == 0) ++t.iterate;
      if (opt.list == Options::List::None) return;
    }
    std::cout << cls << "  " << where << ": '" << a << "' | '" << b << "': " << why << "\n";
  }
  void fail(const std::string& where, const std::string& a, const std::string& b, const std::string& why) {
    ++t.failures;
    if (t.listedFailures >= opt.maxFail) return;
    ++t.listedFailures;
    std::cout << "FAIL  " << where << ": '" << a << "' | '" << b << "': " << why << "\n";
  }
};

// ---------------------------------------------------------------- numbers

enum class Kind { Word, Int, Dec };

struct Token {
  Kind kind = Kind::Word;
  std::string text;
  int col = 0;  // 1-based column of the first character
  // Numbers: value = sign * mant * 10^exp10, with mant the digits as printed.
  bool neg = false;
  std::string mant;  // digits without leading zeros ("" for zero)
  int exp10 = 0;     // exponent of the last printed digit
  long double value = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Reads a number at s[i] (an optional sign, digits with at most one '.', at
// least one digit, an optional exponent E/D/e/d with optional sign and digits,
// or a sign and exactly three digits right after a mantissa with a '.', the
// Fortran form of a three-digit exponent). Returns its length, 0 if none.
std::size_t scanNumber(std::string_view s, std::size_t i, Token& tok) {
  std::size_t j = i;
  bool neg = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
    neg = s[j] == '-';
    ++j;
  }
  std::string digits;
  int fracDigits = 0;
  bool dot = false, any = false;
  while (j < s.size()) {
    if (isDigit(s[j])) {
      digits += s[j];
      if (dot) ++fracDigits;
      any = true;
    } else if (s[j] == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
    ++j;
  }
  if (!any) return 0;
  long exp = 0;
  bool hasExp = false;
  if (j < s.size() && (s[j] == 'E' || s[j] == 'e' || s[j] == 'D' || s[j] == 'd')) {
    std::size_t k = j + 1;
    bool eneg = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
      eneg = s[k] == '-';
      ++k;
    }
    std::size_t d0 = k;
    long e = 0;
    while (k < s.size() && isDigit(s[k]) && k - d0 < 6) e = e * 10 + (s[k++] - '0');
    if (k > d0 && (k >= s.size() || !isDigit(s[k]))) {
      exp = eneg ? -e : e;
      hasExp = true;
      j = k;
    }
  } else if (dot && j + 4 <= s.size() && (s[j] == '+' || s[j] == '-') && isDigit(s[j + 1]) && isDigit(s[j + 2]) &&
             isDigit(s[j + 3]) && (j + 4 == s.size() || !isDigit(s[j + 4]))) {
    long e = (s[j + 1] - '0') * 100 + (s[j + 2] - '0') * 10 + (s[j + 3] - '0');
    exp = s[j] == '-' ? -e : e;
    hasExp = true;
    j += 4;
  }
  tok.kind = (dot || hasExp) ? Kind::Dec : Kind::Int;
  tok.text = std::string(s.substr(i, j - i));
  tok.neg = neg;
  std::size_t nz = digits.find_first_not_of('0');
  tok.mant = nz == std::string::npos ? std::string() : digits.substr(nz);
  tok.exp10 = static_cast<int>(exp - fracDigits);
  std::string norm = (neg ? "-" : "") + (tok.mant.empty() ? std::string("0") : tok.mant) + "e" + std::to_string(tok.exp10);
  tok.value = std::strtold(norm.c_str(), nullptr);
  return j - i;
}

// Splits a line into words and numbers. A number starts where the character
// before it is not a letter, digit, '_' or '.', or right after another number
// (Fortran fields printed without a blank between them); the rest of a run of
// non-blank characters is a word.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  bool afterNumber = false;
  while (i < s.size()) {
    if (isSpace(s[i])) {
      ++i;
      afterNumber = false;
      continue;
    }
    char prev = i > 0 ? s[i - 1] : ' ';
    bool mayStart = !(isAlpha(prev) || isDigit(prev) || prev == '_' || prev == '.') ||
                    (afterNumber && (s[i] == '+' || s[i] == '-'));
    Token tok;
    std::size_t n = mayStart ? scanNumber(s, i, tok) : 0;
    if (n > 0) {
      tok.col = static_cast<int>(i) + 1;
      out.push_back(tok);
      i += n;
      afterNumber = true;
      continue;
    }
    // A word: up to a blank or to where a number may start.
    std::size_t j = i + 1;
    while (j < s.size() && !isSpace(s[j])) {
      char p = s[j - 1];
      if (!(isAlpha(p) || isDigit(p) || p == '_' || p == '.')) {
        Token probe;
        if (scanNumber(s, j, probe) > 0) break;
      }
      ++j;
    }
    Token w;
    w.kind = Kind::Word;
    w.text = std::string(s.substr(i, j - i));
    w.col = static_cast<int>(i) + 1;
    out.push_back(w);
    i = j;
    afterNumber = false;
  }
  return out;
}

bool isNumber(const Token& t) { return t.kind != Kind::Word; }

// ": 12 units, relative 3.4E-06" for a failure message.
std::string howFar(const Token& a, const Token& b) {
  const long double d = std::fabs(a.value - b.value);
  const long double unit = std::pow(10.0L, static_cast<long double>(std::max(a.exp10, b.exp10)));
  const long double m = std::max(std::fabs(a.value), std::fabs(b.value));
  char buf[80];
  std::snprintf(buf, sizeof buf, ": %.3Lg units, relative %.1LE", d / unit, m > 0 ? d / m : 0.0L);
  return buf;
}

std::string unitText(int exp10) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "1E%+03d", exp10);
  return buf;
}

// True when a and b differ by at most one unit of the last printed digit of
// the coarser of the two: exact in decimal while both, on the finer one's
// digit, fit in 18 digits; in long double beyond.
bool withinLastDigit(const Token& a, const Token& b) {
  const int hi = std::max(a.exp10, b.exp10), lo = std::min(a.exp10, b.exp10);
  const std::size_t k = static_cast<std::size_t>(hi - lo);
  const Token& coarse = a.exp10 >= b.exp10 ? a : b;
  const Token& fine = a.exp10 >= b.exp10 ? b : a;
  if (fine.mant.size() <= 18 && (coarse.mant.empty() || coarse.mant.size() + k <= 18) && k <= 18) {
    auto digits = [](const std::string& m) {
      std::uint64_t v = 0;
      for (char c : m) v = v * 10 + static_cast<std::uint64_t>(c - '0');
      return v;
    };
    std::uint64_t p10 = 1;
    for (std::size_t i = 0; i < k; ++i) p10 *= 10;
    const std::uint64_t vc = digits(coarse.mant) * p10, vf = digits(fine.mant);
    const bool negC = coarse.neg && vc != 0, negF = fine.neg && vf != 0;
    const std::uint64_t d = negC == negF ? (vc > vf ? vc - vf : vf - vc) : vc + vf;
    return d <= p10;
  }
  const long double unit = std::pow(10.0L, static_cast<long double>(hi));
  return std::fabs(a.value - b.value) <= unit * (1 + 1e-9L);
}

// ---------------------------------------------------------------- text files

struct TextFile {
  std::vector<std::string> lines;  // without their line ends
  std::vector<char> crlf;          // 1 where the line ended in CR LF
  bool lastTerminated = true;      // the last line ends in a line feed
};

bool readAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  out = s.str();
  return true;
}

TextFile splitLines(const std::string& text) {
  TextFile f;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string line;
    bool cr = false;
    if (nl == std::string::npos) {
      line = text.substr(pos);
      f.lastTerminated = false;
      pos = text.size();
    } else {
      line = text.substr(pos, nl - pos);
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        cr = true;
      }
      pos = nl + 1;
    }
    f.lines.push_back(line);
    f.crlf.push_back(cr ? 1 : 0);
  }
  return f;
}

// Lines of the time and date of the run and of its timing block.
const std::vector<std::regex>& ignoredLines() {
  static const std::vector<std::regex> r = {
      std::regex(R"(^\s*Date:\s.*Time:\s.*$)"),
      std::regex(R"(^\s*Execution Time\s*:.*$)"),
      std::regex(R"(^\s*Number Processors\s*:.*$)"),
      std::regex(R"(^\s*(Serial|Paral\.|Print\.) processing\s*:.*$)"),
  };
  return r;
}

int ignoredKind(const std::string& line) {
  // Cheap filter first: the patterns all hold one of these words.
  if (line.find("Date:") == std::string::npos && line.find("Time") == std::string::npos &&
      line.find("Processors") == std::string::npos && line.find("processing") == std::string::npos)
    return -1;
  const auto& r = ignoredLines();
  for (std::size_t i = 0; i < r.size(); ++i)
    if (std::regex_match(line, r[i])) return static_cast<int>(i);
  return -1;
}

std::optional<std::pair<std::string, std::string>> pathLine(const std::string& line) {
  static const std::regex r(R"(^(\s*Path to file locations\s*:\s*)(.*?)\s*$)");
  std::smatch m;
  if (line.find("Path to file locations") == std::string::npos || !std::regex_match(line, m, r)) return std::nullopt;
  return std::make_pair(m[1].str(), m[2].str());
}

std::string normalPath(std::string p) {
  if (p.size() >= 2 && isAlpha(p[0]) && p[1] == ':') p.erase(0, 2);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

class TextCompare {
 public:
  TextCompare(const Options& o, Reporter& rep, const TextFile& a, const TextFile& b) : o_(o), rep_(rep), a_(a), b_(b) {}

  void run() {
    if (o_.eolA == Eol::Same) {
      sameEndings();
    } else {
      checkEndings(a_, o_.eolA, "A");
      checkEndings(b_, o_.eolB, "B");
    }
    if (a_.lastTerminated != b_.lastTerminated && !a_.lines.empty() && !b_.lines.empty())
      rep_.fail("end of file", a_.lastTerminated ? "line end" : "no line end", b_.lastTerminated ? "line end" : "no line end",
                "one file ends its last line, the other does not");
    // Different line counts first: the line-by-line failures that follow
    // are then those of lines out of step.
    const std::size_t n = std::min(a_.lines.size(), b_.lines.size());
    if (a_.lines.size() != b_.lines.size()) {
      const bool aLonger = a_.lines.size() > b_.lines.size();
      const std::string& extra = aLonger ? a_.lines[n] : b_.lines[n];
      rep_.fail("line " + std::to_string(n + 1), aLonger ? extra : "(end of file)", aLonger ? "(end of file)" : extra,
                "A has " + std::to_string(a_.lines.size()) + " lines, B has " + std::to_string(b_.lines.size()));
    }
    for (std::size_t i = 0; i < n; ++i) compareLine(i);
  }

 private:
  const Options& o_;
  Reporter& rep_;
  const TextFile& a_;
  const TextFile& b_;

  // --eol=same: each line ends in A as it ends in B.
  void sameEndings() {
    long bad = 0;
    std::size_t first = 0;
    const std::size_t n = std::min(a_.lines.size(), b_.lines.size());
    for (std::size_t i = 0; i < n; ++i)
      if (a_.crlf[i] != b_.crlf[i] && bad++ == 0) first = i;
    if (bad > 0)
      rep_.fail("line " + std::to_string(first + 1), a_.crlf[first] ? "CR LF" : "LF", b_.crlf[first] ? "CR LF" : "LF",
                std::to_string(bad) + " line(s) end differently in A and B");
  }

  void checkEndings(const TextFile& f, Eol eol, const char* which) {
    if (eol == Eol::Any) return;
    long bad = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
      if (i + 1 == f.lines.size() && !f.lastTerminated) break;
      const bool ok = eol == Eol::CrLf ? f.crlf[i] != 0 : f.crlf[i] == 0;
      if (!ok && bad++ == 0) first = i;
    }
    if (bad > 0) {
      const std::string want = eol == Eol::CrLf ? "CR LF" : "LF";
      const std::string got = eol == Eol::CrLf ? "LF" : "CR LF";
      rep_.fail(std::string(which) + " line " + std::to_string(first + 1), which[0] == 'A' ? got : "", which[0] == 'B' ? got : "",
                std::to_string(bad) + " line(s) of " + which + " end in " + got + ", all must end in " + want);
    }
  }

  static std::string where(std::size_t line, const Token* ta, const Token* tb) {
    std::string s = "line " + std::to_string(line + 1);
    if (ta != nullptr && tb != nullptr) {
      s += ", col " + std::to_string(ta->col);
      if (tb->col != ta->col) s += "/" + std::to_string(tb->col);
    }
    return s;
  }

  // The largest magnitude of the decimal numbers of a line pair.
  static long double lineScale(const std::vector<Token>& ta, const std::vector<Token>& tb) {
    long double s = 0;
    for (const auto* v : {&ta, &tb})
      for (const Token& t : *v)
        if (t.kind == Kind::Dec) s = std::max(s, std::fabs(t.value));
    return s;
  }

  static bool roundOffZero(const Token& t, long double scale) {
    const long double v = std::fabs(t.value);
    return v <= kZeroAbs || (v <= kZeroRel * scale && v <= kZeroCap);
  }

  static std::vector<std::size_t> numberIndexes(const std::vector<Token>& t) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (isNumber(t[i])) out.push_back(i);
    return out;
  }

  // A location line under a line of extreme values: "Pile N.", "x(FT)",
  // "x( M)", or the cap model's "ELEM." and "IP".
  static bool isLocationLine(const std::string& line) {
    static const std::regex r(R"(^\s*(Pile N\.|x\([^)]*\)|ELEM\.|IP)\s.*$)");
    return (line.find("Pile N.") != std::string::npos || line.find("x(") != std::string::npos ||
            line.find("ELEM.") != std::string::npos || line.find("IP") != std::string::npos) &&
           std::regex_match(line, r);
  }

  void compareLine(std::size_t i) {
    const std::string& la = a_.lines[i];
    const std::string& lb = b_.lines[i];
    const int ka = ignoredKind(la), kb = ignoredKind(lb);
    if (ka >= 0 || kb >= 0) {
      if (ka == kb) {
        ++rep_.t.ignored;
        return;
      }
      rep_.fail(where(i, nullptr, nullptr), la, lb, "a time, date or timing line in one file only");
      return;
    }
    if (la == lb) return;
    if (o_.exact) {
      rep_.fail(where(i, nullptr, nullptr), la, lb, "lines differ (--exact)");
      return;
    }
    if (auto pa = pathLine(la)) {
      auto pb = pathLine(lb);
      if (pb && normalPath(pa->second) == normalPath(pb->second)) {
        rep_.accepted("PATH", where(i, nullptr, nullptr), pa->second, pb->second, "the same folder, spelt for each system");
        return;
      }
      rep_.fail(where(i, nullptr, nullptr), la, lb, "the path to the file locations differs");
      return;
    }
    const std::vector<Token> ta = tokenize(la), tb = tokenize(lb);
    if (ta.size() != tb.size()) {
      std::size_t k = 0;
      while (k < ta.size() && k < tb.size() && ta[k].text == tb[k].text) ++k;
      rep_.fail(where(i, k < ta.size() ? &ta[k] : nullptr, k < tb.size() ? &tb[k] : nullptr), la, lb,
                "the lines have " + std::to_string(ta.size()) + " and " + std::to_string(tb.size()) + " items");
      return;
    }
    const long double scale = lineScale(ta, tb);
    bool anyTextDiffers = false;
    for (std::size_t k = 0; k < ta.size(); ++k) {
      const Token& x = ta[k];
      const Token& y = tb[k];
      if (x.text == y.text) continue;
      anyTextDiffers = true;
      const std::string at = where(i, &x, &y);
      if (x.kind == Kind::Word || y.kind == Kind::Word) {
        rep_.fail(at, x.text, y.text, x.kind == y.kind ? "words differ" : "a word against a number");
        continue;
      }
      if (x.kind == Kind::Int && y.kind == Kind::Int) {
        if (isLocationLine(la)) {
          peak(i, ta, tb, k);
          continue;
        }
        rep_.fail(at, x.text, y.text, "integers (counts, codes, numbers of piles or nodes) must be equal");
        continue;
      }
      if (x.kind != y.kind) {
        // An integer against a decimal: never a rounding of one another.
        rep_.fail(at, x.text, y.text, "an integer against a decimal number");
        continue;
      }
      if (withinLastDigit(x, y)) {
        rep_.accepted("ROUNDING", at, x.text, y.text, "within one unit (" + unitText(std::max(x.exp10, y.exp10)) + ") of the last digit");
        continue;
      }
      if (roundOffZero(x, scale) && roundOffZero(y, scale)) {
        rep_.accepted("ZERO", at, x.text, y.text, "both round-off zeros (<= 1E-9, or <= 1E-6 and <= 1E-11 x " + maxText(ta, tb) + " on the line)");
        continue;
      }
      if (isLocationLine(la)) {
        peak(i, ta, tb, k);
        continue;
      }
      if (auto why = zeroRatio(la, lb, ta, tb, k)) {
        rep_.accepted("ZERO", at, x.text, y.text, *why);
        continue;
      }
      if (o_.iterates == Options::Iterates::All || (o_.iterates == Options::Iterates::Log && isErrorLine(la, lb))) {
        rep_.accepted("ITERATE", at, x.text, y.text, "an iterate" + howFar(x, y));
        continue;
      }
      noteRel(x.value, y.value);
      rep_.fail(at, x.text, y.text, "differ by more than one unit (" + unitText(std::max(x.exp10, y.exp10)) + ") of the last digit" +
                                        howFar(x, y));
    }
    if (!anyTextDiffers) rep_.fail(where(i, nullptr, nullptr), la, lb, "the same items, spaced differently");
  }

  void noteRel(long double x, long double y) {
    const long double m = std::max(std::fabs(x), std::fabs(y));
    if (m > 0) rep_.t.maxRel = std::max(rep_.t.maxRel, std::fabs(x - y) / m);
  }

  static std::string maxText(const std::vector<Token>& ta, const std::vector<Token>& tb) {
    const Token* best = nullptr;
    for (const auto* v : {&ta, &tb})
      for (const Token& t : *v)
        if (t.kind == Kind::Dec && (best == nullptr || std::fabs(t.value) > std::fabs(best->value))) best = &t;
    return best != nullptr ? best->text : "0";
  }

  static bool isErrorLine(const std::string& la, const std::string& lb) {
    static const std::regex r(R"(^\s*-\s*Err(\w+)\s+\S+,\s*Inc\1\s+\S+,\s*Tot\1\s+\S+\s*$)");
    return la.find("Err") != std::string::npos && std::regex_match(la, r) && std::regex_match(lb, r);
  }

  // "- ErrQ e, IncQ i, TotQ t" of the log's iteration trace: the error ratio
  // e is IncQ/TotQ, arbitrary when both are round-off zeros.
  static std::optional<std::string> zeroRatio(const std::string& la, const std::string& lb, const std::vector<Token>& ta,
                                              const std::vector<Token>& tb, std::size_t k) {
    static const std::regex r(R"(^\s*-\s*Err(\w+)\s+\S+,\s*Inc(\w+)\s+\S+,\s*Tot(\w+)\s+\S+\s*$)");
    std::smatch ma, mb;
    if (la.find("Err") == std::string::npos || !std::regex_match(la, ma, r) || !std::regex_match(lb, mb, r)) return std::nullopt;
    if (ma[1] != ma[2] || ma[1] != ma[3] || ma[1] != mb[1] || mb[1] != mb[2] || mb[1] != mb[3]) return std::nullopt;
    const auto na = numberIndexes(ta), nb = numberIndexes(tb);
    if (na.size() != 3 || nb.size() != 3 || na != nb || k != na[0]) return std::nullopt;
    for (const auto* t : {&ta, &tb})
      for (int j = 1; j <= 2; ++j)
        if (std::fabs((*t)[na[static_cast<std::size_t>(j)]].value) > kRatioZeroAbs) return std::nullopt;
    return "the error ratio of Inc" + ma[1].str() + "/Tot" + ma[1].str() + ", both round-off zeros (<= 1E-12) in A and B";
  }

  // A location line whose k-th item differs beyond rounding: accepted when
  // the extreme value it locates is a round-off zero in A and B, or a tie.
  void peak(std::size_t i, const std::vector<Token>& ta, const std::vector<Token>& tb, std::size_t k) {
    const std::string at = where(i, &ta[k], &tb[k]);
    const std::string& la = a_.lines[i];
    // The value line: the nearest line above that is neither blank nor
    // another location line (the "IP" line sits under the "ELEM." line).
    std::size_t v = i;
    while (v > 0 && (a_.lines[v - 1].find_first_not_of(" \t") == std::string::npos || isLocationLine(a_.lines[v - 1]))) --v;
    if (v == 0) {
      rep_.fail(at, ta[k].text, tb[k].text, "a location line with no value line above it");
      return;
    }
    --v;
    const std::vector<Token> va = tokenize(a_.lines[v]), vb = tokenize(b_.lines[v]);
    const auto la_n = numberIndexes(ta), va_n = numberIndexes(va), vb_n = numberIndexes(vb);
    // Location numbers line up with the value line's numbers from the right.
    const std::size_t pos = static_cast<std::size_t>(std::find(la_n.begin(), la_n.end(), k) - la_n.begin());
    const std::size_t fromRight = la_n.size() - 1 - pos;
    if (fromRight >= va_n.size() || va_n.size() != vb_n.size()) {
      rep_.fail(at, ta[k].text, tb[k].text, "a location whose value cannot be found on line " + std::to_string(v + 1));
      return;
    }
    const Token& xa = va[va_n[va_n.size() - 1 - fromRight]];
    const Token& xb = vb[vb_n[vb_n.size() - 1 - fromRight]];
    const std::string value = xa.text + " | " + xb.text + " (line " + std::to_string(v + 1) + ")";
    const long double scale = lineScale(va, vb);
    if (roundOffZero(xa, scale) && roundOffZero(xb, scale)) {
      rep_.accepted("PEAK", at, ta[k].text, tb[k].text, "the location of the extreme value " + value + ", a round-off zero");
      return;
    }
    const bool sameValue = xa.kind == Kind::Dec && xb.kind == Kind::Dec && (xa.text == xb.text || withinLastDigit(xa, xb));
    if (la.find("Pile N.") != std::string::npos) {
      if (ta[k].kind == Kind::Int && tb[k].kind == Kind::Int) {
        const long pA = std::stol(ta[k].text), pB = std::stol(tb[k].text);
        if (sameValue && tied(a_, v, fromRight, pA, pB, xa) && tied(b_, v, fromRight, pA, pB, xb)) {
          rep_.accepted("PEAK", at, ta[k].text, tb[k].text,
                        "a tie: piles " + ta[k].text + " and " + tb[k].text + " both hold the extreme value " + value + " in A and B");
          return;
        }
      }
      rep_.fail(at, ta[k].text, tb[k].text,
                "the pile of the extreme value " + value + " differs, and that value is neither a round-off zero nor held by both piles");
      return;
    }
    if (sameValue) {
      rep_.accepted("PEAK", at, ta[k].text, tb[k].text,
                    "a tie to the printed digits: the extreme value " + value +
                        " is the same in A and B, reached at both places (its table is compared where it is printed)");
      return;
    }
    rep_.fail(at, ta[k].text, tb[k].text,
              "the location of the extreme value " + value + " differs, and that value is neither a round-off zero nor the same in A and B");
  }

  // In file f, the pile rows above value line v (up to the table's row of
  // asterisks) of piles p1 and p2 both hold `value` in the column fromRight.
  static bool tied(const TextFile& f, std::size_t v, std::size_t fromRight, long p1, long p2, const Token& value) {
    bool found1 = false, found2 = false, ok = true;
    for (std::size_t r = v; r-- > 0;) {
      const std::string& line = f.lines[r];
      if (line.find("***") != std::string::npos) break;
      const std::vector<Token> t = tokenize(line);
      if (t.empty() || t[0].kind != Kind::Int) continue;
      const long p = std::stol(t[0].text);
      if ((p != p1 || found1) && (p != p2 || found2)) continue;
      const auto n = numberIndexes(t);
      if (fromRight >= n.size() - 1) return false;  // the pile number itself is not a value
      const Token& cell = t[n[n.size() - 1 - fromRight]];
      if (cell.kind != Kind::Dec || !(cell.text == value.text || withinLastDigit(cell, value))) ok = false;
      if (p == p1) found1 = true;
      if (p == p2) found2 = true;
      if (found1 && found2) break;
    }
    return found1 && found2 && ok;
  }
};

// ---------------------------------------------------------------- binary files

struct Record {
  std::size_t offset;  // of its first payload byte
  std::size_t size;
};

std::optional<std::string> splitRecords(const std::string& data, std::vector<Record>& out) {
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::int32_t n = 0, m = 0;
    if (data.size() - pos < 4) return "a record length cut short at byte " + std::to_string(pos);
    std::memcpy(&n, data.data() + pos, 4);
    if (n < 0 || static_cast<std::size_t>(n) > data.size() - pos - 4 || data.size() - pos - 4 - static_cast<std::size_t>(n) < 4)
      return "a record at byte " + std::to_string(pos) + " of length " + std::to_string(n) + " runs past the end of the file";
    std::memcpy(&m, data.data() + pos + 4 + static_cast<std::size_t>(n), 4);
    if (m != n)
      return "the record at byte " + std::to_string(pos) + " starts with length " + std::to_string(n) + " and ends with " +
             std::to_string(m);
    out.push_back({pos + 4, static_cast<std::size_t>(n)});
    pos += 8 + static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

std::string fmtDouble(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

void compareBinary(const Options& o, Reporter& rep, const std::string& a, const std::string& b) {
  if (a == b) return;
  if (o.exact) {
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    rep.fail("byte " + std::to_string(k), std::to_string(a.size()) + " bytes", std::to_string(b.size()) + " bytes",
             "the files differ (--exact)");
    return;
  }
  std::vector<Record> ra, rb;
  if (auto e = splitRecords(a, ra)) {
    rep.fail("A", "", "", "not a file of unformatted records: " + *e);
    return;
  }
  if (auto e = splitRecords(b, rb)) {
    rep.fail("B", "", "", "not a file of unformatted records: " + *e);
    return;
  }
  if (ra.size() != rb.size()) rep.fail("records", std::to_string(ra.size()), std::to_string(rb.size()), "the numbers of records differ");
  const std::size_t n = std::min(ra.size(), rb.size());
  for (std::size_t r = 0; r < n; ++r) {
    const std::string recAt = "record " + std::to_string(r + 1) + " (byte " + std::to_string(ra[r].offset - 4) + ")";
    if (ra[r].size != rb[r].size) {
      rep.fail(recAt, std::to_string(ra[r].size) + " bytes", std::to_string(rb[r].size) + " bytes", "the record lengths differ");
      return;  // the records no longer line up
    }
    const char* pa = a.data() + ra[r].offset;
    const char* pb = b.data() + rb[r].offset;
    const std::size_t len = ra[r].size;
    if (std::memcmp(pa, pb, len) == 0) continue;
    std::size_t start = 0;
    if (len % 8 == 4) {
      std::int32_t ia = 0, ib = 0;
      std::memcpy(&ia, pa, 4);
      std::memcpy(&ib, pb, 4);
      if (ia != ib) rep.fail(recAt + ", leading integer", std::to_string(ia), std::to_string(ib), "integers must be equal");
      start = 4;
    } else if (len % 8 != 0) {
      rep.fail(recAt, "", "", "a record of " + std::to_string(len) + " bytes (neither 8n nor 8n+4) differs");
      continue;
    }
    const std::size_t count = (len - start) / 8;
    std::vector<double> da(count), db(count);
    std::memcpy(da.data(), pa + start, count * 8);
    std::memcpy(db.data(), pb + start, count * 8);
    double scale = 0;
    for (const auto* v : {&da, &db})
      for (double x : *v)
        if (std::isnormal(x)) scale = std::max(scale, std::fabs(x));
    for (std::size_t k = 0; k < count; ++k) {
      if (std::memcmp(&da[k], &db[k], 8) == 0) continue;
      const std::string at = recAt + ", item " + std::to_string(k + 1) + " (byte " + std::to_string(ra[r].offset + start + 8 * k) + ")";
      const double x = da[k], y = db[k];
      const bool regular = (std::isnormal(x) || x == 0) && (std::isnormal(y) || y == 0);
      if (!regular) {
        rep.fail(at, fmtDouble(x), fmtDouble(y), "not a normal number (integer data, infinity or NaN): must be equal bit for bit");
        continue;
      }
      const double d = std::fabs(x - y), m = std::max(std::fabs(x), std::fabs(y));
      if (d <= kBinRel * m) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "relative difference %.2e <= 1E-9", d / m);
        rep.accepted("ROUNDING", at, fmtDouble(x), fmtDouble(y), buf);
        continue;
      }
      const double z = std::max(static_cast<double>(kZeroAbs),
                                std::min(static_cast<double>(kZeroRel) * scale, static_cast<double>(kZeroCap)));
      if (std::fabs(x) <= z && std::fabs(y) <= z) {
        rep.accepted("ZERO", at, fmtDouble(x), fmtDouble(y),
                     "both round-off zeros (<= 1E-9, or <= 1E-6 and <= 1E-11 x " + fmtDouble(scale) + ", the largest value of the record)");
        continue;
      }
      char buf[64];
      if (o.iterates == Options::Iterates::All) {
        std::snprintf(buf, sizeof buf, "an iterate: relative difference %.2e", d / m);
        rep.accepted("ITERATE", at, fmtDouble(x), fmtDouble(y), buf);
        continue;
      }
      rep.t.maxRel = std::max(rep.t.maxRel, static_cast<long double>(d / m));
      std::snprintf(buf, sizeof buf, "relative difference %.2e > 1E-9", d / m);
      rep.fail(at, fmtDouble(x), fmtDouble(y), buf);
    }
  }
}

// ---------------------------------------------------------------- main

void usage(std::ostream& os) {
  os << "usage: report_compare [options] FILE_A FILE_B\n"
        "Compares a report of the Linux build (A) with the same report of the Windows build (B).\n"
        "  --eol=A,B       line ends required of A and of B: lf, crlf or any (default lf,crlf)\n"
        "  --eol=same      each line ends in A as it ends in B\n"
        "  --exact         the files must be equal but for time, date and timing lines\n"
        "                  (two runs of one build); binary files byte for byte\n"
        "  --text | --binary   how to read the files (default: binary when either holds a NUL byte)\n"
        "  --iterates[=all]    the file is an iteration trace: any difference of two decimal\n"
        "                  numbers (two doubles) is accepted as ITERATE\n"
        "  --iterates=log  the same for the \"- ErrQ e, IncQ i, TotQ t\" lines of a log\n"
        "  --list=all|nonrounding|none   which accepted differences to list (default all)\n"
        "  --max-fail=N    list at most N failures (default 20; all are counted)\n"
        "Prints each accepted difference with its class (ROUNDING, ZERO, PEAK, PATH, ITERATE) and each\n"
        "failure (FAIL), then a summary. Exit status 0: all accepted, 1: a difference not\n"
        "accepted, 2: usage or file error.\n";
}

std::optional<Eol> parseEol(const std::string& s) {
  if (s == "lf") return Eol::Lf;
  if (s == "crlf") return Eol::CrLf;
  if (s == "any") return Eol::Any;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      usage(std::cout);
      return 0;
    } else if (arg.rfind("--eol=", 0) == 0) {
      const std::string v = arg.substr(6);
      const std::size_t comma = v.find(',');
      auto ea = v == "same" ? std::optional<Eol>(Eol::Same) : parseEol(v.substr(0, comma));
      auto eb = v == "same" ? std::optional<Eol>(Eol::Same)
                            : (comma == std::string::npos ? std::nullopt : parseEol(v.substr(comma + 1)));
      if (!ea || !eb) {
        std::cerr << "report_compare: bad --eol value '" << v << "' (expected A,B with each lf, crlf or any, or same)\n";
        return 2;
      }
      o.eolA = *ea;
      o.eolB = *eb;
    } else if (arg == "--exact") {
      o.exact = true;
    } else if (arg == "--iterates=all" || arg == "--iterates") {
      o.iterates = Options::Iterates::All;
    } else if (arg == "--iterates=log") {
      o.iterates = Options::Iterates::Log;
    } else if (arg == "--text") {
      o.mode = Options::Mode::Text;
    } else if (arg == "--binary") {
      o.mode = Options::Mode::Binary;
    } else if (arg.rfind("--list=", 0) == 0) {
      const std::string v = arg.substr(7);
      if (v == "all")
        o.list = Options::List::All;
      else if (v == "nonrounding")
        o.list = Options::List::NonRounding;
      else if (v == "none")
        o.list = Options::List::None;
      else {
        std::cerr << "report_compare: bad --list value '" << v << "' (all, nonrounding or none)\n";
        return 2;
      }
    } else if (arg.rfind("--max-fail=", 0) == 0) {
      char* end = nullptr;
      o.maxFail = std::strtol(arg.c_str() + 11, &end, 10);
      if (end == arg.c_str() + 11 || *end != '\0' || o.maxFail < 0) {
        std::cerr << "report_compare: bad --max-fail value '" << arg.substr(11) << "'\n";
        return 2;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "report_compare: unknown option '" << arg << "'\n";
      usage(std::cerr);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    std::cerr << "report_compare: expected two files, got " << files.size() << "\n";
    usage(std::cerr);
    return 2;
  }
  o.a = files[0];
  o.b = files[1];
  std::string da, db;
  for (const auto& [path, data] : {std::pair<const std::string&, std::string&>(o.a, da), {o.b, db}}) {
    if (!readAll(path, data)) {
      std::cerr << "report_compare: cannot read '" << path << "': " << std::strerror(errno) << "\n";
      return 2;
    }
  }
  bool binary = o.mode == Options::Mode::Binary;
  if (o.mode == Options::Mode::Auto)
    binary = da.find('\0') != std::string::npos || db.find('\0') != std::string::npos;

  Reporter rep{o, {}};
  std::cout << "report_compare: A = " << o.a << "\n";
  std::cout << "report_compare: B = " << o.b << (binary ? " (binary)" : "") << (o.exact ? " (exact)" : "") << "\n";
  if (binary) {
    compareBinary(o, rep, da, db);
  } else {
    const TextFile ta = splitLines(da), tb = splitLines(db);
    TextCompare(o, rep, ta, tb).run();
  }
  const Tally& t = rep.t;
  if (t.failures > t.listedFailures)
    std::cout << "FAIL  ... " << (t.failures - t.listedFailures) << " more failure(s) not listed (--max-fail)\n";
  std::cout << "report_compare: " << (t.failures == 0 ? "ACCEPTED" : "FAILED") << ": " << t.failures << " failure(s); accepted "
            << t.rounding << " ROUNDING, " << t.zero << " ZERO, " << t.peak << " PEAK, " << t.path << " PATH, " << t.iterate
            << " ITERATE; " << t.ignored << " time/date/timing line(s) skipped";
  if (t.maxRel > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "; failing numbers differ by up to %.1LE relative", t.maxRel);
    std::cout << buf;
  }
  std::cout << "\n";
  return t.failures == 0 ? 0 : 1;
}
