#include "fecap/slabrun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "platform/platform.h"
#include "fecap/deck.h"
#include "fecap/frontal.h"
#include "fecap/loads.h"
#include "fecap/output.h"
#include "fecap/pilehead.h"
#include "numerics/kernels.h"
#include "fecap/stress.h"
#include "fecap/tangent.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ownfiles.h"
#include "run/reader.h"

namespace kelmo::fecap {

namespace {

constexpr std::size_t sz(int i) { return ix(i); }

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string inFolder(const std::string& dir, const std::string& name) {
  const std::filesystem::path p = platform::nativePath(name);
  if (p.is_absolute()) return name;
  return platform::pathText(platform::nativePath(dir) / p);
}

// A model file that cannot be created ends the model like one that cannot
// be written.
void openOut(Unit& u, const std::string& path, UnitMode mode, const char* what) {
  if (!u.open(path, mode, what))
    throw RunAbort(kStatusWriteFailed, std::string("cannot create the cap model's ") + what + " '" + path + "'");
}

// Writes a record to the standard error stream.
void toErr(std::ostream* err, const Format& f, std::initializer_list<FmtArg> args) {
  if (!err) return;
  for (const auto& r : f.render(args).records) *err << r << '\n';
}

// The diagonal of the extent of the model's nodes.
double modelLength(const SlabModel& m) {
  if (m.ctl.NPOIN < 1) return 0.0;
  double x0 = m.x(1), x1 = x0, y0 = m.y(1), y1 = y0;
  for (int n = 2; n <= m.ctl.NPOIN; ++n) {
    x0 = std::min(x0, m.x(n)), x1 = std::max(x1, m.x(n));
    y0 = std::min(y0, m.y(n)), y1 = std::max(y1, m.y(n));
  }
  return std::hypot(x1 - x0, y1 - y0);
}

// The tangent pass gave values the arithmetic can carry: pile values,
// element residuals with the loads, element tangents.
bool finiteTangent(const TangentResult& tr, const std::vector<double>& elemres, const std::vector<double>& estiff) {
  for (const PileTrace& p : tr.piles)
    if (!allFinite(p.v) || !allFinite(p.d) || !allFinite(p.TK) || !allFinite(p.Kp) || !allFinite(p.f)) return false;
  return allFinite(elemres) && allFinite(estiff);
}

bool finiteStresses(const StressResult& s) {
  for (const StressPoint& p : s.points)
    if (!allFinite(p.sig)) return false;
  return allFinite(s.nodal);
}

// The working vectors of the load stepping: the converged displacement
// (asdis), the step's total (tsdis) and iteration (dsdis) increments, the
// previous increment, and the work areas of the residual, the solution and
// the element tangents.
struct StepVectors {
  std::vector<double> asdis, tsdis, dsdis, lastInc, eload, fixreact, elemres, estiff, fixed, current;
  StepVectors(int nvar, const SlabCtl& c)
      : asdis(sz(nvar), 0.0), tsdis(sz(nvar), 0.0), dsdis(sz(nvar), 0.0), lastInc(sz(nvar), 0.0),
        eload(sz(nvar), 0.0), fixreact(sz(nvar), 0.0), elemres(sz(c.NEVAB * c.NELEM), 0.0),
        fixed(sz(kNdofn * c.NVFIX), 0.0), current(sz(nvar), 0.0) {}
};

struct Run {
  std::unique_ptr<SlabModel> m = std::make_unique<SlabModel>();
  ModelFiles f;
  Unit fort2, fort3, fort4;
  FrontStore store;
  std::vector<ElemRecord> records;
  PileSprings* piles = nullptr;
  std::function<bool()> cancelled;  // the cancel request (none when empty)
  SlabRunResult res;

