#include "run/convert.h"

#include <cmath>

#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"

namespace kelmo {

namespace {
bool metric(const RunContext& c) { return isMetreKN(c.state); }
bool kips(const RunContext& c) { return isInchPound(c.state) && c.state.KIPSOUT == 1; }
}  // namespace

double FTTOIN(const RunContext& c, double x) { return metric(c) ? x : x * 12.0; }
double PSFTOPSI(const RunContext& c, double x) { return metric(c) ? x : x / 12.0 / 12.0; }
double PCFTOPCI(const RunContext& c, double x) { return metric(c) ? x : x / 12.0 / 12.0 / 12.0; }
double MMTOM(const RunContext& c, double x) { return metric(c) ? x / 1000.0 : x; }
double MM2TOM2(const RunContext& c, double x) { return metric(c) ? x / 1000.0 / 1000.0 : x; }
double MM4TOM4(const RunContext& c, double x) {
  return metric(c) ? x / 1000.0 / 1000.0 / 1000.0 / 1000.0 : x;
}
double INTOFT(const RunContext& c, double x) { return metric(c) ? x : x / 12.0; }
double PSITOPSF(const RunContext& c, double x) { return metric(c) ? x : x * 12.0 * 12.0; }
double PCITOPCF(const RunContext& c, double x) { return metric(c) ? x : x * 12.0 * 12.0 * 12.0; }
double MTOMM(const RunContext& c, double x) { return metric(c) ? x * 1000.0 : x; }
double M2TOMM2(const RunContext& c, double x) { return metric(c) ? x * 1000.0 * 1000.0 : x; }
double M4TOMM4(const RunContext& c, double x) {
  return metric(c) ? x * 1000.0 * 1000.0 * 1000.0 * 1000.0 : x;
}
double FORCEOUT(const RunContext& c, double x) { return kips(c) ? x / 1000.0 : x; }
double FORCEIN(const RunContext& c, double x) { return kips(c) ? x * 1000.0 : x; }

int TORSONLY(std::span<const double, 6> v) {
  constexpr double tiny = 1e-14;
  if (!(std::fabs(v[3]) > tiny)) return 0;
  for (int i : {0, 1, 2, 4, 5})
    if (std::fabs(v[ix(i)]) > tiny) return 0;
  return 1;
}

}  // namespace kelmo
