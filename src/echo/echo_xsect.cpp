// The catalogue of cross sections in Table E: number, name, kind, and the
// dimensions and materials that describe each cross section. Prints only.
#include <array>
#include <string>
#include <string_view>

#include "echo/echo_piles.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// Line writer of the catalogue: a caption indented by five columns, then a
// value in 13 columns with 5 digits and its unit label.
class Catalogue {
 public:
  // Every writer method goes through this one echo unit and reads its unit labels from c.ustr, so
  // a Catalogue must not outlive the RunContext it is built from.
  explicit Catalogue(RunContext& c) : c_(c), u_(c.units[unit::kEcho]), l_(c.ustr) {}

  // Appends without ending the line, so the value or text written next lands on the same line
  // after the five blanks and the caption.
  void caption(std::string_view text) { u_.append("     " + std::string(text)); }
  // A whole line of five blanks and the text (continues an open line).
  void text(std::string_view t) { u_.line("     " + std::string(t)); }

  // The value goes through MTOMM with the run state before it is written, and the length label
  // follows it, which ends the line.
  void dim(std::string_view label, double v) {
    caption(label);
    WREAL(u_, 13, 5, MTOMM(c_.state, v));
    dimLabel();
  }
  // Writes the value converted by M2TOMM2, then a blank and the length label followed by the power
  // and two labels, so the unit reads as a length squared.
  void area(std::string_view label, double v) {
    caption(label);
    WREAL(u_, 13, 5, M2TOMM2(c_.state, v));
    // Function-local static formats are built on first use and then reused for every later line.
    static const Format f("(' ',A2,A2,A1)");
    u_.write(f, {l_.secLenS, l_.power, l_.two});
  }
  // Moduli and strengths are converted by FORCEOUT, and stressLabel writes the force label, a
  // slash, the length label, the power label and the two label.
  void stress(std::string_view label, double v) {
    caption(label);
    WREAL(u_, 13, 5, FORCEOUT(c_.state, v));
    stressLabel();
  }
  // Unlike stress, only the three-character force label follows the value, because this line shows
  // a force and not a stress.
  void force(std::string_view label, double v) {
    caption(label);
    WREAL(u_, 13, 5, FORCEOUT(c_.state, v));
    static const Format f("(' ',A3)");
    u_.write(f, {l_.outForceS});
  }
  // A count is written as a 13-column integer with no unit and no conversion.
  void count(std::string_view label, int n) {
    caption(label);
    WINT(u_, 13, n);
    WENDLINE(u_);
  }
  // The value is written unconverted and with no label, for ratios and strains such as ESH, ESU
  // and FU/FY.
  void plain(std::string_view label, double v) {
    caption(label);
    WREAL(u_, 13, 5, v);
    WENDLINE(u_);
  }
  // Top and bottom value of a tapered section, section lengths.
  void dim2(std::string_view label, double top, double bot) {
    caption(label);
    WREAL(u_, 13, 5, MTOMM(c_.state, top));
    WBLANK(u_, 1);
    WTEXT2(u_, l_.secLenS);
    WBLANK(u_, 7);
    WREAL(u_, 13, 5, MTOMM(c_.state, bot));
    dimLabel();
  }
  // Top and bottom value of a tapered section, moduli.
  void stress2(std::string_view label, double top, double bot) {
    // Between the two values it writes the same composite unit that stressLabel writes at the end
    // of the line.
    caption(label);
    WREAL(u_, 13, 5, FORCEOUT(c_.state, top));
    WBLANK(u_, 1);
    WTEXT3(u_, l_.outForceS);
    WCHAR(u_, l_.slash.empty() ? '/' : l_.slash[0]);
    WTEXT2(u_, l_.inLenS);
    WTEXT2(u_, l_.power);
    WCHAR(u_, l_.two.empty() ? '2' : l_.two[0]);
    WBLANK(u_, 7);
    WREAL(u_, 13, 5, FORCEOUT(c_.state, bot));
    stressLabel();
  }
  // The heading of a list of coordinates: caption and the two unit labels.
  void coordHeading(std::string_view label) {
    // The trailing $ keeps each write on the open line, so both unit labels sit on the caption's
    // line until WENDLINE closes it.
    static const Format f("(' ',A2,$)");
    caption(label);
    WBLANK(u_, 7);
    u_.write(f, {l_.secLenS});
    WBLANK(u_, 13);
    u_.write(f, {l_.secLenS});
    WENDLINE(u_);
  }
  void coord(const char* layout, int i, const std::array<double, 2>& xy) {
    // Built on every call rather than held as a static, because each caller passes its own layout.
    const Format f(layout);
    u_.write(f, {i});
    WREAL(u_, 13, 5, MTOMM(c_.state, xy[0]));
    WBLANK(u_, 3);
    WREAL(u_, 13, 5, MTOMM(c_.state, xy[1]));
    WENDLINE(u_);
  }
  // The leading slash in the format starts a new record, so the AISC name always stands on its own
  // line after a blank line.
  void aiscName(const std::string& name) {
    static const Format f("(/,5X,' AISC SECTION NAME   : ',A32)");
    u_.write(f, {name});
  }
  void typeLine(std::string_view name) { text(" CROSS SECTION TYPE  :" + std::string(name)); }

