// The cap model run through SLABRUN on small decks: hand checks of beams and
// plates, patch tests, injected linear piles and the pseudo-time stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "fecap/model.h"
#include "run/f32.h"
#include "fecap_fixture.h"

namespace kelmo::test {
namespace {

// A strip clamped at x = 0 (all freedoms of its three end nodes).
DeckSpec cantilever(int nx) {
  DeckSpec d = clampedAtXZero(Mesh::rect(nx, 1, 0, 10, 0, 1));
  d.E = 1e6, d.nu = 0.0, d.t = 0.5;
  return d;
}

TEST(FecapSlabRun, CantileverStripTipLoad) {
  // w = PL^3/3EI + PL/(kGA), slope PL^2/2EI, P = 1, L = 10, b = 1, t = 0.5.
  for (int nx : {5, 10})
    for (bool edge : {false, true}) {
      SCOPED_TRACE("nx " + std::to_string(nx) + (edge ? " edge load" : " nodal loads"));
      DeckSpec d = cantilever(nx);
      if (edge) {
        d.edgeLoads.push_back(std::to_string(nx) + " 2 3" + DeckSpec::vals({1, 1, 1}));
      } else {
        d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 0)) + DeckSpec::vals({0, 0, 1.0 / 6, 0, 0, 0}));
        d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 0.5)) + DeckSpec::vals({0, 0, 2.0 / 3, 0, 0, 0}));
        d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 1)) + DeckSpec::vals({0, 0, 1.0 / 6, 0, 0, 0}));
      }
      ModelRun r;
      ASSERT_EQ(r.run(d.text()).status, 0) << r.res.message;
      const auto disp = r.lastBlock();
      for (double y : {0.0, 0.5, 1.0}) {
        const auto& tip = disp.at(d.mesh.nodeAt(10, y));
        EXPECT_NEAR(tip[fecap::UZ], 0.0320480, 5e-7);
        EXPECT_NEAR(tip[fecap::ROTX], 0.00480, 5e-8);
        EXPECT_NEAR(tip[fecap::ROTY], 0.0, 1e-9);
      }
      // Equilibrium: the reactions of the clamped nodes carry the load.
      const auto react = r.lastBlock("REACTIONS");
      double fz = 0, my = 0;
      for (int n : d.mesh.nodesWhere([](double x, double) { return x == 0.0; })) {
        fz += react.at(n)[fecap::UZ];
        my += react.at(n)[fecap::ROTX];
      }
      EXPECT_NEAR(fz, -1.0, 1e-5);
      EXPECT_NEAR(std::fabs(my), 10.0, 1e-4);
    }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

using fecap::ROTX;
using fecap::ROTY;
using fecap::UZ;

// A stiff square plate (2 x 2 elements on +-2) on springs of 1000 at its
// corners (UX, UY, UZ), loaded by P = 400 on UZ at a point: it moves as a
// rigid body.
TEST(FecapSlabRun, StiffPlateOnCornerSprings) {
  struct Case {
    double px, py;
    double wCorner[4];  // at (-2,-2), (2,-2), (2,2), (-2,2)
    double wCentre, rotx, roty;
  };
  const Case cases[] = {
      {1, 0, {0.05, 0.15, 0.15, 0.05}, 0.1, 0.025, 0.0},
      {1, 1, {0.0, 0.1, 0.2, 0.1}, 0.1, 0.025, 0.025},  // the centre of an element
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("load at (" + std::to_string(c.px) + ", " + std::to_string(c.py) + ")");
    DeckSpec d;
    d.mesh = Mesh::rect(2, 2, -2, 2, -2, 2);
    d.E = 1e10, d.t = 1, d.nu = 0.3;
    const double corners[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    for (const auto& p : corners)
      d.nodalStiff.push_back(std::to_string(d.mesh.nodeAt(p[0], p[1])) + DeckSpec::vals({1000, 1000, 1000, 0, 0, 0}));
    d.concLoads.push_back(DeckSpec::vals({c.px, c.py, 0, 0, 400, 0, 0, 0}));
    ModelRun r;
    ASSERT_EQ(r.run(d.text()).status, 0) << r.res.message;
    const auto disp = r.lastBlock();
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(disp.at(d.mesh.nodeAt(corners[i][0], corners[i][1]))[UZ], c.wCorner[i], 1e-6) << "corner " << i;
    const auto& mid = disp.at(d.mesh.nodeAt(0, 0));
    EXPECT_NEAR(mid[UZ], c.wCentre, 1e-6);
    EXPECT_NEAR(mid[ROTX], c.rotx, 1e-7);
    EXPECT_NEAR(mid[ROTY], c.roty, 1e-7);
  }
}

// Values of the listing's stress block: per Gauss point the 8 components.
std::vector<std::array<double, 8>> gaussStresses(const std::string& listing) {
  std::vector<std::array<double, 8>> out;
  std::istringstream in(listing.substr(listing.rfind("          STRESSES\n")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("MAXIMUM STRESSES") != std::string::npos) break;
    std::istringstream ls(line);
    int k;
    double x, y;
    std::array<double, 8> v;
    if (ls >> k >> x >> y >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7]) out.push_back(v);
  }
  return out;
}

