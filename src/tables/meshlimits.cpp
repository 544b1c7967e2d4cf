#include "tables/meshlimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "run/format.h"
#include "run/numtext.h"

namespace kelmo::fecap {

namespace {

// The value of a rendered E or F field: an exponent of three digits renders
// without its letter ("0.10000-149"), which the deck writes with it. Read
// in the C locale's form whatever locale the host set.
double fieldValue(const std::string& field) {
  std::string t = field.substr(std::min(field.find_first_not_of(' '), field.size()));
  if (t.empty() || t.find('*') != std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  if (t.find('E') == std::string::npos) {
    const std::size_t sign = t.find_last_of("+-");
    if (sign != std::string::npos && sign > 0) t.insert(sign, 1, 'E');
  }
  double x = 0.0;
  readCReal(t, x);
  return x;
}

}  // namespace

double deckReal(double v) {
  static const Format e13("(E13.5)");
  return fieldValue(e13.render({v}).records.at(0));
}

double deckNodeCoord(double v) {
  static const Format f12("(F12.4)");
  return fieldValue(f12.render({v}).records.at(0));
}

CapOutline capOutline(double P1, double P2, double length, double width, int NX, int NY) {
  // As the mesh places its first and last nodes along each direction.
  const double dx = length / (2.0 * NX), dy = -width / (2.0 * NY);
  const double x0 = P1 - length / 2.0, y0 = width / 2.0 - P2;
  CapOutline o;
  o.yLow = deckNodeCoord(x0);
  o.yHigh = deckNodeCoord(x0 + (2 * NX) * dx);
  o.zHigh = deckNodeCoord(y0);
  o.zLow = deckNodeCoord(y0 + 2 * NY * dy);
  return o;
}

double torsionRingRadius(double length, double width, double thickness) {
  return std::min({length, thickness, width});
}

std::array<std::array<double, 2>, 8> torsionRingPoints(double r) {
  constexpr double kHalfRoot2 = 0.7071067811865476;
  const double rs = kHalfRoot2 * r;
  return {{{r, 0}, {0, r}, {-r, 0}, {0, -r}, {rs, rs}, {-rs, rs}, {-rs, -rs}, {rs, -rs}}};
}

}  // namespace kelmo::fecap
