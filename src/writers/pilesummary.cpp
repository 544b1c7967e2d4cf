#include "writers/pilesummary.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "numerics/kernels.h"
#include "writers/pileblocks.h"
#include "writers/resulttables.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/index.h"
#include "run/numtext.h"
#include "run/reader.h"
#include "run/report.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

namespace {

constexpr int kQty = lim::kResultQuantities;

[[noreturn]] void scratchFault(const std::string& path, int pile, int rec, const std::string& what) {
  runAbort(kStatusInternal, "PILETOPTAB: pile-extremes scratch file " + path + ", pile entry " +
                                std::to_string(pile) + ", record " + std::to_string(rec) + ": " + what);
}

// Columns col .. col+w-1 (counted from 1) of a record, blanks removed (blank
// columns of a numeric field are ignored on reading).
std::string field(const std::string& rec, int col, int w) {
  std::string s;
  for (int i = col - 1; i < col - 1 + w && i < static_cast<int>(rec.size()); ++i)
    if (rec[ix(i)] != ' ') s += rec[ix(i)];
  return s;
}

// A real field as the scratch writers leave it: fixed point, or exponent form
// with E, or with a three-digit exponent whose letter is dropped
// (1.2345-100). An empty field reads 0. Read in the C locale's form, with a
// point, whatever locale the host set.
bool readReal(const std::string& rec, int col, int w, double& x) {
  std::string s = field(rec, col, w);
  if (s.empty()) {
    x = 0.0;
    return true;
  }
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char ch = s[i];
    const char prev = s[i - 1];
    if ((ch == '+' || ch == '-') && prev != 'E' && prev != 'e' && prev != 'D' && prev != 'd') {
      s.insert(i, 1, 'E');
      break;
    }
    if (ch == 'D' || ch == 'd') s[i] = 'E';
  }
  const std::size_t n = readCReal(s, x);
  return n > 0 && n == s.size();
}