// Patch tests: boundary nodes prescribed by a linear membrane field and a
// constant-curvature plate field; every interior node and every Gauss point
// must take the exact values. The membrane runs on a distorted mesh, the
// plate (whose quadratic w an 8-node element holds exactly only on affine
// elements) on a skewed mesh of unequal parallelograms.
TEST(FecapSlabRun, PatchTests) {
  const double E = 1000, nu = 0.25, t = 0.2;
  const double a1 = 1e-3, a2 = 0.5e-3, b1 = 0.3e-3, b2 = -0.4e-3;  // u = a1 x + a2 y, v = b1 x + b2 y
  const double al = 1e-3, be = 0.5e-3, ga = -0.8e-3;                // thx = al x + be y, thy = be x + ga y
  struct Case {
    const char* name;
    bool plate;
    std::function<std::array<double, 2>(double, double)> move;
    int nnode = 8, ngaus = 2;
  };
  auto g = [](double x) { return x <= 1 ? 0.8 * x : 0.8 + 1.2 * (x - 1); };
  auto h = [](double y) { return y <= 1 ? 1.3 * y : 1.3 + 0.7 * (y - 1); };
  const auto distort = [](double x, double y) {
    if (x == 1 && y == 1) return std::array<double, 2>{1.15, 0.8};
    return std::array<double, 2>{x, y};
  };
  const auto skew = [&](double x, double y) { return std::array<double, 2>{g(x) + 0.3 * h(y), h(y) + 0.1 * g(x)}; };
  // The 9-node element under the 3 x 3 rule has a Gauss point on its centre
  // node: the node takes that point's values.
  const Case cases[] = {
      {"membrane, distorted mesh", false, distort},
      {"membrane, distorted 4-node mesh", false, distort, 4, 2},
      {"membrane, distorted 9-node mesh, 3x3 rule", false, distort, 9, 3},
      {"membrane and plate, skewed mesh", true, skew},
      {"membrane and plate, skewed 9-node mesh, 3x3 rule", true, skew, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckSpec d;
    d.mesh = Mesh::rect(2, 2, 0, 2, 0, 2, c.nnode);
    d.ngaus = c.ngaus;
    const std::vector<int> boundary = d.mesh.nodesWhere([](double x, double y) { return x == 0 || x == 2 || y == 0 || y == 2; });
    d.mesh.moveCorners(c.move);
    d.E = E, d.nu = nu, d.t = t;
    auto field = [&](int node) {
      const double x = d.mesh.xy[static_cast<std::size_t>(node - 1)][0], y = d.mesh.xy[static_cast<std::size_t>(node - 1)][1];
      std::array<double, 6> v{a1 * x + a2 * y, b1 * x + b2 * y, 0, 0, 0, 0};
      if (c.plate) {
        v[2] = al * x * x / 2 + be * x * y + ga * y * y / 2;
        v[3] = al * x + be * y;
        v[4] = be * x + ga * y;
      }
      return v;
    };
    for (int n : boundary) d.fix(n, "111111", field(n));
    ModelRun r;
    ASSERT_EQ(r.run(d.text()).status, 0) << r.res.message;
    const auto disp = r.lastBlock();
    for (int n = 1; n <= d.mesh.npoin(); ++n)
      for (int k = 0; k < 5; ++k)  // the listing's 6 digits
        EXPECT_NEAR(disp.at(n)[k], field(n)[k], 5e-6 * std::fabs(field(n)[k]) + 1e-12)
            << "node " << n << " freedom " << k + 1;
    const double cm = E / (1 - nu * nu);
    const double ex = a1, ey = b2, gxy = a2 + b1;
    const double D = t * t * t * E / (12 * (1 - nu * nu));
    const double kx = c.plate ? -al : 0, ky = c.plate ? -ga : 0, kxy = c.plate ? -2 * be : 0;
    const double want[8] = {cm * (ex + nu * ey), cm * (ey + nu * ex), cm * (1 - nu) / 2 * gxy,
                            D * (kx + nu * ky),  D * (ky + nu * kx),  D * (1 - nu) / 2 * kxy, 0, 0};
    const auto sig = gaussStresses(r.listing());
    ASSERT_EQ(sig.size(), 4u * c.ngaus * c.ngaus);
    for (const auto& s : sig)
      for (int k = 0; k < 8; ++k) EXPECT_NEAR(s[k], want[k], 2e-5 * std::fabs(want[k]) + 1e-12) << "component " << k + 1;
    // The nodal means of the result file (4 digits) are the same constants.
    std::istringstream res(r.result());
    std::string line;
    int nodes = 0;
    while (std::getline(res, line)) {
      std::istringstream ls(line);
      int label;
      double v[14];
      if (!(ls >> label)) continue;
      bool ok = true;
      for (double& x : v) ok = ok && static_cast<bool>(ls >> x);
      if (!ok) continue;
      ++nodes;
      for (int k = 0; k < 8; ++k) EXPECT_NEAR(v[6 + k], want[k], 2e-4 * std::fabs(want[k]) + 1e-12) << "node " << label;
    }
    EXPECT_EQ(nodes, d.mesh.npoin());  // 5 digits
  }
}

// A stiff 4 x 4 cap on four linear piles (axial 2e5, lateral 1e4) at
// (+-1.5, +-1.5), under V = 4000, MY = 300, MZ = 600 at the origin, written
// as the model load T (F1, F2, F3, 0, F5, F6) = (0, 0, -4000, -300, 600, 0).
DeckSpec pileCap() {
  DeckSpec d;
  d.mesh = Mesh::rect(4, 4, -2, 2, -2, 2);
  d.E = 3e10, d.t = 1.5, d.nu = 0.2;
  d.concLoads.push_back(DeckSpec::vals({0, 0, 0, 0, -4000, -300, 600, 0}));
  for (double z : {1.5, -1.5})
    for (double y : {1.5, -1.5}) d.pilePts.push_back(DeckSpec::vals({z, y}));
  d.pilesw = 1;
  return d;
}

TEST(FecapSlabRun, LinearPilesUnderAStiffCap) {
  fecap::LinearPiles piles({2e5, 1e4, 1e4, 0, 0, 0});
  DeckSpec d = pileCap();
  ModelRun r;
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  const auto o = r.lastBlock().at(d.mesh.nodeAt(0, 0));
  // The cap is stiff, not rigid: its bending adds about 1e-4 of the values.
  EXPECT_NEAR(o[UZ], -0.005, 0.005 * 2e-4);
  EXPECT_NEAR(o[ROTX], -1.6667e-4, 1.6667e-4 * 2e-4);
  EXPECT_NEAR(o[ROTY], 3.3333e-4, 3.3333e-4 * 2e-4);
  // The final pass: head displacement along X and the axial reaction of each
  // pile (Z = model x, Y = model y): R = 1000 + 33.33 Z - 66.67 Y.
  const auto dd2 = r.traceLines("DD2  "), fff = r.traceLines("FFF  ");
  ASSERT_EQ(fff.size(), 4u);
  const double want[4] = {950, 1150, 850, 1050};  // (Z, Y) = (1.5, 1.5), (1.5, -1.5), (-1.5, 1.5), (-1.5, -1.5)
  double sum = 0;
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(-fff[static_cast<std::size_t>(p)][0], want[p], 0.05) << "pile " << p + 1;
    sum += fff[static_cast<std::size_t>(p)][0];
  }
  EXPECT_NEAR(sum, -4000, 1e-6);
  // The last DD2 lines are those of the final pass: X displacement = -UZ.
  EXPECT_NEAR(dd2.back()[0], 1050.0 / 2e5, 1e-7);
}

