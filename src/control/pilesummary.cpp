/*
 * Builds the pile summary tables of a space result pass by reading back the pile-extremes scratch
 * file, where each pile entry has a group of eight records. PILESUM calls PILETOPTAB once per
 * table in a fixed order. Each call writes the headings, opens the file from its start, prints one
 * row per entry from the record the table needs, and tracks minima and maxima with TRACKINIT. It
 * then prints those extremes with the entries where they occur. Fields are parsed by column, and a
 * missing, overlong or unparsable record ends the run through scratchFault; the extremes*
 * functions give the plane summary the same parsing.
 */
#include "control/pilesummary.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "control/resulttables.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/reader.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

constexpr int kQty = lim::kResultQuantities;

// Never returns: runAbort ends the run with the internal status, and the message names the 1-based
// pile entry and the 1-based record within its group of eight.
[[noreturn]] void scratchFault(const std::string& path, int pile, int rec, const std::string& what) {
  runAbort(kStatusInternal, "PILETOPTAB: pile-extremes scratch file " + path + ", pile entry " +
                                std::to_string(pile) + ", record " + std::to_string(rec) + ": " + what);
}

// Columns col .. col+w-1 (counted from 1) of a record, blanks removed (blank
// columns of a numeric field are ignored on reading).
std::string field(const std::string& rec, int col, int w) {
  // A record that ends inside the field yields only the columns it has; one that ends before col
  // yields an empty field.
  std::string s;
  for (int i = col - 1; i < col - 1 + w && i < static_cast<int>(rec.size()); ++i)
    if (rec[static_cast<std::size_t>(i)] != ' ') s += rec[static_cast<std::size_t>(i)];
  return s;
}

// A real field as the scratch writers leave it: fixed point, or exponent form
// with E, or with a three-digit exponent whose letter is dropped
// (1.2345-100). An empty field reads 0.
bool readReal(const std::string& rec, int col, int w, double& x) {
  std::string s = field(rec, col, w);
  if (s.empty()) {
    x = 0.0;
    return true;
  }
  // The scan starts at index 1, so a leading sign stays the mantissa sign. The first sign not
  // preceded by an exponent letter gets an E inserted before it and ends the scan, so
  // "-1.2345-100" becomes "-1.2345E-100". A D met before that point becomes E, so that strtod
  // accepts it.
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char ch = s[i];
    const char prev = s[i - 1];
    if ((ch == '+' || ch == '-') && prev != 'E' && prev != 'e' && prev != 'D' && prev != 'd') {
      s.insert(i, 1, 'E');
      break;
    }
    if (ch == 'D' || ch == 'd') s[i] = 'E';
  }
  char* end = nullptr;
  x = std::strtod(s.c_str(), &end);
  // At least one character and the whole field must be consumed, so trailing text such as "1.5x"
  // fails.
  return end != s.c_str() && *end == '\0';
}

bool readInt(const std::string& rec, int col, int w, int& v) {
  const std::string s = field(rec, col, w);
  if (s.empty()) {
    v = 0;
    return true;
  }
  char* end = nullptr;
  const long l = std::strtol(s.c_str(), &end, 10);
  v = static_cast<int>(l);
  // A non-empty field with no digits leaves end on its first character, which is not the
  // terminator, so the read fails.
  return *end == '\0';
}

const std::string& stars() {
  static const std::string s =
      "6X,'**********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,"
      "'***********'";
  return s;
}