bool readInt(const std::string& rec, int col, int w, int& v) {
  const std::string s = field(rec, col, w);
  if (s.empty()) {
    v = 0;
    return true;
  }
  long l = 0;
  const std::size_t n = readCLong(s, l);
  v = static_cast<int>(l);
  return n == s.size();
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
void pileLine(Unit& u, const Format& f, std::span<const int> piles) {
  std::vector<FmtArg> args(piles.begin(), piles.end());
  u.write(f, FmtArgs(args));
}

// The running extremes of one table: the values of the pile entry just read,
// the minima and maxima over the piles so far and the piles where they stand.
struct TableExtremes {
  std::array<double, kQty> vals{}, mn{}, mx{};
  std::array<int, kQty> pmn{}, pmx{};
};

// One table of the summary: which of the eight scratch records of a pile
// entry holds its values, how many columns are tracked over the piles and
// the first of them printed (the head-stress table prints only the column
// after the reactions).
struct TableSpec {
  int a = 0, b = 0;
  bool top = false;     // a pile-top table (a 1, 2), else the effects along the piles
  bool stress = false;  // the head-stress table (a 2, b 3)
  int record = 0;
  int ncol = 0;
  int first = 0;
};

TableSpec tableSpec(int a, int b, const PileTopLayout& layout) {
  TableSpec t;
  t.a = a;
  t.b = b;
  t.top = a == 1 || a == 2;
  t.stress = layout.stressTable && a == 2 && b == 3;
  t.record = t.top ? (a == 1 ? (b == 1 ? 1 : 2) : (b == 1 ? 3 : 4)) : (b == 1 ? 5 : 7);
  if (!t.top)
    t.ncol = kQty;
  else if (t.stress)
    t.ncol = layout.reactColumns + 1;
  else
    t.ncol = b == 1 ? layout.dispColumns : layout.reactColumns;
  t.first = t.stress ? layout.reactColumns : 0;
  return t;
}

// The title lines and column headings of a table: a pile-top table on the
// summary report and its scratch form (the head-stress table only on the
// report); an effects table its title and the per-node table headings.
void tableHeadings(RunContext& c, const TableSpec& t, const PrintFlags& flags, const PileTopLayout& layout) {
  static const Format fDispT18("(7X,'* PILE TOP DISPLACEMENTS *')");
  static const Format fReactT18("(/,7X,'* PILE TOP REACTIONS *')");
  static const Format fDispG30("(/,7X,'* PILE TOP DISPLACEMENTS, GLOBAL *')");
  static const Format fDispL30("(/,7X,'* PILE TOP DISPLACEMENTS, LOCAL *')");
  static const Format fReactG30("(/,7X,'* PILE TOP REACTIONS, GLOBAL *')");
  static const Format fReactL30("(/,7X,'* PILE TOP REACTIONS, LOCAL *')");
  static const Format fMinT("(/,7X,'* MINIMUM VALUES AND LOCATIONS *')");
  static const Format fMaxT("(/,7X,'* MAXIMUM VALUES AND LOCATIONS *')");
  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  const bool global = t.a == 1;
  if (t.stress) {
    layout.heading(c, u18, t.a, t.b, false);
  } else if (t.top) {
    const bool disp = t.b == 1;
    u18.write(disp ? fDispT18 : fReactT18, {});
    layout.heading(c, u18, t.a, t.b, false);
    u30.write(disp ? (global ? fDispG30 : fDispL30) : (global ? fReactG30 : fReactL30), {});
    layout.heading(c, u30, t.a, t.b, true);
  } else if (t.b == 1) {
    u18.write(fMinT, {});
    TABHEADER(c, flags, 1);
    TABHEADER(c, flags, 2);
  } else {
    u18.write(fMaxT, {});
    TABHEADER(c, flags, 1);
  }
}

// The pile number and the values of a pile-top record. False when a field is
// not a number.
bool readTopRecord(const std::string& rec, const TableSpec& t, const PileTopLayout& layout, int& pile,
                   std::array<double, kQty>& vals) {
  bool ok = readInt(rec, 6, 6, pile);
  for (int i = 0; i < t.ncol && ok; ++i)
    ok = readReal(rec, layout.valueCol + 14 * i, layout.valueWidth, vals[ix(i)]);
  return ok;
}

void printTopRow(Unit& u18, int pile, const std::array<double, kQty>& vals, const TableSpec& t,
                 const PileTopLayout& layout) {
  WBLANK(u18, layout.leadBlanks);
  WINT(u18, 6, pile);
  WBLANK(u18, layout.pileBlanks);
  for (int i = t.first; i < t.ncol; ++i) {
    WREAL(u18, layout.realWidth, 4, vals[ix(i)]);
    WBLANK(u18, layout.realGap);
  }
  WENDLINE(u18);
}

// The pile number and the extremes of the quantities along one pile.
bool readEffectsRecord(const std::string& rec, int& pile, std::array<double, kQty>& vals) {
  bool ok = readInt(rec, 1, 9, pile);
  for (int i = 0; i < kQty && ok; ++i) ok = readReal(rec, 14 + 14 * i, 12, vals[ix(i)]);
  return ok;
}

void printEffectsRow(Unit& u18, int pile, const std::array<double, kQty>& vals, const PrintFlags& flags) {
  WBLANK(u18, 1);
  WINT(u18, 8, pile);
  WBLANK(u18, 1);
  for (int q = 1; q <= kQty; ++q)
    if (printed(flags, q)) WREAL(u18, 12, 4, vals[ix1(q)]);
  WENDLINE(u18);
}

// The positions of the extremes along one pile, under their length label.
bool readPositionsRecord(const std::string& rec, std::array<double, kQty>& pos) {
  bool ok = true;
  for (int i = 0; i < kQty && ok; ++i) ok = readReal(rec, 15 + 14 * i, 11, pos[ix(i)]);
  return ok;
}

// The length label of a positions record (columns 6 to 10).
std::string positionsLabel(const std::string& rec) {
  return rec.size() >= 10 ? rec.substr(5, 5) : std::string(5, ' ');
}

void printPositionsRow(Unit& u18, const std::string& label, const std::array<double, kQty>& pos,
                       const PrintFlags& flags) {
  static const Format fLabel("(5X,A5,$)");
  u18.write(fLabel, {label});
  for (int q = 1; q <= kQty; ++q)
    if (printed(flags, q)) WREAL(u18, 12, 4, pos[ix1(q)]);
  WENDLINE(u18);
}

// The pile-extremes scratch records of a pass (eight per pile entry), read
// from the file as the first table of the pass reaches them and kept for the
// tables after it, so the file is opened and scanned once per pass. A record
// that is missing or too long stops the table that first reaches it, as a
// table reading the file itself would.
class ExtremesScratch {
 public:
  static constexpr int kRecords = 8;  // records per pile entry

  explicit ExtremesScratch(RunContext& c) : c_(c) {}

  // Ends the writing of the scratch file and opens it for reading; once.
  void open() {
    if (opened_) return;
    closeForReadBack(c_, unit::kExtremes);
    path_ = c_.files.record(17);
    in_.open(platform::nativePath(path_));
    opened_ = true;
    recs_.reserve(static_cast<std::size_t>(c_.state.NPILES > 0 ? c_.state.NPILES : 0) * kRecords);
  }

  // Record r (1 .. 8) of pile entry `pile`; the reference holds until the
  // next call.
  const std::string& record(int pile, int r) {
    const std::size_t k = ix1(pile) * kRecords + ix1(r);
    open();
    while (recs_.size() <= k) {
      const auto n = static_cast<int>(recs_.size());
      recs_.emplace_back();
      extremesRecord(in_, recs_.back(), path_, n / kRecords + 1, n % kRecords + 1);
    }
    return recs_[k];
  }
  const std::string& path() const { return path_; }

 private:
  RunContext& c_;
  bool opened_ = false;
  std::string path_;
  std::ifstream in_;
  std::vector<std::string> recs_;
};

// One pile entry's row of a table: its values and, in an effects table, the
// positions of the extremes under their length label.
struct TableRow {
  int pile = 0;
  std::array<double, kQty> vals{};
  bool hasPositions = false;
  std::string label;  // of the positions
  std::array<double, kQty> pos{};
};

// The rows of every pile entry, read back from the pile-extremes scratch
// records, with the extremes tracked over the piles. The records are read and
// checked in file order; the rows are then formatted in a parallel pile loop
// and written in pile order. A record that cannot be read stops the table
// after the rows before it, as a serial loop would.
TableExtremes tableRows(RunContext& c, ExtremesScratch& scratch, const TableSpec& t, const PrintFlags& flags,
                        const PileTopLayout& layout) {
  scratch.open();
  const int npiles = c.state.NPILES;
  const int want = t.record;
  TableExtremes x;
  std::vector<TableRow> rows;
  rows.reserve(sz(std::max(npiles, 0)));
  std::exception_ptr fault;
  try {
    for (int p = 1; p <= npiles; ++p) {
      for (int r = 1; r <= ExtremesScratch::kRecords; ++r) {
        const std::string& rec = scratch.record(p, r);
        if (r == want) {
          TableRow& row = rows.emplace_back();
          const bool ok = t.top ? readTopRecord(rec, t, layout, row.pile, row.vals)
                                : readEffectsRecord(rec, row.pile, row.vals);
          if (!ok) {
            rows.pop_back();
            scratchFault(scratch.path(), p, r, "unreadable");
          }
          x.vals = row.vals;
          TRACKINIT(p, t.ncol, x.pmn, x.pmx, x.vals, x.mn, x.mx);
        } else if (!t.top && r == want + 1) {
          TableRow& row = rows.back();
          if (!readPositionsRecord(rec, row.pos)) scratchFault(scratch.path(), p, r, "unreadable");
          row.hasPositions = true;
          row.label = positionsLabel(rec);
        }
      }
    }
  } catch (...) {
    fault = std::current_exception();
  }

  Unit& u18 = c.units[unit::kSummary];
  const int last = static_cast<int>(rows.size());
  struct NoCopy {};
  std::vector<NoCopy> copies(sz(std::max(1, OMPNTHREADSB(c.solv.timing, c.solv.THREADREQ, std::max(last, 1), 0))));
  writePileBlocks(c, last, copies, [&](NoCopy&, int k) {
    const TableRow& row = rows[ix1(k)];
    if (t.top) {
      printTopRow(u18, row.pile, row.vals, t, layout);
    } else {
      printEffectsRow(u18, row.pile, row.vals, flags);
      if (row.hasPositions) printPositionsRow(u18, row.label, row.pos, flags);
    }
  });
  if (fault) std::rethrow_exception(fault);
  return x;
}

// The minima and maxima of the printed columns of a pile-top table over the
// piles, each with the piles where it occurs.
void topExtremes(Unit& u, const TableSpec& t, const TableExtremes& x, const PileTopLayout& layout) {
  const std::size_t first = ix(t.first);
  const std::size_t n = ix(t.ncol - t.first);
  for (const bool minima : {true, false}) {
    u.write(minima ? *layout.minimum : *layout.maximum, {});
    WBLANK(u, layout.extremeBlanks);
    for (int i = t.first; i < t.ncol; ++i) {
      WREAL(u, layout.realWidth, 4, (minima ? x.mn : x.mx)[ix(i)]);
      WBLANK(u, layout.realGap);
    }
    WENDLINE(u);
    pileLine(u, *layout.piles, std::span<const int>(minima ? x.pmn : x.pmx).subspan(first, n));
  }
}

// The minima (b 1) or maxima of the printed quantities along the piles over
// the piles, with the piles where they occur.
void effectsExtremes(Unit& u, const TableSpec& t, const TableExtremes& x, const PrintFlags& flags) {
  static const Format fMin("(6X,'Min.',$)");
  static const Format fMax("(6X,'Max.',$)");
  static const Format fPiles("(3X,'Pile N.  ',$)");
  const bool minima = t.b == 1;
  u.write(minima ? fMin : fMax, {});
  for (int q = 1; q <= kQty; ++q)
    if (printed(flags, q)) WREAL(u, 12, 4, (minima ? x.mn : x.mx)[ix1(q)]);
  WENDLINE(u);
  u.write(fPiles, {});
  for (int q = 1; q <= kQty; ++q) {
    if (!printed(flags, q)) continue;
    WINT(u, 6, (minima ? x.pmn : x.pmx)[ix1(q)]);
    WBLANK(u, 6);
  }
  WENDLINE(u);
}

// The pile-top tables of a space pass.
const PileTopLayout& spaceLayout() {
  static const Format fMinimum("(5X,'  MINIMUM  ',$)");
  static const Format fMaximum("(5X,'  MAXIMUM  ',$)");
  static const Format fPiles("(5X,'  Pile N. ',4X,6(I6,7X),I7)");
  static const PileTopLayout layout{
      .dispColumns = 6, .reactColumns = 6, .stressTable = true, .valueCol = 16,
      .valueWidth = 14, .leadBlanks = 5, .pileBlanks = 5, .realWidth = 13, .realGap = 0,
      .extremeBlanks = 0, .minimum = &fMinimum, .maximum = &fMaximum, .piles = &fPiles, .heading = topHeading};
  return layout;
}

}  // namespace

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

