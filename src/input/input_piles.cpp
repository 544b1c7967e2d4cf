// READINPUT: the pile-group, pile-property, cross-section and soil-layer
// sections (LAYOUTIN, PROPIN, XSECIN, SOILIN).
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

std::string fit80(std::string s) {
  s.resize(80, ' ');
  return s;
}

void readPileGroups(Reading& rd) {
  FreeReader& r = rd.r;
  LayoutIn& lay = rd.c.input.LAYOUTIN;
  const bool space = isSpace(rd.c.state);
  rd.heading("pile-group section");
  const int n = r.record("pile-group section, count record").getInt("number of pile groups");
  rd.count(n, lim::kPiles, "pile-group section, count record: number of pile groups");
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
        g.unused8 = rec.getInt("item 8");
        g.GENLS = rec.getInt("GENLS");
        g.GENTR = rec.getInt("GENTR");
      }
      rd.groupLine[ix(p)] = r.lineNo();
      {
        auto rec = rd.record(what + ", record 2");
        g.SPZ = rec.getReal("SPz");
        g.SPY = rec.getReal("SPy");
        g.PMULTY = rec.real("p-multiplier Y", Kind::kFactor);
        g.YMULTY = rec.real("y-multiplier Y", Kind::kFactor);
        g.PMULTZ = rec.real("p-multiplier Z", Kind::kFactor);
        g.YMULTZ = rec.real("y-multiplier Z", Kind::kFactor);
        g.AXFACT = rec.real("FACT.AX.LD", Kind::kFactor);
      }
      {
        auto rec = rd.record(what + ", record 3");
        g.CORX = rec.real("CorX", Kind::kLength);
        g.CORY = rec.real("CorY", Kind::kLength);
        g.CORZ = rec.real("CorZ", Kind::kLength);
        g.ALPHA = rec.getReal("ALPHA");
        g.BETA = rec.getReal("BETA");
        g.THETA = rec.getReal("THETA");
        g.GROUND = rec.real("GROUND", Kind::kLength);
      }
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
      rd.count(g.NPROW, 1 << 30, what + ", record 1: NO OF PILE");
      {
        auto rec = rd.record(what + ", record 2");
        g.SPRING = rec.getReal("SPRING");
        g.SPACING = rec.real("SPACING", Kind::kLength);
        g.PMULT = rec.real("p-multiplier", Kind::kFactor);
        g.YMULT = rec.real("y-multiplier", Kind::kFactor);
        g.AXFACT = rec.real("FACT. AXIAL LOAD", Kind::kFactor);
      }
      {
        auto rec = rd.record(what + ", record 3");
        g.VERT = rec.real("VERT", Kind::kLength);
        g.HOR = rec.real("HOR", Kind::kLength);
        g.SLOPE = rec.real("SLOPE", Kind::kFactor);
        g.GROUND = rec.real("GROUND", Kind::kLength);
      }
    }
  }
}

void readProperties(Reading& rd) {
  FreeReader& r = rd.r;
  PropInTab& pt = rd.c.input.PROPIN;
  rd.heading("pile-property section");
  pt.NPILEPROP = r.record("pile-property section, count record").getInt("number of pile properties");
  rd.count(pt.NPILEPROP, lim::kPropsInput, "pile-property section, count record: number of pile properties");
  pt.prop.assign(sz(pt.NPILEPROP), PropIn{});
  rd.sectLine.assign(sz(pt.NPILEPROP), {});
  for (int p = 0; p < pt.NPILEPROP; ++p) {
    PropIn& pr = pt.prop[ix(p)];
    const std::string what = "pile-property section, property " + num(p + 1);
    {
      auto rec = r.record(what + ", record 1");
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
    if (!(pr.PLENGTH > 0.0) || !std::isfinite(pr.PLENGTH)) {
      rd.fail(what + ", record 2: the pile length must be positive");
    }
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
      if (!(s.STO > s.SFROM)) {
        rd.fail(sw + ": the section ends at " + numr(s.STO) + ", not below its start at " + numr(s.SFROM));
      }
      if (j > 0 && s.SFROM < pr.sect[ix1(j)].STO) {
        rd.fail(sw + ": the section starts at " + numr(s.SFROM) + ", above the end " +
                numr(pr.sect[ix1(j)].STO) + " of section " + num(j) +
                " (sections follow one another down the pile)");
      }
    }
  }
}

