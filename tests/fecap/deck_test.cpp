// The cap model's deck reader and checks: bad decks end the model with a
// message and status 43; the front width, the point location.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "fecap/checks.h"
#include "fecap/deck.h"
#include "fecap/element.h"
#include "fecap_fixture.h"
#include "run/decimal_comma.h"

namespace kelmo::test {
namespace {

// One 8-node element on the unit square (nodes 1 3 8 6 2 5 7 4), side x = 0
// clamped, a nodal load at node 3.
DeckSpec unitSquare() {
  DeckSpec d = clampedAtXZero(Mesh::rect(1, 1, 0, 1, 0, 1));
  // The record is a node number followed by the six values from DeckSpec::vals; only the third is
  // nonzero, and the bounds test below reads that third value of a nodal load as a moment.
  d.nodalLoads.push_back("3" + DeckSpec::vals({0, 0, 1, 0, 0, 0}));
  return d;
}

// Replaces line `no` (1-based) of a text.
std::string withLine(const std::string& text, int no, const std::string& line) {
  std::istringstream in(text);
  std::ostringstream out;
  int i = 0;
  // Each line is written back with a newline, so a text without a final newline gains one. A
  // number of 0, or one past the last line, replaces nothing: withLine("a\nb\n", 2, "c") gives
  // "a\nc\n", and withLine("a\nb\n", 3, "c") gives "a\nb\n".
  for (std::string l; std::getline(in, l);) out << (++i == no ? line : l) << "\n";
  return out.str();
}

// A bad deck is made in two stages, applied in this order by the loop below: edit changes the spec
// before its text is built, then text rewrites that built text. A case uses one stage and passes
// the identity for the other.
struct BadDeck {
  const char* name;
  std::function<void(DeckSpec&)> edit;
  std::function<std::string(const std::string&)> text;
  const char* message;  // part of the message (regular expression)
  const char* listing;  // part of the listing, or nullptr
};

// Every case must end with status kStatusModel and the same message twice: once in a run with
// piles, once with the model alone. Only the run's step log and listing are checked against the
// message.
TEST(FecapDeck, BadDecksEndTheModelWithAMessage) {
  using S = DeckSpec&;
  using T = const std::string&;
  // These identity stages stand in for the stage a case does not use.
  const auto none = [](S) {};
  const auto same = [](T t) { return t; };
  const BadDeck cases[] = {
      {"NPOIN 9 with one 8-node element", none,
       [](T t) { return withLine(t, 2, "9 1 1 8 2 3 1 0 0 0 0 0 0 0 0 0"); },
       "fail CHECK1 \\(errors 2\\)", " \\*\\*\\* DIAGNOSIS BY CHECK1, ERROR  2\n\n\n NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS\n\n     1 1 1 1 3 8 6 2 5 7 4 {59}\n     1 1 0 0 {73}\n     2 2 0.5 0 {71}\n"},
      {"NNODE 6", none, [](T t) { return withLine(t, 2, "8 1 1 6 2 3 1 0 0 0 0 0 0 0 0 0"); },
       "CHECK1 \\(errors 2, 6\\)", "ERROR  6"},
      {"NGAUS 4", none, [](T t) { return withLine(t, 2, "8 1 1 8 4 3 1 0 0 0 0 0 0 0 0 0"); },
       "CHECK1 \\(errors 10\\)", "ERROR 10"},
      {"NMATS 0", none, [](T t) { return withLine(t, 2, "8 1 0 8 2 3 1 0 0 0 0 0 0 0 0 0"); },
       "CHECK1 \\(errors 8\\)", nullptr},
      {"counts beyond the deck", none, [](T t) { return withLine(t, 2, "8 1000000000 1 8 2 3 1 0 0 0 0 0 0 0 0 0"); },
       "control record: the counts need 1000000006 records, the deck has 14 lines after the time-stepping record", nullptr},
      {"negative count", none, [](T t) { return withLine(t, 2, "8 1 1 8 2 3 -1 0 0 0 0 0 0 0 0 0"); },
       "line 2: control record: NNLOD = -1, a count must not be negative", nullptr},
      {"DT 0", [](S d) { d.dt = 0; }, same, "line 3: time-stepping record: DT = 0.*expected DT > 0", nullptr},
      {"DTMIN 0", [](S d) { d.dtmin = 0; }, same, "DTMIN = 0,", nullptr},
      {"TEND before TINI", [](S d) { d.tini = 2; }, same, "TEND >= TINI", nullptr},
      {"element number 2 of 1", none, [](T t) { return withLine(t, 4, "2 1 1 1 3 8 6 2 5 7 4"); },
       "line 4: elements, record 1: element number 2 outside 1 to 1", nullptr},
      {"node number 9 of 8", none, [](T t) { return withLine(t, 12, "9 9 1 1"); },
       "line 12: nodes, record 8: node number 9 outside 1 to 8", nullptr},
      {"deck ends before node NPOIN", none,
       [](T t) { return withLine(t, 12, "7 7 1 0.5").substr(0, t.find("\n1 1e")); },
       "end of file", nullptr},
      {"restraint node 0", [](S d) { d.restraints[0] = "0 1 1 1 1 1 1 0 0 0 0 0 0"; }, same,
       "restraints, record 1: node number 0 outside 1 to 8", nullptr},
      {"restraint code 3", [](S d) { d.restraints[1] = "4 1 1 3 1 1 1 0 0 0 0 0 0"; }, same,
       "restraints, record 2: restraint code 3 outside 0 to 2", nullptr},
      {"material number 2", none, [](T t) { return withLine(t, 16, "2 1e6 0 0.5"); },
       "materials, record 1: material number 2 outside 1 to 1", nullptr},
      {"E 0", [](S d) { d.E = 0; }, same, "material 1: Young's modulus 0, expected > 0", nullptr},
      {"nu 1", [](S d) { d.nu = 1; }, same, "Poisson's ratio 1, expected between -1 and 1", nullptr},
      {"nu -1", [](S d) { d.nu = -1; }, same, "Poisson's ratio -1, expected between -1 and 1", nullptr},
      {"thickness 0", [](S d) { d.t = 0; }, same, "thickness 0, expected > 0", nullptr},
      {"nodal load node 99", [](S d) { d.nodalLoads[0] = "99 0 0 1 0 0 0"; }, same,
       "nodal loads, record 1: node number 99 outside 1 to 8", nullptr},
      {"nodal spring node 0", [](S d) { d.nodalStiff.push_back("0 1 1 1 1 1 1"); }, same,
       "nodal stiffnesses, record 1: node number 0", nullptr},
      {"distributed load element 2", [](S d) { d.distLoads.push_back("2 0 0 1 0 0 0"); }, same,
       "distributed loads, record 1: element number 2 outside 1 to 1", nullptr},
      {"distributed spring element 0", [](S d) { d.distStiff.push_back("0 0 0 1 0 0 0"); }, same,
       "distributed stiffnesses, record 1: element number 0", nullptr},
      {"edge load side 5", [](S d) { d.edgeLoads.push_back("1 5 3 1 1 1"); }, same,
       "edge loads, record 1: side 5 outside 1 to 4", nullptr},
      {"edge spring freedom 7", [](S d) { d.edgeStiff.push_back("1 2 7 1 1 1"); }, same,
       "edge stiffnesses, record 1: freedom 7 outside 1 to 6", nullptr},
      {"coincident nodes", none, [](T t) { return withLine(t, 6, "2 2 0 0"); },
       "fails CHECK2 \\(errors 13\\)", " \\*\\*\\* DIAGNOSIS BY CHECK2, ERROR 13       ASSOCIATED NUMBER    1"},
      {"element material 2", none, [](T t) { return withLine(t, 4, "1 1 2 1 3 8 6 2 5 7 4"); },
       "CHECK2 \\(errors 14\\)", nullptr},
      {"node 0 in the connectivity", none, [](T t) { return withLine(t, 4, "1 1 1 1 3 8 6 2 5 7 0"); },
       "CHECK2 \\(errors 15, 18, 19, 20\\)", "CHECK WHY NODE   4 NEVER APPEARS"},
      {"a node twice in the element", none, [](T t) { return withLine(t, 4, "1 1 1 1 3 8 6 2 5 7 1"); },
       "CHECK2 \\(errors 17, 18, 19, 20\\)", nullptr},
      {"restraint without a code", [](S d) { d.restraints[0] = "1 0 0 0 0 0 0 0 0 0 0 0 0"; }, same,
       "CHECK2 \\(errors 23\\)", nullptr},
      {"restraint twice", [](S d) { d.restraints.push_back(d.restraints[0]); }, same, "CHECK2 \\(errors 24\\)",
       nullptr},
      {"clockwise element", none, [](T t) { return withLine(t, 4, "1 1 1 1 6 8 3 4 7 5 2"); },
       "zero or negative area of element 1",
       " PROGRAM HALTED IN SUBROUTINE JACOB2\n            ZERO OR NEGATIVE AREA\n           ELEMENT NUMBER     1\n"},
      {"concentrated load outside the mesh", [](S d) { d.concLoads.push_back(DeckSpec::vals({5, 0.5, 0, 0, 1, 0, 0, 0})); },
       same, "concentrated loads, record 1: the point \\(5, 0.5\\) lies in no element", nullptr},
      {"spring point outside the mesh",
       [](S d) {
         // The first spring point lies inside the unit square and is located. Only the second lies
         // outside, so the message names record 2 and its coordinates.
         d.concStiff.push_back(DeckSpec::vals({0.5, 0.5, 1, 1, 1, 0, 0, 0}));
         d.concStiff.push_back(DeckSpec::vals({-0.25, 2, 1, 1, 1, 0, 0, 0}));
       },
       same, "concentrated stiffnesses, record 2: the point \\(-0.25, 2\\)", nullptr},
      {"pile point outside the mesh", [](S d) { d.pilePts.push_back(DeckSpec::vals({1.5, 1.5})); }, same,
       "pile points, record 1: the point \\(1.5, 1.5\\) lies in no element", nullptr},
      {"piles without a pile solution",
       [](S d) {
         d.pilePts.push_back(DeckSpec::vals({0.5, 0.5}));
         d.pilesw = 1;
       },
       same, "PILESW = 1: the cap model alone has no pile solutions", nullptr},
      {"no support", [](S d) { d.restraints.clear(); }, same, "singular cap model: zero pivot for variable \\d+ \\(node \\d, freedom \\d\\)",
       "\n    NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO.  *\\d+ OF VALUE  *-?0\\.\\d{6}E[-+]\\d\\d\n"},
  };
  for (const BadDeck& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh unit square, so no edit carries over to the next case.
    DeckSpec d = unitSquare();
    c.edit(d);
    // In a run (with piles) the model writes its diagnosis to its files.
    // The model alone reads and checks the deck before it opens any file: a
    // deck refused then leaves none, a failure after it writes them as in a
    // run. PILESW > 0 is refused by the model alone only.
    fecap::LinearPiles piles({1, 1, 1, 1, 1, 1});
    // With PILESW > 0 the first run gets no piles. The model alone is the only path that refuses
    // that flag, so both runs of such a case are alone.
    const bool alone = d.pilesw > 0;
    ModelRun r;
    // The case's text stage runs on the text built from the edited spec, so a line edit sees the
    // spec's own line numbers.
    const auto res = r.run(c.text(d.text()), alone ? nullptr : &piles);
    EXPECT_EQ(res.status, fecap::kStatusModel);
    EXPECT_TRUE(std::regex_search(res.message, std::regex(c.message))) << "message: " << res.message;
    // Only a run with piles writes the diagnosis to its step log; the message there carries the "
    // *** " prefix.
    if (!alone) {
      EXPECT_NE(r.steplog().find(" *** " + res.message), std::string::npos);
    }
    EXPECT_NE(r.err.str().find(res.message), std::string::npos);
    // A case whose listing is nullptr skips this check, as does any case run alone.
    if (c.listing && !alone) {
      EXPECT_TRUE(std::regex_search(r.listing(), std::regex(c.listing))) << r.listing();
    }
    // No case may leave a result, whatever stage refused the deck.
    EXPECT_EQ(r.result(), "");
    // The second run is always alone, without piles, and must give the same message as the first
    // run.
    ModelRun a;
    const auto ares = a.run(c.text(d.text()));
    EXPECT_EQ(ares.status, fecap::kStatusModel);
    EXPECT_EQ(ares.message, res.message);
    EXPECT_NE(a.err.str().find(res.message), std::string::npos);
    // The listing file serves as a witness. Either every model file exists or none does, so a deck
    // refused during reading leaves none and a later failure leaves them all.
    const bool opened = std::filesystem::exists(a.t.dir() / "fecap-listing.out");
    for (const char* f : {"fecap-steps.out", "fecap-result.out", "fecap-trace.out", "fort2", "fort3", "fort4"})
      EXPECT_EQ(std::filesystem::exists(a.t.dir() / f), opened) << f;
    // When the alone run did open its files, its step log must also carry the message.
    if (opened) {
      EXPECT_NE(a.steplog().find(" *** " + res.message), std::string::npos);
    }
  }
}

// Under a host's decimal-comma locale, C++'s global locale included, the
// model alone solves the same deck into the same files, and a point in no
// element is named by its record and coordinates as in the C locale.
TEST(FecapDeck, SameFilesAndMessagesUnderADecimalCommaLocale) {
  const std::string deck = unitSquare().text();  // written in the C locale
  DeckSpec far = unitSquare();
  // 999 located loads come before the one at (5, 0.5), so the failing record is number 1000. The
  // expected message shows it as "1000", with no digit grouping under the comma locale.
  for (int k = 1; k < 1000; ++k) far.concLoads.push_back(DeckSpec::vals({0.5, 0.5, 0, 0, 1, 0, 0, 0}));
  far.concLoads.push_back(DeckSpec::vals({5, 0.5, 0, 0, 1, 0, 0, 0}));
  const std::string farDeck = far.text();
  // The reference run is made in the C locale, before the locale changes. Its files are what the
  // later run must match.
  ModelRun inC;
  ASSERT_EQ(inC.run(deck).status, 0) << inC.res.message;

  KELMO_DECIMAL_COMMA_LOCALE(german, LocaleScope::AlsoCxxGlobal);
  ModelRun r;
  EXPECT_EQ(r.run(deck).status, 0) << r.res.message;
  // These four files must match the C-locale run byte for byte.
  for (const char* f : {"fecap-listing.out", "fecap-result.out", "fecap-steps.out", "fecap-trace.out"})
    EXPECT_EQ(r.file(f), inC.file(f)) << f;
  ModelRun bad;
  EXPECT_EQ(bad.run(farDeck).status, fecap::kStatusModel);
  EXPECT_NE(bad.res.message.find("concentrated loads, record 1000: the point (5, 0.5) lies in no element"),
            std::string::npos)
      << bad.res.message;
}

// Every real of the deck is bounded where it is read, as the engine's input
// bounds its values: a value past its bound, a negative one of a kind that
// has none, or a tiny one ends the model on its own line, naming the value
// and the item, in a run as alone (there before any file is opened, and
// before a node far away leaves a pile point in no element).
TEST(FecapDeck, ValuesBeyondTheirBoundsAreRefusedWhereRead) {
  using S = DeckSpec&;
  using T = const std::string&;
  const auto none = [](S) {};
  const auto same = [](T t) { return t; };
  struct Case {
    const char* name;
    std::function<void(DeckSpec&)> edit;
    std::function<std::string(const std::string&)> text;
    const char* message;  // after "cap model deck fecap-deck.dat, line "
  };
  const Case cases[] = {
      {"node x 1E300", [](S d) { d.pilePts.push_back(DeckSpec::vals({0.5, 0.5})); },
       [](T t) { return withLine(t, 7, "3 3 1E300 0"); },
       "7: nodes, record 3: x 1e+300 exceeds the bound of 100000 in magnitude for a length (ft, in or m) "
       "(a typing slip?)"},
      {"node y just past the bound", none, [](T t) { return withLine(t, 12, "8 8 1 100000.001"); },
       "12: nodes, record 8: y 100000.001 exceeds the bound of 100000 in magnitude for a length (ft, in or m) "
       "(a typing slip?)"},
      {"node x beyond a double", none, [](T t) { return withLine(t, 5, "1 1 1E999 0"); },
       "5: real out of range for x of node record, found '1E999'"},
      {"prescribed rotation", [](S d) { d.restraints[0] = "1 1 1 1 1 1 1 0 0 0 0 2E5 0"; }, same,
       "13: restraints, record 1: prescribed value 5 200000 exceeds the bound of 100000 in magnitude for a length "
       "(ft, in or m) (a typing slip?)"},
      {"thickness negative", [](S d) { d.t = -0.5; }, same,
       "16: materials, record 1: thickness -0.5 must not be negative for a size (ft, in or m)"},
      {"thickness huge", [](S d) { d.t = 1e6; }, same,
       "16: materials, record 1: thickness 1e+06 exceeds the bound of 100000 in magnitude for a length "
       "(ft, in or m) (a typing slip?)"},
      {"Young's modulus huge", [](S d) { d.E = 1e16; }, same,
       "16: materials, record 1: Young's modulus 1e+16 exceeds the bound of 1e+15 in magnitude for a modulus "
       "(psi or kN/m2) (a typing slip?)"},
      {"Young's modulus tiny", [](S d) { d.E = 0.5; }, same,
       "16: materials, record 1: Young's modulus 0.5 lies below the least magnitude of 1 (other than 0) for a "
       "modulus (psi or kN/m2) (a typing slip?)"},
      {"nodal load value", [](S d) { d.nodalLoads[0] = "3 0 0 -2E15 0 0 0"; }, same,
       "17: nodal loads, record 1: value 3 -2e+15 exceeds the bound of 1e+15 in magnitude for a moment "
       "(lb-in or kN-m) (a typing slip?)"},
      {"edge spring negative", [](S d) { d.edgeStiff.push_back("1 2 3 1 -1 1"); }, same,
       "18: edge stiffnesses, record 1: value 2 -1 must not be negative for a rotational spring "
       "(lb-in or kN-m per radian)"},
      {"pile point coordinate", [](S d) { d.pilePts.push_back(DeckSpec::vals({0.5, -1e300})); }, same,
       "18: pile points, record 1: y -1e+300 exceeds the bound of 100000 in magnitude for a length (ft, in or m) "
       "(a typing slip?)"},
      {"DT huge", [](S d) { d.dt = 1e7; }, same,
       "3: time-stepping record: DT 1e+07 exceeds the bound of 1e+06 in magnitude for a factor (a typing slip?)"},
      {"DTMIN tiny", [](S d) { d.dtmin = 1e-9; }, same,
       "3: time-stepping record: DTMIN 1e-09 lies below the least magnitude of 1e-06 (other than 0) for a factor "
       "(a typing slip?)"},
  };
  // Each case runs twice. It runs once with piles, where the message must reach the step log and
  // no result may be left. It runs once alone, where no listing may be opened, because the value
  // is refused while it is read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckSpec d = unitSquare();
    c.edit(d);
    const std::string deck = c.text(d.text());
    // Every message here is compared whole, not as a regular expression as in the bad-deck test.
    const std::string message = std::string("cap model deck fecap-deck.dat, line ") + c.message;
    fecap::LinearPiles piles({1, 1, 1, 1, 1, 1});
    ModelRun r;
    // Unit linear piles give the run its pile solution; the values are the same as in the bad-deck
    // test.
    EXPECT_EQ(r.run(deck, &piles).status, fecap::kStatusModel);
    EXPECT_EQ(r.res.message, message);
    EXPECT_NE(r.steplog().find(" *** " + message), std::string::npos);
    EXPECT_EQ(r.result(), "");
    ModelRun a;
    EXPECT_EQ(a.run(deck).status, fecap::kStatusModel);
    EXPECT_EQ(a.res.message, message);
    // Refusal while reading comes before any file is opened, so even a case that would fail later,
    // such as a far node leaving a pile point outside the mesh, leaves no listing.
    EXPECT_FALSE(std::filesystem::exists(a.t.dir() / "fecap-listing.out"));
  }
}

TEST(FecapDeck, MissingFiles) {
  {
    // The directory holds no hand-over file at all, and SLABRUN is given neither piles nor an
    // error stream.
    ModelRun r;  // no kslab.dat
    const auto res = fecap::SLABRUN(r.t.dir().string(), nullptr, nullptr);
    EXPECT_EQ(res.status, fecap::kStatusModel);
    EXPECT_NE(res.message.find("cannot open hand-over file kslab.dat"), std::string::npos) << res.message;
  }
  {
    ModelRun r;
    // The hand-over file lists the files one per line: the key deck, then the numeric deck, padded
    // here with blanks. The expected message ends in the name and its closing quote, which shows
    // that the blanks are dropped before the open is tried.
    r.t.writeFile("kslab.dat", "k\nnot-there.dat   \nl.out\nr.out\ns.out\n");
    const auto res = fecap::SLABRUN(r.t.dir().string(), nullptr, nullptr);
    EXPECT_EQ(res.status, fecap::kStatusModel);
    EXPECT_NE(res.message.find("not-there.dat'"), std::string::npos) << res.message;  // trailing blanks dropped
  }
}

TEST(FecapDeck, CheckOneDiagnosisGoesToTheStepLogAndStandardError) {
  DeckSpec d = unitSquare();
  fecap::LinearPiles piles({1, 1, 1, 1, 1, 1});
  ModelRun r;
  // This control record, with NPOIN 0 in its first field, draws CHECK1 error 1. The run with piles
  // must put the diagnosis, after a blank line, in its step log as well as on standard error.
  r.run(withLine(d.text(), 2, "0 1 1 8 2 0 1 0 0 0 0 0 0 0 0 0"), &piles);
  EXPECT_EQ(r.res.status, fecap::kStatusModel);
  EXPECT_NE(r.steplog().find("\n\n *** DIAGNOSIS BY CHECK1, ERROR  1\n"), std::string::npos) << r.steplog();
  EXPECT_NE(r.err.str().find(" *** DIAGNOSIS BY CHECK1, ERROR  1\n"), std::string::npos);
  // The model alone gives it on standard error only, its files not opened.
  ModelRun a;
  // The model alone is given the same record and must not create the step log.
  a.run(withLine(d.text(), 2, "0 1 1 8 2 0 1 0 0 0 0 0 0 0 0 0"));
  EXPECT_EQ(a.res.status, fecap::kStatusModel);
  EXPECT_NE(a.err.str().find(" *** DIAGNOSIS BY CHECK1, ERROR  1\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(a.t.dir() / "fecap-steps.out"));
}

// Largest fronts of row-by-row 8-node meshes (freedoms, 6 per node).
TEST(FecapDeck, FrontWidths) {
  struct Case {
    // front is the largest front that CHECK2 reports, and maxfront is the MAXFRONT the reader
    // leaves in the model's control data. For 1 x 1, the 8 nodes give 48 freedoms, so the front
    // holds every freedom. For 2 x 1, 13 nodes give 78 freedoms, yet the largest front is still
    // 48.
    int nx, ny, front, maxfront;
  };
  for (const Case& c : {Case{1, 1, 48, 60}, Case{2, 1, 48, 60}, Case{2, 2, 60, 60}, Case{4, 4, 84, 85},
                        Case{10, 10, 156, 157}, Case{20, 15, 276, 277}}) {  // 300 elements
    SCOPED_TRACE(std::to_string(c.nx) + " x " + std::to_string(c.ny));
    // A default spec with only the mesh replaced gives a deck that reads without error, whatever
    // its loads and supports.
    DeckSpec d;
    d.mesh = Mesh::rect(c.nx, c.ny, 0, c.nx, 0, c.ny);
    fecap::SlabModel m;
    FreeReader in = FreeReader::fromText(d.text(), "deck", fecap::kStatusModel);
    fecap::ModelFiles f;
    // The deck head is read before SLABREAD, in the same order the cap-deck tests use to read a
    // deck back.
    fecap::readDeckHead(in, m, f);
    fecap::SLABREAD(in, m, f);
    const auto chk = fecap::CHECK2(m);
    EXPECT_EQ(chk.maxFront, c.front);
    EXPECT_EQ(m.ctl.MAXFRONT, c.maxfront);
  }
}

// Point location: the lower-numbered element on a common side, natural
// coordinates of +-1 at nodes, exact values at interior points.
TEST(FecapDeck, LocatePoints) {
  DeckSpec d;
  // A 2 x 2 mesh over -2..2 in x and y, so each element is 2 wide. The test's checks place element
  // 1 at the lower left, element 3 above it and element 4 at the upper right.
  d.mesh = Mesh::rect(2, 2, -2, 2, -2, 2);
  // Only the centre corner moves, to (0.3, -0.2), which distorts all four elements; every other
  // node keeps its place.
  d.mesh.moveCorners([](double x, double y) {
    if (x == 0 && y == 0) return std::array<double, 2>{0.3, -0.2};
    return std::array<double, 2>{x, y};
  });
  fecap::SlabModel m;
  FreeReader in = FreeReader::fromText(d.text(), "deck", fecap::kStatusModel);
  fecap::ModelFiles f;
  fecap::readDeckHead(in, m, f);
  fecap::SLABREAD(in, m, f);
  fecap::PointSet p;
  const double pts[][2] = {{-1.0, -2.0}, {0.3, -0.2}, {2, 2}, {-2, 0}, {-1, -1}, {5, 5}};
  for (const auto& q : pts) {
    // Points are stored flat as x, y pairs, with element 0 marking a point not yet located.
    // LOCATEPT replaces a located point's pair with natural coordinates and sets its element
    // number.
    p.xy.insert(p.xy.end(), {q[0], q[1]});
    p.elem.push_back(0);
  }
  fecap::LOCATEPT(m, p);
  EXPECT_EQ(p.elem[0], 1);  // on the bottom side of element 1
  EXPECT_NEAR(p.xy[0], 0.0, 1e-12);
  // The tolerance of 0 demands an exact -1 for the coordinate across the bottom side, while the
  // one along it need only be within 1e-12 of the midside value 0.
  EXPECT_NEAR(p.xy[1], -1.0, 0);
  EXPECT_EQ(p.elem[1], 1);  // the shared (moved) corner: element 1, its corner 3
  EXPECT_EQ(p.xy[2], 1.0);
  EXPECT_EQ(p.xy[3], 1.0);
  EXPECT_EQ(p.elem[2], 4);  // the far corner of element 4
  EXPECT_EQ(p.xy[4], 1.0);
  EXPECT_EQ(p.xy[5], 1.0);
  EXPECT_EQ(p.elem[3], 1);  // on the side shared by elements 1 and 3
  EXPECT_EQ(p.xy[6], -1.0);
  EXPECT_EQ(p.xy[7], 1.0);
  EXPECT_EQ(p.elem[4], 1);  // interior of the distorted element 1: maps back
  // The distorted element's natural coordinates for (-1, -1) have no simple value. So the shape
  // functions are evaluated there, and the mapping they give of element 1's nodes must return the
  // point. Element and node indices in m.node are 0-based here.
  fecap::SHAPEQ(m.work, p.xy[8], p.xy[9], 8);
  double x = 0, y = 0;
  for (int n = 0; n < 8; ++n) {
    x += m.work.shape[n] * m.x(m.node(0, n));
    y += m.work.shape[n] * m.y(m.node(0, n));
  }
  EXPECT_NEAR(x, -1.0, 1e-12);
  EXPECT_NEAR(y, -1.0, 1e-12);
  // A point in no element keeps 0 as its element number and its original coordinates, here x = 5.
  EXPECT_EQ(p.elem[5], 0);  // outside: unlocated, coordinates kept
  EXPECT_EQ(p.xy[10], 5.0);
}

}  // namespace
}  // namespace kelmo::test
