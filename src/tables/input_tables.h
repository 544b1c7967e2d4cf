// Tables filled by the input reader (READINPUT) and converted once to
// internal units (UNITNORM): load cases, combinations and distributed-load
// sets, and the staging records of the pile, section, soil and optional
// sections, from which the echo builds the analysis tables.
//
// Indexing: every list is a std::vector sized to the count read from the
// file, in input order; item k of the file (1-based) is element k-1. The
// counts are kept beside the lists under their own names and always equal
// the list sizes. Fixed-size tables (std::array) hold one slot per entry of
// the table limit, slot k-1 for entry k. The reader clears all of this at the
// start of every run: a value that the file does not give is 0 (or the
// stated default), never a value from an earlier run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "run/limits.h"

namespace kelmo {

using PrintFlags = std::array<int, lim::kPrintFlags>;

// ---------------------------------------------------------------------------
// LOADTAB and DISTSETS: load cases, combinations and distributed-load sets.

// The solver settings of one load case or combination; the analysis copies
// them into the SOLVCTL words of the same names before it solves the case
// (NCYCLES as a double).
struct CaseSettings {
  // Record 1.
  int THREADREQ = 0;   // 0: the automatic thread rule
  int STATICLOAD = 0;  // 1 static, 0 cyclic
  int NCYCLES = 0;     // number of cycles, an integer in the file
  int CAPITER = 0;
  int LLPITER = 0;
  // Record 2.
  double CAPTOL = 0.0;
  double LLPTOL = 0.0;
  double FIRSTSTEP = 0.0;
  double MINSTEP = 0.0;
  // Record 5.
  int PRINTLEVEL = 0;
  int PRINTEVERY = 0;
  int DISPLIMSW = 0;
  double ALTTOLD = 0.0;
  double ALTTOLR = 0.0;
  int AXVARSW = 0;
  int notAnalysed = 0;  // 1: the case is skipped by the analysis
  int EIPREVSW = 0;
};

// Index of the nine values of a concentrated load.
namespace cl {
constexpr int kVert = 0;  // vertical load, along X
constexpr int kHorY = 1;  // horizontal load along Y
constexpr int kMomZ = 2;  // moment about Z
constexpr int kHorZ = 3;  // horizontal load along Z
constexpr int kMomY = 4;  // moment about Y
constexpr int kMomX = 5;  // moment about X
constexpr int kX = 6;     // point of application
constexpr int kY = 7;
constexpr int kZ = 8;
}  // namespace cl
using ConcLoad = std::array<double, 9>;

// One distributed load of a case (record 9.k).
struct DistLoad {
  int NL = 0;  // read and not used
  int AXIS = 0;  // 1 global axes, any other value local axes of the pile
  int INI_PILE = 0;
  int END_PILE = 0;  // 0 stands for INI_PILE
  int INC_PILE = 0;
  int SET_Y = 0;     // 0: no set
  double FACTOR_Y = 0.0;
  int SET_Z = 0;
  double FACTOR_Z = 0.0;
};

// The specified point of a case (records 11a to 11d). Slots in the order of
// the load components: 1 along X, 2 along Y, 3 about Z, 4 along Z, 5 about Y,
// 6 about X (element slot-1); rotations in radians.
struct SpecPointIn {
  std::array<int, 6> flag{};     // 0 displacement prescribed, other values load prescribed
  std::array<double, 6> disp{};  // prescribed displacement of the slot
  std::array<double, 6> load{};  // prescribed load of the slot
  std::array<double, 3> coord{};  // X, Y, Z of the point
};

struct LoadCase {
  std::string name = std::string(80, ' ');  // 80 characters
  int loadType = 0;     // load type code (LOADTYPENAME)
  int STIFFOPT = 0;     // stiffness-estimation option of the case
  std::array<int, 2> estSettings{};  // the two further estimation settings
  int distAxialOpt = 0;  // 1: axial part of global distributed loads acts at the pile head
  int SPECPTFLAG = 0;    // 1: records 11a to 11d were read
  double scale = 0.0;    // scale factor of the case loads
  CaseSettings set;
  PrintFlags flags{};
  std::vector<ConcLoad> conc;   // at most lim::kConcLoads
  std::vector<DistLoad> dist;   // at most lim::kDistLoads
  std::vector<double> est;      // estimation values (the echo may complete them), at most lim::kEstValues
  SpecPointIn specPt;
};

struct CombMember {
  int caseNo = 0;  // load case, 1 to NLOADCASE
  double factor = 0.0;
};

struct LoadComb {
  std::string name = std::string(80, ' ');
  double bendRF = 0.0;   // bending resistance factor
  double shearRF = 0.0;  // shear resistance factor
  int nMembersRec4 = 0;  // member count of record 4 (record 8's count is the one kept)
  CaseSettings set;      // STATICLOAD .. LLPITER, tolerances, record 5 words
  PrintFlags flags{};
  std::vector<CombMember> members;  // at most lim::kCombMembers
};

// ENVSEL: envelope settings of the load cases (element 0) and of the
// combinations (element 1).
struct EnvSel {
  int sw = 0;          // positive: the envelopes of the set are written
  int printLevel = 0;
  int printEvery = 0;
  PrintFlags flags{};  // read only when sw is positive
};

struct LoadTab {
  int NLOADCASE = 0;
  int NLOADCOMB = 0;
  std::vector<LoadCase> cases;
  std::vector<LoadComb> combs;
  std::array<EnvSel, 2> ENVSEL{};
  int ICASE = 0;  // current case or combination number (analysis control)
  int ICOMB = 0;  // current combination number, 0 during the load cases
};

struct DistSet {
  std::vector<double> depth;  // along the pile from the head; at most lim::kDistSetPoints
  std::vector<double> load;
};

struct DistSets {
  int NSETS = 0;
  std::vector<DistSet> set;  // at most lim::kDistSets
};

// ---------------------------------------------------------------------------
// LAYOUTIN: the pile-group records, space or plane by ANALDIM.

struct PileGroupSpaceIn {
  // Record 1.
  int CONNZ = 0;    // CONN.Z-Z: 1 PIN, 2 FIX, 3 RES
  int CONNY = 0;    // CONN.Y-Y
  int PROPNO = 0;   // PILE PROP
  int PYSET = 0;    // P-Y CURVE, 0 none
  int LSCURVE = 0;  // L-S CURVE, 0 generated
  int TRCURVE = 0;  // T-R CURVE, 0 generated
  int RFLSET = 0;   // R-F-L SET, 0 none
  int unused8 = 0;
  int GENLS = 0;
  int GENTR = 0;
  // Record 2.
  double SPZ = 0.0;
  double SPY = 0.0;
  double PMULTY = 0.0;  // p- and y-multiplier for movement along Y
  double YMULTY = 0.0;
  double PMULTZ = 0.0;  // p- and y-multiplier for movement along Z
  double YMULTZ = 0.0;
  double AXFACT = 0.0;  // FACT.AX.LD
  // Record 3.
  double CORX = 0.0;
  double CORY = 0.0;
  double CORZ = 0.0;
  double ALPHA = 0.0;  // degrees
  double BETA = 0.0;
  double THETA = 0.0;
  double GROUND = 0.0;
};

struct PileGroupPlaneIn {
  // Record 1.
  int CONNECT = 0;
  int NPROW = 0;    // NO OF PILE
  int PROPNO = 0;
  int PYSET = 0;
  int LSCURVE = 0;
  int RFLSET = 0;
  int GENLS = 0;
  // Record 2.
  double SPRING = 0.0;
  double SPACING = 0.0;
  double PMULT = 0.0;
  double YMULT = 0.0;
  double AXFACT = 0.0;  // FACT. AXIAL LOAD
  // Record 3.
  double VERT = 0.0;
  double HOR = 0.0;
  double SLOPE = 0.0;  // degrees
  double GROUND = 0.0;
};

struct LayoutIn {
  int NSPACE = 0;  // pile groups of a space analysis (ANALDIM 3)
  std::vector<PileGroupSpaceIn> space;
  int NPLANE = 0;  // pile groups of a plane analysis (ANALDIM 2)
  std::vector<PileGroupPlaneIn> plane;
};

// ---------------------------------------------------------------------------
// PROPIN: pile properties and their sections.

struct PropSectionIn {
  double SFROM = 0.0;
  double STO = 0.0;
  int SXSEC = 0;  // cross section, 1 to NXSEC
};

struct PropIn {
  int NSECT = 0;
  int NINC = 0;
  double PLENGTH = 0.0;
  int PTYPE = 0;  // 1 driven pile, 2 drilled shaft
  std::vector<PropSectionIn> sect;  // NSECT sections
};

struct PropInTab {
  int NPILEPROP = 0;
  std::vector<PropIn> prop;
};

// ---------------------------------------------------------------------------
// XSECIN: cross sections.

// Index of the values of the top and bottom lists (value k at element k-1).
namespace xv {
constexpr int kDiam = 0;       // 1 diameter (equivalent or external)
constexpr int kIntDiam = 1;    // 2 internal diameter
constexpr int kExtWidth = 2;   // 3
constexpr int kExtDepth = 3;   // 4
constexpr int kIntWidth = 4;   // 5
constexpr int kIntDepth = 5;   // 6
constexpr int kFlange = 6;     // 7 flange thickness
constexpr int kWeb = 7;        // 8 web thickness
constexpr int kShearMod = 8;   // 9 shear modulus
constexpr int kArea = 9;       // 10
constexpr int kIz = 10;        // 11 moment of inertia about z
constexpr int kIy = 11;        // 12 moment of inertia about y
constexpr int kV13 = 12;       // 13 read, kept, not used
constexpr int kGJ = 13;        // 14 torsional rigidity
constexpr int kMn = 14;        // 15 nominal moment capacity
constexpr int kVn = 15;        // 16 nominal shear capacity
constexpr int kEmod = 16;      // 17 Young's modulus
constexpr int kV18 = 17;       // 18 read, kept, not used
}  // namespace xv
using XsecValues = std::array<double, lim::kXsecValues>;

struct CrossSectionIn {
  int unused1 = 0;
  int shape = 0;       // elastic shape: 0 general, 1 circular pipe, 2 rectangular pipe, 3 I, 4 H, 5 AISC
  int nonlinear = 0;   // 0 elastic (records E1-E6), 1 nonlinear (records N1-N12; any non-zero input)
  std::string name = std::string(80, ' ');  // 80 characters
  XsecValues top{};
  XsecValues bot{};

