// Flexibility records into the stiffness table.
#include "capstiff/flextab.h"

#include <cstddef>

#include "numerics/kernels.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/index.h"
#include "run/reader.h"
#include "run/units.h"

namespace kelmo {
namespace {

// Column-major position of (i, j) with leading dimension 6: (j-1)*6 + (i-1) goes through ix, so
// (2, 3) gives ix(13).
inline std::size_t ix6(int i, int j) { return ix((j - 1) * 6 + (i - 1)); }

}  // namespace

void writeEstRecord(Unit& u, int k, std::span<const double> values) {
  static const Format f("(5X,I5,2X,1P,7(G18.8,3X))");
  std::vector<FmtArg> args;
  args.reserve(values.size() + 1);
  args.emplace_back(k);
  for (double x : values) args.emplace_back(x);
  u.write(f, FmtArgs(args));
}

FlexRecords readFlexRecords(const std::string& path, int n, int P) {
  FlexRecords r;
  r.n = n;
  // A negative P is clamped to 0. With P == 0 the result is an empty value vector, and the scratch
  // file is never opened.
  r.P = P > 0 ? P : 0;
  r.v.assign(sz(n * n * r.P), 0.0);
  if (r.P == 0) return r;
  FreeReader in(path, "estimation scratch file", kStatusInternal);
  for (int f = 1; f <= n; ++f) {
    for (int k = 1; k <= r.P; ++k) {
      const std::string what = "flexibility record " + std::to_string(k) + " of freedom " + std::to_string(f);
      auto rec = in.record(what);
      int no = 0;
      // The record number is read so that the reader moves past it, but it is not stored.
      rec.get(no, "record number");
      for (int i = 1; i <= n; ++i) {
        double x = 0.0;
        rec.get(x, "value " + std::to_string(i));
        // Freedom-major, then record, then value; this is the layout FlexRecords::at reads. With n
        // = 3 and P = 2, freedom 2, record 1, value 3 lands at ((1*2 + 0)*3 + 2) = 8.
        r.v[ix(((f - 1) * r.P + (k - 1)) * n + (i - 1))] = x;
      }
    }
  }
  return r;
}

FlexStiffness flexStiffness(const FlexRecords& r, int d, int diag) {
  FlexStiffness s;
  const int n = r.n;
  for (int f = 1; f <= n; ++f) {
    // The f-th value of record d of freedom f is the diagonal entry of column f. The not-estimated
    // test compares it exactly with 1.0, so a computed flexibility of exactly 1.0 is flagged too.
    const double own = r.at(f, d, f);
    if (own == 1.0) s.notEstimated[ix1(f)] = 1;
    if (diag == 1) {
      s.M[ix6(f, f)] = own;
    } else {
      // Column f of M is the whole record d of freedom f, so M is the flexibility matrix before
      // inversion.
      for (int i = 1; i <= n; ++i) s.M[ix6(i, f)] = r.at(f, d, i);
    }
  }
  int singular = 0;
  // M is inverted in place as an n x n block with leading dimension 6. Any nonzero singular is
  // taken as failure.
  GAUSSJ(s.M.data(), n, 6, singular);
  if (singular != 0) {
    s.singular = true;
    // On failure the partially inverted M is discarded. The identity block with every freedom
    // flagged matches the not-estimated form of the tables.
    s.M.fill(0.0);
    for (int f = 1; f <= n; ++f) {
      s.M[ix6(f, f)] = 1.0;
      s.notEstimated[ix1(f)] = 1;
    }
  }
  return s;
}

}  // namespace kelmo