  enum class Attempt { Converged, Failed, Stopped };
  void stepping();
  void beginStep(StepVectors& v, ModelScale& scale);
  Attempt iterate(StepVectors& v, const ModelScale& scale);
  bool solveIncrement(StepVectors& v);
  bool endAttempt(StepVectors& v, bool converged, double& tConverged);
  void finalPilePass(const std::vector<double>& asdis);
  // The first model file whose write, flush or close failed (empty when none).
  std::string failedFile() const;
  void checkFiles() const {
    const std::string why = failedFile();
    if (!why.empty()) throw RunAbort(kStatusWriteFailed, why);
  }
  bool cancelRequested() const { return cancelled && cancelled(); }
};

std::string Run::failedFile() const {
  const struct {
    const Unit* u;
    const char* what;
  } files[] = {{&f.listing, "listing"}, {&f.result, "result file"}, {&f.steplog, "step log"}, {&f.trace, "trace"},
               {&fort2, "scratch file"}, {&fort3, "scratch file"}, {&fort4, "scratch file"}};
  for (const auto& x : files)
    if (x.u->failed()) return std::string("cannot write the cap model's ") + x.what + " '" + x.u->path() + "'";
  return {};
}

// A value beyond the range of the arithmetic (a load or a displacement
// that overflows) fails the step attempt before it is printed anywhere, as
// a pile without a solution does; the stepping halves the step, and a
// case that cannot go on ends at the minimum increment with its last
// converged step.
const Format& nonFiniteLine() {
  static const Format nonFinite("(' ITERATION',I5,': VALUES BEYOND THE RANGE OF THE ARITHMETIC IN THE ',A,"
                                "', STEP ATTEMPT FAILED')");
  return nonFinite;
}

// The step's heading on the step log, the trace and the error stream, and
// the measure of its round-off from the step's external load.
void Run::beginStep(StepVectors& v, ModelScale& scale) {
  SlabModel& model = *m;
  SlabCtl& c = model.ctl;
  const int nvar = model.nvar();
  static const Format stepLine("(/,'STEP ',I5,'   TCUR   =',F10.4,'  DT = ',F10.4)");
  c.ITER = 0;
  toErr(f.err, stepLine, {c.ISTEP, c.TCUR, c.DTCUR});
  f.steplog.write(stepLine, {c.ISTEP, c.TCUR, c.DTCUR});
  f.trace.write(stepLine, {c.ISTEP, c.TCUR, c.DTCUR});
  VECFILL(v.tsdis.data(), nvar, 0.0);
  VECFILL(v.elemres.data(), static_cast<int>(v.elemres.size()), 0.0);
  LOADVEC(model, v.elemres);
  ELEMSCAT(model, v.elemres, v.eload);
  NORM6(v.eload.data(), scale.load, scale.moment, nvar);
  VECFILL(v.eload.data(), nvar, 0.0);
}

// The Newton iterations of one step attempt, from the converged state asdis:
// each assembles the tangent and the residual, solves for the increment
// dsdis and tests convergence. A pile without a head solution, a value
// beyond the arithmetic or MAXITER iterations fail the attempt.
Run::Attempt Run::iterate(StepVectors& v, const ModelScale& scale) {
  SlabModel& model = *m;
  SlabCtl& c = model.ctl;
  const int nvar = model.nvar();
  static const Format errLine("('ITER =',I5,' ERR1 =',E11.4,' ERR2 = ',E11.4)");
  static const Format logLine(
      "('ITER =',I5,' ERR1 =',E11.4,' D = ',E11.4,' U =',E11.4,' RHS = ',E11.4,/,'      ',5X,' ERR2 =',E11.4,"
      "' R = ',E11.4,' RU=',E11.4,' RRHS= ',E11.4)");
  static const Format pileFail("(' PILE',I5,': NO PILE-HEAD SOLUTION, STEP ATTEMPT FAILED')");
  const Format& nonFinite = nonFiniteLine();
  for (;;) {
    if (cancelRequested()) return Attempt::Stopped;
    VECFILL(v.elemres.data(), static_cast<int>(v.elemres.size()), 0.0);
    v.lastInc.swap(v.dsdis);
    VECFILL(v.dsdis.data(), nvar, 0.0);
    const TangentResult tr = STIFFASM(model, v.asdis, v.tsdis, v.elemres, v.estiff, records, piles,
                                      c.ITER > 0 ? &v.lastInc : nullptr, c.ITER + 1);
    if (tr.failedPiles.empty()) LOADVEC(model, v.elemres);
    if (tr.failedPiles.empty() && !finiteTangent(tr, v.elemres, v.estiff)) {
      f.steplog.write(nonFinite, {c.ITER + 1, "TANGENT"});
      return Attempt::Failed;
    }
    for (const PileTrace& p : tr.piles) tracePile(f.trace, p);
    f.trace.list({"ITER = ", c.ITER, c.ISTEP});
    if (!tr.failedPiles.empty()) {
      for (int p : tr.failedPiles) f.steplog.write(pileFail, {p});
      return Attempt::Failed;
    }
    double rhs = 0.0, rrhs = 0.0;
    ELEMSCAT(model, v.elemres, v.eload);
    NORM6(v.eload.data(), rhs, rrhs, nvar);
    VECFILL(v.eload.data(), nvar, 0.0);
    if (!solveIncrement(v)) {
      f.steplog.write(nonFinite, {c.ITER + 1, "SOLUTION"});
      return Attempt::Failed;
    }
    double d = 0.0, r = 0.0, u = 0.0, ru = 0.0;
    NORM6(v.dsdis.data(), d, r, nvar);
    NORM6(v.tsdis.data(), u, ru, nvar);
    if (!allFinite(std::array<double, 6>{d, r, u, ru, rhs, rrhs})) {
      f.steplog.write(nonFinite, {c.ITER + 1, "NORMS"});
      return Attempt::Failed;
    }
    ++c.ITER;
    const IterationTest test = testIteration(d, r, u, ru, rhs, rrhs, c.TOLER, scale);
    const double err1 = test.err1, err2 = test.err2;
    toErr(f.err, errLine, {c.ITER, err1, err2});
    f.steplog.write(logLine, {c.ITER, err1, d, u, rhs, err2, r, ru, rrhs});
    f.trace.write(logLine, {c.ITER, err1, d, u, rhs, err2, r, ru, rrhs});
    if (c.ITER == 1) continue;
    if (test.converged) return Attempt::Converged;
    if (c.ITER > c.MAXITER) return Attempt::Failed;
  }
}

// One iteration's solution: the prescribed values at this load factor, the
// frontal solution for dsdis, and the step's totals on the trace. False when
// the solver stops on a pivot or a value beyond the arithmetic.
bool Run::solveIncrement(StepVectors& v) {
  SlabModel& model = *m;
  const SlabCtl& c = model.ctl;
  const int nvar = model.nvar();
  // Prescribed values hold at every iteration: the increment of a code-1
  // freedom is the value at this load factor less the displacement so far.
  const double lam = loadFactor(c);
  for (int i = 0; i < c.NVFIX; ++i)
    for (int k = 0; k < kNdofn; ++k) {
      const std::size_t r = sz(6 * i + k), g = sz(kNdofn * (model.nofix[sz(i)] - 1) + k);
      v.fixed[r] = model.ifpre[r] == kPrescribed ? lam * model.presc[r] - (v.asdis[g] + v.tsdis[g]) : model.presc[r];
    }
  // The first solution of the model is from its initial tangent: a
  // pivot that is zero but for rounding there is a mechanism of the model
  // itself, which no load step can mend.
  const bool initial = res.converged == 0 && c.ISTEP == 1 && c.ITER == 0 && c.DTCUR == c.DT;
  if (!FRONTSOLVE(model, v.fixed, v.dsdis, v.elemres, v.fixreact, v.estiff, store,
                  initial ? PivotRule::RoundingZero : PivotRule::ZeroOnly))
    return false;
  f.trace.list({"DSDIS"});
  traceNodes(f.trace, v.dsdis, c.NPOIN);
  VECADD(v.tsdis.data(), v.dsdis.data(), nvar);
  f.trace.list({"TSDIS"});
  traceNodes(f.trace, v.tsdis, c.NPOIN);
  for (int i = 0; i < nvar; ++i) v.current[sz(i)] = v.asdis[sz(i)] + v.tsdis[sz(i)];
  f.trace.list({"ASDIS + TSDIS"});
  traceNodes(f.trace, v.current, c.NPOIN);
  return true;
}

// The end of a step attempt. A converged attempt whose stresses the
// arithmetic carries is accepted: its displacements and stresses are
// written and the load factor advances. Otherwise the step is halved from
// the last converged time; false when the half is below the minimum
// increment (the partial-load stop).
bool Run::endAttempt(StepVectors& v, bool converged, double& tConverged) {
  SlabModel& model = *m;
  SlabCtl& c = model.ctl;
  // The stresses of the converged displacement (asdis + tsdis): beyond the
  // range of the arithmetic, the step attempt fails.
  StressResult stresses;
  if (converged) {
    stresses = STRESSREC(model, records, v.current);
    if (!finiteStresses(stresses)) {
      f.steplog.write(nonFiniteLine(), {c.ITER, "STRESSES"});
      converged = false;
    }
  }
  if (converged) {
    VECADD(v.asdis.data(), v.tsdis.data(), model.nvar());
    DISPOUT(f.listing, model, v.asdis, v.fixreact);
    STRESSOUT(f.listing, f.result, model, stresses, v.asdis);
    ++res.converged;
    res.lambda = loadFactor(c);
    tConverged = c.TCUR;
    const double next = c.TCUR + c.DTCUR;
    c.TCUR = next > c.TEND && c.TCUR < c.TEND ? c.TEND : next;
    ++c.ISTEP;
    return true;
  }
  // Half the span of the failed attempt, from the last converged time.
  c.DTCUR = (c.TCUR - tConverged) * 0.5;
  if (c.DTMIN > c.DTCUR) {
    const char* text = "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED";
    if (f.err) *f.err << text << '\n';
    f.steplog.line(text);
    res.partial = true;
    return false;
  }
  c.TCUR = tConverged + c.DTCUR;
  return true;
}

// After the stepping, one more pile-head pass at the last converged state,
// between the piles' beginFinalPass and endFinalPass; its head values go to
// the trace, a pile without forces to the step log.
void Run::finalPilePass(const std::vector<double>& asdis) {
  const SlabCtl& c = m->ctl;
  struct FinalPass {
    PileSprings& p;
    explicit FinalPass(PileSprings& s) : p(s) { p.beginFinalPass(); }
    ~FinalPass() { p.endFinalPass(); }
    FinalPass(const FinalPass&) = delete;
    FinalPass& operator=(const FinalPass&) = delete;
  };
  std::vector<PileHead> heads;
  {
    const FinalPass pass(*piles);
    heads = PILEHEADF(*m, asdis, *piles);
  }
  if (!heads.empty()) f.trace.list({"ITER = ", c.ITER});
  static const Format noForces("(' PILE',I5,': NO PILE-HEAD SOLUTION IN THE FINAL PASS')");
  for (const PileHead& h : heads) {
    f.trace.list({h.pile});
    traceVector(f.trace, "DDD  ", h.d);
    traceVector(f.trace, "DD2  ", h.dp);
    if (h.ok && allFinite(h.f))
      traceVector(f.trace, "FFF  ", h.f);
    else
      f.steplog.write(noForces, {h.pile});
  }
}

// The load stepping from TINI to TEND: each step is attempted (Newton
// iterations), accepted or halved; then the final pile pass.
void Run::stepping() {
  SlabModel& model = *m;
  SlabCtl& c = model.ctl;
  StepVectors v(model.nvar(), c);
  ModelScale scale;
  scale.length = modelLength(model);

  c.TCUR = c.TINI + c.DT;
  c.DTCUR = c.DT;
  c.ISTEP = 1;
  c.TOLER = f32(1e-4);
  c.NCASE = 1;
  double tConverged = c.TINI;

  while (c.TEND >= c.TCUR) {
    // A full disk ends the model at once rather than after the last step.
    checkFiles();
    beginStep(v, scale);
    const Attempt a = iterate(v, scale);
    if (a == Attempt::Stopped) {
      res.status = kStatusStopped;
      res.message = "the cap model was stopped by the cancel request";
      f.steplog.line(" *** " + res.message);
      return;
    }
    if (!endAttempt(v, a == Attempt::Converged, tConverged)) break;
  }

  if (c.ISTEP > 1 && piles) finalPilePass(v.asdis);
  f.result.line("END_STEP_DATA");
}

// The model alone has no pile solutions: a deck with pile springs is refused.
void requireNoPiles(const SlabCtl& c) {
  if (c.PILESW > 0)
    throw ModelFailure("PILESW = " + std::to_string(c.PILESW) +
                       ": the cap model alone has no pile solutions (PILESW must be 0)");
}

// The whole deck read and checked with every model file closed, whose
// writes are dropped: a deck the model alone refuses leaves the folder as it
// was, and its failure (thrown as when the files are open) gives the same
// message. The diagnosis of the counts still goes to err.
void checkDeckAlone(const std::string& deckPath, const std::string& deckName, long long deckLines,
                    std::ostream* err) {
  FreeReader deck(deckPath, "cap model deck " + deckName, kStatusModel);
  const auto model = std::make_unique<SlabModel>();
  ModelFiles closed;
  closed.err = err;
  readDeckHead(deck, *model, closed, deckLines);
  SLABREAD(deck, *model, closed);
  requireNoPiles(model->ctl);
}

// The model's files: kslab.dat and the two decks it names are read, the
// listing, result file, step log, trace and scratch files written. None of
// those written may be one read or another written, nor a protected file:
// a hand-written kslab.dat that names its deck as an output would empty it.
void checkModelFiles(const std::string& dir, const std::string (&names)[5]) {
  using Use = ownfiles::OwnFile::Use;
  auto named = [&](const std::string& what, const std::string& name, int line) {
    return ownfiles::OwnFile{inFolder(dir, name),
                             "cap model's " + what + " '" + name + "' (line " + std::to_string(line) + " of " +
                                 kHandOverFile + ")",
                             line <= 2 ? Use::Read : Use::Write};
  };
  const std::vector<ownfiles::OwnFile> files = {
      {inFolder(dir, kHandOverFile), std::string("hand-over file '") + kHandOverFile + "'", Use::Read},
      named("keyword deck", names[0], 1),
      named("deck", names[1], 2),
      named("listing", names[2], 3),
      named("result file", names[3], 4),
      named("step log", names[4], 5),
      {inFolder(dir, kTraceFile), std::string("cap model's trace '") + kTraceFile + "'", Use::Write},
      {inFolder(dir, capfiles::kFort2), std::string("cap model's scratch file '") + capfiles::kFort2 + "'", Use::Write},
      {inFolder(dir, capfiles::kFort3), std::string("cap model's scratch file '") + capfiles::kFort3 + "'", Use::Write},
      {inFolder(dir, capfiles::kFort4), std::string("cap model's scratch file '") + capfiles::kFort4 + "'", Use::Write},
  };
  if (auto refusal = ownfiles::firstRefusal(files)) throw ModelFailure(refusal->message);
}

}  // namespace

IterationTest testIteration(double d, double r, double u, double ru, double rhs, double rrhs, double toler,
                            const ModelScale& scale) {
  const double small = f32(1e-10);
  IterationTest t;
  t.err1 = u != 0.0 ? d / u : d;
  t.err2 = r == 0.0 ? 0.0 : (ru != 0.0 ? r / ru : r);
  const bool transOk = t.err1 <= toler || d <= small || u <= small || rhs <= small;
  const bool rotRoundOff = scale.length > 0.0 && (r * scale.length <= kRoundOff * u ||
                                                  rrhs <= kRoundOff * (scale.moment + scale.load * scale.length));
  const bool rotOk = t.err2 <= toler || r <= small || ru <= small || rrhs <= small || rotRoundOff;
  t.converged = transOk && rotOk;
  return t;
}

SlabRunResult SLABRUN(const std::string& dir, PileSprings* piles, std::ostream* err,
                      const std::function<bool()>& cancelled) {
  Run run;
  run.f.err = err;
  run.piles = piles;
  run.cancelled = cancelled;
  try {
    std::string names[5];
    {
      FreeReader ko(inFolder(dir, kHandOverFile), "hand-over file " + std::string(kHandOverFile), kStatusModel);
      for (int i = 0; i < 5; ++i) names[i] = rtrim(ko.line(128, "file name (line " + std::to_string(i + 1) + ")"));
    }
    checkModelFiles(dir, names);
    const std::string deckPath = inFolder(dir, names[1]);
    FreeReader deck(deckPath, "cap model deck " + names[1], kStatusModel);
    long long deckLines = 0;
    {
      std::ifstream count(platform::nativePath(deckPath), std::ios::binary);
      std::string line;
      while (std::getline(count, line)) ++deckLines;
    }
    // The model alone reads and checks its deck before it opens any file:
    // in a flexible cap's run folder those files are the run's results.
    if (!piles) checkDeckAlone(deckPath, names[1], deckLines, err);
    openOut(run.f.listing, inFolder(dir, names[2]), UnitMode::WriteBuffered, "listing");
    openOut(run.f.result, inFolder(dir, names[3]), UnitMode::WriteBuffered, "result file");
    // The step log is followed while a long model run goes: written through.
    openOut(run.f.steplog, inFolder(dir, names[4]), UnitMode::Write, "step log");
    openOut(run.f.trace, inFolder(dir, kTraceFile), UnitMode::WriteBuffered, "trace");
    openOut(run.fort2, inFolder(dir, capfiles::kFort2), UnitMode::WriteUnformatted, "scratch file");
    openOut(run.fort3, inFolder(dir, capfiles::kFort3), UnitMode::WriteUnformatted, "scratch file");
    openOut(run.fort4, inFolder(dir, capfiles::kFort4), UnitMode::WriteUnformatted, "scratch file");

    readDeckHead(deck, *run.m, run.f, deckLines);
    SLABREAD(deck, *run.m, run.f);
    const SlabCtl& c = run.m->ctl;
    if (!piles) requireNoPiles(c);
    if (c.PILESW > 0 && piles->count() >= 0 && c.NCTSTI != piles->count())
      throw ModelFailure("the deck has " + std::to_string(c.NCTSTI) + " pile points for " +
                         std::to_string(piles->count()) + " piles (PILESW > 0 needs one point per pile)");
    run.stepping();
  } catch (const RunAbort& a) {
    if (const auto* mf = dynamic_cast<const ModelFailure*>(&a))
      for (const auto& rec : mf->listing()) run.f.listing.line(rec);
    run.res.status = a.status();
    run.res.message = a.what();
  } catch (const std::bad_alloc&) {
    run.res.status = kStatusModel;
    run.res.message = "the working arrays of the cap model cannot be allocated";
  }
  if (run.res.status != 0 && run.res.status != kStatusStopped) {
    run.f.steplog.line(" *** " + run.res.message);
    if (err) *err << run.res.message << '\n';
  }
  writeFort2(run.fort2, run.store);
  writeFort3(run.fort3, run.records);
  for (Unit* u : {&run.f.listing, &run.f.result, &run.f.steplog, &run.f.trace, &run.fort2, &run.fort3, &run.fort4})
    u->close();
  // A model file cut short makes every result of the model suspect, so its
  // failure replaces any other status.
  if (const std::string why = run.failedFile(); !why.empty()) {
    if (run.res.status != kStatusWriteFailed && err) *err << why << '\n';
    run.res.status = kStatusWriteFailed;
    run.res.message = why;
  }
  return run.res;
}

}  // namespace kelmo::fecap
