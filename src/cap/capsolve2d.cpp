// CAPSOLVE2D: entry, the Newton iteration of the plane cap and the end of
// the case.
#include "cap/capsolve2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "cap/capstepping.h"
#include "cap/fvec2d.h"
#include "numerics/kernels.h"
#include "run/reportable.h"
#include "cap/mixedcontrol2d.h"
#include "soil/lateral/caplevel.h"
#include "tables/soilmove.h"
#include "numerics/vec3.h"
#include "writers/envewr2d.h"
#include "cap/estrun.h"
#include "cap/resultcheck.h"
#include "writers/resulttables.h"
#include "tables/results.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/ordered_loop.h"
#include "run/report.h"
#include "context/resultstore.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<double, 9>;  // column-major


// Column-major element (i, j) of a 3x3, both indices from 0: element (2, 1) lies at 1*3 + 2 = 5.
double& at(Mat3& k, int i, int j) { return k[ix(j * 3 + i)]; }

// Writes the first n (at most 6) values of v through f; only n arguments are passed, so the zeros
// that fill the rest of the array never print.
void traceVec(Unit& u, const Format& f, const double* v, int n) {
  std::array<FmtArg, 6> a{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k) a[ix(k)] = v[k];
  u.write(f, FmtArgs(a.data(), ix(n)));
}

// Like traceVec, but the 1-based row number goes first, so n may be at most 6 here too.
void traceRow(Unit& u, const Format& f, int row, const double* v, int n) {
  std::array<FmtArg, 7> a{FmtArg(row), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k) a[ix(k + 1)] = v[k];
  u.write(f, FmtArgs(a.data(), ix(n + 1)));
}

// The state of one call.
struct Plane {
  Vec3 P{};                 // the load at the origin
  Vec3 u{}, uc{};           // current and committed cap displacement
  Vec3 s{}, du{};           // sum over the step, last increment
  Vec3 R{}, Rc{}, Fa{};     // resisting vector (current, last converged), applied load
  Mat3 K{}, Kcopy{};        // tangent, and its copy before symmetrisation
  bool mixed = false;
  // Per-component flags of the specified point, handed unchanged to MIXCTL2D, MIXRHS2D,
  // POINTVALS2D and CTLMARKS2D.
  std::array<int, 3> flags{};
  Vec3 load0{}, disp0{};     // point loads and prescribed displacements of the case
  Vec3 pointLoad{};          // load factor times the point loads
  Vec3 r{};                  // residual of the last iteration
  double x = 0.0, y = 0.0;  // the specified point
  // xm is the last six-unknown mixed solution, and b and a are the two right-hand parts from
  // MIXRHS2D. sumCall, sumStep and sumCommit hold the mixed sums over the call, over the step and
  // at the last commit.
  std::array<double, 6> xm{}, b{}, a{}, sumCall{}, sumStep{}, sumCommit{};
  PlanePassive passive, passiveC;  // of the last iteration, of the last converged one
  // FVEC2D work space, kept for every evaluation of the call, perturbed ones included.
  Fvec2dSpace space;
};

// Implements the CapNewton hooks that CAPSTEPPING drives. beginStep clears the step sums, iterate
// does one Newton iteration, commit folds a converged step into the committed state, and restore
// returns to that state.
class PlaneNewton final : public CapNewton {
 public:
  PlaneNewton(RunContext& c, Plane& st) : c_(c), st_(st) {}

  void beginStep() override {
    st_.du.fill(0.0);
    st_.s.fill(0.0);
    st_.sumStep.fill(0.0);
  }
  IterEnd iterate(int i, double tcur, IncMeasures& m, RunStatus& status) override;
  // The step's summed increments move the committed displacement. Rc and passiveC keep the
  // converged resistance and passive force for caseEnd.
  void commit(double) override {
    for (int k = 0; k < 3; ++k) st_.uc[ix(k)] += st_.s[ix(k)];
    st_.u = st_.uc;
    st_.Rc = st_.R;
    st_.passiveC = st_.passive;
    st_.sumCommit = st_.sumCall;
  }
  void restore() override {
    st_.u = st_.uc;
    st_.sumCall = st_.sumCommit;
  }

