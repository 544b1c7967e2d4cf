#include "writers/resulttables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/report.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// A formatted write whose layout is rendered before the unit's lock is taken
// (Unit::write renders under it), so threads formatting the rows of their own
// piles do not queue on the unit. The records go out as Unit::write puts them.
// In an item of an ordered loop Unit::write takes no lock and renders into
// the item's buffer, with nothing allocated per row.
void writeRows(Unit& u, const Format& f, FmtArgs args) {
  if (!u.isOpen()) return;
  if (OrderedLoop::inItem()) {
    u.write(f, args);
    return;
  }
  const Rendered r = f.render(args);
  for (std::size_t i = 0; i < r.records.size(); ++i) {
    if (i + 1 == r.records.size() && r.keepOpen)
      u.append(r.records[i]);
    else
      u.line(r.records[i]);
  }
}

constexpr int kQty = lim::kResultQuantities;

// The items of one table row: a leading item and up to all the quantities,
// held in place (the rows of the piles are written from the pile loop).
class ArgList {
 public:
  void clear() { n_ = 0; }
  void add(const FmtArg& a) { items_.at(n_++) = a; }
  FmtArgs items() const { return FmtArgs(items_.data(), n_); }

 private:
  std::array<FmtArg, 1 + std::max(kQty, static_cast<int>(std::tuple_size_v<PrintFlags>))> items_;
  std::size_t n_ = 0;
};

// Quantities never printed in plane analysis (the second bending plane and
// the resultants).
constexpr std::array<int, 12> kPlaneExcluded{3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 21, 23};
// Quantities that need the axial variation along the pile.
constexpr std::array<int, 6> kAxialOnly{1, 5, 6, 7, 8, 18};

bool forceLike(int q) { return q >= rq::kMomentz && q <= rq::kDistLoadz; }

void clearFlag(PrintFlags& f, int q) { f[ix1(q)] = 0; }

// The exclusions common to the print flags and the graph flags.
void applyExclusions(PrintFlags& f, int axCurveFlag, int axvarsw, int analDim, int icomb) {
  if (analDim == 2)
    for (int q : kPlaneExcluded) clearFlag(f, q);
  if (axCurveFlag > 0 || axvarsw == 0)
    for (int q : kAxialOnly) clearFlag(f, q);
  if (icomb == 0) {
    clearFlag(f, rq::kDemCapMoment);
    clearFlag(f, rq::kDemCapShear);
  }
}

// Quantity q at row r as printed on the report units.
double reportValue(const RunContext& c, const NodeVals& v, int q, int r) {
  return forceLike(q) ? FORCEOUT(c.state, v(q, r)) : v(q, r);
}

}  // namespace

void PRINTFLAGS(const LoadTab& lt, int envFlag, int axCurveFlag, int axvarsw, int analDim, PrintFlags& flags) {
  flags.fill(0);
  if (envFlag == 0) {
    if (lt.ICOMB == 0) {
      if (lt.ICASE >= 1 && lt.ICASE <= static_cast<int>(lt.cases.size()))
        flags = lt.cases[ix1(lt.ICASE)].flags;
    } else if (lt.ICOMB <= static_cast<int>(lt.combs.size())) {
      flags = lt.combs[ix1(lt.ICOMB)].flags;
    }
  } else if (envFlag == 1) {
    flags = lt.ENVSEL[lt.ICOMB != 0 ? 1 : 0].flags;
  }
  applyExclusions(flags, axCurveFlag, axvarsw, analDim, lt.ICOMB);
}

void TABHEADER(RunContext& c, const PrintFlags& flags, int mode) {
  const int no = mode == 1 ? unit::kSummary : mode == 2 ? unit::kSummaryScratch : unit::kResults;
  Unit& u = c.units[no];
  auto lock = u.hold();
  const ColHeadings& h = c.colhead;
  u.endRecord();
  for (int line = 0; line < 4; ++line) {
    if (mode == 1 || mode == 2) {
      WBLANK(u, 2);
      WTEXT6(u, h.pile[ix(line)]);
    } else {
      WBLANK(u, 1);
      WTEXT10(u, h.depth[ix(line)]);
    }
    for (int q = 1; q <= kQty; ++q) {
      if (!printed(flags, q)) continue;
      WTEXT10(u, line < 3 ? h.q[ix1(q)][ix(line)] : h.depth[3]);
    }
    WENDLINE(u);
  }
}

