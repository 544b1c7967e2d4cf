// The free-form reader of every input file (see reader.h).
#include "run/reader.h"

#include <ext/stdio_filebuf.h>

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <istream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/platform.h"
#include "run/abort.h"

namespace kelmo {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An unquoted value ends at a blank, a tab, a comma, a slash or the line end.
bool endsValue(char c) { return isBlank(c) || c == ',' || c == '/'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A token as it may be shown in a message: bounded in length, control
// characters replaced so that the log stays readable.
std::string shown(std::string_view raw) {
  constexpr std::size_t kMax = 60;
  std::string out;
  for (std::size_t i = 0; i < raw.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : raw[i];
  }
  if (raw.size() > kMax) out += "...";
  return out;
}

}  // namespace

// One value of a free-form record: the text as written (for messages) and the
// value text (quotes removed, doubled quotes undone).
struct Token {
  std::string raw;
  std::string text;
  bool quoted = false;
};

// What the scanner found next in a record.
enum class Item { Value, Null, Slash, Eof };

struct FreeReader::State {
  std::unique_ptr<std::istream> in;
  std::string label;
  std::string path;  // the file read (empty for text held in memory)
  int status = 0;
  int lineNo = 0;

  // The record being read, if any, and its scan position.
  Record* active = nullptr;
  bool started = false;     // the record has read a line
  bool loaded = false;      // the record has a current line
  std::string cur;          // that line, carriage return removed
  std::size_t pos = 0;      // next character of `cur` to scan
  bool afterValue = false;  // a value was read since the last comma
  bool slashed = false;     // a '/' ended the record
  std::int64_t repeatLeft = 0;
  bool repeatNull = false;
  Token repeatTok;

