// The stiffness table of a flexibility estimation from its per-freedom
// records (unit 11), and the record form of the estimation scratch files
// (units 11 and 12).
//
// Unit 11 holds, freedom by freedom (1 .. n, n = 3 plane, 6 space), P records
// each: record k of freedom f is column f of the flexibility matrix of run k
// (the cap displacement in every freedom per unit load in freedom f). A
// freedom that was not estimated (no load applied in it, or no converged cap
// solution) has records whose f-th value is exactly 1.0.
//
// For run number d the flexibility matrix is assembled column by column and
// inverted into the stiffness. A not-estimated freedom keeps 1.0 on its
// diagonal (that is how the tables show it); a flexibility matrix that cannot
// be inverted is shown as not estimated altogether: 1.0 on the diagonal, 0
// elsewhere, every freedom flagged.
//
// The numerics here return values and write nothing; the tables are printed
// by CAPSTIFTAB (capstiff/stiffreport.h).
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "capstiff/linpile.h"
#include "run/index.h"

namespace kelmo {

class Unit;

// One scratch record (5X,I5,2X,1P,7(G18.8,3X)): the running number k and at
// most seven values.
void writeEstRecord(Unit& u, int k, std::span<const double> values);

// The P records of each of n freedoms, as read back: value i (1 .. n) of
// record k (1 .. P) of freedom f (1 .. n).
struct FlexRecords {
  int n = 0;
  int P = 0;
  std::vector<double> v;
  double at(int f, int k, int i) const {
    return v[ix(((f - 1) * P + (k - 1)) * n + (i - 1))];
  }
};

// Reads the n * P records of a unit-11 file free-form (the integer, then n
// reals each). A missing or short file, or a value that is not a number,
// raises the run's abort (status kStatusInternal: the file is the engine's
// own scratch) naming the file, line and item.
FlexRecords readFlexRecords(const std::string& path, int n, int P);

// The stiffness of run number d (1 .. P).
struct FlexStiffness {
  Mat6 M{};                          // n x n block, leading dimension 6
  std::array<int, 6> notEstimated{};  // 1: freedom f+1 not estimated
  bool singular = false;              // the flexibility matrix could not be inverted
  int notEstimatedCount() const {
    int k = 0;
    for (int f : notEstimated) k += f;
    return k;
  }
};

// diag 1: each column keeps only its own entry (diagonal flexibility);
// otherwise the full columns.
FlexStiffness flexStiffness(const FlexRecords& r, int d, int diag);

}  // namespace kelmo
