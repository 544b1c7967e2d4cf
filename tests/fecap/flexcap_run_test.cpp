// Whole space runs with the flexible cap: deck mode writes kslab.dat and the
// decks of every case and nothing of the model; solve mode with a stiff cap
// gives the pile-head forces of the rigid-cap run; a model stopped at the
// minimum increment gives a partial result; bad cap values end the run at
// input; a model failure ends the run with status 43 and its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/run_fixture.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kStatusRec = 11, kGraphRec = 12;
const char* const kOptions = "1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n";
const char* const kFlexRecord = "10 10 3 0 0 0\n0 0 2 2 1.0E12 0.2\n";

std::string flexText() { return fixtureText("flexcap_space.inp"); }
std::string withMode(int mode) {
  return replaced(flexText(), kOptions, "1 3 0 " + std::to_string(mode) + " 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n");
}
std::string rigidText() { return replaced(withMode(0), kFlexRecord, "10 10 3 0 0 0\n"); }

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

bool has(const TempRun& t, const char* name) { return std::filesystem::exists(t.dir() / name); }

// Deck mode: every case and combination rewrites kslab.dat and both decks;
// the model does not run and the bridge writes nothing on the reports.
TEST(FlexCapRun, DeckModeWritesTheDecksOnly) {
  const auto t = wholeRun(withMode(2));
  for (const char* f : {"kslab.dat", "fecap-deck.dat", "fecap-key.dat"}) EXPECT_TRUE(has(*t, f)) << f;
  for (const char* f : {"fecap-listing.out", "fecap-result.out", "fecap-steps.out", "fecap-trace.out", "fort2"})
    EXPECT_FALSE(has(*t, f)) << f;
  std::string ks = t->readName("kslab.dat");
  EXPECT_EQ(ks.substr(0, 76), std::string("fecap-key.dat") + std::string(62, ' ') + "\n");
  // The last deck is the combination's: 1.2 x 400000 down, 1.6 x 40000 along
  // Y, in model freedoms (Y, -X).
  const std::string deck = t->readName("fecap-deck.dat");
  // The mesh spans the input's 10 x 10 ft, not the echo's plan diagonal.
  EXPECT_NE(deck.find("\n       1       1     60.0000    -60.0000\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("  0.00000E+00  0.00000E+00  0.00000E+00  0.64000E+05 -0.48000E+06"), std::string::npos);
  const std::string res = t->read(kResultsRec);
  EXPECT_EQ(count(res, "* TABLE I *   COMPUTATION ON INDIVIDUAL PILE"), 0);
  EXPECT_EQ(count(res, "* TABLE L *   COMPUTATION ON PILE CAP"), 4);  // the four envelopes only
}

// The pile-head forces of the rigid-cap run in the graph-data file: per
// analysed case (not envelope) the four piles' global forces.
std::vector<std::array<std::array<double, 6>, 4>> rigidForces(const TempRun& t) {
  const auto g = t.lines(kGraphRec);
  std::vector<std::array<std::array<double, 6>, 4>> out;
  for (std::size_t k = 2; k + 1 < g.size(); ++k) {
    if (g[k] != "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") continue;
    if (g[k - 2].find("ENV") != std::string::npos) continue;
    std::array<std::array<double, 6>, 4> f{};
    int p = 0;
    for (std::size_t j = k + 2; j + 1 < g.size() && p < 4; ++j) {
      if (g[j] != "       * PILE TOP DISP. AND REACT. GLOBAL") continue;
      const auto v = numbers(g[j + 1]);
      for (std::size_t i = 0; i < 6; ++i) f[static_cast<std::size_t>(p)][i] = v.at(6 + i);
      ++p;
    }
    out.push_back(f);
  }
  return out;
}

// Solve mode with a stiff cap: the pile-head forces of the last case (the
// combination) from the model's final pass equal the rigid-cap run's; each
// case adds two records to the curves file and the two headings to each
// report, and no status line.
TEST(FlexCapRun, StiffCapAgreesWithTheRigidCap) {
  const auto flex = wholeRun(flexText());
  const auto rigid = wholeRun(rigidText());
  const auto cases = rigidForces(*rigid);
  ASSERT_EQ(cases.size(), 4u);  // three load cases and the combination
  const auto& r = cases.back();

  std::vector<std::vector<double>> fff;
  for (const std::string& l : splitLines(flex->readName("fecap-trace.out")))
    if (l.rfind("FFF  ", 0) == 0) fff.push_back(numbers(l.substr(5)));
  ASSERT_EQ(fff.size(), 4u);
  double size = 0.0;
  for (const auto& p : r)
    for (double x : p) size = std::max(size, std::fabs(x));
  for (std::size_t p = 0; p < 4; ++p)
    for (std::size_t i = 0; i < 6; ++i)  // the model holds the forces on the cap
      EXPECT_NEAR(-fff[p].at(i), r[p][i], 1e-3 * size) << "pile " << p + 1 << " component " << i + 1;

  // The curves file ends with the two records of each of the four cases.
  const auto curves = flex->lines(kCurvesRec);
  ASSERT_GE(curves.size(), 8u);
  for (std::size_t k = curves.size() - 8; k < curves.size(); k += 2) {
    EXPECT_EQ(numbers(curves[k]), std::vector<double>{0.0});
    EXPECT_EQ(numbers(curves[k + 1]), (std::vector<double>{4.0, 1.0, 1.0}));
  }
  // The deck-mode run has the reports without the bridge's headings.
  const auto decks = wholeRun(withMode(2));
  for (int rec : {kResultsRec, kSummaryRec}) {
    const std::string text = flex->read(rec), plain = decks->read(rec);
    for (const char* h : {"\n     * TABLE I *   COMPUTATION ON INDIVIDUAL PILE\n",
                          "\n                 *****     COMPUTATION RESULTS     *****\n"})
      EXPECT_EQ(count(text, h), count(plain, h) + 4) << rec << h;
    EXPECT_EQ(text.find("COULD NOT GET SOLUTION"), std::string::npos) << rec;
  }
  const std::string status = flex->read(kStatusRec);
  EXPECT_EQ(count(status, "ANALYSIS COMPLETED"), 0);
  EXPECT_EQ(count(status, "SOLUTION AT"), 0);
}

// A model that stops at the minimum increment (one iteration allowed: no
// step converges) is no success: each case gets the partial-load warning on
// the results and summary reports and the status line with 0.00 %.
TEST(FlexCapRun, MinimumIncrementStopIsAPartialResult) {
  std::string text = flexText();
  for (int k = 0; k < 4; ++k) text = replaced(text, "0 0 0 1 1 100 100\n", "0 0 0 1 1 1 100\n");
  const auto t = wholeRun(text);
  EXPECT_NE(t->readName("fecap-steps.out").find("error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED"),
            std::string::npos);
  const std::string warning =
      "\n     ** WARNING **    KELMO COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
      "                      RESULTS ARE FOR     0.00% OF THE TOTAL LOAD\n";
  for (int rec : {kResultsRec, kSummaryRec}) EXPECT_EQ(count(t->read(rec), warning), 4) << rec;
  const std::string status = t->read(kStatusRec);
  EXPECT_EQ(count(status, "\n    2 SOLUTION AT     0.00 % OF THE TOTAL LOAD\n"), 4) << status;
  EXPECT_EQ(count(status, "ANALYSIS COMPLETED"), 0);
}

// The cap values the model needs, checked at input: status 41, the input
// file, the line and what was expected.
TEST(FlexCapRun, BadCapValuesAreInputErrors) {
  struct Case {
    const char* what;
    std::string from, to;
    const char* message;
    int line;
  } cases[] = {
      {"length", "10 10 3 0 0 0\n", "0 10 3 0 0 0\n", "needs a positive CAPLENGTH, found 0", 6},
      {"width", "10 10 3 0 0 0\n", "10 0 3 0 0 0\n", "needs a positive CAPWIDTH, found 0", 6},
      // A negative size is refused as it is read.
      {"negative width", "10 10 3 0 0 0\n", "10 -2 3 0 0 0\n", "CAPWIDTH -2 must not be negative for a size", 6},
      {"thickness", "10 10 3 0 0 0\n", "10 10 0 0 0 0\n", "needs a positive CAPTHICK, found 0", 6},
      {"E", "0 0 2 2 1.0E12 0.2\n", "0 0 2 2 0 0.2\n", "Young's modulus must be positive, found 0", 7},
      {"nu 1", "0 0 2 2 1.0E12 0.2\n", "0 0 2 2 1.0E12 1\n", "between -1 and 1 (exclusive), found 1", 7},
      {"nu -1", "0 0 2 2 1.0E12 0.2\n", "0 0 2 2 1.0E12 -1.0\n", "between -1 and 1 (exclusive), found -1", 7},
      // The mesh within the model's tables: at most 100 divisions each way
      // and 2500 elements.
      {"mesh 99999 x 99999", "0 0 2 2 1.0E12 0.2\n", "0 0 99999 99999 1.0E12 0.2\n",
       "flexible-cap record: NX 99999 exceeds the limit of 100", 7},
      {"NY 101", "0 0 2 2 1.0E12 0.2\n", "0 0 1 101 1.0E12 0.2\n", "flexible-cap record: NY 101 exceeds the limit of 100",
       7},
      {"NX 0", "0 0 2 2 1.0E12 0.2\n", "0 0 0 2 1.0E12 0.2\n", "flexible-cap record: NX 0 is below the minimum of 1", 7},
      {"2550 elements", "0 0 2 2 1.0E12 0.2\n", "0 0 50 51 1.0E12 0.2\n",
       "flexible-cap record: a mesh of NX x NY = 50 x 51 elements exceeds the limit of 2500 elements", 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto t = wholeRun(replaced(flexText(), k.from, k.to), kStatusInputData);
    const std::string log = t->read(kLogRec);
    EXPECT_NE(log.find(k.message), std::string::npos) << log;
    EXPECT_NE(log.find("line " + std::to_string(k.line)), std::string::npos) << log;
    EXPECT_FALSE(has(*t, "kslab.dat"));
  }
}

// The fixture at ten times its lateral load. In the combination two piles
// (2 and 4) settle past the end of their axial load-settlement curve. With
// the curves ending there (option 16 = 0) such a pile carries no axial
// force: whether the load stepping jumps past that loss of bearing and
// completes, or stops at the last step before it, turns on round-off (a
// change of E in the fifth digit flips it), so no test pins that outcome.
// With the curves extended at their end values (option 16 = 1) every cap
// from concrete (3.6e6 psi) to stiff (1e12) takes the whole load.
std::string tenTimesLateral(std::string text) {
  text = replaced(text, "\n0 40000 0 0 0 0 0 0 0\n", "\n0 400000 0 0 0 0 0 0 0\n");
  return replaced(text, "\n0 0 0 40000 0 0 0 0 0\n", "\n0 0 0 400000 0 0 0 0 0\n");
}
// Option 16 (EXTINTERP) set to `extend`.
std::string withExtension(const std::string& text, int extend) {
  return replaced(text, "\n1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n",
                  "\n1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 " + std::to_string(extend) + " 1 0 0 0 0\n");
}
std::string withE(const std::string& text, const std::string& E) {
  return replaced(text, "0 0 2 2 1.0E12 0.2\n", "0 0 2 2 " + E + " 0.2\n");
}
// The flexible-cap fixture at ten times the lateral load, option 16 set to
// `extend`, Young's modulus E; rigid: the same input with the rigid cap.
std::string tenTimes(int extend, const std::string& E, bool rigid = false) {
  std::string text = tenTimesLateral(withExtension(withE(flexText(), E), extend));
  if (!rigid) return text;
  text = replaced(text, "\n1 3 0 1 0 0", "\n1 3 0 0 0 0");
  return replaced(text, "10 10 3 0 0 0\n0 0 2 2 " + E + " 0.2\n", "10 10 3 0 0 0\n");
}

// The rigid cap's displacement at the origin in the last analysed case (the
// combination): X, Y, Z, rotations about X, Y, Z.
std::vector<double> rigidCapDisplacement(const TempRun& t) {
  const auto g = t.lines(kGraphRec);
  std::vector<double> last;
  for (std::size_t k = 2; k + 3 < g.size(); ++k) {
    if (g[k] != "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *" || g[k - 2].find("ENV") != std::string::npos) continue;
    if (g[k + 2] == "* DISPLACEMENT OF PILE CAP AT ORIGIN *") last = numbers(g[k + 3]);
  }
  return last;
}

// The last displacements of a node in the model's listing (model freedoms).
std::vector<double> modelDisplacement(const TempRun& t, int node) {
  const std::string text = t.readName("fecap-listing.out");
  const auto at = text.rfind("      DISPLACEMENTS\n");
  if (at == std::string::npos) return {};
  for (const std::string& l : splitLines(text.substr(at))) {
    const auto v = numbers(l);
    if (v.size() == 7 && v[0] == node) return {v.begin() + 1, v.end()};
  }
  return {};
}

// With the axial curves extended, the combination completes for every cap
// and the cap's centre moves as the rigid cap's origin does, within 1 %
// (7.5333 in along Y for both at E = 1e9).
TEST(FlexCapRun, TenTimesTheLateralLoad) {
  const auto rigid = wholeRun(tenTimes(1, "1.0E12", true));
  const auto r = rigidCapDisplacement(*rigid);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_NEAR(r[1], 7.5333, 1e-3);
  for (const char* E : {"3.6E6", "1.0E9", "1.0E12"}) {
    SCOPED_TRACE(E);
    const auto flex = wholeRun(tenTimes(1, E));
    EXPECT_NE(flex->readName("fecap-result.out").find("END_STEP_DATA"), std::string::npos);
    EXPECT_EQ(count(flex->read(kStatusRec), "SOLUTION AT"), 0) << flex->read(kStatusRec);
    // Node 11 is the cap's centre, at the origin; the model's y is global Y
    // and its z is -X.
    const auto m = modelDisplacement(*flex, 11);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_NEAR(m[1], r[1], 0.01 * std::fabs(r[1]));   // lateral
    EXPECT_NEAR(-m[2], r[0], 0.01 * std::fabs(r[0]));  // settlement
    EXPECT_NEAR(m[4], r[5], 0.01 * std::fabs(r[5]));   // rotation
  }
}

// The pile warnings of the combination in a report or the log: the
// headings of the kinds ("SOME PILES ...") and the records of the warning
// scratch file (the pile's line and its line of values), from the
// combination's heading on.
std::vector<std::string> combinationWarnings(const std::string& text) {
  const auto lines = splitLines(text.substr(std::min(text.find("LOAD COMB. :"), text.size())));
  std::vector<std::string> out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find("** WARNING **  SOME PILES") != std::string::npos) out.push_back(lines[k]);
    if (k + 1 < lines.size() && lines[k + 1].find("AX. DISP.=") != std::string::npos) {
      out.push_back(lines[k]);
      out.push_back(lines[++k]);
    }
  }
  return out;
}

// The three values of a warning's value line: displacement, curve end,
// force.
std::vector<double> warningValues(const std::string& line) {
  std::string t = line;
  for (const char* w : {"AX. DISP.=", ">", "AX. FORCE="}) t = replaced(t, w, " ");
  return numbers(t);
}

// The axial head displacements of the model's final head-force pass (the
// last four DD2 records of the trace, pile-group axes: X first).
std::vector<double> finalAxialDisplacements(const TempRun& t) {
  std::vector<double> all;
  for (const std::string& l : splitLines(t.readName("fecap-trace.out")))
    if (l.rfind("DD2  ", 0) == 0) all.push_back(numbers(l.substr(5)).at(0));
  if (all.size() < 4) return {};
  return {all.end() - 4, all.end()};
}

// Piles 2 and 4 past the end of their axial curves: the flexible cap's case
// end warns of them in the rigid cap's lines, on the results report (the long
// heading) and on the log (the short one), with the records of the pile
// warnings: pile, curve end and force as the rigid cap's, the displacement of
// the model's final pass. Curves ending at their last point: no axial force;
// extended: the last point's load.
//
// With the curves ending there the combination may stop before the full
// load (see above); its warnings are then those of its last converged step:
// a warning for every pile whose final displacement is past the curve's end
// and for no other, so the test holds whichever way the stepping goes, and
// a completed combination has the rigid cap's warnings.
TEST(FlexCapRun, PilesPastTheirAxialCurvesAreWarnedOf) {
  struct Case {
    int extend;
    const char* logHeading;
    const char* pileText;
    double force;
  } cases[] = {
      {0, "     ** WARNING **  SOME PILES MAY FAIL IN BEARING!", "APPARENT FAILURE IN BEARING    ,  PILE GROUP", 0.0},
      {1, "     ** WARNING **  SOME PILES REACHED MAXIMUM IN BEARING!", "REACHED MAXIMUM LOAD IN BEARING    PILE GROUP",
       0.3005e6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("option 16 = " + std::to_string(k.extend));
    const auto rigid = wholeRun(tenTimes(k.extend, "1.0E12", true));
    const auto flex = wholeRun(tenTimes(k.extend, "1.0E12"));
    const bool completed = count(flex->read(kStatusRec), "SOLUTION AT") == 0;
    EXPECT_TRUE(completed || k.extend == 0);
    const auto disp = finalAxialDisplacements(*flex);
    ASSERT_EQ(disp.size(), 4u);
    for (int rec : {kResultsRec, kLogRec}) {
      SCOPED_TRACE(rec);
      const auto f = combinationWarnings(flex->read(rec)), r = combinationWarnings(rigid->read(rec));
      // The rigid cap: the heading, then piles 2 and 4.
      ASSERT_EQ(r.size(), 5u);
      if (rec == kLogRec) {
        EXPECT_EQ(r[0], k.logHeading);
      }
      const double end = warningValues(r[2]).at(1);  // the curve's end, 2.133 in
      std::vector<int> past;
      for (int p = 1; p <= 4; ++p)
        if (disp[static_cast<std::size_t>(p - 1)] > end) past.push_back(p);
      if (completed) {
        EXPECT_EQ(past, (std::vector<int>{2, 4}));
      }
      if (past.empty()) {
        EXPECT_TRUE(f.empty());
        continue;
      }
      ASSERT_EQ(f.size(), 1 + 2 * past.size());
      EXPECT_EQ(f[0], r[0]);
      for (std::size_t j = 0; j < past.size(); ++j) {
        const std::string& head = f[1 + 2 * j];
        const std::string pile = "    " + std::to_string(past[j]);
        EXPECT_EQ(head, replaced(r[1], "PILE GROUP    2", "PILE GROUP" + pile)) << head;
        EXPECT_NE(head.find(k.pileText + pile), std::string::npos) << head;
        const auto v = warningValues(f[2 + 2 * j]);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0], disp[static_cast<std::size_t>(past[j] - 1)], 1e-3 * v[0]);
        EXPECT_EQ(v[1], end);
        EXPECT_NEAR(v[2], k.force, 1e-6 * k.force);
        if (completed) {
          EXPECT_NEAR(v[0], warningValues(r[2 + 2 * j]).at(0), 0.01 * v[0]);
        }
      }
    }
    // The long heading on the results report, as the rigid cap writes it.
    if (!completed) continue;
    EXPECT_NE(flex->read(kResultsRec).find("     ** WARNING **  SOME PILES MAY FAIL IN BEARING!\n"
                                           "                    AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN\n"
                                           "                    MAXIMUM DISPLACEMENT DEFINED IN AXIAL "
                                           "LOAD-DISPLACEMENT CURVE\n"),
              std::string::npos);
  }
}