  Unit& unit() { return u_; }

 private:
  void dimLabel() {
    static const Format f("(' ',A2)");
    u_.write(f, {l_.secLenS});
  }
  void stressLabel() {
    static const Format f("(' ',A3,A1,A2,A2,A1)");
    u_.write(f, {l_.outForceS, l_.slash, l_.inLenS, l_.power, l_.two});
  }

  RunContext& c_;
  Unit& u_;
  const UnitStr& l_;
};

constexpr const char* kEqDiam = " EQUIVALENT DIAMETER : ";
constexpr const char* kExtDiam = " EXTERNAL DIAMETER   : ";
constexpr const char* kIntDiam = " INTERNAL DIAMETER   : ";
constexpr const char* kExtWidth = " EXTERNAL WIDTH      : ";
constexpr const char* kExtDepth = " EXTERNAL DEPTH      : ";
constexpr const char* kIntWidth = " INTERNAL WIDTH      : ";
constexpr const char* kIntDepth = " INTERNAL DEPTH      : ";
constexpr const char* kFlange = " FLANGE THICKNESS    : ";
constexpr const char* kWeb = " WEB THICKNESS       : ";
constexpr const char* kYoung = " YOUNG MODULUS       : ";
constexpr const char* kShear = " SHEAR MODULUS       : ";
constexpr const char* kSteelDiam = " DIAMETER STEEL      : ";
constexpr const char* kSteelThick = " THICKNESS STEEL     : ";
constexpr const char* kVoid = " VOID DIAMETER       : ";
constexpr const char* kEqYoung = " EQ. YOUNG MODULUS   : ";

