// Magnitude bounds of the real values of the input data file. A value beyond
// its bound lies far past any foundation in every unit system (feet, inches
// and pounds, or metres and kilonewtons) and can only be a typing slip: the
// reader refuses it, so that no product of input values overflows and no
// report prints a field it cannot hold a sane result in. Where a tiny value
// is as absurd as a huge one (a factor, a modulus) a value other than 0 must
// also reach a least magnitude; 0 stays allowed, since it often means "not
// given" (the checks that need a positive value make their own).
//
// A material value (a strength, unit weight, modulus, strain, section size,
// area, inertia, rigidity, spring, multiplier or resistance factor) has no
// meaning below 0, and a negative one makes the soil springs, the pile
// stiffnesses or the capacity ratios change sign: its kind must not be
// negative. Nor may a tolerance, which no change can fall below. Coordinates, loads, load and combination factors, angles of the
// piles and displacements keep their signs.
#pragma once

#include <cmath>
#include <string>

#include "run/realtext.h"

namespace kelmo::inbound {

// The kinds of bounded value.
enum class Kind {
  kLength,         // positions and displacements: ft, in or m (coordinates, depths, movements)
  kSize,           // sizes: ft, in or m (cap dimensions, row spacing); not negative
  kForce,          // forces and forces per length: lb, kN, lb/in, kN/m
  kMoment,         // moments and torques: lb·in, kN·m
  kRotation,       // rotations: radians
  kFactor,         // load, scale and combination factors, estimation values
  kMultiplier,     // p- and y-multipliers, axial and resistance factors, ratios; not negative
  kModulus,        // Young's, shear and rock moduli: psi, kN/m²
  kStress,         // strengths and unit resistances of soil, rock and materials: psf, psi, kN/m²
  kUnitWeight,     // unit weights of soil: pcf, kN/m³
  kSubgrade,       // p-y and subgrade moduli, forces per length per length: pci, kN/m³
  kFrictionAngle,  // friction angles of soil: degrees
  kAngle,          // angles of the piles: degrees
  kStrain,         // strains and strain factors: dimensionless
  kCurvature,      // curvatures: 1/in, 1/m
  kDimension,      // dimensions of cross sections: in, mm
  kSectionCoord,   // positions of bars in a cross section: in, mm
  kArea,           // areas of cross sections: in², mm²
  kInertia,        // moments of inertia: in⁴, mm⁴
  kRigidity,       // torsional rigidities: lb·in², kN·m²
  kRotSpring,      // rotational springs of the pile heads: lb·in, kN·m per radian
  kMomentCapacity, // nominal moment capacities of cross sections: lb·in, kN·m; not negative
  kShearCapacity,  // nominal shear capacities of cross sections: lb, kN; not negative
  kTolerance,      // the relative tolerance of the cap iteration; not negative
  kLengthTolerance,    // absolute tolerances on lengths: in or m; not negative
  kRotationTolerance,  // absolute tolerances on rotations: radians; not negative
};

// The kind whose bounds and name a kind shares: a size is bounded as a
// length, a multiplier as a factor, a bar position as a section dimension,
// a capacity as a moment or a force, a tolerance as what it measures.
constexpr Kind measure(Kind k) {
  switch (k) {
    case Kind::kSize: return Kind::kLength;
    case Kind::kMultiplier: return Kind::kFactor;
    case Kind::kSectionCoord: return Kind::kDimension;
    case Kind::kMomentCapacity: return Kind::kMoment;
    case Kind::kShearCapacity: return Kind::kForce;
    case Kind::kLengthTolerance: return Kind::kLength;
    case Kind::kRotationTolerance: return Kind::kRotation;
    default: return k;
  }
}

// A value of this kind must not be negative (0 stays allowed).
constexpr bool notNegative(Kind k) {
  switch (k) {
    case Kind::kSize:
    case Kind::kMultiplier:
    case Kind::kModulus:
    case Kind::kStress:
    case Kind::kUnitWeight:
    case Kind::kSubgrade:
    case Kind::kFrictionAngle:
    case Kind::kStrain:
    case Kind::kDimension:
    case Kind::kArea:
    case Kind::kInertia:
    case Kind::kRigidity:
    case Kind::kRotSpring:
    case Kind::kMomentCapacity:
    case Kind::kShearCapacity:
    case Kind::kTolerance:
    case Kind::kLengthTolerance:
    case Kind::kRotationTolerance: return true;
    default: return false;
  }
}

constexpr double kMaxLength = 1.0e5;
constexpr double kMaxForce = 1.0e12;
constexpr double kMaxMoment = 1.0e15;
constexpr double kMaxRotation = 1.0e3;
constexpr double kMaxFactor = 1.0e6;
constexpr double kMaxModulus = 1.0e15;
constexpr double kMaxStress = 1.0e15;
constexpr double kMaxUnitWeight = 1.0e6;
constexpr double kMaxSubgrade = 1.0e12;
constexpr double kMaxFrictionAngle = 90.0;
constexpr double kMaxAngle = 360.0;
constexpr double kMaxStrain = 1.0;
constexpr double kMaxCurvature = 1.0e3;
constexpr double kMaxDimension = 1.0e5;
constexpr double kMaxArea = 1.0e12;
constexpr double kMaxInertia = 1.0e20;
constexpr double kMaxRigidity = 1.0e20;
constexpr double kMaxRotSpring = 1.0e18;
constexpr double kMaxTolerance = 1.0e3;

// The least magnitude of a value other than 0.
constexpr double kLeastFactor = 1.0e-6;
constexpr double kLeastModulus = 1.0;

constexpr double limit(Kind k) {
  switch (measure(k)) {
    case Kind::kLength: return kMaxLength;
    case Kind::kForce: return kMaxForce;
    case Kind::kMoment: return kMaxMoment;
    case Kind::kRotation: return kMaxRotation;
    case Kind::kFactor: return kMaxFactor;
    case Kind::kModulus: return kMaxModulus;
    case Kind::kStress: return kMaxStress;
    case Kind::kUnitWeight: return kMaxUnitWeight;
    case Kind::kSubgrade: return kMaxSubgrade;
    case Kind::kFrictionAngle: return kMaxFrictionAngle;
    case Kind::kAngle: return kMaxAngle;
    case Kind::kStrain: return kMaxStrain;
    case Kind::kCurvature: return kMaxCurvature;
    case Kind::kDimension: return kMaxDimension;
    case Kind::kArea: return kMaxArea;
    case Kind::kInertia: return kMaxInertia;
    case Kind::kRigidity: return kMaxRigidity;
    case Kind::kRotSpring: return kMaxRotSpring;
    case Kind::kTolerance: return kMaxTolerance;
    // Kinds that share the bounds of another (measure).
    case Kind::kSize:
    case Kind::kMultiplier:
    case Kind::kSectionCoord:
    case Kind::kMomentCapacity:
    case Kind::kShearCapacity:
    case Kind::kLengthTolerance:
    case Kind::kRotationTolerance: break;
  }
  return kMaxLength;
}

// The least magnitude of a value other than 0 (0: none).
constexpr double least(Kind k) {
  switch (measure(k)) {
    case Kind::kFactor: return kLeastFactor;
    case Kind::kModulus: return kLeastModulus;
    default: return 0.0;
  }
}

// The kind as the refusal of a negative value names it; the bound refusals
// name name(measure(k)).
constexpr const char* name(Kind k) {
  switch (k) {
    case Kind::kLength: return "a length (ft, in or m)";
    case Kind::kSize: return "a size (ft, in or m)";
    case Kind::kForce: return "a force (lb or kN, or per in or m)";
    case Kind::kMoment: return "a moment (lb-in or kN-m)";
    case Kind::kRotation: return "a rotation (radians)";
    case Kind::kFactor: return "a factor";
    case Kind::kMultiplier: return "a multiplier, ratio or resistance factor";
    case Kind::kModulus: return "a modulus (psi or kN/m2)";
    case Kind::kStress: return "a stress or strength (psf, psi or kN/m2)";
    case Kind::kUnitWeight: return "a unit weight (pcf or kN/m3)";
    case Kind::kSubgrade: return "a subgrade modulus (pci or kN/m3)";
    case Kind::kFrictionAngle: return "a friction angle (degrees)";
    case Kind::kAngle: return "an angle (degrees)";
    case Kind::kStrain: return "a strain";
    case Kind::kCurvature: return "a curvature (1/in or 1/m)";
    case Kind::kDimension: return "a section dimension (in or mm)";
    case Kind::kSectionCoord: return "a bar position in a section (in or mm)";
    case Kind::kArea: return "an area (in2 or mm2)";
    case Kind::kInertia: return "a moment of inertia (in4 or mm4)";
    case Kind::kRigidity: return "a rigidity (lb-in2 or kN-m2)";
    case Kind::kRotSpring: return "a rotational spring (lb-in or kN-m per radian)";
    case Kind::kMomentCapacity: return "a moment capacity (lb-in or kN-m)";
    case Kind::kShearCapacity: return "a shear capacity (lb or kN)";
    case Kind::kTolerance: return "a relative tolerance";
    case Kind::kLengthTolerance: return "a tolerance on lengths (in or m)";
    case Kind::kRotationTolerance: return "a tolerance on rotations (radians)";
  }
  return "";
}

// Why `x` is refused as a value of kind `k`: beyond the bound in magnitude
// (or not a number), negative where the kind has no meaning below 0, or
// other than 0 below the least magnitude. Empty when it is taken. The text
// follows the value's name: "x 1e+300 exceeds the bound of ...".
inline std::string refusal(double x, Kind k) {
  const std::string measured = name(measure(k));
  if (!(std::fabs(x) <= limit(k)))
    return "exceeds the bound of " + realText(limit(k)) + " in magnitude for " + measured + " (a typing slip?)";
  if (x < 0.0 && notNegative(k)) return std::string("must not be negative for ") + name(k);
  if (x != 0.0 && std::fabs(x) < least(k))
    return "lies below the least magnitude of " + realText(least(k)) + " (other than 0) for " + measured +
           " (a typing slip?)";
  return {};
}

}  // namespace kelmo::inbound