// `diamLine` and `valueLine` take the lines of the records of the diameter
// and of the area, GJ and modulus (InputLines).
void readElastic(Reading& rd, const std::string& what, CrossSectionIn& x, std::array<int, 2>& diamLine,
                 std::array<int, 2>& valueLine) {
  FreeReader& r = rd.r;
  {
    auto rec = r.record(what + ", record E1");
    for (int v = 0; v < 8; ++v) x.top[ix(v)] = rec.getReal("value " + num(v + 1));
  }
  diamLine = {r.lineNo(), r.lineNo()};
  {
    auto rec = r.record(what + ", record E2");
    for (int v = 8; v < 18; ++v) x.top[ix(v)] = rec.getReal("value " + num(v + 1));
    x.tapered = rec.getInt("tapered switch");
  }
  valueLine = {r.lineNo(), r.lineNo()};
  if (x.tapered >= 1) {
    {
      auto rec = r.record(what + ", record E3");
      for (int v = 0; v < 8; ++v) x.bot[ix(v)] = rec.getReal("bottom value " + num(v + 1));
    }
    diamLine[1] = r.lineNo();
    auto rec = r.record(what + ", record E4");
    for (int v = 8; v < 18; ++v) x.bot[ix(v)] = rec.getReal("bottom value " + num(v + 1));
    rec.end();
    valueLine[1] = r.lineNo();
  } else {
    x.bot = x.top;
  }
  {
    auto rec = r.record(what + ", record E5");
    x.aiscKind = rec.getInt("AISC kind");
    rec.getInt("item 2");
    x.wallThick = rec.getReal("wall thickness");
    x.diamSw = rec.getInt("diameter switch");
    rec.getInt("item 5");
  }
  {
    auto rec = r.record(what + ", record E6");
    std::string name;
    rec.get(name, "AISC section name");
    x.aiscName = fit80(name);
  }
}

