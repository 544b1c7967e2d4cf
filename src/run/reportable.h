// The range of a printable result. The reports print results in exponent
// fields of two exponent digits or in wider fixed fields; a value of 1E100
// or more in magnitude (a product of values that no foundation has, or an
// overflow of the arithmetic) has no sane meaning and no field to hold it,
// and a value that is not finite (NaN, an infinity) none at all. A result
// outside this range fails its case; nothing prints it.
#pragma once

#include <cmath>

namespace kelmo {

// Magnitudes from this on count as overflowed.
constexpr double kReportableMax = 1e100;

// v is finite and below kReportableMax in magnitude.
inline bool reportable(double v) { return std::isfinite(v) && std::fabs(v) < kReportableMax; }

// Every value of the range (an array, a vector, a span) is reportable.
template <class R>
bool allReportable(const R& r) {
  for (double v : r)
    if (!reportable(v)) return false;
  return true;
}

}  // namespace kelmo