  // Reads the next line into `out`. False at end of file. A line longer
  // than kMaxLine or holding a NUL character aborts before more is read.
  bool readLine(std::string& out) {
    out.clear();
    if (!in) return false;
    std::streambuf* sb = in->rdbuf();
    bool any = false;
    for (;;) {
      const int ch = sb->sbumpc();
      if (ch == std::char_traits<char>::eof()) break;
      any = true;
      if (ch == '\n') break;
      if (ch == '\0') fault("the line holds a NUL character (not a text file?)");
      // One character more than the limit: a carriage return before the line end.
      if (out.size() > kMaxLine) fault("the line is longer than " + std::to_string(kMaxLine) + " characters");
      out.push_back(static_cast<char>(ch));
    }
    if (!any) {
      in->setstate(std::ios::eofbit);
      return false;
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    if (out.size() > kMaxLine) fault("the line is longer than " + std::to_string(kMaxLine) + " characters");
    ++lineNo;
    return true;
  }

  [[noreturn]] void fault(const std::string& what) const {
    throw RunAbort(status, label + ", line " + std::to_string(lineNo + 1) + ": " + what);
  }

  // The end of the file where `expected` was to be read: at the last line
  // read, or a file that holds no line at all.
  [[noreturn]] void endOfFile(const std::string& expected) const {
    if (lineNo == 0) {
      const std::string named = path.empty() || path == label ? "" : " '" + path + "'";
      throw RunAbort(status, label + named + " is empty, expected " + expected);
    }
    throw RunAbort(status, label + ", line " + std::to_string(lineNo) + ": end of file, expected " + expected);
  }

  void resetRecord() {
    started = false;
    loaded = false;
    cur.clear();
    pos = 0;
    afterValue = false;
    slashed = false;
    repeatLeft = 0;
    repeatNull = false;
    repeatTok = Token{};
  }
};

namespace {

// Closes the open record: the rest of its last line is ignored, and a record
// that read no value still takes one line.
void finishRecord(FreeReader::State& s) {
  s.active = nullptr;
  const bool started = s.started;
  s.resetRecord();
  if (!started) {
    std::string skip;
    s.readLine(skip);
  }
}

}  // namespace

namespace {

// An input stream over an open C stream, which it closes.
class FileStream : public std::istream {
 public:
  explicit FileStream(std::FILE* f)
      : std::istream(nullptr), file_(f), buf_(f, std::ios::in | std::ios::binary) {
    rdbuf(&buf_);
  }

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> file_;  // closed after buf_ has gone
  __gnu_cxx::stdio_filebuf<char> buf_;
};

}  // namespace

// ---------------------------------------------------------------------------
// FreeReader

FreeReader::FreeReader() : st_(std::make_unique<State>()) {}

FreeReader::FreeReader(const std::string& path, std::string label, int status) : FreeReader() {
  st_->label = std::move(label);
  st_->status = status;
  st_->path = path;
  // Only a regular file is read. The file is looked at without blocking
  // first: opening a pipe for reading would wait for a writer.
  // The file that was looked at is the one read: the descriptor is kept, so
  // the path cannot be swapped for a pipe in between.
  bool notRegular = false;
  std::FILE* f = platform::openRegularForReading(path, notRegular);
  if (notRegular)
    runAbort(status, "cannot open " + st_->label + " '" + path +
                         "': not a regular file (a pipe, a device or a folder is not read)");
  if (f == nullptr) runAbort(status, "cannot open " + st_->label + " '" + path + "'");
  st_->in = std::make_unique<FileStream>(f);
}

FreeReader FreeReader::fromText(std::string text, std::string label, int status) {
  FreeReader r;
  r.st_->label = std::move(label);
  r.st_->status = status;
  r.st_->in = std::make_unique<std::istringstream>(std::move(text));
  return r;
}

FreeReader::~FreeReader() {
  // A record that outlives its reader must not touch the freed state.
  if (st_ && st_->active) {
    st_->active->ended_ = true;
    st_->active = nullptr;
  }
}

FreeReader::FreeReader(FreeReader&&) noexcept = default;

FreeReader& FreeReader::operator=(FreeReader&& o) noexcept {
  if (this != &o) {
    if (st_ && st_->active) {
      st_->active->ended_ = true;
      st_->active = nullptr;
    }
    st_ = std::move(o.st_);
  }
  return *this;
}

int FreeReader::lineNo() const { return st_->lineNo; }
const std::string& FreeReader::label() const { return st_->label; }
int FreeReader::status() const { return st_->status; }

void FreeReader::fail(std::string_view message) const {
  throw RunAbort(st_->status, st_->label + ", line " + std::to_string(st_->lineNo) + ": " + std::string(message));
}

std::optional<std::string> FreeReader::tryLine(int width) {
  // A fixed-layout read starts on the line after the open record.
  if (st_->active) {
    st_->active->ended_ = true;
    finishRecord(*st_);
  }
  std::string s;
  if (!st_->readLine(s)) return std::nullopt;
  s.resize(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
  return s;
}

std::string FreeReader::line(int width, std::string_view what) {
  auto s = tryLine(width);
  if (!s) st_->endOfFile(std::string(what));
  return std::move(*s);
}

bool FreeReader::atEnd() {
  if (!st_->in) return true;
  return st_->in->peek() == std::char_traits<char>::eof();
}

FreeReader::Record FreeReader::record(std::string_view what) {
  if (st_->active) {
    st_->active->ended_ = true;
    finishRecord(*st_);
  }
  return Record(this, what);
}

// ---------------------------------------------------------------------------
// Scanning of a record

namespace {

// Reads a quoted value starting at s.cur[s.pos] (the opening quote).
Token scanQuoted(FreeReader& r, FreeReader::State& s, std::string_view item, std::string_view what) {
  const char q = s.cur[s.pos];
  const std::size_t start = s.pos;
  Token t;
  t.quoted = true;
  std::size_t i = s.pos + 1;
  for (;;) {
    if (i >= s.cur.size()) {
      r.fail("unterminated quoted text for " + std::string(item) + " of " + std::string(what));
    }
    if (s.cur[i] == q) {
      if (i + 1 < s.cur.size() && s.cur[i + 1] == q) {
        t.text += q;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    t.text += s.cur[i++];
  }
  if (i < s.cur.size() && !endsValue(s.cur[i])) {
    r.fail("expected a separator after the quoted text " + shown(s.cur.substr(start, i - start)) + " for " +
           std::string(item) + " of " + std::string(what));
  }
  t.raw = s.cur.substr(start, i - start);
  s.pos = i;
  return t;
}

// Reads an unquoted value up to the next separator.
Token scanPlain(FreeReader::State& s) {
  const std::size_t start = s.pos;
  while (s.pos < s.cur.size() && !endsValue(s.cur[s.pos])) ++s.pos;
  Token t;
  t.text = s.cur.substr(start, s.pos - start);
  t.raw = t.text;
  return t;
}

// Finds the next item of the record. A value, null value or slash is
// returned; at the end of the file with a value still wanted, Eof.
Item nextItem(FreeReader& r, FreeReader::State& s, Token& tok, std::string_view item, std::string_view what) {
  if (s.repeatLeft > 0) {
    --s.repeatLeft;
    if (s.repeatNull) return Item::Null;
    tok = s.repeatTok;
    return Item::Value;
  }
  if (s.slashed) return Item::Slash;
  for (;;) {
    if (!s.loaded) {
      if (!s.readLine(s.cur)) return Item::Eof;
      s.started = true;
      s.loaded = true;
      s.pos = 0;
    }
    while (s.pos < s.cur.size() && isBlank(s.cur[s.pos])) ++s.pos;
    if (s.pos >= s.cur.size()) {
      // A line end separates like a blank; the record goes on below.
      s.loaded = false;
      continue;
    }
    const char c = s.cur[s.pos];
    if (c == ',') {
      ++s.pos;
      if (s.afterValue) {  // the separator of the value before
        s.afterValue = false;
        continue;
      }
      return Item::Null;  // two commas, or a comma before the first value
    }
    if (c == '/') {
      s.slashed = true;
      return Item::Slash;
    }
    s.afterValue = true;

    // A repeat count: digits followed by '*'.
    std::size_t d = s.pos;
    while (d < s.cur.size() && isDigit(s.cur[d])) ++d;
    if (d > s.pos && d < s.cur.size() && s.cur[d] == '*') {
      const std::string count = s.cur.substr(s.pos, d - s.pos);
      std::int64_t n = 0;
      auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
      if (ec != std::errc() || p != count.data() + count.size() || n <= 0) {
        r.fail("invalid repeat count '" + shown(count) + "' for " + std::string(item) + " of " + std::string(what));
      }
      s.pos = d + 1;
      if (s.pos >= s.cur.size() || endsValue(s.cur[s.pos])) {
        s.repeatNull = true;  // "r*": r null values
      } else {
        s.repeatNull = false;
        const char q = s.cur[s.pos];
        s.repeatTok = (q == '\'' || q == '"') ? scanQuoted(r, s, item, what) : scanPlain(s);
      }
      s.repeatLeft = n - 1;
      if (s.repeatNull) return Item::Null;
      tok = s.repeatTok;
      return Item::Value;
    }
    tok = (c == '\'' || c == '"') ? scanQuoted(r, s, item, what) : scanPlain(s);
    return Item::Value;
  }
}

// Parses a real of the form [sign] digits [. [digits]] | [sign] . digits,
// then optionally E, e, D or d, an optional sign and digits.
enum class RealParse { Ok, Bad, NotFinite, NoExponentLetter, OutOfRange };

RealParse parseReal(std::string_view t, double& out) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  bool neg = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  const std::size_t intStart = i;
  while (i < n && isDigit(t[i])) ++i;
  const std::size_t intDigits = i - intStart;
  std::size_t fracStart = i, fracDigits = 0;
  if (i < n && t[i] == '.') {
    fracStart = ++i;
    while (i < n && isDigit(t[i])) ++i;
    fracDigits = i - fracStart;
  }
  if (intDigits + fracDigits == 0) {
    std::string low;
    for (std::size_t k = intStart; k < n; ++k) low += static_cast<char>(t[k] | 0x20);
    if (low.rfind("nan", 0) == 0 || low.rfind("inf", 0) == 0) return RealParse::NotFinite;
    return RealParse::Bad;
  }
  const std::size_t mantEnd = i;
  std::int64_t exp = 0;
  if (i < n) {
    const char e = t[i];
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
      ++i;
    } else if (e == '+' || e == '-') {
      // Written "1.5+3": an exponent without its letter.
      std::size_t k = i + 1;
      while (k < n && isDigit(t[k])) ++k;
      return (k == n && k > i + 1) ? RealParse::NoExponentLetter : RealParse::Bad;
    } else {
      return RealParse::Bad;
    }
    bool eneg = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) eneg = t[i++] == '-';
    const std::size_t expStart = i;
    while (i < n && isDigit(t[i])) {
      if (exp < 1000000000) exp = exp * 10 + (t[i] - '0');
      ++i;
    }
    if (i == expStart || i != n) return RealParse::Bad;
    if (eneg) exp = -exp;
  }

  // from_chars takes no '+' and no D exponent: hand it a cleaned copy.
  std::string clean;
  clean.reserve(n);
  if (neg) clean += '-';
  clean.append(t.substr(intStart, mantEnd - intStart));
  if (mantEnd < n) clean += 'e' + std::to_string(exp);
  double v = 0.0;
  auto [p, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Overflow aborts; a value too small for a double reads as zero. The
    // decimal magnitude decides which of the two happened.
    std::int64_t mag = exp;
    std::size_t k = intStart;
    while (k < intStart + intDigits && t[k] == '0') ++k;
    if (k < intStart + intDigits) {
      mag += static_cast<std::int64_t>(intStart + intDigits - k) - 1;
    } else {
      std::size_t z = fracStart;
      while (z < fracStart + fracDigits && t[z] == '0') ++z;
      mag -= static_cast<std::int64_t>(z - fracStart) + 1;
    }
    if (mag >= 0) return RealParse::OutOfRange;
    out = neg ? -0.0 : 0.0;
    return RealParse::Ok;
  }
  if (ec != std::errc() || p != clean.data() + clean.size()) return RealParse::Bad;
  out = v;
  return RealParse::Ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

FreeReader::Record::Record(FreeReader* r, std::string_view what) : r_(r), what_(what) {
  r_->st_->resetRecord();
  r_->st_->active = this;
}

FreeReader::Record::Record(Record&& o) noexcept : r_(o.r_), what_(std::move(o.what_)), ended_(o.ended_) {
  if (r_ && r_->st_ && r_->st_->active == &o) r_->st_->active = this;
  o.r_ = nullptr;
  o.ended_ = true;
}

FreeReader::Record::~Record() {
  if (ended_) return;
  try {
    end();
  } catch (...) {
    // A destructor must not throw; the failure was or will be reported.
  }
}

void FreeReader::Record::end() {
  if (ended_) return;
  ended_ = true;
  if (r_ && r_->st_ && r_->st_->active == this) finishRecord(*r_->st_);
}

namespace {

// Shared front of every get: the next item, or false for a null value or a
// record ended by '/'. Aborts at the end of the file.
// `s` is null when the record has ended.
bool fetch(FreeReader* r, FreeReader::State* s, Token& tok, std::string_view item, const std::string& what) {
  if (!s) {
    throw std::logic_error("a value is read from a record that has ended: " + std::string(item) + " of " + what);
  }
  switch (nextItem(*r, *s, tok, item, what)) {
    case Item::Value:
      return true;
    case Item::Null:
    case Item::Slash:
      return false;
    case Item::Eof:
      break;
  }
  if (s->lineNo == 0) s->endOfFile(std::string(item) + " of " + what);
  r->fail("end of file while reading " + std::string(item) + " of " + what);
}

}  // namespace

bool FreeReader::Record::get(int& v, std::string_view item) {
  Token t;
  State* open = (!ended_ && r_ && r_->st_ && r_->st_->active == this) ? r_->st_.get() : nullptr;
  if (!fetch(r_, open, t, item, what_)) return false;
  const std::string_view s = t.text;
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  bool ok = !t.quoted && i < s.size();
  for (std::size_t k = i; ok && k < s.size(); ++k) ok = isDigit(s[k]);
  if (!ok) {
    r_->fail("expected an integer for " + std::string(item) + " of " + what_ + ", found '" + shown(t.raw) + "'");
  }
  std::int64_t mag = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    mag = mag * 10 + (s[k] - '0');
    if (mag > std::int64_t{std::numeric_limits<int>::max()} + 1) break;
  }
  const std::int64_t val = neg ? -mag : mag;
  if (val > std::numeric_limits<int>::max() || val < std::numeric_limits<int>::min()) {
    r_->fail("integer out of range for " + std::string(item) + " of " + what_ + ", found '" + shown(t.raw) + "'");
  }
  v = static_cast<int>(val);
  return true;
}

bool FreeReader::Record::get(double& v, std::string_view item) {
  Token t;
  State* open = (!ended_ && r_ && r_->st_ && r_->st_->active == this) ? r_->st_.get() : nullptr;
  if (!fetch(r_, open, t, item, what_)) return false;
  double x = 0.0;
  const RealParse res = t.quoted ? RealParse::Bad : parseReal(t.text, x);
  const std::string tail = " for " + std::string(item) + " of " + what_ + ", found '" + shown(t.raw) + "'";
  switch (res) {
    case RealParse::Ok:
      v = x;
      return true;
    case RealParse::NotFinite:
      r_->fail("expected a finite real" + tail);
    case RealParse::NoExponentLetter:
      r_->fail("expected a real" + tail + " (an exponent needs E or D)");
    case RealParse::OutOfRange:
      r_->fail("real out of range" + tail);
    case RealParse::Bad:
      break;
  }
  r_->fail("expected a real" + tail);
}

bool FreeReader::Record::get(std::string& v, std::string_view item) {
  Token t;
  State* open = (!ended_ && r_ && r_->st_ && r_->st_->active == this) ? r_->st_.get() : nullptr;
  if (!fetch(r_, open, t, item, what_)) return false;
  v = std::move(t.text);
  return true;
}

int FreeReader::Record::getInt(std::string_view item, int dflt) {
  int v = dflt;
  get(v, item);
  return v;
}

double FreeReader::Record::getReal(std::string_view item, double dflt) {
  double v = dflt;
  get(v, item);
  return v;
}

}  // namespace kelmo
