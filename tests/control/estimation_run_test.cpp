// Stiffness and flexibility estimation of a load case on a hand-built group:
// four vertical piles at (Y, Z) = (+-1.5, +-1.5) with pinned heads and a
// linear axial head curve of ka = 2e5 per unit displacement, under V 4000,
// MY 300, MZ 600. The cap is a rigid block on four axial springs, so the
// matrix at the origin is diag(4 ka, 0, 0, 4 kt, 4 ka 1.5^2, 4 ka 1.5^2)
// (the undeflected piles give no lateral springs).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cap/cap_group.h"
#include "cap/capsolve3d.h"
#include "control/estimation.h"
#include "run/labels.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kStatusRec = 11, kGraphRec = 12, kTraceRec = 22, kScratchRec = 26;
constexpr int kStiffListRec = 20;

struct EstGroup : CapGroup {
  static constexpr double kAxial = 2e5;
  std::array<double, 6> capLoad{}, capDisp{};
  EstHooks hooks;

  EstGroup() : CapGroup({{1.5, 1.5}, {1.5, -1.5}, {-1.5, 1.5}, {-1.5, -1.5}}, 1) {
    const int n = c.state.NPILES;
    for (int rec : {kResultsRec, kSummaryRec, kLogRec, kStatusRec, kGraphRec, kTraceRec, kScratchRec, kStiffListRec})
      c.units[HandContext::unitOf(rec)].open(h.t.path(rec).string(), UnitMode::Write, "test");
    AxHeadTables& ax = c.axhead;
    setCurve(ax.user[1].npt, ax.user[1].disp, ax.user[1].load, {{-1.0, -kAxial}, {0.0, 0.0}, {1.0, kAxial}});
    for (int e = 1; e <= n; ++e) c.piles.PILETAB.AXFACT[static_cast<std::size_t>(e)] = 1.0;
    COLHEADERS(c, 3);
    SolvCtl& s = c.solv;
    s.FIRSTSTEP = 1.0;
    s.MINSTEP = 0.1;
    s.CAPITER = 20;
    s.CAPTOL = 1e-5;
    s.PRINTLEVEL = 1;
    s.PRINTEVERY = 10;
    LoadTab& lt = c.input.LOADTAB;
    lt.NLOADCASE = 1;
    lt.cases.resize(1);
    lt.cases[0].flags.fill(1);
    lt.ICASE = 1;
    c.results.ENVFIRST = 1;
    for (int p = 1; p <= n; ++p) mesh(p);
    hooks.loads = [](RunContext&, int, std::array<double, 6>& eq, SpecPt& sp) {
      eq = {4000.0, 0.0, 0.0, 0.0, 300.0, 600.0};
      sp = SpecPt{};
    };
    hooks.solve = [this](RunContext& cc, RunStatus& st, std::array<double, 6>& eq, SpecPt& sp) {
      CAPSOLVE3D(cc, 0, st, capLoad, capDisp, eq, sp);
    };
  }
  bool run(int stiffopt, std::vector<double> est, std::array<int, 2> settings = {1, 0}) {
    LoadCase& lc = c.input.LOADTAB.cases[0];
    lc.STIFFOPT = stiffopt;
    lc.est = std::move(est);
    lc.estSettings = settings;
    c.solv.STIFFOPT = stiffopt;
    return STIFESTCTL(c, 1, hooks, status);
  }
  std::string file(int rec) { return h.text(rec); }
};

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

TEST(EstimationRun, Print) {
  EstGroup g;
  ASSERT_TRUE(g.run(11, {1.0}));
  for (int rec : {kStatusRec, kGraphRec, kLogRec}) std::cout << "=== " << rec << "\n" << g.file(rec);
}

}  // namespace
}  // namespace kelmo::test