// Only x.top is read. The shape code picks the type line and dimension lines, and the Young
// modulus line is written for every shape, including codes that match no case.
void elasticUntapered(Catalogue& o, const CrossSectionIn& x, bool space) {
  const XsecValues& v = x.top;
  switch (x.shape) {
    case 0:
      o.typeLine(" GENERAL SECTION  ");
      o.dim(kEqDiam, v[xv::kDiam]);
      break;
    case 1:
      o.typeLine(" CIRCULAR PIPE    ");
      o.dim(kExtDiam, v[xv::kDiam]);
      o.dim(kIntDiam, v[xv::kIntDiam]);
      break;
    case 2:
      o.typeLine(" RECTANGULAR PIPE ");
      o.dim(kEqDiam, v[xv::kDiam]);
      o.dim(kExtWidth, v[xv::kExtWidth]);
      o.dim(kExtDepth, v[xv::kExtDepth]);
      o.dim(kIntWidth, v[xv::kIntWidth]);
      o.dim(kIntDepth, v[xv::kIntDepth]);
      break;
    case 3:
    case 4:
      o.typeLine(x.shape == 3 ? " I SECTION        " : " H SECTION        ");
      o.dim(kEqDiam, v[xv::kDiam]);
      o.dim(kExtWidth, v[xv::kExtWidth]);
      o.dim(kExtDepth, v[xv::kExtDepth]);
      o.dim(kFlange, v[xv::kFlange]);
      o.dim(kWeb, v[xv::kWeb]);
      break;
    case 5: {
      const char* name = " AISC SECTION       ";
      switch (x.aiscKind) {
        case 0: name = " AISC SECTION (W) "; break;
        case 1: name = " AISC SECTION (M) "; break;
        case 2: name = " AISC SECTION (S) "; break;
        case 3: name = " AISC SECTION (HP)"; break;
        case 11: name = " AISC SECTION (HSS) "; break;
        case 12: name = " AISC SECTION (PIPE)"; break;
        default: break;
      }
      o.typeLine(name);
      o.aiscName(x.aiscName);
      // The same diameter value is printed under the equivalent-diameter caption when diamSw is 0
      // and under the external-diameter caption otherwise.
      o.dim(x.diamSw == 0 ? kEqDiam : kExtDiam, v[xv::kDiam]);
      // AISC kind 12 prints internal diameter and wall thickness. Every other kind, including
      // those that keep the plain AISC SECTION name, prints the four flange dimensions.
      if (x.aiscKind == 12) {
        o.dim(kIntDiam, v[xv::kIntDiam]);
        o.dim(" THICKNESS           : ", x.wallThick);
      } else {
        o.dim(kExtWidth, v[xv::kExtWidth]);
        o.dim(kExtDepth, v[xv::kExtDepth]);
        o.dim(kFlange, v[xv::kFlange]);
        o.dim(kWeb, v[xv::kWeb]);
      }
      break;
    }
    default:
      break;
  }
  o.stress(kYoung, v[xv::kEmod]);
  // The shear modulus appears only in space runs, and never for the general section (shape 0).
  if (space && x.shape != 0) o.stress(kShear, v[xv::kShearMod]);
}

// Each line shows the top value from x.top beside the bottom value from x.bot. Any shape code
// other than 0 to 3 is labelled H SECTION and gets the flanged dimension lines.
void elasticTapered(Catalogue& o, const CrossSectionIn& x, bool space) {
  const XsecValues& t = x.top;
  const XsecValues& b = x.bot;
  // Reads the same slot k from both ends, converted by ix, so the top and bottom columns always
  // refer to the same quantity.
  auto two = [&](const char* label, int k) {
    o.dim2(label, t[ix(k)], b[ix(k)]);
  };
  switch (x.shape) {
    case 0: o.typeLine(" GENERAL SECTION  "); break;
    case 1: o.typeLine(" CIRCULAR PIPE    "); break;
    case 2: o.typeLine(" RECTANGULAR PIPE "); break;
    case 3: o.typeLine(" I SECTION        "); break;
    default: o.typeLine(" H SECTION        "); break;
  }
  o.text(" TAPERED SECTION       " "         TOP                  BOTTOM");
  switch (x.shape) {
    case 0:
      two(kEqDiam, xv::kDiam);
      break;
    case 1:
      two(kExtDiam, xv::kDiam);
      two(kIntDiam, xv::kIntDiam);
      break;
    case 2:
      two(kEqDiam, xv::kDiam);
      two(kExtWidth, xv::kExtWidth);
      two(kExtDepth, xv::kExtDepth);
      two(kIntWidth, xv::kIntWidth);
      two(kIntDepth, xv::kIntDepth);
      break;
    default:
      two(kEqDiam, xv::kDiam);
      two(kExtWidth, xv::kExtWidth);
      two(kExtDepth, xv::kExtDepth);
      two(kFlange, xv::kFlange);
      two(kWeb, xv::kWeb);
      break;
  }
  o.stress2(kYoung, t[xv::kEmod], b[xv::kEmod]);
  if (space && x.shape != 0) o.stress2(kShear, t[xv::kShearMod], b[xv::kShearMod]);
}

// The lines of an AISC steel section by its kind: a pipe or a section with
// flanges.
void aiscLines(Catalogue& o, const CrossSectionIn& x) {
  // Any kind of 12 or more takes the pipe lines. These values come from the steel fields of the
  // section, not from x.top.
  if (x.aiscKind >= 12) {
    o.dim(kSteelDiam, x.steelDiam);
    o.dim(kSteelThick, x.steelThick);
  } else {
    o.dim(kExtWidth, x.extWidth);
    o.dim(kExtDepth, x.extDepth);
    o.dim(kFlange, x.flangeThick);
    o.dim(kWeb, x.webThick);
  }
}

