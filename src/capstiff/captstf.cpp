// Equivalent stiffness matrix at the cap origin: parallel sum of the carried
// linear head matrices, the linear-pile listing and the matrix report.
#include "capstiff/captstf.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "numerics/kernels.h"
#include "numerics/piletrans.h"
#include "capstiff/stiffreport.h"
#include "platform/platform.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/region.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {
namespace {

// Column-major offsets: for example, ix6(2, 3) is (3-1)*6 + 1 = 13.
inline std::size_t ix3(int i, int j) { return ix((j - 1) * 3 + (i - 1)); }
inline std::size_t ix6(int i, int j) { return ix((j - 1) * 6 + (i - 1)); }

int dofCount(const RunContext& c) { return isPlane(c.state) ? 3 : 6; }

// Entry p's head matrix carried to the origin, evaluated as R K, then times
// R^T, then L times that, then times L^T. Plane: the 3x3 result in the
// upper-left block of out (leading dimension 6), times NO OF PILE.
LinPileInfo carriedPlane(const RunContext& c, int p, int g, Mat6& out) {
  // The products alternate between a and b, so no MATVEC3 call writes the matrix it reads.
  Mat3 L{}, R{}, Lt{}, Rt{}, k{}, a{}, b{};
  PILETRANS2D(c.piles.PILETAB, p, L, R, Lt, Rt);
  const LinPileInfo info = LINPILEK(c, p, g, k);
  MATVEC3(a.data(), R.data(), k.data(), 3);
  MATVEC3(b.data(), a.data(), Rt.data(), 3);
  MATVEC3(a.data(), L.data(), b.data(), 3);
  MATVEC3(b.data(), a.data(), Lt.data(), 3);
  // The entry counts NPROW times in the sum.
  const double npr = c.piles.PILETAB.NPROW[ix(p)];
  // Clearing out leaves rows and columns 4-6 at 0, so a plane entry adds nothing there.
  out.fill(0.0);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) out[ix6(i, j)] = npr * b[ix3(i, j)];
  return info;
}

LinPileInfo carriedSpace(const RunContext& c, int p, int g, Mat6& out) {
  PTRANS tr;
  PILETRANS(c.piles.PILETAB, c.state.NPILES, p, tr);
  Mat6 k{}, a{};
  const LinPileInfo info = LINPILEK3D(c, p, g, k);
  // a and out alternate, so each product writes a different matrix from its input.
  MATVEC6(a.data(), tr.RG.data(), k.data(), 6);
  MATVEC6(out.data(), a.data(), tr.RP.data(), 6);
  MATVEC6(a.data(), tr.TF.data(), out.data(), 6);
  MATVEC6(out.data(), a.data(), tr.TD.data(), 6);
  return info;
}

// Unit 29: the linear model's data of entry p, one block.
void linearListing(RunContext& c, int p) {
  static const Format fHead("(5X,'PILE=',I5,5X,'NNODES=',I5)");
  Unit& u = c.units[unit::kLinear];
  const auto ps = ix(p);
  const int prop = c.piles.PILETAB.PROPNO[ps];
  const int n = c.piles.PILEPROPS.NINC[ix(prop)];
  const LinPileData& d = c.linpile;
  // NINC increments give n+1 nodes, and one spring line follows per node.
  u.write(fHead, {p, n + 1});
  if (isPlane(c.state))
    u.list({d.LINAXSTIFF[ps]});
  else
    u.list({d.LINAXSTIFF[ps], d.LINTORSTIFF[ps]});
  for (int k = 1; k <= n + 1; ++k) u.list({d.LINSPRING(p, k)});
}

void zeroPivotWarning(RunContext& c, int p, int element) {
  static const Format f(
      "(/,5X,'** WARNING **',/,5X,'PILE GROUP',I6,': LINEAR PILE MODEL, ZERO PIVOT IN ELEMENT',I5,/,5X,"
      "'THE PILE BELOW THAT ELEMENT ADDS NO STIFFNESS TO THE EQUIVALENT STIFFNESS MATRIX')");
  // The same block goes to the results report and the log.
  for (int no : {unit::kResults, unit::kLog}) c.units[no].write(f, {p, element});
  c.units[unit::kLog].flush();
}

void badEntryMessage(RunContext& c, int p) {
  static const Format f(
      "(/,5X,'**** FATAL ERROR ****',/,5X,'PILE GROUP',I6,': NO PILE PROPERTY OR NODE COUNT OUTSIDE THE TABLES;',"
      "' EQUIVALENT STIFFNESS MATRIX NOT FORMED')");
  for (int no : {unit::kResults, unit::kLog}) c.units[no].write(f, {p});
  c.units[unit::kLog].flush();
}

