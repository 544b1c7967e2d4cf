// CAPSOLVE3D: entry, the Newton iteration of the space cap and the hand-over
// to the end of the case.
#include "cap/capsolve3d.h"

#include <cmath>
#include <cstddef>

#include "cap/assembly.h"
#include "cap/cappassive.h"
#include "cap/capsolve3d_state.h"
#include "cap/capstepping.h"
#include "cap/groupdir.h"
#include "numerics/kernels.h"
#include "run/reportable.h"
#include "cap/mixedcontrol.h"
#include "tables/soilmove.h"
#include "pile/capllp.h"
#include "cap/capstiffemb.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/modes.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

namespace {

using Vec6 = std::array<double, 6>;
using Mat6 = std::array<double, 36>;


// Writes one trace line: the row number, then the n values. The array has room for 12 values, and
// only the first n+1 arguments are passed, so a 6-value row prints seven fields.
void traceRow(Unit& u, const Format& f, int row, const double* v, int n) {
  std::array<FmtArg, 13> a{FmtArg(row), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k) a[ix(k + 1)] = v[k];
  u.write(f, FmtArgs(a.data(), ix(n + 1)));
}

// Writes the n values (at most 12) as one trace line.
void traceVec(Unit& u, const Format& f, const double* v, int n) {
  std::array<FmtArg, 12> a{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k) a[ix(k)] = v[k];
  u.write(f, FmtArgs(a.data(), ix(n)));
}

// The Newton iteration of the space cap.
class SpaceNewton final : public CapNewton {
 public:
  // Holds references only. eqload and sp belong to the caller and are rewritten in each iteration,
  // so after a stop they keep the values of the last iteration.
  SpaceNewton(RunContext& c, CapSolve3DState& st, Vec6& eqload, SpecPt& sp) : c_(c), st_(st), eq_(eqload), sp_(sp) {}

  // A step starts from the committed state: the iteration increment, the step's accumulated
  // increment and the step part of the mixed-control sums are zeroed.
  void beginStep() override {
    st_.du.fill(0.0);
    st_.dus.fill(0.0);
    st_.sumStep.fill(0.0);
  }

  IterEnd iterate(int i, double tcur, IncMeasures& m, RunStatus& status) override;

  // Accepts the step: the step's accumulated increment goes into the committed displacement, and
  // the current displacement is reset to it. Sc keeps the resisting vector of this converged
  // iteration, which the end of the case uses as the load carried under mixed control. The load
  // factor argument is not used.
  void commit(double) override {
    for (int k = 0; k < 6; ++k) st_.uc[ix(k)] += st_.dus[ix(k)];
    st_.u = st_.uc;
    for (int k = 0; k < 12; ++k) st_.sumCommit[ix(k)] += st_.sumStep[ix(k)];
    st_.Sc = st_.S;
  }

  // After a failed step, puts the current displacement and the running mixed-control sums back to
  // their committed values.
  void restore() override {
    st_.u = st_.uc;
    st_.sumCur = st_.sumCommit;
  }

 private:
  // A singular or non-reportable system: the warning, IERRCODE 2, the step fails.
  IterEnd singular() {
    // The same warning is written twice, with extra leading blank lines on the log form.
    static const Format f16("(5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO',/)");
    static const Format f10("(/,/,5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO',/)");
    c_.units[unit::kResults].write(f16, {});
    c_.units[unit::kLog].write(f10, {});
    c_.units[unit::kLog].flush();
    c_.state.IERRCODE = 2;
    return IterEnd::StepFails;
  }
  // True only for the IERRCODE values that ierr::failsStep counts as a failed step.
  bool pileFailure() const { return ierr::failsStep(c_.state.IERRCODE.get()); }
  bool solvePlain(int i);
  bool solveMixed(int i);

