// Equivalent depth in layered soil.
#include "soil/lateral/eqdepth.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/soil_lookup.h"
#include "run/tables.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

// Built-in coefficient tables of the sand and silt branches (exact doubles).
constexpr std::array<double, 10> kStaticA{2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88, 0.88};
constexpr std::array<double, 10> kCyclicA{0.75, 0.93, 1.07, 1.11, 1.03, 0.98, 0.94, 0.90, 0.88, 0.88};

// The depth where a running integral of n steps of h first exceeds S,
// linear inside that step; `integrand(xk)` gives the step's increment. When
// the steps never exceed S, `rest(In, lastStep)` gives the depth.
template <class Step, class Rest>
double stepDown(double S, double xEnd, int steps, Step step, Rest rest) {
  const double h = xEnd / steps;
  double prev = 0.0;
  double I = 0.0;
  for (int k = 1; k <= steps; ++k) {
    const double xk = k * h;
    I = prev + step(xk, h);
    if (I > S) return xk - h * (I - S) / (I - prev);
    prev = I;
  }
  // The steps never exceeded S: rest receives the whole integral up to xEnd and extends it below.
  return rest(I);
}

}  // namespace

double eqDepthSoftClay(double S, double c, double b, double gam, double J, bool cyclic) {
  // A negative result means no resistance; EQDEPTH then returns the true depth of the layer top.
  if (c <= 0.0 || b <= 0.0) return -1.0;
  if (S <= 0.0) return 0.0;
  const double cb3 = 3.0 * c * b;
  const double a = 0.5 * (gam * b + J * c);
  const double den = J * c + gam * b;
  // The loading's own resistance: the cyclic curves integrate 0.72 pu.
  const double target = cyclic ? S / f32(0.72) : S;
  if (den <= 0.0) return target / cb3;  // pu = 3 c b at every depth (the cap of 9 c b is never reached)
  // The depth where 3 c b + (gam b + J c) x reaches the cap 9 c b.
  const double xr = 6.0 * c * b / den;
  // The integral up to xr, 3 c b xr + a xr^2.
  const double Ixr = (a * xr + cb3) * xr;
  if (target <= Ixr) {
    if (a <= 0.0) return target / cb3;
    // Positive root of a x^2 + 3 c b x = target. With c = b = 1, gam = 0 and J = 0.5: a = 0.25, xr
    // = 12 and Ixr = 72; a target of 7 gives (4 - 3) / 0.5 = 2.
    return (std::sqrt(cb3 * cb3 + 4.0 * a * target) - cb3) / (2.0 * a);
  }
  // Below xr each unit of depth adds the capped 9 c b.
  return xr + (target - Ixr) / (9.0 * c * b);
}

double eqDepthStiffNW(double S, double c, double ca, double b, double gam) {
  if (c <= 0.0 || b <= 0.0) return -1.0;
  if (S <= 0.0) return 0.0;
  const double cb3 = 3.0 * c * b;
  const double a = 0.25 * c + 0.5 * gam * b;
  const double den = 0.5 * c + gam * b;
  const double xr = (9.0 * c - 3.0 * ca) * b / den;
  const double Ixr = (a * xr + cb3) * xr;
  if (S <= Ixr) return (std::sqrt(cb3 * cb3 + 4.0 * a * S) - cb3) / (2.0 * a);
  return xr + (S - Ixr) / (9.0 * c * b);
}

