// Element tangent of the cap model: the pile transformation, the drilling
// term and the springs.
#include <gtest/gtest.h>

#include "numerics/kernels.h"
#include "fecap/deck.h"
#include "fecap/element.h"
#include "fecap/tangent.h"
#include "fecap_fixture.h"
#include "run/f32.h"

namespace kelmo::test {
namespace {

using namespace kelmo::fecap;

TEST(FecapTangent, PileTransformation) {
  // d = T^T v: model v = (UX, UY, UZ, ROTX, ROTY, ROTZ) = (1..6) is, in the
  // pile group's axes, X = -UZ, Y = UY, Z = UX, about X = -ROTZ,
  // about Y = -ROTX (ROTX is the slope dw/dx), about Z = ROTY.
  const auto T = PILEXFORM();
  std::array<double, 36> Tt{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) Tt[static_cast<std::size_t>(j * 6 + i)] = T[static_cast<std::size_t>(i * 6 + j)];
  const double v[6] = {1, 2, 3, 4, 5, 6};
  double d[6], back[6];
  MATVEC6(d, Tt.data(), v, 1);
  const double want[6] = {-3, 2, 1, -6, -4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], want[i]) << i;
  MATVEC6(back, T.data(), d, 1);  // T is orthogonal
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], v[i]);
}

std::unique_ptr<SlabModel> readModel(const DeckSpec& d) {
  auto m = std::make_unique<SlabModel>();
  FreeReader in = FreeReader::fromText(d.text(), "deck", kStatusModel);
  ModelFiles f;
  readDeckHead(in, *m, f);
  SLABREAD(in, *m, f);
  return m;
}

TEST(FecapTangent, DrillingTermAndNodalSprings) {
  // Two 8-node elements side by side; a nodal spring on a node they share
  // and two springs on one corner node.
  DeckSpec d;
  d.mesh = Mesh::rect(2, 1, 0, 2, 0, 1);
  d.E = 1000, d.nu = 0.25, d.t = 0.1;
  const int shared = d.mesh.nodeAt(1, 0), corner = d.mesh.nodeAt(0, 0);
  d.nodalStiff.push_back(std::to_string(shared) + DeckSpec::vals({1, 2, 3, 4, 5, 6}));
  d.nodalStiff.push_back(std::to_string(corner) + DeckSpec::vals({10, 0, 0, 0, 0, 0}));
  d.nodalStiff.push_back(std::to_string(corner) + DeckSpec::vals({5, 0, 0, 0, 0, 0}));
  auto m = readModel(d);
  const int n = m->nvar(), nevab = m->ctl.NEVAB;
  std::vector<double> u(static_cast<std::size_t>(n), 0.0), zero(static_cast<std::size_t>(n), 0.0),
      res(static_cast<std::size_t>(nevab * 2), 0.0), estiff;
  std::vector<ElemRecord> rec;
  u[static_cast<std::size_t>(6 * (corner - 1))] = 0.1;  // UX of the corner
  STIFFASM(*m, u, zero, res, estiff, rec, nullptr, nullptr, 1);
  auto K = [&](int e, int r, int c) { return estiff[static_cast<std::size_t>(e * nevab * nevab + c * nevab + r)]; };
  // Drilling: kd = Ip G / t with the shape values of the last 2 x 2 point
  // (negative at local nodes 1, 2, 4). Ip of a unit square = 1/6 (a^2/2 by
  // the rule of single-precision positions).
  const double a = f32(0.577350269189626), G = 1000 * 0.5 / 1.25, kd = (a * a / 2) * G / 0.1;
  const double shapeAt[8] = {-(1 - a) * (1 - a) * (1 + 2 * a) / 4, -(1 - a * a) / 4, (1 + a) * (1 + a) * (2 * a - 1) / 4,
                             -(1 - a * a) / 4, (1 - a * a) * (1 - a) / 2, (1 + a) * (1 - a * a) / 2,
                             (1 - a * a) * (1 + a) / 2, (1 - a) * (1 - a * a) / 2};
  for (int ln = 0; ln < 8; ++ln) {
    // Element 2: no spring (the shared node's acted in element 1).
    EXPECT_NEAR(K(1, 6 * ln + 5, 6 * ln + 5), shapeAt[ln] * kd, 1e-12 * kd) << "local node " << ln + 1;
    for (int c = 0; c < nevab; ++c) {
      if (c != 6 * ln + 5) {
        EXPECT_EQ(K(1, 6 * ln + 5, c), 0.0);
      }
    }
  }
  EXPECT_LT(K(1, 5, 5), 0.0);
  // The shared node's spring acts once, in element 1 (local node 2).
  const double membrane = K(1, 0, 0);  // element 2's own UX term at its local node 1 (the shared node)
  EXPECT_NEAR(K(0, 6, 6) - membrane, 1.0, 1e-9);
  EXPECT_NEAR(K(0, 11, 11) - shapeAt[1] * kd, 6.0, 1e-9);
  // Both springs on the corner act; the residual carries -(k u).
  const double e1corner = K(0, 0, 0) - membrane;
  EXPECT_NEAR(e1corner, 15.0, 1e-9);
  EXPECT_NEAR(res[0], -K(0, 0, 0) * 0.1, 1e-12);
}

}  // namespace
}  // namespace kelmo::test
