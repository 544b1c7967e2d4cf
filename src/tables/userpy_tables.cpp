// The user p-y curve-set table: counts limited to the table.
#include "tables/userpy_tables.h"

#include <algorithm>

namespace kelmo {

int UserPyTables::curves(int s) const {
  if (s < 1 || s > kSets || s > NPYSETS) return 0;
  return std::clamp(PYSETNCRV(s), 0, kCurves);
}

int UserPyTables::points(int c, int s) const { return std::clamp(PYSETNPT(c, s), 0, kPoints); }

}  // namespace kelmo
