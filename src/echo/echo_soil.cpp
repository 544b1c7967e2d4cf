// Table F (soil data) and the soil tables SOILLAYERS and SOILPROF.
//
// The soil tables are built from the soil-layer input just before Table F is
// written. They keep the input values, with the properties that a layer's
// criterion does not use cleared to 0; Table F prints, where an input value
// is zero, the value that the analysis will estimate, marked with a letter
// that a note at the end of the table explains.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "echo/echo.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/report.h"
#include "run/tables.h"
#include "soil/axial/tz_shapes.h"
#include "soil/lateral/defaults.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

// Properties that a criterion does not use, cleared in the soil tables.
struct Cleared {
  // Each true flag means buildSoilTables stores 0 in that property's profile column for the layer.
  bool k = false, er = false, str = false, phi = false, e50 = false, prm = false;
  // This flag takes precedence over e50 when both are set.
  bool e50Limestone = false;  // eps50 set to 0.0005 (vuggy limestone)
};

// The code is cast to PyCode. Any value not listed, including the elastic subgrade, returns all
// flags false, so every input value is kept.
Cleared clearedBy(int code) {
  Cleared z;
  switch (static_cast<PyCode>(code)) {
    case PyCode::kSoftClay:
      z.k = z.er = z.phi = z.prm = true;
      break;
    case PyCode::kStiffClayFreeWater:
    case PyCode::kStiffClayK:
      z.er = z.phi = z.prm = true;
      break;
    case PyCode::kStiffClayNoWater:
      z.k = z.er = z.phi = z.prm = true;
      break;
    case PyCode::kSand:
    case PyCode::kApiSand:
      z.str = z.er = z.e50 = z.prm = true;
      break;
    case PyCode::kUserCurves:
    case PyCode::kLiqSand:
      z.k = z.er = z.str = z.phi = z.e50 = z.prm = true;
      break;
    case PyCode::kVuggyLimestone:
      z.k = z.er = z.phi = z.prm = true;
      z.e50Limestone = true;
      break;
    case PyCode::kSilt:
      z.er = z.prm = true;
      break;
    case PyCode::kWeakRock:
      z.k = z.phi = true;
      break;
    case PyCode::kSoftClayJ:
      z.k = z.er = z.phi = true;
      break;
    case PyCode::kModSoftClayK:
      z.er = z.phi = true;
      break;
    default:  // elastic subgrade and codes outside 1 to 14 keep every property
      break;
  }
  return z;
}

// The marks of estimated values, in the order of their notes.
enum Mark { kE, kK, kC, kP, kS, kR, kT, kMarks };
constexpr std::array<std::string_view, kMarks> kMarkText = {" (E)", " (K)", " (C)", " (P)", " (S)", " (R)", " (T)"};

// One value of a property line: the value and its mark (or none).
struct Cell {
  double v = 0.0;
  // A mark of -1 means the value is printed without a mark.
  int mark = -1;
};

// Writes Table F for one run. pileScan must run before any layer, because layer reads
// anyGenerated_, anyDriven_ and anyDrilled_. used_ collects the marks printed so that write lists
// notes only for those marks.
class TableF {
 public:
  TableF(RunContext& c) : c_(c), u_(c.units[unit::kEcho]) {}

  void write(RunStatus& status);

 private:
  enum class Field { Length, Degrees, Blank, Percent, PerFt2, PerFt3, PerIn2, PerIn3 };

  void head(std::string_view label, Field f);
  // Marks are appended directly after the value and recorded, so a note is printed later.
  void markAfter(int mark) {
    if (mark >= 0) {
      u_.append(kMarkText[ix(mark)]);
      used_[ix(mark)] = true;
    }
  }
  void line(std::string_view label, Field f, Cell top, Cell bot);
  void continuation(bool hasTop, Cell top, bool hasBot, Cell bot);
  void layer(int L, RunStatus& status);
  bool estimated(int L, RunStatus& status);
  void pileScan();

  // Converts a stored stress through PSITOPSF and then FORCEOUT.
  double stressOut(double v) const { return FORCEOUT(c_.state, PSITOPSF(c_.state, v)); }