 private:
  // Used for a zero determinant and also for any non-finite or oversized value. It writes the same
  // warning to the results report and to the log, sets IERRCODE to 2, and fails the step.
  IterEnd singular() {
    static const Format f16("(5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO',/)");
    static const Format f10("(/,/,5X,'** WARNING **  ','DETERMINANT OF STIFFNESS MATRIX IS ZERO',/)");
    c_.units[unit::kResults].write(f16, {});
    c_.units[unit::kLog].write(f10, {});
    c_.units[unit::kLog].flush();
    c_.state.IERRCODE = 2;
    return IterEnd::StepFails;
  }
  bool pileFailure() const { return ierr::failsStep(c_.state.IERRCODE.get()); }
  // FVEC2D at u + d e_j; false when the run status is set.
  bool eval(const Vec3& u, Vec3& R, RunStatus& status) {
    FVEC2D(c_, R, u, status, st_.space);
    return status == 0;
  }
  bool solvePlain();
  bool solveMixed(int i);

  RunContext& c_;
  Plane& st_;
};

// Works in this order: unperturbed residual, passive force and its tangent, residual check,
// central-difference tangent, solve, update and trace. It stops on a set status and fails the step
// when a pile solution fails.
IterEnd PlaneNewton::iterate(int i, double tcur, IncMeasures& m, RunStatus& status) {
  Plane& st = st_;
  RunState& rs = c_.state;
  // WARNREC is 1 only around the unperturbed evaluation, while the warnings unit is open.
  // Perturbed evaluations run with it at 0, so their pile warnings are not recorded.
  rs.WARNREC = 1;
  // Soil movement follows the current load factor before any pile is solved at it.
  scaleSoilMovement(c_.input.SMOVIN, tcur);
  Unit& warn = c_.units[unit::kWarnings];
  openRunFile(c_, unit::kWarnings);
  FVEC2D(c_, st.R, st.u, status, st.space);
  warn.close();
  rs.WARNREC = 0;
  if (status != 0) return IterEnd::Stop;
  if (pileFailure()) return IterEnd::StepFails;

  for (int k = 0; k < 3; ++k) st.Fa[ix(k)] = tcur * st.P[ix(k)];
  if (st.mixed)
    for (int k = 0; k < 3; ++k) st.pointLoad[ix(k)] = tcur * st.load0[ix(k)];

  // The translation step is 1e-5, or 1e-5 x 0.0254 (about 2.54e-7) in metre/kN units. The rotation
  // step is 1e-5 x 1e-3 = 1e-8.
  const double h = isMetreKN(rs) ? f32(1e-5) * f32(0.0254) : f32(1e-5);
  const double g = f32(1e-5) * f32(1e-3);
  const double steps[3] = {h, h, g};

  // Passive resistance of the embedded cap: its force on R and its stiffness
  // Kp from the same six perturbed displacements.
  Mat3 Kp{};
  if (capLevelCurve(rs, c_.input.CAPEMBED)) {
    const int n = rs.NPILES;
    double zbar = 0.0, pbar = 0.0;
    if (n > 0) {
      for (int p = 1; p <= n; ++p) {
        zbar += c_.soil.py.PILEZOFF[ix(p)];
        pbar += c_.soil.py.CAPLEVELP[ix(p)];
      }
      zbar /= n;
      pbar /= n;
    }
    // In plane analysis the lateral displacement is just |u[1]|.
    c_.solv.CAPLATDISP = std::fabs(st.u[1]);
    const double xn = n > 0 ? c_.piles.PILETAB.HEADX[ix(n)] : 0.0;
    const double thick = c_.solv.CAPTHICK;
    st.passive = planePassive(zbar, pbar, thick, xn, st.u[1]);
    // The passive force adds to the horizontal row and its moment is taken from the rotation row.
    st.R[1] += st.passive.force;
    st.R[2] -= st.passive.moment;
    // The rows are evaluated at the six perturbed displacements in the
    // tangent's order; their result is replaced by the passive vector.
    std::array<Vec3, 6> q{};
    for (int side = 0; side < 2; ++side)
      for (int j = 0; j < 3; ++j) {
        Vec3 up = st.u;
        up[ix(j)] += side == 0 ? -steps[j] : steps[j];
        Vec3 scratch{};
        if (!eval(up, scratch, status)) return IterEnd::Stop;
        if (pileFailure()) return IterEnd::StepFails;
        // zbar, pbar, thick and xn keep their unperturbed values here. So pp depends on up[1] only
        // through its sign and whether |up[1]| exceeds 1e-14, and only column 1 of Kp can be
        // nonzero.
        const PlanePassive pp = planePassive(zbar, pbar, thick, xn, up[1]);
        q[ix(side * 3 + j)] = {0.0, -pp.force, pp.moment};
      }
    // q is the negative of the passive part of R, so subtracting Kp from the pile tangent below
    // adds the passive tangent.
    for (int j = 0; j < 3; ++j)
      for (int r = 0; r < 3; ++r) at(Kp, r, j) = (q[ix(3 + j)][ix(r)] - q[ix(j)][ix(r)]) * 0.5 / steps[j];
  } else {
    st.passive = PlanePassive{};
  }

  // The residual is the applied load minus the resistance.
  Vec3 r{};
  for (int k = 0; k < 3; ++k) r[ix(k)] = st.Fa[ix(k)] - st.R[ix(k)];
  // A load or resistance that is not finite or of 1E100 or more
  // (run/reportable.h) fails the step as a singular tangent does, before any
  // of it reaches the trace.
  if (!allReportable(st.Fa) || !allReportable(st.R) || !allReportable(r)) return singular();
  Unit& trace = c_.units[unit::kTrace];
  {
    auto lock = trace.hold();
    trace.endRecord();
    trace.list({i});
  }

  // Tangent by central differences, the status tested after every call.
  std::array<Vec3, 6> Rd{};
  // Side 0 is u - h e_j and side 1 is u + h e_j, stored at Rd[j] and Rd[3 + j].
  for (int side = 0; side < 2; ++side)
    for (int j = 0; j < 3; ++j) {
      Vec3 up = st.u;
      up[ix(j)] += side == 0 ? -steps[j] : steps[j];
      if (!eval(up, Rd[ix(side * 3 + j)], status)) return IterEnd::Stop;
      if (pileFailure()) return IterEnd::StepFails;
    }
  // K(k, j) = (R_k(u + h e_j) - R_k(u - h e_j)) / 2h - Kp(k, j).
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k)
      at(st.K, k, j) = (Rd[ix(3 + j)][ix(k)] - Rd[ix(j)][ix(k)]) * 0.5 / steps[j] - at(Kp, k, j);
  // Kcopy keeps the unsymmetrised tangent; caseEnd hands it to estRunEnd.
  st.Kcopy = st.K;
  if (!allReportable(st.K)) return singular();
  static const Format fSS("('SS  ',I1,7E18.10)");
  {
    auto lock = trace.hold();
    for (int row = 0; row < 3; ++row) {
      const double v[3] = {at(st.K, row, 0), at(st.K, row, 1), at(st.K, row, 2)};
      traceRow(trace, fSS, row + 1, v, 3);
    }
  }
  // Only in the first iteration, each off-diagonal pair is replaced by its mean. For example, 3
  // and 5 both become 4.
  if (i == 1) {
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b) at(st.K, a, b) = at(st.K, b, a) = (at(st.K, a, b) + at(st.K, b, a)) / 2;
  }
  // The residual is kept for solvePlain and MIXRHS2D.
  st.r = r;
  if (!allReportable(st.R) || !allReportable(st.K)) return singular();
  if (!(st.mixed ? solveMixed(i) : solvePlain())) return singular();

  // The current displacement and the step sum both advance by the increment.
  for (int k = 0; k < 3; ++k) {
    st.u[ix(k)] += st.du[ix(k)];
    st.s[ix(k)] += st.du[ix(k)];
  }
  // An update that overflows fails the step (the stepping restores the
  // committed displacement), so the trace and the log print only numbers.
  VEC3NORMS(st.du, m.incDsp, m.incRot);
  VEC3NORMS(st.s, m.totDsp, m.totRot);
  if (!allReportable(st.u) || !allReportable(st.s) || !normsFinite(m))
    return singular();
  {
    auto lock = trace.hold();
    // Mixed control traces the six-unknown vectors, with ff = b + a; plain control traces the
    // three-component ones.
    if (st.mixed) {
      static const Format fDDUV("('DDUV ',7E18.10)"), fDFUV("('DFUV ',7E18.10)"), fUDUV("('UDUV ',7E18.10)"),
          fDUV("('DUV  ',7E18.10)"), fFFUV("('FFUV ',7E18.10)"), fRUV("('RUV  ',7E18.10)");
      std::array<double, 6> ff{};
      for (int k = 0; k < 6; ++k) ff[ix(k)] = st.b[ix(k)] + st.a[ix(k)];
      traceVec(trace, fDDUV, st.xm.data(), 6);
      traceVec(trace, fDFUV, st.b.data(), 6);
      traceVec(trace, fUDUV, st.sumStep.data(), 6);
      traceVec(trace, fDUV, st.sumCall.data(), 6);
      traceVec(trace, fFFUV, ff.data(), 6);
      traceVec(trace, fRUV, st.a.data(), 6);
    } else {
      static const Format fDDV("('DDV  ',7E18.10)"), fDFV("('DFV  ',7E18.10)"), fUDV("('UDV  ',7E18.10)"),
          fDV("('DV   ',7E18.10)"), fFV("('FV   ',7E18.10)"), fRV("('RV   ',7E18.10)");
      traceVec(trace, fDDV, st.du.data(), 3);
      traceVec(trace, fDFV, r.data(), 3);
      traceVec(trace, fUDV, st.s.data(), 3);
      traceVec(trace, fDV, st.u.data(), 3);
      traceVec(trace, fFV, st.Fa.data(), 3);
      traceVec(trace, fRV, st.R.data(), 3);
    }
  }
  VEC3MAXABS(st.du, m.maxDsp, m.maxRot);
  return IterEnd::Solved;
}

