// The pile result block and its store routines.
#include "context/resultstore.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "run/abort.h"
#include "run/index.h"
#include "run/reportable.h"
#include "run/tables.h"
#include "context/stages.h"

namespace kelmo {

namespace {

// An entry of every result table (PILERES holds the limit; the head tables
// and EQKDATA the run's entries).
bool validEntry(const RunContext& c, int p) {
  const PileResults& r = c.results;
  // An entry is valid when it lies in 1 .. kPiles+1 and within the shortest of the head tables,
  // EQKDATA and its N1 .. N3 columns. For example, with HEADRES at 10 entries and N3 at 8, p = 9
  // is refused.
  return p >= 1 && p <= lim::kPiles + 1 && p <= std::min({r.HEADRES.entries(), r.HEADRESMIN.entries(),
                                                          r.HEADRESMAX.entries(), r.EQKDATA.entries(),
                                                          r.EQKDATA.N1.entries(), r.EQKDATA.N2.entries(),
                                                          r.EQKDATA.N3.entries()});
}

// Entries 1 .. NPILES, kept inside the tables.
int resetEntries(const RunContext& c) {
  const PileResults& r = c.results;
  // NPILES is clamped to 0 .. the smallest head-table size. A negative count gives 0, so the
  // callers' loops do nothing, and a count above the tables is cut to them.
  return std::clamp(c.state.NPILES, 0,
                    std::min({lim::kPiles + 1, r.HEADRES.entries(), r.HEADRESMIN.entries(), r.HEADRESMAX.entries()}));
}

// Arguments outside the tables: an engine fault, never met with the solvers'
// 107-row arrays and the input limits.
bool refuse(RunContext& c, RunStatus& status, const std::string& message) {
  // Records the fault with kStatusInternal and returns false, so a caller can write `return
  // refuse(...)` and store nothing.
  axialFault(c, status, kStatusInternal, message);
  return false;
}

// Slots 1..k take the load, 7..6+k the displacement.
void capEnv(PileResults& res, std::span<const double> load, std::span<const double> disp) {
  const bool first = res.ENVFIRST == 1;
  // envStore's first argument is a scratch value here: only the min/max slots of the cap envelopes
  // change.
  double unused = 0.0;
  // The load and displacement spans have the same length from both overloads. With 3 values
  // (plane), slots 1-3 and 7-9 are written and slots 4-6 and 10-12 keep their values.
  for (std::size_t i = 0; i < load.size(); ++i) {
    envStore(unused, res.CAPENVMIN[1 + i], res.CAPENVMAX[1 + i], load[i], first);
    envStore(unused, res.CAPENVMIN[7 + i], res.CAPENVMAX[7 + i], disp[i], first);
  }
}

}  // namespace

PileResTable::PileResTable() : data_(sz(kEntries) * kBlock) {}

void PileResTable::load(int p, NodeVals& out) const {
  const auto src = pile(p);
  std::copy(src.begin(), src.end(), out.v.begin());
}

void NODEPACK(const std::array<std::span<const double>, lim::kResultQuantities>& arrays, NodeVals& out) {
  for (int q = 1; q <= NodeVals::kQty; ++q) {
    // The solver arrays put row r at element r, with element 0 unused.
    const std::span<const double> a = arrays[ix1(q)];
    for (int r = 1; r <= NodeVals::kRows; ++r)
      out(q, r) = static_cast<std::size_t>(r) < a.size() ? a[ix(r)] : 0.0;
  }
}

bool PILERESSTORE(RunContext& c, int p, int lastRow, const NodeVals& vals, RunStatus& status) {
  if (!validEntry(c, p) || lastRow > NodeVals::kRows)
    return refuse(c, status,
                  "PILERESSTORE: PILE GROUP " + std::to_string(p) + " OR LAST ROW " + std::to_string(lastRow) +
                      " OUTSIDE THE RESULT TABLES");
  // A lastRow below the head row is not a fault: the call succeeds and stores nothing.
  if (lastRow < kHeadRow) return true;
  PileResults& res = c.results;
  const bool first = res.ENVFIRST == 1;
  for (int q = 1; q <= NodeVals::kQty; ++q)
    for (int r = kHeadRow; r <= lastRow; ++r) {
      // With envelopes held, only the current value is written. resultEnvStore folds it into the
      // envelopes once the case is accepted.
      if (res.envelopesHeld)
        res.PILERES(p, q, r) = vals(q, r);
      else
        envStore(res.PILERES(p, q, r), res.PILERESMIN(p, q, r), res.PILERESMAX(p, q, r), vals(q, r), first);
    }
  return true;
}

bool headResStoreRow(RunContext& c, int p, int row, double v, RunStatus& status) {
  // Row must be 0 .. hr::kRows-1.
  if (!validEntry(c, p) || row < 0 || row >= hr::kRows)
    return refuse(
        c, status,
        "HEADRES: PILE GROUP " + std::to_string(p) + " OR ROW " + std::to_string(row) + " OUTSIDE THE RESULT TABLES");
  PileResults& res = c.results;
  if (res.envelopesHeld)
    res.HEADRES(p, row) = v;
  else
    envStore(res.HEADRES(p, row), res.HEADRESMIN(p, row), res.HEADRESMAX(p, row), v, res.ENVFIRST == 1);
  return true;
}

bool HEADRESSTORE(RunContext& c, int p, double stress, std::span<const double, 6> dispGlobal,
                  std::span<const double, 6> dispPile, std::span<const double, 6> forceGlobal,
                  std::span<const double, 6> forcePile, RunStatus& status) {
  // Entry p is checked once here. The row calls below check it again with rows that are in range,
  // and their results are not used.
  if (!validEntry(c, p))
    return refuse(c, status, "HEADRESSTORE: PILE GROUP " + std::to_string(p) + " OUTSIDE THE RESULT TABLES");
  for (int k = 0; k < 6; ++k) {
    const auto i = ix(k);
    headResStoreRow(c, p, hr::kDispGlobal + k, dispGlobal[i], status);
    headResStoreRow(c, p, hr::kForceGlobal + k, forceGlobal[i], status);
    headResStoreRow(c, p, hr::kDispPile + k, dispPile[i], status);
    headResStoreRow(c, p, hr::kForcePile + k, forcePile[i], status);
  }
  // The same stress value goes to both the global and the pile-axis stress row.
  headResStoreRow(c, p, hr::kStress, stress, status);
  headResStoreRow(c, p, hr::kStressPile, stress, status);
  return true;
}

bool eqkNodeSprings(RunContext& c, int p, int n, double h, std::span<const double> y1, std::span<const double> p1,
                    std::span<const double> y2, std::span<const double> p2, double tiny, RunStatus& status) {
  const int last = n + kHeadRow;
  // Element r is row r, so each array needs last+1 elements. For example, n = 10 gives last = 14
  // and need = 15.
  const auto need = static_cast<std::size_t>(std::max(last, 0)) + 1;
  // Giving either y2 or p2 turns on the second set, and then both must be long enough.
  const bool second = !y2.empty() || !p2.empty();
  const bool fits = validEntry(c, p) && n >= 0 && last <= lim::kNodeRows && y1.size() >= need && p1.size() >= need &&
                    (!second || (y2.size() >= need && p2.size() >= need));
  if (!fits)
    return refuse(c, status,
                  "EQKDATA: PILE GROUP " + std::to_string(p) + " OF " + std::to_string(n) +
                      " INCREMENTS OUTSIDE THE TABLES OR THE NODE ARRAYS");
  // A displacement at or below tiny gives a modulus of 0 instead of a huge quotient.
  auto modulus = [tiny](double pv, double yv) { return std::fabs(yv) > tiny ? pv / yv : 0.0; };
  EqkData& e = c.results.EQKDATA;
  for (int j = 0; j <= n; ++j) {
    const int r = j + kHeadRow;
    const auto i = ix(r);
    // N1 is the node depth. For example, with h = 0.5, node j = 3 gets 1.5.
    e.N1(p, r) = j * h;
    e.N2(p, r) = modulus(p1[i], y1[i]);
    // Without a second set, N3 keeps whatever it held.
    if (second) e.N3(p, r) = modulus(p2[i], y2[i]);
  }
  return true;
}

int firstUnreportablePile(const RunContext& c) {
  const PileResults& res = c.results;
  for (int p = 1; p <= resetEntries(c) && p <= PileResTable::kEntries; ++p) {
    // The pile block is scanned before the head rows, and the first entry that fails is returned.
    if (!allReportable(res.PILERES.pile(p))) return p;
    for (int row = 0; row < hr::kRows; ++row)
      if (!reportable(res.HEADRES(p, row))) return p;
  }
  return 0;
}

void resultEnvStore(RunContext& c) {
  PileResults& res = c.results;
  const bool first = res.ENVFIRST == 1;
  double unused = 0.0;
  // Every row 1 .. kRows is folded in, including rows no pile stores; those hold 0 in all tables.
  for (int p = 1; p <= resetEntries(c) && p <= PileResTable::kEntries; ++p) {
    for (int q = 1; q <= NodeVals::kQty; ++q)
      for (int r = 1; r <= NodeVals::kRows; ++r)
        envStore(unused, res.PILERESMIN(p, q, r), res.PILERESMAX(p, q, r), res.PILERES(p, q, r), first);
    for (int row = 0; row < hr::kRows; ++row)
      envStore(unused, res.HEADRESMIN(p, row), res.HEADRESMAX(p, row), res.HEADRES(p, row), first);
  }
}

void capEnvStore(PileResults& res, std::span<const double, 6> load, std::span<const double, 6> disp) {
  capEnv(res, load, disp);
}

void capEnvStore(PileResults& res, std::span<const double, 3> load, std::span<const double, 3> disp) {
  capEnv(res, load, disp);
}

void ENVRESET(RunContext& c) {
  PileResults& res = c.results;
  // All cap slots are cleared, including the ones the plane solver leaves unused.
  res.CAPENVMIN.fill(0.0);
  res.CAPENVMAX.fill(0.0);
  const int n = resetEntries(c);
  // Only entries 1 .. NPILES (as clamped) have their envelopes zeroed; the current PILERES and
  // HEADRES values are kept.
  for (int p = 1; p <= n; ++p) {
    for (int row = 0; row < hr::kRows; ++row) res.HEADRESMIN(p, row) = res.HEADRESMAX(p, row) = 0.0;
    std::ranges::fill(res.PILERESMIN.pile(p), 0.0);
    std::ranges::fill(res.PILERESMAX.pile(p), 0.0);
  }
}

// Delegates to ENVRESET, so the space and plane resets clear identical slots.
void ENVRESET2D(RunContext& c) { ENVRESET(c); }

}  // namespace kelmo
