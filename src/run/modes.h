// Named modes of a run: the analysis dimension, the unit system, the print
// pass of the pile routines and the cap options, so that callers test a mode
// by name instead of comparing an option word with a bare number.
#pragma once

#include "run/runstate.h"

namespace kelmo {

// ANALDIM: a plane analysis (rows of equal piles, three cap freedoms) or a
// space analysis (six cap freedoms).
enum class AnalDim : int { kPlane = 2, kSpace = 3 };
constexpr bool isSpace(const RunState& s) { return s.ANALDIM == static_cast<int>(AnalDim::kSpace); }
constexpr bool isPlane(const RunState& s) { return s.ANALDIM == static_cast<int>(AnalDim::kPlane); }

// UNITSYS: the units of the input and the reports.
enum class UnitSys : int { kInchPound = 1, kMetreKN = 2, kGeneric = 3 };
constexpr bool isKnownUnitSys(int u) {
  return u >= static_cast<int>(UnitSys::kInchPound) && u <= static_cast<int>(UnitSys::kGeneric);
}
constexpr bool isInchPound(const RunState& s) { return s.UNITSYS == static_cast<int>(UnitSys::kInchPound); }
constexpr bool isMetreKN(const RunState& s) { return s.UNITSYS == static_cast<int>(UnitSys::kMetreKN); }

// PRINTPASS: what a call of the pile routines is for: a solver iteration,
// the result pass that writes the tables, or the equivalent-spring pass of
// stiffness estimation.
enum class PrintPass : int { kIterating = 0, kResult = 1, kSpring = 2 };
constexpr PrintPass printPass(const RunState& s) { return static_cast<PrintPass>(s.PRINTPASS); }
constexpr void setPrintPass(RunState& s, PrintPass p) { s.PRINTPASS = static_cast<int>(p); }
constexpr bool isResultPass(const RunState& s) { return printPass(s) == PrintPass::kResult; }
constexpr bool isSpringPass(const RunState& s) { return printPass(s) == PrintPass::kSpring; }

// CAPPASSOPT: the cap's own soil resistance. 0 none; 1 an embedded cap whose
// passive resistance comes from the p-y curves at the cap level; 2 and above
// an embedded cap with its own parameters (the embedded-cap record).
enum class CapPass : int { kNone = 0, kFromPyCurves = 1, kOwnParameters = 2 };
constexpr bool hasPassiveCap(const RunState& s) { return s.CAPPASSOPT > 0; }
constexpr bool isCapPassFromPy(const RunState& s) {
  return s.CAPPASSOPT == static_cast<int>(CapPass::kFromPyCurves);
}
constexpr bool hasCapEmbedRecord(const RunState& s) {
  return s.CAPPASSOPT >= static_cast<int>(CapPass::kOwnParameters);
}

// FECAPMODE: a flexible cap (finite-element model of the cap) when above 0,
// else a rigid cap.
constexpr bool isFlexibleCap(const RunState& s) { return s.FECAPMODE > 0; }

// STATICLOAD: the loading of the p-y curves, static or cyclic (with NCYCLES).
enum class Loading : int { kCyclic = 0, kStatic = 1 };
constexpr bool isStaticLoading(int staticLoad) { return staticLoad == static_cast<int>(Loading::kStatic); }
constexpr bool isCyclicLoading(int staticLoad) { return staticLoad == static_cast<int>(Loading::kCyclic); }

// PYOUTMODE: the p-y builders compute curves for the analysis, or print the
// requested curves of Table N (depth records of each request).
enum class PyOutMode : int { kAnalysis = 0, kPrinted = 1 };
constexpr bool isPrintedPyMode(int pyOutMode) { return pyOutMode == static_cast<int>(PyOutMode::kPrinted); }
constexpr bool isAnalysisPyMode(int pyOutMode) { return pyOutMode == static_cast<int>(PyOutMode::kAnalysis); }

// STIFFOPT of a load case: 0 or less one analysis; 1 to 10 stiffness
// estimation by flexibility runs, one per loaded freedom; above 10 stiffness
// estimation at load levels (with the target-deflection search).
constexpr int kLastFlexibilityOpt = 10;
constexpr bool hasStiffnessEstimation(int stiffOpt) { return stiffOpt > 0; }
constexpr bool isFlexibilityEstimation(int stiffOpt) {
  return hasStiffnessEstimation(stiffOpt) && stiffOpt <= kLastFlexibilityOpt;
}
constexpr bool isLevelEstimation(int stiffOpt) { return stiffOpt > kLastFlexibilityOpt; }

// Head connection of a pile for bending about one axis (CONN.Z-Z, CONN.Y-Y,
// CONNECT): pinned, fixed, or a rotational spring (SPZ, SPY, SPRING).
enum class HeadConn : int { kPinned = 1, kFixed = 2, kSpring = 3 };

// Pile type of a pile property (PTYPE): it selects the t-z curves.
enum class PileType : int { kDriven = 1, kDrilledShaft = 2 };

}  // namespace kelmo
