// Distributed-load profiles of a load case or combination along the piles
// and their axial head parts at the cap origin.
#include "context/caseloads.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "run/abort.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"

namespace kelmo {

namespace {

constexpr double kPi = std::numbers::pi;  // 3.141592653589793

const LoadCase* findCase(const LoadTab& lt, int caseNo) {
  if (caseNo < 1 || caseNo > static_cast<int>(lt.cases.size())) return nullptr;
  return &lt.cases[ix(caseNo - 1)];
}

// The tables the distributed loads of a case are read from and the profiles
// they are laid out into: the run context's, or the scratch profiles of a
// load computed before the analysis (DISTAXIALLOAD).
struct Layout {
  const LoadTab& loads;
  const DistSets& sets;
  const DistLoadPiles& piles;
  DistLoadNode& prof;
  int& axialFlag;  // DLOADAXIAL
};

Layout runLayout(RunContext& c, const DistLoadPiles& piles) {
  return {c.input.LOADTAB, c.input.DISTSETS, piles, c.prof.DISTLOADNODE, c.prof.DLOADAXIAL};
}

DistLoadPiles runPiles(const RunContext& c) {
  return {c.piles.PILETAB, c.piles.PILEPROPS, c.state.NPILES, isSpace(c.state)};
}

// Number of visits of the entry range first, first+step, ... up to last
// (a counted loop: no visit when the step runs away from last).
int visits(int first, int last, int step) {
  const int trips = (last - first + step) / step;
  return std::max(trips, 0);
}

// Adds one distributed load (load k of case caseNo) to the profile of entry p.
void addLoad(Layout& c, const LoadCase& lc, const DistLoad& d, int caseNo, int k, int p, double factor) {
  const std::string where = "load case " + std::to_string(caseNo) + ", distributed load " + std::to_string(k) +
                            ", pile group " + std::to_string(p);
  if (p > c.piles.npiles || p > c.prof.entries()) {
    runAbort(kStatusInputData, where + ": there are only " + std::to_string(c.piles.npiles) + " pile groups");
  }
  const PileTab& t = c.piles.table;
  const PileProps& pp = c.piles.props;
  const int prop = t.PROPNO[ix(p)];
  const int n = (prop >= 1 && prop <= PileProps::kProps) ? pp.NINC[ix(prop)] : 0;
  if (n < 1 || n + 1 > DistLoadProfile::kPoints) {
    runAbort(kStatusInputData, where + ": pile property " + std::to_string(prop) + " has " + std::to_string(n) +
                                   " increments; a distributed load needs 1 to " +
                                   std::to_string(DistLoadProfile::kPoints - 1));
  }
  const double h = pp.PLENGTH[ix(prop)] / n;
  const bool space = c.piles.space;
  const bool global = d.AXIS != 0;
  const bool headAxial = global && lc.distAxialOpt == 1;

  DistLoadProfile& pr = c.prof.pile[ix(p)];
  pr.n = n + 1;

  // Intensities of the load at the points (kept for the trapezoidal axial sum).
  std::array<double, DistLoadProfile::kPoints + 1> qy{}, qz{};
  for (int l = 1; l <= n + 1; ++l) {
    const double s = (l - 1) * h;
    pr.pos[ix(l)] = s;
    qy[ix(l)] = DISTSETLOAD(c.sets, d.SET_Y, s) * d.FACTOR_Y * factor;
    if (space) qz[ix(l)] = DISTSETLOAD(c.sets, d.SET_Z, s) * d.FACTOR_Z * factor;
  }

  if (!global) {
    for (int l = 1; l <= n + 1; ++l) {
      pr.q1[ix(l)] += qy[ix(l)];
      if (space) pr.q2[ix(l)] += qz[ix(l)];
    }
    return;
  }

  if (space) {
    // Global Y and Z components into the pile axes y and z (the rows of the
    // rotation of PILETRANS); the part along the pile axis x goes to the head.
    const double sA = std::sin(t.ALPHA[ix(p)]), cA = std::cos(t.ALPHA[ix(p)]);
    const double sB = std::sin(t.BETA[ix(p)]), cB = std::cos(t.BETA[ix(p)]);
    const double sT = std::sin(t.THETA[ix(p)]), cT = std::cos(t.THETA[ix(p)]);
    for (int l = 1; l <= n + 1; ++l) {
      const double a = sB * (cA * qy[ix(l)] + sA * qz[ix(l)]);
      const double b = cA * qz[ix(l)] - sA * qy[ix(l)];
      pr.q1[ix(l)] += cT * a + sT * b;
      pr.q2[ix(l)] += cT * b - sT * a;
      if (headAxial && l > 1) {
        pr.axial += cB * (cA * (qy[ix(l - 1)] + qy[ix(l)]) + sA * (qz[ix(l - 1)] + qz[ix(l)])) * 0.5 * h;
        c.axialFlag = 1;
      }
    }
  } else {
    // A row battered by b from the vertical: the part across the pile is
    // sin(pi/2 - b), the part along it cos(pi/2 - b).
    const double a = kPi / 2.0 - t.ALPHA[ix(p)];
    const double across = std::sin(a), along = std::cos(a);
    for (int l = 1; l <= n + 1; ++l) {
      pr.q1[ix(l)] += qy[ix(l)] * across;
      if (headAxial && l > 1) {
        pr.axial += (qy[ix(l - 1)] + qy[ix(l)]) * 0.5 * h * along;
        c.axialFlag = 1;
      }
    }
  }
}

// Entries INI_PILE .. END_PILE of every distributed load of the case.
void distLoads(Layout& c, int caseNo, double factor) {
  const LoadCase* lc = findCase(c.loads, caseNo);
  if (lc == nullptr) return;
  int k = 0;
  for (const DistLoad& d : lc->dist) {
    ++k;
    const int end = d.END_PILE == 0 ? d.INI_PILE : d.END_PILE;
    const int first = std::min(d.INI_PILE, end);
    const int last = std::max(d.INI_PILE, end);
    // A step of 0 visits the first and the last entry only.
    const int step = d.INC_PILE != 0 ? d.INC_PILE : (last > first ? last - first : 1);
    const int trips = visits(first, last, step);
    for (int i = 0; i < trips; ++i) {
      const int p = first + i * step;
      if (p > 0) addLoad(c, *lc, d, caseNo, k, p, factor);
    }
  }
}

void caseLoads(Layout& c, int caseNo) {
  CLRLOADS(c.prof, c.piles.npiles);
  c.axialFlag = 0;
  const LoadCase* lc = findCase(c.loads, caseNo);
  distLoads(c, caseNo, lc != nullptr ? lc->scale : 0.0);
}

void combLoads(Layout& c, int combNo) {
  CLRLOADS(c.prof, c.piles.npiles);
  c.axialFlag = 0;
  const LoadTab& lt = c.loads;
  if (combNo < 1 || combNo > static_cast<int>(lt.combs.size())) return;
  for (const CombMember& m : lt.combs[ix(combNo - 1)].members) {
    const LoadCase* lc = findCase(lt, m.caseNo);
    if (lc == nullptr) continue;
    distLoads(c, m.caseNo, lc->scale * m.factor);
  }
}

void distAxialEq(const Layout& c, std::array<double, 6>& eq) {
  if (!(c.axialFlag > 0) || c.piles.npiles < 1) return;
  const PileTab& t = c.piles.table;
  const int np = std::min(c.piles.npiles, c.prof.entries());
  for (int p = 1; p <= np; ++p) {
    const double f = c.prof.pile[ix(p)].axial;
    const double x = t.CORX[ix(p)], y = t.CORY[ix(p)], z = t.CORZ[ix(p)];
    if (c.piles.space) {
      const double sA = std::sin(t.ALPHA[ix(p)]), cA = std::cos(t.ALPHA[ix(p)]);
      const double sB = std::sin(t.BETA[ix(p)]), cB = std::cos(t.BETA[ix(p)]);
      const double fx = f * sB, fy = f * cB * cA, fz = f * cB * sA;
      eq[0] += fx;
      eq[1] += fy;
      eq[2] += fz;
      eq[3] += y * fz - z * fy;
      eq[4] += z * fx - x * fz;
      eq[5] += x * fy - y * fx;
    } else {
      const double a = kPi / 2.0 - t.ALPHA[ix(p)];
      const double fx = f * std::sin(a), fy = f * std::cos(a);
      eq[0] += fx;
      eq[1] += fy;
      eq[5] += x * fy - y * fx;
    }
  }
}

}  // namespace

double DISTSETLOAD(const DistSets& ds, int set, double s) {
  if (set < 1 || set > static_cast<int>(ds.set.size())) return 0.0;
  const DistSet& st = ds.set[ix(set - 1)];
  const int m = static_cast<int>(std::min(st.depth.size(), st.load.size()));
  if (m < 2) return 0.0;
  const double tol = f32(1e-8);
  const double d1 = st.depth[0], dm = st.depth[ix(m - 1)];
  if (std::fabs(s - d1) < tol) return st.load[0];
  if (std::fabs(s - dm) < tol) return st.load[ix(m - 1)];
  if (!(s >= d1 && s <= dm)) return 0.0;
  // The first point from the second on below s; the point before it lies at
  // or above s, so the interval has a length.
  int k = 1;
  while (k < m - 1 && !(st.depth[ix(k)] > s)) ++k;
  const double z0 = st.depth[ix(k - 1)], z1 = st.depth[ix(k)];
  if (!(z1 > z0)) return 0.0;  // depths out of order around s
  return st.load[ix(k - 1)] + (s - z0) * (st.load[ix(k)] - st.load[ix(k - 1)]) / (z1 - z0);
}

void CLRLOADS(DistLoadNode& d, int npiles) {
  const int np = std::min(npiles, d.entries());
  for (int p = 1; p <= np; ++p) {
    DistLoadProfile& pr = d.pile[ix(p)];
    pr.n = 0;
    pr.axial = 0.0;
    pr.q1.fill(0.0);
    pr.q2.fill(0.0);
  }
}

void DISTLOADS(RunContext& c, int caseNo, double factor) {
  c.num.pi = kPi;
  const DistLoadPiles piles = runPiles(c);
  Layout l = runLayout(c, piles);
  distLoads(l, caseNo, factor);
}

void CASELOADS(RunContext& c, int caseNo) {
  const DistLoadPiles piles = runPiles(c);
  Layout l = runLayout(c, piles);
  c.num.pi = kPi;
  caseLoads(l, caseNo);
}

void COMBLOADS(RunContext& c, int combNo) {
  const DistLoadPiles piles = runPiles(c);
  Layout l = runLayout(c, piles);
  c.num.pi = kPi;
  combLoads(l, combNo);
}

void DISTAXIALEQ(RunContext& c, std::array<double, 6>& eq) {
  c.num.pi = kPi;
  const DistLoadPiles piles = runPiles(c);
  Layout l = runLayout(c, piles);
  distAxialEq(l, eq);
}

void DISTAXIALLOAD(const LoadTab& lt, const DistSets& ds, const DistLoadPiles& piles, DistLoadSource source, int n,
                   std::array<double, 6>& eq) {
  DistLoadNode prof(piles.npiles);
  int axialFlag = 0;
  Layout l{lt, ds, piles, prof, axialFlag};
  if (source == DistLoadSource::kCombination)
    combLoads(l, n);
  else
    caseLoads(l, n);
  distAxialEq(l, eq);
}

}  // namespace kelmo
