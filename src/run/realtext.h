// The text of a real value in a message: the shortest "%g" form, with at
// least six significant digits, that reads back as the same double. A value
// refused for lying past a bound therefore never prints as the bound itself
// (100000.00001 is not "100000"), and a huge value stays short ("1e+30",
// never a 31-digit expansion).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelmo {

inline std::string realText(double x) {
  char buf[40];
  for (int p = 6; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  return buf;
}

}  // namespace kelmo
