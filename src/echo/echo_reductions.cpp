// Tables J1 (reduction factors along depth), J2 (soil movement) and K (group
// reduction factors) of the echo report, and the group multipliers that the
// analysis starts from.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "numerics/eqload.h"
#include "echo/echo.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"
#include "soil/lateral/groupfactors.h"

namespace kelmo {

namespace {

// Short helper that builds the numbers inside the abort message.
std::string num(int v) { return std::to_string(v); }

// Writes the title whenever it is called. It returns right after the title when RFNSET is below 1.
void tableJ1(RunContext& c) {
  static const Format fTitle("(/,/,/,5X,'* TABLE J1 *  REDUCTION FACTORS ALONG DEPTH  ')");
  static const Format fSets("(/,7X,'NUM OF SETS :',I3)");
  static const Format fSet("(/,8X,'  SET',I3,10X,'NUM OF POINTS',I3,/)");
  static const Format fHead("(12X,'     DEPTH,',A2,10X,'P-FACTOR   ',10X,'Y-FACTOR   ')");
  Unit& u = c.units[unit::kEcho];
  const RedFacTab& rf = c.input.REDFACSET;
  u.write(fTitle, {});
  if (rf.RFNSET < 1) return;
  u.write(fSets, {rf.RFNSET});
  // Caps the set count by the stored sets, so an inflated RFNSET cannot index past set.
  const int nset = std::min(rf.RFNSET, static_cast<int>(rf.set.size()));
  for (int s = 1; s <= nset; ++s) {
    const RedFacSet& set = rf.set[ix(s - 1)];
    u.write(fSet, {s, set.RFNPT});
    u.write(fHead, {c.ustr.outLenS});
    // The row count is the smallest of RFNPT and the three column sizes. One short column
    // therefore limits every row, while the header still shows RFNPT.
    const int np = std::min({set.RFNPT, static_cast<int>(set.RFDEPTH.size()), static_cast<int>(set.RFPFAC.size()),
                             static_cast<int>(set.RFYFAC.size())});
    for (int p = 0; p < np; ++p) {
      WBLANK(u, 11);
      WREAL(u, 12, 5, INTOFT(c.state, set.RFDEPTH[ix(p)]));
      WBLANK(u, 9);
      WREAL(u, 12, 5, set.RFPFAC[ix(p)]);
      WBLANK(u, 9);
      WREAL(u, 12, 5, set.RFYFAC[ix(p)]);
      WENDLINE(u);
    }
  }
}

// A space analysis adds a Z-movement column, and a plane analysis prints only Y. Depth is
// converted by INTOFT, and movements are printed as stored.
void tableJ2(RunContext& c) {
  static const Format fTitle("(/,/,/,5X,'* TABLE J2 *  SOIL MOVEMENT DATA       ')");
  static const Format fSpace(
      "(12X,'POINT',9X,'DEPTH',13X,'MOVE Y-DIR',13X,'MOVE Z-DIR',/,12X,'     ',9X,2X,A2,18X,A2,18X,A2)");
  static const Format fPlane("(12X,'POINT',9X,'DEPTH',13X,'MOVE Y-DIR',/,12X,'     ',9X,2X,A2,18X,A2)");
  Unit& u = c.units[unit::kEcho];
  const SoilMoveIn& sm = c.input.SMOVIN;
  const bool space = isSpace(c.state);
  u.write(fTitle, {});
  if (space) {
    u.write(fSpace, {c.ustr.outLenS, c.ustr.inLenS, c.ustr.inLenS});
  } else {
    u.write(fPlane, {c.ustr.outLenS, c.ustr.inLenS});
  }
  // The point count is capped at lim::kSoilMovePoints so the fixed-size arrays are never overrun.
  const int n = std::min(sm.SMNPT, lim::kSoilMovePoints);
  for (int i = 1; i <= n; ++i) {
    const auto k = ix(i - 1);
    WBLANK(u, 10);
    WINT(u, 5, i);
    WBLANK(u, 11);
    WREAL(u, 12, 5, INTOFT(c.state, sm.SMDEPTH[k]));
    WBLANK(u, 9);
    WREAL(u, 12, 5, sm.SMOVY[k]);  // internal length
    if (space) {
      WBLANK(u, 9);
      WREAL(u, 12, 5, sm.SMOVZ[k]);
    }
    WENDLINE(u);
  }
}

// A plane-analysis row stands for NPROW equal piles: at least one.
void checkRowCounts(const RunContext& c) {
  if (!isPlane(c.state)) return;
  const PileTab& t = c.piles.PILETAB;
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const double n = t.NPROW[ix(p)];
    // The test is written negated so that a NaN count also aborts, not only counts below 1. A
    // fractional count such as 0.5 aborts, and the message truncates it to 0.
    if (!(n >= 1.0)) {
      runAbort(kStatusInputData, inputFileLine(c.input.LINES.groupLine(p)) +
                                     ": pile-group section, pile group " + num(p) + ", record 1: the number of piles (NO OF PILE) is " + num(static_cast<int>(n)) +
                                     "; a row must hold at least 1 pile");
    }
  }
}

// Piles at the same position do not reduce each other; the layout is worth a
// look, so each such pair of pile groups is reported once.
void warnCoincident(RunContext& c) {
  // Each pair from coincidentPiles is written to both the results and the log units. A pair with i
  // == j names a single group.
  static const Format fPair(
      "(/,5X,'** WARNING **',/,5X,'PILE GROUPS',I5,' AND',I5,' HAVE PILES AT THE SAME POSITION;',/,5X,"
      "'NO GROUP REDUCTION IS APPLIED BETWEEN THEM')");
  static const Format fSelf(
      "(/,5X,'** WARNING **',/,5X,'PILE GROUP',I5,' HAS PILES AT THE SAME POSITION (NO SPACING);',/,5X,"
      "'NO GROUP REDUCTION IS APPLIED BETWEEN THEM')");
  for (const auto& [i, j] : coincidentPiles(c)) {
    for (int un : {unit::kResults, unit::kLog}) {
      Unit& u = c.units[un];
      // The unit's hold is kept for the duration of the write.
      auto lk = u.hold();
      if (i == j) {
        u.write(fSelf, {i});
      } else {
        u.write(fPair, {i, j});
      }
      // Only the log unit is flushed after each warning.
      if (un == unit::kLog) u.flush();
    }
  }
}

// Zero counts as positive: signOf(0.0) is 1.0, and signText(0.0) is "(+)".
double signOf(double v) { return v < 0.0 ? -1.0 : 1.0; }
const char* signText(double v) { return v < 0.0 ? "(-)" : "(+)"; }

void title(Unit& u) {
  static const Format f("(/,/,/,5X,'* TABLE K *   REDUCTION FACTORS        ')");
  u.write(f, {});
}

// Uses the top-section diameter of the property of pile group 1, converted by MTOMM. It prints 0
// when there are no piles or that property number is outside 1..kProps.
void diameterLine(RunContext& c) {
  static const Format f("(/,7X,'PILE DIAMETER = ',F10.3,1X,A3)");
  double b = 0.0;
  if (c.state.NPILES >= 1) {
    const int prop = c.piles.PILETAB.PROPNO[1];
    if (prop >= 1 && prop <= PileProps::kProps) b = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  }
  c.units[unit::kEcho].write(f, {MTOMM(c.state, b), c.ustr.secLen});
}

void averageLine(Unit& u) {
  static const Format f("(/,7X,'AVERAGE DIAMETER IS USED TO GET RATIO S/B')");
  u.write(f, {});
}

// pf and yf are read at 0..NPILES-1, so each must hold at least NPILES entries.
void factorRows(RunContext& c, const std::vector<double>& pf, const std::vector<double>& yf) {
  Unit& u = c.units[unit::kEcho];
  for (int i = 1; i <= c.state.NPILES; ++i) {
    WBLANK(u, 12);
    WINT(u, 5, i);
    WBLANK(u, 5);
    WREAL(u, 12, 4, pf[ix(i - 1)]);
    WBLANK(u, 1);
    WREAL(u, 12, 4, yf[ix(i - 1)]);
    WENDLINE(u);
  }
}

// Keeps the Y pair of the n pile groups in PMULTSAVE and puts the
// combination of the Y and Z pairs for the direction (cy, cz) into PMULT,
// YMULT.
void combine(InputTables& in, int n, double cy, double cz) {
  PMultTab& m = in.PMULTTAB;
  PMultSave& sv = in.PMULTSAVE;
  for (int i = 0; i < n; ++i) {
    // The Y pair is copied before PMULT and YMULT are overwritten, so PMULTSAVE keeps the
    // uncombined values.
    sv.PMULT[ix(i)] = m.PMULT[ix(i)];
    sv.YMULT[ix(i)] = m.YMULT[ix(i)];
  }
  // L must be non-zero, and tableKSpace guarantees this. Example: cy = 3 and cz = 4 give L = 5, ny
  // = 0.6 and nz = 0.8. Then PMULT 0.9 and PMULTZ 0.7 give sqrt(0.54² + 0.56²) ≈ 0.778.
  const double L = std::sqrt(cy * cy + cz * cz);
  const double ny = cy / L;
  const double nz = cz / L;
  for (int i = 0; i < n; ++i) {
    const auto k = ix(i);
    const double py = sv.PMULT[k] * ny, pz = m.PMULTZ[k] * nz;
    const double yy = sv.YMULT[k] * ny, yz = m.YMULTZ[k] * nz;
    m.PMULT[k] = std::sqrt(py * py + pz * pz);
    m.YMULT[k] = std::sqrt(yy * yy + yz * yz);
  }
}

void tableKPlane(RunContext& c) {
  static const Format fHead(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',/,7X,'                                 ',/,7X,"
      "'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  // Method 0 writes no Table K at all, not even the title.
  const int meth = c.state.GRPREDMETH;
  if (meth == 0) return;
  Unit& u = c.units[unit::kEcho];
  std::array<double, 6> eq{};
  // The sign of eq[1] from load case 1 picks the movement direction for method 1. Method 3 uses
  // the sign of the first GRPREDMOVE component instead. For other methods PMULTX is not called,
  // and the table prints PMULT as it stands.
  EQLOADCASE(c.input.LOADTAB, c.state, 1, eq);
  double d = signOf(eq[1]);
  if (meth == 1) {
    PMULTX(c, d);
  } else if (meth == 3) {
    d = signOf(c.solv.GRPREDMOVE[0]);
    PMULTX(c, d);
  }
  title(u);
  // The diameter line appears only for method 1 when SBAVGOPT is 0.
  if (meth == 1 && c.state.SBAVGOPT == 0) diameterLine(c);
  u.write(fHead, {});
  factorRows(c, c.input.PMULTTAB.PMULT, c.input.PMULTTAB.YMULT);
}

void tableKSpace(RunContext& c) {
  static const Format fLoadY(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG Y-DIRECTION',/,7X,"
      "'ESTIMATED ASSUMING MOVEMENT IN',1X,'THE DIRECTION OF Y-FORCE ',A3,/,7X,'                                 ',"
      "/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fLoadZ(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG Z-DIRECTION',/,7X,"
      "'ESTIMATED ASSUMING MOVEMENT IN',1X,'THE DIRECTION OF Z-FORCE ',A3,/,7X,'                                 ',"
      "/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fMoveY(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG Y-DIRECTION',/,7X,"
      "'ESTIMATED BASED ON DEFINED MOVEMENT IN',1X,'THE Y-DIRECTION OF ',A3,/,7X,"
      "'                                 ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fMoveZ(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG Z-DIRECTION',/,7X,"
      "'ESTIMATED BASED ON DEFINED MOVEMENT IN',1X,'THE Z-DIRECTION OF ',A3,/,7X,"
      "'                                 ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fInputY(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG Y-DIRECTION',/,7X,"
      "'                                 ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fInputZ(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG Z-DIRECTION',/,7X,"
      "'                                 ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  const int meth = c.state.GRPREDMETH;
  Unit& u = c.units[unit::kEcho];
  PMultTab& m = c.input.PMULTTAB;
  // Methods 1 and 3 compute Y factors via PMULTX and Z factors via PMULTY from the signs of the
  // direction components. Both tables are printed first, and then combine overwrites PMULT and
  // YMULT. The printed Y table therefore shows the uncombined values.
  if (meth == 1 || meth == 3) {
    std::array<double, 6> eq{};
    EQLOADCASE(c.input.LOADTAB, c.state, 1, eq);
    double vy = 0.0, vz = 0.0;  // the governing components of the direction
    if (meth == 1) {
      vy = eq[1];
      vz = eq[2];
    } else {
      vy = c.solv.GRPREDMOVE[0];
      vz = c.solv.GRPREDMOVE[1];
    }
    PMULTX(c, signOf(vy));
    PMULTY(c, signOf(vz));
    title(u);
    // A non-zero SBAVGOPT prints the averaging note only for method 1. A zero SBAVGOPT prints the
    // diameter of pile group 1 instead.
    if (c.state.SBAVGOPT != 0) {
      if (meth == 1) averageLine(u);
    } else {
      diameterLine(c);
    }
    u.write(meth == 1 ? fLoadY : fMoveY, {signText(vy)});
    factorRows(c, m.PMULT, m.YMULT);
    u.write(meth == 1 ? fLoadZ : fMoveZ, {signText(vz)});
    factorRows(c, m.PMULTZ, m.YMULTZ);
    double cy = std::fabs(vy), cz = std::fabs(vz);
    // For method 1 with a zero Y and Z load, the direction falls back to eq[5] for Y and eq[4] for
    // Z.
    if (cy == 0.0 && cz == 0.0 && meth == 1) {
      cy = std::fabs(eq[5]);
      cz = std::fabs(eq[4]);
    }
    // Still no positive component, including NaN: equal weights of 1 give a 45-degree combination
    // and keep L in combine non-zero.
    if (!(cy > 0.0 || cz > 0.0)) {
      cy = 1.0;
      cz = 1.0;
    }
    combine(c.input, c.state.NPILES, cy, cz);
  } else if (meth == 2 || meth == 4) {
    title(u);
    u.write(fInputY, {});
    factorRows(c, c.input.PMULTSAVE.PMULT, c.input.PMULTSAVE.YMULT);
    u.write(fInputZ, {});
    factorRows(c, m.PMULTZ, m.YMULTZ);
  }
}

}  // namespace

void echoReductions(RunContext& c, RunStatus&) {
  // The row check runs first, so a bad row count aborts before any table is written.
  checkRowCounts(c);
  if (c.state.REDFACOPT == 1) tableJ1(c);
  if (c.state.SOILMOVOPT == 1) tableJ2(c);
  const int meth = c.state.GRPREDMETH;
  // Only methods 1 and 3 look for coincident piles. When the state is neither plane nor space, no
  // Table K is written.
  if (meth == 1 || meth == 3) warnCoincident(c);
  if (isPlane(c.state)) {
    tableKPlane(c);
  } else if (isSpace(c.state)) {
    tableKSpace(c);
  }
}

}  // namespace kelmo