  RunContext& c_;
  CapSolve3DState& st_;
  Vec6& eq_;
  SpecPt& sp_;
};

IterEnd SpaceNewton::iterate(int i, double tcur, IncMeasures& m, RunStatus& status) {
  CapSolve3DState& st = st_;
  RunState& rs = c_.state;
  // With group reduction the group movement is updated from the current displacement before this
  // iteration's residual evaluation.
  if (rs.GRPREDMETH > 0) PMULTMOVE(c_, st.u, eq_, i, st.torsOnly, &st.groupPairs);

  // Residual evaluation; only its warnings stay on the warning scratch file.
  rs.WARNREC = 1;
  // The soil movement is scaled by the current load factor before the piles are evaluated.
  scaleSoilMovement(c_.input.SMOVIN, tcur);
  Unit& warn = c_.units[unit::kWarnings];
  openRunFile(c_, unit::kWarnings);
  FVEC(c_, st.u, st.F, status, st.work);
  warn.close();
  rs.WARNREC = 0;
  // A nonzero status (cancellation or a pile routine's code) stops the whole stepping, while a
  // failing IERRCODE only fails this step.
  if (status != 0) return IterEnd::Stop;
  if (pileFailure()) return IterEnd::StepFails;

  // The applied load is tcur times the saved P0. The prescribed displacement is rebuilt from the
  // saved d0, not from its last value, so scaling never compounds: tcur 0.5 with d0 0.02 gives
  // 0.01.
  for (int k = 0; k < 6; ++k) eq_[ix(k)] = tcur * st.P0[ix(k)];
  if (st.mixed) {
    for (int k = 0; k < 6; ++k) {
      st.pointLoad[ix(k)] = tcur * sp_.load[ix(k)];
      sp_.disp[ix(k)] = tcur * st.d0[ix(k)];
    }
  }

  // Tangent. Every parallel call is followed by its status test, so no step
  // converges on a tangent that misses piles.
  STIFF(c_, st.K, st.u, st.du, i, st.passFlag, status, HeadBase::kClosedAtD, st.work);
  if (status != 0) return IterEnd::Stop;
  // Wraps FVEC with the shared work buffer, for the routines that difference the resistance.
  const CapResistFn fvec = [&st](RunContext& c, const Vec6& u, Vec6& F, RunStatus& s) { FVEC(c, u, F, s, st.work); };
  // In method 0 the passive resultant is placed at moment over force: Fy 100 with fp[5] 250 gives
  // position 2.5. The Z pair is used when Fy is zero, and with no force the CORX entry NPILES + 1
  // is used.
  if (hasPassiveCap(rs)) {
    Vec6 fp{};
    Mat6 ke{};
    if (c_.input.CAPEMBED.CAPEMBMETH == 0) {
      CAPPASSIVE(c_, fvec, fp, st.u, status);
      if (status != 0) return IterEnd::Stop;
      st.passFY = std::fabs(fp[1]);
      st.passFZ = std::fabs(fp[2]);
      if (st.passFY > 0.0)
        st.passPos = fp[5] / fp[1];
      else if (st.passFZ > 0.0)
        st.passPos = -fp[4] / fp[2];
      else
        st.passPos = c_.piles.PILETAB.CORX[ix(rs.NPILES + 1)];
      CAPSTIFFFD(c_, fvec, ke, st.u, st.du, i, st.passFlag, status);
      if (status != 0) return IterEnd::Stop;
    } else {
      CAPREACT(c_, fp, st.u, status);
      if (status != 0) return IterEnd::Stop;
      CAPSTIFFEMB(c_, ke, st.u, st.du, i, st.passFlag, status);
      if (status != 0) return IterEnd::Stop;
    }
    // The cap's force and stiffness are added, so both the residual and the tangent include the
    // embedded cap.
    for (int k = 0; k < 6; ++k) st.F[ix(k)] += fp[ix(k)];
    for (int k = 0; k < 36; ++k) st.K[ix(k)] += ke[ix(k)];
  }
  // The group term enters from iteration 11. When torsOnly is nonzero it enters only through
  // iteration 20, so iteration 15 includes it and iteration 25 does not.
  if (rs.GRPREDMETH > 0 && i > 10 && (i < 21 || st.torsOnly == 0)) {
    Mat6 kg{};
    CAPSTIFFPM(c_, fvec, kg, st.u, st.du, eq_, i, st.passFlag, st.torsOnly, status, &st.groupPairs);
    if (status != 0) return IterEnd::Stop;
    for (int k = 0; k < 36; ++k) st.K[ix(k)] += kg[ix(k)];
  }
  c_.py.CAPPILEFLAG = 0;
  // R is the right-hand side of K du = R.
  for (int k = 0; k < 6; ++k) st.R[ix(k)] = -(eq_[ix(k)] + st.F[ix(k)]);
  // Checked again after the tangent and cap calls.
  if (pileFailure()) return IterEnd::StepFails;
  // A load, resistance or tangent that is not finite or of 1E100 or more
  // (run/reportable.h) fails the step as a singular tangent does, before any
  // of it reaches the trace.
  if (!allReportable(eq_) || !allReportable(st.F) || !allReportable(st.R) || !allReportable(st.K)) return singular();

  static const Format fSS("('SS  ',I1,7E13.5)");
  Unit& trace = c_.units[unit::kTrace];
  {
    // The lock keeps the six lines of the block together on the trace unit.
    auto lock = trace.hold();
    trace.endRecord();
    trace.list({i});
    for (int r = 0; r < 6; ++r) {
      double row[6];
      for (int k = 0; k < 6; ++k) row[k] = st.K[ix(k * 6 + r)];
      traceRow(trace, fSS, r + 1, row, 6);
    }
  }
  // Kp keeps the tangent before symmetrizing; it is handed to the estimation end as the cap
  // tangent.
  st.Kp = st.K;
  // Only in the first iteration is each off-diagonal pair replaced by its mean: 4 and 6 both
  // become 5.
  if (i == 1) {
    for (int r = 0; r < 6; ++r)
      for (int k = r + 1; k < 6; ++k) {
        const double v = (st.K[ix(k * 6 + r)] + st.K[ix(r * 6 + k)]) / 2;
        st.K[ix(k * 6 + r)] = st.K[ix(r * 6 + k)] = v;
      }
  }
  // Such a force or tangent fails the step as a singular tangent does.
  if (!allReportable(st.F) || !allReportable(st.K)) return singular();
  // Either solve fails on a singular or non-reportable system, and that failure is reported as a
  // singular tangent.
  if (!(st.mixed ? solveMixed(i) : solvePlain(i))) return singular();

  // u is the current displacement; dus is the total of this step, which commit adds to the
  // committed displacement.
  for (int k = 0; k < 6; ++k) {
    st.u[ix(k)] += st.du[ix(k)];
    st.dus[ix(k)] += st.du[ix(k)];
  }
  // An update that overflows fails the step (the stepping restores the
  // committed displacement), so the trace and the log print only numbers.
  VEC6NORMS(st.du.data(), m.incDsp, m.incRot);
  VEC6NORMS(st.dus.data(), m.totDsp, m.totRot);
  if (!allReportable(st.u) || !allReportable(st.dus) || !normsFinite(m)) return singular();

  static const Format fDDV("('DDV  ',7E13.5)"), fDFV("('DFV  ',7E13.5)"), fUDV("('UDV  ',7E13.5)"),
      fDV("('DV   ',7E13.5)"), fFV("('FV   ',7E13.5)"), fRV("('RV   ',7E13.5)");
  static const Format fDDUV("('DDUV ',12E13.5)"), fDFUV("('DFUV ',12E13.5)"), fUDUV("('UDUV ',12E13.5)"),
      fDUV("('DUV  ',12E13.5)"), fFFUV("('FFUV ',12E13.5)"), fRUV("('RUV  ',12E13.5)");
  {
    auto lock = trace.hold();
    if (st.mixed) {
      std::array<double, 12> ff{};
      // The traced sum is the negated total of S and b.
      for (int k = 0; k < 12; ++k) ff[ix(k)] = -(st.S[ix(k)] + st.b[ix(k)]);
      traceVec(trace, fDDUV, st.x.data(), 12);
      traceVec(trace, fDFUV, st.b.data(), 12);
      traceVec(trace, fUDUV, st.sumStep.data(), 12);
      traceVec(trace, fDUV, st.sumCur.data(), 12);
      traceVec(trace, fFFUV, ff.data(), 12);
      traceVec(trace, fRUV, st.S.data(), 12);
    } else {
      traceVec(trace, fDDV, st.du.data(), 6);
      traceVec(trace, fDFV, st.R.data(), 6);
      traceVec(trace, fUDV, st.dus.data(), 6);
      traceVec(trace, fDV, st.u.data(), 6);
      traceVec(trace, fFV, eq_.data(), 6);
      traceVec(trace, fRV, st.F.data(), 6);
    }
  }

  // The largest absolute displacement and rotation of the increment, for the stepping.
  VEC6MAXABS(st.du.data(), m.maxDsp, m.maxRot);
  return IterEnd::Solved;
}

// Inverts a copy, so K is kept. du is written only on success.
bool SpaceNewton::solvePlain(int) {
  CapSolve3DState& st = st_;
  Mat6 inv = st.K;
  int sing = 0;
  GAUSSJ(inv.data(), 6, 6, sing);
  if (sing != 0) return false;
  Vec6 du{};
  MATVEC6B(du.data(), inv.data(), st.R.data(), 1);
  if (!allReportable(du)) return false;
  st.du = du;
  return true;
}

// Builds and solves the 12-unknown mixed system. Its first six unknowns are the displacement
// increment.
bool SpaceNewton::solveMixed(int i) {
  CapSolve3DState& st = st_;
  if (i == 1) {
    // Limit the coupling: every off-diagonal pair at most half of the row's
    // diagonal term in magnitude, each element keeping its sign.
    for (int r = 0; r < 6; ++r) {
      const double d = std::fabs(st.K[ix(r * 6 + r)]) / 2;
      for (int k = 0; k < 6; ++k) {
        if (k == r) continue;
        double& a = st.K[ix(k * 6 + r)];
        double& b = st.K[ix(r * 6 + k)];
        if (std::fabs(a) > d) a = std::copysign(d, a);
        if (std::fabs(b) > d) b = std::copysign(d, b);
      }
    }
  }
  std::array<double, 144> M{};
  MIXCTL(M, st.K, sp_.coord, sp_.flag);
  // A non-reportable system fails the iteration before it reaches the trace.
  if (!allReportable(M)) return false;
  static const Format fSE("('SE ',I2,12E13.5)");
  Unit& trace = c_.units[unit::kTrace];
  {
    auto lock = trace.hold();
    for (int r = 0; r < 12; ++r) {
      double row[12];
      for (int k = 0; k < 12; ++k) row[k] = M[ix(k * 12 + r)];
      traceRow(trace, fSE, r + 1, row, 12);
    }
  }
  MIXRHS(st.b, st.S, st.R, st.F, sp_.disp, st.u, sp_.coord, sp_.flag);
  int sing = 0;
  std::array<double, 12> x{};
  MIXSOLVE(M, st.b, x, sing);
  if (sing != 0 || !allReportable(x)) return false;
  st.x = x;
  for (int k = 0; k < 6; ++k) st.du[ix(k)] = x[ix(k)];
  for (int k = 0; k < 6; ++k) {
    st.sumCur[ix(k)] += x[ix(k)];
    st.sumStep[ix(k)] += x[ix(k)];
  }
  // Entries 6 to 11 are not accumulated. Each iteration sets them to the committed value plus the
  // new solution, and the step part to the solution alone.
  for (int k = 6; k < 12; ++k) {
    st.sumCur[ix(k)] = st.sumCommit[ix(k)] + x[ix(k)];
    st.sumStep[ix(k)] = x[ix(k)];
  }
  return true;
}

}  // namespace