  // Elastic: E2's tapered switch (below 1: bottom list = top list), E5, E6.
  int tapered = 0;
  int aiscKind = 0;       // E5 (shape 5) or N3 (types 9 and 3): 0 W, 1 M, 2 S, 3 HP, 11 HSS, 12 pipe
  double wallThick = 0.0;  // E5, AISC kind 12
  int diamSw = 0;         // E5 (shape 5) or N12 (type 9): 0 value 1 is an equivalent diameter
  std::string aiscName = std::string(80, ' ');  // E6 or N4

  // Nonlinear: N2.
  int nlType = 0;  // 1 to 10
  double extWidth = 0.0;
  double extDepth = 0.0;
  double extDiam = 0.0;  // concrete diameter of type 3
  double voidDiam = 0.0;
  double chamfer = 0.0;
  double webThick = 0.0;
  double flangeThick = 0.0;
  double casingDiam = 0.0;
  double casingThick = 0.0;
  double steelDiam = 0.0;
  // N3.
  double steelThick = 0.0;
  double fc = 0.0;       // CONCRETE FC
  double steelEs = 0.0;  // ES STEEL
  double steelFy = 0.0;  // FY STEEL
  std::array<double, 2> n3Unused{};
  int coreKind = 0;  // type 3: 1 pipe, 2 I or H section, 3 AISC section
  int hSwitch = 0;   // type 8: 0 I section, other H section
  int n3Unused2 = 0;
  // N5.
  int rebarLayout = 0;  // 0 circular, 1 rectangular, 2 manual
  int nRebar = 0;
  double rebarArea = 0.0;
  double rebarDiam = 0.0;
  double rebarCover = 0.0;
  double rebarEs = 0.0;
  double rebarFy = 0.0;
  int confined = 0;  // types 1 and 2: 1 or more, confined section
  // N6.
  int transType = 0;  // 0 spiral, 1 hoop
  int nTrans = 0;
  int legsY = 0;
  int legsZ = 0;
  double transArea = 0.0;
  double transDiam = 0.0;
  double transSpacing = 0.0;
  double transFy = 0.0;
  // N7: rebar coordinates (nRebar).
  std::vector<std::array<double, 2>> rebarXY;
  // N8.
  int strandLayout = 0;  // 0 circular, 1 square, 2 manual
  int nStrand = 0;
  double strandDiam = 0.0;
  double strandArea = 0.0;
  double strandCover = 0.0;
  double strandFu = 0.0;
  double prestress = 0.0;  // initial prestressing force
  // N9: strand coordinates (nStrand).
  std::vector<std::array<double, 2>> strandXY;
  // N10 and N11.
  int nExtra = 0;
  std::array<double, 2> n10Reals{};
  std::vector<double> extra;  // N11 values, read and kept
  // N12.
  int mphiZ = 0;  // moment-curvature table, bending about z (type 10; others numbered by the echo)
  int mphiY = 0;  // bending about y
  int strainHard = 0;  // 1 or more: strain-hardening model of the transverse steel
  double fuFy = 0.0;   // FU/FY
  double esh = 0.0;    // ESH
  double esu = 0.0;    // ESU
};

struct XsecInTab {
  int NXSEC = 0;
  std::vector<CrossSectionIn> xsec;
};

// ---------------------------------------------------------------------------
// SOILIN: soil layers.

// Index of the soil properties (property k at element k-1).
namespace sp {
constexpr int kGamma = 0;  // 1 effective unit weight
constexpr int kStrength = 1;  // 2 cohesion, rock strength or maximum stress transfer
constexpr int kPhi = 2;    // 3 friction angle, degrees
constexpr int kK = 3;      // 4 p-y modulus k
constexpr int kEr = 4;     // 5 rock modulus
constexpr int kE50 = 5;    // 6 strain at 50 %, or krm
constexpr int kJ = 6;      // 7 J or RQD
constexpr int kFs = 7;     // 8 ultimate unit side friction
constexpr int kQt = 8;     // 9 ultimate unit tip resistance
}  // namespace sp
using SoilValues = std::array<double, lim::kSoilProps>;

struct SoilLayerIn {
  int LAYCODE = 0;
  double xTop = 0.0;
  double xBot = 0.0;
  SoilValues top{};  // values not given by the file are 0
  SoilValues bot{};
};

struct SoilIn {
  int NLAYERS = 0;
  std::vector<SoilLayerIn> layer;
};

// ---------------------------------------------------------------------------
// Optional sections.

// PYREQ: requested p-y curves.
struct PyRequest {
  int pile = 0;       // pile group, 1 to NPILES
  double depth = 0.0;
  std::vector<double> y;  // at most lim::kPrintedPyDefl deflections
};
struct PyReqTab {
  int NPYREQ = 0;
  std::vector<PyRequest> req;
};

// PYUSERIN: user p-y curve sets.
struct UserPyCurveIn {
  double depth = 0.0;
  std::vector<double> y;  // at most lim::kUserPyPoints
  std::vector<double> p;
};
struct UserPySetIn {
  int number = 0;  // read and not used
  std::vector<UserPyCurveIn> curve;  // at most lim::kUserPyCurves
};
struct PyUserIn {
  int NSETS = 0;
  std::vector<UserPySetIn> set;
};

// GENLIST: pile group of every generated curve (entry k: generated curve k).
struct GenList {
  std::vector<int> axial;    // at most lim::kGenAxialCurves
  std::vector<int> torsion;  // space analysis; at most lim::kGenTorsionCurves
};

// CURVEIN: user pile-head curves, numbered by their order.
struct UserCurveIn {
  int number = 0;  // read and not used
  std::vector<double> v1;  // axial load, or torque
  std::vector<double> v2;  // displacement, or rotation in radians
};
struct CurveIn {
  std::vector<UserCurveIn> axial;   // USERAXOPT 1; at most lim::kUserCurves
  std::vector<UserCurveIn> torque;  // USERTQOPT 1
};

// MPHIIN: moment-curvature input.
struct MphiLevelIn {
  double axial = 0.0;  // axial load of the level
  double kept = 0.0;   // cross-section sets: the real read and kept, not used
  std::vector<double> m;     // moments, at most lim::kMphiPoints
  std::vector<double> curv;  // curvatures
};
struct MphiSetIn {
  int number = 0;  // read and not used
  std::vector<MphiLevelIn> level;  // at most lim::kMphiLevels
};
struct MphiXsecIn {
  MphiSetIn z;  // bending about z
  MphiSetIn y;  // bending about y, space analysis only (no levels otherwise)
};
struct MphiIn {
  int NUSER = 0;  // user sets, read when MPHIOPT is positive
  std::vector<MphiSetIn> user;
  int NXSECSETS = 0;  // cross-section entries, read when there are cross sections
  std::vector<MphiXsecIn> xsec;  // entry j belongs to cross section j
};

// REDFACSET: reduction-factor sets along depth.
struct RedFacSet {
  int number = 0;  // read and not used
  int RFNPT = 0;
  std::vector<double> RFDEPTH;  // at most lim::kRedFacPoints
  std::vector<double> RFPFAC;
  std::vector<double> RFYFAC;
};
struct RedFacTab {
  int RFNSET = 0;
  std::vector<RedFacSet> set;  // at most lim::kRedFacSets
};

// SMOVIN: soil-movement profile. The cap solvers rescale the current
// components from the saved copies at every load step.
struct SoilMoveIn {
  int SMNPT = 0;
  std::array<double, lim::kSoilMovePoints> SMDEPTH{};
  std::array<double, lim::kSoilMovePoints> SMOVY{};
  std::array<double, lim::kSoilMovePoints> SMOVZ{};
  std::array<double, lim::kSoilMovePoints> SMOVYSAVE{};
  std::array<double, lim::kSoilMovePoints> SMOVZSAVE{};
};

// PLOTCTL: plot settings. The plot and unformatted switches are the option
// words PLOTOPT and PLOTUNFMT of RUNSTATE.
struct PlotCtl {
  int PLOTMODE = 0;  // plot-mode word, set by the analysis control
  int NPTAXTQ = 19;  // points of the axial and torsional plot records
  int NINTERVAL = 0; // plot interval setting N (plot section)
  int switchA = 0;
  int switchB = 0;
  std::vector<double> pyDefl;  // switch A: deflections of the plot-file p-y curves
  int nList2 = 0;
  std::vector<double> list2;   // switch B: stored, not used
};

// CAPEMBED: embedded-cap record (the echo fills the cap position, thickness
// and width).
struct CapEmbed {
  int CAPEMBMETH = 0;  // 0 equivalent lateral load, 1 equivalent lateral spring
  int soilModel = 0;   // 0 soil data, 1 FHD model from soil parameters, other FHD with K50, FULT, YMAX
  int NINC = 0;        // increments of the cap
  double K50 = 0.0;
  double FULT = 0.0;
  double YMAX = 0.0;
  double capX = 0.0;
  double capThick = 0.0;
  double capWidth = 0.0;
};

// FECAPOPT: flexible-cap record.
struct FeCapOpt {
  double P1 = 0.0;  // cap position values
  double P2 = 0.0;
  int NX = 0;       // divisions of the cap model
  int NY = 0;
  double E = 0.0;   // Young's modulus of the cap plate
  double NU = 0.0;  // Poisson's ratio
};

// PMULTTAB and PMULTSAVE: per pile entry (slot p-1 for entry p, the cap
// entry included) the p- and y-multipliers for movement along Y and Z, and
// the saved Y pair. 1.0 until the echo or the group reduction sets them.
struct PMultTab {
  std::vector<double> PMULT = std::vector<double>(lim::kPiles + 1, 1.0);
  std::vector<double> YMULT = std::vector<double>(lim::kPiles + 1, 1.0);
  std::vector<double> PMULTZ = std::vector<double>(lim::kPiles + 1, 1.0);
  std::vector<double> YMULTZ = std::vector<double>(lim::kPiles + 1, 1.0);
};
struct PMultSave {
  std::vector<double> PMULT = std::vector<double>(lim::kPiles + 1, 1.0);
  std::vector<double> YMULT = std::vector<double>(lim::kPiles + 1, 1.0);
};

// ---------------------------------------------------------------------------

// The lines of the input data file that hold the records judged by checks
// made after the reading, so that their refusals name the line (0: the record
// was not read).
struct InputLines {
  int capRecord = 0;                            // pile-cap record
  std::vector<int> group;                       // per pile group, record 1
  std::vector<std::array<int, 2>> xsecDiam;     // per cross section, the record of the diameter at the top
                                                // (E1 or N1) and at the bottom (E3 when tapered, else the top's)
  std::vector<std::array<int, 2>> xsecValues;   // per cross section, the record of the area, GJ and Young's
                                                // modulus at the top (E2 or N1) and at the bottom (E4 when
                                                // tapered, else the top's)
  std::vector<std::array<int, 2>> soilPoint;    // per soil layer, the top and the bottom point record (the
                                                // top's for both when the layer has one point record)

