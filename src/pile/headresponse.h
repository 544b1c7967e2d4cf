// Axial and torsional response at the pile head.
//
// The axial head force of a pile entry comes from its pile-head
// load-displacement curve (AXHEADCRV, chosen by the L-S curve number), the
// torque from its torque-rotation curve (TQCURVES, by the T-R curve number).
// With the case's axial-variation switch AXVARSW on and a generated axial
// curve, the axial load transfer of the pile (TZPILECURVES, QWTIPCURVE,
// AXSOLVE) gives the head force and the axial force and movement at every
// node. A head displacement beyond a curve end gives the end value (option
// EXTINTERP 1) or nothing, and a warning: while WARNREC is 1 (the residual
// evaluation of a cap iteration) the warning goes whole to the warning
// scratch file (unit 25) and its counter of WARNCOUNTS is incremented; the
// cap solver reads back three records per counted warning.
//
// Everything here runs inside the parallel pile loops: it writes only the
// caller's arrays and work space, the atomic WARNCOUNTS, IERRCODE and run
// status, and unit 25 under its lock (one write per warning); inside an
// ordered pile loop (cap/assembly.h) the warning is kept for its pile and
// reaches unit 25 in pile order after the loop.
//
// The curve reading, the warning writer and the detailed axial step are
// shared with the plane twin of the axial head routine.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "run/limits.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;
struct AxialWork;
struct PileTab;
struct TorqueTables;

// Per-node axial values of one pile in the solver row convention: element r
// is row r (element 0 unused), the head in row 4, the tip in row 4 + n.
using NodeRows = std::array<double, lim::kNodeRows + 1>;
struct AxialNodeRows {
  NodeRows move{};   // axial movement
  NodeRows force{};  // axial force
};

// One pile-head curve: points 1 .. npt of x (displacement or rotation, in
// increasing order) and y (load or torque); element 0 of each is unused.
struct HeadCurveRef {
  int npt = 0;
  const double* x = nullptr;
  const double* y = nullptr;
};

// The curve of L-S curve number n (user curve n > 0, generated curve -n),
// or npt 0 when the number selects none.
HeadCurveRef axialCurveRef(const RunContext& c, int n);
// The curve of T-R curve number n (user curve n > 0, generated curve -n).
HeadCurveRef torqueCurveRef(const TorqueTables& tq, int n);

// Where a reading fell on its curve.
enum class CurveEnd {
  Inside,  // on the curve (its first point included)
  Before,  // below the first point (the pull-out side of an axial curve)
  Beyond,  // above the last point (the bearing side)
};

struct HeadCurveReading {
  double value = 0.0;  // the load (torque) read
  CurveEnd end = CurveEnd::Inside;
  double limit = 0.0;  // the end point passed (x(1) or x(npt)); 0 inside
};

// The curve's value at d: the first point j from 2 on with x(j) >= d bounds
// the segment j-1 .. j, interpolated linearly (exactly y(j) at x(j)). Beyond
// the last or before the first point: the end value when extend is 1, else
// 0. A curve of fewer than two points (refused by the echo) reads 0.
HeadCurveReading readHeadCurve(const HeadCurveRef& cv, double d, int extend);

// The slope of the segment that reaches the origin from the pull-out side:
// j the first point from 2 on with x(j) >= 0 (the last point when there is
// none), slope (y(j) - y(j-1)) / (x(j) - x(j-1)); 0 for a segment of no
// width or a curve of fewer than two points.
double headCurveInitialSlope(const HeadCurveRef& cv);

// The counters of WARNCOUNTS.
enum class HeadWarning { Bearing = 0, Pullout = 1, Torsion = 2 };

// Records one pile-head warning while WARNREC is 1, else nothing: the three
// records (an empty one; 5X,'** WARNING **  ',text,2X,'PILE GROUP',I5;
// 20X,'AX. DISP.=' or 'ROTATION =',E12.4,' > ',E12.4,5X,'AX. FORCE=' or
// 'T. MOMENT=',E12.4) in one write to unit 25, then one atomic increment of
// the kind's counter. value is the head displacement (rotation), limit the
// curve end passed, result the force (torque) returned.
void recordHeadWarning(RunContext& c, HeadWarning kind, std::string_view text, int entry, double value,
                       double limit, double result);

// The detailed axial step for a generated curve under AXVARSW: TZPILECURVES,
// QWTIPCURVE and AXSOLVE in turn (no status test between them) for head
// displacement d into rows; force := the head row's axial force (d itself
// when |d| < 1e-25); then every node force row is multiplied by the entry's
// AXFACT. AXSOLVE may set IERRCODE 4; the tip curve may set status 32 or 33.
void axialDetailedStep(RunContext& c, int entry, double d, double& force, AxialWork& w, AxialNodeRows& rows,
                       RunStatus& status);

// PILEAXIAL: the axial head force of pile entry `entry` (space analysis) for
// the axial head displacement d, before the entry's axial factor (the
// caller applies AXFACT). Both node arrays are cleared first; d exactly 0
// gives 0. Beyond the last curve point: the last load (EXTINTERP 1) or 0 and
// a bearing warning, and nothing more. Before the first point: the first
// load or 0 and a pull-out warning. Then, with AXVARSW 1 and a generated
// curve, the detailed step above with the caller's work space w (per
// thread).
void PILEAXIAL(RunContext& c, int entry, double& force, double d, AxialWork& w, AxialNodeRows& rows,
               RunStatus& status);

// PILETORSION: the torque of pile entry `entry` for the head displacement in
// pile axes (component 4, element [3], is the torsional rotation), read
// from its torque-rotation curve; beyond either end the end torque
// (EXTINTERP 1) or 0 and a torsion warning. The caller releases the torque
// of a pinned head.
void PILETORSION(RunContext& c, int entry, std::span<const double, 6> headDisp, double& torque);

// AXKINIT, TORKINIT: the initial slope of the entry's axial
// (torque-rotation) head curve, as headCurveInitialSlope gives it. The
// lateral solution's flag 1 is the only use, so these take no flag.
void AXKINIT(const RunContext& c, int entry, double& slope);
void TORKINIT(const PileTab& pt, const TorqueTables& tq, int entry, double& slope);

}  // namespace kelmo
