/*
 * Norms, largest magnitudes and a copy for plane-cap 3-vectors, always treating components 1-2 as
 * the translation and component 3 as the rotation.
 */
#include "numerics/vec3.h"

#include <cmath>

namespace kelmo {

void VEC3NORMS(std::span<const double, 3> c, double& transNorm, double& rotMag) {
  transNorm = std::sqrt(c[0] * c[0] + c[1] * c[1]);
  rotMag = std::sqrt(c[2] * c[2]);
}

void VEC3MAXABS(std::span<const double, 3> c, double& transMax, double& rotMag) {
  const double a1 = std::fabs(c[0]);
  const double a2 = std::fabs(c[1]);
  transMax = a2 > a1 ? a2 : a1;
  rotMag = std::fabs(c[2]);
}

void VEC3COPY(std::span<const double, 3> src, std::span<double, 3> dst) {
  // Reading all three values before writing keeps the copy correct even when dst overlaps src.
  const double s0 = src[0], s1 = src[1], s2 = src[2];
  dst[0] = s0;
  dst[1] = s1;
  dst[2] = s2;
}

}  // namespace kelmo
