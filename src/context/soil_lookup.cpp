// Soil-profile lookups over the curves of SOILPROF.
//
// Three search rules serve the families of lookups:
//  - the point rule (first point at or below x; at a layer boundary, where two
//    points share one depth, the mean of both values or the lower layer's
//    value),
//  - the interval rule (first point strictly below x, so a boundary belongs to
//    the lower layer),
//  - the average rule (mean of a curve from the ground surface down to x).
// The lookups run inside the parallel pile loops: they only read the shared
// tables, write each warning as one block under the unit's lock and set the
// run status through its atomic word.
#include "context/soil_lookup.h"

#include <cmath>

#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "tables/section_lookup.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Column = SoilProf::Column;

constexpr double kValueTiny = 1e-20;  // a value below it counts as not given

double at(const Column& v, int i) { return v[ix(i)]; }

enum class Boundary { Mean, Lower };

// Value of two points at one depth (a layer boundary).
double boundaryValue(double upper, double lower, Boundary rule) {
  if (rule == Boundary::Lower) return lower >= kValueTiny ? lower : upper;
  if (lower < kValueTiny) return upper;
  if (upper < kValueTiny) return lower;
  return (upper + lower) / 2.0;
}

// The point rule on column v with the depths z of n points. Returns false
// when x lies beyond the last point (or the curve has no points).
bool pointRule(const Column& z, const Column& v, int n, double x, Boundary rule, double& out) {
  int i = 2;
  while (i <= n && at(z, i) < x) ++i;
  if (n < 2 || i > n) return false;
  if (x == at(z, n)) {
    out = at(v, i);
    return true;
  }
  if (x != at(z, i)) {
    const double h = at(z, i) - at(z, i - 1);
    // Only a first layer of no thickness, with x above it, can give h = 0
    // here: its two points are treated as one boundary.
    if (h == 0.0) {
      out = boundaryValue(at(v, i - 1), at(v, i), rule);
      return true;
    }
    out = at(v, i - 1) + (at(v, i) - at(v, i - 1)) / h * (x - at(z, i - 1));
    return true;
  }
  if (at(z, i + 1) != at(z, i)) {
    out = at(v, i);
    return true;
  }
  out = boundaryValue(at(v, i), at(v, i + 1), rule);
  return true;
}

// The interval rule on column v. Returns false when x lies beyond the last
// point (or the curve has no points).
bool intervalRule(double tolDepth, const Column& z, const Column& v, int n, double x, double& out) {
  int i = 2;
  while (i <= n && !(at(z, i) > x)) ++i;
  if (n < 2) return false;
  if (i > n) {
    if (x > at(z, n)) return false;
    i = n;
  }
  const double h = at(z, i) - at(z, i - 1);
  if (h < tolDepth) {
    out = (at(v, i - 1) + at(v, i)) / 2.0;
  } else {
    out = at(v, i - 1) + (at(v, i) - at(v, i - 1)) / h * (x - at(z, i - 1));
  }
  return true;
}

// The sum of the average rule from point 1 down to x (d = x - ground > 0).
// Returns false when x lies below the last point; sum then holds the full
// average of the curve.
bool averageSum(double tolDepth, const Column& z, const Column& v, int n, double x, double d, double& sum) {
  sum = 0.0;
  for (int i = 2; i <= n; ++i) {
    const double z0 = at(z, i - 1), z1 = at(z, i), v0 = at(v, i - 1), v1 = at(v, i);
    if (z1 > x) {
      const double h = z1 - z0;
      if (h >= tolDepth) {
        const double dx = x - z0;
        sum += dx / 2.0 * (2.0 * v0 + dx * (v1 - v0) / h) / d;
      }
      return true;
    }
    sum += (v0 + v1) / 2.0 * (z1 - z0) / d;
  }
  return n >= 1 && x == at(z, n);
}

// The warning block of a lookup beyond its curve: a blank line, the centred
// title, the depth with the first text and the second text. prefix is an
// optional free-form record written ahead of it on the results report.
void warnBeyond(RunContext& c, bool toLog, int decimals, std::string_view text1, std::string_view text2,
                double x, const std::string* prefix = nullptr) {
  static const Format f1("(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E9.1,A,/,5X,A)");
  static const Format f2("(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E9.2,A,/,5X,A)");
  const Format& f = decimals == 1 ? f1 : f2;
  c.py.LOOKUPWARN.fetchAdd(1);
  {
    Unit& res = c.units[unit::kResults];
    auto lk = res.hold();
    if (prefix != nullptr) res.line(*prefix);
    res.write(f, {x, text1, text2});
  }
  if (toLog) {
    Unit& log = c.units[unit::kLog];
    auto lk = log.hold();
    log.write(f, {x, text1, text2});
    log.flush();
  }
}

