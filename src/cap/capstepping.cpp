// Load stepping and Newton iteration shared by the cap solvers.
#include "platform/platform.h"
#include "cap/capstepping.h"

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/report.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// Norms at or below this converge from iteration 41 on (space solver).
constexpr double kRelaxedFloor = f32(1e-8);
// The give-up load factor: above 1, so the stepping ends.
constexpr double kGiveUp = f32(1.1);

const char* setWord(bool combination) { return combination ? "- ANALYSIS FOR LOAD COMB " : "- ANALYSIS FOR LOAD CASE "; }

int setCount(const LoadTab& lt, bool combination) {
  return combination ? lt.NLOADCOMB : lt.NLOADCASE;
}

// Convergence of one of the two parts (translations or rotations).
bool partConverges(const SteppingRules& r, int i, double err, double inc, double tot, double mx, double alt) {
  if (r.tol >= err) return true;
  if (inc <= r.floor || tot <= r.floor) return true;
  if (r.relaxedAfter40 && i > 40 && (inc <= kRelaxedFloor || tot <= kRelaxedFloor)) return true;
  return r.altSwitch == 1 && alt >= mx;
}

void logMeasures(RunContext& c, const SteppingRules& r, int i, const IncMeasures& m) {
  static const Format fIter("(5X,'ITERATION ',I4)");
  static const Format fDsp("(5X,'          ',4X,'- ErrDsp ',E13.5,', IncDsp ',E13.5,', TotDsp ',E13.5)");
  static const Format fRot("(5X,'          ',4X,'- ErrRot ',E13.5,', IncRot ',E13.5,', TotRot ',E13.5)");
  static const Format fMax("(5X,'          ',4X,'- MaxDsp ',E13.5,', MaxRot ',E13.5)");
  Unit& log = c.units[unit::kLog];
  auto lock = log.hold();
  const double errDsp = m.totDsp != 0.0 ? m.incDsp / m.totDsp : m.incDsp;
  const double errRot = m.totRot != 0.0 ? m.incRot / m.totRot : m.incRot;
  log.write(fIter, {i});
  log.flush();
  log.write(fDsp, {errDsp, m.incDsp, m.totDsp});
  log.write(fRot, {errRot, m.incRot, m.totRot});
  if (r.altSwitch == 1) log.write(fMax, {m.maxDsp, m.maxRot});
  log.flush();
}

// The warning of a case that cannot go on, chosen by the code of its last
// iteration, to the results report and the log. The singular-matrix warning
// has been written already.
void giveUpWarning(RunContext& c, int code, int maxIter) {
  static const Format fClosure("(/,/,5X,'** WARNING **  ','NO CLOSURE ON LATERAL PILE ANALYSIS    ',/)");
  static const Format fPy("(/,/,5X,'** WARNING **  ','P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)',/)");
  static const Format fIter(
      "(/,/,5X,'** WARNING **  ','PILE CAP DISPL DOES NOT CONVERGE AFTER,',I5,2X,'ITERATIONS',/)");
  if (code == 2) return;
  for (int no : {unit::kResults, unit::kLog}) {
    Unit& u = c.units[no];
    if (code == 1)
      u.write(fClosure, {});
    else if (code == 5)
      u.write(fPy, {});
    else
      u.write(fIter, {maxIter});
  }
  c.units[unit::kLog].flush();
}

// The pile warnings of the last iteration of the last converged step: its
// counters and the records it left on the warning scratch file (unit 25).
//
// A failed step is thrown away: the cap goes back to the committed state and
// the case reports that state. Its last residual evaluation may have been
// made at a displacement no accepted iterate reached (past the end of an
// axial curve the pile gives no force, the tangent is nearly singular and
// Newton leaps by 1e38), so its warnings are replaced by these when the
// stepping ends on a failed step. A case whose first step never converged
// has none.
class AcceptedWarnings {
 public:
  // Keeps the warnings the last residual evaluation left (unit 25 is closed
  // between evaluations); the file is read only when there are any.
  void keep(RunContext& c) {
    int total = 0;
    for (int k = 0; k < 3; ++k) total += counts_[ix(k)] = c.state.WARNCOUNTS[ix(k)].get();
    records_.clear();
    if (total <= 0) return;
    std::ifstream in(platform::nativePath(c.files.record(21)), std::ios::binary);
    std::string line;
    for (int k = 0; k < 3 * total && std::getline(in, line); ++k) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      records_.push_back(line);
    }
  }

  // Puts them back as the warnings of the case: the counters, and unit 25
  // rewritten with the kept records, in the order they were written.
  void restore(RunContext& c) const {
    for (int k = 0; k < 3; ++k) c.state.WARNCOUNTS[ix(k)] = counts_[ix(k)];
    Unit& warn = c.units[unit::kWarnings];
    warn.open(c.files.record(21), UnitMode::Write, "warning scratch");
    for (const std::string& r : records_) warn.line(r);
    warn.close();
  }

 private:
  std::array<int, 3> counts_{};
  std::vector<std::string> records_;
};

}  // namespace

