// The result store: the per-node and pile-head results of a pile solution
// written into the result tables (tables/results.h) with their envelopes, and
// the envelope resets before each set of cases.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "tables/results.h"

namespace kelmo {

struct RunContext;

// Copies 25 per-node arrays, in quantity order, into NODEVALS: quantity q
// row r := arrays[q-1][r] for r = 1 .. 107 (solver arrays: element r is row
// r, element 0 unused, so 108 elements). Rows an array does not reach are set
// to 0.
void NODEPACK(const std::array<std::span<const double>, lim::kResultQuantities>& arrays, NodeVals& out);

// The store routines below run inside the pile loops. Arguments outside the
// tables (an entry that is no table slot, rows past the 107) are an engine
// fault: nothing is stored, the fatal-error block goes to the log and the
// results report, the status is set to kStatusInternal (when clear) and the
// routine returns false.

// Stores rows 4 .. lastRow of the pile record into PILERES of entry p and
// updates PILERESMIN/PILERESMAX by the envelope rule; rows outside 4 ..
// lastRow are left as they were. Nothing is done when lastRow is below 4.
bool PILERESSTORE(RunContext& c, int p, int lastRow, const NodeVals& vals, RunStatus& status);

// Stores the 26 HEADRES rows of entry p and updates the envelopes: rows 0-5
// dispGlobal, 6-11 forceGlobal, 12 stress, 13-18 dispPile, 19-24 forcePile,
// 25 stress.
bool HEADRESSTORE(RunContext& c, int p, double stress, std::span<const double, 6> dispGlobal,
                  std::span<const double, 6> dispPile, std::span<const double, 6> forceGlobal,
                  std::span<const double, 6> forcePile, RunStatus& status);

// One HEADRES row (0 .. 25) of entry p with its envelopes (the plane solver
// stores its 14 head values row by row).
bool headResStoreRow(RunContext& c, int p, int row, double v, RunStatus& status);

// The node springs of entry p in EQKDATA for a pile of n increments with node
// spacing h: for nodes j = 0..n (row j+4), N1 := j h, N2 := p1/y1 where |y1|
// exceeds tiny, else 0, and, when y2 and p2 are given, N3 := p2/y2 likewise
// (tiny is 1e-14 in space analysis, the single-precision 1e-14 in plane
// analysis). y1, p1, y2, p2 are solver arrays (element r is row r) reaching
// row n+4; K1 .. K4 are written by the solver itself.
bool eqkNodeSprings(RunContext& c, int p, int n, double h, std::span<const double> y1, std::span<const double> p1,
                    std::span<const double> y2, std::span<const double> p2, double tiny, RunStatus& status);

// The first entry 1 .. NPILES whose results (its PILERES block and HEADRES
// rows) hold a value that is not reportable (run/reportable.h), or 0 when
// every value is. On the caller's thread, after a result pass.
int firstUnreportablePile(const RunContext& c);

// The envelopes of a case whose results were accepted after a result pass
// made with PileResults::envelopesHeld: every PILERES and HEADRES value of
// entries 1 .. NPILES by the envelope rule. The rows no pile stores hold 0
// in the current and the envelope tables alike, so they stay as they were.
// On the caller's thread.
void resultEnvStore(RunContext& c);

// The cap envelopes, on the caller's thread after a case: the load at the
// origin into slots 1-6 and the displacement at the origin into slots 7-12
// (plane analysis: slots 1-3 and 7-9), by the envelope rule.
void capEnvStore(PileResults& res, std::span<const double, 6> load, std::span<const double, 6> disp);
void capEnvStore(PileResults& res, std::span<const double, 3> load, std::span<const double, 3> disp);

// Zeroes the cap envelopes and, for entries 1..NPILES, all HEADRES and
// PILERES envelope rows, before the load cases and again before the
// combinations.
void ENVRESET(RunContext& c);
// The plane twin. It clears the same slots as ENVRESET: a set of which no
// case is stored (every case skipped) would otherwise print the previous
// set's values as its envelopes in the slots the plane tables use.
void ENVRESET2D(RunContext& c);

}  // namespace kelmo