// The determinant comes from expansion along the first row. A non-finite determinant, or one of
// magnitude 1e-14 or below, counts as singular.
bool PlaneNewton::solvePlain() {
  Plane& st = st_;
  Mat3& k = st.K;
  const double det = at(k, 0, 0) * (at(k, 1, 1) * at(k, 2, 2) - at(k, 1, 2) * at(k, 2, 1)) -
                     at(k, 0, 1) * (at(k, 1, 0) * at(k, 2, 2) - at(k, 1, 2) * at(k, 2, 0)) +
                     at(k, 0, 2) * (at(k, 1, 0) * at(k, 2, 1) - at(k, 1, 1) * at(k, 2, 0));
  if (!std::isfinite(det) || std::fabs(det) <= f32(1e-14)) return false;
  // Adjugate over the determinant.
  Mat3 inv{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cyclic indices give the cofactor with its sign built in, transposed. For i = j = 0: i1
      // = j1 = 1 and i2 = j2 = 2, so inv(0,0) = (k11 k22 - k12 k21) / det.
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      at(inv, i, j) = (at(k, i1, j1) * at(k, i2, j2) - at(k, i1, j2) * at(k, i2, j1)) / det;
    }
  Vec3 du{};
  MATVEC3(du.data(), inv.data(), st.r.data(), 1);
  if (!allReportable(du)) return false;
  st.du = du;
  return true;
}

