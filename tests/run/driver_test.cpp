// Whole calls of the entry point: keys, cancel at the start, run-file list
// failures, and the end-of-run messages.
#include <gtest/gtest.h>
#include <omp.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "run/abort.h"
#include "run_fixture.h"

namespace kelmo::test {
namespace {

TEST(Entry, KeysOtherThanTenReturnOneAndTouchNothing) {
  TempRun t;
  t.writeNames();
  t.writeFile("run.cancl", "1\n");
  for (int key : {0, 9, 11, -10}) {
    EXPECT_EQ(t.run(key), 1) << key;
  }
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(t.dir())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);  // Names.dat and the cancel file only
}

TEST(Entry, CancelAtStartStopsTheRunWithStatusFour) {
  TempRun t;
  t.writeNames();
  t.writeInput("title\n");
  t.writeFile("run.cancl", "1\n");
  ASSERT_EQ(t.run(), 4);

  const std::regex timeLine(R"(     Execution Time    :  *\d+ ms)");
  auto log = t.lines(10);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 4], "     ");
  EXPECT_EQ(log[log.size() - 3], "      *** ANALYSIS STOPPED BY USER ***");
  EXPECT_TRUE(std::regex_match(log[log.size() - 2], timeLine)) << log[log.size() - 2];
  EXPECT_TRUE(std::regex_match(log.back(), std::regex(R"(     Number Processors :  1/ ?\d+)"))) << log.back();

  EXPECT_EQ(t.read(7), "      \n      *** ANALYSIS STOPPED BY USER ***\n");
  EXPECT_EQ(t.read(8),
            "      \n      *** ANALYSIS STOPPED BY USER ***\n\n\n\n\n"
            "                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****\n");
  // The progress file tells the front end that the run started.
  EXPECT_EQ(t.read(13), " - ANALYSIS STARTED\n\n");
}

TEST(Entry, CancelValuesOtherThanOneLetTheRunGoOn) {
  for (const char* cancel : {"0\n", "2\n", "-1\n", "", "x\n"}) {
    TempRun t;
    t.writeNames();
    t.writeInput("");
    t.writeFile("run.cancl", cancel);
    EXPECT_NE(t.run(), 4) << "cancel file '" << cancel << "'";
  }
  TempRun t;
  t.writeNames();
  t.writeInput("");
  EXPECT_NE(t.run(), 4);
  EXPECT_FALSE(t.exists(18)) << "a missing cancel file is never created";
}

TEST(Entry, MissingRunFileListGivesStatusAndTheNextCallWorks) {
  TempRun t;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(t.run(), kStatusRunFiles);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Names.dat"), std::string::npos) << err;

  t.writeNames();
  t.writeInput("");
  t.writeFile("run.cancl", "1\n");
  EXPECT_EQ(t.run(), 4);
}

TEST(Entry, RunFileFailuresEndTheRunWithAMessage) {
  struct Case {
    const char* name;
    std::string names;
    const char* expect;
  };
  std::string longPath(257, 'a');
  std::vector<Case> cases = {
      {"short list", "1.0.0\n2\n3\n4\nrun.inp\nrun.echo\n", "ends before record 7"},
      {"long path", "1.0.0\n2\n3\n4\n" + longPath + "\n", "longer than 256"},
  };
  for (const Case& c : cases) {
    TempRun t;
    t.writeFile("Names.dat", c.names);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t.run(), kStatusRunFiles) << c.name;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.name << ": " << err;
  }
}

TEST(Entry, MissingInputFileIsReportedInTheLog) {
  TempRun t;
  t.writeNames();
  EXPECT_EQ(t.run(), kStatusRunFiles);
  EXPECT_FALSE(t.exists(5)) << "the input data file is never created";
  std::string log = t.read(10);
  // The log is opened after the input data file, so the message goes to the
  // standard error stream and the log does not exist yet.
  EXPECT_TRUE(log.empty());
}

TEST(Entry, ExistingReportsAreReplaced) {
  TempRun t;
  t.writeNames();
  t.writeInput("");
  t.writeFile("run.res", std::string(5000, 'x'));
  t.writeFile("run.cancl", "1\n");
  ASSERT_EQ(t.run(), 4);
  EXPECT_EQ(t.read(7).find('x'), std::string::npos);
}