void readNonlinear(Reading& rd, const std::string& what, CrossSectionIn& x, int& n12Line,
                   std::array<int, 2>& diamLine) {
  FreeReader& r = rd.r;
  {
    static const int kSlots[8] = {xv::kDiam, xv::kArea, xv::kIz, xv::kIy, xv::kGJ, xv::kMn, xv::kVn, xv::kEmod};
    static const char* const kItems[8] = {"diameter", "area", "Iz", "Iy", "GJ", "Mn", "Vn", "Young's modulus"};
    auto rec = r.record(what + ", record N1");
    for (int k = 0; k < 8; ++k) {
      const auto s = ix(kSlots[k]);
      x.top[s] = rec.getReal(kItems[k]);
      x.bot[s] = x.top[s];
    }
    diamLine = {r.lineNo(), r.lineNo()};
  }
  {
    auto rec = r.record(what + ", record N2");
    x.nlType = rec.getInt("nonlinear type");
    x.extWidth = rec.getReal("external width");
    x.extDepth = rec.getReal("external depth");
    x.extDiam = rec.getReal("external diameter");
    x.voidDiam = rec.getReal("void diameter");
    x.chamfer = rec.getReal("corner chamfer");
    x.webThick = rec.getReal("web thickness");
    x.flangeThick = rec.getReal("flange thickness");
    x.casingDiam = rec.getReal("casing diameter");
    x.casingThick = rec.getReal("casing thickness");
    x.steelDiam = rec.getReal("steel diameter");
  }
  {
    auto rec = r.record(what + ", record N3");
    x.steelThick = rec.getReal("steel thickness");
    x.fc = rec.getReal("concrete strength");
    x.steelEs = rec.getReal("steel modulus");
    x.steelFy = rec.getReal("steel yield strength");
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
    auto rec = r.record(what + ", record N5");
    rec.getInt("item 1");
    x.rebarLayout = rec.getInt("reinforcement layout");
    rec.getInt("item 3");
    rec.getInt("item 4");
    x.nRebar = rec.getInt("number of rebars");
    x.rebarArea = rec.getReal("rebar area");
    x.rebarDiam = rec.getReal("rebar diameter");
    x.rebarCover = rec.getReal("cover");
    x.rebarEs = rec.getReal("rebar modulus");
    x.rebarFy = rec.getReal("rebar yield strength");
    x.confined = rec.getInt("confinement switch");
  }
  rd.count(x.nRebar, lim::kRebars, what + ", record N5: number of rebars");
  {
    auto rec = r.record(what + ", record N6");
    x.transType = rec.getInt("transverse reinforcement type");
    rec.getInt("item 2");
    rec.getInt("item 3");
    x.nTrans = rec.getInt("number of transverse bars");
    x.legsY = rec.getInt("legs along Y");
    x.legsZ = rec.getInt("legs along Z");
    x.transArea = rec.getReal("transverse bar area");
    x.transDiam = rec.getReal("transverse bar diameter");
    x.transSpacing = rec.getReal("transverse bar spacing");
    x.transFy = rec.getReal("transverse bar yield strength");
  }
  x.rebarXY.assign(sz(x.nRebar), {0.0, 0.0});
  for (int i = 0; i < x.nRebar; ++i) {
    auto rec = r.record(what + ", record N7 (rebar " + num(i + 1) + ")");
    x.rebarXY[ix(i)][0] = rec.getReal("coordinate 1");
    x.rebarXY[ix(i)][1] = rec.getReal("coordinate 2");
  }
  {
    auto rec = r.record(what + ", record N8");
    rec.getInt("item 1");
    rec.getInt("item 2");
    x.strandLayout = rec.getInt("strand layout");
    rec.getInt("item 4");
    x.nStrand = rec.getInt("number of strands");
    x.strandDiam = rec.getReal("strand diameter");
    x.strandArea = rec.getReal("strand area");
    x.strandCover = rec.getReal("cover");
    x.strandFu = rec.getReal("strand ultimate strength");
    x.prestress = rec.getReal("initial prestressing force");
  }
  rd.count(x.nStrand, lim::kStrands, what + ", record N8: number of strands");
  x.strandXY.assign(sz(x.nStrand), {0.0, 0.0});
  for (int i = 0; i < x.nStrand; ++i) {
    auto rec = r.record(what + ", record N9 (strand " + num(i + 1) + ")");
    x.strandXY[ix(i)][0] = rec.getReal("coordinate 1");
    x.strandXY[ix(i)][1] = rec.getReal("coordinate 2");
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
    x.extra[ix(i)] = r.record(what + ", record N11 (value " + num(i + 1) + ")").getReal("value");
  }
  {
    auto rec = r.record(what + ", record N12");
    rec.getInt("item 1");
    rec.getInt("item 2");
    x.mphiZ = rec.getInt("moment-curvature table about z");
    x.mphiY = rec.getInt("moment-curvature table about y");
    x.diamSw = rec.getInt("diameter switch");
    rec.getInt("item 6");
    rec.getInt("item 7");
    x.strainHard = rec.getInt("strain-hardening switch");
    x.fuFy = rec.getReal("FU/FY");
    x.esh = rec.getReal("ESH");
    x.esu = rec.getReal("ESU");
  }
  n12Line = r.lineNo();
}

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
      rd.fail(what + ", record 2: the bottom X " + numr(ly.xBot) + " does not lie below the top X " + numr(ly.xTop));
    }
    if (l > 0 && ly.xTop < so.layer[ix1(l)].xBot) {
      rd.fail(what + ", record 2: the top X " + numr(ly.xTop) + " lies above the bottom X " +
              numr(so.layer[ix1(l)].xBot) + " of layer " + num(l) +
              " (layers follow one another downwards)");
    }
    int n = 0, m = 0;
    {
      auto rec = r.record(what + ", record 3");
      n = rec.getInt("number of point records");
      m = rec.getInt("number of properties");
    }
    rd.count(n, lim::kSoilPointRecs, what + ", record 3: number of point records", 1);
    rd.count(m, lim::kSoilProps, what + ", record 3: number of properties");
    for (int j = 0; j < n; ++j) {
      SoilValues& v = j == 0 ? ly.top : ly.bot;
      auto rec = r.record(what + (j == 0 ? ", top point record" : ", bottom point record"));
      for (int k = 0; k < m; ++k) v[ix(k)] = rec.getReal("property " + num(k + 1));
      rec.end();
      pointLines[ix(l)][ix(j)] = r.lineNo();
    }
    if (n == 1) pointLines[ix(l)][1] = pointLines[ix(l)][0];
    checkRockLayer(ly, l + 1, r.label(), pointLines[ix(l)]);
  }
}

}  // namespace

void readPiles(Reading& rd) {
  readPileGroups(rd);
  readProperties(rd);
  readCrossSections(rd);
  readSoil(rd);
}

}  // namespace kelmo::input
