// Unit labels, result column headings, output conversions and the
// pure-torsion test.
#include <gtest/gtest.h>

#include <array>

#include "run/convert.h"
#include "run/labels.h"
#include "run/tables.h"

namespace kelmo::test {
namespace {

// Replaces p with a new context and returns a reference into it, so p must outlive every use of
// the result; each call starts from default state.
RunContext& fresh(std::unique_ptr<RunContext>& p, int unitsys, int kips, int dim) {
  p = std::make_unique<RunContext>();
  p->state.UNITSYS = unitsys;
  p->state.KIPSOUT = kips;
  p->state.ANALDIM = dim;
  // UNITLABELS takes its own code, not UNITSYS: 1 stays 1, 2 becomes -1, and any other system (3
  // here) becomes 0.
  UNITLABELS(p->ustr, unitsys == 1 ? 1 : unitsys == 2 ? -1 : 0, kips);
  // COLHEADERS reads the labels just built in p->ustr, so it must run after UNITLABELS.
  COLHEADERS(p->colhead, p->ustr, dim);
  return *p;
}

TEST(Labels, UnitLinesFollowTheUnitSystemAndKips) {
  struct Case {
    int unitsys, kips, dim, k;
    // The three texts are the three heading lines of column k, each ten characters wide.
    std::array<const char*, 3> texts;
  };
  const Case cases[] = {
      {2, 0, 3, 19, {"   TOTAL  ", "  STRESS  ", "  KN/ M**2"}},
      {2, 0, 3, 20, {"FLEX. RIG.", "   z-DIR  ", "  KN- M**2"}},
      {2, 0, 3, 1, {"  DISPL.  ", "   x-DIR  ", "     M    "}},
      {2, 0, 3, 9, {"  MOMENT  ", "   z-DIR  ", "   KN- M  "}},
      {2, 0, 3, 12, {"   SHEAR  ", "   y-DIR  ", "     KN   "}},
      {2, 0, 3, 15, {"SOIL REACT", "   y-DIR  ", "   KN/ M  "}},
      {1, 0, 2, 3, {"          ", "          ", "          "}},
      {1, 0, 2, 19, {"   TOTAL  ", "  STRESS  ", " LBS/IN**2"}},
      {1, 0, 2, 20, {" FLEXURAL ", " RIGIDITY ", " LBS-IN**2"}},
      {1, 0, 2, 15, {"   SOIL   ", " REACTION ", "  LBS/IN  "}},
      {1, 1, 3, 9, {"  MOMENT  ", "   z-DIR  ", "  KIP-IN  "}},
      {1, 1, 3, 18, {" AXIAL F. ", "   x-DIR  ", "    KIP   "}},
      {1, 1, 3, 17, {"SOIL REACT", "  y-z-DIR ", "  KIP/IN  "}},
      {1, 1, 3, 19, {"   TOTAL  ", "  STRESS  ", " KIP/IN**2"}},
      {1, 1, 3, 1, {"  DISPL.  ", "   x-DIR  ", "    IN    "}},
      {1, 0, 3, 24, {" DEM./CAP.", "  MOMENT  ", "          "}},
      {2, 0, 2, 25, {" DEM./CAP.", "   SHEAR  ", "          "}},
      {3, 1, 3, 12, {"   SHEAR  ", "   y-DIR  ", "      F   "}},
  };
  for (const Case& cs : cases) {
    std::unique_ptr<RunContext> p;
    RunContext& c = fresh(p, cs.unitsys, cs.kips, cs.dim);
    // k counts columns from 1, so column 19 is q[18].
    const auto& q = c.colhead.q[static_cast<std::size_t>(cs.k - 1)];
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(q[static_cast<std::size_t>(i)], cs.texts[static_cast<std::size_t>(i)])
          << "unitsys " << cs.unitsys << " kips " << cs.kips << " dim " << cs.dim << " k " << cs.k << " line " << i;
  }
}

// Checks the leading depth and pile columns, two unit labels, and then the fixed width of every
// unit label in all three systems.
TEST(Labels, LeadingColumnsAndFieldWidths) {
  std::unique_ptr<RunContext> p;
  RunContext& si = fresh(p, 2, 0, 3);
  EXPECT_EQ(si.colhead.depth[2], "     M    ");
  EXPECT_EQ(si.ustr.secLen, " MM");
  EXPECT_EQ(si.ustr.secLenS, "MM");
  std::unique_ptr<RunContext> q;
  RunContext& ip = fresh(q, 1, 1, 3);
  EXPECT_EQ(ip.colhead.depth, (std::array<std::string, 4>{"     x    ", "          ", "    FT    ", "**********"}));
  EXPECT_EQ(ip.colhead.pile, (std::array<std::string, 4>{" PILE ", "      ", "      ", "******"}));
  EXPECT_EQ(ip.ustr.outForce, "KIPS");
  EXPECT_EQ(ip.ustr.outForceS, "KIP");
  // Every label of every system has its width and no NUL byte.
  for (int sys : {1, 2, 3}) {
    // A fresh context per system keeps the labels of one system from carrying into the next.
    std::unique_ptr<RunContext> r;
    const UnitStr& u = fresh(r, sys, 1, 3).ustr;
    // Each entry pairs a label with the width it must have, e.g. inForce is four characters.
    const std::pair<const std::string*, std::size_t> fields[] = {
        {&u.inLen, 3},  {&u.inForce, 4},  {&u.inLenS, 2},  {&u.inForceS, 3},  {&u.stress, 5},
        {&u.outLen, 3}, {&u.secLen, 3},   {&u.outLenS, 2}, {&u.secLenS, 2},   {&u.outForce, 4},
        {&u.outForceS, 3}};
    for (auto [s, w] : fields) {
      EXPECT_EQ(s->size(), w) << sys << " '" << *s << "'";
      EXPECT_EQ(s->find('\0'), std::string::npos);
    }
  }
}

// With UNITSYS 1 and KIPSOUT 1, forces go out in kips: 2500 pounds gives 2.5, and FORCEIN reverses
// it. PSITOPSF multiplies by 144.
TEST(Convert, OutputAndInputConversions) {
  RunState ip;
  ip.UNITSYS = 1;
  ip.KIPSOUT = 1;
  EXPECT_DOUBLE_EQ(FORCEOUT(ip, 2500.0), 2.5);
  EXPECT_DOUBLE_EQ(FORCEIN(ip, 2.5), 2500.0);
  EXPECT_EQ(PSITOPSF(ip, 1.0), 144.0);
  EXPECT_EQ(PSFTOPSI(ip, 144.0), 144.0 / 12.0 / 12.0);
  EXPECT_EQ(PCFTOPCI(ip, 1728.0), 1728.0 / 12.0 / 12.0 / 12.0);
  ip.KIPSOUT = 0;
  EXPECT_EQ(FORCEOUT(ip, 2500.0), 2500.0);

  // In system 3, kips output leaves forces unchanged and metre conversions are the identity, while
  // inch-foot conversions still use 12 (120 in gives 10 ft).
  RunState gen;
  gen.UNITSYS = 3;
  gen.KIPSOUT = 1;
  EXPECT_EQ(FORCEOUT(gen, 2500.0), 2500.0);
  EXPECT_EQ(INTOFT(gen, 120.0), 10.0);
  EXPECT_EQ(FTTOIN(gen, 10.0), 120.0);
  EXPECT_EQ(MMTOM(gen, 610.0), 610.0);

  // In SI the inch-foot conversions are the identity and the metric ones scale by powers of 1000.
  // MTOMM is compared with a tolerance because 0.61 times 1000 need not be exactly 610 in binary.
  RunState si;
  si.UNITSYS = 2;
  EXPECT_EQ(INTOFT(si, 3.5), 3.5);
  EXPECT_NEAR(MTOMM(si, 0.61), 610.0, 1e-9);
  EXPECT_EQ(MMTOM(si, 610.0), 0.61);
  EXPECT_EQ(MM2TOM2(si, 1e6), 1.0);
  EXPECT_EQ(MM4TOM4(si, 1e12), 1.0);
  EXPECT_EQ(M4TOMM4(si, 1.0), 1e12);
  EXPECT_EQ(FTTOIN(si, 2.0), 2.0);
}

// TORSONLY gives 1 only when the fourth component is nonzero and the other five are near zero.
// 1e-15 still counts as zero, 1e-13 does not, and an all-zero vector gives 0.
TEST(Convert, PureTorsion) {
  using V = std::array<double, 6>;
  EXPECT_EQ(TORSONLY(V{0, 0, 0, 50, 0, 0}), 1);
  EXPECT_EQ(TORSONLY(V{1e-15, 0, 0, 50, 0, 0}), 1);
  EXPECT_EQ(TORSONLY(V{0, 1e-13, 0, 50, 0, 0}), 0);
  EXPECT_EQ(TORSONLY(V{0, 0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(TORSONLY(V{0, 0, 0, -50, 0, 1}), 0);
}

}  // namespace
}  // namespace kelmo::test
