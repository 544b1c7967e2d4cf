// Whether a report prints a number it could not print: NaN or an infinity,
// or a field of asterisks (three or more) in a line that is neither a rule
// of asterisks nor a heading framed by them ("***** LOAD CASES RESULTS *****").
// Files holding a NUL character (unformatted records) are not reports.
#pragma once

#include <regex>
#include <sstream>
#include <string>

namespace kelmo::test {

inline bool printsNonNumber(const std::string& text) {
  static const std::regex word(R"(\b(nan|NaN|NAN|inf|Inf|INF|Infinity)\b)");
  static const std::regex stars(R"(\*{3,})");
  static const std::regex rule(R"(^[* ]*$)");
  static const std::regex heading(R"(^\s*\*+[^*]*\*+\s*$)");
  if (text.find('\0') != std::string::npos) return false;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (std::regex_search(l, word)) return true;
    if (std::regex_search(l, stars) && !std::regex_match(l, rule) && !std::regex_match(l, heading)) return true;
  }
  return false;
}

}  // namespace kelmo::test
