// The text of a real value in a message: the shortest "%g" form, with at
// least six significant digits, that reads back as the same double. A value
// refused for lying past a bound therefore never prints as the bound itself
// (100000.00001 is not "100000"), and a huge value stays short ("1e+30",
// never a 31-digit expansion). The C locale's form whatever the process's
// locale (run/numtext.h).
#pragma once

#include <string>

#include "run/numtext.h"

namespace kelmo {

inline std::string realText(double x) {
  std::string s;
  for (int p = 6; p <= 17; ++p) {
    s = gText(x, p);
    double back = 0.0;
    if (readCReal(s, back) > 0 && back == x) break;
  }
  return s;
}

}  // namespace kelmo
