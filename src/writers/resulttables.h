// Routines shared by the space and plane result tables: the choice of the
// printed quantities, the heading and the node rows of a pile's table, the
// graph-data rows, and the pile-extremes scratch file (unit 13) that the pile
// summary tables read back.
//
// Quantities are numbered 1 .. 25 in the order of PILERES (rq:: in
// pile/results.h). Forces and moments (quantities 9 to 23) pass through
// FORCEOUT and positions along the pile through INTOFT only on the report
// units (16, 18, 30); the graph-data file (unit 14) keeps internal units.
//
// Pile-extremes scratch file, eight formatted records per pile entry:
//   1 (5X,I6,6X,1P,6(G12.5,2X))                        global head displacements, rotations
//   2 (5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)      global head forces, moments, stress (FORCEOUT)
//   3 as 1, pile axes                                  4 as 2, pile axes
//   5 (1X,I8,2X,25(2X,E12.5))                          minima along the pile (9-23 FORCEOUT)
//   6 (1X,4X,'x(',A2,')',1X,25(3X,F11.4))              their positions (INTOFT)
//   7 as 5, maxima                                     8 as 6, their positions
#pragma once

#include <span>

#include "tables/results.h"
#include "run/index.h"
#include "tables/input_tables.h"

namespace kelmo {

struct RunContext;

// The print flags of the tables from the load table lt: envFlag 0 the case
// just solved (the flags of load case ICASE, or of combination ICOMB when it
// is not 0), 1 the envelopes (ENVSEL of the combinations when ICOMB is not 0,
// else of the load cases); then the plane exclusions (analDim 2), the axial
// exclusions (axCurveFlag above 0 or axvarsw 0) and, with ICOMB 0, no
// demand/capacity ratios.
void PRINTFLAGS(const LoadTab& lt, int envFlag, int axCurveFlag, int axvarsw, int analDim, PrintFlags& flags);

// True when quantity q (1 .. 25) is printed by flags.
inline bool printed(const PrintFlags& flags, int q) { return flags[ix1(q)] > 0; }

// The four heading lines of a node table for the flagged quantities: mode 0
// unit 16 (depth column), 1 unit 18 and 2 unit 30 (pile column).
void TABHEADER(RunContext& c, const PrintFlags& flags, int mode);

// The node rows 4 .. n of one pile on unit 16, every `every` rows from the
// head (the head only when every <= 0); h the increment length.
void NODELIST(RunContext& c, const PrintFlags& flags, int n, int every, double h, const NodeVals& v);

// The graph-data rows of one pile on unit 14: the header record of the 25
// graph flags and one record per node row 4 .. n, in internal units.
void PLOTROWS(RunContext& c, int n, int axCurveFlag, int axvarsw, int icomb, int analDim, double h,
              const NodeVals& v);

// Opens (rewrites) the pile-extremes scratch file, unit 13, on the path of
// record 17 of the run-file list; a file that cannot be opened ends the run
// (openRunFile).
void openExtremes(RunContext& c);

// Records 1 to 4 of pile p from its 26 head values in the HEADRES row order.
void PILEHEADOUT(RunContext& c, int p, std::span<const double, hr::kRows> head);

// Records 5 to 8 of pile p: the extremes of the 25 quantities over rows
// 4 .. n and their positions along the pile.
void PILEEXTOUT(RunContext& c, int p, int n, double h, const NodeVals& v);

}  // namespace kelmo