  RunContext& c_;
  Unit& u_;
  std::array<bool, kMarks> used_{};
  bool anyGenerated_ = false;  // some pile entry has a generated load-settlement curve
  // Set when some in-range property has PTYPE 1.
  bool anyDriven_ = false;
  // Set when some in-range property has PTYPE 2.
  bool anyDrilled_ = false;
};

void TableF::pileScan() {
  const PileTab& t = c_.piles.PILETAB;
  const PileProps& pp = c_.piles.PILEPROPS;
  // The pile count is clamped to 0..kPiles, so a negative or oversized NPILES cannot read outside
  // PILETAB.
  const int n = std::clamp(c_.state.NPILES, 0, lim::kPiles);
  for (int p = 1; p <= n; ++p) {
    const auto ps = ix(p);
    // LSCURVE is checked before the property range, so a pile with a bad property number can still
    // set anyGenerated_.
    if (t.LSCURVE[ps] == 0) anyGenerated_ = true;
    const int prop = t.PROPNO[ps];
    if (prop < 1 || prop > PileProps::kProps) continue;
    const int type = pp.PTYPE[ix(prop)];
    if (type == 1) anyDriven_ = true;
    if (type == 2) anyDrilled_ = true;
  }
}

// The label is padded or cut to 31 characters, and every unit variant is 12 characters wide.
// Values therefore always start at column 51, which continuation relies on. The $ keeps the line
// open for the values.
void TableF::head(std::string_view label, Field f) {
  static const Format fHead("(8X,A31,$)");
  static const Format fLength("(7X,'(',A2,') ',$)");
  static const Format fDegrees("(2X,'(DEGREES) ',$)");
  static const Format fBlank("(8X,'    ',$)");
  static const Format fPercent("(8X,'(%) ',$)");
  static const Format fUnit("('(',A3,A1,A2,A2,A1,') ',$)");
  const UnitStr& s = c_.ustr;
  std::string text(label);
  text.resize(31, ' ');
  u_.write(fHead, {text});
  switch (f) {
    case Field::Length:
      u_.write(fLength, {s.outLenS});
      break;
    case Field::Degrees:
      u_.write(fDegrees, {});
      break;
    case Field::Blank:
      u_.write(fBlank, {});
      break;
    case Field::Percent:
      u_.write(fPercent, {});
      break;
    case Field::PerFt2:
      u_.write(fUnit, {s.outForceS, s.slash, s.outLenS, s.power, s.two});
      break;
    case Field::PerFt3:
      u_.write(fUnit, {s.outForceS, s.slash, s.outLenS, s.power, s.three});
      break;
    case Field::PerIn2:
      u_.write(fUnit, {s.outForceS, s.slash, s.inLenS, s.power, s.two});
      break;
    case Field::PerIn3:
      u_.write(fUnit, {s.outForceS, s.slash, s.inLenS, s.power, s.three});
      break;
  }
}

// A top value without a mark gets 4 blanks in place of the 4-character mark text, so the bottom
// column stays aligned. The bottom mark ends the line and needs no padding.
void TableF::line(std::string_view label, Field f, Cell top, Cell bot) {
  head(label, f);
  WREAL(u_, 14, 5, top.v);
  if (top.mark >= 0)
    markAfter(top.mark);
  else
    WBLANK(u_, 4);
  WREAL(u_, 14, 5, bot.v);
  markAfter(bot.mark);
  WENDLINE(u_);
}

// A line under the value columns holding the estimates of the flagged points.
void TableF::continuation(bool hasTop, Cell top, bool hasBot, Cell bot) {
  // The 51 blanks skip the label and unit. When only the bottom point is flagged, the 18 blanks
  // skip the top value and its mark (14 + 4).
  WBLANK(u_, 51);
  if (hasTop) {
    WREAL(u_, 14, 5, top.v);
    markAfter(top.mark);
  }
  if (hasBot) {
    if (!hasTop) WBLANK(u_, 18);
    WREAL(u_, 14, 5, bot.v);
    markAfter(bot.mark);
  }
  WENDLINE(u_);
}

