// READINPUT: the input data file in one pass (unit 15). This file holds the
// frame of the reader, the title lines, the option record and the pile-cap
// records, and the checks of the references between sections; the sections
// themselves are read in input_loads.cpp, input_piles.cpp and
// input_optional.cpp.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tables/meshlimits.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/numtext.h"
#include "run/realtext.h"
#include "input/headers.h"
#include "run/index.h"
#include "input/input_read.h"
#include "run/labels.h"
#include "run/modes.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"
#include "tables/pycode.h"
#include "tables/pyreach.h"

namespace kelmo {
namespace input {

std::string num(int n) { return std::to_string(n); }

std::string numr(double x) { return realText(x); }

InRecord::InRecord(const Reading& rd, std::string what) : rd_(rd), what_(std::move(what)), rec_(rd.r.record(what_)) {}

bool InRecord::get(double& v, std::string_view item, inbound::Kind kind) {
  double x = 0.0;
  if (!rec_.get(x, item)) return false;
  if (const std::string why = inbound::refusal(x, kind); !why.empty())
    rd_.fail(what_ + ": " + std::string(item) + " " + numr(x) + " " + why);
  v = x;
  return true;
}

double InRecord::real(std::string_view item, inbound::Kind kind, double dflt) {
  double v = dflt;
  get(v, item, kind);
  return v;
}

void Reading::heading(std::string_view section) {
  static const Format f("(5X,'READING ',A80)");
  const std::string h = r.line(80, "the heading line of the " + std::string(section));
  c.units[unit::kLog].write(f, {h});
}

void Reading::failAt(int line, const std::string& message) const {
  runAbort(r.status(), r.label() + ", line " + num(line) + ": " + message);
}

void Reading::code(int v, std::initializer_list<int> allowed, const std::string& what,
                   const std::string& meaning) const {
  for (int a : allowed)
    if (v == a) return;
  fail(what + " " + num(v) + " is not one of the values allowed (" + meaning + ")");
}

void Reading::count(int n, int limit, const std::string& what, int min) const {
  if (n < min) {
    if (min == 0) fail(what + " " + num(n) + " must not be negative");
    fail(what + " " + num(n) + " is below the minimum of " + num(min));
  }
  if (n > limit) fail(what + " " + num(n) + " exceeds the limit of " + num(limit));
}

void Reading::ref(int n, int available, bool zeroOk, const std::string& where, const std::string& what,
                  const std::string& target, int line, bool negativeOk) const {
  if (n == 0 && zeroOk) return;
  if (n >= 1 && n <= available) return;
  if (negativeOk && n <= -1 && n >= -available) return;
  std::string msg = where + ": " + what + " " + num(n) + " refers to no " + target;
  if (available > 0 && negativeOk) {
    msg += std::string(" (valid: ") + (zeroOk ? "0, " : "") + "1 to " + num(available) + ", or -1 to -" +
           num(available) + ")";
  } else if (available > 0) {
    msg += std::string(" (valid: ") + (zeroOk ? "0, or " : "") + "1 to " + num(available) + ")";
  } else {
    msg += std::string(" (the input defines none") + (zeroOk ? ": use 0" : "") + ")";
  }
  failAt(line, msg);
}

// Title lines, option record, movement record, plot file, unit labels and
// the pile-cap section.
// The two title lines, echoed to the log.
void readTitles(Reading& rd) {
  RunContext& c = rd.c;
  FreeReader& r = rd.r;
  Unit& log = c.units[unit::kLog];
  // Title lines (20A4 each).
  c.titles.title[0] = r.line(80, "title line 1");
  c.titles.title[1] = r.line(80, "title line 2");
  {
    static const Format f("(/,12X,20A4,/,/)");
    std::vector<FmtArg> words;
    const std::string& t = c.titles.title[0];
    for (int k = 0; k < 20; ++k) words.emplace_back(std::string_view(t).substr(sz(4 * k), 4));
    log.write(f, FmtArgs(words.data(), words.size()));
    static const Format g("(5X,'READING * TITLE AND VERSION')");
    log.write(g, {});
  }

}

// The options that the guide gives as switches or as 0 or above: any other
// value would be taken silently for one of them.
void checkOptionCodes(const Reading& rd) {
  const RunState& s = rd.c.state;
  const std::string what = "options section, option record: ";
  const struct {
    int v;
    const char* item;
    const char* meaning;
  } switches[] = {{s.USERPYOPT, "USERPYOPT (item 5)", "the user p-y curve section follows"},
                  {s.USERAXOPT, "USERAXOPT (item 6)", "the user axial curve section follows"},
                  {s.USERTQOPT, "USERTQOPT (item 7)", "the user torque-rotation curve section follows"},
                  {s.PYOUTMODE, "PYOUTMODE (item 11)", "the requested p-y curve section follows"},
                  {s.SBAVGOPT, "SBAVGOPT (item 13)", "average diameter in the spacing ratio"},
                  {s.BATTERADJ, "BATTERADJ (item 14)", "adjust depths for batter piles"},
                  {s.GENCURVEOPT, "GENCURVEOPT (item 15)", "note the generated curves"},
                  {s.EXTINTERP, "EXTINTERP (item 16)", "extend the interpolation of the head curves"},
                  {s.KIPSOUT, "KIPSOUT (item 17)", "report forces in kips"},
                  {s.REDFACOPT, "REDFACOPT (item 18)", "the reduction-factor section follows"},
                  {s.SOILMOVOPT, "SOILMOVOPT (item 19)", "the soil-movement section follows"},
                  {s.PLOTOPT, "PLOTOPT (item 20)", "the plot section follows"}};
  for (const auto& w : switches) rd.onOff(w.v, what + w.item, w.meaning);
  const struct {
    int v;
    const char* item;
    const char* meaning;
  } atLeast0[] = {{s.CAPPASSOPT, "CAPPASSOPT (item 3)", "0 none, 1 or more an embedded cap"},
                  {s.FECAPMODE, "FECAPMODE (item 4)", "0 rigid cap, above 0 a flexible cap"},
                  {s.MPHIOPT, "MPHIOPT (item 9)", "0 none, above 0 the moment-curvature section follows"}};
  for (const auto& w : atLeast0) {
    if (w.v < 0) rd.fail(what + w.item + " " + num(w.v) + " is not one of the values allowed (" + w.meaning + ")");
  }
}

// The option record and its checks.
void readOptions(Reading& rd) {
  RunContext& c = rd.c;
  FreeReader& r = rd.r;
  // Options section.
  rd.heading("options section");
  RunState& s = c.state;
  {
    auto rec = r.record("options section, option record");
    s.UNITSYS = rec.getInt("UNITSYS (item 1)");
    s.ANALDIM = rec.getInt("ANALDIM (item 2)");
    s.CAPPASSOPT = rec.getInt("CAPPASSOPT (item 3)");
    s.FECAPMODE = rec.getInt("FECAPMODE (item 4)");
    s.USERPYOPT = rec.getInt("USERPYOPT (item 5)");
    s.USERAXOPT = rec.getInt("USERAXOPT (item 6)");
    s.USERTQOPT = rec.getInt("USERTQOPT (item 7)");
    s.GRPREDMETH = rec.getInt("GRPREDMETH (item 8)");
    s.MPHIOPT = rec.getInt("MPHIOPT (item 9)");
    s.AXFACTCOL = rec.getInt("AXFACTCOL (item 10)");
    s.PYOUTMODE = rec.getInt("PYOUTMODE (item 11)");
    rec.getInt("item 12");
    s.SBAVGOPT = rec.getInt("SBAVGOPT (item 13)");
    s.BATTERADJ = rec.getInt("BATTERADJ (item 14)");
    s.GENCURVEOPT = rec.getInt("GENCURVEOPT (item 15)");
    s.EXTINTERP = rec.getInt("EXTINTERP (item 16)");
    s.KIPSOUT = rec.getInt("KIPSOUT (item 17)");
    s.REDFACOPT = rec.getInt("REDFACOPT (item 18)");
    s.SOILMOVOPT = rec.getInt("SOILMOVOPT (item 19)");
    s.PLOTOPT = rec.getInt("PLOTOPT (item 20)");
    s.PLOTUNFMT = rec.getInt("PLOTUNFMT (item 21)");
  }
  // A unit system or an analysis dimension outside its values would silently
  // change the conversions and the records read.
  if (!isKnownUnitSys(s.UNITSYS)) {
    rd.fail("options section, option record: UNITSYS " + num(s.UNITSYS) +
            " is not a unit system (1 inch/pound, 2 metre/kN, 3 generic)");
  }
  if (!isPlane(s) && !isSpace(s)) {
    rd.fail("options section, option record: ANALDIM " + num(s.ANALDIM) +
            " is not an analysis type (2 plane, 3 space)");
  }
  // The group reduction knows five methods; the multiplier tables and the
  // movement record would silently take any other value for one of them.
  if (s.GRPREDMETH < 0 || s.GRPREDMETH > 4) {
    rd.fail("options section, option record: GRPREDMETH " + num(s.GRPREDMETH) +
            " is not a group-reduction method (0 none, 1 to 4)");
  }
  checkOptionCodes(rd);
  // A flexible cap's model writes its files under fixed names in the run
  // folder: none of them may be a file the run reads or another of its files.
  if (isFlexibleCap(s) && !isPlane(s)) checkRunFiles(c, true);
}

// The movement record of the group reduction, the plot file (opened in every
// run), the unit labels and column headings of the unit system.
void afterOptions(Reading& rd) {
  RunContext& c = rd.c;
  const RunState& s = c.state;
  // Movement record of the group reduction.
  c.solv.GRPREDMOVE = {1.0, 1.0};
  if (s.GRPREDMETH == 3 || s.GRPREDMETH == 4) {
    auto rec = rd.record("options section, group-reduction movement record");
    rec.get(c.solv.GRPREDMOVE[0], "movement along Y", inbound::Kind::kLength);
    rec.get(c.solv.GRPREDMOVE[1], "movement along Z", inbound::Kind::kLength);
  }

  // Plot file, opened in every run.
  c.input.PLOTCTL.NPTAXTQ = 19;
  {
    const std::string& path = c.files.record(24);
    if (!c.units[unit::kPlot].open(path, s.PLOTUNFMT != 0 ? UnitMode::WriteUnformatted : UnitMode::Write,
                                   "plot file")) {
      runAbort(kStatusRunFiles, "cannot open the plot file '" + path + "'");
    }
  }

  UNITLABELS(c.ustr, isInchPound(s) ? 1 : (isMetreKN(s) ? -1 : 0), s.KIPSOUT);
  COLHEADERS(c.colhead, c.ustr, s.ANALDIM);
  c.solv.STIFFOPT = 1;

}

// The pile-cap record and the discarded block; returns the line of the
// pile-cap record, which the later cap checks name.
int readCapRecord(Reading& rd) {
  RunContext& c = rd.c;
  FreeReader& r = rd.r;
  // Pile-cap section.
  rd.heading("pile-cap section");
  int discard = 0;
  {
    using inbound::Kind;
    auto rec = rd.record("pile-cap section, pile-cap record");
    rec.get(c.solv.CAPLENGTH, "CAPLENGTH", Kind::kSize);
    rec.get(c.solv.CAPWIDTH, "CAPWIDTH", Kind::kSize);
    c.solv.CAPWIDTHIN = c.solv.CAPWIDTH;
    rec.get(c.solv.CAPTHICK, "CAPTHICK", Kind::kSize);
    rec.get(c.solv.CAPEQDIAM, "CAPEQDIAM", Kind::kSize);
    rec.getReal("item 5");
    discard = rec.getInt("item 6 (block switch)");
  }
  const int capLine = r.lineNo();
  if (discard == 1) {
    // A block that is read and discarded.
    int n = r.record("pile-cap section, block count record").getInt("block count");
    rd.count(n, 1 << 30, "pile-cap section, block count");
    for (int i = 1; i <= n; ++i) {
      const std::string what = "pile-cap section, block " + num(i);
      int m = r.record(what + " count record").getInt("value count");
      rd.count(m, 1 << 30, what + ", value count");
      for (int k = 1; k <= m; ++k) r.record(what + ", value " + num(k)).getReal("value");
    }
  }

  return capLine;
}

// The embedded-cap record and the cap width an embedded cap needs.
void readEmbeddedCap(Reading& rd, int capLine) {
  RunContext& c = rd.c;
  const RunState& s = c.state;
  CapEmbed& ce = c.input.CAPEMBED;
  ce.CAPEMBMETH = 0;
  if (hasCapEmbedRecord(s)) {
    {
      using inbound::Kind;
      auto rec = rd.record("pile-cap section, embedded-cap record");
      int meth = rec.getInt("method");
      ce.CAPEMBMETH = meth != 0 ? 1 : 0;  // any non-zero method is the lateral spring
      ce.soilModel = rec.getInt("soil model");
      ce.NINC = rec.getInt("number of increments");
      ce.K50 = rec.real("K50", Kind::kSubgrade);
      ce.FULT = rec.real("F ULT", Kind::kForce);
      ce.YMAX = rec.real("Y MAX", Kind::kLength);
    }
    // The spring method discretises the cap thickness into its increments.
    if (ce.CAPEMBMETH == 1) {
      rd.count(ce.NINC, lim::kCapIncrements, "pile-cap section, embedded-cap record: number of increments", 1);
      if (!(c.solv.CAPTHICK > 0.0)) {
        rd.failAt(capLine, "pile-cap section, pile-cap record: the embedded cap's lateral springs need a positive "
                           "CAPTHICK, found " + numr(c.solv.CAPTHICK));
      }
    }
  }
  // The soil resistance of an embedded cap takes the cap width (the plan
  // diagonal in space analysis, or the equivalent diameter) as its diameter.
  if (hasPassiveCap(s)) {
    const SolvCtl& sv = c.solv;
    const double width = sv.CAPEQDIAM > 0.0 ? sv.CAPEQDIAM
                         : isSpace(s)   ? std::sqrt(sv.CAPLENGTH * sv.CAPLENGTH + sv.CAPWIDTH * sv.CAPWIDTH)
                                            : sv.CAPWIDTH;
    if (!(width > 0.0)) {
      rd.failAt(capLine, "pile-cap section, pile-cap record: an embedded cap (CAPPASSOPT " + num(s.CAPPASSOPT) +
                             ") needs a positive cap width or equivalent diameter");
    }
  }
}

// A unit label without its padding (" M" gives "M").
std::string unpadded(std::string label) {
  label.erase(0, label.find_first_not_of(' '));
  return label;
}

// The length unit of the model's coordinates ("IN", "M").
std::string modelLengthUnit(const RunContext& c) { return unpadded(c.ustr.inLenS); }

// The length unit of the cap dimensions and coordinates in the file, and of
// the reports ("FT", "M").
std::string fileLengthUnit(const RunContext& c) { return unpadded(c.ustr.outLenS); }

// The coordinates the flexible cap's model files can carry, for a message.
std::string capModelRange(const RunContext& c) {
  return "the coordinates the cap model's files carry (-9999.9999 to 99999.9999 " + modelLengthUnit(c) + ")";
}

// The flexible-cap record and the cap dimensions its model needs.
void readFlexibleCap(Reading& rd, int capLine) {
  RunContext& c = rd.c;
  FreeReader& r = rd.r;
  const RunState& s = c.state;
  if (isFlexibleCap(s)) {
    FeCapOpt& fe = c.input.FECAPOPT;
    {
      using inbound::Kind;
      auto rec = rd.record("pile-cap section, flexible-cap record");
      fe.P1 = rec.real("cap position 1", Kind::kLength);
      fe.P2 = rec.real("cap position 2", Kind::kLength);
      fe.NX = rec.getInt("NX");
      fe.NY = rec.getInt("NY");
      fe.E = rec.real("Young's modulus", Kind::kModulus);
      fe.NU = rec.getReal("Poisson's ratio");
    }
    const int feLine = r.lineNo();
    // The cap model meshes the cap's plan and takes its thickness as the
    // plate's: a flat or empty cap has no model.
    const struct {
      double v;
      const char* name;
    } dims[] = {{c.solv.CAPLENGTH, "CAPLENGTH"}, {c.solv.CAPWIDTH, "CAPWIDTH"}, {c.solv.CAPTHICK, "CAPTHICK"}};
    for (const auto& d : dims) {
      if (!(d.v > 0.0)) {
        rd.failAt(capLine, "pile-cap section, pile-cap record: the flexible cap (FECAPMODE " + num(s.FECAPMODE) +
                               ") needs a positive " + d.name + ", found " + numr(d.v));
      }
    }
    if (!(fe.E > 0.0)) {
      rd.failAt(feLine, "pile-cap section, flexible-cap record: Young's modulus must be positive, found " + numr(fe.E));
    }
    // As the model's deck carries it, to five significant digits: 0.999996
    // becomes 1, which the model refuses.
    if (const double nu = fecap::deckReal(fe.NU); !(nu > -1.0 && nu < 1.0)) {
      rd.failAt(feLine, "pile-cap section, flexible-cap record: Poisson's ratio must lie between -1 and 1 "
                        "(exclusive), found " + numr(fe.NU) +
                        (nu == fe.NU ? "" : " (" + numr(nu) + " to the five significant digits of the cap model's deck)"));
    }
    // The cap model divides the cap into NX by NY elements, within the
    // bounds of its tables (tables/meshlimits.h).
    rd.count(fe.NX, fecap::kMaxMeshDivisions, "pile-cap section, flexible-cap record: NX", 1);
    rd.count(fe.NY, fecap::kMaxMeshDivisions, "pile-cap section, flexible-cap record: NY", 1);
    if (fe.NX * fe.NY > fecap::kMaxMeshElements) {
      rd.failAt(feLine, "pile-cap section, flexible-cap record: a mesh of NX x NY = " + num(fe.NX) + " x " +
                            num(fe.NY) + " elements exceeds the limit of " + num(fecap::kMaxMeshElements) + " elements");
    }
    // The model (run in space analysis only) writes its coordinates in fixed
    // fields (tables/meshlimits.h):
    // the mesh spans P1 -+ length/2 along the cap's length and -P2 -+ width/2
    // across it (the width as the input gives it), and the eight load points
    // of a torsion lie on a circle of radius min(length, width, thickness)
    // about the origin. P1 and P2 are read in the model's unit.
    const double L = FTTOIN(s, c.solv.CAPLENGTH), W = FTTOIN(s, c.solv.CAPWIDTH), T = FTTOIN(s, c.solv.CAPTHICK);
    const double ring = std::min({L, W, T});
    const std::string range = capModelRange(c);
    if (isSpace(s) && (!fecap::coordCarried(fe.P1 - L / 2.0) || !fecap::coordCarried(fe.P1 + L / 2.0) ||
        !fecap::coordCarried(-fe.P2 - W / 2.0) || !fecap::coordCarried(-fe.P2 + W / 2.0))) {
      rd.failAt(feLine, "pile-cap section, flexible-cap record: the cap of length " + numr(c.solv.CAPLENGTH) +
                            " and width " + numr(c.solv.CAPWIDTH) + " " + fileLengthUnit(c) + " at cap position " +
                            numr(fe.P1) + ", " + numr(fe.P2) + " " + modelLengthUnit(c) + " reaches beyond " + range);
    }
    if (isSpace(s) && !fecap::coordCarried(-ring)) {
      rd.failAt(capLine, "pile-cap section, pile-cap record: the torsion load points of the flexible cap lie at " +
                             numr(ring) + " " + modelLengthUnit(c) +
                             " from the origin (the least of its length, width and thickness), beyond " + range);
    }
    // The case loads act at the cap origin, which the model places in its mesh.
    const fecap::CapOutline o = fecap::capOutline(fe.P1, fe.P2, L, W, fe.NX, fe.NY);
    if (isSpace(s) && !o.holds(0.0, 0.0)) {
      rd.failAt(feLine, "pile-cap section, flexible-cap record: the cap position " + numr(fe.P1) + ", " +
                            numr(fe.P2) + " " + modelLengthUnit(c) + " puts the cap origin, where the case loads act, "
                            "outside the cap's outline (Y " + numr(o.yLow) + " to " + numr(o.yHigh) + ", Z " +
                            numr(o.zLow) + " to " + numr(o.zHigh) + " " + modelLengthUnit(c) + ")");
    }
  }
}

void readOptionsAndCap(Reading& rd) {
  readTitles(rd);
  readOptions(rd);
  afterOptions(rd);
  const int capLine = readCapRecord(rd);
  rd.capRecordLine = capLine;
  rd.c.input.LINES.capRecord = capLine;
  readEmbeddedCap(rd, capLine);
  readFlexibleCap(rd, capLine);
}

namespace {

// A length in the unit of the reports, for a message ("40 FT", "15 M"), with
// `digits` significant digits.
std::string lengthText(const RunContext& c, double internal, int digits = 10) {
  return gText(INTOFT(c.state, internal), digits) + " " + fileLengthUnit(c);
}

// Two different lengths as texts that differ: ten significant digits, more
// when ten print them alike.
std::pair<std::string, std::string> distinctLengths(const RunContext& c, double a, double b) {
  int digits = 10;
  while (digits < 17 && lengthText(c, a, digits) == lengthText(c, b, digits)) ++digits;
  return {lengthText(c, a, digits), lengthText(c, b, digits)};
}

// A pile group with a user p-y set (PYSET above 0) takes the moduli of every
// node from that set (SOILMODULI): the set's last curve must lie at or below
// the deepest node within the soil. The node's X is formed as the pile
// solution forms it from the converted input (increment length PLENGTH/NINC,
// head at the group's X), so that exactly the inputs that would fail there
// are refused.
void checkPySetReach(const Reading& rd, int group, int set, int propno, double headX, int line) {
  const RunContext& c = rd.c;
  const RunState& s = c.state;
  const PropIn& pr = c.input.PROPIN.prop[ix1(propno)];
  const UserPySetIn& ps = c.input.PYUSERIN.set[ix1(set)];
  if (pr.NINC < 1 || ps.curve.empty()) return;
  const double h = FTTOIN(s, pr.PLENGTH) / pr.NINC;
  const double tip = pr.NINC * h + FTTOIN(s, headX);
  const double reach = FTTOIN(s, ps.curve.back().depth);
  // Nodes above the ground line look up no curve; a last curve at the tip
  // within rounding reaches it (tables/pyreach.h).
  if (tip < 0.0 || pySetReaches(reach, tip, pr.NINC * h)) return;
  const auto [reachText, tipText] = distinctLengths(c, reach, tip);
  rd.failAt(line, "pile-group section, pile group " + num(group) + ": user p-y curve set " + num(set) +
                      " reaches X = " + reachText + ", above the pile's deepest node at X = " + tipText +
                      "; the set's last curve must lie at or below the pile tip");
}

}  // namespace

// References between sections, checked once everything has been read.
void checkReferences(Reading& rd) {
  RunContext& c = rd.c;
  const InputTables& in = c.input;
  const RunState& s = c.state;
  const bool space = isSpace(s);
  const int npiles = space ? in.LAYOUTIN.NSPACE : in.LAYOUTIN.NPLANE;
  const int nprop = in.PROPIN.NPILEPROP;
  const int nxsec = in.XSECIN.NXSEC;
  const int nsets = in.DISTSETS.NSETS;
  const int npyset = s.USERPYOPT == 1 ? in.PYUSERIN.NSETS : 0;
  const int nuserax = s.USERAXOPT == 1 ? static_cast<int>(in.CURVEIN.axial.size()) : 0;
  const int nusertq = s.USERTQOPT == 1 ? static_cast<int>(in.CURVEIN.torque.size()) : 0;
  const int ngenax = static_cast<int>(in.GENLIST.axial.size());
  const int ngentr = static_cast<int>(in.GENLIST.torsion.size());
  const int nrfset = s.REDFACOPT == 1 ? in.REDFACSET.RFNSET : 0;
  const int nmphiuser = s.MPHIOPT > 0 ? in.MPHIIN.NUSER : 0;

  // Distributed loads: pile ranges and sets.
  for (int ci = 0; ci < in.LOADTAB.NLOADCASE; ++ci) {
    const LoadCase& lc = in.LOADTAB.cases[ix(ci)];
    for (std::size_t k = 0; k < lc.dist.size(); ++k) {
      const DistLoad& d = lc.dist[k];
      const int line = rd.distLoadLine[ix(ci)][k];
      const std::string where = "load-case section, load case " + num(ci + 1) + ", distributed load " + num(int(k) + 1);
      rd.ref(d.INI_PILE, npiles, false, where, "INI_PILE", "pile group", line);
      rd.ref(d.END_PILE, npiles, true, where, "END_PILE", "pile group", line);
      if (d.INC_PILE < 0) rd.failAt(line, where + ": INC_PILE " + num(d.INC_PILE) + " must not be negative");
      rd.ref(d.SET_Y, nsets, true, where, "SET_Y", "distributed-load set", line);
      if (space) rd.ref(d.SET_Z, nsets, true, where, "SET_Z", "distributed-load set", line);
    }
  }

  // Layers of the user-curve criterion take their curves from the entry's set.
  bool code5 = false;
  for (const SoilLayerIn& l : in.SOILIN.layer) code5 = code5 || l.LAYCODE == pyCodeValue(PyCode::kUserCurves);

  // Pile groups.
  for (int p = 0; p < npiles; ++p) {
    const int line = rd.groupLine[ix(p)];
    const std::string where = "pile-group section, pile group " + num(p + 1);
    int propno, pyset, ls, rfl, genls, tr = 0, gentr = 0;
    double headX = 0.0;
    if (space) {
      const PileGroupSpaceIn& g = in.LAYOUTIN.space[ix(p)];
      propno = g.PROPNO, pyset = g.PYSET, ls = g.LSCURVE, rfl = g.RFLSET, genls = g.GENLS;
      tr = g.TRCURVE, gentr = g.GENTR, headX = g.CORX;
    } else {
      const PileGroupPlaneIn& g = in.LAYOUTIN.plane[ix(p)];
      propno = g.PROPNO, pyset = g.PYSET, ls = g.LSCURVE, rfl = g.RFLSET, genls = g.GENLS, headX = g.VERT;
    }
    rd.ref(propno, nprop, false, where, "property number", "pile property", line);
    if (in.PROPIN.prop[ix1(propno)].NSECT < 1) {
      rd.failAt(line, where + ": pile property " + num(propno) + " has no section");
    }
    // The set is named by the absolute value of the number, and its sign
    // chooses whether the set serves the whole pile or the layers of the
    // user-curve criterion only.
    rd.ref(pyset, npyset, !code5, where, "p-y curve set", "user p-y curve set", line, true);
    if (s.USERPYOPT == 1 && pyset > 0) checkPySetReach(rd, p + 1, pyset, propno, headX, line);
    rd.ref(ls, nuserax, true, where, "L-S curve", "user axial load-settlement curve", line);
    if (ls == 0) rd.ref(genls, ngenax, false, where, "generated axial curve", "generated axial curve", line);
    if (space) {
      rd.ref(tr, nusertq, true, where, "T-R curve", "user torque-rotation curve", line);
      if (tr == 0) rd.ref(gentr, ngentr, false, where, "generated torsion curve", "generated torque-rotation curve", line);
    }
    rd.ref(rfl, nrfset, true, where, "R-F-L set", "reduction-factor set", line);
  }

  // Sections of the pile properties.
  for (int p = 0; p < nprop; ++p) {
    const PropIn& pr = in.PROPIN.prop[ix(p)];
    for (std::size_t j = 0; j < pr.sect.size(); ++j) {
      rd.ref(pr.sect[j].SXSEC, nxsec, false,
             "pile-property section, property " + num(p + 1) + ", section " + num(int(j) + 1), "cross-section number",
             "cross section", rd.sectLine[ix(p)][j]);
    }
  }

  // Moment-curvature tables of the cross sections.
  int ntables = nmphiuser;
  for (int k = 0; k < nxsec; ++k) {
    const CrossSectionIn& x = in.XSECIN.xsec[ix(k)];
    if (x.nonlinear == 0) continue;
    const int line = rd.xsecN12Line[ix(k)];
    const std::string where = "cross-section section, cross section " + num(k + 1) + ", record N12";
    if (x.nlType == 10) {
      rd.ref(x.mphiZ, nmphiuser, true, where, "moment-curvature table about z", "user moment-curvature set", line);
      rd.ref(x.mphiY, nmphiuser, true, where, "moment-curvature table about y", "user moment-curvature set", line);
    } else {
      if (k >= in.MPHIIN.NXSECSETS) {
        rd.failAt(line, "cross-section section, cross section " + num(k + 1) +
                            ": nonlinear cross section without moment-curvature data (the cross-section "
                            "moment-curvature section has " + num(in.MPHIIN.NXSECSETS) + " entries)");
      }
      ntables += space ? 2 : 1;
    }
  }
  if (ntables > lim::kMphiTables) {
    rd.fail("moment-curvature sections: " + num(ntables) + " moment-curvature tables (user sets and cross sections) "
            "exceed the limit of " + num(lim::kMphiTables));
  }
}

}  // namespace input

void READINPUT(RunContext& c, RunStatus& status) {
  // Everything of the input is set again for every run.
  c.input = InputTables{};
  c.titles = TitleLines{};
  c.state.NPYSETS = 0;
  c.num.pi = f32(3.14159);
  c.num.tiny = 1e-14;
  c.num.tolDepth = 1e-6;
  c.num.tol5 = 1e-5;

  writeReportHeaders(c);

  FreeReader* r = c.units[unit::kInput].reader();
  if (r == nullptr) runAbort(kStatusInputData, "the input data file is not open");

  input::Reading rd(c, *r);
  input::readOptionsAndCap(rd);
  input::readLoads(rd);
  input::readPiles(rd);
  input::readOptional(rd);
  input::checkReferences(rd);
  // The checks after the reading name the lines of the pile groups.
  c.input.LINES.group = rd.groupLine;
  input::checkFlexibleCapPoints(rd);
  status = 0;
}

}  // namespace kelmo
