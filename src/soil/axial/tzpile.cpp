// The t-z curves along one pile entry and its tip q-w curve.
#include "soil/axial/tzpile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/soil_lookup.h"
#include "run/tables.h"
#include "soil/lateral/defaults.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

// Checks that the entry and its property can carry axial load: a property of
// the table with at least one increment, sections 1 to 20 (their EA values
// fill the section arrays), a positive length, and positive diameters at the
// top of the first and of the last section. Anything else ends the run with
// a message: every later division (increment length, EA, the diameter
// ratios of the curves) needs these values.
bool pileCanCarry(RunContext& c, int entry, int prop, RunStatus& status) {
  if (entry < 1 || entry > c.piles.PILETAB.entries() || prop < 1 || prop > PileProps::kProps) {
    axialFault(c, status, kStatusInternal,
               "AXIAL CURVES: PILE GROUP " + std::to_string(entry) + " OR PILE PROPERTY " + std::to_string(prop) +
                   " IS OUTSIDE THE PILE TABLES");
    return false;
  }
  const PileProps& pp = c.piles.PILEPROPS;
  const std::string who = "PILE PROPERTY " + std::to_string(prop);
  const int ninc = pp.NINC[ix(prop)];
  const int nsect = pp.NSECT[ix(prop)];
  const double len = pp.PLENGTH[ix(prop)];
  if (ninc < 1 || ninc > lim::kIncrements) {
    axialFault(c, status, kStatusInputData, who + ": THE NUMBER OF INCREMENTS MUST BE 1 TO 100");
    return false;
  }
  if (nsect < 1 || nsect > lim::kSections) {
    axialFault(c, status, kStatusInputData, who + ": THE NUMBER OF SECTIONS MUST BE 1 TO 20");
    return false;
  }
  if (!(len > 0.0) || !std::isfinite(len)) {
    axialFault(c, status, kStatusInputData, who + ": THE PILE LENGTH MUST BE POSITIVE");
    return false;
  }
  for (int s = 1; s <= nsect; ++s) {
    const Section& sec = c.piles.SECTTAB(prop, s);
    for (int end : {kTop, kBot}) {
      const double ea = sec.SAREA[ix(end)] * sec.SEMOD[ix(end)];
      if (!(ea > 0.0) || !std::isfinite(ea)) {
        // The line of the cross section's record of the area and modulus.
        const int line = InputLines::at(c.input.LINES.xsecValues, sec.SXSEC, end - kTop);
        axialFault(c, status, kStatusInputData,
                   inputFileLine(line) + ": " + who + ", SECTION " + std::to_string(s) +
                       ": THE AXIAL STIFFNESS (AREA x MODULUS) AT ITS " + (end == kTop ? "TOP" : "BOTTOM") +
                       " IS NOT POSITIVE (CROSS SECTION " + std::to_string(sec.SXSEC) + ")");
        return false;
      }
    }
  }
  const double d1 = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  const double dn = c.piles.SECTTAB(prop, nsect).SDIAM[kTop];
  if (!(d1 > 0.0) || !(dn > 0.0) || !std::isfinite(d1) || !std::isfinite(dn)) {
    // The line of the record of the diameter that fails (the first section's first).
    const int bad = !(d1 > 0.0) || !std::isfinite(d1) ? 1 : nsect;
    const int x = c.piles.SECTTAB(prop, bad).SXSEC;
    axialFault(c, status, kStatusInputData,
               inputFileLine(InputLines::at(c.input.LINES.xsecDiam, x, 0)) + ": " + who +
                   ": THE PILE DIAMETER MUST BE POSITIVE (SECTION " + std::to_string(bad) + ", CROSS SECTION " +
                   std::to_string(x) + ")");
    return false;
  }
  return true;
}

