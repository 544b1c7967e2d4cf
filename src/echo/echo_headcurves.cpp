// Tables H and I: the pile-head axial load-displacement curves (AXHEADCRV)
// and torque-rotation curves (TQCURVES), user and generated, with the
// generated curves also written to the curves file (unit 17).
#include <array>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "tables/headcurve_tables.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"
#include "soil/axial/axls.h"
#include "soil/axial/torque.h"

namespace kelmo {

namespace {

// Integer to decimal text for the abort messages below.
std::string num(int v) { return std::to_string(v); }

// The lines of one curve on the echo report: header, column line, points
// (abscissa unconverted, ordinate through FORCEOUT).
template <class ColumnLine>
void echoCurve(RunContext& c, int n, int npt, const double* x, const double* y, ColumnLine columns) {
  // Writes entries 1 to npt of x and y, with x at 12.5 as stored and y converted by FORCEOUT. The
  // columns callback writes the unit line, so one loop serves both axial and torque curves.
  static const Format fHead("(/,8X,'CURVE',I3,10X,'NUM OF POINTS',I3,/)");
  Unit& u = c.units[unit::kEcho];
  u.write(fHead, {n, npt});
  columns(u);
  for (int j = 1; j <= npt; ++j) {
    WBLANK(u, 10);
    WREAL(u, 12, 5, x[j]);
    WBLANK(u, 9);
    WREAL(u, 12, 5, FORCEOUT(c.state, y[j]));
    WENDLINE(u);
  }
}

void axialColumns(RunContext& c, Unit& u) {
  static const Format fCols("(7X,'DISPLACEMENT,',A3,7X,'AXIAL LOAD,',A3)");
  u.write(fCols, {c.ustr.inLen, c.ustr.outForceS});
}

void torqueColumns(RunContext& c, Unit& u) {
  static const Format fCols("(9X,'ROT. ANGLE,','Rad.',5X,'TORS.MOMEN,',A3,A1,A2)");
  u.write(fCols, {c.ustr.outForceS, c.ustr.dash, c.ustr.inLenS});
}

// One generated curve on the curves file: its numbers, then per point the
// ordinate and the abscissa in internal units.
void curvesFileCurve(RunContext& c, int k, int npt, const double* x, const double* y) {
  // The head record writes the curve number twice, then the point count. Each point line gives its
  // 1-based number, then y before x at 15.8, with no unit conversion. This is the reverse of the
  // column order on the echo report.
  static const Format fHead("(5X,3I5)");
  Unit& u = c.units[unit::kCurves];
  u.write(fHead, {k, k, npt});
  for (int j = 1; j <= npt; ++j) {
    WBLANK(u, 10);
    WINT(u, 5, j);
    WBLANK(u, 11);
    WREAL(u, 15, 8, y[j]);
    WBLANK(u, 9);
    WREAL(u, 15, 8, x[j]);
    WENDLINE(u);
  }
}

}  // namespace

// A positive n selects user curve n and a negative n selects generated curve -n. Zero, or any
// number beyond NUSER or NGEN, gives nullptr. For example, n = -2 with NGEN = 3 returns
// gen[ix(2)].
const AxHeadCurve* axialHeadCurve(const AxHeadTables& ax, int n) {
  if (n > 0 && n <= ax.NUSER) return &ax.user[ix(n)];
  if (n < 0 && -n <= ax.NGEN) return &ax.gen[ix(-n)];
  return nullptr;
}

// Resets NUSER to 0 first, so a run without USERAXOPT equal to 1 has no user curves. It aborts
// when there are more curves than kUserCurves, or when a curve has more than kPoints values or
// unequal v1 and v2 lengths. v1 fills load and v2 fills disp.
void copyUserAxialCurves(RunContext& c) {
  AxHeadTables& ax = c.axhead;
  ax.NUSER = 0;
  if (c.state.USERAXOPT != 1) return;
  const auto& in = c.input.CURVEIN.axial;
  if (in.size() > ix(AxHeadTables::kUserCurves))
    runAbort(kStatusInputData, "user axial curves: " + num(static_cast<int>(in.size())) +
                                   " curves exceed the limit of " + num(AxHeadTables::kUserCurves));
  ax.NUSER = static_cast<int>(in.size());
  for (int n = 1; n <= ax.NUSER; ++n) {
    const UserCurveIn& u = in[ix(n - 1)];
    if (u.v1.size() > ix(AxHeadCurve::kPoints) || u.v2.size() != u.v1.size())
      runAbort(kStatusInputData, "user axial curve " + num(n) + ": more than " + num(AxHeadCurve::kPoints) +
                                     " points");
    AxHeadCurve& cv = ax.user[ix(n)];
    // Clears the curve so points left from an earlier, longer curve in the same slot do not
    // survive.
    cv = AxHeadCurve{};
    cv.npt = static_cast<int>(u.v1.size());
    for (int j = 1; j <= cv.npt; ++j) {
      cv.load[ix(j)] = u.v1[ix(j - 1)];
      cv.disp[ix(j)] = u.v2[ix(j - 1)];
    }
  }
}

// Returns false, leaving NGEN at 0, when there is no soil layer or no pile group asks for curve 0.
// Otherwise it returns true, also when AXLSCURVE sets status, so the caller writes the generated
// block only after checking status.
bool generateAxialCurves(RunContext& c, RunStatus& status) {
  AxHeadTables& ax = c.axhead;
  PileTab& pt = c.piles.PILETAB;
  const int npiles = c.state.NPILES;
  ax.NGEN = 0;
  if (c.soil.layers.LAYCOUNT < 1) return false;
  bool any = false;
  // Checks whether any pile group has L-S curve 0, which asks for a generated curve.
  for (int p = 1; p <= npiles; ++p) any = any || pt.LSCURVE[ix(p)] == 0;
  if (!any) return false;

  const std::vector<int> list = c.input.GENLIST.axial;
  if (list.size() > ix(lim::kGenAxialCurves))
    runAbort(kStatusInputData, "generated axial curve section: " + num(static_cast<int>(list.size())) +
                                   " curves exceed the limit of " + num(lim::kGenAxialCurves) +
                                   " generated load-displacement curves");
  ax.NGEN = static_cast<int>(list.size());
  // A run sizes the table from this list when the input is read; a context
  // sized otherwise gets room here, before any curve is stored.
  if (ax.gen.size() < list.size() + 1) ax.size(ax.NGEN);
  for (int p = 1; p <= npiles; ++p) {
    if (pt.LSCURVE[ix(p)] != 0) continue;
    const int g = pt.GENLS[ix(p)];
    if (g < 1 || g > ax.NGEN)
      runAbort(kStatusInputData, "pile group " + num(p) + ": L-S curve 0 asks for a generated load-displacement "
                                 "curve, but its generated curve number " + num(g) + " is not one of the " +
                                 num(ax.NGEN) + " listed curves");
    // Renumbers the group to the negative curve number that axialHeadCurve maps to the generated
    // table. For example, GENLS 2 becomes LSCURVE -2.
    pt.LSCURVE[ix(p)] = -g;
  }

  AxlsTab& tab = c.axial.AXLSTAB;
  tab.count = AxHeadTables::kGenPoints;
  std::array<double, kTrPairs> load{}, move{};
  for (int k = 1; k <= ax.NGEN; ++k) {
    const int entry = list[ix(k - 1)];
    // Each list entry names the pile group whose property number and position feed AXLSCURVE for
    // curve k.
    if (entry < 1 || entry > npiles)
      runAbort(kStatusInputData, "generated axial curve section, curve " + num(k) + ": pile group " + num(entry) +
                                     " does not exist");
    const int prop = pt.PROPNO[ix(entry)];
    tab.topMove(k, 10) = tab.topLoad(k, 10) = tab.tipMove(k, 10) = tab.tipLoad(k, 10) = 0.0;
    AxHeadCurve& cv = ax.gen[ix(k)];
    cv = AxHeadCurve{};
    // Pass 1 gives the negative branch: its points are negated and stored in reverse, in slots n
    // down to 1. Pass 2 fills slots n+2 to 2n+1, and slot n+1 holds the origin. With n = 3, pass 1
    // points 1 to 3 land in slots 3, 2 and 1, pass 2 points land in slots 5, 6 and 7, and npt is
    // 7.
    for (int pass = 1; pass <= 2; ++pass) {
      int n = 0;
      AXLSCURVE(c, prop, pass, k, entry, status, n, load, move);
      // Returns true with status set, so echoHeadCurves sees that generation ran and stops on the
      // status.
      if (status != 0) return true;
      if (n < 1 || n > kTrPairs)
        runAbort(kStatusInternal, "generated axial curve " + num(k) + ": " + num(n) + " points from pass " +
                                      num(pass));
      const double sg = pass == 1 ? -1.0 : 1.0;
      for (int i = 1; i <= n; ++i) {
        const std::size_t slot = ix(pass == 1 ? n + 1 - i : n + 1 + i);
        cv.load[slot] = sg * load[ix(i - 1)];
        cv.disp[slot] = sg * move[ix(i - 1)];
      }
      // npt and the origin slot are set from the n of the pass just finished, so after pass 2 they
      // follow its count.
      cv.npt = 2 * n + 1;
      cv.load[ix(n + 1)] = cv.disp[ix(n + 1)] = 0.0;
    }
  }
  return true;
}

// Aborts on the first pile group whose L-S curve does not resolve. A 0 can remain only when
// generation never ran, because generateAxialCurves renumbers every 0 it finds. A curve with fewer
// than 2 points is also refused.
void checkAxialCurveNumbers(const RunContext& c) {
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const int n = c.piles.PILETAB.LSCURVE[ix(p)];
    if (n == 0)
      runAbort(kStatusInputData, "pile group " + num(p) + ": L-S curve 0 asks for a generated load-displacement "
                                 "curve, but none was generated (the input has no soil layer)");
    const AxHeadCurve* cv = axialHeadCurve(c.axhead, n);
    if (cv == nullptr)
      runAbort(kStatusInputData, "pile group " + num(p) + ": L-S curve " + num(n) +
                                     " selects no load-displacement curve");
    if (cv->npt < 2)
      runAbort(kStatusInputData, "pile group " + num(p) + ": load-displacement curve " + num(n) + " has " +
                                     num(cv->npt) + " points; a curve needs at least 2");
  }
}