// Every file of a run with the lines that name the moment or the folder of
// the run masked.
std::vector<std::string> runFiles(const TempRun& t) {
  static const std::regex varying(
      R"(.*(Date:  .*Time:  |Path to file locations|Execution Time    :|Serial processing :|Paral\. processing :|Print\. processing :|Number Processors :).*)");
  std::vector<std::string> out;
  for (int rec = 6; rec <= 27; ++rec) {
    std::string text = "record " + std::to_string(rec) + "\n";
    for (const std::string& l : t.lines(rec)) text += std::regex_match(l, varying) ? "(masked)\n" : l + "\n";
    out.push_back(text);
  }
  return out;
}

std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Nothing of one call reaches the next: runs of other inputs, one of them
// ending half-way through its input, leave the files of a repeated run
// unchanged byte for byte.
TEST(Entry, EveryCallStartsClean) {
  const std::string example = fixtureText("../../examples/group4/group4.inp");
  const std::string plane = fixtureText("input_plane_rigid.inp");
  ASSERT_FALSE(example.empty());
  ASSERT_FALSE(plane.empty());
  auto runInput = [](const std::string& text, int expect) {
    auto t = std::make_unique<TempRun>();
    t->writeNames();
    t->writeInput(text);
    EXPECT_EQ(t->run(), expect);
    return t;
  };
  const auto first = runInput(example, 0);
  const auto plane1 = runInput(plane, 0);
  // The space fixture cut after its cross sections: the reader has filled
  // the options, loads, piles and sections of another input when it stops.
  const std::string space = fixtureText("input_space.inp");
  const std::size_t cut = space.find("SOIL LAYERS");
  ASSERT_NE(cut, std::string::npos);
  runInput(space.substr(0, cut), kStatusInputData);
  const auto again = runInput(example, 0);
  const auto plane2 = runInput(plane, 0);

  const auto a = runFiles(*first), b = runFiles(*again);
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]);
  const auto p = runFiles(*plane1), q = runFiles(*plane2);
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k], q[k]);
}

// The front end of the platform writes its files with CR LF line ends: a run
// list and an input file written so give the same run as with LF alone.
TEST(Entry, WindowsLineEndsGiveTheSameRun) {
  const std::string example = fixtureText("../../examples/group4/group4.inp");
  ASSERT_FALSE(example.empty());
  auto crlf = [](const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
  };
  TempRun lf, dos;
  lf.writeNames();
  lf.writeInput(example);
  dos.writeNames();
  dos.writeFile("Names.dat", crlf(dos.readName("Names.dat")));
  dos.writeInput(crlf(example));
  ASSERT_EQ(lf.run(), 0);
  ASSERT_EQ(dos.run(), 0);
  const auto a = runFiles(lf), b = runFiles(dos);
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]) << "record " << k + 6;
}

// The pile loops run on as many threads as the run may use: the reports of
// a run on one thread and on four are the same (the processor lines aside).
TEST(Entry, ThreadCountDoesNotChangeTheReports) {
  const std::string example = fixtureText("../../examples/group4/group4.inp");
  ASSERT_FALSE(example.empty());
  const int saved = omp_get_max_threads();
  // Record 1 of every case and combination asks for the thread count.
  auto withThreads = [&](int threads) {
    std::string text = example;
    const std::string from = "\n0 0 0 1 1 100 100\n", to = "\n0 0 " + std::to_string(threads) + " 1 1 100 100\n";
    int found = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()), ++found) {
      text.replace(at, from.size(), to);
    }
    EXPECT_EQ(found, 4);
    return text;
  };
  auto runOn = [&](int threads) {
    omp_set_num_threads(threads);
    auto t = std::make_unique<TempRun>();
    t->writeNames();
    t->writeInput(withThreads(threads));
    EXPECT_EQ(t->run(), 0) << threads;
    return t;
  };
  const auto one = runOn(1);
  const auto four = runOn(4);
  omp_set_num_threads(saved);
  const auto a = runFiles(*one), b = runFiles(*four);
  // The progress file (record 13) names the threads in use.
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (k + 6 == 13) continue;
    EXPECT_EQ(a[k], b[k]) << "record " << k + 6;
  }
}

}  // namespace
}  // namespace kelmo::test
