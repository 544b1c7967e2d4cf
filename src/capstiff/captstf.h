// Equivalent stiffness matrix of the pile group at the cap origin (KMAT) from
// the linear pile-head models of every pile entry, and its report.
//
// Each entry's head matrix (LINPILEK in plane analysis, LINPILEK3D in space
// analysis; pile axes at the head) is carried to cap axes at the origin:
//   K_p := L R K_head R^T L^T,
// R the rotation whose columns are the pile axes in cap axes, L the lever arm
// of the head (space: TF and RG of PILETRANS; plane: PILETRANS2D), and summed
// over the entries (a plane entry counts NO OF PILE times).
//
// Threads: the pile loop runs on OMPNTHREADS(THREADREQ, NPILES) threads with
// a dynamic schedule; each entry's carried matrix goes to its own slot of a
// table made before the region, and the slots are added in entry order after
// it, so KMAT is the same, bit for bit, on any number of threads. Messages of
// the loop (the linear-pile listing of unit 29, zero pivots) are written after
// the region, whole and in entry order.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "capstiff/linpile.h"
#include "run/status.h"

namespace kelmo {

struct PileTab;
struct RunContext;

// The values of one stiffness level point that the report of the matrix
// prints (EQLOADOUT).
struct EqLoadPoint {
  int q = 0;                       // parameter offset of ESTVEC
  int level = 0;                   // level point p
  double factor = 0.0;             // level factor ESTVEC(p)
  double computed = 0.0;           // TGTCOMPUTED: target freedom's displacement of the last run
  double target = 0.0;             // TGTVALUE
  std::span<const double> estvec;  // ESTVEC, element 0 is value 1
  std::array<double, 6> load{};    // CAPLOAD of the level's run (plane: 3 used)
  std::array<double, 6> disp{};    // CAPDISP
};

// The four 3x3 matrices of plane entry p of the pile table t (column-major):
// L (lever arm, rows
// (1,0,0), (0,1,0), (-HOR, VERT, 1)), R (rows (c,-s,0), (s,c,0), (0,0,1) with
// the batter angle SLOPE) and their transposes.
void PILETRANS2D(const PileTab& t, int p, Mat3& L, Mat3& R, Mat3& Lt, Mat3& Rt);

// The summed matrix at the origin (numeric part of CAPTSTF, no I/O): KMAT's
// n x n block (n = 3 in plane, 6 in space analysis; leading dimension 6) is
// rebuilt from zero, the rest left as it was. info receives the outcome of
// every entry's linear model (element p-1 for entry p).
void captstfMatrix(RunContext& c, int g, Mat6& KMAT, std::vector<LinPileInfo>& info);

// The equivalent stiffness matrix of a stiffness level point: the matrix
// (g = 1 includes the axial-force terms), the linear-pile listing on unit 29,
// a warning block for every entry whose linear model met an exactly zero
// pivot, and the matrix on units 24, 16, 18 and 14 with the point's load and
// displacement (EQLOADOUT). An entry outside the tables sets the status to
// kStatusInternal with its message (the sum leaves it out).
void CAPTSTF(RunContext& c, RunStatus& status, int g, const EqLoadPoint& point, Mat6& KMAT);

}  // namespace kelmo
