// t-z curve shapes and the ultimate unit side friction and end bearing.
//
// Every t-z curve has ten points (z, t) and one of five shapes, chosen by the
// pile type (1 driven, 2 drilled shaft) and the p-y criterion code of the
// soil layer, scaled by the ultimate unit side friction t_max of the curve.
//
// Curve arrays: the t and z arrays belong to the caller and hold kTzRows rows
// per curve, one column per curve, column-major: row r (1-based) of curve k
// (1-based) is element tzAt(r, k). A generator writes rows 1 to 10 of column
// k and nothing else; row 1 is always (0, 0). t_max and the friction angle
// (degrees) are kept per curve, element k-1. A curve index that does not fit
// the caller's arrays is an engine fault (RunAbort, kStatusInternal).
#pragma once

#include <cstddef>
#include <span>

#include "run/status.h"
#include "run/index.h"

namespace kelmo {

struct RunContext;
struct RunState;

constexpr int kTzRows = 50;    // rows per curve in the t and z arrays
constexpr int kTzPoints = 10;  // points of every t-z curve
constexpr int kTzCurves = 92;  // room for curves in the pile routines' work arrays

constexpr std::size_t tzAt(int row, int k) {
  return ix1(k) * kTzRows + static_cast<std::size_t>(row - 1);
}

// Drilled shaft in cohesionless soil: movements in diameter ratios.
void TZSHAFTSAND(int k, double D, std::span<double> t, std::span<double> z, std::span<const double> tmax);
// Drilled shaft in cohesive soil: movements in diameter ratios.
void TZSHAFTCLAY(int k, double D, std::span<double> t, std::span<double> z, std::span<const double> tmax);
// Driven pile, hyperbolic shape from the friction angle (degrees, per
// curve); fixed movements (inches in unit system 1, metres otherwise). A
// t_max(k) not above 1e-15 is replaced by 0.001 in the caller's array.
void TZDRIVSAND(const RunState& st, int k, std::span<double> t, std::span<double> z, std::span<double> tmax,
                std::span<const double> phiDeg);
// Driven pile in cohesive soil: fixed movements (inches in unit system 1,
// metres otherwise).
void TZDRIVCLAY(const RunState& st, int k, std::span<double> t, std::span<double> z, std::span<const double> tmax);
// Driven pile, movements in diameter ratios (user p-y curves, elastic
// subgrade).
void TZDIAMRATIO(int k, double D, std::span<double> t, std::span<double> z, std::span<const double> tmax);

// The generator choice by pile type and criterion code. Writes curve k and
// returns true, or returns false (writing nothing) for a code above 14 or a
// pile type other than 1 and 2. A drilled shaft in a code-5 layer takes the
// cohesionless shape when phiDeg(k) exceeds 1 degree, else the cohesive one.
bool TZGENERATE(const RunState& st, int pileType, int code, int k, double D, std::span<double> t,
                std::span<double> z, std::span<double> tmax, std::span<const double> phiDeg);

// Ultimate unit side friction of a driven pile and of a drilled shaft from
// looked-up values at one depth: z the depth below the reference level (for
// the adhesion factor, the overburden and the drilled-shaft factor; a driven
// pile's caller replaces a z below 1e-10 by 1.0, the pile routines pass a
// drilled shaft's depth unchanged), gam the average effective unit weight
// down to the depth, phi (radians), c the strength, fs the profile's side
// friction (taken as is by codes 5, 12 and above 14). Zero overburden is
// guarded: no division by zero reaches the results.
void sideFrictionRules(const RunState& st, int code, double z, double gam, double phi, double c, double fs,
                       double& fsDriven, double& fsDrilled);
// Bearing factor Nq from the friction angle (radians).
double bearingNq(double phi);
// Unit end bearing of a drilled shaft in cohesionless soil (a stress): 0.1
// below 30 degrees, then 222.2 / 555.56 psi or 1530 / 3830 kPa; in unit
// system 3 from 30 degrees on the caller's value is returned. Multiply by
// the tip area for a tip load (the 0.1 included).
double drilledSandTipUnit(const RunState& st, double phi, double unitSys3Value);

// Ultimate unit side friction and unit end bearing at depth x for both pile
// types, from the soil profile or, where the profile gives none (flag 1),
// from the rules above; depth measured from the top of the first layer. A
// non-zero run status after a lookup ends the routine with the results
// computed so far.
void ULTSIDETIP(RunContext& c, int code, double x, int& sideFlag, double& fsDriven, double& fsDrilled,
                int& tipFlag, double& qDriven, double& qDrilled, RunStatus& status);

}  // namespace kelmo