// Sets up the state and the stepping rules, runs CAPSTEPPING with the Newton iteration, and closes
// the case only when the stepping neither stopped nor left a status.
void CAPSOLVE3D(RunContext& c, int capMode, RunStatus& status, std::array<double, 6>& /*capLoad*/,
                std::array<double, 6>& /*capDisp*/, std::array<double, 6>& eqload, SpecPt& sp) {
  static const Format fHead("(/,'     GLOBAL ITERATIONS')");
  RunState& rs = c.state;
  // The warning counts and flags start clear, so only this case's warnings are reported.
  for (auto& w : rs.WARNCOUNTS) w = 0;
  rs.WARNREC = 0;
  c.py.CAPPILEFLAG = 0;
  CapSolve3DState st;  // all zero
  const int icase = c.input.LOADTAB.ICASE;
  // Mixed control needs capMode 0, an ICASE within 1 to NLOADCASE, and SPECPTFLAG 1.
  st.mixed = capMode == 0 && icase >= 1 && icase <= c.input.LOADTAB.NLOADCASE &&
             c.input.LOADTAB.cases[ix(icase - 1)].SPECPTFLAG == 1;
  // P0 and d0 keep the full load and prescribed displacement; each iteration rewrites eqload and
  // sp.disp from them.
  st.P0 = eqload;
  st.d0 = sp.disp;
  rs.IERRCODE = 0;
  c.py.PYPRINTFLAG = 0;
  c.units[unit::kLog].write(fHead, {});
  c.units[unit::kLog].flush();
  c.prof.SOILMOVE.SOILMOVFRAC = 1.0;
  st.torsOnly = TORSONLY(eqload);
  // passFlag is 1 with soil movement points or mixed control.
  st.passFlag = (c.input.SMOVIN.SMNPT > 0 || st.mixed) ? 1 : 0;

  SteppingRules r;
  r.floor = f32(1e-12);
  r.relaxedAfter40 = true;
  r.countersReset = 3;
  r.stepProgress = true;
  r.combination = capMode == 1;
  r.first = c.solv.FIRSTSTEP;
  r.minStep = c.solv.MINSTEP;
  r.maxIter = c.solv.CAPITER;
  r.tol = c.solv.CAPTOL;
  r.altSwitch = c.solv.DISPLIMSW;
  r.altDsp = c.solv.ALTTOLD;
  r.altRot = c.solv.ALTTOLR;

  SpaceNewton newton(c, st, eqload, sp);
  const SteppingEnd e = CAPSTEPPING(c, newton, r, status);
  // A stop skips the end of the case. Both paths set the print pass back to iterating.
  if (e.stopped || status != 0) {
    setPrintPass(rs, PrintPass::kIterating);
    return;
  }
  capSolve3DEnd(c, st, e, status, eqload, sp);
  setPrintPass(rs, PrintPass::kIterating);
}

}  // namespace kelmo