// Steps of the matrix report on units 24, 16, 18 and 14.
void listingMatrix(RunContext& c, const Mat6& K, int n) {
  static const Format fHead("(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  Unit& u = c.units[unit::kStiffList];
  u.write(fHead, {});
  for (int i = 1; i <= n; ++i) {
    WBLANK(u, 5);
    for (int j = 1; j <= n; ++j) WREAL(u, 19, 5, K[ix6(i, j)]);
    WENDLINE(u);
  }
}

void reportMatrix(RunContext& c, const Mat6& K, int n) {
  static const Format fRes("(/,10X,'* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *')");
  static const Format fSum("(/,10X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  static const Format fDof("(2X,'  DOF',6(I11,4X))");
  c.units[unit::kResults].write(fRes, {});
  c.units[unit::kSummary].write(fSum, {});
  for (int no : {unit::kResults, unit::kSummary}) {
    Unit& u = c.units[no];
    if (n == 3)
      u.write(fDof, {1, 2, 3});
    else
      u.write(fDof, {1, 2, 3, 4, 5, 6});
  }
  for (int i = 1; i <= n; ++i) {
    for (int no : {unit::kResults, unit::kSummary}) {
      Unit& u = c.units[no];
      WBLANK(u, 2);
      WINT(u, 5, i);
      for (int j = 1; j <= n; ++j) WREAL(u, 15, 5, FORCEOUT(c.state, K[ix6(i, j)]));
      WENDLINE(u);
    }
  }
}

}  // namespace

void PILETRANS2D(const PileTab& t, int p, Mat3& L, Mat3& R, Mat3& Lt, Mat3& Rt) {
  const auto ps = ix(p);
  const double cs = std::cos(t.ALPHA[ps]), sn = std::sin(t.ALPHA[ps]);
  const double X = t.CORX[ps], Y = t.CORY[ps];
  // Braces fill L column by column, so its third row is (-Y, X, 1) and L maps a moment M to M - Y
  // F1 + X F2.
  L = {1.0, 0.0, -Y, 0.0, 1.0, X, 0.0, 0.0, 1.0};
  // Read column by column, R is the plane rotation by ALPHA.
  R = {cs, sn, 0.0, -sn, cs, 0.0, 0.0, 0.0, 1.0};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      Lt[ix3(i, j)] = L[ix3(j, i)];
      Rt[ix3(i, j)] = R[ix3(j, i)];
    }
}

void captstfMatrix(RunContext& c, int g, Mat6& KMAT, std::vector<LinPileInfo>& info) {
  const int n = dofCount(c);
  const bool plane = isPlane(c.state);
  // Only the n x n block is cleared; entries outside it keep their values.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) KMAT[ix6(i, j)] = 0.0;
  // npiles is clamped to the range 0 to entries()-1, so a negative or oversized NPILES cannot
  // index past the tables.
  const int npiles = std::min(std::max(c.state.NPILES, 0), c.entries() - 1);
  info.assign(sz(npiles), LinPileInfo{});
  if (npiles == 0) return;
  // Each iteration writes only carried[k] and info[k], so no two threads share a slot.
  std::vector<Mat6> carried(sz(npiles));
  const int threads = OMPNTHREADS(c.solv.timing, c.solv.THREADREQ, npiles, 0);
  const RunContext& cc = c;
  const double t0 = platform::monotonicSeconds();

  // cc is a const reference, so the region only reads the context.
  parallelRegion(threads, [&cc, &carried, &info, npiles, g, plane] {
#pragma omp for schedule(dynamic)
    for (int p = 1; p <= npiles; ++p) {
      const auto k = ix1(p);
      info[k] = plane ? carriedPlane(cc, p, g, carried[k]) : carriedSpace(cc, p, g, carried[k]);
    }
  });

  c.solv.timing.parallelTime += platform::monotonicSeconds() - t0;
  // The serial sum in entry order gives the same rounding on any thread count, and bad entries add
  // nothing.
  for (int p = 1; p <= npiles; ++p) {
    const auto k = ix1(p);
    if (info[k].badEntry) continue;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) KMAT[ix6(i, j)] += carried[k][ix6(i, j)];
  }
}

void CAPTSTF(RunContext& c, RunStatus& status, int g, const EqLoadPoint& point, Mat6& KMAT) {
  static const Format fNpiles("(5X,'NPILES=',I5)");
  const int n = dofCount(c);
  c.units[unit::kLinear].write(fNpiles, {c.state.NPILES});
  std::vector<LinPileInfo> info;
  captstfMatrix(c, g, KMAT, info);
  // The listing is written after the region, in entry order; setIfClear keeps a status that is
  // already set.
  for (std::size_t k = 0; k < info.size(); ++k) {
    const int p = static_cast<int>(k + 1);
    if (info[k].badEntry) {
      badEntryMessage(c, p);
      status.setIfClear(kStatusInternal);
      continue;
    }
    linearListing(c, p);
  }
  // The zero-pivot warnings come in a separate pass, after every listing.
  for (std::size_t k = 0; k < info.size(); ++k)
    if (info[k].zeroPivotElement != 0) zeroPivotWarning(c, static_cast<int>(k + 1), info[k].zeroPivotElement);

  // The order is the unit 24 listing, the level point (EQLOADOUT), the matrix report, then the
  // graph block.
  listingMatrix(c, KMAT, n);
  EQLOADOUT(c, point);
  reportMatrix(c, KMAT, n);
  stiffGraphBlock(c, KMAT, n);
}

}  // namespace kelmo