// Pseudo time: DT 0.3 ends its steps at 0.3, 0.6, 0.9 and 1.0; a linear
// model's displacement grows with the load factor.
TEST(FecapSlabRun, PseudoTimeSteps) {
  DeckSpec d = cantilever(5);
  d.edgeLoads.push_back("5 2 3" + DeckSpec::vals({1, 1, 1}));
  d.dt = 0.3, d.dtmin = 0.01;
  ModelRun r;
  ASSERT_EQ(r.run(d.text()).status, 0);
  EXPECT_EQ(r.res.converged, 4);
  EXPECT_FALSE(r.res.partial);
  const std::string log = r.steplog();
  for (const char* s : {"STEP     1   TCUR   =    0.3000  DT =     0.3000", "STEP     2   TCUR   =    0.6000",
                        "STEP     3   TCUR   =    0.9000", "STEP     4   TCUR   =    1.0000  DT =     0.3000"})
    EXPECT_NE(log.find(s), std::string::npos) << s;
  EXPECT_EQ(log.find("STEP     5"), std::string::npos);
  // Result file: header once, four step blocks, the end line.
  std::istringstream in(r.result());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const int npoin = d.mesh.npoin();
  ASSERT_EQ(static_cast<int>(lines.size()), 3 + 4 * (1 + npoin) + 1);
  EXPECT_EQ(lines[0], "STEP_DATA");
  EXPECT_EQ(lines[1], "14");
  EXPECT_EQ(lines[2], "UX UY UZ ROTX ROTY ROTZ SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ");
  EXPECT_EQ(lines[3], "STEP       1");
  EXPECT_EQ(lines[3 + 3 * (1 + npoin)], "STEP       4");
  EXPECT_EQ(lines.back(), "END_STEP_DATA");
  const auto tip = r.lastBlock().at(d.mesh.nodeAt(10, 0.5));
  EXPECT_NEAR(tip[UZ], 0.0320480, 5e-7);

  // TINI + DT > TEND: no step; the result file holds only the end line.
  d.dt = 1.5;
  ModelRun none;
  ASSERT_EQ(none.run(d.text()).status, 0);
  EXPECT_EQ(none.result(), "END_STEP_DATA\n");
  EXPECT_EQ(none.res.converged, 0);
}