void echoHeadCurves(RunContext& c, RunStatus& status) {
  static const Format fTableH("(/,/,/,5X,'* TABLE H *   AXIAL LOAD VS DISPLACEMENT ')");
  static const Format fUserAx("(/,5X,'USER DEFINED',' AXIAL LOAD-DISPLACEMENT CURVES')");
  static const Format fNCurves("(/,7X,'NUM OF CURVES',I3)");
  static const Format fGenAx("(/,5X,'AXIAL LOAD-DISPLACEMENT CURVES',' GENERATED INTERNALLY ')");
  static const Format fFileAx("(5X,'* AXIAL LOAD-DISPLACEMENT CURVES *')");
  static const Format fFileCount("(5X,I5)");
  static const Format fTableI("(/,/,/,5X,'* TABLE I *   TORS. MOM. VS ANGLE ROT. ')");
  static const Format fUserTq("(/,5X,'USER DEFINED TORQUE-ROTATION CURVE')");
  static const Format fGenTq("(/,5X,'TORQUE-ROTATION CURVES',' GENERATED INTERNALLY ')");
  static const Format fFileTq("(5X,'* TORQUE-ROTATION CURVES *')");

  Unit& u = c.units[unit::kEcho];
  Unit& cf = c.units[unit::kCurves];
  const bool space = isSpace(c.state);
  // The lambdas capture c so that echoCurve's callback needs only the unit it writes to.
  auto axCols = [&c](Unit& w) { axialColumns(c, w); };
  auto tqCols = [&c](Unit& w) { torqueColumns(c, w); };

  // Table H.
  u.write(fTableH, {});
  copyUserAxialCurves(c);
  const AxHeadTables& ax = c.axhead;
  if (ax.NUSER >= 1) {
    u.write(fUserAx, {});
    u.write(fNCurves, {ax.NUSER});
    for (int n = 1; n <= ax.NUSER; ++n) {
      const AxHeadCurve& cv = ax.user[ix(n)];
      echoCurve(c, n, cv.npt, cv.disp.data(), cv.load.data(), axCols);
    }
  }
  if (generateAxialCurves(c, status)) {
    if (status != 0) return;
    u.write(fGenAx, {});
    u.write(fNCurves, {ax.NGEN});
    cf.write(fFileAx, {});
    cf.write(fFileCount, {ax.NGEN});
    for (int k = 1; k <= ax.NGEN; ++k) {
      const AxHeadCurve& cv = ax.gen[ix(k)];
      echoCurve(c, k, cv.npt, cv.disp.data(), cv.load.data(), axCols);
      curvesFileCurve(c, k, cv.npt, cv.disp.data(), cv.load.data());
    }
  }
  // Must follow generateAxialCurves; before it, groups asking for generated curves still hold 0
  // and would abort.
  checkAxialCurveNumbers(c);
  // A plane analysis ends after Table H, with no torque curves copied, generated or checked.
  if (!space) return;

  // Table I (space analysis).
  u.write(fTableI, {});
  copyUserTorqueCurves(c);
  const TorqueTables& tq = c.torque;
  if (tq.NUSER >= 1) {
    u.write(fUserTq, {});
    u.write(fNCurves, {tq.NUSER});
    for (int n = 1; n <= tq.NUSER; ++n) {
      const TqCurve& cv = tq.user[ix(n)];
      echoCurve(c, n, cv.npt, cv.rot.data(), cv.torque.data(), tqCols);
    }
  }
  if (generateTorqueCurves(c, status)) {
    if (status != 0) return;
    u.write(fGenTq, {});
    u.write(fNCurves, {tq.NGEN});
    cf.write(fFileTq, {});
    cf.write(fFileCount, {tq.NGEN});
    for (int k = 1; k <= tq.NGEN; ++k) {
      const TqCurve& cv = tq.gen[ix(k)];
      echoCurve(c, k, cv.npt, cv.rot.data(), cv.torque.data(), tqCols);
      curvesFileCurve(c, k, cv.npt, cv.rot.data(), cv.torque.data());
    }
  }
  checkTorqueCurveNumbers(c);
}

}  // namespace kelmo