void TableF::layer(int L, RunStatus& status) {
  static const Format fLayer("(/,9X,'LAYER',I3)");
  static const Format fColumns("(9X,'                              ',15X,' TOP OF LAYER    BOTTOM OF LAYER ')");
  static const std::array<Format, 15> fDesc = {
      Format("(9X,'THE SOIL IS A SOFT CLAY')"),
      Format("(9X,'THE SOIL IS A STIFF CLAY WITH FREE WATER')"),
      Format("(9X,'THE SOIL IS A STIFF CLAY WITHOUT FREE WATER')"),
      Format("(9X,'THE SOIL IS A SAND')"),
      Format("(9X,'THE SOIL-RESISTANCE CURVES SPECIFIED BY THE USER')"),
      Format("(9X,'THE LAYER IS A VUGGY LIMESTONE')"),
      Format("(9X,'THE SOIL IS A SILT')"),
      Format("(9X,'THE SOIL IS A SAND USING API CRITERIA')"),
      Format("(9X,'THE LAYER IS A WEAK ROCK')"),
      Format("(9X,'THE SOIL IS A STIFF CLAY WITHOUT FREE WATER,',' USING INITIAL K VALUE')"),
      Format("(9X,'THE SOIL IS A LIQUEFIED SAND')"),
      Format("(9X,'THE SOIL IS AN ELASTIC SUBGRADE')"),
      Format("(9X,'THE SOIL IS A SOFT CLAY WITH USER DEFINED J')"),
      Format("(9X,'THE SOIL IS A MOD. SOFT CLAY WITH INITIAL K VALUE')"),
      Format("(9X,'THE SOIL IS AN ELASTIC SUBGRADE WITH MAXIMUM STRESS',' TRANSFER')"),
  };

  const SoilLayers& ly = c_.soil.layers;
  const SoilProf& pf = c_.soil.prof;
  const auto l = ix(L);
  const int code = ly.LAYCODE[l];
  // Layer L owns profile points 2L-1 (top) and 2L (bottom), the same pair that buildSoilTables
  // fills.
  const auto it = static_cast<std::size_t>(2 * L - 1), ib = ix(2 * L);
  // An elastic layer with a positive strength at either end is described and printed as maximum
  // stress transfer.
  const bool stressTransfer = pf.PROFSTR[it] > 0.0 || pf.PROFSTR[ib] > 0.0;

  u_.write(fLayer, {L});
  // Codes that are not known get no description line.
  if (pyCodeIn(code, PyCode::kElastic) && stressTransfer)
    u_.write(fDesc[14], {});
  else if (isKnownPyCode(code))
    u_.write(fDesc[ix1(code)], {});
  u_.write(fColumns, {});

  // plain pairs two values with no mark.
  auto plain = [](double top, double bot) { return std::pair{Cell{top, -1}, Cell{bot, -1}}; };
  auto put = [&](std::string_view label, Field f, std::pair<Cell, Cell> v) { line(label, f, v.first, v.second); };

  put(" X COORDINATE", Field::Length, plain(INTOFT(c_.state, ly.LAYTOP[l]), INTOFT(c_.state, ly.LAYBOT[l])));
  put(" EFFECTIVE UNIT WEIGHT", Field::PerFt3,
      plain(FORCEOUT(c_.state, PCITOPCF(c_.state, pf.PROFGAM[it])),
            FORCEOUT(c_.state, PCITOPCF(c_.state, pf.PROFGAM[ib]))));
  if (hasCohesionAndE50(code))
    put(" UNDRAINED COHESION, C", Field::PerFt2, plain(stressOut(pf.PROFSTR[it]), stressOut(pf.PROFSTR[ib])));
  if (isRockCode(code))
    put(" UNIAXIAL COMPRESSIVE STRENGTH", Field::PerIn2,
        plain(FORCEOUT(c_.state, pf.PROFSTR[it]), FORCEOUT(c_.state, pf.PROFSTR[ib])));
  if (hasFrictionAngle(code)) {
    const double pi = c_.num.pi;
    // PROFPHI holds radians (buildSoilTables converts from degrees), so it is turned back into
    // degrees here.
    put(" FRICTION ANGLE", Field::Degrees, plain(pf.PROFPHI[it] * 180.0 / pi, pf.PROFPHI[ib] * 180.0 / pi));
  }
  if (hasPyModulus(code)) {
    const int us = c_.state.UNITSYS;
    std::array<double, 2> ks{}, kc{};
    std::array<int, 2> flag{}, cyc{};
    for (int j = 0; j < 2; ++j) {
      const auto i = j == 0 ? it : ib;
      const auto js = ix(j);
      // KDEFAULT returns the static and cyclic moduli for each end. A non-zero flag means the
      // value was estimated and gets the (K) mark.
      KDEFAULT(pf.PROFSTR[i], pf.PROFPHI[i], pf.PROFGAM[i], pf.PROFK[i], ks[js], kc[js], us, code, flag[js], cyc[js]);
    }
    const Cell top{FORCEOUT(c_.state, ks[0]), flag[0] != 0 ? kK : -1};
    const Cell bot{FORCEOUT(c_.state, ks[1]), flag[1] != 0 ? kK : -1};
    line(" P-Y SUBGRADE MODULUS", Field::PerIn3, top, bot);
    // Cyclic estimates get their own (C) line, and only for codes with a cyclic modulus and at
    // least one flagged end.
    if ((flag[0] != 0 || flag[1] != 0) && hasCyclicPyModulus(code))
      continuation(flag[0] != 0, Cell{FORCEOUT(c_.state, kc[0]), kC}, flag[1] != 0,
                   Cell{FORCEOUT(c_.state, kc[1]), kC});
  }
  if (hasCohesionAndE50(code)) {
    std::array<double, 2> e{};
    std::array<int, 2> flag{};
    for (int j = 0; j < 2; ++j) {
      const auto i = j == 0 ? it : ib;
      const auto js = ix(j);
      // E50DEFAULT works per end like KDEFAULT, and estimated values get the (E) mark.
      E50DEFAULT(pf.PROFSTR[i], pf.PROFE50[i], e[js], c_.state.UNITSYS, code, flag[js]);
    }
    line(" STRAIN AT 50% STRESS", Field::Blank, Cell{e[0], flag[0] != 0 ? kE : -1},
         Cell{e[1], flag[1] != 0 ? kE : -1});
  }
  if (pyCodeIn(code, PyCode::kWeakRock)) {
    put(" YOUNG MODULUS,ER", Field::PerIn2,
        plain(FORCEOUT(c_.state, pf.PROFER[it]), FORCEOUT(c_.state, pf.PROFER[ib])));
    // Weak rock reuses the E50 column for KRM and the PRM column for RQD.
    put(" KRM", Field::Blank, plain(pf.PROFE50[it], pf.PROFE50[ib]));
    put(" RQD", Field::Percent, plain(pf.PROFPRM[it], pf.PROFPRM[ib]));
  }
  if (pyCodeIn(code, PyCode::kElastic)) {
    if (stressTransfer)
      put(" MAXIMUM STRESS TRANSFER", Field::PerFt2, plain(stressOut(pf.PROFSTR[it]), stressOut(pf.PROFSTR[ib])));
    put(" ELASTIC SUBGRADE MODULUS", Field::PerIn3,
        plain(FORCEOUT(c_.state, pf.PROFK[it]), FORCEOUT(c_.state, pf.PROFK[ib])));
  }
  // The J factor is read from the same PRM column.
  if (hasJFactor(code)) put(" J FACTOR", Field::Blank, plain(pf.PROFPRM[it], pf.PROFPRM[ib]));

  // Side friction and tip resistance, with the estimates of ULTSIDETIP where
  // the input gives zero and some pile entry has a generated curve.
  std::array<int, 2> sideFlag{}, tipFlag{};
  std::array<double, 2> fsP{}, fsS{}, qP{}, qS{};
  // Without a generated curve the flags stay 0, so the input values are printed unmarked.
  if (anyGenerated_) {
    for (int j = 0; j < 2; ++j) {
      const auto js = ix(j);
      const double x = j == 0 ? ly.LAYTOP[l] : ly.LAYBOT[l];
      ULTSIDETIP(c_, code, x, sideFlag[js], fsP[js], fsS[js], tipFlag[js], qP[js], qS[js], status);
      // A failing ULTSIDETIP stops this layer, and write then stops the table.
      if (status != 0) return;
    }
  }
  auto estimates = [&](std::string_view label, const SoilProf::Column& input, const std::array<int, 2>& flag,
                       const std::array<double, 2>& driven, const std::array<double, 2>& drilled, int markDriven,
                       int markDrilled) {
    const bool ft = flag[0] != 0, fb = flag[1] != 0;
    if (!ft && !fb) {
      put(label, Field::PerFt2, plain(stressOut(input[it]), stressOut(input[ib])));
      return;
    }
    // Flagged ends show driven estimates when any driven pile exists, otherwise drilled ones. When
    // both kinds exist, a continuation line adds the drilled estimates under the flagged columns.
    // Example: both kinds with only the top flagged print driven (P) on the line and drilled (S)
    // beneath it.
    const auto& first = anyDriven_ ? driven : drilled;
    const int mark = anyDriven_ ? markDriven : markDrilled;
    line(label, Field::PerFt2, Cell{stressOut(ft ? first[0] : input[it]), ft ? mark : -1},
         Cell{stressOut(fb ? first[1] : input[ib]), fb ? mark : -1});
    if (anyDriven_ && anyDrilled_)
      continuation(ft, Cell{stressOut(drilled[0]), markDrilled}, fb, Cell{stressOut(drilled[1]), markDrilled});
  };
  estimates(" ULTIMATE UNIT SIDE FRICTION", pf.PROFFS, sideFlag, fsP, fsS, kP, kS);

  // Tip estimates only in a layer that holds the tip of some pile entry.
  bool tipLayer = false;
  const PileTab& t = c_.piles.PILETAB;
  const int n = std::clamp(c_.state.NPILES, 0, lim::kPiles);
  for (int p = 1; p <= n && !tipLayer; ++p) {
    const int prop = t.PROPNO[ix(p)];
    if (prop < 1 || prop > PileProps::kProps) continue;
    const double tip = t.HEADX[ix(p)] + c_.piles.PILEPROPS.PLENGTH[ix(prop)];
    // The tip lies at HEADX plus the pile length. Both layer bounds are inclusive, so a tip
    // exactly on a boundary counts for the layers above and below.
    tipLayer = ly.LAYTOP[l] <= tip && tip <= ly.LAYBOT[l];
  }
  // Clearing the flags makes layers without a tip print their input tip resistance unmarked.
  if (!tipLayer) tipFlag = {0, 0};
  estimates(" ULTIMATE UNIT TIP RESISTANCE", pf.PROFQT, tipFlag, qP, qS, kR, kT);
}

