// The frontal solver against a dense solve of the same assembled system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "fecap/deck.h"
#include "fecap/frontal.h"
#include "fecap/loads.h"
#include "fecap/tangent.h"
#include "fecap_fixture.h"

namespace kelmo::test {
namespace {

using namespace kelmo::fecap;

// Reads a deck held in memory into a model (listing and logs unopened).
std::unique_ptr<SlabModel> readModel(const std::string& text) {
  auto m = std::make_unique<SlabModel>();
  FreeReader in = FreeReader::fromText(text, "deck", kStatusModel);
  ModelFiles f;
  readDeckHead(in, *m, f);
  SLABREAD(in, *m, f);
  m->ctl.TCUR = m->ctl.TEND;
  return m;
}

// A 3 x 2 plate on corner springs, one edge held with a prescribed rotation,
// loads on every kind of freedom; the elements in the given order.
DeckSpec plate(const std::vector<int>& order) {
  DeckSpec d;
  const Mesh base = Mesh::rect(3, 2, 0, 3, 0, 2);
  d.mesh = base;
  for (std::size_t i = 0; i < order.size(); ++i) d.mesh.elems[i] = base.elems[static_cast<std::size_t>(order[i])];
  d.E = 1e6, d.nu = 0.3, d.t = 0.3;
  for (int n : d.mesh.nodesWhere([](double x, double) { return x == 0.0; }))
    d.fix(n, "111110", {0, 0, 0, 0.001, 0, 0});
  for (int n : d.mesh.nodesWhere([](double x, double y) { return x == 3 && (y == 0 || y == 2); }))
    d.nodalStiff.push_back(std::to_string(n) + DeckSpec::vals({100, 100, 1000, 0, 0, 0}));
  d.concLoads.push_back(DeckSpec::vals({2.2, 0.7, 5, -3, 40, 2, -1, 0.5}));
  // Code 2 on UZ of an inner node: solved as free, its reaction is the
  // value times the solution.
  d.fix(d.mesh.nodeAt(1.5, 1), "002000", {0, 0, 3, 0, 0, 0});
  d.distLoads.push_back("4" + DeckSpec::vals({0, 0, 3, 0, 0, 0}));
  return d;
}

// Dense solution of the assembled system with the code-1 freedoms held.
// The node of the code-2 restraint.
int innerNode(const std::vector<int>& order) { return plate(order).mesh.nodeAt(1.5, 1); }

void denseSolve(const SlabModel& m, const std::vector<double>& estiff, const std::vector<double>& elemres,
                std::vector<double>& u, std::vector<double>& react) {
  const int n = m.nvar(), nevab = m.ctl.NEVAB;
  std::vector<double> K(static_cast<std::size_t>(n) * n, 0.0), F(static_cast<std::size_t>(n), 0.0);
  ELEMSCAT(m, elemres, F);
  for (int e = 0; e < m.ctl.NELEM; ++e)
    for (int a = 0; a < nevab; ++a)
      for (int b = 0; b < nevab; ++b) {
        const int ga = kNdofn * (m.node(e, a / 6) - 1) + a % 6, gb = kNdofn * (m.node(e, b / 6) - 1) + b % 6;
        K[static_cast<std::size_t>(ga) * n + gb] += estiff[static_cast<std::size_t>(e * nevab * nevab + b * nevab + a)];
      }
  std::vector<int> held(static_cast<std::size_t>(n), 0);
  u.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < m.ctl.NVFIX; ++i)
    for (int k = 0; k < 6; ++k)
      if (m.ifpre[static_cast<std::size_t>(6 * i + k)] == kPrescribed) {
        const int g = kNdofn * (m.nofix[static_cast<std::size_t>(i)] - 1) + k;
        held[static_cast<std::size_t>(g)] = 1;
        u[static_cast<std::size_t>(g)] = m.presc[static_cast<std::size_t>(6 * i + k)];
      }
  std::vector<int> freeVars;
  for (int g = 0; g < n; ++g)
    if (!held[static_cast<std::size_t>(g)]) freeVars.push_back(g);
  const int nf = static_cast<int>(freeVars.size());
  std::vector<double> A(static_cast<std::size_t>(nf) * nf), b(static_cast<std::size_t>(nf));
  for (int i = 0; i < nf; ++i) {
    const int gi = freeVars[static_cast<std::size_t>(i)];
    double r = F[static_cast<std::size_t>(gi)];
    for (int g = 0; g < n; ++g)
      if (held[static_cast<std::size_t>(g)]) r -= K[static_cast<std::size_t>(gi) * n + g] * u[static_cast<std::size_t>(g)];
    b[static_cast<std::size_t>(i)] = r;
    for (int j = 0; j < nf; ++j)
      A[static_cast<std::size_t>(i) * nf + j] = K[static_cast<std::size_t>(gi) * n + freeVars[static_cast<std::size_t>(j)]];
  }
  for (int c = 0; c < nf; ++c) {  // Gaussian elimination, partial pivoting
    int p = c;
    for (int r = c + 1; r < nf; ++r)
      if (std::fabs(A[static_cast<std::size_t>(r) * nf + c]) > std::fabs(A[static_cast<std::size_t>(p) * nf + c])) p = r;
    for (int j = 0; j < nf; ++j) std::swap(A[static_cast<std::size_t>(c) * nf + j], A[static_cast<std::size_t>(p) * nf + j]);
    std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(p)]);
    for (int r = c + 1; r < nf; ++r) {
      const double f = A[static_cast<std::size_t>(r) * nf + c] / A[static_cast<std::size_t>(c) * nf + c];
      for (int j = c; j < nf; ++j) A[static_cast<std::size_t>(r) * nf + j] -= f * A[static_cast<std::size_t>(c) * nf + j];
      b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
    }
  }
  for (int c = nf - 1; c >= 0; --c) {
    double s = b[static_cast<std::size_t>(c)];
    for (int j = c + 1; j < nf; ++j) s -= A[static_cast<std::size_t>(c) * nf + j] * b[static_cast<std::size_t>(j)];
    b[static_cast<std::size_t>(c)] = s / A[static_cast<std::size_t>(c) * nf + c];
  }
  for (int i = 0; i < nf; ++i) u[static_cast<std::size_t>(freeVars[static_cast<std::size_t>(i)])] = b[static_cast<std::size_t>(i)];
  react.assign(static_cast<std::size_t>(n), 0.0);
  for (int g = 0; g < n; ++g) {
    if (!held[static_cast<std::size_t>(g)]) continue;
    double s = -F[static_cast<std::size_t>(g)];
    for (int j = 0; j < n; ++j) s += K[static_cast<std::size_t>(g) * n + j] * u[static_cast<std::size_t>(j)];
    react[static_cast<std::size_t>(g)] = s;
  }
}