// In the first iteration each off-diagonal is clipped to half its row's diagonal magnitude, and
// both (r, j) and (j, r) are written. Later rows therefore see earlier clips. With K00 = 10, K01 =
// -8 and K11 = 4, row 0 gives -5, and row 1 then clips it to -2.
bool PlaneNewton::solveMixed(int i) {
  Plane& st = st_;
  Mat3& k = st.K;
  if (i == 1) {
    // Limit the coupling, row by row in order, each element keeping its sign.
    for (int r = 0; r < 3; ++r) {
      const double d = std::fabs(at(k, r, r)) / 2;
      for (int j = 0; j < 3; ++j) {
        if (j == r) continue;
        double v = at(k, r, j);
        if (std::fabs(v) > d) v = std::copysign(d, v);
        at(k, r, j) = at(k, j, r) = v;
      }
    }
  }
  // A 6x6 system is built from the tangent, the point coordinates and the flags, then traced row
  // by row.
  std::array<double, 36> M{};
  MIXCTL2D(M, k, st.x, st.y, st.flags);
  if (!allReportable(M)) return false;
  static const Format fSE("('SE  ',I1,7E18.10)");
  Unit& trace = c_.units[unit::kTrace];
  {
    auto lock = trace.hold();
    for (int r = 0; r < 6; ++r) {
      double row[6];
      for (int j = 0; j < 6; ++j) row[j] = M[ix(j * 6 + r)];
      traceRow(trace, fSE, r + 1, row, 6);
    }
  }
  MIXRHS2D(st.b, st.a, st.r, st.R, st.disp0, st.u, st.x, st.y, st.flags);
  int sing = 0;
  std::array<double, 6> x{};
  // A nonzero sing or an unprintable solution fails the step through singular().
  MIXSOLVE2D(M, st.b, x, sing);
  if (sing != 0 || !allReportable(x)) return false;
  st.xm = x;
  for (int j = 0; j < 3; ++j) st.du[ix(j)] = x[ix(j)];
  // The first three unknowns are displacement increments and are summed. The last three replace
  // the previous values rather than adding to them.
  for (int j = 0; j < 3; ++j) {
    st.sumCall[ix(j)] += x[ix(j)];
    st.sumStep[ix(j)] += x[ix(j)];
  }
  for (int j = 3; j < 6; ++j) {
    st.sumCall[ix(j)] = x[ix(j)];
    st.sumStep[ix(j)] = x[ix(j)];
  }
  return true;
}

