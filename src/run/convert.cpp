/*
 * Converts lengths, stresses, unit weights, section properties and forces between engine and
 * report units, and tests a load vector for pure torsion. Each converter reads the unit system
 * from the run state on every call. Length, stress and weight converters scale by powers of 12
 * unless the system is metre/kN. Section converters scale by powers of 1000 only in metre/kN.
 * Forces change only under the kips option.
 */
#include "run/convert.h"

#include <cmath>

#include "run/index.h"
#include "run/modes.h"
#include "run/runstate.h"

namespace kelmo {

namespace {
bool metric(const RunState& s) { return isMetreKN(s); }
// Kips scaling applies only to inch/pound runs with KIPSOUT set to 1.
bool kips(const RunState& s) { return isInchPound(s) && s.KIPSOUT == 1; }
}  // namespace

double FTTOIN(const RunState& s, double x) { return metric(s) ? x : x * 12.0; }
double PSFTOPSI(const RunState& s, double x) { return metric(s) ? x : x / 12.0 / 12.0; }
// For example, 1728 pcf becomes 1 pci.
double PCFTOPCI(const RunState& s, double x) { return metric(s) ? x : x / 12.0 / 12.0 / 12.0; }
double MMTOM(const RunState& s, double x) { return metric(s) ? x / 1000.0 : x; }
double MM2TOM2(const RunState& s, double x) { return metric(s) ? x / 1000.0 / 1000.0 : x; }
double MM4TOM4(const RunState& s, double x) {
  return metric(s) ? x / 1000.0 / 1000.0 / 1000.0 / 1000.0 : x;
}
double INTOFT(const RunState& s, double x) { return metric(s) ? x : x / 12.0; }
double PSITOPSF(const RunState& s, double x) { return metric(s) ? x : x * 12.0 * 12.0; }
double PCITOPCF(const RunState& s, double x) { return metric(s) ? x : x * 12.0 * 12.0 * 12.0; }
double MTOMM(const RunState& s, double x) { return metric(s) ? x * 1000.0 : x; }
double M2TOMM2(const RunState& s, double x) { return metric(s) ? x * 1000.0 * 1000.0 : x; }
double M4TOMM4(const RunState& s, double x) {
  return metric(s) ? x * 1000.0 * 1000.0 * 1000.0 * 1000.0 : x;
}
double FORCEOUT(const RunState& s, double x) { return kips(s) ? x / 1000.0 : x; }
double FORCEIN(const RunState& s, double x) { return kips(s) ? x * 1000.0 : x; }

int TORSONLY(std::span<const double, 6> v) {
  constexpr double tiny = 1e-14;
  // Pure torsion needs a moment about X above 1e-14 in magnitude, with each other component at or
  // below that bound.
  if (!(std::fabs(v[3]) > tiny)) return 0;
  for (int i : {0, 1, 2, 4, 5})
    if (std::fabs(v[ix(i)]) > tiny) return 0;
  return 1;
}

}  // namespace kelmo