void TRACKINIT(int pile, int n, std::span<int> minPile, std::span<int> maxPile, std::span<const double> values,
               std::span<double> minima, std::span<double> maxima) {
  for (int i = 0; i < n; ++i) {
    const std::size_t k = ix(i);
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

namespace {

// One summary table, its rows read through `scratch`.
void summaryTable(RunContext& c, ExtremesScratch& scratch, int a, int b, const PrintFlags& flags,
                  const PileTopLayout& layout) {
  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  const TableSpec t = tableSpec(a, b, layout);
  tableHeadings(c, t, flags, layout);
  const TableExtremes x = tableRows(c, scratch, t, flags, layout);
  u18.line("");
  if (t.top) {
    topExtremes(u18, t, x, layout);
    if (!t.stress) topExtremes(u30, t, x, layout);
  } else {
    effectsExtremes(u18, t, x, flags);
    effectsExtremes(u30, t, x, flags);
  }
}

}  // namespace

void pileSummaryTable(RunContext& c, int a, int b, const PrintFlags& flags, const PileTopLayout& layout) {
  ExtremesScratch scratch(c);
  summaryTable(c, scratch, a, b, flags, layout);
}

void PILETOPTAB(RunContext& c, int a, int b, const PrintFlags& flags) {
  pileSummaryTable(c, a, b, flags, spaceLayout());
}

void pileSummaryTables(RunContext& c, const PrintFlags& flags, const PileTopLayout& layout) {
  static const Format fGlobal("(/,/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                              "'---------------------------------------',/)");
  static const Format fLocal("(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                             "'---------------------------------------',/)");
  static const Format fEffects("(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  ExtremesScratch scratch(c);
  u18.write(fGlobal, {});
  summaryTable(c, scratch, 1, 1, flags, layout);
  summaryTable(c, scratch, 1, 2, flags, layout);
  u18.write(fLocal, {});
  summaryTable(c, scratch, 2, 1, flags, layout);
  summaryTable(c, scratch, 2, 2, flags, layout);
  if (layout.stressTable) summaryTable(c, scratch, 2, 3, flags, layout);
  u18.write(fEffects, {});
  u30.write(fEffects, {});
  summaryTable(c, scratch, 3, 1, flags, layout);
  summaryTable(c, scratch, 3, 2, flags, layout);
}

void PILESUM(RunContext& c, const PrintFlags& flags) { pileSummaryTables(c, flags, spaceLayout()); }

}  // namespace kelmo