// The type line of a nonlinear section and the dimensions of its shape.
void nonlinearShape(Catalogue& o, const CrossSectionIn& x, bool space) {
  // Indexed directly by nlType. Slot 0 is null, and only types 1 to 10 read the table, so a type
  // outside that range prints no type line and, in the switch below, no dimensions.
  static const char* const kTypes[11] = {nullptr,
                                         " RECTANGULAR CONCRETE PILE  ",
                                         " ROUND CONCRETE SHAFT       ",
                                         " ROUND CONC. SHAFT, CASING (AND STEEL SECTION)",
                                         " ROUND PRESTRESSED PILE     ",
                                         " SQUARE PRESTRESSED PILE    ",
                                         " OCTOGONAL PRESTRESSED PILE ",
                                         " STEEL PIPE PILE            ",
                                         " STEEL I SECTION PILE       ",
                                         " STEEL AISC SECTION PILE    ",
                                         " USER DEFINED EI            "};
  const int type = x.nlType;
  const XsecValues& v = x.top;
  if (type == 8) {
    o.typeLine(x.hSwitch == 0 ? " STEEL I SECTION PILE       " : " STEEL H SECTION PILE       ");
  } else if (type >= 1 && type <= 10) {
    o.typeLine(kTypes[type]);
  }
  switch (type) {
    case 1:
      o.dim(kEqDiam, v[xv::kDiam]);
      o.dim(kExtWidth, x.extWidth);
      o.dim(kExtDepth, x.extDepth);
      break;
    case 2: o.dim(kExtDiam, x.extDiam); break;
    case 3: o.dim(" CONCRETE DIAMETER   : ", x.extDiam); break;
    case 4:
      o.dim(kExtDiam, x.extDiam);
      o.dim(kVoid, x.voidDiam);
      break;
    case 5:
      o.dim(kEqDiam, v[xv::kDiam]);
      o.dim(kExtWidth, x.extWidth);
      o.dim(" CORNER CHAMFER      : ", x.chamfer);
      o.dim(kVoid, x.voidDiam);
      break;
    case 6:
      o.dim(kEqDiam, v[xv::kDiam]);
      o.dim(kExtWidth, x.extWidth);
      o.dim(kVoid, x.voidDiam);
      break;
    case 7:
      o.dim(kSteelDiam, x.steelDiam);
      o.dim(kSteelThick, x.steelThick);
      break;
    case 8:
      o.dim(kEqDiam, v[xv::kDiam]);
      o.dim(kExtWidth, x.extWidth);
      o.dim(kExtDepth, x.extDepth);
      o.dim(kFlange, x.flangeThick);
      o.dim(kWeb, x.webThick);
      break;
    case 9:
      o.aiscName(x.aiscName);
      // For type 9, the equivalent diameter is printed only when diamSw is 0, and aiscLines
      // follows with the AISC-kind lines.
      if (x.diamSw == 0) o.dim(kEqDiam, v[xv::kDiam]);
      aiscLines(o, x);
      break;
    case 10:
      o.dim(kEqDiam, v[xv::kDiam]);
      // The modulus matters while the bending stiffness about an axis comes
      // from it rather than from a table.
      if (x.mphiZ == 0 || (space && x.mphiY == 0)) o.stress(kYoung, v[xv::kEmod]);
      break;
    default:
      break;
  }
}

