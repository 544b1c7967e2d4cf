#include "run/report.h"

#include <algorithm>
#include <cstddef>

#include "run/format.h"
#include "run/index.h"
#include "run/units.h"

namespace kelmo {

namespace {

// A text taken at its fixed length: cut or padded with blanks on the right.
std::string fixed(std::string_view s, std::size_t len) {
  std::string t(s.substr(0, std::min(s.size(), len)));
  t.resize(len, ' ');
  return t;
}

void place(std::string& buf, std::string_view text, int& col) {
  std::size_t end = static_cast<std::size_t>(col) + text.size();
  if (buf.size() < end) buf.resize(end, ' ');
  buf.replace(sz(col), text.size(), text);
  col += static_cast<int>(text.size());
}

void placeBlanks(std::string& buf, std::size_t m, int& col) {
  std::size_t end = static_cast<std::size_t>(col) + m;
  if (buf.size() < end) buf.resize(end, ' ');
  buf.replace(sz(col), m, m, ' ');
  col += static_cast<int>(m);
}

// On a line of fixed length: what lies past its end is dropped.
void place(std::span<char> line, std::string_view text, int& col) {
  const std::size_t from = sz(col);
  if (from < line.size()) text.copy(line.data() + from, std::min(text.size(), line.size() - from));
  col += static_cast<int>(text.size());
}

void placeBlanks(std::span<char> line, std::size_t m, int& col) {
  const std::size_t from = sz(col);
  if (from < line.size()) std::fill_n(line.data() + from, std::min(m, line.size() - from), ' ');
  col += static_cast<int>(m);
}

// The columns of SREAL: the number is formatted into a 50-column scratch line
// (cut there, padded with blanks), of which the first w columns are placed:
// the number's text, then the blanks up to w. The text of a report width
// fits a short string's inline room: nothing is allocated.
template <class Line>
void placeSREAL(Line& line, int w, int n, double x, int& col) {
  constexpr std::size_t kScratch = 50;
  const std::string text = snumberText(x, w, n);
  const std::size_t cols = std::min(static_cast<std::size_t>(w), kScratch);
  const std::size_t shown = std::min(text.size(), cols);
  place(line, std::string_view(text).substr(0, shown), col);
  placeBlanks(line, cols - shown, col);
}

}  // namespace

void WREAL(Unit& u, int w, int n, double x) { u.append(numberText(x, w, n)); }
void WINT(Unit& u, int w, int v) { u.append(editI(v, w)); }
void WBLANK(Unit& u, int m) {
  if (m > 0) u.append(std::string(sz(m), ' '));
}
void WTEXT10(Unit& u, std::string_view text10) { u.append(" " + fixed(text10, 10) + " "); }
void WTEXT6(Unit& u, std::string_view text6) { u.append(" " + fixed(text6, 6) + " "); }
void WCHAR(Unit& u, char ch) { u.append(std::string_view(&ch, 1)); }
void WTRIM(Unit& u, std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  if (end != std::string_view::npos) u.append(text.substr(0, end + 1));
}
void WTEXT2(Unit& u, std::string_view text2) { u.append(fixed(text2, 2)); }
void WTEXT3(Unit& u, std::string_view text3) { u.append(fixed(text3, 3)); }
void WENDLINE(Unit& u) { u.line(" "); }

void SREAL(std::string& buf, int w, int n, double x, int& col) { placeSREAL(buf, w, n, x, col); }

void SBLANK(std::string& buf, int m, int& col) {
  if (m > 0) placeBlanks(buf, sz(m), col);
}

void SREAL(std::span<char> line, int w, int n, double x, int& col) { placeSREAL(line, w, n, x, col); }

void SBLANK(std::span<char> line, int m, int& col) {
  if (m > 0) placeBlanks(line, sz(m), col);
}

}  // namespace kelmo
