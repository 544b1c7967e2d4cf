// The engine as a guest in a host's process: the library loaded by its path
// as a front end loads it, called from a host that set a decimal-comma
// locale, floating-point traps or another rounding mode, or that calls it
// from two threads at once. None of that may change a report, and the host
// finds its own settings again after the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/decimal_comma.h"
#include "run/run_fixture.h"
#include "support/host_env.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;
using test::TempRun;

fs::path examplesDir() { return fs::path(KELMO_TEST_DATA) / ".." / ".." / "examples"; }

// The bundled examples' inputs (examples/<folder>/<name>.inp), by folder.
std::vector<std::string> exampleNames() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& d : fs::directory_iterator(examplesDir(), ec))
    if (d.is_directory() && fs::exists(d.path() / (d.path().filename().string() + ".inp")))
      out.push_back(d.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

fs::path exampleInput(const std::string& name) { return examplesDir() / name / (name + ".inp"); }

const test::HostLibrary& library() {
  static const test::HostLibrary lib(KELMO_LIB);
  return lib;
}

// IKELMO(10) in the run's folder, as the host's current folder.
int runIn(const TempRun& t) {
  const fs::path old = fs::current_path();
  fs::current_path(t.dir());
  const int status = library().IKELMO(10);
  fs::current_path(old);
  return status;
}

TempRun& prepared(TempRun& t, const std::string& input) {
  t.writeNames();
  t.copyInput(input);
  return t;
}

// Every file a run left in its folder (the cap model's files too), but the
// input and Names.dat, as text with LF line ends and with the lines that
// vary from run to run masked: date and time, the folder, the timing block.
std::map<std::string, std::string> runFolder(const TempRun& t) {
  static const std::regex varying(
      R"(.*(Date:  .*Time:  |Path to file locations|Execution Time    :|Serial processing :|Paral\. processing :|Print\. processing :|Number Processors :).*)");
  std::map<std::string, std::string> out;
  for (const auto& f : fs::directory_iterator(t.dir())) {
    const std::string name = f.path().filename().string();
    if (!f.is_regular_file() || name == "run.inp" || name == "Names.dat") continue;
    std::string text;
    for (const std::string& l : test::splitLines(t.readName(name))) {
      // The regex only where it may match: std::regex recurses per character,
      // and the cap model's unformatted files hold long "lines".
      const bool maybe = l.size() < 400 && (l.find("Date:") != std::string::npos || l.find("Path to") != std::string::npos ||
                                            l.find("Time") != std::string::npos || l.find("processing") != std::string::npos ||
                                            l.find("Processors") != std::string::npos);
      text += maybe && std::regex_match(l, varying) ? "(masked)\n" : l + "\n";
    }
    out[name] = text;
  }
  return out;
}

void expectSameRun(const TempRun& expected, const TempRun& actual, const std::string& what) {
  const auto a = runFolder(expected), b = runFolder(actual);
  std::vector<std::string> namesA, namesB;
  for (const auto& [name, text] : a) namesA.push_back(name);
  for (const auto& [name, text] : b) namesB.push_back(name);
  ASSERT_EQ(namesA, namesB) << what << ": not the same files";
  for (const auto& [name, text] : a) EXPECT_EQ(text, b.at(name)) << what << ": " << name;
}

// --- The host's locale and floating-point settings ----------------------------

class HostSettings : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ASSERT_TRUE(library().ok()) << KELMO_LIB << ": " << library().error(); }
};

TEST_P(HostSettings, DecimalCommaLocaleChangesNoReport) {
  const std::string input = exampleInput(GetParam()).string();
  TempRun reference, host;
  ASSERT_EQ(runIn(prepared(reference, input)), 0);
  prepared(host, input);
  {
    KELMO_DECIMAL_COMMA_LOCALE(locale, test::LocaleScope::AlsoCxxGlobal);
    const std::string before = test::hostLocaleState();
    ASSERT_NE(before.find("decimal point ','"), std::string::npos) << before;
    EXPECT_EQ(runIn(host), 0);
    EXPECT_EQ(test::hostLocaleState(), before) << "the run changed the host's locale";
  }
  expectSameRun(reference, host, std::string("a host in ") + test::kDecimalCommaLocale);
}