// Piles whose solution fails beyond a head settlement: a failed attempt is
// retried from the last converged time with half its span (never going
// back behind it) down to DTMIN, then the model stops with partial load.
class FailingPiles : public fecap::LinearPiles {
 public:
  FailingPiles(double limit) : LinearPiles({2e5, 1e4, 1e4, 0, 0, 0}), limit_(limit) {}
  fecap::PileResult forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) override {
    if (d[0] > limit_) return fecap::PileResult::Failed;
    return LinearPiles::forces(p, d, f);
  }

 private:
  double limit_;
};

TEST(FecapSlabRun, FailedAttemptsHalveTheSpanFromTheLastConvergedTime) {
  DeckSpec d = pileCap();
  d.concLoads[0] = DeckSpec::vals({0, 0, 0, 0, -4000, 0, 0, 0});  // 0.005 at every pile
  d.dt = 0.3, d.dtmin = 0.01;
  FailingPiles piles(0.96 * 0.005);
  ModelRun r;
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  EXPECT_TRUE(r.res.partial);
  EXPECT_NEAR(r.res.lambda, 0.95, 1e-12);
  const std::string log = r.steplog();
  const char* attempts[] = {"TCUR   =    0.9000  DT =     0.3000", "TCUR   =    1.0000  DT =     0.3000",
                            "TCUR   =    0.9500  DT =     0.0500", "TCUR   =    1.0000  DT =     0.0500",
                            "TCUR   =    0.9750  DT =     0.0250", "TCUR   =    0.9625  DT =     0.0125",
                            "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"};
  std::size_t at = 0;
  for (const char* a : attempts) {
    at = log.find(a, at);
    ASSERT_NE(at, std::string::npos) << a;
  }
  EXPECT_NE(log.find(" PILE    1: NO PILE-HEAD SOLUTION, STEP ATTEMPT FAILED"), std::string::npos);
  // The final pass runs on the last converged state (load factor 0.95).
  const auto fff = r.traceLines("FFF  ");
  ASSERT_EQ(fff.size(), 4u);
  EXPECT_NEAR(fff[0][0], -950, 1e-3);
}


// Piles whose forces beyond a head settlement are not finite (an overflow in
// the pile solution): the step attempt fails before anything of it is
// printed, as for a pile without a solution, and the model stops at the
// minimum increment with its last converged step.
class OverflowingPiles : public fecap::LinearPiles {
 public:
  explicit OverflowingPiles(double limit) : LinearPiles({2e5, 1e4, 1e4, 0, 0, 0}), limit_(limit) {}
  fecap::PileResult forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) override {
    const fecap::PileResult r = LinearPiles::forces(p, d, f);
    if (d[0] > limit_) f[0] = std::numeric_limits<double>::quiet_NaN(), f[1] = HUGE_VAL;
    return r;
  }

 private:
  double limit_;
};

