// Whole runs of a single pile moved by the soil: a uniform lateral movement
// from the ground surface down to the pile tip carries the pile along with
// it, with no bending, whatever the pile length and the increment count.
// The tip node's depth is summed from the increments and lands a rounding
// error above or below the profile's last depth; it once got no movement, and
// the pile bent (488 kip-in in a 60 ft pile of 100 increments).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run/run_fixture.h"

namespace kelmo {
namespace {

// A 24-inch pipe pile with a fixed head at X = 0 under a cap with no load,
// `inc` increments of a pile `len` ft long, on linear springs (elastic
// subgrade, 500 pci) down to 200 ft; the soil moves `move` in along Y from
// X = 0 to X = `to` ft.
std::string singlePile(const std::string& len, int inc, const std::string& to, double move) {
  std::ostringstream s;
  s << "SINGLE PILE MOVED BY A UNIFORM SOIL MOVEMENT\n"
       "UNITS: FT, LBS, IN (SECTIONS), PCF, PSF\n"
       "* OPTIONS\n1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 1 0 0\n"
       "* PILE CAP\n10 10 3 0 0 0\n"
       "* LOAD CASES\n1 0 0 0 0\n0 0 0 1 1 100 100\n1.0E-5 1.0E-5 0.25 0.01\nSOIL MOVEMENT ONLY\n"
       "0 0 0 0 0 0 0 0\n1 1 1.0 0 0 0 0 0 0\n0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
       "1\n0 0 0 0 0 0 0 0 0\n0\n0\n"
       "* LOAD COMBINATIONS\n0 0 0 0 0\n* DISTRIBUTED LOAD SETS\n0\n"
       "* PILE GROUPS\n1\n2 2 1 0 0 0 0 0 1 1\n0 0 1.0 1.0 1.0 1.0 1.0\n0 0 0 0 90 0 0\n"
       "* PILE PROPERTIES\n1\n1 1\n"
    << inc << " " << len << " 1\n0 " << len << " 1\n"
    << "* CROSS SECTIONS\n1\n0 1 0\n'PIPE 24 X 0.5'\n24 23 0 0 0 0 0 0\n"
       "11.2E6 36.91 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0 0\n0 0 0 0 0\n'NONE'\n"
       "* SOIL LAYERS\n1\n0 12\n0 200\n2 9\n60 0 0 500 0 0 0 1000 20000\n60 0 0 500 0 0 0 1000 20000\n"
       "* GENERATED AXIAL CURVES\n1\n1\n* GENERATED TORSION CURVES\n1\n1\n"
       "* CROSS SECTION MOMENT CURVATURE\n0\n"
       "* SOIL MOVEMENT\n2\n0 "
    << move << " 0\n"
    << to << " " << move << " 0\n";
  return s.str();
}

// The rows (X, deflection y, resultant moment) of the last table of effects
// along the pile in the results report.
struct Row {
  double x, y, m;
};
std::vector<Row> effects(const std::string& res) {
  const auto at = res.rfind("* EFFECTS FOR LATERALLY LOADED PILE *");
  EXPECT_NE(at, std::string::npos);
  std::vector<Row> rows;
  if (at == std::string::npos) return rows;
  std::istringstream in(res.substr(at));
  for (std::string l; std::getline(in, l);) {
    std::istringstream ls(l);
    std::vector<double> v;
    for (double d; ls >> d;) v.push_back(d);
    if (v.size() >= 17 && ls.eof()) rows.push_back({v[0], v[1], v[6]});
    else if (!rows.empty()) break;
  }
  return rows;
}

TEST(SoilMovementRun, UniformMovementDownToTheTipMovesTheWholePile) {
  for (const char* len : {"30", "37", "45", "55", "60", "80"}) {
    SCOPED_TRACE(std::string("pile length ") + len + " ft");
    test::TempRun t;
    t.writeNames();
    t.writeInput(singlePile(len, 100, len, 0.5));
    ASSERT_EQ(t.run(), 0) << t.read(10);
    ASSERT_NE(t.read(11).find("1 ANALYSIS COMPLETED"), std::string::npos) << t.read(11);
    const auto rows = effects(t.read(7));
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_NEAR(rows.back().x, std::stod(len), 1e-9);
    for (const Row& r : rows) {
      EXPECT_EQ(r.y, 0.5) << "X = " << r.x;
      EXPECT_LT(std::fabs(r.m), 0.01) << "X = " << r.x;  // kip-in
    }
  }
}

// A profile that ends clearly above the tip still leaves the nodes below it
// unmoved: the pile bends, and its tip stays behind.
TEST(SoilMovementRun, NodesClearlyBelowTheProfileKeepNoMovement) {
  test::TempRun t;
  t.writeNames();
  t.writeInput(singlePile("60", 100, "59.9", 0.5));
  ASSERT_EQ(t.run(), 0) << t.read(10);
  const auto rows = effects(t.read(7));
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_LT(rows.back().y, 0.49);
  double mmax = 0.0;
  for (const Row& r : rows) mmax = std::max(mmax, std::fabs(r.m));
  EXPECT_GT(mmax, 1.0);
}

}  // namespace
}  // namespace kelmo
