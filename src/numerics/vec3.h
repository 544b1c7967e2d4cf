// Small routines on the 3-vectors of the plane cap solver: vertical (X),
// horizontal (Y), rotation or moment about Z. Components 1-2 are the
// translations, component 3 the rotation. Pure functions, usable on any
// thread; MATVEC3 (the 3x3 product) is in cap/kernels.h.
#pragma once

#include <span>

namespace kelmo {

// Translation norm sqrt(c1^2 + c2^2) and rotation magnitude |c3|.
void VEC3NORMS(std::span<const double, 3> c, double& transNorm, double& rotMag);

// Largest translation magnitude max(|c1|, |c2|) and rotation magnitude |c3|.
void VEC3MAXABS(std::span<const double, 3> c, double& transMax, double& rotMag);

// dst := src (three doubles).
void VEC3COPY(std::span<const double, 3> src, std::span<double, 3> dst);

}  // namespace kelmo