void TableF::write(RunStatus& status) {
  static const Format fTitle("(/,/,/,5X,'* TABLE F *   SOIL DATA')");
  static const Format fNone("(/,5X,'  NO SOIL LAYERS DEFINED')");
  static const Format fInfo("(/,/,5X,'SOILS INFORMATION')");
  static const Format fGround("(/,8X,' GROUND SURFACE          =',$)");
  static const Format fGroundUnit("(' ',A3)");
  static const Format fCount("(/,9X,I1,' LAYER(S) OF SOIL')");
  static const Format fNotes(
      "(/,5X,'  Notes :  Program estimated values for listed parameters',/,5X,"
      "'           if zero input values were entered:')");
  static const std::array<Format, kMarks> fNote = {
      Format("(5X,'           (E) STRAIN AT 50% STRESS')"),
      Format("(5X,'           (K) P-Y SUBGRADE MODULUS for Static Loading')"),
      Format("(5X,'           (C) P-Y SUBGRADE MODULUS for Cyclic Loading')"),
      Format("(5X,'           (P) ULTIMATE UNIT SIDE FRICTION for ','Driven Piles')"),
      Format("(5X,'           (S) ULTIMATE UNIT SIDE FRICTION for ','Drilled Shafts')"),
      Format("(5X,'           (R) ULTIMATE UNIT TIP RESISTANCE for ','Driven Piles')"),
      Format("(5X,'           (T) ULTIMATE UNIT TIP RESISTANCE for ','Drilled Shafts')"),
  };

  const SoilLayers& ly = c_.soil.layers;
  u_.write(fTitle, {});
  // With no layers only a note is written, and pileScan and the notes are skipped.
  if (ly.LAYCOUNT == 0) {
    u_.write(fNone, {});
    return;
  }
  u_.write(fInfo, {});
  u_.write(fGround, {});
  // The ground surface shown is the top of layer 1.
  WREAL(u_, 13, 5, INTOFT(c_.state, ly.LAYTOP[1]));
  u_.write(fGroundUnit, {c_.ustr.outLen});
  u_.write(fCount, {ly.LAYCOUNT});

  pileScan();
  for (int L = 1; L <= ly.LAYCOUNT; ++L) {
    layer(L, status);
    if (status != 0) return;
  }
  // The notes header appears only if some mark was printed. The notes follow in Mark order, each
  // listed once.
  if (std::none_of(used_.begin(), used_.end(), [](bool b) { return b; })) return;
  u_.write(fNotes, {});
  for (std::size_t m = 0; m < used_.size(); ++m)
    if (used_[m]) u_.write(fNote[m], {});
}

}  // namespace

