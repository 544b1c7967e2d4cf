// The load stepping shared by the cap solvers, driven by a scripted Newton
// iteration: the load factors of the steps, the halving of a failed step, the
// clamp onto the full load and the retry after a failed clamped step, the
// give-up warnings, the iteration limit and the cancel poll.
#include "cap/capstepping.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pile/headresponse.h"
#include "run/f32.h"
#include "run/tables.h"
#include "run/hand_context.h"

namespace kelmo::test {
namespace {

constexpr int kResultsRec = 7, kLogRec = 10;

// One iteration as the script sees it.
struct Call {
  double tcur;
  int i;
};

// Converges when the script says so: the measures of a converged iteration
// have no increment, the others a large relative one.
class Scripted final : public CapNewton {
 public:
  using Rule = std::function<IterEnd(double tcur, int i)>;
  explicit Scripted(Rule r) : rule_(std::move(r)) {}
  void beginStep() override { ++begun; }
  IterEnd iterate(int i, double tcur, IncMeasures& m, RunStatus&) override {
    calls.push_back({tcur, i});
    const IterEnd e = rule_(tcur, i);
    m = IncMeasures{1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    if (e == IterEnd::Solved && converge) m.incDsp = m.incRot = 0.0;
    return e;
  }
  void commit(double tcur) override { committed.push_back(tcur); }
  void restore() override { ++restored; }

  bool converge = true;  // set by the rule for the iteration it answers
  std::vector<Call> calls;
  std::vector<double> committed;
  int begun = 0, restored = 0;

 private:
  Rule rule_;
};

struct Stepping {
  HandContext h{{kResultsRec, kLogRec}};
  RunContext& c = *h.c;
  RunStatus status{0};
  SteppingRules r;
  Stepping(double first, double minStep, int maxIter = 10) {
    r.floor = f32(1e-12);
    r.relaxedAfter40 = true;
    r.stepProgress = true;
    r.first = first;
    r.minStep = minStep;
    r.maxIter = maxIter;
    r.tol = 1e-5;
    c.input.LOADTAB.NLOADCASE = 1;
    c.input.LOADTAB.ICASE = 1;
  }
  SteppingEnd run(Scripted& s) { return CAPSTEPPING(c, s, r, status); }
  std::string log() { return h.text(kLogRec); }
  std::string results() { return h.text(kResultsRec); }
};

// Steps converge in their second iteration unless the rule fails them.
Scripted::Rule convergeUnless(std::function<bool(double)> fails) {
  return [fails](double tcur, int) { return fails(tcur) ? IterEnd::StepFails : IterEnd::Solved; };
}

TEST(CapStepping, EdgeCases) {
  struct Case {
    const char* name;
    double first, minStep;
    int maxIter;
    std::function<bool(double)> fails;  // steps at this factor fail
    int code;                            // IERRCODE left by a failing iteration
    std::vector<double> committed;       // load factors of the converged steps
    double Q, tcur;
    int step, result;
    const char* warning;  // in the log and the results report ("" none)
  };
  const auto never = [](double) { return false; };
  const std::vector<Case> cases = {
      {"whole load in one step", 1.0, 0.1, 10, never, 0, {1.0}, 1.0, 2.0, 1, 1, ""},
      {"first step 0.3, last clamped", 0.3, 0.1, 10, never, 0, {0.3, 0.6, 0.3 + 0.3 + 0.3, 1.0}, 1.0, 1.3, 4, 1, ""},
      {"first step above 1: no step", 1.5, 0.1, 10, never, 0, {}, 0.0, 1.5, 0, 0, ""},
      {"first step not positive: no step", 0.0, 0.0, 10, never, 0, {}, 0.0, f32(1.1), 0, 0, ""},
      // Halving 1, 0.5, 0.25, 0.125 below the minimum 0.2.
      {"never converges", 1.0, 0.2, 10, [](double) { return true; }, 0, {}, 0.0, f32(1.1), 1, -1,
       "** WARNING **  PILE CAP DISPL DOES NOT CONVERGE AFTER,   10  ITERATIONS"},
      {"no closure at give-up", 1.0, 0.6, 10, [](double) { return true; }, 1, {}, 0.0, f32(1.1), 1, -1,
       "** WARNING **  NO CLOSURE ON LATERAL PILE ANALYSIS"},
      {"p-y curves too short at give-up", 1.0, 0.6, 10, [](double) { return true; }, 5, {}, 0.0, f32(1.1), 1, -1,
       "** WARNING **  P-Y CURVES DO NOT EXTEND LENGTH OF PILE(S)"},
      // Stops after 0.5: the retry at 0.75 fails and 0.125 is below 0.2.
      {"stops at half the load", 0.5, 0.2, 10, [](double t) { return t > 0.5; }, 0, {0.5}, 0.5, f32(1.1), 2, -1,
       "DOES NOT CONVERGE"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Stepping st(k.first, k.minStep, k.maxIter);
    Scripted s([&](double tcur, int) {
      if (k.fails(tcur)) {
        st.c.state.IERRCODE = k.code;
        return IterEnd::StepFails;
      }
      return IterEnd::Solved;
    });
    const SteppingEnd e = st.run(s);
    EXPECT_FALSE(e.stopped);
    EXPECT_EQ(s.committed, k.committed);
    EXPECT_EQ(e.Q, k.Q);
    EXPECT_DOUBLE_EQ(e.tcur, k.tcur);
    EXPECT_EQ(e.step, k.step);
    EXPECT_EQ(e.result, k.result);
    const std::string log = st.log(), res = st.results();
    if (*k.warning != '\0') {
      EXPECT_NE(log.find(k.warning), std::string::npos) << log;
      EXPECT_NE(res.find(k.warning), std::string::npos) << res;
    } else {
      EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    }
  }
}

TEST(CapStepping, LogShowsTheLoadFactorsOfTheSteps) {
  Stepping st(0.3, 0.1);
  Scripted s(convergeUnless([](double) { return false; }));
  st.run(s);
  const std::string log = st.log();
  for (const char* l : {"     STEP     1, TCUR     0.3000, DTCUR     0.3000", "     STEP     2, TCUR     0.6000, DTCUR     0.3000",
                        "     STEP     3, TCUR     0.9000, DTCUR     0.3000", "     STEP     4, TCUR     1.0000, DTCUR     0.3000"})
    EXPECT_NE(log.find(l), std::string::npos) << l << "\n" << log;
  EXPECT_EQ(log.find("STEP     5"), std::string::npos);
  // Every step converges in its second iteration (the first is never tested).
  ASSERT_EQ(s.calls.size(), 8u);
  for (std::size_t k = 0; k < s.calls.size(); ++k) EXPECT_EQ(s.calls[k].i, static_cast<int>(k % 2) + 1);
}

// A step that does not converge runs the iteration limit plus one
// iterations before it is halved.
TEST(CapStepping, IterationLimitFiveRunsSixIterations) {
  Stepping st(1.0, 0.6, 5);
  Scripted s([&](double, int) { return IterEnd::Solved; });
  s.converge = false;
  const SteppingEnd e = st.run(s);
  EXPECT_EQ(s.calls.size(), 6u);
  EXPECT_EQ(s.calls.back().i, 6);
  EXPECT_EQ(e.result, -1);
  EXPECT_EQ(s.restored, 1);
}

// The last step is clamped onto the full load (0.8 -> 1.0, a step of 0.2
// where DTCUR is 0.4). When it fails, half the step actually taken is
// retried from the committed factor: 0.9, between Q and 1, not 0.8 again.
TEST(CapStepping, FailedClampedStepRetriesHalfTheStepTaken) {
  Stepping st(0.4, 0.05);
  int failures = 0;
  Scripted s([&](double tcur, int) {
    if (tcur == 1.0 && failures == 0) {
      ++failures;
      return IterEnd::StepFails;
    }
    return IterEnd::Solved;
  });
  const SteppingEnd e = st.run(s);
  ASSERT_EQ(s.committed.size(), 4u);
  EXPECT_DOUBLE_EQ(s.committed[0], 0.4);
  EXPECT_DOUBLE_EQ(s.committed[1], 0.8);
  EXPECT_DOUBLE_EQ(s.committed[2], 0.9);
  EXPECT_GT(s.committed[2], s.committed[1]);
  EXPECT_EQ(s.committed[3], 1.0);
  EXPECT_EQ(e.Q, 1.0);
  EXPECT_EQ(e.result, 1);
  EXPECT_NE(st.log().find("     STEP     3, TCUR     0.9000, DTCUR     0.1000"), std::string::npos) << st.log();
}

// A cancel request stops before the first iteration: status 4, nothing run.
TEST(CapStepping, CancelStopsBeforeTheIteration) {
  Stepping st(1.0, 0.1);
  st.h.t.writeFile("run.cancl", "1\n");
  Scripted s(convergeUnless([](double) { return false; }));
  const SteppingEnd e = st.run(s);
  EXPECT_TRUE(e.stopped);
  EXPECT_EQ(st.status, 4);
  EXPECT_TRUE(s.calls.empty());
}

// The progress file after the stepping: the case, the processors and the
// last step.
TEST(CapStepping, ProgressAfterTheStepping) {
  Stepping st(0.5, 0.1);
  st.c.solv.timing.threadsMax = 3;
  st.c.solv.timing.maxThreads = 8;
  Scripted s(convergeUnless([](double) { return false; }));
  st.run(s);
  EXPECT_EQ(st.h.t.read(13), "- ANALYSIS FOR LOAD CASE   1/  1 ( 3/ 8 proc.)\n STEP:    2 COMPLETED\n\n");
}

// While an estimation point that is not the case's last runs, the messages
// name the point and its run: "DOF:" in space; in the plane "POINT:" for a
// level point and "DOF:" with a ten-place TCUR for a flexibility freedom.
TEST(CapStepping, ProgressNamesTheEstimationPoint) {
  struct Row {
    bool plane;
    int points, point, tgton;
    const char* iteration;  // the second line of the first iteration's message
    const char* end;        // the second line after the stepping (space)
  };
  const Row rows[] = {
      {false, 1, 1, 0, " STEP:    1 TCUR:    1.0000 ITERATION:    1", " STEP:    1 COMPLETED"},
      {false, 3, 3, 1, " STEP:    1 TCUR:    1.0000 ITERATION:    1", " STEP:    1 COMPLETED"},
      {false, 3, 2, 1, " DOF:  2/  4 STEP:    1 TCUR:    1.000 ITERATION:    1", " DOF:  2/  4 STEP:    1 COMPLETED"},
      {true, 3, 2, 1, " POINT:  2/  4 STEP:    1 TCUR:    1.000 ITERATION:    1", nullptr},
      {true, 4, 1, 0, " DOF:  1/  4 STEP:    1 TCUR:    1.0000 ITERATION:    1", nullptr},
      {true, 4, 4, 0, " STEP:    1 TCUR:    1.0000 ITERATION:    1", nullptr},
  };
  for (const Row& row : rows) {
    Stepping st(1.0, 0.1);
    st.r.stepProgress = !row.plane;
    st.r.planeProgress = row.plane;
    st.c.solv.timing.threadsMax = 1;
    st.c.solv.timing.maxThreads = 2;
    st.c.est.ESTNPOINTS = row.points;
    st.c.est.ESTPOINT = row.point;
    st.c.est.ESTITER = 4;
    st.c.est.TGTON = row.tgton;
    std::string first;
    Scripted s([&](double, int) {
      if (first.empty()) first = st.h.t.read(13);
      return IterEnd::Solved;
    });
    st.run(s);
    const std::string head = "- ANALYSIS FOR LOAD CASE   1/  1 ( 1/ 2 proc.)\n";
    EXPECT_EQ(first, head + row.iteration + "\n\n") << row.plane << row.points << row.point;
    if (row.end) {
      EXPECT_EQ(st.h.t.read(13), head + row.end + "\n\n") << row.points << row.point;
    }
  }
}


// The warnings of a case are those of its committed state: when the stepping
// ends on a failed step, the counters and the warning scratch file go back to
// what the last iteration of the last converged step left.
namespace warnings {

constexpr int kWarnRec = 21;

// One residual evaluation that records one head warning (or none) on the
// warning scratch file, as the pile loop does.
void evaluate(RunContext& c, HeadWarning kind, double value) {
  Unit& warn = c.units[unit::kWarnings];
  warn.open(c.files.record(kWarnRec), UnitMode::Write, "warning scratch");
  c.state.WARNREC = 1;
  const char* text = kind == HeadWarning::Bearing ? "APPARENT FAILURE IN BEARING    ," : "APPARENT FAILURE IN PULL OUT    ";
  recordHeadWarning(c, kind, text, 3, value, kind == HeadWarning::Bearing ? 2.0 : -2.0, 0.0);
  c.state.WARNREC = 0;
  warn.close();
}

std::string bearingRecords(double value) {
  HandContext h;
  evaluate(*h.c, HeadWarning::Bearing, value);
  return h.text(kWarnRec);
}

TEST(CapSteppingWarnings, FailedLastStepKeepsTheLastConvergedIteration) {
  Stepping st(0.5, 0.2);
  // The step at 0.5 converges in two iterations, both past the bearing end;
  // the steps at 1.0 and 0.75 leap to the pull-out side and fail.
  Scripted s([&](double tcur, int i) {
    if (tcur > 0.5) {
      evaluate(st.c, HeadWarning::Pullout, -1e38);
      st.c.state.IERRCODE = 2;
      return IterEnd::StepFails;
    }
    evaluate(st.c, HeadWarning::Bearing, i == 1 ? 2.5 : 2.75);
    return IterEnd::Solved;
  });
  const SteppingEnd e = st.run(s);
  EXPECT_EQ(e.Q, 0.5);
  EXPECT_EQ(e.result, -1);
  EXPECT_EQ(st.c.state.WARNCOUNTS[0].get(), 1);
  EXPECT_EQ(st.c.state.WARNCOUNTS[1].get(), 0);
  EXPECT_EQ(st.c.state.WARNCOUNTS[2].get(), 0);
  const std::string file = st.h.text(kWarnRec);
  EXPECT_EQ(file, bearingRecords(2.75));
  EXPECT_EQ(file,
            "\n"
            "     ** WARNING **  APPARENT FAILURE IN BEARING    ,  PILE GROUP    3\n"
            "                    AX. DISP.=  0.2750E+01 >   0.2000E+01     AX. FORCE=  0.0000E+00\n");
  // The code of the failed iteration still tells how the case ended.
  EXPECT_EQ(st.c.state.IERRCODE.get(), 2);
}

TEST(CapSteppingWarnings, NoConvergedStepLeavesNoWarning) {
  Stepping st(1.0, 0.3);
  Scripted s([&](double, int) {
    evaluate(st.c, HeadWarning::Bearing, 1e38);
    st.c.state.IERRCODE = 2;
    return IterEnd::StepFails;
  });
  const SteppingEnd e = st.run(s);
  EXPECT_EQ(e.result, -1);
  EXPECT_EQ(e.Q, 0.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(st.c.state.WARNCOUNTS[static_cast<std::size_t>(k)].get(), 0);
  EXPECT_EQ(st.h.text(kWarnRec), "");
}

TEST(CapSteppingWarnings, ConvergedLastStepKeepsItsOwnWarnings) {
  Stepping st(0.5, 0.2);
  Scripted s([&](double tcur, int i) {
    evaluate(st.c, HeadWarning::Bearing, tcur + 0.01 * i);
    return IterEnd::Solved;
  });
  const SteppingEnd e = st.run(s);
  EXPECT_EQ(e.result, 1);
  EXPECT_EQ(st.c.state.WARNCOUNTS[0].get(), 1);
  EXPECT_EQ(st.h.text(kWarnRec), bearingRecords(1.02));
}

}  // namespace warnings

}  // namespace
}  // namespace kelmo::test
