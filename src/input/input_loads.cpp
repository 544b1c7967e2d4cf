// READINPUT: the load-case, load-combination and distributed-load-set
// sections (LOADTAB, DISTSETS).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/input_read.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"
#include "tables/eststate.h"

namespace kelmo::input {

namespace {

using inbound::Kind;

// A print level: 0 the cap, 1 also the pile heads, 2 also along the piles.
void printLevel(const Reading& rd, const std::string& what, int level) {
  rd.code(level, {0, 1, 2}, what, "0 the cap, 1 also the pile heads, 2 also along the piles");
}

// Print flags: 1 printed, 0 not.
void printFlags(const Reading& rd, const std::string& what, const PrintFlags& flags) {
  for (int k = 0; k < lim::kPrintFlags; ++k) rd.onOff(flags[ix(k)], what + ": print flag " + num(k + 1), "printed");
}

// The switches of record 5 of a case or combination.
void settingSwitches(const Reading& rd, const std::string& what, const CaseSettings& s) {
  printLevel(rd, what + ": print level", s.PRINTLEVEL);
  rd.onOff(s.DISPLIMSW, what + ": alternative-convergence switch", "also the alternative tolerances");
  rd.onOff(s.AXVARSW, what + ": axial-variation switch", "the axial force varies along the piles");
  rd.onOff(s.notAnalysed, what + ": not-analysed switch", "not analysed");
  rd.onOff(s.EIPREVSW, what + ": EI-from-previous-iteration switch", "before each lateral solve");
}

// The count record of the case and combination sections and its envelope
// flags.
int readCountAndEnvelope(Reading& rd, const std::string& section, int limit, EnvSel& env) {
  int n = 0;
  {
    auto rec = rd.r.record(section + ", count record");
    n = rec.getInt("number of " + std::string(limit == lim::kLoadCases ? "load cases" : "load combinations"));
    env.sw = rec.getInt("envelope switch");
    env.printLevel = rec.getInt("envelope print level");
    env.printEvery = rec.getInt("envelope print interval");
    rec.getInt("item 5");
  }
  rd.count(n, limit, section + ", count record: number of " +
                         std::string(limit == lim::kLoadCases ? "load cases" : "load combinations"));
  if (env.sw > 0) {
    printLevel(rd, section + ", count record: envelope print level", env.printLevel);
    {
      auto rec = rd.r.record(section + ", envelope print flags");
      for (int k = 0; k < lim::kPrintFlags; ++k) env.flags[ix(k)] = rec.getInt("print flag " + num(k + 1));
    }
    printFlags(rd, section + ", envelope print flags", env.flags);
  }
  return n;
}

// Records 1 and 2 of a case or combination.
void readSettings12(Reading& rd, const std::string& what, CaseSettings& s) {
  {
    auto rec = rd.r.record(what + ", record 1");
    rec.getInt("item 1");
    rec.getInt("item 2");
    s.THREADREQ = rec.getInt("thread count");
    s.STATICLOAD = rec.getInt("loading (1 static, 0 cyclic)");
    s.NCYCLES = rec.getInt("number of cycles");
    s.CAPITER = rec.getInt("cap iteration limit");
    s.LLPITER = rec.getInt("pile iteration limit");
  }
  // The p-y builders know two loadings and would silently take any other
  // value for cyclic loading.
  if (!isStaticLoading(s.STATICLOAD) && !isCyclicLoading(s.STATICLOAD))
    rd.fail(what + ", record 1: loading " + num(s.STATICLOAD) + " is not a loading (1 static, 0 cyclic)");
  // Cyclic p-y curves degrade with the logarithm of the number of cycles.
  if (isCyclicLoading(s.STATICLOAD) && s.NCYCLES < 1)
    rd.fail(what + ", record 1: cyclic loading needs at least 1 cycle, found " + num(s.NCYCLES));
  // An iteration limit counts iterations: below 0 it means nothing (0 and 1
  // allow the two iterations that every cap step makes).
  for (const auto& [limit, item] : {std::pair{s.CAPITER, "cap iteration limit"}, std::pair{s.LLPITER, "pile iteration limit"}})
    if (limit < 0) rd.fail(what + ", record 1: the " + item + " must not be negative, found " + num(limit));
  {
    auto rec = rd.record(what + ", record 2");
    s.CAPTOL = rec.real("cap tolerance", Kind::kTolerance);
    s.LLPTOL = rec.real("pile deflection tolerance", Kind::kLengthTolerance);
    s.FIRSTSTEP = rec.getReal("first load step");
    s.MINSTEP = rec.getReal("minimum load step");
  }
  // The cap solver steps the load factor from the first step and halves a
  // failed step down to the minimum: a step of 0 or less never ends, and a
  // tiny one ends only after an endless count of steps.
  if (!(s.FIRSTSTEP > 0.0))
    rd.fail(what + ", record 2: the first load step must be above 0, found " + numr(s.FIRSTSTEP));
  if (!(s.MINSTEP > 0.0))
    rd.fail(what + ", record 2: the minimum load step must be above 0, found " + numr(s.MINSTEP));
  // The step in force never falls below the smaller of the two (it starts at
  // the first step, is only halved, and the stepping gives up once it is
  // below the minimum), and each converged step adds it to the load factor.
  // With both at least kSmallestLoadStep a case therefore runs at most
  // 1/kSmallestLoadStep + 1 = 10001 converged steps, plus at most 14 failed
  // ones (a step of at most 1 halved 14 times is below 1e-4), whatever the
  // piles do. 1e-4 is also the last digit the log and the progress message
  // show of the load factor (F10.4): a smaller step would not show.
  constexpr double kSmallestLoadStep = 1e-4;
  if (s.FIRSTSTEP < kSmallestLoadStep)
    rd.fail(what + ", record 2: the first load step must be at least " + numr(kSmallestLoadStep) + ", found " +
            numr(s.FIRSTSTEP));
  if (s.MINSTEP < kSmallestLoadStep)
    rd.fail(what + ", record 2: the minimum load step must be at least " + numr(kSmallestLoadStep) + ", found " +
            numr(s.MINSTEP));
  // The steps are fractions of the case load: a first step above 1 is
  // clamped to nothing at the first step (2.5 typed for 0.25 would run no
  // step and report 0 % of the load), and a minimum above the first step
  // would give up on the first failed step without halving it.
  if (s.FIRSTSTEP > 1.0)
    rd.fail(what + ", record 2: the first load step is a fraction of the load and must not exceed 1, found " +
            numr(s.FIRSTSTEP));
  if (s.MINSTEP > s.FIRSTSTEP)
    rd.fail(what + ", record 2: the minimum load step " + numr(s.MINSTEP) + " must not exceed the first load step " +
            numr(s.FIRSTSTEP));
}

void readFlags(Reading& rd, const std::string& what, PrintFlags& flags) {
  rd.r.record(what + ", record 6").getInt("item 1");
  {
    auto rec = rd.r.record(what + ", record 7 (print flags)");
    for (int k = 0; k < lim::kPrintFlags; ++k) flags[ix(k)] = rec.getInt("print flag " + num(k + 1));
  }
  printFlags(rd, what + ", record 7", flags);
}

// The estimation values of a case that the point loop relies on. The flexible
// cap writes none of the records an estimation reads back. A stiffness case
// with a parameter block (more than 12 values: the levels, then 12
// parameters) and a target (parameter 1 not 0) needs: parameter 1 exactly 1
// (any other value would run without the spring pass), a target freedom the
// analysis has, a target that is not 0 at any level (the error divides by
// it) and an iteration limit of 2 to 19 (the history holds 20 pairs; one run
// alone makes no spring pass).
// `rec4Line` is the line of record 4 (the option), `estLines` the lines of the
// estimation values.
void checkEstimation(Reading& rd, const std::string& what, const LoadCase& lc, int rec4Line,
                     const std::vector<int>& estLines) {
  const RunState& s = rd.c.state;
  if (hasStiffnessEstimation(lc.STIFFOPT) && isFlexibleCap(s) && lc.set.notAnalysed != 1)
    rd.failAt(rec4Line, what + ", record 4: " +
                            (isFlexibilityEstimation(lc.STIFFOPT) ? "flexibility" : "stiffness") +
                            " estimation (STIFFOPT " + num(lc.STIFFOPT) +
                            ") is not available with the flexible pile cap (FECAPMODE " + num(s.FECAPMODE) + ")");
  const int L = static_cast<int>(lc.est.size());
  if (!isLevelEstimation(lc.STIFFOPT) || L <= 12) return;
  const int q = L - 12;
  auto param = [&](int j) { return lc.est[ix(q + j - 1)]; };
  // The line of parameter j.
  auto lineOf = [&](int j) { return estLines[ix(q + j - 1)]; };
  auto asInt = [](double v) {
    return std::isfinite(v) ? static_cast<int>(std::trunc(std::clamp(v, -1.0e6, 1.0e6))) : -1000000;
  };
  if (param(1) == 0.0) return;
  if (param(1) != 1.0)
    rd.failAt(lineOf(1), what + ", estimation parameter 1: the target switch must be 0 (total load) or 1 (target deflection), "
                   "found " + numr(param(1)));
  const bool space = isSpace(s);
  const int dof = asInt(param(2));
  const bool dofOk = space ? (dof >= 1 && dof <= 6) : (dof == 1 || dof == 2 || dof == 3 || dof == 6);
  if (!dofOk)
    rd.failAt(lineOf(2), what + ", estimation parameter 2: the target degree of freedom must be " +
            (space ? std::string("1 to 6") : std::string("1, 2, 3 or 6")) + ", found " + numr(param(2)));
  const int tp = (!space && (dof == 3 || dof == 6)) ? 8 : 2 + dof;
  for (int k = 1; k <= q; ++k) {
    const double t = param(tp) * lc.est[ix1(k)];
    if (!(t != 0.0) || !std::isfinite(t))
      rd.failAt(lineOf(tp), what + ", estimation parameter " + num(tp) + ": the target displacement times level " + num(k) +
              " (" + numr(lc.est[ix1(k)]) + ") must not be 0, found " + numr(param(tp)));
  }
  const int limit = asInt(param(10));
  if (limit < 2 || limit > 19)
    rd.failAt(lineOf(10), what + ", estimation parameter 10: the iteration limit of the target search must be 2 to 19, found " +
            numr(param(10)));
}

// The levels and flexibility factors of an estimation (the values before the
// twelve parameters) are printed in the factor fields of the reports, which
// hold magnitudes below kMaxEstimationFactor; each is judged on its own line.
void checkEstimationLevels(const Reading& rd, const std::string& what, const LoadCase& lc,
                           const std::vector<int>& estLines) {
  if (!hasStiffnessEstimation(lc.STIFFOPT)) return;
  const int values = static_cast<int>(lc.est.size());
  const int levels = values <= 12 ? values : values - 12;
  for (int k = 1; k <= levels; ++k) {
    const double v = lc.est[ix1(k)];
    if (std::fabs(v) < kMaxEstimationFactor) continue;
    rd.failAt(estLines[ix1(k)], what + ", estimation value " + num(k) + ": value " + numr(v) + " must lie below " +
                                    numr(kMaxEstimationFactor) +
                                    " in magnitude, the largest factor the reports print");
  }
}

void readLoadCase(Reading& rd, int i, LoadCase& lc, std::vector<int>& distLines) {
  FreeReader& r = rd.r;
  const std::string what = "load-case section, load case " + num(i);
  readSettings12(rd, what, lc.set);
  lc.name = r.line(80, "the name of load case " + num(i) + " (record 3)");
  {
    auto rec = r.record(what + ", record 4");
    lc.loadType = rec.getInt("load type");
    lc.STIFFOPT = rec.getInt("stiffness-estimation option");
    lc.estSettings[0] = rec.getInt("estimation setting 1");
    lc.estSettings[1] = rec.getInt("estimation setting 2");
    rec.getInt("item 5");
    rec.getInt("item 6");
    lc.distAxialOpt = rec.getInt("distributed-load axial option");
    lc.SPECPTFLAG = rec.getInt("specified-point switch");
  }
  const int rec4Line = r.lineNo();
  // The switch decides whether records 11a to 11d follow and whether the
  // solver controls a specified point: only 0 and 1 mean either.
  if (lc.SPECPTFLAG != 0 && lc.SPECPTFLAG != 1)
    rd.fail(what + ", record 4: specified-point switch " + num(lc.SPECPTFLAG) +
            " is not a switch (0 no specified point, 1 a specified point)");
  rd.onOff(lc.distAxialOpt, what + ", record 4: distributed-load axial option", "axial part at the pile head");
  {
    auto rec = rd.record(what + ", record 5");
    lc.set.PRINTLEVEL = rec.getInt("print level");
    lc.set.PRINTEVERY = rec.getInt("print interval");
    lc.scale = rec.real("scale factor", Kind::kFactor);
    lc.set.DISPLIMSW = rec.getInt("alternative-convergence switch");
    lc.set.ALTTOLD = rec.real("alternative deflection tolerance", Kind::kLengthTolerance);
    lc.set.ALTTOLR = rec.real("alternative rotation tolerance", Kind::kRotationTolerance);
    lc.set.AXVARSW = rec.getInt("axial-variation switch");
    lc.set.notAnalysed = rec.getInt("not-analysed switch");
    lc.set.EIPREVSW = rec.getInt("EI-from-previous-iteration switch");
  }
  settingSwitches(rd, what + ", record 5", lc.set);
  readFlags(rd, what, lc.flags);

  int n = r.record(what + ", record 8").getInt("number of concentrated loads");
  rd.count(n, lim::kConcLoads, what + ", record 8: number of concentrated loads");
  lc.conc.assign(sz(n), ConcLoad{});
  static const char* const kConcItems[9] = {"vertical load", "horizontal load Y", "moment Z",
                                            "horizontal load Z", "moment Y", "moment X",
                                            "coordinate X", "coordinate Y", "coordinate Z"};
  static constexpr Kind kConcKinds[9] = {Kind::kForce,  Kind::kForce,  Kind::kMoment,
                                         Kind::kForce,  Kind::kMoment, Kind::kMoment,
                                         Kind::kLength, Kind::kLength, Kind::kLength};
  for (int k = 0; k < n; ++k) {
    auto rec = rd.record(what + ", concentrated load " + num(k + 1));
    for (int v = 0; v < 9; ++v) lc.conc[ix(k)][ix(v)] = rec.real(kConcItems[v], kConcKinds[v]);
  }

  n = r.record(what + ", record 9").getInt("number of distributed loads");
  rd.count(n, lim::kDistLoads, what + ", record 9: number of distributed loads");
  lc.dist.assign(sz(n), DistLoad{});
  distLines.assign(sz(n), 0);
  for (int k = 0; k < n; ++k) {
    DistLoad& d = lc.dist[ix(k)];
    {
      auto rec = rd.record(what + ", distributed load " + num(k + 1));
      d.NL = rec.getInt("NL");
      d.AXIS = rec.getInt("AXIS");
      d.INI_PILE = rec.getInt("INI_PILE");
      d.END_PILE = rec.getInt("END_PILE");
      d.INC_PILE = rec.getInt("INC_PILE");
      d.SET_Y = rec.getInt("SET_Y");
      d.FACTOR_Y = rec.real("FACTOR_Y", Kind::kFactor);
      d.SET_Z = rec.getInt("SET_Z");
      d.FACTOR_Z = rec.real("FACTOR_Z", Kind::kFactor);
    }
    // The echo prints 1 as global and the profiles take 0 as the pile's own
    // axes: any other value would be printed as one and applied as the other.
    if (d.AXIS != 0 && d.AXIS != 1)
      rd.fail(what + ", distributed load " + num(k + 1) + ": AXIS " + num(d.AXIS) +
              " is not an axis choice (0 the pile's own axes, 1 global axes)");
    distLines[ix(k)] = r.lineNo();
  }

  n = r.record(what + ", record 10").getInt("number of estimation values");
  rd.count(n, lim::kEstValues, what + ", record 10: number of estimation values");
  lc.est.assign(sz(n), 0.0);
  std::vector<int> estLines(sz(n), 0);
  for (int k = 0; k < n; ++k) {
    lc.est[ix(k)] = rd.record(what + ", estimation value " + num(k + 1)).real("value", Kind::kFactor);
    estLines[ix(k)] = r.lineNo();
  }

  checkEstimation(rd, what, lc, rec4Line, estLines);
  checkEstimationLevels(rd, what, lc, estLines);

  if (lc.SPECPTFLAG == 1) {
    SpecPointIn& sp = lc.specPt;
    {
      auto rec = r.record(what + ", record 11a (specified-point flags)");
      for (int k = 0; k < 6; ++k) sp.flag[ix(k)] = rec.getInt("flag of slot " + num(k + 1));
    }
    // Slots 1, 2 and 4 are translations and forces, 3, 5 and 6 rotations
    // and moments.
    for (int half = 0; half < 2; ++half) {
      auto rec = rd.record(what + (half == 0 ? ", record 11b" : ", record 11c"));
      for (int k = 3 * half; k < 3 * half + 3; ++k) {
        const bool turn = k == 2 || k >= 4;
        sp.disp[ix(k)] = rec.real("displacement of slot " + num(k + 1), turn ? Kind::kRotation : Kind::kLength);
        sp.load[ix(k)] = rec.real("load of slot " + num(k + 1), turn ? Kind::kMoment : Kind::kForce);
      }
    }
    {
      auto rec = rd.record(what + ", record 11d (specified-point coordinates)");
      sp.coord[0] = rec.real("X", Kind::kLength);
      sp.coord[1] = rec.real("Y", Kind::kLength);
      sp.coord[2] = rec.real("Z", Kind::kLength);
    }
  }
}

void readLoadComb(Reading& rd, int j, LoadComb& cb) {
  FreeReader& r = rd.r;
  const LoadTab& lt = rd.c.input.LOADTAB;
  const std::string what = "load-combination section, combination " + num(j);
  readSettings12(rd, what, cb.set);
  cb.name = r.line(80, "the name of load combination " + num(j) + " (record 3)");
  {
    auto rec = rd.record(what + ", record 4");
    cb.bendRF = rec.real("bending resistance factor", Kind::kMultiplier);
    cb.shearRF = rec.real("shear resistance factor", Kind::kMultiplier);
    cb.nMembersRec4 = rec.getInt("number of members");
  }
  {
    auto rec = rd.record(what + ", record 5");
    cb.set.PRINTLEVEL = rec.getInt("print level");
    cb.set.PRINTEVERY = rec.getInt("print interval");
    cb.set.DISPLIMSW = rec.getInt("alternative-convergence switch");
    cb.set.ALTTOLD = rec.real("alternative deflection tolerance", Kind::kLengthTolerance);
    cb.set.ALTTOLR = rec.real("alternative rotation tolerance", Kind::kRotationTolerance);
    cb.set.AXVARSW = rec.getInt("axial-variation switch");
    cb.set.notAnalysed = rec.getInt("not-analysed switch");
    cb.set.EIPREVSW = rec.getInt("EI-from-previous-iteration switch");
  }
  settingSwitches(rd, what + ", record 5", cb.set);
  readFlags(rd, what, cb.flags);
  const int n = r.record(what + ", record 8").getInt("number of members");
  rd.count(n, lim::kCombMembers, what + ", record 8: number of members");
  cb.members.assign(sz(n), CombMember{});
  for (int k = 0; k < n; ++k) {
    CombMember& m = cb.members[ix(k)];
    const std::string mw = what + ", member " + num(k + 1);
    {
      auto rec = rd.record(mw);
      m.caseNo = rec.getInt("load-case number");
      m.factor = rec.real("load factor", Kind::kFactor);
    }
    rd.ref(m.caseNo, lt.NLOADCASE, false, mw, "load-case number", "load case", r.lineNo());
  }
}

}  // namespace

void readLoads(Reading& rd) {
  FreeReader& r = rd.r;
  LoadTab& lt = rd.c.input.LOADTAB;

  rd.heading("load-case section");
  lt.NLOADCASE = readCountAndEnvelope(rd, "load-case section", lim::kLoadCases, lt.ENVSEL[0]);
  lt.cases.assign(sz(lt.NLOADCASE), LoadCase{});
  rd.distLoadLine.assign(sz(lt.NLOADCASE), {});
  for (int i = 1; i <= lt.NLOADCASE; ++i) {
    readLoadCase(rd, i, lt.cases[ix1(i)], rd.distLoadLine[ix1(i)]);
  }

  rd.heading("load-combination section");
  lt.NLOADCOMB = readCountAndEnvelope(rd, "load-combination section", lim::kLoadCombos, lt.ENVSEL[1]);
  lt.combs.assign(sz(lt.NLOADCOMB), LoadComb{});
  for (int j = 1; j <= lt.NLOADCOMB; ++j) readLoadComb(rd, j, lt.combs[ix1(j)]);

  rd.heading("distributed-load-set section");
  DistSets& ds = rd.c.input.DISTSETS;
  ds.NSETS = r.record("distributed-load-set section, count record").getInt("number of sets");
  rd.count(ds.NSETS, lim::kDistSets, "distributed-load-set section, count record: number of sets");
  ds.set.assign(sz(ds.NSETS), DistSet{});
  for (int s = 1; s <= ds.NSETS; ++s) {
    DistSet& set = ds.set[ix1(s)];
    const std::string what = "distributed-load-set section, set " + num(s);
    const int n = r.record(what).getInt("number of points");
    rd.count(n, lim::kDistSetPoints, what + ": number of points");
    set.depth.assign(sz(n), 0.0);
    set.load.assign(sz(n), 0.0);
    for (int k = 0; k < n; ++k) {
      auto rec = rd.record(what + ", point " + num(k + 1));
      set.depth[ix(k)] = rec.real("depth", Kind::kLength);
      set.load[ix(k)] = rec.real("load", Kind::kForce);
    }
  }
}

}  // namespace kelmo::input
