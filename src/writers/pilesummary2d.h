// Pile summary tables of a plane result pass: the pile-top displacements and
// reactions of every pile row in global and pile axes (three displacement
// columns, three force columns and the head stress), and the minima and
// maxima of the printed quantities along the piles, each with the extremes
// over the rows and the rows where they occur. The values are read back from
// the pile-extremes scratch file (unit 13) that the plane pass has just
// written (records 1 to 4 from PILEHEADOUT2D, 5 to 8 from PILEEXTOUT); the
// tables go to the summary report (unit 18) and, in compact form, to the
// summary scratch (unit 30). The space tables are PILESUM and PILETOPTAB
// (pilesummary.h); the plane tables share their frame (pileSummaryTable):
// the scratch reader, the effects tables and the trackers.
// Written on the caller's thread, after the pile regions.
#pragma once

#include "tables/input_tables.h"

namespace kelmo {

struct RunContext;

// One summary table: a = 1 pile-top values in global axes, 2 in pile axes,
// 3 the effects along the piles; b = 1 displacements (a 1, 2) or minima
// (a 3), 2 reactions or maxima. The effects tables print the columns of
// flags. A missing or unreadable scratch record is an engine fault
// (RunAbort, kStatusInternal).
void PILETOPTAB2D(RunContext& c, int a, int b, const PrintFlags& flags);

// All plane summary tables of the NPILES rows, in their order.
void PILESUM2D(RunContext& c, const PrintFlags& flags);

}  // namespace kelmo
