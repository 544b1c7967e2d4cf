#include "run/report.h"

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

void SREAL(std::string& buf, int w, int n, double x, int& col) {
  // The number is formatted into a 50-column scratch line; its first w
  // characters go into the buffer.
  std::string scratch = snumberText(x, w, n);
  scratch.resize(50, ' ');
  place(buf, std::string_view(scratch).substr(0, static_cast<std::size_t>(w)), col);
}

void SBLANK(std::string& buf, int m, int& col) {
  if (m > 0) place(buf, std::string(sz(m), ' '), col);
}

}  // namespace kelmo
