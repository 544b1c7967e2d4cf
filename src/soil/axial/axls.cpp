// The axial load-settlement curve of a pile entry listed for a generated
// axial curve.
#include "soil/axial/axls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"
#include "soil/axial/axsolve.h"
#include "soil/axial/tzpile.h"

namespace kelmo {

namespace {

// There are nine assumed tip movements per pass, and each gives one head point. Between them, the
// two passes fill AXLSTAB points 1 .. 9 and 11 .. 19, around point 10.
constexpr int kTipCases = 9;  // assumed tip movements

// The t-z curves of the entry, pass 1 (unit 20). Depths are printed in
// output length units under the output length label, movements in internal
// units under the internal one.
void tzListing(RunContext& c, int k, const AxialWork& w) {
  static const Format fHead("(/,/,5X,'T-Z CURVES, PILE PROPERTY:',I3,/)");
  static const Format fCols("(10X,'CURVE',3X,'N. POINTS',5X,'DEPTH',11X,'T Value',9X,'Z Value')");
  static const Format fUnits("(10X,5X,3X,9X,5X,'(',A3,')',11X,'(',A5,')',10X,'(',A3,')')");
  static const Format fPoint("(8X,I5,I11,E16.4)");
  static const Format fCurve("(40X,E17.4,E16.4)");
  Unit& u = c.units[unit::kAxial];
  // The lock is held over the whole listing, so another writer's records on unit 20 cannot fall
  // between its lines.
  auto lk = u.hold();
  u.write(fHead, {k});
  u.write(fCols, FmtArgs{});
  u.write(fUnits, {c.ustr.outLen, c.ustr.stress, c.ustr.inLen});
  for (int p = 1; p <= w.npts; ++p) {
    u.write(fPoint, {p, kTzPoints, INTOFT(c.state, w.depth(p))});
    for (int r = 1; r <= kTzPoints; ++r) u.write(fCurve, {w.T(r, p), w.Z(r, p)});
  }
}

// The tip curve, pass 2 (unit 20).
void qwListing(RunContext& c, int k, const AxialWork& w) {
  static const Format fHead("(/,5X,'Q-W CURVE, PILE PROPERTY:',I3,/)");
  static const Format fCols("(9X,'Q Value',12X,'W Value')");
  static const Format fUnits("(10X,'(',A3,')',14X,'(',A3,')')");
  static const Format fRow("(E18.4,E19.4)");
  Unit& u = c.units[unit::kAxial];
  auto lk = u.hold();
  u.write(fHead, {k});
  u.write(fCols, FmtArgs{});
  u.write(fUnits, {c.ustr.inForceS, c.ustr.inLen});
  for (int i = 0; i < kTipPoints; ++i) u.write(fRow, {w.tipQ[ix(i)], w.tipW[ix(i)]});
}

}  // namespace

void AXLSCURVE(RunContext& c, int prop, int pass, int k, int entry, RunStatus& status, int& npts,
               std::span<double> headLoad, std::span<double> headMove) {
  // These checks run before any work: k must be a row of AXLSTAB, the pass must be 1 or 2, and
  // both result spans must hold all nine tip cases.
  if (k < 1 || k > AxlsTab::kRows || (pass != 1 && pass != 2) || headLoad.size() < ix(kTipCases) ||
      headMove.size() < ix(kTipCases)) {
    axialFault(c, status, kStatusInternal,
               "AXLSCURVE: GENERATED CURVE " + std::to_string(k) + ", PASS " + std::to_string(pass) +
                   " OR ITS RESULT ARRAYS ARE OUTSIDE THE TABLES");
    return;
  }
  auto work = std::make_unique<AxialWork>();
  AxialWork& w = *work;

  TZPILECURVES(c, entry, prop, status, w);
  // Each stage returns as soon as the status is nonzero, which leaves that stage's code in place
  // and writes no later listing or table row.
  if (status != 0) return;
  if (pass == 1) tzListing(c, k, w);

  // Tip curve: the pull-out branch has a tip area of 1e-4.
  const PileTab& pt = c.piles.PILETAB;
  const double L = c.piles.PILEPROPS.PLENGTH[ix(prop)];
  const int nsect = c.piles.PILEPROPS.NSECT[ix(prop)];
  // With BATTERADJ 1 the length is taken vertically. For example, L = 20 at an inclination of 0.2
  // rad gives Lv = 20 cos 0.2 ≈ 19.60.
  const double Lv = c.state.BATTERADJ == 1 ? L * std::cos(pt.INCLIN[ix(entry)]) : L;
  const double xt = pt.HEADX[ix(entry)] + Lv;
  const double h = Lv - pt.GROUNDOFF[ix(entry)];
  // Pass 1 leaves almost no tip area, so the tip carries next to nothing in pull-out. Pass 2 takes
  // the bottom area of the property's last section.
  const double at = pass == 1 ? f32(1e-4) : c.piles.SECTTAB(prop, nsect).SAREA[kBot];
  QWTIPBUILD(c, entry, prop, xt, h, at, TipRules::LoadSettlement, status, w);
  if (status != 0) return;
  if (pass == 2) qwListing(c, k, w);

  const AxialGeometry g = axialGeometry(c.piles, c.state, entry, prop, w);
  Unit& xf = c.units[unit::kTransfer];
  if (pass == 1) {
    static const Format fHead("(/,5X,'T-Z CURVES, PILE PROPERTY:',I5,/)");
    auto lk = xf.hold();
    xf.write(fHead, {k});
    xf.list({kTipCases, 1, kTipCases, g.n, g.dl});
  }

  // Assumed tip movements in inches (metres in the metre/kN system); the
  // last one at least 5 % of the diameter, the diameter taken in inches.
  static constexpr std::array<double, kTipCases> kWt{f32(0.0001), f32(0.001), f32(0.005), f32(0.01), f32(0.05),
                                                     f32(0.1),    f32(0.5),   1.0,        2.0};
  const bool metric = isMetreKN(c.state);
  // Example: D = 0.6 m is 23.6 in, and 5 % of that is 1.18 in, below 2.0, so the last case stays
  // 2.0 in (0.0508 m). A diameter of 60 in would raise it to 3.0 in.
  const double dIn = metric ? w.D / f32(0.0254) : w.D;
  std::array<double, kTipCases> wt{}, pt9{};
  for (int i = 0; i < kTipCases; ++i) {
    double v = kWt[ix(i)];
    if (i == kTipCases - 1) v = std::max(v, f32(0.05) * dIn);
    wt[ix(i)] = metric ? v * f32(0.0254) : v;
  }
  npts = kTipCases;

  static const Format fBlock("(/,5X,'  N  ','  DEPTH ',5X,'AXIAL LOAD',11X,'MOVEMENT')");
  static const Format fBlockUnits("(13X,A3,12X,A3,16X,A3)");
  static const Format fNode("(3X,I5,F10.3,2X,E15.7,5X,E15.7)");
  // Loads and movements come back as magnitudes; negating pass 1 wherever it is written puts the
  // pull-out branch below zero.
  const double sign = pass == 1 ? -1.0 : 1.0;
  std::array<double, lim::kIncrements + 1> mv{}, fv{};
  for (int i = 0; i < kTipCases; ++i) {
    pt9[ix(i)] = tipLoadAt(w, wt[ix(i)]);
    const bool settled = AXPILEEVAL(g, w, wt[ix(i)], pt9[ix(i)], mv, fv);
    {
      auto lk = xf.hold();
      xf.write(fBlock, FmtArgs{});
      xf.write(fBlockUnits, {c.ustr.inLen, c.ustr.inForceS, c.ustr.inLen});
      for (int node = 1; node <= g.n + 1; ++node) {
        // The distance printed for node 1 is g.L and falls by dl per node, with the last node
        // forced to 0. For example, L = 20, n = 4 and dl = 5 give 20, 15, 10, 5, 0.
        const double along = node == g.n + 1 ? 0.0 : g.L - (node - 1) * g.dl;
        xf.write(fNode, {node, along, sign * fv[ix(node - 1)], sign * mv[ix(node - 1)]});
      }
    }
    // The unsettled case's block is already written. AXLSTAB row k keeps what it held, and
    // headLoad and headMove hold only the earlier cases.
    if (!settled) {
      // The movement of an increment did not settle: no curve.
      status = 36;
      return;
    }
    // The last node, the one printed at distance 0, gives this case's head load and movement.
    headLoad[ix(i)] = fv[ix(g.n)];
    headMove[ix(i)] = mv[ix(g.n)];
  }

  {
    static const Format fHead("(/,/,/,8X,'TOP  LOAD     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  LOAD')");
    static const Format fUnits("(11X,A3,13X,A3,14X,A3,12X,A3)");
    static const Format fRow("(5X,E15.7,3E15.7)");
    Unit& u = c.units[unit::kAxial];
    auto lk = u.hold();
    u.write(fHead, FmtArgs{});
    u.write(fUnits, {c.ustr.inForceS, c.ustr.inLen, c.ustr.inLen, c.ustr.inForceS});
    for (int i = 0; i < kTipCases; ++i)
      u.write(fRow, {sign * headLoad[ix(i)], sign * headMove[ix(i)], sign * wt[ix(i)], sign * pt9[ix(i)]});
  }

  // The stored curve of generated curve k: pass 2 at points 11 .. 19, pass 1
  // negated at points 9 .. 1.
  AxlsTab& tab = c.axial.AXLSTAB;
  for (int i = 1; i <= kTipCases; ++i) {
    // Pass 2 maps i = 1 .. 9 to 11 .. 19 and pass 1 maps it to 9 .. 1, so both branches' smallest
    // movements sit beside point 10, which neither pass writes.
    const int j = pass == 2 ? 10 + i : 10 - i;
    tab.topMove(k, j) = sign * headMove[ix(i - 1)];
    tab.topLoad(k, j) = sign * headLoad[ix(i - 1)];
    tab.tipMove(k, j) = sign * wt[ix(i - 1)];
    tab.tipLoad(k, j) = sign * pt9[ix(i - 1)];
  }
}

}  // namespace kelmo
