// Group p-multipliers from the pile layout (PMULTX, PMULTY).
#include "soil/lateral/groupfactors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// One pile of the layout: its coordinates along Y and Z and its entry.
struct GroupPile {
  double y = 0.0;
  double z = 0.0;
  int entry = 0;
};

// Piles of entry i: NPROW truncated (entries below 1 hold none).
int pilesOf(const PileTab& t, int i) {
  const double n = t.NPROW[ix(i)];
  if (!(n >= 1.0)) return 0;
  return static_cast<int>(std::min(n, 1e9));
}

// Offset of pile j (0-based) of a plane row of n piles spaced by s, across
// the row: 0, +s, -s, +2s, -2s, ... for odd n; +s/2, -s/2, +3s/2, ... for
// even n.
double rowOffset(int j, int n, double s) {
  if (n % 2 == 1) {
    const double k = static_cast<double>((j + 1) / 2);
    return (j % 2 == 1 ? k : -k) * s;
  }
  const double k = static_cast<double>(2 * (j / 2) + 1);
  return (j % 2 == 0 ? k : -k) * s / 2.0;
}

// Every pile of the layout, in entry order and pile order within an entry.
std::vector<GroupPile> pileList(const RunContext& c) {
  const PileTab& t = c.piles.PILETAB;
  const bool space = isSpace(c.state);
  const int np = std::clamp(c.state.NPILES, 0, lim::kPiles);
  std::vector<GroupPile> list;
  for (int i = 1; i <= np; ++i) {
    const int n = pilesOf(t, i);
    for (int j = 0; j < n; ++j) {
      GroupPile g;
      g.entry = i;
      g.y = t.CORY[ix(i)];
      g.z = space ? t.CORZ[ix(i)] : rowOffset(j, n, t.PILESPACE[ix(i)]);
      list.push_back(g);
    }
  }
  return list;
}

// Top diameter of the first section of the property of entry i.
double topDiameter(const RunContext& c, int i) {
  const int prop = c.piles.PILETAB.PROPNO[ix(i)];
  if (prop < 1 || prop > PileProps::kProps) return 0.0;
  return c.piles.SECTTAB(prop, 1).SDIAM[kTop];
}

// Diameter that the distances of two piles are divided by.
double pairDiameter(const RunContext& c, int ek, int el, double b1) {
  if (c.state.SBAVGOPT == 0) return b1;
  return (topDiameter(c, ek) + topDiameter(c, el)) / 2.0;
}

bool coincident(double a, double cc) {
  const double tol = f32(1e-5);
  return std::fabs(a) < tol && std::fabs(cc) < tol;
}

// Multipliers of one direction: alongY for movement along Y (PMULTX).
void groupFactors(RunContext& c, double d, bool alongY) {
  PileTab& t = c.piles.PILETAB;
  const int np = std::clamp(c.state.NPILES, 0, lim::kPiles);
  const std::vector<GroupPile> list = pileList(c);
  for (int i = 1; i <= np; ++i) {
    if (pilesOf(t, i) >= 1) t.HEADY[ix(i)] = t.CORY[ix(i)];
  }
  const double b1 = np >= 1 ? topDiameter(c, 1) : 0.0;

  // Product of the pair factors of every pile.
  std::vector<double> F(list.size(), 1.0);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const GroupPile& pk = list[k];
    double prod = 1.0;
    for (std::size_t l = 0; l < list.size(); ++l) {
      if (l == k) continue;
      const GroupPile& pl = list[l];
      const double b = pairDiameter(c, pk.entry, pl.entry, b1);
      if (!(b > 0.0) || !std::isfinite(b)) continue;  // no diameter: no reduction
      const double dy = (pk.y - pl.y) / b;
      const double dz = (pk.z - pl.z) / b;
      prod *= alongY ? groupPairFactor(dy, dz, d) : groupPairFactor(dz, dy, d);
    }
    F[k] = prod;
  }

  // Mean over the piles of each entry.
  std::vector<double> sum(ix(np + 1), 0.0);
  std::vector<int> count(ix(np + 1), 0);
  for (std::size_t k = 0; k < list.size(); ++k) {
    sum[ix(list[k].entry)] += F[k];
    ++count[ix(list[k].entry)];
  }
  PMultTab& m = c.input.PMULTTAB;
  std::vector<double>& pm = alongY ? m.PMULT : m.PMULTZ;
  std::vector<double>& ym = alongY ? m.YMULT : m.YMULTZ;
  for (int i = 1; i <= np; ++i) {
    const auto s = ix(i - 1);
    const int n = count[ix(i)];
    pm[s] = n >= 1 ? sum[ix(i)] / static_cast<double>(n) : 1.0;
    ym[s] = 1.0;
  }
}

}  // namespace

double groupPairFactor(double a, double cc, double d) {
  if (std::isnan(a) || std::isnan(cc) || coincident(a, cc)) return 1.0;
  const double aa = std::fabs(a);
  const double ac = std::fabs(cc);
  const double kS = f32(0.64), eS = f32(0.34);  // side by side
  const double kL = f32(0.70), eL = f32(0.26);  // leading
  const double kT = f32(0.48), eT = f32(0.38);  // trailing
  if (aa < f32(1e-5)) {
    if (ac > 5.0) return 1.0;
    return std::min(1.0, kS * std::pow(ac, eS));
  }
  if (ac < f32(1e-6)) {
    if (aa > 8.0) return 1.0;
    if (a * d > 0.0) return std::min(1.0, kL * std::pow(aa, eL));
    return std::min(1.0, kT * std::pow(aa, eT));
  }
  const double r = std::sqrt(a * a + cc * cc);
  if (r > 8.0) return 1.0;
  const double th = std::atan(ac / aa);
  const double fs = std::min(1.0, kS * std::pow(r, eS));
  const double fa = a * d >= 0.0 ? std::min(1.0, kL * std::pow(r, eL)) : std::min(1.0, kT * std::pow(r, eT));
  const double u = fs * std::sin(th);
  const double v = fa * std::cos(th);
  return std::min(1.0, std::sqrt(u * u + v * v));
}

void PMULTX(RunContext& c, double d) { groupFactors(c, d, true); }

void PMULTY(RunContext& c, double d) { groupFactors(c, d, false); }

std::vector<std::pair<int, int>> coincidentPiles(const RunContext& c) {
  const std::vector<GroupPile> list = pileList(c);
  const int np = std::clamp(c.state.NPILES, 0, lim::kPiles);
  const double b1 = np >= 1 ? topDiameter(c, 1) : 0.0;
  std::vector<std::pair<int, int>> out;
  for (std::size_t k = 0; k < list.size(); ++k) {
    for (std::size_t l = k + 1; l < list.size(); ++l) {
      const GroupPile& pk = list[k];
      const GroupPile& pl = list[l];
      const double b = pairDiameter(c, pk.entry, pl.entry, b1);
      if (!(b > 0.0) || !std::isfinite(b)) continue;
      if (!coincident((pk.y - pl.y) / b, (pk.z - pl.z) / b)) continue;
      const std::pair<int, int> e{pk.entry, pl.entry};
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    }
  }
  return out;
}

}  // namespace kelmo