TEST(FecapSlabRun, NonFiniteValuesFailTheStepAttempt) {
  DeckSpec d = pileCap();
  d.concLoads[0] = DeckSpec::vals({0, 0, 0, 0, -4000, 0, 0, 0});  // 0.005 at every pile
  d.dt = 0.3, d.dtmin = 0.01;
  OverflowingPiles piles(0.96 * 0.005);
  ModelRun r;
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  EXPECT_TRUE(r.res.partial);
  EXPECT_NEAR(r.res.lambda, 0.95, 1e-12);
  const std::string log = r.steplog();
  EXPECT_NE(log.find(" ITERATION    2: VALUES BEYOND THE RANGE OF THE ARITHMETIC IN THE TANGENT, STEP ATTEMPT FAILED"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"), std::string::npos);
  for (const std::string& text : {log, r.trace(), r.listing(), r.result()})
    for (const char* bad : {"NaN", "Infinity", " Inf ", "-Inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;
  // The final pass runs on the last converged state (load factor 0.95).
  const auto fff = r.traceLines("FFF  ");
  ASSERT_EQ(fff.size(), 4u);
  EXPECT_NEAR(fff[0][0], -950, 1e-3);
}

// The final head-force pass is marked for the piles (their warnings are
// recorded in it only): begun once after the last step, with every pile's
// forces inside it, and ended.
class PassPiles : public fecap::LinearPiles {
 public:
  PassPiles() : LinearPiles({2e5, 1e4, 1e4, 0, 0, 0}) {}
  fecap::PileResult stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev, int it,
                              std::array<double, 36>& K) override {
    events.push_back(inPass ? "stiffness in the pass" : "stiffness");
    return LinearPiles::stiffness(p, d, dPrev, it, K);
  }
  fecap::PileResult forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) override {
    if (inPass) events.push_back("pass forces " + std::to_string(p));
    return LinearPiles::forces(p, d, f);
  }
  void beginFinalPass() override {
    events.push_back("begin");
    inPass = true;
  }
  void endFinalPass() override {
    events.push_back("end");
    inPass = false;
  }
  bool inPass = false;
  std::vector<std::string> events;
};

TEST(FecapSlabRun, TheFinalPassIsMarkedForThePiles) {
  DeckSpec d = pileCap();
  d.dt = 0.5, d.dtmin = 0.1;
  PassPiles piles;
  ModelRun r;
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  ASSERT_GE(piles.events.size(), 6u);
  const std::vector<std::string> tail(piles.events.end() - 6, piles.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"begin", "pass forces 1", "pass forces 2", "pass forces 3",
                                            "pass forces 4", "end"}));
  for (std::size_t k = 0; k + 6 < piles.events.size(); ++k) EXPECT_EQ(piles.events[k], "stiffness") << k;
}

// The step log is written through: while the model runs, the records of
// its earlier steps are already in the file (a long run can be followed).
class LogReadingPiles : public fecap::LinearPiles {
 public:
  explicit LogReadingPiles(std::filesystem::path log) : LinearPiles({2e5, 1e4, 1e4, 0, 0, 0}), log_(std::move(log)) {}
  fecap::PileResult stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev, int it,
                              std::array<double, 36>& K) override {
    std::ifstream in(log_, std::ios::binary);
    seen.push_back(lfText(std::string(std::istreambuf_iterator<char>(in), {})));
    return LinearPiles::stiffness(p, d, dPrev, it, K);
  }
  std::vector<std::string> seen;

 private:
  std::filesystem::path log_;
};

TEST(FecapSlabRun, StepLogIsWrittenThrough) {
  DeckSpec d = pileCap();
  d.dt = 0.5, d.dtmin = 0.1;
  ModelRun r;
  LogReadingPiles piles(r.t.dir() / "fecap-steps.out");
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  // Two steps of two iterations, four piles each: the last call (step 2,
  // iteration 2) finds step 1 whole and step 2's first iteration.
  ASSERT_EQ(piles.seen.size(), 16u);
  const std::string& last = piles.seen.back();
  const std::string whole = r.steplog();
  const std::size_t step2 = whole.find("STEP     2");
  ASSERT_NE(step2, std::string::npos);
  const std::size_t iter1 = whole.find("ITER =    1", step2);
  ASSERT_NE(iter1, std::string::npos);
  const std::size_t iter1End = whole.find("\n", whole.find("\n", iter1) + 1) + 1;  // its two lines
  EXPECT_EQ(last, whole.substr(0, iter1End));
}
}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