// The warnings and every other file of a flexible-cap run are the same on
// one thread and on eight.
TEST(FlexCapRun, OneAndEightThreadsWriteTheSameFiles) {
  const std::string text = tenTimes(1, "1.0E12");
  const auto one = wholeRun(withThreadRequest(text, 1, 4));
  const auto eight = wholeRun(withThreadRequest(text, 8, 4));
  expectSameRunFiles(*one, *eight);
  EXPECT_EQ(count(one->read(kLogRec), "REACHED MAXIMUM LOAD IN BEARING"), 2);
}

// A load component of 1e-150 reaches the model's deck with the letter of its
// three-digit exponent and the case runs. A lateral load at the input's bound
// for a force (1e12) is far beyond what the piles carry: every step attempt
// fails, the case ends at the minimum increment with its warning and status
// line, the other cases run, and nothing non-finite is printed in any file of
// the run. (A value that overflows the model's arithmetic is refused at input;
// the model's own guard against one is tested on the model alone.)
TEST(FlexCapRun, LoadsAtTheEndsOfTheRange) {
  {
    const auto t = wholeRun(replaced(flexText(), "\n0 40000 0 0 0 0 0 0 0\n", "\n0 1e-150 0 0 0 0 0 0 0\n"));
    EXPECT_EQ(count(t->read(kStatusRec), "SOLUTION AT"), 0);
    // The combination's deck: 1.6 x 1e-150 along Y.
    EXPECT_NE(t->readName("fecap-deck.dat").find("  0.00000E+00  .16000E-149 -0.48000E+06"), std::string::npos)
        << t->readName("fecap-deck.dat");
  }
  const auto t = wholeRun(replaced(flexText(), "\n0 40000 0 0 0 0 0 0 0\n", "\n0 1e12 0 0 0 0 0 0 0\n"));
  const std::string status = t->read(kStatusRec);
  EXPECT_EQ(count(status, "\n    2 SOLUTION AT     0.00 % OF THE TOTAL LOAD\n"), 2) << status;  // case 2, the combination
  EXPECT_EQ(count(t->read(kResultsRec), "KELMO COULD NOT GET SOLUTION FOR 100% OF THE LOAD"), 2);
  for (const auto& e : std::filesystem::directory_iterator(t->dir())) {
    if (e.path().filename().string().rfind("fort", 0) == 0) continue;  // unformatted
    const std::string text = t->readName(e.path().filename().string());
    // The forms a real field gives a non-finite value.
    for (const char* bad : {"NaN", "Infinity", " Inf ", " Inf\n", "-Inf"})
      EXPECT_EQ(text.find(bad), std::string::npos) << e.path() << bad;
  }
}

