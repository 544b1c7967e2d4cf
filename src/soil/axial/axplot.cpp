// The axial (TZPLOTOUT) and torsion (TRPLOTOUT) blocks of the plot file.
#include "soil/axial/axplot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "tables/section_lookup.h"
#include "context/soil_lookup.h"
#include "run/tables.h"
#include "soil/axial/tz_shapes.h"
#include "soil/axial/tzpile.h"
#include "soil/lateral/pyplot.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

using plotdetail::PlotCurve;

// The writers keep their own pi (single precision); the shared one is left
// alone.
constexpr double kAxPlotPi = f32(3.1415927);

constexpr int kPts = kTzPoints;  // 10 points per curve, 19 per node

// The t-z curve at depth m (z below the entry's ground surface): the code of
// the first layer whose bottom lies below m (layer 1 when none does), the
// ultimate side friction from the profile or by the side-friction rules of
// the pile type, the shape by pile type and code, with the diameter at the
// top of the first section. False when a lookup set the status.
bool tzCurveAt(RunContext& c, int prop, double m, double z, RunStatus& status, PlotCurve& out) {
  const SoilLayers& ly = c.soil.layers;
  int code = ly.LAYCODE[1];
  for (int L = 1; L <= ly.LAYCOUNT && L <= lim::kLayersTable; ++L) {
    if (m < ly.LAYBOT[ix(L)]) {
      code = ly.LAYCODE[ix(L)];
      break;
    }
  }
  const int ptype = c.piles.PILEPROPS.PTYPE[ix(prop)];
  double tmax = SOILFSMAX(c, m, status);
  if (status != 0) return false;
  if (tmax < f32(1e-10)) {
    const double gam = SOILGAMAVG(c, m, status);
    if (status != 0) return false;
    const double phi = SOILPHI(c, m, status);
    if (status != 0) return false;
    const double coh = SOILCOH(c, m, status);
    if (status != 0) return false;
    double fsDriven = 0.0, fsDrilled = 0.0;
    if (ptype == 1) {
      sideFrictionRules(c.state, code, z < f32(1e-10) ? 1.0 : z, gam, phi, coh, tmax, fsDriven, fsDrilled);
      tmax = fsDriven;
    } else if (ptype == 2) {
      sideFrictionRules(c.state, code, z, gam, phi, coh, tmax, fsDriven, fsDrilled);
      tmax = fsDrilled;
    } else {
      tmax = 0.0;
    }
  }
  const double phiDeg = SOILBPHI(c, m, status) * 180.0 / f32(3.1416);
  if (status != 0) return false;

  std::array<double, kTzRows> t{}, zz{};
  std::array<double, 1> tmaxA{tmax}, phiA{phiDeg};
  const double D = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  out = PlotCurve{};
  if (TZGENERATE(c.state, ptype, code, 1, D, t, zz, tmaxA, phiA)) {
    for (int k = 1; k <= kPts; ++k) {
      out.y[k] = zz[tzAt(k, 1)];
      out.p[k] = t[tzAt(k, 1)];
    }
  }
  return true;
}

// The tip curve of the entry in compression: tip at HEADX + L, overburden
// L - GROUNDOFF (no batter adjustment), the area at the bottom of the last
// section; a driven pile tipped in sand takes its exponent from the friction
// angle at the middle of the last increment (mN). False when the status is
// set (a lookup, or 32 and 33 with their warnings).
bool tipCurve(RunContext& c, int p, int prop, double mN, RunStatus& status, AxialWork& w) {
  const PileTab& pt = c.piles.PILETAB;
  const double L = c.piles.PILEPROPS.PLENGTH[ix(prop)];
  const int nsect = c.piles.PILEPROPS.NSECT[ix(prop)];
  const double xt = pt.HEADX[ix(p)] + L;
  const double at = nsect >= 1 ? c.piles.SECTTAB(prop, nsect).SAREA[kBot] : 0.0;
  QWTIPBUILD(c, p, prop, xt, L - pt.GROUNDOFF[ix(p)], at, TipRules::Pile, status, w);
  if (status != 0 || !w.tipReady) return false;
  if (c.piles.PILEPROPS.PTYPE[ix(prop)] != 1) return true;

  // The tip code and class as the tip curve took them.
  int code = tipLayerCode(c.soil.layers, xt);
  const double coh = SOILCOH(c, xt, status);
  const double phi = SOILPHI(c, xt, status);
  const double phiTip = SOILBPHI(c, xt, status) * 180.0 / f32(3.1416);
  const double phiMid = SOILBPHI(c, mN, status) * 180.0 / f32(3.1416);
  if (status != 0) return false;
  if (coh > f32(0.1) && phi < f32(1e-4)) code = pyCodeValue(PyCode::kStiffClayNoWater);
  const bool sandClass = hasSandTipShape(code);
  if (!sandClass) return true;
  auto expo = [](double deg) { return deg <= 31.0 ? 0.5 : deg <= 38.0 ? f32(0.333) : 0.25; };
  const double eTip = expo(phiTip), eMid = expo(phiMid);
  if (eTip == eMid) return true;
  // Q (w / 0.05 D)^e, held at Q: recover Q from the last point.
  const double D = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  const double ref = f32(0.05) * D;
  if (!(ref > 0.0)) return true;
  const int last = kTipPoints - 1;
  const double rLast = w.tipW[ix(last)] / ref;
  const double Q = rLast >= 1.0 ? w.tipQ[ix(last)] : w.tipQ[ix(last)] / std::pow(rLast, eTip);
  for (int i = 1; i < kTipPoints; ++i) w.tipQ[ix(i)] = Q * std::min(1.0, std::pow(w.tipW[ix(i)] / ref, eMid));
  return true;
}