ProgressForm progressForm(const EstState& e, bool plane) {
  if (e.ESTNPOINTS == 1 || e.ESTPOINT == e.ESTNPOINTS) return ProgressForm::kPlain;
  return plane && e.TGTON == 1 ? ProgressForm::kPoint : ProgressForm::kDof;
}

void progressIteration(RunContext& c, const SteppingRules& r, int step, double tcur, int iter) {
  static const Format fPlain(
      "(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' STEP:',I5,' TCUR:',F10.4,' ITERATION:',I5,/)");
  static const Format fDof(
      "(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' ITERATION:',I5,/)");
  static const Format fDofPlane(
      "(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F10.4,' ITERATION:',I5,/)");
  static const Format fPoint(
      "(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' POINT:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' ITERATION:',I5,/)");
  const RunTiming& t = c.solv.timing;
  const char* word = setWord(r.combination);
  const int n = c.input.LOADTAB.ICASE, total = setCount(c.input.LOADTAB, r.combination);
  switch (progressForm(c.est, r.planeProgress)) {
    case ProgressForm::kPlain:
      writeProgress(c, fPlain, {word, n, total, t.threadsMax, t.maxThreads, step, tcur, iter});
      break;
    case ProgressForm::kDof:
      writeProgress(c, r.planeProgress ? fDofPlane : fDof,
                    {word, n, total, t.threadsMax, t.maxThreads, c.est.ESTPOINT, c.est.ESTITER, step, tcur, iter});
      break;
    case ProgressForm::kPoint:
      writeProgress(c, fPoint,
                    {word, n, total, t.threadsMax, t.maxThreads, c.est.ESTPOINT, c.est.ESTITER, step, tcur, iter});
      break;
  }
}

void progressStepDone(RunContext& c, const SteppingRules& r, int step, double q) {
  static const Format fPlain("(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' STEP:',I5,' TCUR:',F10.4,' COMPLETED',/)");
  static const Format fDof(
      "(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' DOF:',I3,'/',I3,' STEP:',I5,' TCUR:',F9.3,' COMPLETED',/)");
  const RunTiming& t = c.solv.timing;
  const char* word = setWord(r.combination);
  const int n = c.input.LOADTAB.ICASE, total = setCount(c.input.LOADTAB, r.combination);
  if (progressForm(c.est, r.planeProgress) == ProgressForm::kPlain)
    writeProgress(c, fPlain, {word, n, total, t.threadsMax, t.maxThreads, step, q});
  else
    writeProgress(c, fDof, {word, n, total, t.threadsMax, t.maxThreads, c.est.ESTPOINT, c.est.ESTITER, step, q});
}

void progressSteppingDone(RunContext& c, const SteppingRules& r, int step) {
  static const Format fPlain("(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' STEP:',I5,' COMPLETED',/)");
  static const Format fDof("(A,I3,'/',I3,' (',I2,'/',I2,' proc.)',/,' DOF:',I3,'/',I3,' STEP:',I5,' COMPLETED',/)");
  const RunTiming& t = c.solv.timing;
  const char* word = setWord(r.combination);
  const int n = c.input.LOADTAB.ICASE, total = setCount(c.input.LOADTAB, r.combination);
  if (progressForm(c.est, r.planeProgress) == ProgressForm::kPlain)
    writeProgress(c, fPlain, {word, n, total, t.threadsMax, t.maxThreads, step});
  else
    writeProgress(c, fDof, {word, n, total, t.threadsMax, t.maxThreads, c.est.ESTPOINT, c.est.ESTITER, step});
}

SteppingEnd CAPSTEPPING(RunContext& c, CapNewton& newton, const SteppingRules& r, RunStatus& status) {
  static const Format fStep("(5X,'STEP ',I5,', TCUR ',F10.4,', DTCUR ',F10.4)");
  SteppingEnd e;
  AcceptedWarnings accepted;
  double tcur = r.first;
  double dtcur = r.first;
  double q = 0.0;
  // The last step was clamped to land on the full load, so the step actually
  // taken (TCUR - Q) is shorter than DTCUR.
  bool clamped = false;
  Unit& log = c.units[unit::kLog];
  if (!(r.first > 0.0)) tcur = kGiveUp;  // no step can run

  while (tcur <= 1.0) {
    ++e.step;
    log.write(fStep, {e.step, tcur, dtcur});
    log.flush();
    newton.beginStep();
    int i = 0;
    bool converged = false;
    for (;;) {
      ++i;
      e.iter = i;
      c.state.IERRCODE = 0;
      for (int k = 0; k < r.countersReset; ++k) c.state.WARNCOUNTS[ix(k)] = 0;
      progressIteration(c, r, e.step, tcur, i);
      if (cancelRequested(c)) {
        status = 4;
        e.stopped = true;
        return e;
      }
      IncMeasures m;
      const IterEnd end = newton.iterate(i, tcur, m, status);
      if (end == IterEnd::Stop || status != 0) {
        e.stopped = true;
        return e;
      }
      if (end == IterEnd::StepFails) break;
      logMeasures(c, r, i, m);
      if (i == 1) continue;  // the first iteration is never tested
      const double errDsp = m.totDsp != 0.0 ? m.incDsp / m.totDsp : m.incDsp;
      const double errRot = m.totRot != 0.0 ? m.incRot / m.totRot : m.incRot;
      if (partConverges(r, i, errDsp, m.incDsp, m.totDsp, m.maxDsp, r.altDsp) &&
          partConverges(r, i, errRot, m.incRot, m.totRot, m.maxRot, r.altRot)) {
        converged = true;
        break;
      }
      if (i > r.maxIter) break;
    }

    if (converged) {
      newton.commit(tcur);
      accepted.keep(c);
      q = tcur;
      tcur += dtcur;
      clamped = false;
      if (tcur > 1.0 && q < 1.0 - c.num.tiny) {
        tcur = 1.0;
        clamped = true;
      }
      e.result = 1;
    } else {
      newton.restore();
      double retry = 0.0;
      if (clamped) {
        // Half the step actually taken, retried from Q.
        dtcur = (tcur - q) * 0.5;
        retry = q + dtcur;
      } else {
        dtcur *= 0.5;
        retry = tcur - dtcur;
      }
      clamped = false;
      if (r.minStep > dtcur || !(dtcur > 0.0)) {
        giveUpWarning(c, c.state.IERRCODE, r.maxIter);
        tcur = kGiveUp;
      } else {
        tcur = retry;
        --e.step;  // the retried step keeps its number
      }
      e.result = -1;
    }
    if (r.stepProgress) progressStepDone(c, r, e.step, q);
  }
  if (r.stepProgress) progressSteppingDone(c, r, e.step);
  // The case reports the committed state: so do its warnings.
  if (e.result == -1) accepted.restore(c);
  e.Q = q;
  e.tcur = tcur;
  return e;
}