// A cap whose mesh the decks cannot carry (a node beyond the coordinates the
// model's files print) is input data refused before the model runs.
TEST(FlexCapRun, CoordinatesTheDecksCannotCarryAreInputErrors) {
  const std::string range = " the coordinates the cap model's files carry (-9999.9999 to 99999.9999 IN)";
  const struct {
    const char *from, *to, *message;
  } cases[] = {
      // The mesh spans -12000 .. 12000 in.
      {"\n10 10 3 0 0 0\n", "\n2000 10 3 0 0 0\n",
       "line 7: pile-cap section, flexible-cap record: the cap of length 2000 and width 10 FT at cap position 0, 0 "
       "IN reaches beyond"},
      // A cap position moves the mesh.
      {"\n0 0 2 2 1.0E12 0.2\n", "\n0 9990 2 2 1.0E12 0.2\n",
       "line 7: pile-cap section, flexible-cap record: the cap of length 10 and width 10 FT at cap position 0, 9990 "
       "IN reaches beyond"},
      // The torsion ring, of radius 900 ft = 10800 in.
      {"\n10 10 3 0 0 0\n", "\n900 900 900 0 0 0\n",
       "line 6: pile-cap section, pile-cap record: the torsion load points of the flexible cap lie at 10800 IN from "
       "the origin (the least of its length, width and thickness), beyond"},
      // A pile head at -10800 in.
      {"\n0 -3 -3 0 90 0 0\n", "\n0 -900 -3 0 90 0 0\n",
       "line 63: pile-group section, pile group 1, record 3: the pile head at CorY -900, CorZ -3 FT lies beyond"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.to);
    const auto t = wholeRun(replaced(flexText(), k.from, k.to), kStatusInputData);
    EXPECT_NE(t->read(kLogRec).find(std::string("input data file, ") + k.message + range), std::string::npos)
        << t->read(kLogRec);
    EXPECT_FALSE(has(*t, "kslab.dat"));
  }
}