// Section data: EA and position along the pile of the top and the bottom of
// every section (the top of section 1 at the head, each later top at the
// bottom of the section before), EA with the modulus of the same end.
void sectionData(const RunContext& c, int prop, AxialWork& w) {
  w.nsect = c.piles.PILEPROPS.NSECT[ix(prop)];
  w.D = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  w.secEA.fill(0.0);
  w.secBound.fill(0.0);
  for (int s = 1; s <= w.nsect; ++s) {
    const Section& sec = c.piles.SECTTAB(prop, s);
    const auto top = ix(2 * s - 2), bot = ix(2 * s - 1);
    w.secEA[top] = sec.SAREA[kTop] * sec.SEMOD[kTop];
    w.secEA[bot] = sec.SAREA[kBot] * sec.SEMOD[kBot];
    w.secBound[top] = s == 1 ? 0.0 : c.piles.SECTTAB(prop, s - 1).STO;
    w.secBound[bot] = sec.STO;
  }
}

// Global depth of the entry's ground line.
double groundLine(const RunContext& c, int entry) {
  return c.piles.PILETAB.HEADX[ix(entry)] + c.piles.PILETAB.GROUNDOFF[ix(entry)];
}

void tipWarning(RunContext& c, const char* what) {
  static const Format fE50(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE')");
  static const Format fCoh(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, LS CURVE')");
  const Format& f = std::string(what) == "E50" ? fE50 : fCoh;
  for (int no : {unit::kResults, unit::kLog}) {
    Unit& u = c.units[no];
    auto lk = u.hold();
    u.write(f, FmtArgs{});
    if (no == unit::kLog) u.flush();
  }
}

}  // namespace

void TZPILECURVES(RunContext& c, int entry, int prop, RunStatus& status, AxialWork& w) {
  w.curvesReady = false;
  w.tipReady = false;
  if (!pileCanCarry(c, entry, prop, status)) return;

  const SoilLayers& ly = c.soil.layers;
  const int nlay = std::clamp(ly.LAYCOUNT, 0, lim::kLayersTable);
  const double G = groundLine(c, entry);
  const double delta = isMetreKN(c.state) ? f32(0.00254) : f32(0.1);

  // Depth list: the ground line twice, then three points in every layer.
  std::array<int, kAxPoints> code{};
  w.npts = 3 * nlay + 2;
  w.depth(1) = w.depth(2) = G;
  code[0] = code[1] = ly.LAYCODE[1];
  for (int j = 1; j <= nlay; ++j) {
    const double top = (j == 1 ? G : ly.LAYTOP[ix(j)]) + delta;
    const double bot = ly.LAYBOT[ix(j)];
    w.depth(3 * j) = top;
    w.depth(3 * j + 1) = (top + bot) / 2.0;
    w.depth(3 * j + 2) = bot - delta;
    code[ix(3 * j - 1)] = code[ix(3 * j)] = code[ix(3 * j + 1)] = ly.LAYCODE[ix(j)];
  }

  sectionData(c, prop, w);
  const int ptype = c.piles.PILEPROPS.PTYPE[ix(prop)];

  for (int k = 1; k <= w.npts; ++k) {
    const auto kk = ix(k - 1);
    const double X = w.depth(k);
    const double z = X - G;
    double tmax = SOILFSMAX(c, X, status);
    if (status != 0) return;
    if (tmax < f32(1e-10)) {
      const double gam = SOILGAMAVG(c, X, status);
      if (status != 0) return;
      const double phi = SOILPHI(c, X, status);
      if (status != 0) return;
      const double coh = SOILCOH(c, X, status);
      if (status != 0) return;
      double fsDriven = 0.0, fsDrilled = 0.0;
      if (ptype == 1) {
        sideFrictionRules(c.state, code[kk], z < f32(1e-10) ? 1.0 : z, gam, phi, coh, tmax, fsDriven, fsDrilled);
        tmax = fsDriven;
      } else if (ptype == 2) {
        // A point above the entry's ground line has no overburden.
        sideFrictionRules(c.state, code[kk], std::max(z, 0.0), gam, phi, coh, tmax, fsDriven, fsDrilled);
        tmax = fsDrilled;
      } else {
        tmax = 0.0;
      }
    }
    if (k <= 2) tmax = f32(1e-6);
    w.tmaxList[kk] = tmax;
    w.phiList[kk] = SOILBPHI(c, X, status) * 180.0 / f32(3.1416);
    if (status != 0) return;
    w.countList[kk] = kTzPoints;
    if (!TZGENERATE(c.state, ptype, code[kk], k, w.D, w.t, w.z, w.tmaxList, w.phiList)) {
      // No shape for this pile type or code: the point resists nothing.
      for (int r = 1; r <= kTzPoints; ++r) w.t[tzAt(r, k)] = w.z[tzAt(r, k)] = 0.0;
    }
  }
  w.curvesReady = true;
}

void QWTIPCURVE(RunContext& c, int entry, int prop, double d, RunStatus& status, AxialWork& w) {
  w.tipReady = false;
  if (!pileCanCarry(c, entry, prop, status)) return;
  const PileTab& pt = c.piles.PILETAB;
  const double L = c.piles.PILEPROPS.PLENGTH[ix(prop)];
  const double Lv = c.state.BATTERADJ == 1 ? L * std::cos(pt.INCLIN[ix(entry)]) : L;
  const double xt = pt.HEADX[ix(entry)] + Lv;
  const double h = xt - groundLine(c, entry);
  const int nsect = c.piles.PILEPROPS.NSECT[ix(prop)];
  const double at = d < 0.0 ? f32(1e-4) : c.piles.SECTTAB(prop, nsect).SAREA[kBot];
  QWTIPBUILD(c, entry, prop, xt, h, at, TipRules::Pile, status, w);
}

int tipLayerCode(const SoilLayers& ly, double xt) {
  const int nlay = std::clamp(ly.LAYCOUNT, 0, lim::kLayersTable);
  for (int j = 1; j <= nlay; ++j)
    if (xt < ly.LAYBOT[ix(j)]) return ly.LAYCODE[ix(j)];
  return ly.LAYCODE[ix(std::max(nlay, 1))];
}

void QWTIPBUILD(RunContext& c, int entry, int prop, double xt, double h, double at, TipRules rules,
                RunStatus& status, AxialWork& w) {
  w.tipReady = false;
  if (!pileCanCarry(c, entry, prop, status)) return;
  const int us = c.state.UNITSYS;
  const int ptype = c.piles.PILEPROPS.PTYPE[ix(prop)];
  const int nsect = c.piles.PILEPROPS.NSECT[ix(prop)];
  const double D = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  const double Dt = c.piles.SECTTAB(prop, nsect).SDIAM[kTop];

  // Default tip movements (inches; metres in the metre/kN system), no load.
  static constexpr std::array<double, kTipPoints> kWin{0.0,      f32(0.0001), f32(0.005), f32(0.01), f32(0.05),
                                                       f32(0.1), f32(0.2),    f32(0.4),   f32(0.8),  5.0};
  w.tipCount = kTipPoints;
  for (int i = 0; i < kTipPoints; ++i) {
    w.tipW[ix(i)] = (us == 2 && i > 0) ? kWin[ix(i)] * f32(0.0254) : kWin[ix(i)];
    w.tipQ[ix(i)] = 0.0;
  }

  int code = tipLayerCode(c.soil.layers, xt);

  double e50 = SOILE50(c.soil.prof, xt);
  const double coh = SOILCOH(c, xt, status);
  if (status != 0) return;
  if (e50 <= 0.0) E50BYTYPE(coh, e50, code, us);
  const double qt = SOILQTMAX(c, xt, status);
  if (status != 0) return;
  double Q = qt * at;
  const double phi = SOILPHI(c, xt, status);
  if (status != 0) return;
  // Purely cohesive whatever the code.
  if (coh > f32(0.1) && phi < f32(1e-4)) code = pyCodeValue(PyCode::kStiffClayNoWater);

  // Ultimate tip load (a force).
  if (isClayCode(code)) {
    if (Q < f32(1e-10)) Q = 9.0 * coh * at;
  } else {
    if (rules == TipRules::Pile || hasFrictionAngle(code)) {
      const double nq = bearingNq(phi);
      const double gam = SOILGAMAVG(c, xt, status);
      if (status != 0) return;
      if (Q < f32(1e-10)) {
        if (ptype == 2)
          Q = drilledSandTipUnit(c.state, phi, qt) * at;
        else
          Q = nq * gam * h * at;
        if (pyCodeIn(code, PyCode::kSilt)) Q += 9.0 * coh * at;
      }
    }
    if (pyCodeIn(code, PyCode::kUserCurves, PyCode::kVuggyLimestone, PyCode::kWeakRock, PyCode::kLiqSand)) {
      Q = qt * at;
      if (Q < f32(1e-10)) Q = 9.0 * coh * at;
    }
  }

  const bool sandClass = hasSandTipShape(code);
  using Ratios = std::array<double, kTipPoints>;
  auto ratioShape = [&](const Ratios& wr, const Ratios& qr) {
    for (int i = 0; i < kTipPoints; ++i) {
      w.tipW[ix(i)] = wr[ix(i)] * D;
      w.tipQ[ix(i)] = qr[ix(i)] * Q;
    }
  };
  static constexpr Ratios kShaftW{0.0,        f32(0.005), f32(0.01), f32(0.015), f32(0.025),
                                  f32(0.03),  f32(0.04),  f32(0.05), f32(0.07),  f32(0.1)};
  static constexpr Ratios kShaftSandQ{0.0,        f32(0.175), f32(0.345), f32(0.485), f32(0.65),
                                      f32(0.73),  f32(0.88),  f32(1.015), f32(1.195), f32(1.46)};
  static constexpr Ratios kShaftClayQ{0.0,       f32(0.395), f32(0.56), f32(0.70), f32(0.865),
                                      f32(0.90), f32(0.95),  f32(0.97), f32(0.98), f32(0.99)};

  if (ptype == 1) {
    if (sandClass) {
      // The friction angle at the tip sets the exponent; the load stays at
      // the ultimate value once the movement passes 5 % of the diameter.
      const double phiTip = SOILBPHI(c, xt, status) * 180.0 / f32(3.1416);
      if (status != 0) return;
      const double e = phiTip <= 31.0 ? 0.5 : phiTip <= 38.0 ? f32(0.333) : 0.25;
      for (int i = 1; i < kTipPoints; ++i)
        w.tipQ[ix(i)] = Q * std::min(1.0, std::pow(w.tipW[ix(i)] / (f32(0.05) * D), e));
    } else if (pyCodeIn(code, PyCode::kUserCurves)) {
      static constexpr Ratios kW{0.0,        f32(0.002), f32(0.013), f32(0.042), f32(0.073),
                                 f32(0.1),   f32(0.12),  f32(0.15),  f32(0.18),  f32(0.2)};
      static constexpr Ratios kQ{0.0, f32(0.25), 0.5, f32(0.75), f32(0.9), 1.0, 1.0, 1.0, 1.0, 1.0};
      ratioShape(kW, kQ);
    } else {
      // Parabola through the ultimate load at 8 eps50 D_t.
      if (!(e50 > f32(1e-14))) {
        status = 32;
        tipWarning(c, "E50");
        return;
      }
      if (!(Q > f32(1e-14))) {
        status = 33;
        tipWarning(c, "COH");
        return;
      }
      const double k = 0.5 * Q / std::sqrt(2.0 * Dt * e50);
      const double wf = std::exp(2.0 * std::log(Q / k));
      for (int i = 2; i <= 8; ++i) {
        w.tipW[ix(i - 1)] = (i - 1) * wf / 8.0;
        w.tipQ[ix(i - 1)] = k * std::sqrt(w.tipW[ix(i - 1)]);
      }
      w.tipW[8] = wf;
      w.tipW[9] = 10.0 * wf;
      w.tipQ[8] = w.tipQ[9] = Q;
    }
  } else if (ptype == 2) {
    ratioShape(kShaftW, sandClass ? kShaftSandQ : kShaftClayQ);
  }
  // Any other pile type: no tip resistance on the default movements.
  w.tipW[0] = 0.0;
  w.tipQ[0] = 0.0;
  w.tipReady = true;
}

}  // namespace kelmo
