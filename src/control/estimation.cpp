// Estimation points of a load case: the target-deflection search.
#include "control/estimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "cap/capstepping.h"
#include "tables/profiles.h"
#include "context/caseloads.h"
#include "capstiff/captstf.h"
#include "capstiff/flextab.h"
#include "capstiff/stiffreport.h"
#include "writers/eqstiff.h"
#include "writers/resulttables.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

std::optional<double> TARGETFACT(TargetHistory& h, double T) {
  const int n = h.count;
  if (n < 0 || n > TargetHistory::kPairs) return std::nullopt;
  auto D = [&](int i) -> double& { return h.D[ix1(i)]; };
  auto F = [&](int i) -> double& { return h.F[ix1(i)]; };
  double factor = 0.0;
  if (n == 0) {
    factor = 0.0;
  } else if (n == 1) {
    factor = std::fabs(D(1)) > f32(1.0e-4) ? T * F(1) / D(1) : 1.0;
  } else {
    // The newest pair into factor order; equal factors keep it after the
    // older pairs.
    for (int i = 1; i <= n - 1; ++i) {
      if (F(i) > F(n)) {
        const double dn = D(n), fn = F(n);
        for (int k = n; k > i; --k) {
          D(k) = D(k - 1);
          F(k) = F(k - 1);
        }
        D(i) = dn;
        F(i) = fn;
        break;
      }
    }
    int a = 1, b = 2;
    if (D(1) >= T) {
      a = 1;
      b = 2;
    } else if (T >= D(n)) {
      a = n - 1;
      b = n;
    } else {
      for (int j = 2; j <= n; ++j) {
        if (D(j) >= T) {
          a = j - 1;
          b = j;
          break;
        }
      }
    }
    // Equal displacements give no slope to follow.
    if (D(b) == D(a)) return std::nullopt;
    factor = F(a) + (T - D(a)) * (F(b) - F(a)) / (D(b) - D(a));
  }
  if (!std::isfinite(factor)) return std::nullopt;
  return factor;
}

}  // namespace kelmo

namespace kelmo {

namespace {

// An estimation parameter as an integer: truncated, and held to a range that
// every check below can compare against.
int truncParam(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, -1.0e6, 1.0e6)));
}

// The load of a run as the estimation keeps it: in plane analysis the moment
// (entry 6) takes entry 3.
std::array<double, 6> savedLoadOf(const RunContext& c, const std::array<double, 6>& eq) {
  std::array<double, 6> s = eq;
  if (isPlane(c.state)) s[2] = eq[5];
  return s;
}

class PointLoop {
 public:
  PointLoop(RunContext& c, int n, const EstHooks& h, RunStatus& status)
      : c_(c), n_(n), h_(h), status_(status), lc_(c.input.LOADTAB.cases[ix(n - 1)]), est_(lc_.est) {}

  bool flexibility();
  bool stiffness();

 private:
  enum class LevelEnd { kDone, kFailed, kStop };
  bool run();
  bool totalLoad(bool flex);
  std::array<double, 6> startLevel(int p, int mode);
  std::array<double, 6> applied(const std::array<double, 6>& s) const;
  LevelEnd levelRuns(int mode, int runCount, const std::array<double, 6>& saved);
  bool levelMatrix(int p, int q, double level, int g);
  void rebuildLoads() { h_.loads(c_, n_, eq_, sp_); }

  RunContext& c_;
  int n_;
  const EstHooks& h_;
  RunStatus& status_;
  const LoadCase& lc_;
  std::span<const double> est_;
  std::array<double, 6> eq_{};
  SpecPt sp_;
  int unit12_ = 0;
};

bool PointLoop::run() {
  static const Format fCaseNo("('LOAD CASE : ',I5)");
  Unit& u23 = c_.units[unit::kEqStiff];
  openRunFile(c_, unit::kEqStiff);
  u23.write(fCaseNo, {n_});
  status_ = 0;
  h_.solve(c_, status_, eq_, sp_);
  u23.close();
  if (status_ == 0) return true;
  if (unit12_ == 1) {
    c_.units[unit::kEstPoints].close();
    unit12_ = 0;
  }
  c_.units[unit::kEstDof].close();
  return false;
}