// The pile warnings of the last residual evaluation, with the records of
// the warning scratch file copied to the results report and the log. True
// when any was written.
bool pileWarnings(RunContext& c) {
  static const Format longF[2] = {
      Format("(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN BEARING!',/,5X,15X,'AXIAL DISPLACEMENT ESTIMATED "
             "IS LARGER THAN',/,5X,15X,'MAXIMUM DISPLACEMENT DEFINED',' IN LOAD-SETTLEMENT CURVE')"),
      Format("(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN PULL OUT!',/,5X,15X,'AXIAL DISPLACEMENT ESTIMATED "
             "IS SMALLER THAN',/,5X,15X,'MINIMUM DISPLACEMENT DEFINED',' IN LOAD-SETTLEMENT CURVE')")};
  static const Format shortF[2] = {Format("(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN BEARING!')"),
                                   Format("(/,5X,'** WARNING **  ','SOME PILES, MAY FAIL IN PULL OUT!')")};
  // One count per kind: slot 0 is bearing and slot 1 is pull-out.
  const int n[2] = {c.state.WARNCOUNTS[0].get(), c.state.WARNCOUNTS[1].get()};
  for (int k = 0; k < 2; ++k) {
    if (n[k] <= 0) continue;
    c.units[unit::kResults].write(longF[k], {});
    c.units[unit::kLog].write(shortF[k], {});
  }
  // Three scratch records are copied per counted warning. With counts 2 and 1 that is 9 records.
  if (n[0] > 0 || n[1] > 0) copyWarningRecords(c, 3 * std::max(n[0], 0) + 3 * std::max(n[1], 0));
  return n[0] > 0 || n[1] > 0;
}

// Writes b blanks, then three reals of width w with d decimals; forces are first converted by
// FORCEOUT.
void valueLine(RunContext& c, Unit& u, int b, int w, int d, const double* v, bool force) {
  WBLANK(u, b);
  for (int k = 0; k < 3; ++k) WREAL(u, w, d, force ? FORCEOUT(c.state, v[k]) : v[k]);
  WENDLINE(u);
}

