// The equivalent-stiffness file: the written layout byte for byte, the round
// trip into the linear springs (tributary lengths, the larger modulus, all
// written digits), and a missing or short file ending with a message and the
// input-file status.
#include "writers/eqstiff.h"

#include <string>

#include <gtest/gtest.h>

#include "capstiff/linpile_fixture.h"
#include "run/abort.h"

namespace kelmo::test {
namespace {

constexpr int kEqk = 19;  // record of unit 23

// Two entries: entry 1 of one increment, entry 2 of three, their EQKDATA
// filled as a space (or plane) equivalent-spring pass leaves it.
void twoPiles(LinPileHand& f, int dim) {
  // The dimension picks the writer in writeFile and the reader's layout: 3 gives the space layout,
  // any other value the plane layout, which has no third column.
  f.c.state.ANALDIM = dim;
  f.uniform(1, 1, 2.0, 1e6);
  f.uniform(2, 3, 1.0 / 3.0, 1e6);
  f.entry(1, 1, 2);
  f.entry(2, 2, 2);
  // Index 1 of K1 to K4 and the first index of N1 to N3 is the entry. Node rows start at 4, so
  // entry 1 fills rows 4 and 5 and entry 2 fills rows 4 to 7. The written file puts K4 on the
  // spacing line and one line of N1, N2, N3 per node.
  EqkData& e = f.c.results.EQKDATA;
  e.K1[1] = 1234.5;
  e.K2[1] = 2.5e5;
  e.K3[1] = dim == 3 ? 75.0 : 2.0;
  e.K4[1] = 2.0;
  e.N1(1, 4) = 0.0;
  e.N1(1, 5) = 2.0;
  e.N2(1, 4) = 40.0;
  e.N2(1, 5) = 60.0;
  e.N3(1, 4) = 10.0;
  e.N3(1, 5) = 90.0;
  e.K1[2] = -500.0;
  e.K2[2] = 1e5;
  e.K3[2] = dim == 3 ? 10.0 : 1.0 / 3.0;
  e.K4[2] = 1.0 / 3.0;
  // Entry 2 has positions j/3, so the written spacing and positions carry only eight decimals. Row
  // 4 holds both moduli at zero, which checks a zero spring at the first node.
  for (int j = 0; j <= 3; ++j) {
    e.N1(2, 4 + j) = j / 3.0;
    e.N2(2, 4 + j) = j == 0 ? 0.0 : 100.0 * j;
    e.N3(2, 4 + j) = j == 0 ? 0.0 : 150.0;
  }
}

std::string writeFile(LinPileHand& f) {
  // The case line goes first, then the matrix; the per-entry blocks come from the writer picked
  // below.
  eqStiffCaseLine(f.c, 7);
  std::array<double, 36> K{};
  // Only the first term is nonzero. The space writer prints all 36 as a 6 by 6 table; the plane
  // writer prints a 3 by 3 one that starts with the same term.
  for (int i = 0; i < 36; ++i) K[static_cast<std::size_t>(i)] = i == 0 ? 8e5 : 0.0;
  eqStiffMatrix(f.c, K);
  if (f.c.state.ANALDIM == 3)
    EQSTIFFOUT(f.c);
  else
    EQSTIFF2D(f.c);
  return f.h.text(kEqk);
}

void openForReading(LinPileHand& f) {
  // The record just written is reopened for reading under the input-data status, so the same path
  // serves writer and reader.
  ASSERT_TRUE(f.c.units[unit::kEqStiff].open(f.c.files.record(kEqk), UnitMode::Read, "equivalent-stiffness file",
                                             kStatusInputData));
}

TEST(EqStiffFile, SpaceLayoutAndRoundTrip) {
  LinPileHand f({kEqk});
  twoPiles(f, 3);
  const std::string text = writeFile(f);
  EXPECT_EQ(text,
            "LOAD CASE :     7\n"
            "     * EQV. STIFFNESS MATRIX AT ORIGIN *\n"
            "             8.00000E+05            0.00000            0.00000            0.00000            0.00000"
            "            0.00000 \n"
            "                 0.00000            0.00000            0.00000            0.00000            0.00000"
            "            0.00000 \n"
            "                 0.00000            0.00000            0.00000            0.00000            0.00000"
            "            0.00000 \n"
            "                 0.00000            0.00000            0.00000            0.00000            0.00000"
            "            0.00000 \n"
            "                 0.00000            0.00000            0.00000            0.00000            0.00000"
            "            0.00000 \n"
            "                 0.00000            0.00000            0.00000            0.00000            0.00000"
            "            0.00000 \n"
            "* PILE GROUP *     1\n"
            "       * PILE TOP EQUIVALENT STIFFNESSES\n"
            "       1234.50000       250000.000       75.0000000 \n"
            "       * EQUIVALENT STIFFNESSES ALONG PILE\n"
            "            2.00000000 \n"
            "            0.00000000       40.0000000       10.0000000 \n"
            "            2.00000000       60.0000000       90.0000000 \n"
            "* PILE GROUP *     2\n"
            "       * PILE TOP EQUIVALENT STIFFNESSES\n"
            "      -500.000000       100000.000       10.0000000 \n"
            "       * EQUIVALENT STIFFNESSES ALONG PILE\n"
            "            0.33333333 \n"
            "            0.00000000       0.00000000       0.00000000 \n"
            "            0.33333333       100.000000       150.000000 \n"
            "            0.66666667       200.000000       150.000000 \n"
            "            1.00000000       300.000000       150.000000 \n");

  openForReading(f);
  READEQSTIFF(f.c);
  const LinPileData& d = f.c.linpile;
  // The head line maps K1 to the axial force, K2 to the axial stiffness and, in space only, K3 to
  // the torsional stiffness.
  EXPECT_EQ(d.LINAXFORCE[1], 1234.5);
  EXPECT_EQ(d.LINAXSTIFF[1], 2.5e5);
  EXPECT_EQ(d.LINTORSTIFF[1], 75.0);
  // One increment: both springs take half the spacing; the larger modulus.
  EXPECT_EQ(d.LINSPRING(1, 1), 40.0 * 0.5 * 2.0);
  EXPECT_EQ(d.LINSPRING(1, 2), 90.0 * 0.5 * 2.0);
  // The spacing comes back with its written digits: 0.33333333.
  EXPECT_EQ(d.LINAXFORCE[2], -500.0);
  // Node 1 of entry 2 has both moduli zero, so its spring is zero whatever the spacing.
  EXPECT_EQ(d.LINSPRING(2, 1), 0.0);
  // An interior node takes the full written spacing times the larger modulus: max(100, 150) = 150
  // times 0.33333333.
  EXPECT_DOUBLE_EQ(d.LINSPRING(2, 2), 150.0 * 0.33333333);
  EXPECT_DOUBLE_EQ(d.LINSPRING(2, 3), 200.0 * 0.33333333);
  // The last node takes half the spacing, like both ends of entry 1: max(300, 150) = 300 times 0.5
  // times 0.33333333.
  EXPECT_DOUBLE_EQ(d.LINSPRING(2, 4), 300.0 * 0.5 * 0.33333333);
}

TEST(EqStiffFile, PlaneLayoutAndRoundTrip) {
  LinPileHand f({kEqk});
  twoPiles(f, 2);
  // The plane reader leaves this field as it was, so the -9 set here must survive the read.
  f.c.linpile.LINTORSTIFF[1] = -9.0;  // not written in plane analysis
  const std::string text = writeFile(f);
  EXPECT_NE(text.find("     * EQV. STIFFNESS MATRIX AT ORIGIN *\n"
                      "             8.00000E+05            0.00000            0.00000 \n"
                      "                 0.00000            0.00000            0.00000 \n"
                      "                 0.00000            0.00000            0.00000 \n"
                      "* PILE GROUP *     1\n"),
            std::string::npos)
      << text;
  // Each plane line stops after the N2 column, so entry 1's springs are 40 and 60 times half of
  // spacing 2, giving 40 and 60.
  EXPECT_NE(text.find("       1234.50000       250000.000 \n"
                      "       * EQUIVALENT STIFFNESSES ALONG PILE\n"
                      "            2.00000000 \n"
                      "            0.00000000       40.0000000 \n"
                      "            2.00000000       60.0000000 \n"),
            std::string::npos)
      << text;
  openForReading(f);
  READEQSTIFF(f.c);
  const LinPileData& d = f.c.linpile;
  EXPECT_EQ(d.LINAXSTIFF[1], 2.5e5);
  EXPECT_EQ(d.LINTORSTIFF[1], -9.0);
  EXPECT_EQ(d.LINSPRING(1, 1), 40.0);
  EXPECT_EQ(d.LINSPRING(1, 2), 60.0);
  EXPECT_DOUBLE_EQ(d.LINSPRING(2, 3), 200.0 * 0.33333333);
}

TEST(EqStiffFile, MissingOrShortFileEndsWithTheInputStatus) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* expect;
  };
  // Each case names the text that its abort message must contain: a missing file, a file ending
  // after the case line, a pile block ending after the head line, and a word where a number is
  // due.
  const Case cases[] = {
      {"missing", nullptr, "cannot be opened for reading"},
      {"case line only", "LOAD CASE :     7\n", "equivalent-spring pass"},
      {"short pile block", "LOAD CASE :     7\n     * EQV. STIFFNESS MATRIX AT ORIGIN *\n 1\n 2\n 3\n"
                           "* PILE GROUP *     1\n       * PILE TOP EQUIVALENT STIFFNESSES\n"
                           "       1234.50000       250000.000 \n",
       "pile group 1"},
      {"not a number", "LOAD CASE :     7\n     * EQV. STIFFNESS MATRIX AT ORIGIN *\n 1\n 2\n 3\n"
                       "* PILE GROUP *     1\n       * PILE TOP EQUIVALENT STIFFNESSES\n"
                       "       1234.50000       abc \n",
       "axial head stiffness"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LinPileHand f;
    twoPiles(f, 2);
    // With no text the file is never created, and the read must report the missing file.
    if (k.text != nullptr) f.h.t.writeFile("run.eqk", k.text);
    // The open's result is not asserted here, so a failed open is left for READEQSTIFF to report.
    f.c.units[unit::kEqStiff].open(f.c.files.record(kEqk), UnitMode::Read, "equivalent-stiffness file",
                                   kStatusInputData);
    try {
      READEQSTIFF(f.c);
      ADD_FAILURE() << "no abort";
    } catch (const RunAbort& e) {
      // Every failure must end with the input-data status given at open, and its message must name
      // the file.
      EXPECT_EQ(e.status(), kStatusInputData);
      const std::string msg = e.what();
      EXPECT_NE(msg.find("run.eqk"), std::string::npos) << msg;
      EXPECT_NE(msg.find(k.expect), std::string::npos) << msg;
    }
  }
}

}  // namespace
}  // namespace kelmo::test