// The column heading of a pile-top table: scratch false for unit 18, true for
// the unit-30 form (blanks in place of the pile column, no leading empty line).
void topHeading(RunContext& c, Unit& u, int a, int b, bool scratch) {
  const UnitStr& s = c.ustr;
  const std::string sep30 = "6X,10X,2X,'***********',2X,'***********',2X,'***********',2X,'***********',2X,"
                            "'***********',2X,'***********'";
  static const Format fDispG18("(/,5X,' PILE GROUP  ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,"
                               "'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X,/," + stars() + ")");
  static const Format fDispG30("(5X,13X,' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,"
                               "'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X,/," + sep30 + ")");
  static const Format fDispP18("(/,5X,' PILE GROUP  ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,"
                               "'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X,/," + stars() + ")");
  static const Format fDispP30("(5X,13X,' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,"
                               "'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X,/," + sep30 + ")");
  static const Format fForG18("(/,5X,' PILE GROUP  ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,"
                              "'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2,/," + stars() + ")");
  static const Format fForG30("(5X,13X,' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,1X,"
                              "'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,A1,A2,/," + sep30 + ")");
  static const Format fForP18("(/,5X,' PILE GROUP ','  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,1X,"
                              "'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2,/," + stars() + ")");
  static const Format fForP30("(5X,12X,'  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,1X,"
                              "'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,A1,A2,/," + sep30 + ")");
  static const Format fStress("(/,5X,' PILE GROUP ',2X,'STRESS,',A3,A1,A2,A2,A1,/,6X,'**********',2X,"
                              "'****************')");
  // b 1 takes three length and three radian units, b 2 the force and moment units, any other b the
  // single stress column. The stress heading has no scratch form and ignores scratch.
  if (b == 1) {
    const Format& f = a == 1 ? (scratch ? fDispG30 : fDispG18) : (scratch ? fDispP30 : fDispP18);
    u.write(f, {s.inLenS, s.inLenS, s.inLenS, s.rad, s.rad, s.rad});
  } else if (b == 2) {
    const Format& f = a == 1 ? (scratch ? fForG30 : fForG18) : (scratch ? fForP30 : fForP18);
    u.write(f, {s.outForceS, s.outForceS, s.outForceS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash,
                s.inLenS, s.outForceS, s.dash, s.inLenS});
  } else {
    u.write(fStress, {s.outForceS, s.slash, s.inLenS, s.power, s.two});
  }
}

// The pile numbers of the minima or maxima of a pile-top table.
void pileLine(Unit& u, std::span<const int> piles) {
  // Up to seven integer slots, the seventh wider. Callers pass six entries for a six-column table
  // or one for the stress column.
  static const Format f("(5X,'  Pile N. ',4X,6(I6,7X),I7)");
  std::vector<FmtArg> args(piles.begin(), piles.end());
  u.write(f, FmtArgs(args));
}

}  // namespace

void TRACKINIT(int pile, int n, std::span<int> minPile, std::span<int> maxPile, std::span<const double> values,
               std::span<double> minima, std::span<double> maxima) {
  // pile is the 1-based entry position and decides between seeding and comparing. For example, one
  // column with values 5, 2, 7 at piles 1 to 3 ends with minimum 2 at pile 2 and maximum 7 at pile
  // 3.
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (pile == 1) {
      minima[k] = maxima[k] = values[k];
      minPile[k] = maxPile[k] = 1;
    } else {
      if (values[k] < minima[k]) {
        minima[k] = values[k];
        minPile[k] = pile;
      }
      if (values[k] > maxima[k]) {
        maxima[k] = values[k];
        maxPile[k] = pile;
      }
    }
  }
}

