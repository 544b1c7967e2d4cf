// Numbers to text and back for messages and for the files the engine reads
// back, the same whatever locale the program that loads the engine has set:
// the C library's strtod, strtol and printf read and write a decimal comma
// under a locale such as de_DE, and a C++ stream takes the global locale's
// digit grouping. These keep the C locale's forms without looking at the
// process's locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmo {

// printf's "%.*g" of x in the C locale ("1e+30", "0.0001", "-inf", "nan").
std::string gText(double x, int precision);

// strtod's reading of the start of `s` in the C locale, for decimal numbers:
// leading blanks (space, tab, line ends, form feed, vertical tab), an
// optional sign, digits with an optional point and exponent, or inf,
// infinity and nan. Returns the count of characters read, 0 with x = 0 when
// they form no number. A value beyond the range of a double reads as
// +-HUGE_VAL and one below its least as +-0, as strtod gives them.
std::size_t readCReal(std::string_view s, double& x);

// strtol's base-10 reading of the start of `s` in the C locale: leading
// blanks, an optional sign and digits; a value beyond the range of a long
// reads as LONG_MAX or LONG_MIN. Returns the count of characters read, 0
// with v = 0 when they form no number.
std::size_t readCLong(std::string_view s, long& v);

}  // namespace kelmo
