// Table C of the echo report: load cases with their loads, specified point,
// distributed loads, stiffness-estimation levels and control parameters, the
// envelope settings, the load combinations and the distributed-load sets.
#include "echo/echo_loads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/eqload.h"
#include "echo/echo.h"
#include "tables/eststate.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// A text at its fixed length: cut, or padded with blanks on the right.
std::string fixedText(std::string_view s, std::size_t n) {
  // Cuts or pads with blanks to exactly n characters. For example, "AB" at 4 gives "AB  " and
  // "ABCDEF" at 4 gives "ABCD", which keeps the A-edit fields at their full width.
  std::string t(s.substr(0, std::min(s.size(), n)));
  t.resize(n, ' ');
  return t;
}

// The integer part of a real estimation value; 0 for a value that is not a
// number, and the int limits for values beyond them.
int truncInt(double x) {
  // Truncates toward zero like static_cast: 2.9 gives 2 and -2.9 gives -2. The guards keep NaN and
  // out-of-range values from reaching a cast whose result would be undefined.
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (x <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

// The print-level lines of a case, a combination or an envelope block.
void printLevelLines(RunContext& c, bool combination) {
  // PRINTLEVEL 0 prints only the cap line and 1 the heads line; any other value prints the
  // along-piles line. The node interval follows only for level exactly 2. The combination form
  // differs only in having no blank before NODE(S).
  static const Format fCap("(9X,'PRINT RESULTS ONLY AT PILE CAP')");
  static const Format fHeads("(9X,'PRINT RESULTS AT PILE CAP AND PILE HEADS')");
  static const Format fAlong("(9X,'PRINT RESULTS AT PILE CAP, PILE HEADS AND',' ALONG PILES')");
  static const Format fEvery("(9X,'PRINT RESULTS EVERY ',I5,' NODE(S)')");
  static const Format fEveryComb("(9X,'PRINT RESULTS EVERY ',I5,'NODE(S)')");
  Unit& u = c.units[unit::kEcho];
  const SolvCtl& sv = c.solv;
  if (sv.PRINTLEVEL == 0) {
    u.write(fCap, {});
  } else if (sv.PRINTLEVEL == 1) {
    u.write(fHeads, {});
  } else {
    u.write(fAlong, {});
  }
  if (sv.PRINTLEVEL == 2) u.write(combination ? fEveryComb : fEvery, {sv.PRINTEVERY});
}

// The control-parameter block of a load case or combination.
void controlBlock(RunContext& c, const CaseSettings& s, bool combination) {
  static const Format fCyclic("(/,/,5X,'* THE LOADING IS CYCLIC *',/,/,5X,'NO. OF CYCLES =',F10.0)");
  static const Format fStatic("(/,/,5X,'* THE LOADING IS STATIC *')");
  static const Format fControl(
      "(/,/,5X,1P,'* CONTROL PARAMETERS *',/,"
      "9X,'TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   ',4X,' = ',G12.5,/,"
      "9X,'TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  ',4X,' = ',G12.5,A3,/,"
      "9X,'MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =',I9,/,"
      "9X,'MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =',I9,/,"
      "9X,'FACTOR TO APPLY THE LOAD IN INCREMENTS',14X,' = ',G12.5,/,"
      "9X,'MINIMUM FACTOR FOR LOAD INCREMENTS    ',14X,' = ',G12.5)");
  static const Format fControlAlt(
      "(/,/,5X,1P,'* CONTROL PARAMETERS *',/,"
      "9X,'TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   ',4X,' = ',G12.5,/,"
      "9X,'ALTER. TOLERANCE CONVERGENCE PILE CAP DEFLECTION',4X,' = ',G12.5,A3,/,"
      "9X,'ALTER. TOLERANCE CONVERGENCE PILE CAP ROTATION  ',4X,' = ',G12.5,/,"
      "9X,'TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  ',4X,' = ',G12.5,A3,/,"
      "9X,'MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =',I9,/,"
      "9X,'MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =',I9,/,"
      "9X,'FACTOR TO APPLY THE LOAD IN INCREMENTS',14X,' = ',G12.5,/,"
      "9X,'MINIMUM FACTOR FOR LOAD INCREMENTS    ',14X,' = ',G12.5)");
  static const Format fAxVar("(9X,'INCLUDE VARIATION OF AXIAL LOAD AT PILES')");
  static const Format fAxVarNote("(9X,'* NOT FOR USER DEFINED LOAD SETTL. CURVE')");
  static const Format fEiPrev("(9X,'USE EI FROM PREVIOUS ITERATION          ')");

  Unit& u = c.units[unit::kEcho];
  // Copies the settings into c.solv first, so every line below prints from solv. After the echo,
  // solv holds the settings of the last case or combination echoed.
  copyCaseSettings(c.solv, s);
  // The largest thread count of the current case starts again.
  c.solv.timing.threadsInUse = 1;
  const SolvCtl& sv = c.solv;
  const std::string& len = c.ustr.inLen;

  // A STATICLOAD that is neither cyclic nor static prints no loading line.
  if (isCyclicLoading(sv.STATICLOAD)) {
    u.write(fCyclic, {sv.NCYCLES});
  } else if (isStaticLoading(sv.STATICLOAD)) {
    u.write(fStatic, {});
  }
  // DISPLIMSW 0 prints the single cap tolerance. Any other value prints the alternative deflection
  // and rotation tolerances instead, with the input length unit after each deflection tolerance.
  if (sv.DISPLIMSW == 0) {
    u.write(fControl, {sv.CAPTOL, sv.LLPTOL, len, sv.CAPITER, sv.LLPITER, sv.FIRSTSTEP, sv.MINSTEP});
  } else {
    u.write(fControlAlt, {sv.CAPTOL, sv.ALTTOLD, len, sv.ALTTOLR, sv.LLPTOL, len, sv.CAPITER, sv.LLPITER,
                          sv.FIRSTSTEP, sv.MINSTEP});
  }
  if (sv.AXVARSW >= 1) {
    u.write(fAxVar, {});
    u.write(fAxVarNote, {});
  }
  if (sv.EIPREVSW >= 1) u.write(fEiPrev, {});
  printLevelLines(c, combination);
}

// The envelope block of the load cases (set 0) or the combinations (set 1).
void envelopeBlock(RunContext& c, int set) {
  // set selects ENVSEL entry 0 for the cases or 1 for the combinations, and a switch below 1
  // prints nothing. It overwrites PRINTLEVEL and PRINTEVERY in solv with the envelope's values,
  // then prints with the case wording even for the combination envelope.
  static const Format fCases("(/,/,5X,'** LOAD CASES ENVELOPES **',/)");
  static const Format fCombs("(/,/,5X,'** LOAD COMBINATION ENVELOPES **',/)");
  const EnvSel& env = c.input.LOADTAB.ENVSEL[ix(set)];
  if (env.sw < 1) return;
  c.units[unit::kEcho].write(set == 0 ? fCases : fCombs, {});
  c.solv.PRINTLEVEL = env.printLevel;
  c.solv.PRINTEVERY = env.printEvery;
  printLevelLines(c, false);
}

void concentratedLoads(RunContext& c, int caseNo, const LoadCase& lc) {
  static const Format fTitle("(/,5X,'* CONCENTRATED LOADS *',/)");
  static const Format fHeadS(
      "(4X,'NL ',' VERT.LOAD HR.LOAD Y HR.LOAD Z','  MOMENT X  MOMENT Y  MOMENT Z','   COORD X   COORD Y   COORD Z')");
  static const Format fUnitS(
      "(4X,3X,4X,A3,3X,4X,A3,3X,4X,A3,3X,3X,A3,A1,A2,1X,3X,A3,A1,A2,1X,3X,A3,A1,A2,1X,3(5X,A2,3X))");
  static const Format fHeadP("(5X,'  NL     VERT.LOAD     HOR.LOAD      ','MOMENT      COORD X      COORD Y')");
  static const Format fUnitP("(6X,'          ',1X,A3,'       ',3X,A3,7X,2X,A3,A1,A2,'    ','    ',2X,A2,10X,A2)");
  static const Format fEqTitle("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fEqForceS("(/,11X,' VER.LOAD X,',A3,5X,'HOR.LOAD Y,',A3,5X,'HOR.LOAD Z,',A3)");
  static const Format fEqMomS("(/,11X,' MOMENT X,',A3,A1,A2,3X,' MOMENT Y,',A3,A1,A2,3X,' MOMENT Z,',A3,A1,A2)");
  static const Format fEqP("(/,13X,' VER.LOAD X,',A3,3X,' HOR.LOAD Y,',A3,3X,' MOMENT,',A3,A1,A2)");

  // A case without concentrated loads prints neither the load rows nor the equivalent load at the
  // origin.
  if (lc.conc.empty()) return;
  Unit& u = c.units[unit::kEcho];
  const UnitStr& us = c.ustr;
  const std::string& f = us.outForceS;
  const std::string& d = us.dash;
  const std::string& in = us.inLenS;
  const std::string& ft = us.outLenS;
  const bool space = isSpace(c.state);

  u.write(fTitle, {});
  if (space) {
    u.write(fHeadS, {});
    u.write(fUnitS, {f, f, f, f, d, in, f, d, in, f, d, in, ft, ft, ft});
    int k = 0;
    for (const ConcLoad& l : lc.conc) {
      WBLANK(u, 2);
      WINT(u, 4, ++k);
      WBLANK(u, 1);
      // Space rows print all six force and moment components through FORCEOUT and three
      // coordinates through INTOFT, at 10.2.
      for (int v : {cl::kVert, cl::kHorY, cl::kHorZ, cl::kMomX, cl::kMomY, cl::kMomZ}) {
        WREAL(u, 10, 2, FORCEOUT(c.state, l[ix(v)]));
      }
      for (int v : {cl::kX, cl::kY, cl::kZ}) WREAL(u, 10, 2, INTOFT(c.state, l[ix(v)]));
      WENDLINE(u);
    }
  } else {
    u.write(fHeadP, {});
    u.write(fUnitP, {f, f, f, d, in, ft, ft});
    int k = 0;
    for (const ConcLoad& l : lc.conc) {
      WBLANK(u, 5);
      WINT(u, 4, ++k);
      WBLANK(u, 1);
      // Plane rows keep only the vertical load, horizontal Y load and moment Z, with X and Y
      // coordinates, at 13.5.
      for (int v : {cl::kVert, cl::kHorY, cl::kMomZ}) WREAL(u, 13, 5, FORCEOUT(c.state, l[ix(v)]));
      for (int v : {cl::kX, cl::kY}) WREAL(u, 13, 5, INTOFT(c.state, l[ix(v)]));
      WENDLINE(u);
    }
  }

  std::array<double, 6> eq{};
  // EQLOADCASE fills eq with three forces (vertical X, horizontal Y, horizontal Z) and then three
  // moments about X, Y and Z. Those are the orders the space labels print.
  EQLOADCASE(c.input.LOADTAB, c.state, caseNo, eq);
  u.write(fEqTitle, {});
  if (space) {
    u.write(fEqForceS, {f, f, f});
    WBLANK(u, 8);
    for (std::size_t k = 0; k < 3; ++k) WREAL(u, 18, 5, FORCEOUT(c.state, eq[k]));
    WENDLINE(u);
    u.write(fEqMomS, {f, d, in, f, d, in, f, d, in});
    WBLANK(u, 8);
    for (std::size_t k = 3; k < 6; ++k) WREAL(u, 18, 5, FORCEOUT(c.state, eq[k]));
    WENDLINE(u);
  } else {
    u.write(fEqP, {f, f, f, d, in});
    WBLANK(u, 8);
    // A plane run prints entries 0, 1 and 5: the vertical load, the horizontal Y load and the
    // moment about Z.
    for (std::size_t k : {0u, 1u, 5u}) WREAL(u, 18, 5, FORCEOUT(c.state, eq[k]));
    WENDLINE(u);
  }
}

void specifiedPoint(RunContext& c, const LoadCase& lc) {
  static const Format fTitle("(/,5X,'* SPECIFIED DISPLACEMENTS/LOADS *',/)");
  static const Format fDof("(5X,'- DOF ',I1,' , ',$)");
  static const Format fForce("(5X,A,A3,5X,$)");
  static const Format fMoment("(5X,A,A3,A1,A2,2X,$)");
  static const Format fRotation("(5X,A,5X,$)");
  static const Format fLocation("(5X,'- LOCATION',$)");
  static const Format fCoord("(5X,'  COORD. ',A1,',',A3,5X,$)");

  // The table order differs from the input slots: space DOFs 1 to 6 read slots 1, 2, 4, 6, 5 and
  // 3. DOF 4 (moment or rotation X) therefore reads slot 6, and input slot 3 (Z rotation) prints
  // last.
  struct Dof {
    int slot;              // input slot, 1-based
    bool rotational;       // moment or rotation
    const char* loadText;
    const char* dispText;
  };
  static constexpr std::array<Dof, 6> kSpace{{{1, false, "VERT. LOAD,", "VERT. DISP,"},
                                              {2, false, "HOR.LOAD Y,", "HOR.DISP Y,"},
                                              {4, false, "HOR.LOAD Z,", "HOR.DISP Z,"},
                                              {6, true, "  MOMENT X,", "ROTATION X,RAD"},
                                              {5, true, "  MOMENT Y,", "ROTATION Y,RAD"},
                                              {3, true, "  MOMENT Z,", "ROTATION Z,RAD"}}};
  static constexpr std::array<Dof, 3> kPlane{{{1, false, "VERT. LOAD,", "VERT. DISP,"},
                                              {2, false, "HOR. LOAD ,", "HOR. DISP.,"},
                                              {3, true, " MOMENT Z, ", " ROTATION, RAD"}}};

  if (lc.SPECPTFLAG < 1) return;
  Unit& u = c.units[unit::kEcho];
  const UnitStr& us = c.ustr;
  const bool space = isSpace(c.state);
  const SpecPointIn& sp = lc.specPt;

  u.write(fTitle, {});
  const std::span<const Dof> dofs = space ? std::span<const Dof>(kSpace) : std::span<const Dof>(kPlane);
  int n = 0;
  for (const Dof& dof : dofs) {
    const auto s = ix1(dof.slot);
    u.write(fDof, {++n});
    // A nonzero flag means a prescribed load, printed through FORCEOUT with the force unit. A zero
    // flag means a prescribed displacement, printed unconverted; rotations show only the RAD
    // label.
    if (sp.flag[s] != 0) {
      if (dof.rotational) {
        u.write(fMoment, {dof.loadText, us.outForceS, us.dash, us.inLenS});
        WBLANK(u, 2);
      } else {
        u.write(fForce, {dof.loadText, us.outForceS});
        WBLANK(u, 5);
      }
      WREAL(u, 13, 5, FORCEOUT(c.state, sp.load[s]));
    } else {
      if (dof.rotational) {
        u.write(fRotation, {dof.dispText});
      } else {
        u.write(fForce, {dof.dispText, us.inLenS});
      }
      WBLANK(u, 5);
      WREAL(u, 13, 5, sp.disp[s]);
    }
    WENDLINE(u);
  }
  static constexpr const char* kAxis[3] = {"X", "Y", "Z"};
  const int ncoord = space ? 3 : 2;
  // Prints X and Y in a plane run, or X, Y and Z in a space run, each converted by INTOFT.
  for (int k = 0; k < ncoord; ++k) {
    u.write(fLocation, {});
    u.write(fCoord, {kAxis[k], us.outLenS});
    WBLANK(u, 5);
    WREAL(u, 13, 5, INTOFT(c.state, sp.coord[ix(k)]));
    // The plane Y line is ended by the leading new record of the next write.
    if (space || k < 1) WENDLINE(u);
  }
}

void distributedLoads(RunContext& c, const LoadCase& lc) {
  static const Format fTitle("(/,5X,'* DISTRIBUTED LOADS *',/)");
  static const Format fHeadS(
      "(5X,'  NL    AXIS    INI_PILE  END_PILE','  INC_PILE    SET_Y ','   FACTOR_Y     SET_Z    FACTOR_Z')");
  static const Format fHeadP("(5X,'  NL    AXIS    INI_PILE  END_PILE','  INC_PILE    SET_Y ','   FACTOR_Y')");
  static const Format fRow("(5X,I4,3X,A6,3(I8,2X),4X,$)");
  static const Format fNote(
      "(/,5X,'NOTE: FOR GLOBAL LOADING, AXIAL ','COMPONENT IS CONSIDERED AS ','CONCENTRATED LOAD AT PILE HEAD')");

  if (lc.dist.empty()) return;
  Unit& u = c.units[unit::kEcho];
  const bool space = isSpace(c.state);
  u.write(fTitle, {});
  u.write(space ? fHeadS : fHeadP, {});
  bool anyGlobal = false;
  int k = 0;
  for (const DistLoad& d : lc.dist) {
    // An AXIS of 1 is global and any other value prints as local.
    const bool global = d.AXIS == 1;
    anyGlobal = anyGlobal || global;
    u.write(fRow, {++k, global ? "GLOBAL" : "LOCAL ", d.INI_PILE, d.END_PILE, d.INC_PILE});
    WBLANK(u, 2);
    WINT(u, 8, d.SET_Y);
    WREAL(u, 14, 4, d.FACTOR_Y);
    if (space) {
      WINT(u, 8, d.SET_Z);
      WREAL(u, 14, 4, d.FACTOR_Z);
    }
    WENDLINE(u);
  }
  // The axial note appears once, only when some row is global and the case's distAxialOpt is 1.
  if (anyGlobal && lc.distAxialOpt == 1) u.write(fNote, {});
}

// Foundation-stiffness data of a case; completes the default load levels.
void stiffnessData(RunContext& c, int caseNo, LoadCase& lc) {
  static const Format fComputed(
      "(/,5X,'* DATA FOR FOUNDATION STIFFNESS *',/,5X,'COMPUTED FOR EQUIVALENT ',5X,'CONCENTRATED LOAD AT ORIGIN',/)");
  static const Format fLoadLevels("(/,5X,'* FOUNDATION STIFFNESS LOAD LEVELS *',/)");
  static const Format fLoadHead("(5X,'  NL       LOAD LEVEL')");
  static const Format fLevel("(5X,I4,4X,$)");
  static const Format fData("(/,5X,'* DATA FOR FOUNDATION STIFFNESS *')");
  static const Format fAxial("(/,5X,'- CONSIDER AXIAL LOADS IN PILES')");
  static const Format fTarget("(/,5X,'- BASED ON TARGET DEFLECTION   ')");
  static const Format fDispX("(/,5X,'  DISPLACEMENT X = ',$)");
  static const Format fDispY("(/,5X,'  DISPLACEMENT Y = ',$)");
  static const Format fDispZ("(/,5X,'  DISPLACEMENT Z = ',$)");
  static const Format fRotX("(/,5X,'  ROTATION X     = ',$)");
  static const Format fRotY("(/,5X,'  ROTATION Y     = ',$)");
  static const Format fRotZ("(/,5X,'  ROTATION Z     = ',$)");
  static const Format fLenLabel("(' ',A2,$)");
  static const Format fTol("(5X,'  TOLERANCE (%)  = ',$)");
  static const Format fIter("(5X,'  ITERATIONS     = ',$)");
  static const Format fDispLevels("(/,5X,'* FOUNDATION STIFFNESS DISPLACEMENT LEVELS *',/)");
  static const Format fDispHead("(5X,'  NL       DISP. LEVEL')");
  static const Format fTotal("(/,5X,'- BASED ON TOTAL APPLIED LOAD  ')");

  // STIFFOPT reaches solv even for a case without estimation, so solv holds the option of the last
  // case echoed.
  c.solv.STIFFOPT = lc.STIFFOPT;
  if (!hasStiffnessEstimation(lc.STIFFOPT)) return;
  Unit& u = c.units[unit::kEcho];

  std::vector<double>& L = lc.est;
  // lc.est is filled in place, so the defaults stay with the case after the echo.
  if (L.empty()) {
    // Default load levels: 0.1 and log10(k) for k = 2 to 10.
    L.assign(10, 0.0);
    L[0] = f32(0.1);
    for (int k = 2; k <= 10; ++k) L[ix1(k)] = std::log10(static_cast<double>(k));
  }
  // Up to 12 values are all load levels. Above 12, the last twelve are parameters. For example, 15
  // values give n = 3 levels, with the parameters at positions 4 to 15.
  const int E = static_cast<int>(L.size());
  auto level = [&](int k) { return L[ix1(k)]; };
  // Every level (the estimation values before the twelve parameters) is
  // printed in the factor fields of the reports. The reader refuses a larger
  // one naming its line; this guards tables filled otherwise.
  for (int k = 1; k <= (E <= 12 ? E : E - 12); ++k) {
    if (std::fabs(level(k)) < kMaxEstimationFactor) continue;
    // The value is formatted as the reports would print it, and its leading blanks are stripped
    // for the message.
    const std::string v = editE(level(k), 12, 5, 1);
    runAbort(kStatusInputData, "load case " + std::to_string(caseNo) + ": estimation value " + std::to_string(k) +
                                   ", " + v.substr(v.find_first_not_of(' ')) +
                                   ", must lie below 10000 in magnitude, the largest factor the reports print");
  }
  auto writeLevels = [&](int n) {
    for (int k = 1; k <= n; ++k) {
      u.write(fLevel, {k});
      WREAL(u, 13, 5, level(k));
      WENDLINE(u);
    }
  };

  // With no parameters, the stiffness is computed for the equivalent load at the origin and the
  // values print as load levels.
  if (E <= 12) {
    u.write(fComputed, {});
    u.write(fLoadLevels, {});
    u.write(fLoadHead, {});
    writeLevels(E);
    return;
  }

  // n levels, then the target switch, the degree of freedom, six target
  // values, the tolerance in per cent, the iteration count and the axial switch.
  const int n = E - 12;
  u.write(fData, {});
  // Parameter 11 exactly 1.0 turns on the axial-load line. A nonzero parameter 1 selects a target
  // deflection; zero selects the total applied load.
  if (level(n + 11) == 1.0) u.write(fAxial, {});
  if (level(n + 1) != 0.0) {
    u.write(fTarget, {});
    const bool space = isSpace(c.state);
    const int dof = truncInt(level(n + 2));
    const Format* f = nullptr;
    bool displacement = false;
    double target = 0.0;
    // Parameter 2, truncated, picks the degree of freedom, and dofs 1 to 6 read parameters 3 to 8.
    // With n = 3 and dof 2, the target is level(7). In a plane run, dof 3 is rotation Z and reads
    // parameter 8. Any other dof prints no target line, only the line end.
    switch (dof) {
      case 1: f = &fDispX; displacement = true; target = level(n + 3); break;
      case 2: f = &fDispY; displacement = true; target = level(n + 4); break;
      case 3:
        if (space) {
          f = &fDispZ; displacement = true; target = level(n + 5);
        } else {
          f = &fRotZ; target = level(n + 8);
        }
        break;
      case 4: f = &fRotX; target = level(n + 6); break;
      case 5: f = &fRotY; target = level(n + 7); break;
      case 6: f = &fRotZ; target = level(n + 8); break;
      default: break;
    }
    if (f != nullptr) {
      u.write(*f, {});
      WREAL(u, 13, 5, target);
      // Only displacement targets get a length label; rotations print bare.
      if (displacement) u.write(fLenLabel, {c.ustr.inLenS});
    }
    WENDLINE(u);
    u.write(fTol, {});
    // The tolerance is parameter 9; the iteration count is parameter 10, truncated to an integer.
    WREAL(u, 12, 4, level(n + 9));
    WENDLINE(u);
    u.write(fIter, {});
    WINT(u, 5, truncInt(level(n + 10)));
    WENDLINE(u);
    u.write(fDispLevels, {});
    u.write(fDispHead, {});
  } else {
    u.write(fTotal, {});
    u.write(fLoadLevels, {});
    u.write(fLoadHead, {});
  }
  // Both branches end with the n levels, headed as displacement levels for a target and as load
  // levels otherwise.
  writeLevels(n);
}

void loadCase(RunContext& c, int caseNo, LoadCase& lc) {
  static const Format fCase("(/,/,5X,'LOAD CASE    : ',I5,/,5X,'CASE NAME    : ',A80)");
  static const Format fType("(5X,'LOAD TYPE    : ',A32)");
  static const Format fScale("(5X,'SCALE FACTOR : ',$)");
  static const Format fNotAnalysed("(5X,'NOTE: LOAD CASE WILL NOT BE ANALYZED')");
  Unit& u = c.units[unit::kEcho];
  // The case is numbered by its 1-based position in lt.cases.
  u.write(fCase, {caseNo, fixedText(lc.name, 80)});
  u.write(fType, {LOADTYPENAME(lc.loadType)});
  u.write(fScale, {});
  WREAL(u, 12, 4, lc.scale);
  WENDLINE(u);
  if (lc.set.notAnalysed == 1) u.write(fNotAnalysed, {});
  concentratedLoads(c, caseNo, lc);
  specifiedPoint(c, lc);
  distributedLoads(c, lc);
  // Takes the case by non-const reference because it may store default levels in lc.est.
  // controlBlock comes last, so solv ends with this case's settings.
  stiffnessData(c, caseNo, lc);
  controlBlock(c, lc.set, false);
}

void loadComb(RunContext& c, int combNo, const LoadComb& cb) {
  static const Format fComb("(/,5X,'LOAD COMB. : ',I5,/,5X,'COMB. NAME : ',A80)");
  static const Format fNotAnalysed("(5X,'NOTE: LOAD COMB. WILL NOT BE ANALYZED')");
  static const Format fRF("(5X,'BENDING RF : ',1P,G12.5,/,5X,'SHEAR RF   : ',1P,G12.5,/)");
  static const Format fHead("(5X,'  NL     LOAD NUMBER         LOAD NAME','                  LOAD FACTOR')");
  static const Format fMember("(5X,I4,I10,10X,A26,5X,$)");
  Unit& u = c.units[unit::kEcho];
  const LoadTab& lt = c.input.LOADTAB;
  u.write(fComb, {combNo, fixedText(cb.name, 80)});
  if (cb.set.notAnalysed == 1) u.write(fNotAnalysed, {});
  u.write(fRF, {cb.bendRF, cb.shearRF});
  if (!cb.members.empty()) {
    u.write(fHead, {});
    int k = 0;
    for (const CombMember& m : cb.members) {
      // A member naming a case outside 1 to cases.size prints a blank 26-character name instead of
      // reading past the table.
      const bool known = m.caseNo >= 1 && m.caseNo <= static_cast<int>(lt.cases.size());
      const std::string name = known ? fixedText(lt.cases[ix1(m.caseNo)].name, 26)
                                     : std::string(26, ' ');
      u.write(fMember, {++k, m.caseNo, name});
      WREAL(u, 12, 5, m.factor);
      WENDLINE(u);
    }
  }
  controlBlock(c, cb.set, true);
}

void distributedSets(RunContext& c) {
  static const Format fTitle("(/,/,/,5X,'** SETS OF DISTRIBUTED LOAD **',/)");
  static const Format fCount("(/,5X,'NUMBER OF SETS :',I5)");
  static const Format fSet("(/,5X,'DIST. LOAD SET : ',I5)");
  static const Format fHead("(5X,'  NL           DEPTH         LOAD ')");
  static const Format fUnits("(5X,15X,'(',A2,')',10X,'(',A3,')')");
  const DistSets& ds = c.input.DISTSETS;
  // With NSETS below 1 nothing prints. Otherwise every entry of ds.set is written, numbered by
  // position. A set without depths prints only its number line.
  if (ds.NSETS < 1) return;
  Unit& u = c.units[unit::kEcho];
  u.write(fTitle, {});
  u.write(fCount, {ds.NSETS});
  int s = 0;
  for (const DistSet& set : ds.set) {
    u.write(fSet, {++s});
    if (set.depth.empty()) continue;
    u.write(fHead, {});
    u.write(fUnits, {c.ustr.outLenS, c.ustr.outForceS});
    for (std::size_t k = 0; k < set.depth.size(); ++k) {
      WBLANK(u, 5);
      WINT(u, 4, static_cast<int>(k + 1));
      WBLANK(u, 4);
      // load is read with the depth index k, so each set needs at least as many loads as depths.
      WREAL(u, 12, 4, INTOFT(c.state, set.depth[k]));
      WBLANK(u, 2);
      WREAL(u, 12, 4, FORCEOUT(c.state, set.load[k]));
      WENDLINE(u);
    }
  }
}

}  // namespace

std::string LOADTYPENAME(int code) {
  static constexpr std::array<const char*, 12> kNames{
      "Dead, DL", "Live, LL", "Seismic, EQ", "Impact, IM", "Wind, WN",      "Water, WT",
      "Ice, IC",  "Soils, Hsl", "Roof Live, Lr", "Rain, Rn", "Snow, Sn", "Temperature, Tm"};
  // Codes 0 to 11 pick their name, and any other code, negative ones included, gives "Special,
  // Sp". For example, code 2 gives "Seismic, EQ", padded to 32 characters for the A32 field.
  const char* name = code >= 0 && code < 12 ? kNames[ix(code)] : "Special, Sp";
  return fixedText(name, 32);
}

void copyCaseSettings(SolvCtl& sv, const CaseSettings& s) {
  // NCYCLES is stored as a double and printed through the F10.0 field of the cyclic line.
  sv.NCYCLES = static_cast<double>(s.NCYCLES);
  sv.STATICLOAD = s.STATICLOAD;
  sv.CAPTOL = s.CAPTOL;
  sv.LLPTOL = s.LLPTOL;
  sv.FIRSTSTEP = s.FIRSTSTEP;
  sv.MINSTEP = s.MINSTEP;
  sv.CAPITER = s.CAPITER;
  sv.LLPITER = s.LLPITER;
  sv.PRINTLEVEL = s.PRINTLEVEL;
  sv.PRINTEVERY = s.PRINTEVERY;
  sv.THREADREQ = s.THREADREQ;
  sv.DISPLIMSW = s.DISPLIMSW;
  sv.ALTTOLD = s.ALTTOLD;
  sv.ALTTOLR = s.ALTTOLR;
  sv.AXVARSW = s.AXVARSW;
  sv.EIPREVSW = s.EIPREVSW;
}

void echoLoads(RunContext& c) {
  static const Format fTable("(/,/,/,5X,'* TABLE C *  LOAD AND CONTROL PARAMETERS')");
  static const Format fCases("(/,/,5X,'** LOAD CASES **',/)");
  static const Format fNCases("(/,5X,'NUMBER OF LOAD CASES :',I5)");
  static const Format fCombs("(/,/,/,5X,'** LOAD COMBINATIONS **',/)");
  static const Format fNCombs("(/,5X,'NUMBER OF LOAD COMB. :',I5)");
  Unit& u = c.units[unit::kEcho];
  LoadTab& lt = c.input.LOADTAB;

  // The table header always prints. Each count line prints only at 1 or more, but the loops run
  // over the stored vectors regardless of those counts.
  u.write(fTable, {});
  if (lt.NLOADCASE >= 1) {
    u.write(fCases, {});
    u.write(fNCases, {lt.NLOADCASE});
  }
  for (std::size_t i = 0; i < lt.cases.size(); ++i) loadCase(c, static_cast<int>(i + 1), lt.cases[i]);
  // The case envelope follows all cases and uses set 0; the combination envelope follows the
  // combinations with set 1. The distributed-load sets print last.
  envelopeBlock(c, 0);

  if (lt.NLOADCOMB >= 1) {
    u.write(fCombs, {});
    u.write(fNCombs, {lt.NLOADCOMB});
  }
  for (std::size_t i = 0; i < lt.combs.size(); ++i) loadComb(c, static_cast<int>(i + 1), lt.combs[i]);
  envelopeBlock(c, 1);

  distributedSets(c);
}

}  // namespace kelmo