constexpr std::string_view kStrength1 = " IS BEYOND THE EXTENT OF";
constexpr std::string_view kStrength2 = "THE INPUT STRENGTH CURVE";

double silentPoint(const SoilProf& p, const Column& v, double x) {
  double out = 0.0;
  return pointRule(p.PROFX, v, p.PROFNPT, x, Boundary::Mean, out) ? out : 0.0;
}

// The interval-rule lookups with their warning and status beyond the curve.
double intervalLookup(RunContext& c, const Column& v, double x, RunStatus& status, int code,
                      std::string_view text1, std::string_view text2, bool freeFormLine) {
  const SoilProf& p = c.soil.prof;
  double out = 0.0;
  if (intervalRule(c.num.tolDepth, p.PROFX, v, p.PROFNPT, x, out)) return out;
  if (freeFormLine) {
    const std::string line = listDirected({x, p.PROFNPT, at(p.PROFX, p.PROFNPT)});
    warnBeyond(c, true, 2, text1, text2, x, &line);
  } else {
    warnBeyond(c, true, 2, text1, text2, x);
  }
  status = code;
  return 0.0;
}

// Coefficient of a z/D table at r: linear in the first segment whose upper
// point lies below r, else in the last segment.
double zdTable(const double* zd, const double* coef, int points, double r) {
  int k = 0;
  while (k < points - 2 && !(zd[k + 1] > r)) ++k;
  const double h = zd[k + 1] - zd[k];
  if (h == 0.0) return r < zd[k] ? coef[k] : coef[k + 1];
  return coef[k] + (coef[k + 1] - coef[k]) / h * (r - zd[k]);
}

// Depth below the ground surface of a pile entry, in pile diameters. A
// section table without a positive diameter gives no ratio (false): the
// caller then takes the table's deepest value, the limit of a vanishing
// diameter, instead of dividing by zero.
bool depthRatio(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x, double& r) {
  const double d = PSDIAM(piles, pile, prop, x);
  if (!(d > 0.0)) return false;
  r = (x - py.PILEZOFF.at(ix(pile))) / d;
  return true;
}

double zdLookup(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x, const double* zd,
                const double* coef, int points) {
  double r = 0.0;
  if (!depthRatio(piles, py, pile, prop, x, r)) return coef[points - 1];
  return zdTable(zd, coef, points, r);
}

}  // namespace

double SOILKVAL(const SoilProf& p, double x) { return silentPoint(p, p.PROFK, x); }
double SOILPRMB(const SoilProf& p, double x) { return silentPoint(p, p.PROFER, x); }
double SOILE50(const SoilProf& p, double x) { return silentPoint(p, p.PROFE50, x); }
double SOILPRMD(const SoilProf& p, double x) { return silentPoint(p, p.PROFPRM, x); }
double SOILPRMD2(const SoilProf& p, double x) { return SOILPRMD(p, x); }

double SOILPHI(RunContext& c, double x, RunStatus& status) {
  const SoilProf& p = c.soil.prof;
  double out = 0.0;
  if (pointRule(p.PROFX, p.PROFPHI, p.PROFNPT, x, Boundary::Mean, out)) return out;
  warnBeyond(c, true, 1, " IS BEYOND THE EXTENT OF", "THE INPUT PHI CURVE", x);
  status = 24;
  return 0.0;
}

double SOILCOH(RunContext& c, double x, RunStatus& status) {
  const SoilProf& p = c.soil.prof;
  double out = 0.0;
  if (pointRule(p.PROFX, p.PROFSTR, p.PROFNPT, x, Boundary::Lower, out)) return out;
  warnBeyond(c, true, 1, kStrength1, kStrength2, x);
  status = 23;
  return 0.0;
}