// The iteration count is printed only when iterations is set, which the results report uses and
// the summary does not.
void originBlocks(RunContext& c, Unit& u, const Vec3& po, const Vec3& d, bool iterations, int k) {
  static const Format fLoad("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fLoadL("(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A3,A1,A2)");
  static const Format fDisp("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Format fDispL("(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,5X,'ROTATION,',A3)");
  static const Format fIt("(/,/,10X,'NUMBER OF ITERATIONS = ',I3)");
  const UnitStr& s = c.ustr;
  u.write(fLoad, {});
  u.write(fLoadL, {s.outForce, s.outForce, s.outForceS, s.dash, s.inLenS});
  valueLine(c, u, 10, 18, 5, po.data(), true);
  u.write(fDisp, {});
  u.write(fDispL, {s.inLenS, s.inLenS, s.rad});
  valueLine(c, u, 10, 18, 5, d.data(), false);
  if (iterations) u.write(fIt, {k});
}

// lm and dm come from CTLMARKS2D and go beside each load and displacement label.
void pointBlocks(RunContext& c, Unit& u, double x, double y, const Vec3& pl, const Vec3& pd,
                 const std::array<std::string, 3>& lm, const std::array<std::string, 3>& dm) {
  static const Format fHead("(/,/,5X,'* POINT OF DEFINITION',' DISPLACEMENT/LOADS *')");
  static const Format fCoord("(/,/,10X,'  COORD. X ,',A2,6X,'   COORD. Y ,',A2)");
  static const Format fConc("(/,/,5X,'* CONCENTRATED LOAD',' AT SPECIFIED POINT *')");
  static const Format fLoadL("(/,13X,'VERT. LOAD,',A4,A1,3X,'HORI. LOAD,',A4,A1,3X,'MOMENT,',A3,A1,A2,A1)");
  static const Format fDispH("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT SPECIFIED POINT *')");
  static const Format fDispL("(/,16X,'VERTICAL,',A2,A1,5X,'HORIZONTAL,',A2,A1,4X,'ROTATION,',A3,A1)");
  const UnitStr& s = c.ustr;
  u.write(fHead, {});
  u.write(fCoord, {s.outLenS, s.outLenS});
  WBLANK(u, 5);
  WREAL(u, 19, 5, INTOFT(c.state, x));
  WREAL(u, 19, 5, INTOFT(c.state, y));
  WENDLINE(u);
  u.write(fConc, {});
  u.write(fLoadL, {s.outForce, lm[0], s.outForce, lm[1], s.outForceS, s.dash, s.inLenS, lm[2]});
  valueLine(c, u, 10, 18, 5, pl.data(), true);
  u.write(fDispH, {});
  u.write(fDispL, {s.inLenS, dm[0], s.inLenS, dm[1], s.rad, dm[2]});
  valueLine(c, u, 10, 18, 5, pd.data(), false);
}

// The same origin values as originBlocks, written to the summary scratch unit in narrower fields.
void scratchBlocks(RunContext& c, const Vec3& po, const Vec3& d) {
  static const Format fLoad("(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fLoadL("(8X,3X,'LOAD X,',A3,2X,3X,'LOAD Y,',A3,2X,1X,' MOM Z,',A3,A1,A2)");
  static const Format fDisp("(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Format fDispL("(8X,4X,'DISP X,',A2,2X,4X,'DISP Y,',A2,2X,3X,' ROT Z,',A3)");
  const UnitStr& s = c.ustr;
  Unit& u = c.units[unit::kSummaryScratch];
  u.write(fLoad, {});
  u.write(fLoadL, {s.outForceS, s.outForceS, s.outForceS, s.dash, s.inLenS});
  WBLANK(u, 7);
  for (double v : po) WREAL(u, 15, 5, FORCEOUT(c.state, v));
  WENDLINE(u);
  u.write(fDisp, {});
  u.write(fDispL, {s.inLenS, s.inLenS, s.rad});
  WBLANK(u, 7);
  for (double v : d) WREAL(u, 15, 5, v);
  WENDLINE(u);
}

// Graph rows carry the raw values with 8 decimals and no unit conversion.
void graphRows(RunContext& c, const Vec3& po, const Vec3& d) {
  static const Format fTable("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fDisp("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  Unit& u = c.units[unit::kGraph];
  u.write(fTable, {});
  u.write(fLoad, {});
  for (double v : po) {
    WREAL(u, 18, 8, v);
    WBLANK(u, 5);
  }
  WENDLINE(u);
  u.write(fDisp, {});
  for (double v : d) {
    WREAL(u, 18, 8, v);
    WBLANK(u, 5);
  }
  WENDLINE(u);
}

void groupFactors(RunContext& c) {
  static const Format fPredef(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS',/,7X,'USING A PREDEFINED MOVEMENT',7X,/,7X,"
      "'                                 ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fCap(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS',/,7X,'ESTIMATED USING MOVEMENT IN',1X,"
      "'THE DIRECTION OF PILE CAP DISPLACEMENTS',/,7X,'                                 ',/,7X,"
      "'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  groupFactorTable(c, fPredef, fCap);
}

// The report and summary get converted values only when PRINTLEVEL is at least 0; the graph unit
// always gets the raw force and position.
void passiveTable(RunContext& c, const PlanePassive& pp) {
  static const Format fHead("(/,/,5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
  static const Format fLabels("(/,5X,9X,'HORI. LOAD,',A3,6X,'POSITION,',A3,6X,'EQ. DIAM,',A3)");
  static const Format fGraph("('* PASSIVE RESISTANCE IN PILE CAP *')");
  const UnitStr& s = c.ustr;
  if (c.solv.PRINTLEVEL >= 0) {
    for (int no : {unit::kResults, unit::kSummary}) {
      Unit& u = c.units[no];
      u.write(fHead, {});
      u.write(fLabels, {s.outForceS, s.outLen, " " + s.outLenS});
      WBLANK(u, 10);
      WREAL(u, 18, 5, FORCEOUT(c.state, pp.force));
      WREAL(u, 18, 5, INTOFT(c.state, pp.position));
      WREAL(u, 18, 5, INTOFT(c.state, c.solv.CAPWIDTH));
      WENDLINE(u);
    }
  }
  Unit& g = c.units[unit::kGraph];
  g.write(fGraph, {});
  WREAL(g, 18, 8, pp.force);
  WBLANK(g, 5);
  WREAL(g, 18, 8, pp.position);
  WENDLINE(g);
}

// The end of the case: warnings, failed cases, the estimation branches, then
// the ordinary result.
void caseEnd(RunContext& c, Plane& st, const SteppingEnd& e, RunStatus& status) {
  // Pile warnings are written before the failure test, so a failed case still reports them.
  const bool warned = pileWarnings(c);
  // A failed case hands over to estRunFailed and prints no result.
  if (failedCaseStatus(c, c.state.IERRCODE, e)) {
    estRunFailed(c, 3);
    return;
  }

  // The committed state at the load factor Q.
  const double Q = e.Q;
  // Later evaluations run at the committed load factor Q rather than at the factor of the last
  // iteration tried.
  scaleSoilMovement(c.input.SMOVIN, Q);
  {
    Vec3 applied{};
    for (int k = 0; k < 3; ++k) applied[ix(k)] = Q * st.P[ix(k)];
    // The 3x3 Kcopy goes into the top-left corner of a 6x6 column-major array, at stride 6.
    std::array<double, 36> K{};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) K[ix(j * 6 + i)] = at(st.Kcopy, i, j);
    EstRunEnd r;
    r.applied = applied;
    // Under mixed control the carried load is the last converged resistance; otherwise it is the
    // applied load.
    r.carried = st.mixed ? std::span<const double>(st.Rc) : std::span<const double>(applied);
    r.disp = st.u;
    r.K = &K;
    r.warned = warned;
    // Lets estRunEnd rerun the pile solutions at the committed displacement.
    r.piles = [&](RunStatus& s) {
      Vec3 R{};
      FVEC2D(c, R, st.u, s, st.space);
    };
    if (estRunEnd(c, Q, r, status)) return;
  }
  Vec3 po{};
  for (int k = 0; k < 3; ++k) po[ix(k)] = Q * st.P[ix(k)];
  // With mixed control, the load the piles carry and the values at the
  // specified point.
  Vec3 pd{}, pl{};
  int defined = 0;
  if (st.mixed) {
    // The origin load printed under mixed control is the one the piles carry.
    po = st.Rc;
    Vec3 prescribed{};
    for (int k = 0; k < 3; ++k) prescribed[ix(k)] = Q * st.load0[ix(k)];
    POINTVALS2D(st.u, po, st.x, st.y, pd, pl, prescribed, st.flags, defined);
  }

  // Result pass, before anything of the case is printed.
  beginResultPass(c);
  PileResults& res = c.results;
  Vec3 R{};
  // The result pass runs with envelopesHeld set, so the envelopes take this case only after the
  // reportability test below.
  res.envelopesHeld = true;
  FVEC2D(c, R, st.u, status, st.space);
  res.envelopesHeld = false;
  c.units[unit::kExtremes].close();
  if (status != 0) return;
  const bool passFailed = ierr::failsStep(c.state.IERRCODE.get());
  // A result the reports cannot print fails the case; the envelopes take
  // only the results of a case that stands.
  const std::array<double, 2> passive{st.passiveC.force, st.passiveC.position};
  if (!passFailed && unreportableCase(c, {po, st.u, pd, pl, passive}, e, 3)) return;
  if (!passFailed) resultEnvStore(c);

  if (c.state.GRPREDMETH > 0) groupFactors(c);
  Unit& u16 = c.units[unit::kResults];
  Unit& u18 = c.units[unit::kSummary];
  static const Format fL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  u16.write(fL, {});
  if (st.mixed && defined == 1) {
    std::array<std::string, 3> lm, dm;
    CTLMARKS2D(c.ustr, st.flags, lm, dm);
    pointBlocks(c, u16, st.x, st.y, pl, pd, lm, dm);
    pointBlocks(c, u18, st.x, st.y, pl, pd, lm, dm);
  }
  originBlocks(c, u16, po, st.u, true, e.iter);
  static const Format fIt10("(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)");
  c.units[unit::kLog].write(fIt10, {e.iter});
  c.units[unit::kLog].flush();
  scratchBlocks(c, po, st.u);
  EstState& es = c.est;
  // TGTDOF 1..3 picks the component of the final displacement stored as the computed target.
  if (es.TGTDOF >= 1 && es.TGTDOF <= 3) es.TGTCOMPUTED = st.u[ix(es.TGTDOF - 1)];
  u18.write(fL, {});
  originBlocks(c, u18, po, st.u, false, 0);
  graphRows(c, po, st.u);
  CAPENVUPD(c.results, po, st.u);
  // A partial-load warning is given when the case ended short of the full load by more than tiny.
  if (Q < 1.0 - c.num.tiny) partialLoadWarning(c, Q);

  if (capLevelCurve(c.state, c.input.CAPEMBED)) passiveTable(c, st.passiveC);
  if (c.solv.PRINTLEVEL > 0) {
    static const Format fM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
    u16.write(fM, {});
    u18.write(fM, {});
  }
  c.solv.CASEPRTOPT.level = c.solv.PRINTLEVEL;
  c.solv.CASEPRTOPT.every = c.solv.PRINTEVERY;
  ENVEWR2D(c, 0, 0);
  resultStatusLine(c, Q, passFailed);
  // Only ordinary runs advance ENVFIRST.
  if (es.ESTRUNMODE == EstRunMode::kOrdinary) c.results.ENVFIRST += 1;
}

}  // namespace

// Example: zbar = -3, pbar = 6, thick = 2, xn = 1 and w > 0. Then H = 2 and pt = 6/3 = 2, so force
// = 8, moment = -4/3 and position = 1 - (4 + 8/3) x 2/16 = 1/6.
PlanePassive planePassive(double zbar, double pbar, double thick, double xn, double w) {
  PlanePassive out;
  out.position = xn;
  // Returns zero force and moment, at position xn, when the ground line is not above the head or
  // there is no lateral displacement.
  if (zbar >= f32(-1e-6) || std::fabs(w) <= 1e-14) return out;
  const double e = std::fabs(zbar);
  double H = 0.0, pt = 0.0;
  if (e > thick) {
    H = thick;
    pt = (e - thick) * pbar / e;
  } else {
    H = e;
  }
  const double sign = w >= 0.0 ? 1.0 : -1.0;
  const double Fp = (pt + pbar) * H / 2;
  const double Mp = H * ((H / 2 - xn) * pt + (pbar - pt) / 2 * (H / 3 - xn));
  out.force = sign * Fp;
  out.moment = sign * Mp;
  // The position is xn less the centroid depth of the trapezoid of pressure.
  if (std::fabs(Fp) > 0.0) out.position = xn - (pt * H + (pbar - pt) * H / 3) * H / (2 * std::fabs(Fp));
  return out;
}

// capLoad and capDisp are left untouched; the case's results are written to the units.
void CAPSOLVE2D(RunContext& c, int capMode, int& pyMode, RunStatus& status, std::array<double, 6>& /*capLoad*/,
                std::array<double, 6>& /*capDisp*/, const std::array<double, 6>& eqload, const SpecPt& sp) {
  static const Format fHead("(/,'     GLOBAL ITERATIONS')");
  RunState& rs = c.state;
  Plane st;
  st.P = {eqload[0], eqload[1], eqload[2]};
  // pyMode returns the previous PYOUTMODE, which stays at 0 while the cap iterates.
  pyMode = rs.PYOUTMODE;
  rs.PYOUTMODE = 0;
  setPrintPass(rs, PrintPass::kIterating);
  for (auto& w : rs.WARNCOUNTS) w = 0;
  rs.WARNREC = 0;
  rs.IERRCODE = 0;
  c.solv.CAPLATDISP = 0.0;
  c.units[unit::kLog].write(fHead, {});
  c.units[unit::kLog].flush();
  c.prof.SOILMOVE.SOILMOVFRAC = 1.0;
  c.py.PYPRINTFLAG = 0;

  const LoadTab& lt = c.input.LOADTAB;
  const int icase = lt.ICASE;
  // Mixed control needs capMode 0, a case number within the load table and a positive SPECPTFLAG
  // for that case.
  st.mixed = capMode == 0 && icase >= 1 && icase <= lt.NLOADCASE && lt.cases[ix(icase - 1)].SPECPTFLAG > 0;
  for (int k = 0; k < 3; ++k) {
    st.load0[ix(k)] = sp.load[ix(k)];
    st.disp0[ix(k)] = sp.disp[ix(k)];
    st.flags[ix(k)] = sp.flag[ix(k)];
  }
  st.x = sp.coord[0];
  st.y = sp.coord[1];

  // Stepping rules of the plane solver, taken from the solver settings; capMode 1 marks a
  // combination case.
  SteppingRules r;
  r.floor = f32(1e-10);
  r.relaxedAfter40 = false;
  r.countersReset = 2;
  r.stepProgress = false;
  r.planeProgress = true;
  r.combination = capMode == 1;
  r.first = c.solv.FIRSTSTEP;
  r.minStep = c.solv.MINSTEP;
  r.maxIter = c.solv.CAPITER;
  r.tol = c.solv.CAPTOL;
  r.altSwitch = c.solv.DISPLIMSW;
  r.altDsp = c.solv.ALTTOLD;
  r.altRot = c.solv.ALTTOLR;

  PlaneNewton newton(c, st);
  const SteppingEnd e = CAPSTEPPING(c, newton, r, status);
  // A stopped stepping or a set status ends the call before any result is written.
  if (e.stopped || status != 0) return;
  caseEnd(c, st, e, status);
}

}  // namespace kelmo