// The casing and the steel core of a shaft (type 3); true when it has a core.
bool casingAndCore(Catalogue& o, const CrossSectionIn& x) {
  // The casing block is printed only when both its diameter and thickness are positive. Its ES and
  // FY lines reuse the section's steelEs and steelFy.
  if (x.casingDiam > 0.0 && x.casingThick > 0.0) {
    o.dim(" DIAMETER CASING     : ", x.casingDiam);
    o.dim(" THICKNESS CASING    : ", x.casingThick);
    o.stress(" ES CASING           : ", x.steelEs);
    o.stress(" FY CASING           : ", x.steelFy);
  }
  // Core kinds 1 (pipe), 2 (flanged) and 3 (AISC) set core. Any other kind prints nothing and
  // returns false, so the caller skips the steel lines unless the type is 7 to 9.
  bool core = false;
  switch (x.coreKind) {
    case 1:
      core = true;
      o.dim(kSteelDiam, x.steelDiam);
      o.dim(kSteelThick, x.steelThick);
      break;
    case 2:
      core = true;
      o.dim(kExtWidth, x.extWidth);
      o.dim(kExtDepth, x.extDepth);
      o.dim(kFlange, x.flangeThick);
      o.dim(kWeb, x.webThick);
      break;
    case 3:
      core = true;
      o.aiscName(x.aiscName);
      aiscLines(o, x);
      break;
    default:
      break;
  }
  return core;
}

// The longitudinal reinforcement of a concrete section (types 1 to 3) and
// its equivalent modulus.
void reinforcementLines(Catalogue& o, const CrossSectionIn& x) {
  // With no rebars, the whole block is skipped, but the equivalent modulus at the end is still
  // written.
  if (x.nRebar >= 1) {
    o.count(" NUMBER REBARS       : ", x.nRebar);
    o.dim(" DIAMETER REINF.     : ", x.rebarDiam);
    o.area(" AREA REINFORCEMENT  : ", x.rebarArea);
    o.stress(" ES REINFORCEMENT    : ", x.rebarEs);
    o.stress(" FY REINFORCEMENT    : ", x.rebarFy);
    // The caption opens the line, and each text call completes it with the layout name.
    o.caption(" REINF. LAYOUT       : ");
    if (x.rebarLayout == 0) o.text(" CIRCULAR    ");
    if (x.rebarLayout == 1) o.text(" RECTANGULAR ");
    if (x.rebarLayout == 2) o.text(" MANUAL      ");
    // Layouts 0 and 1 give a cover. Layout 2 lists the manual coordinates numbered 1 to
    // rebarXY.size(), and ix1 maps each 1-based number to the vector slot.
    if (x.rebarLayout < 2) {
      o.dim(" COVER               : ", x.rebarCover);
    } else {
      o.coordHeading(" REINF. COORDS       : ");
      for (int i = 1; i <= static_cast<int>(x.rebarXY.size()); ++i) {
        o.coord("(5X,' - REBAR ',I4,7X,' : ',$)", i, x.rebarXY[ix1(i)]);
      }
    }
  }
  o.stress(kEqYoung, x.top[xv::kEmod]);
}

// The confinement of a rectangular pile or a round shaft (types 1 and 2).
void confinementLines(Catalogue& o, const CrossSectionIn& x, int type) {
  // Nothing follows the caption on its line, so WENDLINE closes it before the next caption starts.
  o.caption(" CONFINED SECTION      ");
  WENDLINE(o.unit());
  if (type == 2) {
    o.caption(" TRANSV. REINF. TYPE : ");
    if (x.transType == 0) o.text(" SPIRAL      ");
    if (x.transType == 1) o.text(" HOOP        ");
  }
  o.count(" NUMBER TR. REBARS   : ", x.nTrans);
  // Leg counts along Y and Z are printed only for the rectangular pile (type 1). The spiral or
  // hoop line is printed only for the round shaft (type 2).
  if (type == 1) {
    o.count(" NUMBER LEGS Y       : ", x.legsY);
    o.count(" NUMBER LEGS Z       : ", x.legsZ);
  }
  o.dim(" DIAMETER TR. REINF. : ", x.transDiam);
  o.area(" AREA TRANSV. REINF. : ", x.transArea);
  o.dim(" SPACING TR. REINF.  : ", x.transSpacing);
  o.stress(" FY TRANSV. REINF.   : ", x.transFy);
  // The three strain-hardening values are written with plain, which applies no unit conversion.
  if (x.strainHard >= 1) {
    o.text(" USE STRAIN HARDENING MODEL ");
    o.plain(" ESH                 : ", x.esh);
    o.plain(" ESU                 : ", x.esu);
    o.plain(" FU/FY               : ", x.fuFy);
  }
}