void PILETOPTAB(RunContext& c, int a, int b, const PrintFlags& flags) {
  static const Format fDispT18("(7X,'* PILE TOP DISPLACEMENTS *')");
  static const Format fReactT18("(/,7X,'* PILE TOP REACTIONS *')");
  static const Format fDispG30("(/,7X,'* PILE TOP DISPLACEMENTS, GLOBAL *')");
  static const Format fDispL30("(/,7X,'* PILE TOP DISPLACEMENTS, LOCAL *')");
  static const Format fReactG30("(/,7X,'* PILE TOP REACTIONS, GLOBAL *')");
  static const Format fReactL30("(/,7X,'* PILE TOP REACTIONS, LOCAL *')");
  static const Format fMinT("(/,7X,'* MINIMUM VALUES AND LOCATIONS *')");
  static const Format fMaxT("(/,7X,'* MAXIMUM VALUES AND LOCATIONS *')");
  static const Format fLabel("(5X,A5,$)");
  static const Format fMinimum("(5X,'  MINIMUM  ',$)");
  static const Format fMaximum("(5X,'  MAXIMUM  ',$)");
  static const Format fMin("(6X,'Min.',$)");
  static const Format fMax("(6X,'Max.',$)");
  static const Format fPiles("(3X,'Pile N.  ',$)");

  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  auto lock18 = u18.hold();
  auto lock30 = u30.hold();
  // stress is the pile-axis head stress table; it reads the same record as the pile-axis
  // reactions.
  const bool top = a == 1 || a == 2;
  const bool stress = a == 2 && b == 3;

  // Headings.
  if (top) {
    if (b == 1) {
      u18.write(fDispT18, {});
      topHeading(c, u18, a, b, false);
      u30.write(a == 1 ? fDispG30 : fDispL30, {});
      topHeading(c, u30, a, b, true);
    } else if (b == 2) {
      u18.write(fReactT18, {});
      topHeading(c, u18, a, b, false);
      u30.write(a == 1 ? fReactG30 : fReactL30, {});
      topHeading(c, u30, a, b, true);
    } else {
      topHeading(c, u18, a, b, false);
    }
  } else if (b == 1) {
    u18.write(fMinT, {});
    TABHEADER(c, flags, 1);
    TABHEADER(c, flags, 2);
  } else {
    u18.write(fMaxT, {});
    TABHEADER(c, flags, 1);
  }

  // The records of every pile entry.
  Unit& u13 = c.units[unit::kExtremes];
  // Unit 13 is closed before the file is opened through a separate stream, and every call opens it
  // afresh, so each table starts at the first pile entry.
  if (u13.isOpen()) u13.close();
  const std::string path = c.files.record(17);
  std::ifstream in(path);
  const int npiles = c.state.NPILES;
  // Record of the group: global displacements 1, global reactions 2, pile-axis displacements 3,
  // pile-axis reactions and stress 4, effect minima 5, effect maxima 7. Each effect record is
  // followed by its positions (6 or 8).
  const int want = top ? (a == 1 ? (b == 1 ? 1 : 2) : (b == 1 ? 3 : 4)) : (b == 1 ? 5 : 7);
  const int ncol = top ? (stress ? 7 : 6) : kQty;
  std::array<double, kQty> vals{}, mn{}, mx{};
  std::array<int, kQty> pmn{}, pmx{};
  std::string rec;
  // All eight records of every entry are consumed, used or not, so the stream stays on entry
  // boundaries. A blank record reads as zeros.
  for (int p = 1; p <= npiles; ++p) {
    for (int r = 1; r <= 8; ++r) {
      extremesRecord(in, rec, path, p, r);
      if (r == want) {
        int pile = 0;
        bool ok;
        if (top) {
          // The pile number is in columns 6-11, followed by values 14 columns wide from column 16
          // (16, 30, 44, ...).
          ok = readInt(rec, 6, 6, pile);
          for (int i = 0; i < ncol && ok; ++i) ok = readReal(rec, 16 + 14 * i, 14, vals[static_cast<std::size_t>(i)]);
          if (!ok) scratchFault(path, p, r, "unreadable");
          WBLANK(u18, 5);
          WINT(u18, 6, pile);
          WBLANK(u18, 5);
          if (stress) {
            WREAL(u18, 13, 4, vals[6]);
          } else {
            for (int i = 0; i < 6; ++i) WREAL(u18, 13, 4, vals[static_cast<std::size_t>(i)]);
          }
          WENDLINE(u18);
        } else {
          // The pile number is in columns 1-9, followed by one 12-column value per quantity at
          // columns 14, 28, 42, ... Only the flagged quantities are printed, but all are tracked.
          ok = readInt(rec, 1, 9, pile);
          for (int i = 0; i < kQty && ok; ++i) ok = readReal(rec, 14 + 14 * i, 12, vals[static_cast<std::size_t>(i)]);
          if (!ok) scratchFault(path, p, r, "unreadable");
          WBLANK(u18, 1);
          WINT(u18, 8, pile);
          WBLANK(u18, 1);
          for (int q = 1; q <= kQty; ++q)
            if (printed(flags, q)) WREAL(u18, 12, 4, vals[static_cast<std::size_t>(q - 1)]);
          WENDLINE(u18);
        }
        // Tracking uses the entry position p, not the number read from the record. For stress all
        // seven columns are tracked, but only the seventh is shown.
        TRACKINIT(p, ncol, pmn, pmx, vals, mn, mx);
      } else if (!top && r == want + 1) {
        std::array<double, kQty> pos{};
        bool ok = true;
        // The positions are 11-column fields from column 15. The five-character label comes from
        // columns 6-10, or is blanks when the record is shorter than ten characters.
        for (int i = 0; i < kQty && ok; ++i) ok = readReal(rec, 15 + 14 * i, 11, pos[static_cast<std::size_t>(i)]);
        if (!ok) scratchFault(path, p, r, "unreadable");
        std::string label = rec.size() >= 10 ? rec.substr(5, 5) : std::string(5, ' ');
        u18.write(fLabel, {label});
        for (int q = 1; q <= kQty; ++q)
          if (printed(flags, q)) WREAL(u18, 12, 4, pos[static_cast<std::size_t>(q - 1)]);
        WENDLINE(u18);
      }
    }
  }
  u18.line("");

  // The extremes over the piles.
  if (top) {
    // Columns 0-5 for the six-column tables, column 6 alone for stress; the pile spans take the
    // same slice.
    const int first = stress ? 6 : 0;
    const int last = stress ? 7 : 6;
    const std::span<const int> pminSpan(pmn.data() + first, static_cast<std::size_t>(last - first));
    const std::span<const int> pmaxSpan(pmx.data() + first, static_cast<std::size_t>(last - first));
    auto extremes = [&](Unit& u) {
      u.write(fMinimum, {});
      for (int i = first; i < last; ++i) WREAL(u, 13, 4, mn[static_cast<std::size_t>(i)]);
      WENDLINE(u);
      pileLine(u, pminSpan);
      u.write(fMaximum, {});
      for (int i = first; i < last; ++i) WREAL(u, 13, 4, mx[static_cast<std::size_t>(i)]);
      WENDLINE(u);
      pileLine(u, pmaxSpan);
    };
    extremes(u18);
    // Stress extremes go to unit 18 only, like its heading.
    if (!stress) extremes(u30);
  } else {
    const bool minima = b == 1;
    auto extremes = [&](Unit& u) {
      u.write(minima ? fMin : fMax, {});
      for (int q = 1; q <= kQty; ++q)
        if (printed(flags, q)) WREAL(u, 12, 4, (minima ? mn : mx)[static_cast<std::size_t>(q - 1)]);
      WENDLINE(u);
      u.write(fPiles, {});
      for (int q = 1; q <= kQty; ++q) {
        if (!printed(flags, q)) continue;
        WINT(u, 6, (minima ? pmn : pmx)[static_cast<std::size_t>(q - 1)]);
        WBLANK(u, 6);
      }
      WENDLINE(u);
    };
    extremes(u18);
    extremes(u30);
  }
}