void groupFactorTable(RunContext& c, const Format& fPredef, const Format& fCap) {
  static const Format fGraph("(7X,'*REDUCTION FACTORS FOR CLOSELY-SPACED PILE*')");
  const int m = c.state.GRPREDMETH;
  const Format& head = (m == 3 || m == 4) ? fPredef : fCap;
  Unit& u16 = c.units[unit::kResults];
  Unit& u18 = c.units[unit::kSummary];
  Unit& u14 = c.units[unit::kGraph];
  u16.write(head, {});
  u18.write(head, {});
  u14.write(fGraph, {});
  const PMultTab& t = c.input.PMULTTAB;
  for (int j = 1; j <= c.state.NPILES; ++j) {
    for (Unit* u : {&u16, &u18}) {
      WBLANK(*u, 12);
      WINT(*u, 5, j);
      WBLANK(*u, 5);
      WREAL(*u, 12, 4, t.PMULT[ix(j - 1)]);
      WBLANK(*u, 1);
      WREAL(*u, 12, 4, t.YMULT[ix(j - 1)]);
      WENDLINE(*u);
    }
    WINT(u14, 10, j);
    WBLANK(u14, 4);
    WREAL(u14, 18, 8, t.PMULT[ix(j - 1)]);
    WBLANK(u14, 4);
    WREAL(u14, 18, 8, t.YMULT[ix(j - 1)]);
    WENDLINE(u14);
  }
}

void copyWarningRecords(RunContext& c, int records) {
  static const Format fA("(A)");
  if (records <= 0) return;
  closeForReadBack(c, unit::kWarnings);
  std::ifstream in(platform::nativePath(c.files.record(21)), std::ios::binary);
  for (int k = 0; k < records; ++k) {
    std::string line;
    if (!std::getline(in, line)) line.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Read and written as 256-character records.
    line.resize(256, ' ');
    c.units[unit::kResults].write(fA, {line});
    c.units[unit::kLog].write(fA, {line});
  }
}

bool failedCaseStatus(RunContext& c, int code, const SteppingEnd& e) {
  Unit& st = c.units[unit::kStatus];
  if (code == 1) {
    st.line("    6 NO CONVERGENCE ON PILES   ");
    return true;
  }
  if (code == 2) {
    st.line("    7 SINGULAR STIFFNESS MATRIX ");
    return true;
  }
  if (e.step == 1 && e.result == -1) {
    st.line("    3 NO CONVERGENCE ON PILE CAP");
    return true;
  }
  return false;
}

void partialLoadWarning(RunContext& c, double q) {
  static const Format f(
      "(/,5X,'** WARNING **  ','  KELMO COULD NOT GET SOLUTION FOR 100% OF THE LOAD',/,5X,'               ',"
      "'  RESULTS ARE FOR ',F8.2,'% OF THE TOTAL LOAD',/)");
  c.units[unit::kResults].write(f, {100.0 * q});
  c.units[unit::kSummary].write(f, {100.0 * q});
}

void resultStatusLine(RunContext& c, double q, bool passFailed) {
  static const Format fPart("('    2 SOLUTION AT ',F8.2,' % OF THE TOTAL LOAD')");
  Unit& st = c.units[unit::kStatus];
  if (passFailed)
    st.line("    6 NO CONVERGENCE ON PILES   ");
  else if (q < 1.0 - c.num.tiny)
    st.write(fPart, {100.0 * q});
  else
    st.line("    1 ANALYSIS COMPLETED");
}

}  // namespace kelmo