// The strands of a prestressed pile (types 4 to 6) and its equivalent modulus.
void strandLines(Catalogue& o, const CrossSectionIn& x) {
  // Same layout as the rebar block: with no strands, only the equivalent modulus is written. A
  // manual layout (2) lists strandXY in place of a cover.
  if (x.nStrand >= 1) {
    o.count(" NUMBER STRANDS      : ", x.nStrand);
    o.dim(" DIAMETER STRAND     : ", x.strandDiam);
    o.area(" AREA STRAND         : ", x.strandArea);
    o.stress(" FU STRAND           : ", x.strandFu);
    o.force(" INITIAL PRESS. FORCE: ", x.prestress);
    o.caption(" STRAND LAYOUT       : ");
    if (x.strandLayout == 0) o.text(" CIRCULAR    ");
    if (x.strandLayout == 1) o.text(" SQUARE      ");
    if (x.strandLayout == 2) o.text(" MANUAL      ");
    if (x.strandLayout < 2) {
      o.dim(" COVER               : ", x.strandCover);
    } else {
      o.coordHeading(" STRAND COORDS       : ");
      for (int i = 1; i <= static_cast<int>(x.strandXY.size()); ++i) {
        o.coord("(5X,' - STRAND ',I4,6X,' : ',$)", i, x.strandXY[ix1(i)]);
      }
    }
  }
  o.stress(kEqYoung, x.top[xv::kEmod]);
}

void nonlinear(Catalogue& o, const CrossSectionIn& x, bool space) {
  const int type = x.nlType;
  // The order of the blocks below sets the order of the printed lines: shape, concrete, casing and
  // core, steel, reinforcement, confinement, strands.
  nonlinearShape(o, x, space);
  // Concrete.
  if (type >= 1 && type <= 6) o.stress(" CONCRETE FC         : ", x.fc);
  // Short-circuit evaluation means casingAndCore runs and prints only for type 3. For any other
  // type, core is false and no casing or core lines appear.
  const bool core = type == 3 && casingAndCore(o, x);
  // Steel.
  if ((type >= 7 && type <= 9) || core) {
    o.stress(" ES STEEL            : ", x.steelEs);
    o.stress(" FY STEEL            : ", x.steelFy);
  }
  if (type >= 1 && type <= 3) reinforcementLines(o, x);
  // Confinement needs both a type of 1 or 2 and a confined flag of at least 1.
  if ((type == 1 || type == 2) && x.confined >= 1) confinementLines(o, x, type);
  if (type >= 4 && type <= 6) strandLines(o, x);
}

}  // namespace

// One Catalogue drives the whole echo, and space decides once whether shear modulus and y-axis
// lines may appear. Each section's heading line is written before its elastic or nonlinear block.
void echoCrossSections(RunContext& c) {
  Catalogue o(c);
  Unit& u = o.unit();
  const bool space = isSpace(c.state);
  static const Format fHead("(/,5X,' CROSS SECTION       : ',I5,/,5X,' SECTION NAME        : ',A32)");
  static const Format fElastic("(/,5X,' TYPE                : ',' ELASTIC')");
  static const Format fNonlinear("(/,5X,' TYPE                : ',' NONLINEAR')");
  // Sections are numbered from 1 to NXSEC, and ix1 converts each number to the 0-based slot of
  // xsec.
  for (int k = 1; k <= c.input.XSECIN.NXSEC; ++k) {
    const CrossSectionIn& x = c.input.XSECIN.xsec[ix1(k)];
    u.write(fHead, {k, x.name});
    // A nonlinear value of 0 selects the elastic branch. Within it, any tapered value of 1 or more
    // selects the two-column top and bottom layout.
    if (x.nonlinear == 0) {
      u.write(fElastic, FmtArgs{});
      if (x.tapered >= 1) {
        elasticTapered(o, x, space);
      } else {
        elasticUntapered(o, x, space);
      }
    } else {
      u.write(fNonlinear, FmtArgs{});
      nonlinear(o, x, space);
    }
  }
}

}  // namespace kelmo