TEST(FecapSlabRun, IterationTest) {
  const double tol = f32(1e-4);
  struct Case {
    const char* name;
    double d, r, u, ru, rhs, rrhs;
    double err1, err2;
    bool converged;
  };
  const Case cases[] = {
      {"small errors", 1e-6, 1e-7, 1, 0.01, 5, 5, 1e-6, 1e-5, true},
      {"translation too large", 1e-3, 0, 1, 0, 5, 5, 1e-3, 0, false},
      {"zero increment with zero step", 0, 0, 0, 0, 5, 5, 0, 0, true},
      {"no step displacement: ERR1 is D", 0.5, 0, 0, 0, 5, 5, 0.5, 0, true},
      {"no step rotation: ERR2 is R", 0, 0.3, 1, 0, 5, 5, 0, 0.3, true},
      {"rotation too large", 0, 0.3, 1, 1, 5, 5, 0, 0.3, false},
      {"balanced rotations", 0, 0.3, 1, 1, 5, 1e-11, 0, 0.3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = fecap::testIteration(c.d, c.r, c.u, c.ru, c.rhs, c.rrhs, tol);
    EXPECT_DOUBLE_EQ(t.err1, c.err1);
    EXPECT_DOUBLE_EQ(t.err2, c.err2);
    EXPECT_EQ(t.converged, c.converged);
  }
}

// Rotations at round-off pass against the size of the model: its length and
// the load of the step; where the plain test passes, this one does too.
TEST(FecapSlabRun, IterationTestSeesRoundOffRotations) {
  const double tol = f32(1e-4);
  const fecap::ModelScale scale{100.0, 1e5, 0.0};  // 100 in long, a 100 kip load, no moment
  struct Case {
    const char* name;
    double d, r, u, ru, rhs, rrhs;
    bool plain, scaled;
  };
  const Case cases[] = {
      // Rotation increment and step rotation both round-off (1e-9) against a
      // step of 0.5 in: R x length = 1e-7 <= 1e-6 x 0.5.
      {"round-off rotations", 1e-8, 1e-9, 0.5, 3e-9, 10, 20, false, true},
      // The same rotations against a step of 0.05 in are above the guard.
      {"rotation not at round-off", 1e-8, 1e-9, 0.05, 3e-9, 10, 20, false, false},
      // An out-of-balance moment of 1e-3 in-lb against the load's 1e7 in-lb.
      {"balanced moments", 1e-8, 1e-3, 0.5, 3e-3, 10, 1e-3, false, true},
      {"unbalanced moments", 1e-8, 1e-3, 0.5, 3e-3, 10, 20, false, false},
      // Translations unconverged: the guard does not touch them.
      {"translations unconverged", 1e-2, 1e-9, 0.5, 3e-9, 10, 1e-3, false, false},
      {"plain pass", 1e-8, 1e-7, 0.5, 0.01, 10, 20, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = fecap::testIteration(c.d, c.r, c.u, c.ru, c.rhs, c.rrhs, tol);
    const auto scaled = fecap::testIteration(c.d, c.r, c.u, c.ru, c.rhs, c.rrhs, tol, scale);
    EXPECT_EQ(plain.converged, c.plain);
    EXPECT_EQ(scaled.converged, c.scaled);
    // The errors printed are the plain ones.
    EXPECT_EQ(plain.err1, scaled.err1);
    EXPECT_EQ(plain.err2, scaled.err2);
  }
}

// Records what the model hands the pile stiffness: the iteration number and
// the previous increment at the head.
class RecordingPiles : public fecap::LinearPiles {
 public:
  RecordingPiles() : LinearPiles({2e5, 1e4, 1e4, 0, 0, 0}) {}
  fecap::PileResult stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev, int iteration,
                              std::array<double, 36>& K) override {
    calls.push_back({p, iteration, dPrev, d});
    return LinearPiles::stiffness(p, d, dPrev, iteration, K);
  }
  struct Call {
    int pile, iteration;
    std::array<double, 6> dPrev, d;
  };
  std::vector<Call> calls;
};

TEST(FecapSlabRun, PileStiffnessGetsThePreviousIncrement) {
  DeckSpec d = pileCap();
  d.dt = 0.5, d.dtmin = 0.1;
  RecordingPiles piles;
  ModelRun r;
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  // Two steps of two iterations, four piles each (in element order).
  ASSERT_EQ(piles.calls.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    const auto& c = piles.calls[i];
    EXPECT_EQ(c.pile, piles.calls[i % 4].pile);
    EXPECT_EQ(c.iteration, static_cast<int>((i / 4) % 2) + 1);
    if (c.iteration == 1) {
      for (double v : c.dPrev) EXPECT_EQ(v, 0.0);
    } else {
      // The first iteration's increment of a linear model is the whole step:
      // the head moved from the first call's d to this call's d.
      const auto& first = piles.calls[i - 4];
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(c.dPrev[static_cast<std::size_t>(k)], c.d[static_cast<std::size_t>(k)] - first.d[static_cast<std::size_t>(k)], 1e-15);
      EXPECT_GT(c.dPrev[0], 0.0);
    }
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// `kelmo fecap DIR` runs the model alone and exits with its status.
TEST(FecapSlabRun, CommandLine) {
  auto cli = [](const ModelRun& r) {
    return runProgram(KELMO_CLI, "fecap " + quoteArg(r.t.dir().string()), {}, r.t.dir() / "out.txt",
                      r.t.dir() / "err.txt");
  };
  DeckSpec d = cantilever(5);
  d.edgeLoads.push_back("5 2 3" + DeckSpec::vals({1, 1, 1}));
  {
    ModelRun r;
    r.writeDeck(d.text());
    EXPECT_EQ(cli(r), 0);
    EXPECT_EQ(r.file("out.txt"), "Cap model: 1 steps converged\n");
    EXPECT_NE(r.file("err.txt").find("STEP     1   TCUR   =    1.0000"), std::string::npos);
    EXPECT_NE(r.result().find("END_STEP_DATA"), std::string::npos);
  }
  {
    d.pilePts.push_back(DeckSpec::vals({5, 0.5}));
    d.pilesw = 1;
    ModelRun r;
    r.writeDeck(d.text());
    EXPECT_EQ(cli(r), fecap::kStatusModel);
    // The model's message once, then the front end's word on it.
    const std::string err = r.file("err.txt");
    EXPECT_EQ(err.find("PILESW = 1"), err.rfind("PILESW = 1")) << err;
    EXPECT_NE(r.file("err.txt").find("PILESW = 1: the cap model alone has no pile solutions (PILESW must be 0)\n"
                                     "kelmo: cap model stopped (status 43)\n"),
              std::string::npos)
        << r.file("err.txt");
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// A prescribed value holds at every iteration and grows with the load
// factor: the tip of a clamped strip pushed to w = 0.01 in two steps.
TEST(FecapSlabRun, PrescribedValuesFollowTheLoadFactor) {
  DeckSpec d = cantilever(5);
  for (int n : d.mesh.nodesWhere([](double x, double) { return x == 10.0; })) d.fix(n, "001000", {0, 0, 0.01, 0, 0, 0});
  d.dt = 0.5;
  ModelRun r;
  ASSERT_EQ(r.run(d.text()).status, 0) << r.res.message;
  EXPECT_EQ(r.res.converged, 2);
  const std::string list = r.listing();
  const std::size_t step2 = list.find("   STEP =    2");
  ASSERT_NE(step2, std::string::npos);
  for (double y : {0.0, 0.5, 1.0}) {
    EXPECT_NEAR(r.lastBlock().at(d.mesh.nodeAt(10, y))[fecap::UZ], 0.01, 1e-12);
  }
  EXPECT_NE(list.substr(0, step2).find("0.500000E-02"), std::string::npos);  // step 1: half of it
  // The clamp's reactions carry the tip's: a linear strip at w = 0.01 needs
  // P = 0.01 / 0.032048 (the tip flexibility).
  double fz = 0;
  for (int n : d.mesh.nodesWhere([](double x, double) { return x == 0.0; })) fz += r.lastBlock("REACTIONS").at(n)[fecap::UZ];
  EXPECT_NEAR(fz, -0.01 / 0.0320480, 1e-4);
}

// A pile whose force jumps by +-100 from one iteration to the next never
// lets a step converge:
// each attempt takes MAXITER + 1 iterations, the increment is halved down
// to DTMIN, and the model stops with no converged step.
class FlippingPiles : public fecap::LinearPiles {
 public:
  FlippingPiles() : LinearPiles({2e5, 1e4, 1e4, 0, 0, 0}) {}
  fecap::PileResult stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev, int iteration,
                              std::array<double, 36>& K) override {
    if (p == 1) up_ = !up_;
    return LinearPiles::stiffness(p, d, dPrev, iteration, K);
  }
  fecap::PileResult forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) override {
    LinearPiles::forces(p, d, f);
    if (p == 1) f[0] += up_ ? 100.0 : -100.0;
    return fecap::PileResult::Ok;
  }

 private:
  bool up_ = false;
};

TEST(FecapSlabRun, StepThatNeverConverges) {
  DeckSpec d = pileCap();
  d.dt = 0.5, d.dtmin = 0.1, d.maxiter = 3;
  FlippingPiles piles;
  ModelRun r;
  ASSERT_EQ(r.run(d.text(), &piles).status, 0) << r.res.message;
  EXPECT_TRUE(r.res.partial);
  EXPECT_EQ(r.res.converged, 0);
  EXPECT_EQ(r.res.lambda, 0.0);
  const std::string log = r.steplog();
  std::size_t at = 0;
  for (const char* dt : {"0.5000", "0.2500", "0.1250"}) {
    at = log.find(std::string("  DT =     ") + dt, at);
    ASSERT_NE(at, std::string::npos) << dt;
    const std::size_t next = log.find("STEP ", at);
    const std::string attempt = log.substr(at, next == std::string::npos ? std::string::npos : next - at);
    int iters = 0;
    for (std::size_t i = attempt.find("ITER ="); i != std::string::npos; i = attempt.find("ITER =", i + 1)) ++iters;
    EXPECT_EQ(iters, 4) << dt;  // MAXITER + 1
  }
  EXPECT_NE(log.find("error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED", at), std::string::npos);
  EXPECT_EQ(r.traceLines("FFF  ").size(), 0u);  // no final pass without a converged step
  EXPECT_EQ(r.result(), "END_STEP_DATA\n");
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// The listing's fixed lines around the numbers of one step.
TEST(FecapSlabRun, ListingLayout) {
  DeckSpec d = cantilever(5);
  d.edgeLoads.push_back("5 2 3" + DeckSpec::vals({1, 1, 1}));
  ModelRun r;
  ASSERT_EQ(r.run(d.text()).status, 0);
  std::vector<std::string> lines;
  std::istringstream in(r.listing());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  auto at = [&](const std::string& s) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return static_cast<int>(i);
    ADD_FAILURE() << "no line '" << s << "'";
    return -1000;
  };
  EXPECT_EQ(lines[0], "CAP MODEL TEST DECK" + std::string(53, ' '));
  EXPECT_EQ(lines[3], " NPOIN =  28     NELEM =   5     NVFIX =   3     NCASE =   1     NTYPE =   0     NNODE =   8"
                      "     NDOFN =   6");
  EXPECT_EQ(lines[9], "    DT =    1.0000      TINI =    0.0000     TEND  =    1.0000     DTMIN =    0.1000     MAXITER =   10");
  const int step = at("   STEP =    1   TIME =    1.0000");
  EXPECT_EQ(lines[static_cast<std::size_t>(step + 2)], "      DISPLACEMENTS");
  EXPECT_EQ(lines[static_cast<std::size_t>(step + 4)],
            "      NODE     X-DISP        Y-DISP       Z-DISP        XZ-ROT.       YZ-ROT.       Z-ROT");
  EXPECT_EQ(lines[static_cast<std::size_t>(step + 5)],
            "         1  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00");
  const int react = at("      REACTIONS");
  EXPECT_EQ(react, step + 5 + 28 + 1);
  EXPECT_EQ(lines[static_cast<std::size_t>(react + 2)],
            "      NODE    X-FORCE       Y-FORCE       Z-FORCE      XZ-MOMENT      YZ-MOMENT     Z-MOMENT");
  const int stress = at("          STRESSES");
  EXPECT_EQ(stress, react + 3 + 28 + 1);
  EXPECT_EQ(lines[static_cast<std::size_t>(stress + 3)],
            " G,P.  X-COORD.  Y-COORD.   SIGMA_XX    SIGMA_YY    SIGMA_XY   X-MOMENT    Y-MOMENT   XY-MOMENT  XZ-S,FORCE  YZ-S,FORCE");
  EXPECT_EQ(lines[static_cast<std::size_t>(stress + 5)], "     ELEMENT NO.=    1");
  EXPECT_EQ(lines[static_cast<std::size_t>(stress + 6)].substr(0, 25), "    1    0.4226    0.2113");
  const int mx = at("          MAXIMUM STRESSES");
  EXPECT_EQ(mx, stress + 5 + 5 * 6 - 1 + 1);
  // Moments along the strip: largest (least negative) at the tip element,
  // smallest at the root, each at its first point in element order.
  EXPECT_EQ(lines[static_cast<std::size_t>(mx + 4)].substr(0, 25), "          ELEM.          ");
  const std::string elems = lines[static_cast<std::size_t>(mx + 4)];
  EXPECT_EQ(elems.substr(25 + 6 + 2 * 12, 12), "           5");  // X-MOMENT, 4th column
  const int mn = at("          MINIMUM STRESSES");
  EXPECT_EQ(lines[static_cast<std::size_t>(mn + 4)].substr(25 + 6 + 2 * 12, 12), "           1");
  EXPECT_EQ(lines[static_cast<std::size_t>(mn + 5)].substr(0, 25), "          IP             ");
}

}  // namespace
}  // namespace kelmo::test