double EQDEPTH(RunContext& c, int p, int prop, int L, const EqDepthIn& in) {
  double S = 0.0;
  // S sums PUSUM of layers 1 to L-1 on pile p, the resistance this layer's own soil must match.
  for (int l = 1; l < L; ++l) S += c.soil.py.PUSUM(l, p);
  const int code = c.soil.layers.LAYCODE[ix(L)];
  const bool cyclic = isCyclicLoading(c.solv.STATICLOAD);
  const double zoff = c.soil.py.PILEZOFF.at(ix(p));
  const double trueTop = c.soil.layers.LAYTOP[ix(L)] - zoff;
  // Checked after the reads so that an empty sum returns 0 before any branch runs.
  if (S <= 0.0) return 0.0;
  const double b = in.b, coh = in.c, gam = in.gam;

  double zeq = -1.0;
  switch (static_cast<PyCode>(code)) {
    case PyCode::kStiffClayNoWater:
    case PyCode::kStiffClayK:
      zeq = eqDepthStiffNW(S, coh, in.ca, b, gam);
      break;
    case PyCode::kSoftClayJ:
    case PyCode::kModSoftClayK:
      zeq = eqDepthSoftClay(S, coh, b, gam, in.J, cyclic);
      break;
    case PyCode::kStiffClayFreeWater: {
      const double den = gam * b + f32(2.83) * in.ca;
      if (coh <= 0.0 || b <= 0.0 || den <= 0.0) break;
      const double xr = (11.0 * coh - 2.0 * in.ca) * b / den;
      if (!(xr > 0.0)) break;
      double F = 0.0;
      zeq = stepDown(
          S, xr, 40,
          [&](double xk, double h) {
            // The tables are looked up at zoff + xk, the step depth in the frame of the soil
            // profile.
            const double As = ZDTABAS(c.piles, c.soil.py, p, prop, zoff + xk);
            const double Ac = ZDTABAC(c.piles, c.soil.py, p, prop, zoff + xk);
            F = cyclic ? f32(0.936) * Ac - f32(0.418) * As
                       : f32(1.225) * std::sqrt(As) - f32(0.411) - f32(0.75) * As;
            // F is kept in the captured variable, so rest below uses the value of the last step at
            // xr.
            return h * F * (den * xk + 2.0 * in.ca * b);
          },
          [&](double I) {
            const double d = 11.0 * coh * F * b;
            // Below xr the resistance per unit depth is taken as 11 c F b at that last F.
            return d > 0.0 ? xr + (S - I) / d : -1.0;
          });
      break;
    }
    case PyCode::kSand:
    case PyCode::kSilt:
    case PyCode::kApiSand: {
      const double tb = std::tan(in.beta), ta = std::tan(in.alpha), tp = std::tan(in.phi);
      const double C1 = tb * (in.T * ta + in.K0 * (std::sin(in.beta) * (1.0 + 1.0 / std::cos(in.alpha)) * tp - ta));
      const double C2 = in.T - in.Ka;
      const double C3 = in.T * in.T * (in.T + in.K0 * tp) - in.Ka;
      if (b <= 0.0 || C1 == 0.0) break;
      const double xt = (C3 - C2) * b / C1;
      if (!(xt > 0.0)) break;
      auto A = [&](double xk) {
        // API sand: 0.9 under cyclic loading; under static loading 3 - 0.8 xk / b, floored at 0.9.
        if (pyCodeIn(code, PyCode::kApiSand)) return cyclic ? f32(0.9) : std::max(3.0 - f32(0.8) * xk / b, f32(0.9));
        return ZDTABUSER(c.piles, c.soil.py, p, prop, zoff + xk, cyclic ? kCyclicA : kStaticA, in.zd);
      };
      // Resistance per unit depth below xt, taken at the node's depth in.z; silt adds 9 c b.
      const double deep = f32(0.88) * C3 * gam * in.z * b + (pyCodeIn(code, PyCode::kSilt) ? 9.0 * coh * b : 0.0);
      zeq = stepDown(
          S, xt, 50,
          [&](double xk, double h) {
            const double wedge = A(xk) * gam * (C1 * xk * xk + C2 * b * xk);
            if (pyCodeIn(code, PyCode::kSilt)) return h * ((3.0 * b + 0.5 * xk) * coh + wedge + gam * b * xk);
            return wedge * h;
          },
          [&](double I) { return deep > 0.0 ? xt + (S - I) / deep : -1.0; });
      break;
    }
    default:
      // Codes without a branch of their own take the soft-clay form with J = 0.5.
      zeq = eqDepthSoftClay(S, coh, b, gam, 0.5, cyclic);
      break;
  }
  // A negative, NaN or infinite result falls back to the true depth of the layer top below the
  // ground surface.
  if (!(zeq >= 0.0) || !std::isfinite(zeq)) return trueTop;
  return zeq;
}

}  // namespace kelmo