// The last point of either kind: the case under its total load.
bool PointLoop::totalLoad(bool flex) {
  static const Format f10("(/,5X,'ANALYSIS DUE TO TOTAL LOAD')");
  static const Format f26("(5X,'ANALYSIS DUE TO TOTAL LOAD')");
  static const Format f16("(/,5X,'* ANALYSIS DUE TO TOTAL LOAD *',/)");
  static const Format f19("(6X,'ANALYSIS DUE TO TOTAL LOAD')");
  EstState& es = c_.est;
  es.ESTRUNMODE = EstRunMode::kOrdinary;
  es.TGTON = 0;
  es.ESTITER = 1;
  es.hist.count = 0;
  c_.units[unit::kLog].write(f10, {});
  c_.units[unit::kLog].flush();
  if (flex) {
    c_.units[unit::kTrace].write(f26, {});
    c_.units[unit::kTrace].flush();
  }
  for (int no : {unit::kResults, unit::kSummary}) c_.units[no].write(f16, {});
  c_.units[unit::kStatus].write(f19, {});
  return run();
}

bool PointLoop::flexibility() {
  static const Format fHead("(/,/,5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
  static const Format fHead14("(5X,'* PILE CAP FLEXIBILITY ESTIMATION *')");
  static const Format fDof10("(5X,'DOF : ',I5,' POINT : ',I5)");
  static const Format fDof19("(6X,'DOF : ',I5,' POINT : ',I5)");
  EstState& es = c_.est;
  const int nDof = isPlane(c_.state) ? 3 : 6;
  const int L = static_cast<int>(est_.size());
  es.ESTNPOINTS = nDof + 1;
  for (int no : {unit::kResults, unit::kSummary}) c_.units[no].write(fHead, {});
  for (int no : {unit::kGraph, unit::kLog}) c_.units[no].write(fHead14, {});
  c_.units[unit::kLog].flush();
  openRunFile(c_, unit::kEstDof);

  rebuildLoads();
  const std::array<double, 6> saved = savedLoadOf(c_, eq_);
  const SpecPt spSaved = sp_;
  for (int p = 1; p <= es.ESTNPOINTS; ++p) {
    es.ESTPOINT = p;
    if (p == es.ESTNPOINTS) {
      CAPSTIFTAB(c_, lc_.estSettings[0], lc_.estSettings[1], L, nDof, est_);
      es.ESTRUNMODE = EstRunMode::kOrdinary;
      rebuildLoads();
      return totalLoad(true);
    }
    const int d = p;
    es.ESTRUNMODE = EstRunMode::kOrdinary;
    CLRLOADS(c_.prof.DISTLOADNODE, c_.state.NPILES);
    es.ESTRUNMODE = EstRunMode::kFlexibility;
    if (CAPSTIFDOF(c_, d, L, std::span<const double, 6>(saved)) == 1) continue;
    openRunFile(c_, unit::kEstPoints);
    unit12_ = 1;
    es.hist.count = 0;
    for (int i = 1; i <= L; ++i) {
      es.ESTITER = i;
      eq_ = {};
      // Plane: the moment freedom (3) is entry 6 of the load.
      const int slot = (isPlane(c_.state) && d == 3) ? 6 : d;
      eq_[ix(slot - 1)] = est_[ix(i - 1)] * saved[ix(d - 1)];
      sp_ = spSaved;
      c_.units[unit::kLog].write(fDof10, {d, i});
      c_.units[unit::kLog].flush();
      c_.units[unit::kStatus].write(fDof19, {d, i});
      if (!run()) return false;
    }
    CAPSTIFPTS(c_, static_cast<int>(es.ESTRUNMODE), d, L, unit12_);
  }
  return true;
}

// The target words of level point p (mode 0 no target, 1 a target search)
// and the saved load of the point: the case's load times the level, or only
// the target freedom's entry times it.
std::array<double, 6> PointLoop::startLevel(int p, int mode) {
  EstState& es = c_.est;
  const bool plane = isPlane(c_.state);
  const int nDof = plane ? 3 : 6;
  es.TGTON = 1;
  if (mode == 1) {
    es.TGTTOLPCT = estParam(est_, 9);
  } else {
    es.TGTTOLPCT = 1.0;
  }
  es.hist = TargetHistory{};
  if (p > 1 && es.firstStored) {
    es.hist.count = 1;
    es.hist.D[0] = es.TGTFIRSTD;
    es.hist.F[0] = es.TGTFIRSTF;
  }
  // Without a target (mode 0) there is no target freedom.
  es.TGTDOF = mode != 0 ? truncParam(estParam(est_, 2)) : 0;
  if (plane && es.TGTDOF == 6) es.TGTDOF = 3;
  es.TGTONEDOF = mode != 0 ? truncParam(estParam(est_, 12)) : 0;
  es.TGTFACTOR = est_[ix(p - 1)];
  // The plane rotation target is parameter 8, as the echo shows it.
  const int targetParam = (plane && es.TGTDOF == 3) ? 8 : 2 + es.TGTDOF;
  es.TGTVALUE = es.TGTDOF > 0 ? estParam(est_, targetParam) * es.TGTFACTOR : 0.0;

  const std::array<double, 6> base = savedLoadOf(c_, eq_);
  std::array<double, 6> saved{};
  if (es.TGTONEDOF == 0) {
    for (int i = 0; i < nDof; ++i) saved[ix(i)] = base[ix(i)] * es.TGTFACTOR;
  } else {
    saved = base;
    if (es.TGTDOF >= 1 && es.TGTDOF <= nDof) saved[ix(es.TGTDOF - 1)] = base[ix(es.TGTDOF - 1)] * es.TGTFACTOR;
  }
  return saved;
}

// The load of a run in the solver's layout (plane: the moment in entry 6).
std::array<double, 6> PointLoop::applied(const std::array<double, 6>& s) const {
  std::array<double, 6> e = s;
  if (isPlane(c_.state)) {
    e[5] = s[2];
    e[2] = 0.0;
  }
  return e;
}

// The runs of a level point: one, or up to runCount of the target search,
// each at the factor TARGETFACT gives from the history of the point. Stop:
// the run status is set. Failed: the history gives no slope or is full, or
// the solver rejected a run (TGTSTATE below 0).
PointLoop::LevelEnd PointLoop::levelRuns(int mode, int runCount, const std::array<double, 6>& saved) {
  static const Format fIt10("(/,5X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F12.5)");
  static const Format fLoad10("(/,5X,'LOAD : ',6E13.5)");
  static const Format fIt26("(5X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F12.5)");
  static const Format fIt19("(6X,'STIFFNESS ESTIMATION, ','ITER : ',I5,' FACTOR : ',F12.5)");
  static const Format fBeyond(
      "(/,5X,'** WARNING **  ','THE TARGET SEARCH NEEDS A LOAD FACTOR OF ',1P,E12.5,/,5X,15X,"
      "'(10000 OR MORE IN MAGNITUDE): THE LEVEL FAILS',/)");
  EstState& es = c_.est;
  const int nDof = isPlane(c_.state) ? 3 : 6;
  const SpecPt spSaved = sp_;
  Unit& log = c_.units[unit::kLog];
  for (int it = 1; it <= runCount; ++it) {
    es.ESTITER = it;
    double shown = es.TGTFACTOR;
    if (mode == 1) {
      std::array<double, 6> s = saved;
      if (es.hist.count == 1) {
        es.TGTFACTOR = 1.0;
      } else {
        const std::optional<double> f = TARGETFACT(es.hist, es.TGTVALUE);
        if (!f || !std::isfinite(*f)) return LevelEnd::kFailed;  // no slope to follow
        // A factor the reports cannot print: the level fails.
        if (!(std::fabs(*f) < kMaxEstimationFactor)) {
          for (int no : {unit::kResults, unit::kLog}) c_.units[no].write(fBeyond, {*f});
          return LevelEnd::kFailed;
        }
        es.TGTFACTOR = *f;
        es.TGTONEDOF = truncParam(estParam(est_, 12));
        if (es.TGTONEDOF == 0) {
          for (double& v : s) v *= es.TGTFACTOR;
        } else if (es.TGTDOF >= 1 && es.TGTDOF <= nDof) {
          s[ix(es.TGTDOF - 1)] *= es.TGTFACTOR;
        }
      }
      shown = es.TGTFACTOR;
      eq_ = applied(s);
      log.write(fIt10, {es.hist.count, shown});
      log.write(fLoad10, {eq_[0], eq_[1], eq_[2], eq_[3], eq_[4], eq_[5]});
      log.flush();
      c_.units[unit::kTrace].write(fIt26, {es.hist.count, shown});
      c_.units[unit::kTrace].flush();
    } else {
      eq_ = applied(saved);
    }
    sp_ = spSaved;
    c_.units[unit::kStatus].write(fIt19, {es.hist.count, shown});
    if (runCount <= 1)
      es.TGTSTATE = mode == 0 ? tgt::kNoTarget : tgt::kDone;
    else
      es.TGTSTATE = it < runCount ? tgt::kMore : tgt::kLast;
    if (!run()) return LevelEnd::kStop;
    if (es.TGTSTATE <= 0) break;
    if (es.hist.count == 0) {
      es.TGTFIRSTD = es.TGTCOMPUTED;
      es.TGTFIRSTF = es.TGTFACTOR;
      es.firstStored = true;
    }
    if (es.hist.count >= TargetHistory::kPairs) return LevelEnd::kFailed;  // the input check keeps below this
    es.hist.D[ix(es.hist.count)] = es.TGTCOMPUTED;
    es.hist.F[ix(es.hist.count)] = es.TGTFACTOR;
    ++es.hist.count;
  }
  return es.TGTSTATE < 0 ? LevelEnd::kFailed : LevelEnd::kDone;
}

// The matrix of level point p of q: the linear pile springs of the spring
// pass read back, then carried to the origin.
bool PointLoop::levelMatrix(int p, int q, double level, int g) {
  static const Format fPoint29("(5X,'POINT=',I5)");
  const EstState& es = c_.est;
  Unit& u23 = c_.units[unit::kEqStiff];
  // Read only what the spring pass of this level has just written.
  closeForReadBack(c_, unit::kEqStiff);
  u23.open(c_.files.record(19), UnitMode::Read, "equivalent-stiffness file", kStatusInputData);
  READEQSTIFF(c_);
  u23.close();
  c_.units[unit::kLinear].write(fPoint29, {p});
  EqLoadPoint pt;
  pt.q = q;
  pt.level = p;
  pt.factor = level;
  pt.computed = es.TGTCOMPUTED;
  pt.target = es.TGTVALUE;
  pt.estvec = est_;
  pt.load = es.CAPLOAD;
  pt.disp = es.CAPDISP;
  Mat6 K{};
  CAPTSTF(c_, status_, g, pt, K);
  return status_ == 0;
}

bool PointLoop::stiffness() {
  static const Format f29("(5X,'LOAD CASE=',I5,5X,'NPOINTS=',I5)");
  static const Format fPt10("(/,5X,'STIFFNESS ESTIMATION, ','POINT : ',I4,'/',I4,' FACTOR : ',F12.5)");
  static const Format fPt19("(6X,'STIFFNESS ESTIMATION, ','POINT : ',I4,'/',I4,' FACTOR : ',F12.5)");
  static const Format fPt16("(/,4X,'   N:',I5,'  FACTOR :',F10.4)");
  static const Format fFail14("(4X,'   -1','   N:',I5,'  FACTOR :',F10.4)");
  EstState& es = c_.est;
  const int L = static_cast<int>(est_.size());
  const int q = L > 12 ? L - 12 : L;
  es.ESTNPOINTS = q + 1;
  const int g = estParam(est_, 11) > 0.0 ? 1 : 0;
  const int mode = truncParam(estParam(est_, 1));
  c_.units[unit::kLinear].write(f29, {n_, es.ESTNPOINTS - 1});

  for (int p = 1; p <= es.ESTNPOINTS; ++p) {
    es.ESTPOINT = p;
    es.ESTRUNMODE = EstRunMode::kOrdinary;
    rebuildLoads();
    if (p == es.ESTNPOINTS) return totalLoad(false);

    if (p == 1) {
      es.TGTON = 0;
      CAPSTIFHDR(c_, mode);
    }
    const int runCount = mode == 1 ? truncParam(estParam(est_, 10)) : 1;
    const std::array<double, 6> saved = startLevel(p, mode);
    const double level = es.TGTFACTOR;

    Unit& log = c_.units[unit::kLog];
    log.write(fPt10, {p, es.ESTNPOINTS - 1, es.TGTFACTOR});
    log.flush();
    c_.units[unit::kStatus].write(fPt19, {p, es.ESTNPOINTS - 1, es.TGTFACTOR});
    c_.units[unit::kResults].write(fPt16, {p, es.TGTFACTOR});

    const LevelEnd end = levelRuns(mode, runCount, saved);
    if (end == LevelEnd::kStop) return false;
    if (end == LevelEnd::kFailed) {
      es.TGTSTATE = tgt::kFailed;
      c_.units[unit::kGraph].write(fFail14, {p, level});
      continue;
    }
    if (!levelMatrix(p, q, level, g)) return false;
  }
  return true;
}

}  // namespace

bool STIFESTCTL(RunContext& c, int n, const EstHooks& hooks, RunStatus& status) {
  c.est = EstState{};
  const LoadTab& lt = c.input.LOADTAB;
  if (n < 1 || n > static_cast<int>(lt.cases.size()))
    runAbort(kStatusInternal, "stiffness estimation of load case " + std::to_string(n) + ": no such case");
  PointLoop loop(c, n, hooks, status);
  const bool ok = !isLevelEstimation(lt.cases[ix(n - 1)].STIFFOPT) ? loop.flexibility() : loop.stiffness();
  // The cases that follow are ordinary runs.
  c.est.TGTON = 0;
  c.est.TGTDOF = 0;
  c.est.ESTRUNMODE = EstRunMode::kOrdinary;
  return ok;
}

}  // namespace kelmo