// The tip load at movement x: the straight line through the first tip point
// from the second on whose movement is at least x and the point before it;
// beyond the last point the last load holds.
double tipLoadAt(const AxialWork& w, double x) {
  for (int k = 1; k < kTipPoints; ++k) {
    if (w.tipW[ix(k)] >= x) {
      const double dw = w.tipW[ix(k)] - w.tipW[ix(k - 1)];
      if (dw == 0.0) return w.tipQ[ix(k)];
      return w.tipQ[ix(k - 1)] + (w.tipQ[ix(k)] - w.tipQ[ix(k - 1)]) * (x - w.tipW[ix(k - 1)]) / dw;
    }
  }
  return w.tipQ[ix(kTipPoints - 1)];
}

void writePoints(RunContext& c, const PlotCurve& neg, const PlotCurve& pos) {
  static const Format f("(1P,I10,2(1X,G15.8))");
  for (int i = 1; i <= kPts - 1; ++i) plotRecord(c, f, {i, -neg.y[kPts + 1 - i], -neg.p[kPts + 1 - i]});
  for (int i = 1; i <= kPts; ++i) plotRecord(c, f, {kPts - 1 + i, pos.y[i], pos.p[i]});
}

void axialBlock(RunContext& c, int p, RunStatus& status, bool torsion) {
  static const Format fHead("(3I10)");
  static const Format fNode("(I10,F10.4)");
  const PileTab& pt = c.piles.PILETAB;
  const int prop = pt.PROPNO[ix(p)];
  const double L = c.piles.PILEPROPS.PLENGTH[ix(prop)];
  const int N = c.input.PLOTCTL.NINTERVAL;
  const double delta = N > 0 ? L / N : 0.0;
  const double corx = pt.CORX[ix(p)];

  plotRecord(c, fHead, {p, N + 1, torsion ? 3 : 2});
  PlotCurve prev;          // H(j-1) while the node above was below ground
  bool prevBelow = false;
  AxialWork tip;
  bool haveTip = false;
  for (int j = 1; j <= N + 1; ++j) {
    const double X = corx + (j - 1) * delta;
    const double m = corx + (j - 0.5) * delta;
    const double z = m - pt.GROUNDOFF[ix(p)] - pt.HEADX[ix(p)];
    plotRecord(c, fNode, {j, X});
    const bool b = z >= f32(1e-6);
    plotRecord(c, fHead, {b ? 1 : 0, b ? 2 * kPts - 1 : 0});
    if (!b) {
      prevBelow = false;
      continue;
    }
    if (j <= N) {
      PlotCurve h;
      if (!tzCurveAt(c, prop, m, z, status, h)) return;
      const double Dm = PSDIAM(c.piles, p, prop, m);
      const double r = Dm / 2.0;
      for (int k = 1; k <= kPts; ++k) {
        const double force = h.p[k] * 0.5 * kAxPlotPi * Dm * delta;
        if (torsion) {
          h.y[k] = r > 0.0 ? h.y[k] / r : 0.0;
          h.p[k] = force * r;
        } else {
          h.p[k] = force;
        }
      }
      if (!torsion && j == N) {
        if (!tipCurve(c, p, prop, m, status, tip)) return;
        haveTip = true;
      }
      const PlotCurve node = prevBelow ? plotdetail::sumCurves(prev, h, kPts) : h;
      writePoints(c, node, node);
      prev = h;
      prevBelow = true;
    } else {
      // The tip: the last half increment (none when it lay above ground),
      // and in compression the tip curve.
      const PlotCurve up = prevBelow ? prev : PlotCurve{};
      PlotCurve down = up;
      if (!torsion) {
        if (!haveTip && !tipCurve(c, p, prop, corx + (N - 0.5) * delta, status, tip)) return;
        for (int k = 1; k <= kPts; ++k) down.p[k] += tipLoadAt(tip, down.y[k]);
      }
      writePoints(c, up, down);
    }
  }
}

}  // namespace

void TZPLOTOUT(RunContext& c, int p, RunStatus& status) { axialBlock(c, p, status, false); }
void TRPLOTOUT(RunContext& c, int p, RunStatus& status) { axialBlock(c, p, status, true); }

}  // namespace kelmo