#if KELMO_TEST_X86
TEST_P(HostSettings, TrapsAndUpwardRoundingChangeNoReport) {
  const std::string input = exampleInput(GetParam()).string();
  TempRun reference, traps, upward;
  ASSERT_EQ(runIn(prepared(reference, input)), 0);
  prepared(traps, input);
  prepared(upward, input);
  {
    const test::HostFpSettings host(true, false);
    const int status = runIn(traps);
    const test::FpControl after = test::readFpControl();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(after, host.set()) << "the run changed the host's floating-point settings";
  }
  {
    const test::HostFpSettings host(false, true);
    const int status = runIn(upward);
    const test::FpControl after = test::readFpControl();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(after, host.set()) << "the run changed the host's floating-point settings";
  }
  expectSameRun(reference, traps, "a host with traps on");
  expectSameRun(reference, upward, "a host rounding upward");
}
#endif

INSTANTIATE_TEST_SUITE_P(Examples, HostSettings, ::testing::ValuesIn(exampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

#if KELMO_TEST_X86
// A value refused at input whose message text takes all seventeen digits:
// its shorter texts read back past the largest double. Refused, not a trap.
TEST(HostFloatingPoint, HugeValueRefusedUnderTraps) {
  ASSERT_TRUE(library().ok()) << library().error();
  TempRun t;
  t.writeNames();
  t.writeInput(test::editedFixture(
      "input_space_rigid.inp", {{147, "110 500 0 0 0 0.02 0.5 400 9000", "110 1.7976931348623157E308 0 0 0 0.02 0.5 400 9000"}}));
  int status = -1;
  test::FpControl after, set;
  {
    const test::HostFpSettings host(true, false);
    set = host.set();
    status = runIn(t);
    after = test::readFpControl();
  }
  EXPECT_EQ(status, kStatusInputData);
  EXPECT_EQ(after, set);
  EXPECT_NE(t.read(10).find("property 2 1.7976931348623157e+308 exceeds the bound"), std::string::npos) << t.read(10);
}
#endif

// --- Two calls at once ----------------------------------------------------------

// Two threads of one host call IKELMO(10) in one folder, the second together
// with the first or once the first has begun its log: one runs, the other
// returns 40 at once and touches no file, and the folder holds one run.
TEST(HostThreads, SecondCallWhileOneRunsReturns40) {
  ASSERT_TRUE(library().ok()) << library().error();
  const std::string input = std::string(KELMO_TEST_DATA) + "/group100_space.inp";
  TempRun lone;
  ASSERT_EQ(runIn(prepared(lone, input)), 0);

  for (const bool together : {true, false}) {
    SCOPED_TRACE(together ? "the second call together with the first" : "the second call once the first has begun");
    TempRun t;
    prepared(t, input);
    const fs::path old = fs::current_path();
    fs::current_path(t.dir());
    std::atomic<int> ready{0};
    std::atomic<bool> go{false}, firstReturned{false}, secondAfterFirst{false};
    int first = -1, second = -1;
    std::thread a([&] {
      ++ready;
      while (!go) std::this_thread::yield();
      first = library().IKELMO(10);
      firstReturned = true;
    });
    std::thread b([&] {
      ++ready;
      while (!go) std::this_thread::yield();
      if (!together) {
        // The first call has the folder once its log is there.
        while (!firstReturned && !fs::exists(t.path(10))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        secondAfterFirst = firstReturned.load();
      }
      second = library().IKELMO(10);
    });
    while (ready < 2) std::this_thread::yield();
    go = true;
    a.join();
    b.join();
    fs::current_path(old);
    // A first run that ended before the second began leaves nothing to test
    // (a 100-pile run takes far longer than the wait for its log).
    if (secondAfterFirst) continue;
    EXPECT_EQ(std::min(first, second), 0);
    EXPECT_EQ(std::max(first, second), kStatusRunFiles);
    expectSameRun(lone, t, "two calls at once");
    EXPECT_EQ(test::count(t.read(10), "ANALYSIS COMPLETED"), test::count(lone.read(10), "ANALYSIS COMPLETED"));
  }
  // The engine is free again.
  TempRun after;
  EXPECT_EQ(runIn(prepared(after, exampleInput("group4").string())), 0);
}

}  // namespace
}  // namespace kelmo
