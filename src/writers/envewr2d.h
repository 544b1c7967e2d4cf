// Result tables of a plane analysis: the tables of the case just solved
// (set 0, kind 0, called by the plane cap solver after its result pass) and
// the minimum (kind 1) and maximum (kind 2) envelopes over the load cases
// (set 1) or the combinations (set 2), each with its own cap table (Table L)
// and pile tables (Table M).
//
// The pile rows run as the items of an ordered parallel loop (run/ordered_loop.h),
// in blocks of rows: each row, from a private copy of its values made on its
// thread, writes its graph-data rows (unit 14), its pile-extremes scratch
// records (unit 13) and its tables on the results report (unit 16); what a
// row writes is kept and written after the region in row order, so the
// reports are the same on any thread count. The envelope headings, the cap
// table, the status lines (unit 19) and the summary tables (units 18 and 30,
// pilesummary2d.h) are written by the calling thread.
//
// Print level and every-n value: set 0 the case's PRINTLEVEL and PRINTEVERY
// (the solver's settings of the case), set 1 and 2 those of ENVSEL of the
// load cases and of the combinations.
#pragma once

#include <array>

#include "tables/results.h"

namespace kelmo {

struct RunContext;

// The 13 plane head values of one row, in the order of their HEADRES rows 0
// to 6 and 13 to 18: global X and Y displacement and rotation, global X and
// Y force and moment, head stress; axial and lateral displacement and
// rotation, axial and lateral force and moment. The stress of row 6 serves
// both the global and the pile-axis lines.
struct PlaneHead {
  std::array<double, 7> global{};  // rows 0 .. 6
  std::array<double, 6> pile{};    // rows 13 .. 18
};

// Records 1 to 4 of row p on the pile-extremes scratch file: the global
// displacements and rotation; the global forces, moment and stress (through
// FORCEOUT, the stress in the fourth field); the same two in pile axes.
void PILEHEADOUT2D(RunContext& c, int p, const PlaneHead& head);

// The tables of (set, kind) as described above; kind 0 reads PILERES and
// HEADRES, kind 1 the minimum and kind 2 the maximum envelopes with the cap
// envelope slots 1-3 (load) and 7-9 (displacement). Adds the wall time of
// its pile regions to the print-time accumulator.
void ENVEWR2D(RunContext& c, int set, int kind);

}  // namespace kelmo
