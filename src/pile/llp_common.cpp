// The pieces shared by the space pile and the plane pile row.
#include "pile/llp_common.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tables/soilmove.h"
#include "pile/nodevals.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "tables/section_lookup.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/builders.h"

namespace kelmo {

// The checks run in order, entry, then its property, then the increment count and length, so each
// table index is in range before it is read. Every failure sets the internal status only when no
// status is there yet.
bool llpCheckedPile(const RunContext& c, int entry, RunStatus& status, LlpPile& pile) {
  if (entry < 1 || entry > c.entries()) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  const int prop = c.piles.PILETAB.PROPNO[ix(entry)];
  if (prop < 1 || prop > PileProps::kProps) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  const int n = c.piles.PILEPROPS.NINC[ix(prop)];
  const double h = c.piles.PILEPROPS.INCLEN[ix(prop)];
  // The negated test also rejects a NaN length, not only zero or negative ones.
  if (n < 1 || n > lim::kIncrements || !(h > 0.0)) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  pile = {entry, prop, n, h};
  return true;
}

bool llpUserPySet(const RunState& st, const PileTab& pt, int entry) {
  return st.USERPYOPT == 1 && pt.PYSET[ix(entry)] > 0;
}

bool llpAxialAlongPile(const SolvCtl& sv, const PileTab& pt, int entry) {
  return sv.AXVARSW == 1 && pt.LSCURVE[ix(entry)] <= 0;
}

void llpNoClosure(RunContext& c, int limit, int entry) {
  static const Format f("(/,/,5X,'** WARNING **  ','NO CLOSURE OF A LLP AFTER ',I5,2X,'ITERATIONS',10X,'PILE GROUP',I5)");
  c.units[unit::kResults].write(f, {limit, entry});
  c.units[unit::kLog].write(f, {limit, entry});
  setIERRCODE(c.state.IERRCODE, ierr::kNoClosure);
}

// The soil movement is loaded whenever a profile exists, before the distributed-load test, so an
// entry without a distributed load still gets its movement rows.
bool llpLoadRows(RunContext& c, int entry, LlpRows& ys1, LlpRows* ys2, LlpRows& w1, LlpRows* w2) {
  // Node-indexed routines: node j lands in row j+3.
  if (c.input.SMOVIN.SMNPT > 0) {
    SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, entry, c.prof.SOILMOVE);
    SOILMOV1(c.piles, c.prof.SOILMOVE, entry, std::span<double>(ys1).subspan(3));
    if (ys2 != nullptr) SOILMOV2(c.piles, c.prof.SOILMOVE, entry, std::span<double>(*ys2).subspan(3));
  }
  // Returns here with the w rows left as the caller set them; LLP3D clears them in setUpRows
  // first.
  if (c.prof.DISTLOADNODE.pile[ix(entry)].n == 0) return false;
  DLOADNODE1(c.piles, c.prof.DISTLOADNODE, entry, std::span<double>(w1).subspan(3));
  if (w2 != nullptr) DLOADNODE2(c.piles, c.prof.DISTLOADNODE, entry, std::span<double>(*w2).subspan(3));
  return true;
}

void llpStiffnessRows(const RunContext& c, const LlpPile& pile, double F, bool axVar,
                      std::span<const double> axialForce, LlpRows& Q, LlpRows& Rz, LlpRows* Ry) {
  const int entry = pile.entry, n = pile.n;
  for (int r = 3; r <= n + 6; ++r) {
    // Rows beyond the pile take the end nodes. With n = 10, row 3 gives node 0, clamped to 1 (the
    // head). Row 16 gives 13, clamped to 11 (the tip). Rows 4 .. 14 map straight to nodes 1 .. 11.
    const int node = std::clamp(r - 3, 1, n + 1);
    // axialForce is indexed in solver rows, so node k is read from row k+3.
    Q[ix(r)] = axVar ? axialForce[ix(node + 3)] : F;
    const double x = c.piles.NODEALONG(entry, node);
    Rz[ix(r)] = PSEIZ(c.piles, entry, pile.prop, x);
    if (Ry != nullptr) (*Ry)[ix(r)] = PSEIY(c.piles, entry, pile.prop, x);
  }
}

void llpPySoil(RunContext& c, const LlpPile& pile, const LlpRows& y, const LlpRows& ys1, const LlpRows* ys2,
               LlpRows& Es, LlpRows& Esys, LlpRows& p, RunStatus& status, PyNodeCache* cache) {
  // Every row array is shifted by 3, as in llpLoadRows, so PYSOIL sees node-indexed spans.
  PyArgs a{.prop = pile.prop,
           .layer = 0,
           .status = status,
           .pile = pile.entry,
           .mult = pile.entry,
           .y = std::span<const double>(y).subspan(3),
           .Es = std::span<double>(Es).subspan(3),
           .ys1 = std::span<const double>(ys1).subspan(3),
           .ys2 = ys2 != nullptr ? std::span<const double>(*ys2).subspan(3) : std::span<const double>{},
           .Esys = std::span<double>(Esys).subspan(3),
           .p = std::span<double>(p).subspan(3),
           .cache = cache};
  PYSOIL(c, a);
}

bool llpSettled(const LlpRows& y, const LlpRows& yprev, int t, double tol) {
  // Written as a negated less-than so that a NaN difference counts as unsettled. Rows 3 and beyond
  // the tip row t are not checked.
  for (int r = 4; r <= t; ++r)
    if (!(std::fabs(y[ix(r)] - yprev[ix(r)]) < tol)) return false;
  return true;
}

LlpIterControl llpIterControl(const MphiTables& mt, const SolvCtl& sv) {
  const bool mphi = mt.MPHIOPT > 0;
  // With MPHIOPT > 0 but an EIPREVSW other than 0 or 1, both flags stay false and the bending
  // stiffness is never updated.
  return {.bendBefore = mphi && sv.EIPREVSW == 1, .bendAfter = mphi && sv.EIPREVSW == 0, .limit = sv.LLPITER};
}

LlpResistFactors llpResistFactors(const LoadTab& lt) {
  LlpResistFactors rf;
  rf.comb = lt.ICOMB;
  // ICOMB is 1-based into combs. An out-of-range value keeps comb but leaves both factors 0, and
  // the result pass's test rf.bend > 0 then skips the demand-capacity ratio.
  if (rf.comb >= 1 && ix(rf.comb) <= lt.combs.size()) {
    rf.bend = lt.combs[ix(rf.comb - 1)].bendRF;
    rf.shear = lt.combs[ix(rf.comb - 1)].shearRF;
  }
  return rf;
}

void llpMoments(const LlpRows& y, const LlpRows& R, int t, double h, LlpRows& M) {
  const double h2 = h * h;
  // A central second difference. Row t+1 reads y(t+2), the fictitious row from the tip system,
  // with R of row t+1 being the tip node's.
  for (int r = 4; r <= t + 1; ++r) M[ix(r)] = -R[ix(r)] * (y[ix(r - 1)] - 2.0 * y[ix(r)] + y[ix(r + 1)]) / h2;
}

}  // namespace kelmo
