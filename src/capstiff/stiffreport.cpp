// Report lines of the stiffness and flexibility estimation.
#include "capstiff/stiffreport.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "capstiff/flextab.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/reader.h"
#include "run/report.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {
namespace {

// Same column-major mapping as in flextab.cpp, used for the Mat6 blocks printed here.
inline std::size_t ix6(int i, int j) { return ix((j - 1) * 6 + (i - 1)); }

// Any state that is not plane is treated as space, so dofCount is 6 there and 3 otherwise.
bool isSpace(const RunContext& c) { return !isPlane(c.state); }
int dofCount(const RunContext& c) { return isSpace(c) ? 6 : 3; }

// The results and summary units receive identical headings and tables in most loops below, in this
// order.
constexpr int kResSum[2] = {unit::kResults, unit::kSummary};

// Unit labels: F3 output force, L2 displacement length, RAD rotation.
struct Labels {
  // Unit strings copied once per table: output force, input length, rotation, and the slash and
  // dash separators used inside unit labels.
  std::string F, L, R, sl, dash;
  explicit Labels(const RunContext& c)
      : F(c.ustr.outForceS), L(c.ustr.inLenS), R(c.ustr.rad), sl(c.ustr.slash), dash(c.ustr.dash) {}
};

void levelLine(RunContext& c, int unitNo, int p, double factor) {
  static const Format fRes("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
  static const Format fGraph("(4X,'   N:',I5,'  FACTOR :',F10.4)");
  // Only the graph unit drops the leading blank line of the level line.
  c.units[unitNo].write(unitNo == unit::kGraph ? fGraph : fRes, {p, factor});
}

// Status line of a skipped level.
void skippedStatus(RunContext& c, int d, int i) {
  static const Format fPoint("(6X,'DOF : ',I5,' POINT : ',I5)");
  Unit& u = c.units[unit::kStatus];
  u.write(fPoint, {d, i});
  u.line("    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO");
}

// The heading of the stiffness estimation on units 16, 18, 14 and 10; the
// log line is preceded by an empty line when logGap is set.
void estimationHeading(RunContext& c, bool logGap) {
  static const Format fRes("(/,/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Format fGraph("(5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  static const Format fLog("(/,5X,'* PILE CAP STIFFNESS ESTIMATION *')");
  // Results and summary get two blank lines before the heading, graph gets none, and the log gets
  // one only when logGap is set.
  for (int no : kResSum) c.units[no].write(fRes, {});
  c.units[unit::kGraph].write(fGraph, {});
  c.units[unit::kLog].write(logGap ? fLog : fGraph, {});
  // The log is flushed right after the heading, so the line is written out before the tables that
  // follow.
  c.units[unit::kLog].flush();
}

// ---- CAPSTIFTAB pieces ----

void dofNumbers(Unit& u, const Format& f, int n) {
  // Any n other than 3 prints six freedom numbers.
  if (n == 3)
    u.write(f, {1, 2, 3});
  else
    u.write(f, {1, 2, 3, 4, 5, 6});
}

// Pairs (m, m) fill the K<m><m> labels of the diagonal-only heading.
void diagPairs(Unit& u, const Format& f, int n) {
  if (n == 3)
    u.write(f, {1, 1, 2, 2, 3, 3});
  else
    u.write(f, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
}

// Chooses among four unit layouts: full space, full plane, diagonal space and diagonal plane. In
// space, rows 1-3 are force per length or force per rotation and rows 4-6 are moment; in plane,
// row 3 is the moment row.
void flexUnitsTable(RunContext& c, Unit& u, int diag, int n) {
  static const Format fHead("(/,4X,'UNITS')");
  static const Format fDofS("(2X,'  DOF',6(I11,4X))");
  static const Format fRowS1(
      "(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3,8X,A3,A1,A3,8X,A3,A1,A3)");
  static const Format fRowS4(
      "(2X,I5,3X,6X,A3,12X,A3,12X,A3,8X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
  static const Format fDofP("(5X,' DOF ',4X,7(I9,9X))");
  static const Format fRowP1("(5X,I5,4X,4X,A3,A1,A2,12X,A3,A1,A2,13X,A3,A1,A3)");
  static const Format fRowP3("(5X,I5,4X,6X,A3,15X,A3,11X,A3,A1,A2,A1,A3)");
  static const Format fDiagS("(2X,5X,6(9X,'K',I1,I1,3X))");
  static const Format fDiagSU(
      "(11X,3X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,7X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
  static const Format fDiagP("(5X,'     ',3X,3(7X,'K',I1,I1,8X))");
  static const Format fDiagPU("(18X,A3,A1,A2,12X,A3,A1,A2,10X,A3,A1,A2,A1,A3)");
  const Labels b(c);
  u.write(fHead, {});
  if (diag != 1) {
    if (n != 3) {
      dofNumbers(u, fDofS, 6);
      for (int i = 1; i <= 3; ++i)
        u.write(fRowS1, {i, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.R, b.F, b.sl, b.R, b.F, b.sl,
                         b.R});
      for (int i = 4; i <= 6; ++i)
        u.write(fRowS4, {i, b.F, b.F, b.F, b.F, b.dash, b.L, b.sl, b.R, b.F, b.dash, b.L, b.sl, b.R, b.F, b.dash, b.L,
                         b.sl, b.R});
    } else {
      dofNumbers(u, fDofP, 3);
      for (int i = 1; i <= 2; ++i) u.write(fRowP1, {i, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.R});
      u.write(fRowP3, {3, b.F, b.F, b.F, b.dash, b.L, b.sl, b.R});
    }
  } else if (n != 3) {
    diagPairs(u, fDiagS, 6);
    u.write(fDiagSU, {b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.dash, b.L, b.sl, b.R, b.F, b.dash, b.L,
                      b.sl, b.R, b.F, b.dash, b.L, b.sl, b.R});
  } else {
    diagPairs(u, fDiagP, 3);
    u.write(fDiagPU, {b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.dash, b.L, b.sl, b.R});
  }
}

// Prints M through FORCEOUT, either in full (row i, columns 1 .. n) or as the diagonal alone. The
// heading numbers are the same as in flexUnitsTable, so values sit under their unit columns.
void flexStiffnessTable(RunContext& c, Unit& u, const Mat6& M, int diag, int n) {
  static const Format fDofS("(2X,'  DOF',6(I11,4X))");
  static const Format fDiagS("(2X,5X,6(9X,'K',I1,I1,3X))");
  static const Format fDofP("(5X,' DOF ',4X,7(I9,9X))");
  static const Format fDiagP("(5X,'     ',3X,3(7X,'K',I1,I1,8X))");
  static const Format fRowP("(5X,I5,2X,$)");
  auto out = [&](double x) { return FORCEOUT(c.state, x); };
  if (n != 3) {
    if (diag != 1) {
      dofNumbers(u, fDofS, 6);
      for (int i = 1; i <= 6; ++i) {
        WBLANK(u, 2);
        WINT(u, 5, i);
        // Row i reads across the columns of the column-major M, so entry (i, j) is printed at row
        // i, column j.
        for (int j = 1; j <= 6; ++j) WREAL(u, 15, 5, out(M[ix6(i, j)]));
        WENDLINE(u);
      }
    } else {
      diagPairs(u, fDiagS, 6);
      WBLANK(u, 7);
      for (int m = 1; m <= 6; ++m) WREAL(u, 15, 5, out(M[ix6(m, m)]));
      WENDLINE(u);
    }
  } else if (diag != 1) {
    dofNumbers(u, fDofP, 3);
    for (int i = 1; i <= 3; ++i) {
      u.write(fRowP, {i});
      WBLANK(u, 2);
      for (int j = 1; j <= 3; ++j) {
        WREAL(u, 14, 5, out(M[ix6(i, j)]));
        WBLANK(u, 4);
      }
      WENDLINE(u);
    }
  } else {
    diagPairs(u, fDiagP, 3);
    // The 24 blanks cover the row-number columns of the full plane layout, so the diagonal values
    // line up under the K labels.
    WBLANK(u, 5 + 5 + 2 + 12);
    for (int m = 1; m <= 3; ++m) {
      WREAL(u, 14, 5, out(M[ix6(m, m)]));
      WBLANK(u, 4);
    }
    WENDLINE(u);
  }
}

// Lists every flagged freedom as K<f><f> followed by a separator. Freedoms 1 and 3 give "K11", ",
// ", "K33", ", ", and the last separator becomes two blanks. The list format takes up to six
// pairs, which matches at most six freedoms.
void notEstimatedWarning(RunContext& c, const FlexStiffness& s, int n) {
  static const Format fList("(/,5X,'WARNING : STIFFNESS VALUES FOR COMPONENT(S): ',6(A3,A2))");
  static const Format fText(
      "(5X,'WERE NOT ESTIMATED SINCE THERE WAS ','NO CONVERGENCE ON PILE CAP ','OR APPLIED FORCE AT CAP IS ZERO',/,"
      "5X,'VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)',/)");
  std::vector<std::string> texts;
  for (int f = 1; f <= n; ++f) {
    if (s.notEstimated[ix1(f)] == 0) continue;
    const std::string digit = std::to_string(f);
    texts.push_back("K" + digit + digit);
    texts.push_back(", ");
  }
  // No flagged freedom means no warning on either unit.
  if (texts.empty()) return;
  texts.back() = "  ";
  std::vector<FmtArg> args(texts.begin(), texts.end());
  // Summary is written before results here, the reverse of kResSum's order.
  for (int no : {unit::kSummary, unit::kResults}) {
    c.units[no].write(fList, FmtArgs(args));
    c.units[no].write(fText, {});
  }
}

// ---- CAPSTIFPTS pieces ----

// "TEXT N": a record's or a value's name in the reader's messages. Appended
// to the text rather than inserted before the number, which GCC 12 at -O3
// takes for a copy that may overlap itself (-Wrestrict).
std::string numbered(const char* text, int n) {
  std::string s = text;
  s += std::to_string(n);
  return s;
}

// One estimation run read back: run number n (below 1 means no convergence, printed as -n),
// applied load F, displacements u and flexibility coefficients coef. Only the first m entries of
// each array are filled.
struct PointRun {
  int n = 0;
  double F = 0.0;
  std::array<double, 6> u{};
  std::array<double, 6> coef{};
};

// Each run takes two consecutive records: load and displacements, then run number and
// coefficients. With runCount <= 0 the file is not opened. A failed read aborts through the
// reader.
std::vector<PointRun> readPointRuns(const std::string& path, int m, int runCount) {
  std::vector<PointRun> runs(sz(runCount));
  if (runCount <= 0) return runs;
  FreeReader in(path, "estimation scratch file", kStatusInternal);
  for (int i = 1; i <= runCount; ++i) {
    PointRun& r = runs[ix1(i)];
    {
      auto rec = in.record(numbered("load-displacement record of run ", i));
      rec.get(r.n, "run number");
      rec.get(r.F, "applied load");
      for (int k = 0; k < m; ++k) rec.get(r.u[ix(k)], numbered("displacement ", k + 1));
    }
    {
      auto rec = in.record(numbered("flexibility record of run ", i));
      int n2 = 0;
      // The second record's run number is read past and discarded; n comes from the first record.
      rec.get(n2, "run number");
      for (int k = 0; k < m; ++k)
        rec.get(r.coef[ix(k)], numbered("coefficient ", k + 1));
    }
  }
  return runs;
}

// The load column is a force for plane freedoms 1-2 and space freedoms 1-3, and a moment
// (force-dash-length) for plane freedom 3 and space freedoms 4-6.
void loadDispHeading(RunContext& c, int d) {
  static const Format fP12(
      "(/,5X,'    N',7X,'FORCE,',A3,5X,'VERT. DISP,',A2,4X,'HOR. DISP Y,',A2,4X,'ROTATION Z,',A3)");
  static const Format fP3(
      "(/,5X,'    N',5X,'MOMENT,',A3,A1,A2,3X,'VERT. DISP,',A2,4X,'HOR. DISP Y,',A2,4X,'ROTATION Z,',A3)");
  static const Format fS13(
      "(/,5X,'    N',5X,'FORCE,',A3,1X,/,5X,'     ',5X,'DISP X,',A2,1X,5X,'DISP Y,',A2,1X,5X,'DISP Z,',A2,1X,5X,"
      "'ROT X,',A3,1X,5X,'ROT Y,',A3,1X,5X,'ROT Z,',A3)");
  static const Format fS46(
      "(/,5X,'    N',2X,'MOMENT,',A3,A1,A2,/,5X,'     ',5X,'DISP X,',A2,1X,5X,'DISP Y,',A2,1X,5X,'DISP Z,',A2,1X,5X,"
      "'ROT X,',A3,1X,5X,'ROT Y,',A3,1X,5X,'ROT Z,',A3)");
  const Labels b(c);
  Unit& u = c.units[unit::kResults];
  if (!isSpace(c)) {
    if (d < 3)
      u.write(fP12, {b.F, b.L, b.L, b.R});
    else
      u.write(fP3, {b.F, b.dash, b.L, b.L, b.L, b.R});
  } else if (d < 4) {
    u.write(fS13, {b.F, b.L, b.L, b.L, b.R, b.R, b.R});
  } else {
    u.write(fS46, {b.F, b.dash, b.L, b.L, b.L, b.L, b.R, b.R, b.R});
  }
}

// Coefficient names are S, k, d for k = 1 .. m, so d = 2 and m = 3 give S12, S22, S32. The space
// results unit uses the narrower fS16 spacing, and the other units use fWide.
void coefHeadings(RunContext& c, int d, int m) {
  static const Format fS16("(/,5X,'    N',6(9X,A1,I1,I1,3X))");
  static const Format fWide("(/,5X,'    N',2X,6(9X,A1,I1,I1,6X))");
  static const Format fS13(
      "(1X,'       ',1X,7X,A2,A1,A3,2X,7X,A2,A1,A3,2X,7X,A2,A1,A3,2X,6X,A3,A1,A3,2X,6X,A3,A1,A3,2X,6X,A3,A1,A3)");
  static const Format fS46(
      "(1X,'       ',1X,5X,A2,A1,A2,A1,A3,1X,5X,A2,A1,A2,A1,A3,1X,5X,A2,A1,A2,A1,A3,1X,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,"
      "A1,A3,5X,A3,A1,A2,A1,A3)");
  static const Format fP12("(5X,'     ',5X,5X,A2,A1,A3,7X,5X,A2,A1,A3,7X,4X,A3,A1,A3,7X)");
  static const Format fP3("(5X,'     ',5X,4X,A2,A1,A2,A1,A3,9X,A2,A1,A2,A1,A3,8X,A3,A1,A2,A1,A3,8X)");
  const Labels b(c);
  std::vector<FmtArg> names;
  for (int k = 1; k <= m; ++k) {
    names.emplace_back("S");
    names.emplace_back(k);
    names.emplace_back(d);
  }
  for (int no : kResSum) {
    Unit& u = c.units[no];
    // The narrow spacing applies only to the space layout on the results unit, so summary and all
    // plane output use the wide one.
    const Format& h = isSpace(c) && no == unit::kResults ? fS16 : fWide;
    u.write(h, FmtArgs(names));
    if (isSpace(c)) {
      if (d < 4)
        u.write(fS13, {b.L, b.sl, b.F, b.L, b.sl, b.F, b.L, b.sl, b.F, b.R, b.sl, b.F, b.R, b.sl, b.F, b.R, b.sl, b.F});
      else
        u.write(fS46, {b.L, b.sl, b.L, b.dash, b.F, b.L, b.sl, b.L, b.dash, b.F, b.L, b.sl, b.L, b.dash, b.F,
                       b.R, b.sl, b.L, b.dash, b.F, b.R, b.sl, b.L, b.dash, b.F, b.R, b.sl, b.L, b.dash, b.F});
    } else if (d < 3) {
      u.write(fP12, {b.L, b.sl, b.F, b.L, b.sl, b.F, b.R, b.sl, b.F});
    } else {
      u.write(fP3, {b.L, b.sl, b.L, b.dash, b.F, b.L, b.sl, b.L, b.dash, b.F, b.R, b.sl, b.L, b.dash, b.F});
    }
  }
}

}  // namespace

// The last 12 entries of estvec hold the estimation parameters, and j picks one of them. With 15
// entries, j = 1 reads index 3. A vector of 12 or fewer entries, or j outside 1 .. 12, gives 0.
double estParam(std::span<const double> estvec, int j) {
  const int L = static_cast<int>(estvec.size());
  if (L <= 12 || j < 1 || j > 12) return 0.0;
  return estvec[ix(L - 12 + j - 1)];
}

// Writes raw values with no FORCEOUT conversion. First comes one line with the diagonal after 14
// blanks, then the n x n block, each row prefixed with its number.
void stiffGraphBlock(RunContext& c, const Mat6& K, int n) {
  static const Format fRow("(5X,I5,2X,$)");
  Unit& u = c.units[unit::kGraph];
  WBLANK(u, 5 + 5 + 2 + 2);
  for (int m = 1; m <= n; ++m) {
    WREAL(u, 18, 8, K[ix6(m, m)]);
    WBLANK(u, 4);
  }
  WENDLINE(u);
  for (int i = 1; i <= n; ++i) {
    u.write(fRow, {i});
    WBLANK(u, 2);
    for (int j = 1; j <= n; ++j) {
      WREAL(u, 18, 8, K[ix6(i, j)]);
      WBLANK(u, 4);
    }
    WENDLINE(u);
  }
}

// Mode 0 labels the estimation as based on total applied load, and any other mode as based on
// target deflection. The load and displacement units go to both units, but the "UNITS, LOAD AND
// DISP" title goes only to results.
void CAPSTIFHDR(RunContext& c, int mode) {
  static const Format fTotal("(5X,'- BASED ON TOTAL APPLIED LOAD  ')");
  static const Format fTarget("(5X,'- BASED ON TARGET DEFLECTION   ')");
  static const Format fUnits("(/,4X,'UNITS, LOAD AND DISP')");
  static const Format fLoadP("(2X,' LOAD',3X,6X,A3,6X,6X,A3,6X,4X,A3,A1,A2,5X)");
  static const Format fDispP("(2X,' DISP',3X,6X,A2,7X,6X,A2,7X,6X,A3,6X)");
  static const Format fLoadS("(2X,' LOAD',3X,3(6X,A3,6X),3(4X,A3,A1,A2,5X))");
  static const Format fDispS("(2X,' DISP',3X,3(6X,A2,7X),3(6X,A3,6X))");
  static const Format fStiff("(/,4X,'UNITS, STIFFNESS')");
  static const Format fDof("(2X,'  DOF',6(I11,4X))");
  static const Format fP12("(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3)");
  static const Format fP3("(2X,I5,3X,6X,A3,12X,A3,8X,A3,A1,A2,A1,A3)");
  static const Format fS13(
      "(2X,I5,3X,4X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A2,9X,A3,A1,A3,8X,A3,A1,A3,8X,A3,A1,A3)");
  static const Format fS46(
      "(2X,I5,3X,6X,A3,12X,A3,12X,A3,8X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3,5X,A3,A1,A2,A1,A3)");
  const Labels b(c);
  // Here the log line of the heading gets its blank line first.
  estimationHeading(c, true);
  for (int no : kResSum) c.units[no].write(mode == 0 ? fTotal : fTarget, {});
  c.units[unit::kResults].write(fUnits, {});
  const bool space = isSpace(c);
  for (int no : kResSum) {
    Unit& u = c.units[no];
    if (space) {
      u.write(fLoadS, {b.F, b.F, b.F, b.F, b.dash, b.L, b.F, b.dash, b.L, b.F, b.dash, b.L});
      u.write(fDispS, {b.L, b.L, b.L, b.R, b.R, b.R});
    } else {
      u.write(fLoadP, {b.F, b.F, b.F, b.dash, b.L});
      u.write(fDispP, {b.L, b.L, b.R});
    }
  }
  for (int no : kResSum) {
    Unit& u = c.units[no];
    u.write(fStiff, {});
    dofNumbers(u, fDof, space ? 6 : 3);
    if (space) {
      for (int i = 1; i <= 3; ++i)
        u.write(fS13, {i, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.R, b.F, b.sl, b.R, b.F, b.sl,
                       b.R});
      for (int i = 4; i <= 6; ++i)
        u.write(fS46, {i, b.F, b.F, b.F, b.F, b.dash, b.L, b.sl, b.R, b.F, b.dash, b.L, b.sl, b.R, b.F, b.dash, b.L,
                       b.sl, b.R});
    } else {
      for (int i = 1; i <= 2; ++i) u.write(fP12, {i, b.F, b.sl, b.L, b.F, b.sl, b.L, b.F, b.sl, b.R});
      u.write(fP3, {3, b.F, b.F, b.F, b.dash, b.L, b.sl, b.R});
    }
  }
}

// Writes nothing and returns 0 when parameter 1 is 0. Otherwise parameter 2 is truncated to the
// component k. Freedom 3 is displacement Z in space but rotation Z in plane. An unknown k prints
// no label or target but still prints the computed value and returns k.
int TARGETOUT(RunContext& c, int unitNo, std::span<const double> estvec, double computed, double target) {
  static const Format fLabel("(5X,A,$)");
  static const Format fTarget("('  TARGET =',$)");
  static const Format fComputed("(' , COMPUTED =',$)");
  static const Format fLen("(' ',A2,$)");
  if (estParam(estvec, 1) == 0.0) return 0;
  const int k = static_cast<int>(estParam(estvec, 2));
  const bool space = isSpace(c);
  const char* label = nullptr;
  switch (k) {
    case 1: label = "  DISPLACEMENT X,"; break;
    case 2: label = "  DISPLACEMENT Y,"; break;
    case 3: label = space ? "  DISPLACEMENT Z," : "      ROTATION Z,"; break;
    case 4: label = "      ROTATION X,"; break;
    case 5: label = "      ROTATION Y,"; break;
    case 6: label = "      ROTATION Z,"; break;
    default: break;
  }
  // The length unit follows only the displacement components; rotations print bare.
  const bool length = k == 1 || k == 2 || (k == 3 && space);
  Unit& u = c.units[unitNo];
  if (label != nullptr) {
    u.write(fLabel, {label});
    u.write(fTarget, {});
    WREAL(u, 13, 5, target);
    if (length) u.write(fLen, {c.ustr.inLenS});
  }
  u.write(fComputed, {});
  WREAL(u, 13, 5, computed);
  if (length) u.write(fLen, {c.ustr.inLenS});
  WENDLINE(u);
  return k;
}

// Summary and graph get the level line, and results and summary get the target line. The graph
// rows print load and displacement raw, while results and summary pass the load through FORCEOUT
// and print displacements unchanged.
void EQLOADOUT(RunContext& c, const EqLoadPoint& pt) {
  static const Format fSum("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
  static const Format fGraph("(4X,'    1','   N:',I5,'  FACTOR :',F10.4)");
  static const Format fLoadHead("(7X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fDispHead("(7X,'* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  static const Format fLoad("(2X,' LOAD',$)");
  static const Format fDisp("(2X,' DISP',$)");
  const int n = dofCount(c);
  c.units[unit::kSummary].write(fSum, {pt.level, pt.factor});
  Unit& g = c.units[unit::kGraph];
  g.write(fGraph, {pt.level, pt.factor});
  for (int no : kResSum) TARGETOUT(c, no, pt.estvec, pt.computed, pt.target);
  auto graphRow = [&](const std::array<double, 6>& v) {
    WBLANK(g, 7);
    for (int i = 0; i < n; ++i) {
      WREAL(g, 18, 8, v[ix(i)]);
      WBLANK(g, 5);
    }
    WENDLINE(g);
  };
  g.write(fLoadHead, {});
  graphRow(pt.load);
  g.write(fDispHead, {});
  graphRow(pt.disp);
  for (int no : kResSum) {
    Unit& u = c.units[no];
    u.write(fLoad, {});
    for (int i = 0; i < n; ++i) WREAL(u, 15, 5, FORCEOUT(c.state, pt.load[ix(i)]));
    WENDLINE(u);
    u.write(fDisp, {});
    for (int i = 0; i < n; ++i) WREAL(u, 15, 5, pt.disp[ix(i)]);
    WENDLINE(u);
  }
}

// Returns 1 when freedom d had no load and is skipped, and 0 otherwise. For d outside 1 .. 6 no
// heading is written and the load counts as 0, so the freedom is skipped.
int CAPSTIFDOF(RunContext& c, int d, int L, std::span<const double, 6> savedLoad) {
  static const Format fSkip("(/,'             DOF NOT CONSIDERED',' SINCE APPLIED FORCE AT CAP IS ZERO')");
  static const Format fText("(5X,A)");
  static const Format fGraphRow("(5X,I5,2X,$)");
  static const char* kSpaceDof[6] = {"DOF   : 1 (FORCE X)",  "DOF   : 2 (FORCE Y)",  "DOF   : 3 (FORCE Z)",
                                     "DOF   : 4 (MOMENT X)", "DOF   : 5 (MOMENT Y)", "DOF   : 6 (MOMENT Z)"};
  static const char* kSpaceCurve[6] = {"CAP FLEX., 1, FORCE X",  "CAP FLEX., 2, FORCE Y",  "CAP FLEX., 3, FORCE Z",
                                       "CAP FLEX., 4, MOMENT X", "CAP FLEX., 5, MOMENT Y", "CAP FLEX., 6, MOMENT Z"};
  const bool space = isSpace(c);
  const int n = dofCount(c);
  const char* head = nullptr;
  const char* curve = nullptr;
  if (d >= 1 && d <= 6) {
    head = kSpaceDof[d - 1];
    curve = kSpaceCurve[d - 1];
    // In plane, freedom 3 is the moment about z, not a force along z.
    if (d == 3 && !space) {
      head = "DOF   : 3 (MOMENT Z)";
      curve = "CAP FLEX., 3, MOMENT Z";
    }
  }
  for (int no : kResSum) {
    c.units[no].list({});
    if (head != nullptr) c.units[no].write(fText, {head});
  }
  if (curve != nullptr) c.units[unit::kGraph].write(fText, {curve});

  const double load = d >= 1 && d <= 6 ? savedLoad[ix1(d)] : 0.0;
  // A load whose magnitude is below the threshold counts as zero. Because the test is negated, a
  // NaN load counts as nonzero and is not skipped.
  if (!(std::fabs(load) < f32(1e-12))) return 0;

  for (int no : kResSum) c.units[no].write(fSkip, {});
  for (int i = 1; i <= L; ++i) skippedStatus(c, d, i);
  std::array<double, 6> w{};
  // Each skipped level writes a record with 1.0 in its own freedom d. flexStiffness later reads
  // exactly this as not estimated.
  if (d >= 1 && d <= n) w[ix1(d)] = 1.0;
  Unit& g = c.units[unit::kGraph];
  for (int i = 1; i <= L; ++i) {
    writeEstRecord(c.units[unit::kEstDof], i, std::span<const double>(w.data(), static_cast<std::size_t>(n)));
    // Negative level numbers mark the skipped levels on the graph unit.
    g.write(fGraphRow, {-i});
    WBLANK(g, 2);
    WREAL(g, 18, 8, 0.0);
    WENDLINE(g);
  }
  return 1;
}

// Runs only in run mode 2. unit12Flag is 1 while unit 16 is read back and printed. It is reset to
// 0 before a read failure propagates and again after normal completion.
void CAPSTIFPTS(RunContext& c, int runMode, int d, int runCount, int& unit12Flag) {
  if (runMode != 2) return;
  static const Format fNoConv("(5X,I5,5X,'NO CONVERGENCE ON PILE CAP')");
  static const Format fRow("(5X,I5,2X,$)");
  const int m = dofCount(c);
  const bool space = isSpace(c);
  closeForReadBack(c, unit::kEstPoints);
  unit12Flag = 1;
  std::vector<PointRun> runs;
  try {
    runs = readPointRuns(c.files.record(16), m, runCount);
  } catch (...) {
    unit12Flag = 0;
    throw;
  }

  loadDispHeading(c, d);
  Unit& r = c.units[unit::kResults];
  Unit& g = c.units[unit::kGraph];
  for (const PointRun& run : runs) {
    // Runs without convergence print only their level number, negated back to positive.
    if (run.n < 1) {
      r.write(fNoConv, {-run.n});
    } else if (!space) {
      r.write(fRow, {run.n});
      WBLANK(r, 5);
      WREAL(r, 14, 5, FORCEOUT(c.state, run.F));
      WENDLINE(r);
      WBLANK(r, 29);
      for (int k = 0; k < m; ++k) {
        WREAL(r, 14, 5, run.u[ix(k)]);
        WBLANK(r, 4);
      }
      WENDLINE(r);
    } else {
      WBLANK(r, 5);
      WINT(r, 5, run.n);
      WREAL(r, 15, 5, FORCEOUT(c.state, run.F));
      WENDLINE(r);
      WBLANK(r, 10);
      for (int k = 0; k < m; ++k) WREAL(r, 15, 5, run.u[ix(k)]);
      WENDLINE(r);
    }
    g.write(fRow, {run.n});
    WBLANK(g, 2);
    WREAL(g, 18, 8, run.F);
    WBLANK(g, 4);
    // The graph row gives the load, the displacement in the loaded freedom d (0 when d is outside
    // 1 .. m), and then all m displacements.
    WREAL(g, 18, 8, d >= 1 && d <= m ? run.u[ix1(d)] : 0.0);
    WBLANK(g, 4);
    for (int k = 0; k < m; ++k) {
      WREAL(g, 18, 8, run.u[ix(k)]);
      WBLANK(g, 4);
    }
    WENDLINE(g);
  }

  coefHeadings(c, d, m);
  for (const PointRun& run : runs) {
    for (int no : kResSum) {
      Unit& u = c.units[no];
      if (run.n < 1) {
        u.write(fNoConv, {-run.n});
      } else if (!space) {
        u.write(fRow, {run.n});
        WBLANK(u, 5);
        for (int k = 0; k < m; ++k) {
          // Coefficients go through FORCEIN, while the load in the first table goes through
          // FORCEOUT.
          WREAL(u, 14, 5, FORCEIN(c.state, run.coef[ix(k)]));
          WBLANK(u, 4);
        }
        WENDLINE(u);
      } else {
        WBLANK(u, 5);
        WINT(u, 5, run.n);
        for (int k = 0; k < m; ++k) WREAL(u, 15, 5, FORCEIN(c.state, run.coef[ix(k)]));
        WENDLINE(u);
      }
    }
  }
  unit12Flag = 0;
}

// Prints nothing unless print is 1. The estimation unit is closed before the units table, so it
// can be read back. With P <= 0 only the units tables are printed.
void CAPSTIFTAB(RunContext& c, int print, int diag, int P, int n, std::span<const double> levels) {
  if (print != 1) return;
  estimationHeading(c, false);
  c.units[unit::kEstDof].close();
  for (int no : kResSum) flexUnitsTable(c, c.units[no], diag, n);
  if (P <= 0) return;
  closeForReadBack(c, unit::kEstDof);
  const FlexRecords recs = readFlexRecords(c.files.record(15), n, P);
  // A force-output conversion of 1.0 below 0.1 selects the kips handling below.
  const bool kips = FORCEOUT(c.state, 1.0) < f32(0.1);
  for (int d = 1; d <= P; ++d) {
    FlexStiffness s = flexStiffness(recs, d, diag);
    // Levels beyond the length of the list print factor 0.
    const double factor = d <= static_cast<int>(levels.size()) ? levels[ix1(d)] : 0.0;
    for (int no : {unit::kResults, unit::kSummary, unit::kGraph}) levelLine(c, no, d, factor);
    // When kips is set, the diagonal of each not-estimated freedom is multiplied by 1000 before
    // printing.
    auto adjust = [&] {
      if (!kips) return;
      for (int f = 1; f <= n; ++f)
        if (s.notEstimated[ix1(f)] == 1) s.M[ix6(f, f)] *= 1000.0;
    };
    // In space the graph block is written before adjust, so it keeps the unscaled values. In
    // plane, adjust runs first and the graph block follows the tables, so it gets the scaled
    // values.
    if (n != 3) {
      stiffGraphBlock(c, s.M, n);
      adjust();
    } else {
      adjust();
    }
    for (int no : kResSum) flexStiffnessTable(c, c.units[no], s.M, diag, n);
    notEstimatedWarning(c, s, n);
    if (n == 3) stiffGraphBlock(c, s.M, n);
  }
}

}  // namespace kelmo
