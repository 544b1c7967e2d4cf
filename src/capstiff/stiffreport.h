// Report lines of the stiffness and flexibility estimation: the heading of a
// stiffness estimation with its tables of units (CAPSTIFHDR), the load and
// displacement of a level point (EQLOADOUT with its target line TARGETOUT),
// the opening of a flexibility freedom with its skip (CAPSTIFDOF), the
// load-displacement and flexibility tables of one freedom (CAPSTIFPTS) and
// the stiffness tables of a flexibility estimation (CAPSTIFTAB).
//
// Writers only: they print what the numerics (capstiff/flextab.h,
// capstiff/captstf.h) computed, on the results and summary reports (units 16
// and 18, forces through FORCEOUT), the graph-data file (unit 14, internal
// units), the log (unit 10) and the status file (unit 19). They run on the
// caller's thread, outside the pile loops.
//
// The estimation values of a case (ESTVEC) are passed as a span of the case's
// L values: with L > 12 the last 12 are the parameter block, otherwise there
// is none and every parameter reads 0.
#pragma once

#include <span>

#include "capstiff/captstf.h"

namespace kelmo {

struct RunContext;

// Parameter j (1 .. 12) of the estimation values; 0 without a parameter block.
double estParam(std::span<const double> estvec, int j);

// The graph-data block of a stiffness matrix (unit 14, internal units): the
// diagonal, then every row of the n x n block (leading dimension 6).
void stiffGraphBlock(RunContext& c, const Mat6& K, int n);

// Opens the estimation block of a stiffness estimation: heading, basis
// (mode 0: total applied load, otherwise target deflection) and the tables of
// units of loads, displacements and stiffness entries.
void CAPSTIFHDR(RunContext& c, int mode);

// The target line of a level point on a unit; nothing when parameter 1 is 0.
// Returns the target freedom (parameter 2 truncated; 0 without a target).
int TARGETOUT(RunContext& c, int unitNo, std::span<const double> estvec, double computed, double target);

// Level number and factor, target line, and the load and displacement at the
// cap origin of a level point's run.
void EQLOADOUT(RunContext& c, const EqLoadPoint& point);

// Opens freedom d of a flexibility estimation with L level runs. A freedom
// whose saved load is below 1e-12 in magnitude is skipped: reported, status
// 5 on unit 19 for every level, and L unit-vector records on unit 11 (one per
// level, so the stiffness table finds a record for every run). Returns 1 when
// skipped, 0 when its runs follow.
int CAPSTIFDOF(RunContext& c, int d, int L, std::span<const double, 6> savedLoad);

// The load-displacement and flexibility-coefficient tables of freedom d from
// its runCount record pairs on unit 12; acts only for run mode 2. unit12Flag
// is 1 while unit 12 is open and 0 when the routine returns. A missing or
// short file raises the run's abort (kStatusInternal) naming the file.
void CAPSTIFPTS(RunContext& c, int runMode, int d, int runCount, int& unit12Flag);

// The stiffness tables of a flexibility estimation from unit 11 (closed
// first): only when print is 1; diag 1 prints the diagonal only. P records
// per freedom (P <= 0: headings and units only), n freedoms (3: plane
// layouts), levels: the factor of table d is levels[d-1] (0 beyond its end).
void CAPSTIFTAB(RunContext& c, int print, int diag, int P, int n, std::span<const double> levels);

}  // namespace kelmo
