// A fine cap mesh converges as the coarse one does: the rotations of a cap
// under vertical and lateral load are round-off, and the rotational test
// must see them so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fecap/capdeck.h"
#include "fecap/model.h"
#include "fecap/slabrun.h"
#include "fecap_fixture.h"

namespace kelmo::test {
namespace {

using namespace kelmo::fecap;

// A 10 x 10 x 3 ft cap with E = 1e9 psi (rigid in effect) on four linear
// piles at (+-36, +-36) in, 480 kips down and 64 kips along Y at the origin,
// in one load step. Its rotations are round-off: in the 30 x 30 mesh the
// second iteration leaves a rotation error above the tolerance (R = 2.4e-9
// against RU = 1.8e-5), which the guard sees as round-off.
CapDeckInput stiffCap(int n) {
  CapDeckInput in;
  in.load = {480000, 64000, 0, 0, 0, 0};
  in.NX = in.NY = n;
  in.E = 1e9, in.nu = 0.2;
  in.length = in.width = 120, in.thickness = 36;
  in.firstStep = 1, in.minStep = 0.01, in.maxIter = 100, in.tol = 0.01;
  for (double y : {36.0, -36.0})
    for (double z : {36.0, -36.0}) in.piles.push_back({0.5, y, z, 0, 1.5707963267948966, 0, 2});
  return in;
}

// The displacement of the node at the origin after the last step.
struct CapResult {
  std::array<double, 6> origin{};
  int iterations = 0;  // of the one step
};

CapResult solve(int n) {
  const CapDeckInput in = stiffCap(n);
  ModelRun r;
  writeCapDecks(r.t.dir().string(), CAPDECK(in));
  LinearPiles piles({2e5, 1e4, 1e4, 0, 0, 0});
  r.res = SLABRUN(r.t.dir().string(), &piles, &r.err);
  EXPECT_EQ(r.res.status, 0) << r.res.message;
  EXPECT_FALSE(r.res.partial);
  EXPECT_EQ(r.res.converged, 1);
  CapResult out;
  const CapMesh mesh = capMesh(in);
  for (std::size_t k = 0; k < mesh.xy.size(); ++k)
    if (mesh.xy[k][0] == 0.0 && mesh.xy[k][1] == 0.0) out.origin = r.lastBlock().at(static_cast<int>(k) + 1);
  const std::string log = r.steplog();
  for (auto at = log.find("ITER ="); at != std::string::npos; at = log.find("ITER =", at + 1)) ++out.iterations;
  return out;
}

TEST(FecapFineMesh, ThirtyByThirtyConvergesAsTheCoarseMesh) {
#ifdef KELMO_SANITIZED_BUILD
  // The 30 x 30 frontal solutions take seconds optimized, minutes in the
  // unoptimized sanitizer build.
  GTEST_SKIP() << "30 x 30 mesh: too slow for the sanitizer build";
#endif
  const CapResult coarse = solve(2);
  const CapResult fine = solve(30);
  // Rigid-cap values: 480000 / (4 x 2e5) = 0.6 in down (model z = -X),
  // 64000 / (4 x 1e4) = 1.6 in along Y (model y).
  EXPECT_NEAR(-coarse.origin[UZ], 0.6, 1e-4);
  EXPECT_NEAR(coarse.origin[UY], 1.6, 1e-4);
  for (int k : {UX, UY, UZ}) EXPECT_NEAR(fine.origin[static_cast<std::size_t>(k)], coarse.origin[static_cast<std::size_t>(k)], 1e-4) << k;
  for (int k : {ROTX, ROTY, ROTZ}) EXPECT_NEAR(fine.origin[static_cast<std::size_t>(k)], coarse.origin[static_cast<std::size_t>(k)], 1e-7) << k;
  // Linear piles: the second iteration's increment is round-off, and the
  // step converges there.
  EXPECT_EQ(coarse.iterations, 2);
  EXPECT_EQ(fine.iterations, 2);
}

}  // namespace
}  // namespace kelmo::test