void buildSoilTables(SoilTables& soil, const SoilIn& in, double pi) {
  // Aborts when the count is negative, above kLayersInput, or larger than the stored layers. This
  // keeps the loop below within in.layer.
  if (in.NLAYERS < 0 || in.NLAYERS > lim::kLayersInput || static_cast<std::size_t>(in.NLAYERS) > in.layer.size())
    runAbort(kStatusInternal, "soil tables: the soil-layer input holds " + std::to_string(in.layer.size()) +
                                  " layers for a count of " + std::to_string(in.NLAYERS));
  SoilLayers& ly = soil.layers;
  SoilProf& pf = soil.prof;

  ly.LAYCOUNT = in.NLAYERS;
  // Each layer contributes a top and a bottom point, so 3 layers give 6 profile points.
  pf.PROFNPT = pf.PROFNPTG = 2 * in.NLAYERS;
  for (int L = 1; L <= in.NLAYERS; ++L) {
    const SoilLayerIn& s = in.layer[ix1(L)];
    const auto l = ix(L);
    ly.LAYCODE[l] = s.LAYCODE;
    ly.LAYTOP[l] = s.xTop;
    ly.LAYBOT[l] = s.xBot;
    const Cleared z = clearedBy(s.LAYCODE);
    for (int j = 0; j < 2; ++j) {
      const SoilValues& v = j == 0 ? s.top : s.bot;
      const auto i = ix(2 * L - 1 + j);
      // Profile and unit-weight positions are the same layer boundaries.
      pf.PROFX[i] = pf.PROFGAMX[i] = j == 0 ? s.xTop : s.xBot;
      pf.PROFGAM[i] = v[sp::kGamma];
      pf.PROFQT[i] = v[sp::kQt];
      pf.PROFFS[i] = v[sp::kFs];
      pf.PROFSTR[i] = z.str ? 0.0 : v[sp::kStrength];
      // Limestone stores 0.0005, passed through f32, in place of the input value. It is checked
      // before the plain e50 clear.
      pf.PROFE50[i] = z.e50Limestone ? f32(0.0005) : z.e50 ? 0.0 : v[sp::kE50];
      pf.PROFK[i] = z.k ? 0.0 : v[sp::kK];
      pf.PROFER[i] = z.er ? 0.0 : v[sp::kEr];
      // Friction angles are stored in radians using the supplied pi.
      pf.PROFPHI[i] = z.phi ? 0.0 : v[sp::kPhi] * pi / 180.0;
      pf.PROFPRM[i] = z.prm ? 0.0 : v[sp::kJ];
    }
  }
}

void echoSoil(RunContext& c, RunStatus& status) {
  // The tables are rebuilt before writing, so Table F and later readers see the current soil
  // input.
  buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);
  TableF(c).write(status);
}

}  // namespace kelmo
