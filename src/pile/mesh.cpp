#include "pile/mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "run/abort.h"
#include "run/format.h"
#include "run/index.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// The fatal-error block of a pile reaching below the deepest soil layer, to
// the results report and then the log, each written whole.
void belowDeepestLayer(RunContext& c, double length) {
  static const Format f(
      "(/,/,/,5X,'**** FATAL ERROR ****',/,5X,'THE PILE LENGTH, ',E10.2,'(',A3,')',', EXTENDS BELOW THE',/,5X,"
      "'BOTTOM OF THE DEEPEST LAYER.')");
  for (int no : {unit::kResults, unit::kLog}) c.units[no].write(f, {length, c.ustr.inLen});
}

bool meshPile(RunContext& c, int p, RunStatus& status, int failCode) {
  PileTables& pt = c.piles;
  if (p < 1 || p > pt.entries()) {
    c.units[unit::kLog].list({"   **** FATAL ERROR ****   pile entry " + std::to_string(p) + " is not in the pile table"});
    status = kStatusInternal;
    return false;
  }
  const auto ps = ix(p);
  const int prop = pt.PILETAB.PROPNO[ps];
  const int n = prop >= 1 && prop <= PileProps::kProps ? pt.PILEPROPS.NINC[ix(prop)] : 0;
  // The reader keeps every property within 1 to 100 increments; anything else
  // would place nodes outside the node tables.
  if (n < 1 || n + 1 > NodeTable::kRows) {
    c.units[unit::kLog].list({"   **** FATAL ERROR ****   pile group " + std::to_string(p) + ": property " +
                              std::to_string(prop) + " has no valid number of increments"});
    status = kStatusInternal;
    return false;
  }
  const double length = pt.PILEPROPS.PLENGTH[ix(prop)];
  const double h = length / n;
  const double hv = c.state.BATTERADJ == 1 ? h * std::cos(pt.PILETAB.INCLIN[ps]) : h;
  // A pile with a user p-y curve set takes its springs from the set: nodes
  // only, no layers and no depth check.
  const bool layers = !(c.state.USERPYOPT == 1 && pt.PILETAB.PYSET[ps] > 0);
  return placePileNodes(c, p, n, h, hv, layers, length, status, failCode);
}

}  // namespace

bool placePileNodes(RunContext& c, int p, int n, double h, double hv, bool layers, double length, RunStatus& status,
                    int failCode) {
  PileTables& pt = c.piles;
  const SoilLayers& soil = c.soil.layers;
  if (p < 1 || p > pt.entries() || n < 1 || n + 1 > NodeTable::kRows) {
    c.units[unit::kLog].list({"   **** FATAL ERROR ****   pile entry " + std::to_string(p) + ": " + std::to_string(n) +
                              " increments do not fit the node tables"});
    status = kStatusInternal;
    return false;
  }
  const int nlay = std::min(std::max(soil.LAYCOUNT, 0), lim::kLayersTable);
  for (int L = 1; L <= LayNodes::kLayers; ++L) {
    pt.LAYNODES.first(L, p) = 0;
    pt.LAYNODES.last(L, p) = 0;
  }
  auto depth = pt.NODEDEPTH.entry(p);
  auto along = pt.NODEALONG.entry(p);
  depth[1] = along[1] = pt.PILETAB.HEADX[ix(p)];

  if (!layers) {
    for (int i = 2; i <= n + 1; ++i) {
      depth[ix(i)] = depth[ix1(i)] + hv;
      along[ix(i)] = along[ix1(i)] + h;
    }
    return true;
  }

  // Walk the nodes down; at most one layer starts at a node. The layer after
  // the deepest one has no top: the walk simply stops starting layers there.
  const double bottom = soil.LAYBOT[ix(nlay)];
  int L = 1;
  for (int i = 1; i <= n + 1; ++i) {
    const auto is = ix(i);
    if (i > 1) {
      depth[is] = depth[is - 1] + hv;
      along[is] = along[is - 1] + h;
      if (depth[is] > bottom) {
        belowDeepestLayer(c, length);
        status = failCode;
        return false;
      }
    }
    if (L <= nlay && soil.LAYTOP[ix(L)] <= depth[is]) {
      pt.LAYNODES.first(L, p) = i;
      ++L;
    }
  }
  pt.LAYNODES.first(L, p) = n + 1;

  const double tip = depth[ix(n + 1)];
  for (int k = 1; k <= nlay; ++k) pt.LAYNODES.last(k, p) = pt.LAYNODES.first(k + 1, p) - 1;
  for (int k = 1; k <= nlay; ++k) {
    if (soil.LAYBOT[ix(k)] >= tip) pt.LAYNODES.last(k, p) = n + 1;
  }
  if (nlay >= 1) pt.LAYNODES.last(nlay, p) = n + 1;
  return true;
}

bool PILEMESH(RunContext& c, int entry, RunStatus& status) { return meshPile(c, entry, status, 3); }

bool PILEMESH2D(RunContext& c, int entry, RunStatus& status) { return meshPile(c, entry, status, 13); }

}  // namespace kelmo