TEST(FecapFrontal, EqualsADenseSolveInAnyElementOrder) {
  std::vector<int> order = {0, 1, 2, 3, 4, 5};
  std::mt19937 rng(20261212);
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (trial > 0) std::shuffle(order.begin(), order.end(), rng);
    auto m = readModel(plate(order).text());
    const int n = m->nvar();
    std::vector<double> zero(static_cast<std::size_t>(n), 0.0), elemres(static_cast<std::size_t>(m->ctl.NEVAB * m->ctl.NELEM), 0.0),
        estiff, sol, react, u, r;
    std::vector<ElemRecord> records;
    STIFFASM(*m, zero, zero, elemres, estiff, records, nullptr, nullptr, 1);
    LOADVEC(*m, elemres);
    FrontStore store;
    ASSERT_TRUE(FRONTSOLVE(*m, m->presc, sol, elemres, react, estiff, store));
    denseSolve(*m, estiff, elemres, u, r);
    double umax = 0, rmax = 0;
    for (int g = 0; g < n; ++g) umax = std::max(umax, std::fabs(u[static_cast<std::size_t>(g)])), rmax = std::max(rmax, std::fabs(r[static_cast<std::size_t>(g)]));
    for (int g = 0; g < n; ++g) {
      EXPECT_NEAR(sol[static_cast<std::size_t>(g)], u[static_cast<std::size_t>(g)], 1e-10 * umax) << "variable " << g + 1;
      if (r[static_cast<std::size_t>(g)] != 0.0) {
        EXPECT_NEAR(react[static_cast<std::size_t>(g)], r[static_cast<std::size_t>(g)], 1e-10 * rmax) << "reaction " << g + 1;
      }
    }
    const int scaled = kNdofn * (innerNode(order) - 1) + UZ;
    EXPECT_DOUBLE_EQ(react[static_cast<std::size_t>(scaled)], 3 * sol[static_cast<std::size_t>(scaled)]);
    EXPECT_NE(sol[static_cast<std::size_t>(scaled)], 0.0);
    // Every variable is eliminated once: one reduced equation each.
    EXPECT_EQ(store.count(), n);
    std::vector<int> vars = store.var;
    std::sort(vars.begin(), vars.end());
    for (int g = 0; g < n; ++g) EXPECT_EQ(vars[static_cast<std::size_t>(g)], g + 1);
  }
}

TEST(FecapFrontal, ZeroPivotNamesTheVariable) {
  // A free plate with no support: its first rigid-body freedom has no pivot.
  DeckSpec d;
  d.mesh = Mesh::rect(1, 1, 0, 1, 0, 1);
  auto m = readModel(d.text());
  const int n = m->nvar();
  std::vector<double> zero(static_cast<std::size_t>(n), 0.0), elemres(static_cast<std::size_t>(m->ctl.NEVAB), 0.0), estiff,
      sol, react;
  std::vector<ElemRecord> records;
  STIFFASM(*m, zero, zero, elemres, estiff, records, nullptr, nullptr, 1);
  FrontStore store;
  try {
    (void)FRONTSOLVE(*m, m->presc, sol, elemres, react, estiff, store);
    FAIL() << "no failure";
  } catch (const ModelFailure& f) {
    ASSERT_EQ(f.listing().size(), 1u);
    EXPECT_EQ(f.listing()[0].rfind("    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ", 0), 0u) << f.listing()[0];
    EXPECT_NE(std::string(f.what()).find("zero pivot for variable"), std::string::npos);
  }
}

