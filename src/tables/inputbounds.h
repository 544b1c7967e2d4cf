// Magnitude bounds of the real values of the input data file. A value beyond
// its bound lies far past any foundation in every unit system (feet, inches
// and pounds, or metres and kilonewtons) and can only be a typing slip: the
// reader refuses it, so that no product of input values overflows and no
// report prints a field it cannot hold a sane result in.
#pragma once

namespace kelmo::inbound {

// The kinds of bounded value.
enum class Kind {
  kLength,   // lengths and positions: ft, in or m (cap size, coordinates, depths, displacements)
  kForce,    // forces and forces per length: lb, kN, lb/in, kN/m
  kMoment,   // moments and torques: lb·in, kN·m
  kRotation, // rotations: radians
  kFactor,   // load, scale, combination and multiplying factors, estimation values
  kModulus,  // moduli of the cap plate: psi, kN/m²
};

constexpr double kMaxLength = 1.0e5;
constexpr double kMaxForce = 1.0e12;
constexpr double kMaxMoment = 1.0e15;
constexpr double kMaxRotation = 1.0e3;
constexpr double kMaxFactor = 1.0e6;
constexpr double kMaxModulus = 1.0e15;

constexpr double limit(Kind k) {
  switch (k) {
    case Kind::kLength: return kMaxLength;
    case Kind::kForce: return kMaxForce;
    case Kind::kMoment: return kMaxMoment;
    case Kind::kRotation: return kMaxRotation;
    case Kind::kFactor: return kMaxFactor;
    case Kind::kModulus: return kMaxModulus;
  }
  return kMaxLength;
}

// The kind as the refusal names it.
constexpr const char* name(Kind k) {
  switch (k) {
    case Kind::kLength: return "a length (ft, in or m)";
    case Kind::kForce: return "a force (lb or kN, or per in or m)";
    case Kind::kMoment: return "a moment (lb-in or kN-m)";
    case Kind::kRotation: return "a rotation (radians)";
    case Kind::kFactor: return "a factor";
    case Kind::kModulus: return "a modulus (psi or kN/m2)";
  }
  return "";
}

}  // namespace kelmo::inbound