// The decks and the model's files that cannot be written (a folder in their
// place) end the run with the write-failure status and the file's name in
// the log, in deck mode as in solve mode. A link under one of these names is
// removed when the run begins, so nothing is written through it: a full
// device cannot stand in for a full disk here (the model's own tests put
// one in each file's place, modelfiles_test.cpp).
TEST(FlexCapRun, FilesThatCannotBeWrittenEndTheRunWith44) {
  struct Case {
    int mode;
    const char* file;
    const char* message;
  } cases[] = {
      {2, "kslab.dat", "cannot write the cap model file '"},
      {2, "fecap-deck.dat", "cannot write the cap model file '"},
      {2, "fecap-key.dat", "cannot write the cap model file '"},
      {1, "fecap-deck.dat", "cannot write the cap model file '"},
      {1, "fecap-listing.out", "flexible pile cap model: cannot create the cap model's listing '"},
      {1, "fecap-trace.out", "flexible pile cap model: cannot create the cap model's trace '"},
      {1, "fort3", "flexible pile cap model: cannot create the cap model's scratch file '"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(k.mode) + ", " + k.file);
    TempRun t;
    t.writeNames();
    t.writeInput(withMode(k.mode));
    std::filesystem::create_directory(t.dir() / k.file);
    EXPECT_EQ(t.run(), kStatusWriteFailed);
    const std::string log = t.read(kLogRec);
    EXPECT_NE(log.find(k.message), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(k.file) + "'"), std::string::npos) << log;
  }
}

// Piles outside the cap's plan (a cap 4 ft long for heads at +-3 ft) would
// be points in no element of the model, which once stopped the run with 43
// naming the model's deck: the input refuses them, naming the pile's line.
TEST(FlexCapRun, PilesOutsideThePlanAreInputErrors) {
  const auto t = wholeRun(replaced(flexText(), "10 10 3 0 0 0\n", "4 10 3 0 0 0\n"), kStatusInputData);
  const std::string log = t->read(kLogRec);
  EXPECT_NE(log.find("input data file, line 63: pile-group section, pile group 1, record 3: the pile head at CorY -3, "
                     "CorZ -3 FT (-36, -36 IN) lies outside the cap's outline (Y -24 to 24, Z -60 to 60 IN)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("flexible pile cap model: "), std::string::npos) << log;
  EXPECT_FALSE(has(*t, "kslab.dat"));
}

}  // namespace
}  // namespace kelmo::test
