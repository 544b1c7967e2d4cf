// The criterion codes of the soil layers (LAYCODE): which p-y curve a layer
// gives, and with it which soil properties the layer carries and how the
// axial curves class its soil. A code outside 1 .. 14 is read as soft clay by
// the p-y curves.
#pragma once

namespace kelmo {

enum class PyCode : int {
  kSoftClay = 1,
  kStiffClayFreeWater = 2,
  kStiffClayNoWater = 3,
  kSand = 4,
  kUserCurves = 5,  // user-defined p-y curves
  kVuggyLimestone = 6,
  kSilt = 7,
  kApiSand = 8,
  kWeakRock = 9,
  kStiffClayK = 10,  // stiff clay without free water, with initial k
  kLiqSand = 11,     // liquefied sand
  kElastic = 12,     // elastic subgrade
  kSoftClayJ = 13,   // soft clay with user J
  kModSoftClayK = 14,  // modified soft clay with initial k
};

inline constexpr int kPyCodeFirst = 1;
inline constexpr int kPyCodeLast = 14;

constexpr int pyCodeValue(PyCode c) { return static_cast<int>(c); }

// Code `code` is one of `codes`.
template <class... Codes>
constexpr bool pyCodeIn(int code, Codes... codes) {
  return ((code == pyCodeValue(codes)) || ...);
}

// A code of a criterion (1 .. 14).
constexpr bool isKnownPyCode(int code) { return code >= kPyCodeFirst && code <= kPyCodeLast; }

// Layers with an undrained cohesion and a strain at half the maximum stress:
// the clays and silt.
constexpr bool hasCohesionAndE50(int code) {
  return pyCodeIn(code, PyCode::kSoftClay, PyCode::kStiffClayFreeWater, PyCode::kStiffClayNoWater, PyCode::kSilt,
                  PyCode::kStiffClayK, PyCode::kSoftClayJ, PyCode::kModSoftClayK);
}

// Layers with a friction angle: sand, silt and API sand.
constexpr bool hasFrictionAngle(int code) { return pyCodeIn(code, PyCode::kSand, PyCode::kSilt, PyCode::kApiSand); }

// Rock layers, with a uniaxial compressive strength.
constexpr bool isRockCode(int code) { return pyCodeIn(code, PyCode::kVuggyLimestone, PyCode::kWeakRock); }

// Layers with a p-y modulus constant k (with its defaults).
constexpr bool hasPyModulus(int code) {
  return pyCodeIn(code, PyCode::kStiffClayFreeWater, PyCode::kSand, PyCode::kSilt, PyCode::kApiSand,
                  PyCode::kStiffClayK, PyCode::kModSoftClayK);
}

// Layers whose default k differs under cyclic loading.
constexpr bool hasCyclicPyModulus(int code) {
  return pyCodeIn(code, PyCode::kStiffClayFreeWater, PyCode::kSilt, PyCode::kStiffClayK, PyCode::kModSoftClayK);
}

// Layers with a user J factor.
constexpr bool hasJFactor(int code) { return pyCodeIn(code, PyCode::kSoftClayJ, PyCode::kModSoftClayK); }

// The clays of the axial curves: codes 1, 2, 3, 10, 13 and 14, and every code
// below 1.
constexpr bool isClayCode(int code) {
  return code <= pyCodeValue(PyCode::kStiffClayNoWater) ||
         pyCodeIn(code, PyCode::kStiffClayK, PyCode::kSoftClayJ, PyCode::kModSoftClayK);
}

// The sand class of the driven-pile tip curves: the soils with a friction
// angle, weak rock, liquefied sand, the elastic subgrade and every code above
// 14.
constexpr bool hasSandTipShape(int code) {
  return hasFrictionAngle(code) || pyCodeIn(code, PyCode::kWeakRock, PyCode::kLiqSand, PyCode::kElastic) ||
         code > kPyCodeLast;
}

}  // namespace kelmo