double SOILKDEF(RunContext& c, double x) {
  const SoilProf& p = c.soil.prof;
  if (at(p.PROFX, 1) > x) return 0.0;
  const double k = silentPoint(p, p.PROFK, x);
  if (std::fabs(k) > f32(1e-4)) return k;
  double s = 0.0;
  if (!pointRule(p.PROFX, p.PROFSTR, p.PROFNPT, x, Boundary::Lower, s)) {
    warnBeyond(c, true, 1, kStrength1, kStrength2, x);
    s = 0.0;
  }
  const bool metric = isMetreKN(c.state);
  if (metric) s /= f32(6.895);  // kPa to psi
  double kd = 2000.0;
  if (s <= f32(3.47))
    kd = 50.0;
  else if (s <= f32(6.94))
    kd = 100.0;
  else if (s <= f32(13.9))
    kd = 500.0;
  else if (s <= f32(27.8))
    kd = 1000.0;
  if (metric) kd *= 271.5;  // pci to kN/m3
  return kd;
}

double SOILFSMAX(RunContext& c, double x, RunStatus& status) {
  return intervalLookup(c, c.soil.prof.PROFFS, x, status, 25, " IS BEYOND THE EXTENT OF",
                        "THE INPUT MAX. LOAD TRANSFER", true);
}

double SOILQTMAX(RunContext& c, double x, RunStatus& status) {
  return intervalLookup(c, c.soil.prof.PROFQT, x, status, 26, "IS BEYOND THE EXTENT OF",
                        "THE INPUT MAX. LOAD TRANSFER", false);
}

double SOILBPHI(RunContext& c, double x, RunStatus& status) {
  return intervalLookup(c, c.soil.prof.PROFPHI, x, status, 27, "IS BEYOND THE EXTENT OF",
                        "THE INPUT STRENGTH CURVE, BPHI", false);
}

double SOILGAMAVG(RunContext& c, double x, RunStatus& status) {
  const SoilProf& p = c.soil.prof;
  const int n = p.PROFNPTG;
  const double g = c.soil.layers.LAYTOP[1];
  if (g > x) return 0.0;
  const double d = x - g;
  if (d < c.num.tolDepth && n >= 1) {
    for (int i = 1; i <= n; ++i)
      if (at(p.PROFGAM, i) > 0.0) return at(p.PROFGAM, i);
    return at(p.PROFGAM, n);
  }
  double sum = 0.0;
  if (d >= c.num.tolDepth && averageSum(c.num.tolDepth, p.PROFGAMX, p.PROFGAM, n, x, d, sum)) return sum;
  warnBeyond(c, true, 2, "IS BEYOND THE EXTENT OF", "THE INPUT CURVE FOR UNIT WEIGHT", x);
  status = 22;
  return 0.0;
}

double SOILSTRLAY(RunContext& c, double x, RunStatus& status) {
  const SoilProf& p = c.soil.prof;
  const int n = p.PROFNPT;
  const double g = c.soil.layers.LAYTOP[1];
  if (g > x) return 0.0;
  const double d = x - g;
  if (d < c.num.tolDepth) return SOILCOH(c, x, status);
  double sum = 0.0;
  if (averageSum(c.num.tolDepth, p.PROFX, p.PROFSTR, n, x, d, sum)) return sum;
  warnBeyond(c, false, 2, "IS BEYOND THE EXTENT OF THE", "INPUT CURVE FOR STRENGTH", x);
  // Below the curve the strength is held at its last value.
  if (n >= 1 && x > at(p.PROFX, n)) sum += at(p.PROFSTR, n) * (x - at(p.PROFX, n)) / d;
  return sum;
}

double ZDTABAS(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x) {
  static const double zd[6] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
  static const double coef[6] = {f32(0.223), f32(0.46), f32(0.55), f32(0.59), f32(0.6), f32(0.6)};
  return zdLookup(piles, py, pile, prop, x, zd, coef, 6);
}

double ZDTABAC(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x) {
  static const double zd[4] = {0.0, 1.0, 2.0, 3.0};
  static const double coef[4] = {f32(0.2), f32(0.29), f32(0.3), f32(0.3)};
  return zdLookup(piles, py, pile, prop, x, zd, coef, 4);
}

double ZDTABUSER(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x,
                 std::span<const double, 10> coef, std::span<const double, 10> zd) {
  return zdLookup(piles, py, pile, prop, x, zd.data(), coef.data(), 10);
}

}  // namespace kelmo