bool extremesReal(const std::string& rec, int col, int w, double& x) { return readReal(rec, col, w, x); }
bool extremesInt(const std::string& rec, int col, int w, int& v) { return readInt(rec, col, w, v); }
void extremesFault(const std::string& path, int pile, int rec, const std::string& what) {
  scratchFault(path, pile, rec, what);
}

// Reads byte by byte, so the length bound is checked before each character is kept; the newline is
// not stored. End of file after some characters returns that unterminated last record. End of file
// with nothing read, including a file that failed to open, faults as missing. Exactly kMaxLine
// characters pass.
void extremesRecord(std::istream& in, std::string& rec, const std::string& path, int pile, int r) {
  rec.clear();
  std::streambuf* sb = in.rdbuf();
  for (;;) {
    const int ch = sb == nullptr ? std::char_traits<char>::eof() : sb->sbumpc();
    if (ch == std::char_traits<char>::eof()) {
      if (rec.empty()) scratchFault(path, pile, r, "missing");
      return;
    }
    if (ch == '\n') return;
    if (rec.size() == FreeReader::kMaxLine)
      scratchFault(path, pile, r, "longer than " + std::to_string(FreeReader::kMaxLine) + " characters");
    rec.push_back(static_cast<char>(ch));
  }
}

// Order of the report: the global heading on unit 18 only, then global displacements and
// reactions. Next come pile-axis displacements, reactions and head stress. Last is the effects
// heading on both units, followed by the effect minima and maxima.
void PILESUM(RunContext& c, const PrintFlags& flags) {
  static const Format fGlobal("(/,/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                              "'---------------------------------------',/)");
  static const Format fLocal("(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                             "'---------------------------------------',/)");
  static const Format fEffects("(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  auto lock18 = u18.hold();
  auto lock30 = u30.hold();
  u18.write(fGlobal, {});
  PILETOPTAB(c, 1, 1, flags);
  PILETOPTAB(c, 1, 2, flags);
  u18.write(fLocal, {});
  PILETOPTAB(c, 2, 1, flags);
  PILETOPTAB(c, 2, 2, flags);
  PILETOPTAB(c, 2, 3, flags);
  u18.write(fEffects, {});
  u30.write(fEffects, {});
  PILETOPTAB(c, 3, 1, flags);
  PILETOPTAB(c, 3, 2, flags);
}

}  // namespace kelmo