// The pivot rule on a hand-made tangent of one element: unit stiffness on
// every variable but the first two, coupled as [[1, 1], [1, 1 + d]]. The
// second pivot is d: with d = 2^-46 it is zero but for rounding against its
// diagonal (ratio 1.4e-14) and still solves (x1 = -1, x2 = 2 for the loads
// 1 and 1 + 2d), and the initial tangent's rule finds it singular; with d = 0
// it is an exact zero pivot under either rule. A negative d solves.
TEST(FecapFrontal, PivotRules) {
  DeckSpec d;
  d.mesh = Mesh::rect(1, 1, 0, 1, 0, 1);
  auto m = readModel(d.text());
  const int nevab = m->ctl.NEVAB, n = m->nvar();
  const int g1 = kNdofn * (m->node(0, 0) - 1) + 1;  // UX and UY of the element's first node
  struct Case {
    double delta;
    bool solves, solvesInitial;
  } cases[] = {{std::ldexp(1.0, -46), true, false}, {0.0, false, false}, {-std::ldexp(1.0, -46), true, false},
               {0.25, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("d = " + std::to_string(c.delta));
    std::vector<double> estiff(static_cast<std::size_t>(nevab * nevab), 0.0), elemres(static_cast<std::size_t>(nevab), 0.0),
        sol, react;
    for (int l = 0; l < nevab; ++l) estiff[static_cast<std::size_t>(l * nevab + l)] = 1.0;
    estiff[1] = estiff[static_cast<std::size_t>(nevab)] = 1.0;
    estiff[static_cast<std::size_t>(nevab + 1)] = 1.0 + c.delta;
    elemres[0] = 1.0;
    elemres[1] = 1.0 + 2 * c.delta;
    for (PivotRule rule : {PivotRule::ZeroOnly, PivotRule::RoundingZero}) {
      const bool expect = rule == PivotRule::ZeroOnly ? c.solves : c.solvesInitial;
      FrontStore store;
      try {
        EXPECT_TRUE(FRONTSOLVE(*m, m->presc, sol, elemres, react, estiff, store, rule));
        EXPECT_TRUE(expect) << "solved";
        EXPECT_EQ(sol[static_cast<std::size_t>(g1 - 1)], -1.0);
        EXPECT_EQ(sol[static_cast<std::size_t>(g1)], 2.0);
        for (int g = 0; g < n; ++g) {
          if (g != g1 - 1 && g != g1) {
            EXPECT_EQ(sol[static_cast<std::size_t>(g)], 0.0) << g + 1;
          }
        }
        if (c.delta != 0.25) {
          EXPECT_EQ(store.weakVar, g1 + 1);
          EXPECT_EQ(store.weakPivot, c.delta);
        }
      } catch (const ModelFailure& f) {
        EXPECT_FALSE(expect) << f.what();
        EXPECT_NE(std::string(f.what()).find("zero pivot for variable " + std::to_string(g1 + 1) + " (node "),
                  std::string::npos)
            << f.what();
        ASSERT_EQ(f.listing().size(), 1u);
        EXPECT_EQ(f.listing()[0].rfind("    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ", 0), 0u);
      }
    }
  }
}

TEST(FecapFrontal, ScratchFilesOfARun) {
  // fort2: one record per variable (MAXFRONT doubles, the right-hand side,
  // slot and variable, framed); fort3: one 13752-byte record per element;
  // fort4 empty.
  DeckSpec d = plate({0, 1, 2, 3, 4, 5});
  ModelRun r;
  ASSERT_EQ(r.run(d.text()).status, 0) << r.res.message;
  const auto size = [&](const char* name) { return std::filesystem::file_size(r.t.dir() / name); };
  const std::uintmax_t nvar = 6u * static_cast<unsigned>(d.mesh.npoin());
  const std::string listing = r.listing();
  const std::string tag = " MAXIMUM FRONTWIDTH ENCOUNTERED =";
  const int front = std::stoi(listing.substr(listing.find(tag) + tag.size(), 5));
  EXPECT_EQ(front, 72);  // above 60: MAXFRONT = 73
  EXPECT_EQ(size("fort2"), nvar * (4 + 73 * 8 + 8 + 4 + 4 + 4));
  EXPECT_EQ(size("fort3"), 6u * (13752 + 8));
  EXPECT_EQ(size("fort4"), 0u);
}

}  // namespace
}  // namespace kelmo::test
