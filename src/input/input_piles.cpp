// READINPUT: the pile-group, pile-property, cross-section and soil-layer
// sections (LAYOUTIN, PROPIN, XSECIN, SOILIN).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/input_read.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"
#include "soil/lateral/rockchecks.h"
#include "tables/pycode.h"

namespace kelmo::input {

namespace {

using inbound::Kind;

// Pads with spaces or truncates to exactly 80 characters. A 6-character name gains 74 spaces, and
// a 90-character name loses its last 10.
std::string fit80(std::string s) {
  s.resize(80, ' ');
  return s;
}

// True when `top`, the start of a soil layer or a pile section, lies below
// `bottom`, the end of the one above, by more than the rounding of written
// numbers (a millionth of the larger depth, at least a millionth of a foot or
// metre). The engine would fill such a gap silently, a layer gap with values
// interpolated between its neighbours under the lower layer's criterion and
// a section gap with the section below.
bool isGap(double bottom, double top) {
  // For example, a bottom of 100 and a top of 100.00005 give a rounding of 1e-4, so this is no
  // gap. A top of 100.001 is a gap. An overlap (top above bottom) is never a gap here.
  const double rounding = 1e-6 * std::max({1.0, std::fabs(bottom), std::fabs(top)});
  return top - bottom > rounding;
}

// Any other head connection would be analysed as a fixed head.
void headConnection(const Reading& rd, const std::string& what, int code) {
  // The code must be one of the three connection values.
  rd.code(code, {val(HeadConn::kPinned), val(HeadConn::kFixed), val(HeadConn::kSpring)}, what,
          "1 pinned, 2 fixed, 3 rotational spring");
}

// One table is filled: the space table in a space run, the plane table otherwise. Each group is
// three records. groupLine and groupCoordLine keep the lines of records 1 and 3 for later
// messages.
void readPileGroups(Reading& rd) {
  FreeReader& r = rd.r;
  LayoutIn& lay = rd.c.input.LAYOUTIN;
  const bool space = isSpace(rd.c.state);
  rd.heading("pile-group section");
  const int n = r.record("pile-group section, count record").getInt("number of pile groups");
  rd.count(n, lim::kPiles, "pile-group section, count record: number of pile groups");
  // Both line tables are sized to n and zero-filled before the loop.
  rd.groupLine.assign(sz(n), 0);
  rd.groupCoordLine.assign(sz(n), 0);
  if (space) {
    lay.NSPACE = n;
    lay.space.assign(sz(n), PileGroupSpaceIn{});
  } else {
    lay.NPLANE = n;
    lay.plane.assign(sz(n), PileGroupPlaneIn{});
  }
  for (int p = 0; p < n; ++p) {
    const std::string what = "pile-group section, pile group " + num(p + 1);
    if (space) {
      PileGroupSpaceIn& g = lay.space[ix(p)];
      {
        auto rec = r.record(what + ", record 1");
        g.CONNZ = rec.getInt("CONN.Z-Z");
        g.CONNY = rec.getInt("CONN.Y-Y");
        g.PROPNO = rec.getInt("PILE PROP");
        g.PYSET = rec.getInt("P-Y CURVE");
        g.LSCURVE = rec.getInt("L-S CURVE");
        g.TRCURVE = rec.getInt("T-R CURVE");
        g.RFLSET = rec.getInt("R-F-L SET");
        // Item 8 is stored unchecked in unused8.
        g.unused8 = rec.getInt("item 8");
        g.GENLS = rec.getInt("GENLS");
        g.GENTR = rec.getInt("GENTR");
      }
      // The line number is taken right after record 1, before the connection checks.
      rd.groupLine[ix(p)] = r.lineNo();
      headConnection(rd, what + ", record 1: CONN.Z-Z", g.CONNZ);
      headConnection(rd, what + ", record 1: CONN.Y-Y", g.CONNY);
      {
        auto rec = rd.record(what + ", record 2");
        g.SPZ = rec.real("SPz", Kind::kRotSpring);
        g.SPY = rec.real("SPy", Kind::kRotSpring);
        g.PMULTY = rec.real("p-multiplier Y", Kind::kMultiplier);
        g.YMULTY = rec.real("y-multiplier Y", Kind::kMultiplier);
        g.PMULTZ = rec.real("p-multiplier Z", Kind::kMultiplier);
        g.YMULTZ = rec.real("y-multiplier Z", Kind::kMultiplier);
        g.AXFACT = rec.real("FACT.AX.LD", Kind::kMultiplier);
      }
      {
        auto rec = rd.record(what + ", record 3");
        g.CORX = rec.real("CorX", Kind::kLength);
        g.CORY = rec.real("CorY", Kind::kLength);
        g.CORZ = rec.real("CorZ", Kind::kLength);
        g.ALPHA = rec.real("ALPHA", Kind::kAngle);
        g.BETA = rec.real("BETA", Kind::kAngle);
        g.THETA = rec.real("THETA", Kind::kAngle);
        g.GROUND = rec.real("GROUND", Kind::kLength);
      }
      // Only space groups record a coordinate line. For plane groups groupCoordLine stays 0.
      rd.groupCoordLine[ix(p)] = r.lineNo();
    } else {
      PileGroupPlaneIn& g = lay.plane[ix(p)];
      {
        auto rec = r.record(what + ", record 1");
        g.CONNECT = rec.getInt("CONNECT");
        g.NPROW = rec.getInt("NO OF PILE");
        g.PROPNO = rec.getInt("PILE PROP");
        g.PYSET = rec.getInt("P-Y CURVE");
        g.LSCURVE = rec.getInt("L-S CURVE");
        g.RFLSET = rec.getInt("R-F-L SET");
        g.GENLS = rec.getInt("GENLS");
      }
      rd.groupLine[ix(p)] = r.lineNo();
      headConnection(rd, what + ", record 1: CONNECT", g.CONNECT);
      // The large bound checks only the sign and form of the pile count.
      rd.count(g.NPROW, 1 << 30, what + ", record 1: NO OF PILE");
      // A row carries the cap through its piles: it needs at least one.
      if (g.NPROW == 0) rd.count(g.NPROW, 1 << 30, what + ", record 1: NO OF PILE", 1);
      {
        auto rec = rd.record(what + ", record 2");
        g.SPRING = rec.real("SPRING", Kind::kRotSpring);
        g.SPACING = rec.real("SPACING", Kind::kSize);
        g.PMULT = rec.real("p-multiplier", Kind::kMultiplier);
        g.YMULT = rec.real("y-multiplier", Kind::kMultiplier);
        g.AXFACT = rec.real("FACT. AXIAL LOAD", Kind::kMultiplier);
      }
      {
        auto rec = rd.record(what + ", record 3");
        g.VERT = rec.real("VERT", Kind::kLength);
        g.HOR = rec.real("HOR", Kind::kLength);
        g.SLOPE = rec.real("SLOPE", Kind::kAngle);
        g.GROUND = rec.real("GROUND", Kind::kLength);
      }
    }
  }
}

// Each property is a record with its section count, then a record with the increments, length and
// type, then one record per section.
void readProperties(Reading& rd) {
  FreeReader& r = rd.r;
  PropInTab& pt = rd.c.input.PROPIN;
  rd.heading("pile-property section");
  pt.NPILEPROP = r.record("pile-property section, count record").getInt("number of pile properties");
  rd.count(pt.NPILEPROP, lim::kPropsInput, "pile-property section, count record: number of pile properties");
  pt.prop.assign(sz(pt.NPILEPROP), PropIn{});
  // sectLine holds, for each property, the line of each of its section records.
  rd.sectLine.assign(sz(pt.NPILEPROP), {});
  for (int p = 0; p < pt.NPILEPROP; ++p) {
    PropIn& pr = pt.prop[ix(p)];
    const std::string what = "pile-property section, property " + num(p + 1);
    {
      auto rec = r.record(what + ", record 1");
      // The first integer of record 1 is read and discarded.
      rec.getInt("item 1");
      pr.NSECT = rec.getInt("number of sections");
    }
    rd.count(pr.NSECT, lim::kSections, what + ", record 1: number of sections");
    {
      auto rec = rd.record(what + ", record 2");
      pr.NINC = rec.getInt("number of increments");
      pr.PLENGTH = rec.real("pile length", Kind::kLength);
      pr.PTYPE = rec.getInt("pile type");
    }
    // The nodes of a pile fill the node tables; the length is divided by the
    // increments.
    rd.count(pr.NINC, lim::kIncrements, what + ", record 2: number of increments", 1);
    // Written with ! and isfinite, so a zero, negative, NaN or infinite length all fail.
    if (!(pr.PLENGTH > 0.0) || !std::isfinite(pr.PLENGTH)) {
      rd.fail(what + ", record 2: the pile length must be positive");
    }
    // The pile type selects the t-z curves: any other type would build none,
    // and every case would end with a singular stiffness.
    rd.code(pr.PTYPE, {val(PileType::kDriven), val(PileType::kDrilledShaft)}, what + ", record 2: pile type",
            "1 driven pile, 2 drilled shaft");
    pr.sect.assign(sz(pr.NSECT), PropSectionIn{});
    auto& lines = rd.sectLine[ix(p)];
    lines.assign(sz(pr.NSECT), 0);
    for (int j = 0; j < pr.NSECT; ++j) {
      PropSectionIn& s = pr.sect[ix(j)];
      {
        auto rec = rd.record(what + ", section " + num(j + 1));
        s.SFROM = rec.real("FROM", Kind::kLength);
        s.STO = rec.real("TO", Kind::kLength);
        s.SXSEC = rec.getInt("cross-section number");
      }
      lines[ix(j)] = r.lineNo();
      // The section values are interpolated over the length of a section, and
      // the sections follow one another down the pile.
      const std::string sw = what + ", section " + num(j + 1);
      // A section of zero length, with FROM equal to TO, fails.
      if (!(s.STO > s.SFROM)) {
        rd.fail(sw + ": the section ends at " + numr(s.STO) + ", not below its start at " + numr(s.SFROM));
      }
      // Together with the gap check below, each section must start where the previous one ends.
      // With section 1 ending at 10, a start of 9.99 overlaps, 10.001 is a gap, and 10.000005
      // passes both.
      if (j > 0 && s.SFROM < pr.sect[ix1(j)].STO) {
        rd.fail(sw + ": the section starts at " + numr(s.SFROM) + ", above the end " +
                numr(pr.sect[ix1(j)].STO) + " of section " + num(j) +
                " (sections follow one another down the pile)");
      }
      if (j > 0 && isGap(pr.sect[ix1(j)].STO, s.SFROM)) {
        rd.fail(sw + ": the section starts at " + numr(s.SFROM) + ", below the end " +
                numr(pr.sect[ix1(j)].STO) + " of section " + num(j) +
                ", leaving a gap without a section; make the start equal to the end above, or add a section in the gap");
      }
    }
  }
}

// The kinds of the 18 values of an elastic section (records E1 to E4); the
// values 13 and 18 are not used and not bounded.
constexpr Kind kElasticKinds[18] = {
    Kind::kDimension, Kind::kDimension, Kind::kDimension, Kind::kDimension, Kind::kDimension, Kind::kDimension,
    Kind::kDimension, Kind::kDimension, Kind::kModulus,   Kind::kArea,      Kind::kInertia,   Kind::kInertia,
    Kind::kFactor,    Kind::kRigidity,  Kind::kMomentCapacity, Kind::kShearCapacity, Kind::kModulus, Kind::kFactor};

// Values `from` to `to` - 1 of an elastic section, into `v`.
void elasticValues(InRecord& rec, const char* prefix, int from, int to, XsecValues& v) {
  // Item labels are numbered from 1, so k = 8 reads "value 9". Indexes 12 and 17 are read
  // unbounded with getReal.
  for (int k = from; k < to; ++k) {
    const std::string item = prefix + num(k + 1);
    v[ix(k)] = (k == 12 || k == 17) ? rec.getReal(item) : rec.real(item, kElasticKinds[k]);
  }
}

// `diamLine` and `valueLine` take the lines of the records of the diameter
// and of the area, GJ and modulus (InputLines).
void readElastic(Reading& rd, const std::string& what, CrossSectionIn& x, std::array<int, 2>& diamLine,
                 std::array<int, 2>& valueLine) {
  FreeReader& r = rd.r;
  {
    auto rec = rd.record(what + ", record E1");
    // Record E1 holds values 1 to 8 and record E2 holds values 9 to 18 plus the tapered switch.
    elasticValues(rec, "value ", 0, 8, x.top);
  }
  // Both entries start as E1's line. The second is replaced by E3's line only for a tapered
  // section.
  diamLine = {r.lineNo(), r.lineNo()};
  {
    auto rec = rd.record(what + ", record E2");
    elasticValues(rec, "value ", 8, 18, x.top);
    x.tapered = rec.getInt("tapered switch");
  }
  valueLine = {r.lineNo(), r.lineNo()};
  rd.onOff(x.tapered, what + ", record E2: tapered switch", "tapered (records E3 and E4 follow)");
  // A tapered section reads its bottom values from E3 and E4. Otherwise the bottom copies the top,
  // so the section is uniform.
  if (x.tapered >= 1) {
    {
      auto rec = rd.record(what + ", record E3");
      elasticValues(rec, "bottom value ", 0, 8, x.bot);
    }
    diamLine[1] = r.lineNo();
    auto rec = rd.record(what + ", record E4");
    elasticValues(rec, "bottom value ", 8, 18, x.bot);
    rec.end();
    valueLine[1] = r.lineNo();
  } else {
    x.bot = x.top;
  }
  {
    auto rec = rd.record(what + ", record E5");
    x.aiscKind = rec.getInt("AISC kind");
    rec.getInt("item 2");
    x.wallThick = rec.real("wall thickness", Kind::kDimension);
    x.diamSw = rec.getInt("diameter switch");
    rec.getInt("item 5");
  }
  // The AISC kind and the diameter switch are read for an AISC section only.
  if (x.shape == 5) {
    rd.code(x.aiscKind, {0, 1, 2, 3, 11, 12}, what + ", record E5: AISC kind", "0 W, 1 M, 2 S, 3 HP, 11 HSS, 12 pipe");
    rd.onOff(x.diamSw, what + ", record E5: diameter switch", "value 1 is an external diameter");
  }
  {
    auto rec = r.record(what + ", record E6");
    std::string name;
    rec.get(name, "AISC section name");
    // The name is padded or cut to 80 characters.
    x.aiscName = fit80(name);
  }
}

// Records N1 to N12 are read in fixed order. N7 repeats nRebar times, N9 nStrand times and N11
// nExtra times, so each count must be read and checked before its list.
void readNonlinear(Reading& rd, const std::string& what, CrossSectionIn& x, int& n12Line,
                   std::array<int, 2>& diamLine) {
  FreeReader& r = rd.r;
  {
    // The eight N1 values go to their named slots of the value arrays. Top and bottom are set
    // equal, so a nonlinear section is uniform along its length.
    static const int kSlots[8] = {xv::kDiam, xv::kArea, xv::kIz, xv::kIy, xv::kGJ, xv::kMn, xv::kVn, xv::kEmod};
    static const char* const kItems[8] = {"diameter", "area", "Iz", "Iy", "GJ", "Mn", "Vn", "Young's modulus"};
    static constexpr Kind kKinds[8] = {Kind::kDimension, Kind::kArea,           Kind::kInertia,
                                       Kind::kInertia,   Kind::kRigidity,       Kind::kMomentCapacity,
                                       Kind::kShearCapacity, Kind::kModulus};
    auto rec = rd.record(what + ", record N1");
    for (int k = 0; k < 8; ++k) {
      const auto s = ix(kSlots[k]);
      x.top[s] = rec.real(kItems[k], kKinds[k]);
      x.bot[s] = x.top[s];
    }
    // Both diameter lines point at N1, since N1 holds every section value.
    diamLine = {r.lineNo(), r.lineNo()};
  }
  {
    auto rec = rd.record(what + ", record N2");
    x.nlType = rec.getInt("nonlinear type");
    x.extWidth = rec.real("external width", Kind::kDimension);
    x.extDepth = rec.real("external depth", Kind::kDimension);
    x.extDiam = rec.real("external diameter", Kind::kDimension);
    x.voidDiam = rec.real("void diameter", Kind::kDimension);
    x.chamfer = rec.real("corner chamfer", Kind::kDimension);
    x.webThick = rec.real("web thickness", Kind::kDimension);
    x.flangeThick = rec.real("flange thickness", Kind::kDimension);
    x.casingDiam = rec.real("casing diameter", Kind::kDimension);
    x.casingThick = rec.real("casing thickness", Kind::kDimension);
    x.steelDiam = rec.real("steel diameter", Kind::kDimension);
  }
  // The nonlinear type must lie in 1 to 10. For example, 0 or 11 fail.
  if (x.nlType < 1 || x.nlType > 10) {
    rd.fail(what + ", record N2: nonlinear type " + num(x.nlType) + " is not one of the values allowed (1 to 10)");
  }
  {
    auto rec = rd.record(what + ", record N3");
    x.steelThick = rec.real("steel thickness", Kind::kDimension);
    x.fc = rec.real("concrete strength", Kind::kStress);
    x.steelEs = rec.real("steel modulus", Kind::kModulus);
    x.steelFy = rec.real("steel yield strength", Kind::kStress);
    // Items 5, 6 and 10 of N3 are kept unbounded and unchecked.
    x.n3Unused[0] = rec.getReal("item 5");
    x.n3Unused[1] = rec.getReal("item 6");
    x.coreKind = rec.getInt("steel-core kind");
    x.hSwitch = rec.getInt("H switch");
    x.aiscKind = rec.getInt("AISC kind");
    x.n3Unused2 = rec.getInt("item 10");
  }
  {
    auto rec = r.record(what + ", record N4");
    std::string name;
    rec.get(name, "AISC section name");
    x.aiscName = fit80(name);
  }
  {
    auto rec = rd.record(what + ", record N5");
    rec.getInt("item 1");
    x.rebarLayout = rec.getInt("reinforcement layout");
    rec.getInt("item 3");
    rec.getInt("item 4");
    x.nRebar = rec.getInt("number of rebars");
    x.rebarArea = rec.real("rebar area", Kind::kArea);
    x.rebarDiam = rec.real("rebar diameter", Kind::kDimension);
    x.rebarCover = rec.real("cover", Kind::kDimension);
    x.rebarEs = rec.real("rebar modulus", Kind::kModulus);
    x.rebarFy = rec.real("rebar yield strength", Kind::kStress);
    x.confined = rec.getInt("confinement switch");
  }
  rd.code(x.rebarLayout, {0, 1, 2}, what + ", record N5: reinforcement layout", "0 circular, 1 rectangular, 2 manual");
  rd.count(x.nRebar, lim::kRebars, what + ", record N5: number of rebars");
  {
    auto rec = rd.record(what + ", record N6");
    x.transType = rec.getInt("transverse reinforcement type");
    rec.getInt("item 2");
    rec.getInt("item 3");
    x.nTrans = rec.getInt("number of transverse bars");
    x.legsY = rec.getInt("legs along Y");
    x.legsZ = rec.getInt("legs along Z");
    x.transArea = rec.real("transverse bar area", Kind::kArea);
    x.transDiam = rec.real("transverse bar diameter", Kind::kDimension);
    x.transSpacing = rec.real("transverse bar spacing", Kind::kDimension);
    x.transFy = rec.real("transverse bar yield strength", Kind::kStress);
  }
  rd.code(x.transType, {0, 1}, what + ", record N6: transverse reinforcement type", "0 spiral, 1 hoop");
  // The rebar list is sized after the count check above, so its size stays within lim::kRebars.
  x.rebarXY.assign(sz(x.nRebar), {0.0, 0.0});
  for (int i = 0; i < x.nRebar; ++i) {
    auto rec = rd.record(what + ", record N7 (rebar " + num(i + 1) + ")");
    x.rebarXY[ix(i)][0] = rec.real("coordinate 1", Kind::kSectionCoord);
    x.rebarXY[ix(i)][1] = rec.real("coordinate 2", Kind::kSectionCoord);
  }
  {
    auto rec = rd.record(what + ", record N8");
    rec.getInt("item 1");
    rec.getInt("item 2");
    x.strandLayout = rec.getInt("strand layout");
    rec.getInt("item 4");
    x.nStrand = rec.getInt("number of strands");
    x.strandDiam = rec.real("strand diameter", Kind::kDimension);
    x.strandArea = rec.real("strand area", Kind::kArea);
    x.strandCover = rec.real("cover", Kind::kDimension);
    x.strandFu = rec.real("strand ultimate strength", Kind::kStress);
    x.prestress = rec.real("initial prestressing force", Kind::kForce);
  }
  rd.count(x.nStrand, lim::kStrands, what + ", record N8: number of strands");
  // The strand list is likewise sized only after its count check.
  x.strandXY.assign(sz(x.nStrand), {0.0, 0.0});
  for (int i = 0; i < x.nStrand; ++i) {
    auto rec = rd.record(what + ", record N9 (strand " + num(i + 1) + ")");
    x.strandXY[ix(i)][0] = rec.real("coordinate 1", Kind::kSectionCoord);
    x.strandXY[ix(i)][1] = rec.real("coordinate 2", Kind::kSectionCoord);
  }
  {
    auto rec = r.record(what + ", record N10");
    x.nExtra = rec.getInt("count");
    rec.getInt("item 2");
    rec.getInt("item 3");
    x.n10Reals[0] = rec.getReal("item 4");
    x.n10Reals[1] = rec.getReal("item 5");
  }
  rd.count(x.nExtra, lim::kXsecExtra, what + ", record N10: count");
  x.extra.assign(sz(x.nExtra), 0.0);
  for (int i = 0; i < x.nExtra; ++i) {
    // Each extra value is on its own record, read unbounded.
    x.extra[ix(i)] = r.record(what + ", record N11 (value " + num(i + 1) + ")").getReal("value");
  }
  {
    auto rec = rd.record(what + ", record N12");
    rec.getInt("item 1");
    rec.getInt("item 2");
    x.mphiZ = rec.getInt("moment-curvature table about z");
    x.mphiY = rec.getInt("moment-curvature table about y");
    x.diamSw = rec.getInt("diameter switch");
    rec.getInt("item 6");
    rec.getInt("item 7");
    x.strainHard = rec.getInt("strain-hardening switch");
    x.fuFy = rec.real("FU/FY", Kind::kMultiplier);
    x.esh = rec.real("ESH", Kind::kStrain);
    x.esu = rec.real("ESU", Kind::kStrain);
  }
  // Records the line of N12, which holds the moment-curvature table numbers and strain-hardening
  // values.
  n12Line = r.lineNo();
}

// Each cross section is a record with its shape and nonlinear switch, then a name record, then
// either the elastic or the nonlinear records. The line tables are sized to NXSEC first.
void readCrossSections(Reading& rd) {
  FreeReader& r = rd.r;
  XsecInTab& xt = rd.c.input.XSECIN;
  rd.heading("cross-section section");
  xt.NXSEC = r.record("cross-section section, count record").getInt("number of cross sections");
  rd.count(xt.NXSEC, lim::kCrossSections, "cross-section section, count record: number of cross sections");
  xt.xsec.assign(sz(xt.NXSEC), CrossSectionIn{});
  rd.xsecN12Line.assign(sz(xt.NXSEC), 0);
  rd.c.input.LINES.xsecDiam.assign(sz(xt.NXSEC), {0, 0});
  rd.c.input.LINES.xsecValues.assign(sz(xt.NXSEC), {0, 0});
  for (int k = 0; k < xt.NXSEC; ++k) {
    CrossSectionIn& x = xt.xsec[ix(k)];
    const std::string what = "cross-section section, cross section " + num(k + 1);
    {
      auto rec = r.record(what + ", record 1");
      x.unused1 = rec.getInt("item 1");
      x.shape = rec.getInt("shape code");
      x.nonlinear = rec.getInt("nonlinear switch") != 0 ? 1 : 0;  // any non-zero value is nonlinear
    }
    // The shape code is checked only for elastic sections.
    if (x.nonlinear == 0) {
      rd.code(x.shape, {0, 1, 2, 3, 4, 5}, what + ", record 1: shape code",
              "0 general, 1 circular pipe, 2 rectangular pipe, 3 I section, 4 H section, 5 AISC section");
    }
    {
      auto rec = r.record(what + ", record 2");
      std::string name;
      rec.get(name, "section name");
      x.name = fit80(name);
    }
    if (x.nonlinear == 0) {
      readElastic(rd, what, x, rd.c.input.LINES.xsecDiam[ix(k)], rd.c.input.LINES.xsecValues[ix(k)]);
    } else {
      readNonlinear(rd, what, x, rd.xsecN12Line[ix(k)], rd.c.input.LINES.xsecDiam[ix(k)]);
      rd.c.input.LINES.xsecValues[ix(k)] = rd.c.input.LINES.xsecDiam[ix(k)];  // both in record N1
    }
  }
}

// The kinds of the soil values of a point record, by position: unit weight,
// cohesion (rock strength, ultimate soil stress), friction angle, p-y or
// subgrade modulus k, rock modulus, strain e50 (krm), J (RQD), unit side
// friction, unit tip resistance.
constexpr Kind kSoilKinds[9] = {Kind::kUnitWeight, Kind::kStress, Kind::kFrictionAngle,
                                Kind::kSubgrade,   Kind::kModulus, Kind::kStrain,
                                Kind::kMultiplier, Kind::kStress, Kind::kStress};

// Each layer is a record with its criterion code, a depth record, a count record, then one or more
// point records. The first point record gives the top values and later ones the bottom.
void readSoil(Reading& rd) {
  FreeReader& r = rd.r;
  SoilIn& so = rd.c.input.SOILIN;
  rd.heading("soil-layer section");
  so.NLAYERS = r.record("soil-layer section, count record").getInt("number of soil layers");
  rd.count(so.NLAYERS, lim::kLayersInput, "soil-layer section, count record: number of soil layers");
  so.layer.assign(sz(so.NLAYERS), SoilLayerIn{});
  std::vector<std::array<int, 2>>& pointLines = rd.c.input.LINES.soilPoint;
  pointLines.assign(sz(so.NLAYERS), {0, 0});
  for (int l = 0; l < so.NLAYERS; ++l) {
    SoilLayerIn& ly = so.layer[ix(l)];
    const std::string what = "soil-layer section, layer " + num(l + 1);
    {
      auto rec = r.record(what + ", record 1");
      rec.getInt("item 1");
      ly.LAYCODE = rec.getInt("p-y criterion code");
    }
    // Any other code would silently be analysed as soft clay.
    if (!isKnownPyCode(ly.LAYCODE)) {
      rd.fail(what + ", record 1: p-y criterion code " + num(ly.LAYCODE) + " is not a criterion (1 to 14)");
    }
    {
      auto rec = rd.record(what + ", record 2");
      ly.xTop = rec.real("depth of the top", Kind::kLength);
      ly.xBot = rec.real("depth of the bottom", Kind::kLength);
    }
    // The soil curves are interpolated over a layer's thickness and searched
    // in increasing depth.
    if (!(ly.xBot > ly.xTop)) {
      // Zero thickness fails too. A top of 5 and a bottom of 5 are rejected.
      rd.fail(what + ", record 2: the bottom X " + numr(ly.xBot) + " does not lie below the top X " + numr(ly.xTop));
    }
    // With layer 1 ending at 20, a top of 19.5 overlaps and fails. A top of 20.5 is a gap and
    // fails below. Layers must therefore abut.
    if (l > 0 && ly.xTop < so.layer[ix1(l)].xBot) {
      rd.fail(what + ", record 2: the top X " + numr(ly.xTop) + " lies above the bottom X " +
              numr(so.layer[ix1(l)].xBot) + " of layer " + num(l) +
              " (layers follow one another downwards)");
    }
    if (l > 0 && isGap(so.layer[ix1(l)].xBot, ly.xTop)) {
      rd.fail(what + ", record 2: the top X " + numr(ly.xTop) + " lies below the bottom X " +
              numr(so.layer[ix1(l)].xBot) + " of layer " + num(l) +
              ", leaving a gap without soil; make the top equal to the bottom above, or add a layer in the gap");
    }
    int n = 0, m = 0;
    {
      auto rec = r.record(what + ", record 3");
      n = rec.getInt("number of point records");
      m = rec.getInt("number of properties");
    }
    // The minimum of 1 requires at least the top point record.
    rd.count(n, lim::kSoilPointRecs, what + ", record 3: number of point records", 1);
    rd.count(m, lim::kSoilProps, what + ", record 3: number of properties");
    for (int j = 0; j < n; ++j) {
      // The first point record fills the top values and any later one fills the bottom values.
      SoilValues& v = j == 0 ? ly.top : ly.bot;
      auto rec = rd.record(what + (j == 0 ? ", top point record" : ", bottom point record"));
      // Property k is bounded by the kind at position k of kSoilKinds.
      for (int k = 0; k < m; ++k) v[ix(k)] = rec.real("property " + num(k + 1), kSoilKinds[k]);
      rec.end();
      pointLines[ix(l)][ix(j)] = r.lineNo();
    }
    // With a single point record the bottom line repeats the top line, so both entries name a real
    // line.
    if (n == 1) pointLines[ix(l)][1] = pointLines[ix(l)][0];
    // Receives the layer, its number counted from 1, the reader's label and the two point lines.
    checkRockLayer(ly, l + 1, r.label(), pointLines[ix(l)]);
  }
}

}  // namespace

// The four sections are read in this fixed file order. Later checks such as readOptional's rely on
// the counts they set.
void readPiles(Reading& rd) {
  readPileGroups(rd);
  readProperties(rd);
  readCrossSections(rd);
  readSoil(rd);
}

}  // namespace kelmo::input