  // Item k (1-based) of a list at end e (0 top, 1 bottom); 0 when there is none.
  static int at(const std::vector<std::array<int, 2>>& v, int k, int e) {
    return k >= 1 && static_cast<std::size_t>(k) <= v.size() && (e == 0 || e == 1)
               ? v[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(e)]
               : 0;
  }
  int groupLine(int p) const {
    return p >= 1 && static_cast<std::size_t>(p) <= group.size() ? group[static_cast<std::size_t>(p - 1)] : 0;
  }
};

// The head of a refusal of a record of the input data file: "input data
// file, line N", or "input data file" when the line is not known (0: a table
// not filled by the reader).
inline std::string inputFileLine(int line) {
  return line > 0 ? "input data file, line " + std::to_string(line) : std::string("input data file");
}

struct InputTables {
  LoadTab LOADTAB;
  DistSets DISTSETS;
  LayoutIn LAYOUTIN;
  PropInTab PROPIN;
  XsecInTab XSECIN;
  SoilIn SOILIN;
  PyReqTab PYREQ;
  PyUserIn PYUSERIN;
  GenList GENLIST;
  CurveIn CURVEIN;
  MphiIn MPHIIN;
  RedFacTab REDFACSET;
  SoilMoveIn SMOVIN;
  PlotCtl PLOTCTL;
  CapEmbed CAPEMBED;
  FeCapOpt FECAPOPT;
  PMultTab PMULTTAB;
  PMultSave PMULTSAVE;
  InputLines LINES;
};

}  // namespace kelmo