void NODELIST(RunContext& c, const PrintFlags& flags, int n, int every, double h, const NodeVals& v) {
  if (n < kHeadRow) return;
  n = std::min(n, NodeVals::kRows);
  const int step = std::min(n - kHeadRow, every);
  Unit& u = c.units[unit::kResults];
  auto lock = u.hold();
  // A row: a blank, the depth and the quantities in 12 columns each; on the
  // stack, as the rows of the piles are written from the pile loop.
  std::array<char, 500> buf;
  static_assert(1 + 12 * (1 + kQty) <= static_cast<int>(std::tuple_size_v<decltype(buf)>));
  buf.fill(' ');
  int next = kHeadRow;
  for (int r = kHeadRow; r <= n; ++r) {
    if (r != next) continue;
    int col = 0;
    SBLANK(buf, 1, col);
    SREAL(buf, 12, 4, INTOFT(c.state, (r - kHeadRow) * h), col);
    for (int q = 1; q <= kQty; ++q)
      if (printed(flags, q)) SREAL(buf, 12, 4, reportValue(c, v, q, r), col);
    u.line(std::string_view(buf.data(), static_cast<std::size_t>(col)));
    next = r + step;
  }
}

void PLOTROWS(RunContext& c, int n, int axCurveFlag, int axvarsw, int icomb, int analDim, double h,
              const NodeVals& v) {
  static const Format fHead("(I10,30I5)");
  static const Format fRow("(6X,1P,26G16.8)");
  PrintFlags g;
  g.fill(1);
  applyExclusions(g, axCurveFlag, axvarsw, analDim, icomb);
  Unit& u = c.units[unit::kGraph];
  auto lock = u.hold();
  ArgList args;
  args.add(kQty);
  for (int f : g) args.add(f);
  u.write(fHead, args.items());
  if (n < kHeadRow) return;
  n = std::min(n, NodeVals::kRows);
  for (int r = kHeadRow; r <= n; ++r) {
    args.clear();
    args.add((r - kHeadRow) * h);
    for (int q = 1; q <= kQty; ++q) {
      if (!printed(g, q)) continue;
      const double x = v(q, r);
      args.add(std::fabs(x) < 1e-50 ? 0.0 : x);
    }
    writeRows(u, fRow, args.items());
  }
}

void openExtremes(RunContext& c) { openRunFile(c, unit::kExtremes); }

void PILEHEADOUT(RunContext& c, int p, std::span<const double, hr::kRows> head) {
  static const Format fDisp("(5X,I6,6X,1P,6(G12.5,2X))");
  static const Format fForce("(5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)");
  Unit& u = c.units[unit::kExtremes];
  auto lock = u.hold();
  auto disp = [&](int first) {
    u.write(fDisp, {p, head[first], head[first + 1], head[first + 2], head[first + 3], head[first + 4],
                    head[first + 5]});
  };
  auto force = [&](int first, int stress) {
    std::array<double, 7> f{};
    for (int i = 0; i < 6; ++i) f[i] = FORCEOUT(c.state, head[ix(first + i)]);
    f[6] = FORCEOUT(c.state, head[ix(stress)]);
    u.write(fForce, {p, f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  };
  disp(hr::kDispGlobal);
  force(hr::kForceGlobal, hr::kStress);
  disp(hr::kDispPile);
  force(hr::kForcePile, hr::kStressPile);
}

void PILEEXTOUT(RunContext& c, int p, int n, double h, const NodeVals& v) {
  static const Format fVal("(1X,I8,2X,25(2X,E12.5))");
  static const Format fPos("(1X,4X,'x(',A2,')',1X,25(3X,F11.4))");
  std::array<double, kQty> mn{}, mx{}, bmn{}, bmx{};
  n = std::min(n, NodeVals::kRows);
  for (int r = kHeadRow; r <= n; ++r) {
    const double b = (r - kHeadRow) * h;
    for (int q = 1; q <= kQty; ++q) {
      const std::size_t k = ix1(q);
      const double x = v(q, r);
      if (r == kHeadRow) {
        mn[k] = mx[k] = x;
        bmn[k] = bmx[k] = 0.0;
      } else {
        if (x < mn[k]) {
          mn[k] = x;
          bmn[k] = b;
        }
        if (x > mx[k]) {
          mx[k] = x;
          bmx[k] = b;
        }
      }
    }
  }
  for (int q = 1; q <= kQty; ++q) {
    if (!forceLike(q)) continue;
    const std::size_t k = ix1(q);
    mn[k] = FORCEOUT(c.state, mn[k]);
    mx[k] = FORCEOUT(c.state, mx[k]);
  }
  Unit& u = c.units[unit::kExtremes];
  auto lock = u.hold();
  ArgList args;
  auto values = [&](const std::array<double, kQty>& a) {
    args.clear();
    args.add(p);
    for (double x : a) args.add(x);
    writeRows(u, fVal, args.items());
  };
  auto positions = [&](const std::array<double, kQty>& a) {
    args.clear();
    args.add(c.ustr.outLenS);
    for (double x : a) args.add(INTOFT(c.state, x));
    writeRows(u, fPos, args.items());
  };
  values(mn);
  positions(bmn);
  values(mx);
  positions(bmx);
}

}  // namespace kelmo
