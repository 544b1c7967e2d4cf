// Whole calls of the entry point: keys, cancel at the start, run-file list
// failures, and the end-of-run messages.
#include <gtest/gtest.h>
#include <omp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "run/abort.h"
#include "run/run_fixture.h"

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

  // Milliseconds, or seconds and milliseconds on a slow or loaded machine.
  const std::regex timeLine(R"(     Execution Time    :  *\d+( sec  *\d+)? ms)");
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
  // A pipe in its place is not read: the run neither waits for a writer nor
  // stops. (Named pipes: POSIX only.)
  if (kWindows) return;
  TempRun p;
  p.writeNames();
  p.writeInput("");
  ASSERT_EQ(makeFifo(p.path(18)), 0);
  EXPECT_EQ(p.run(), kStatusInputData);
  EXPECT_EQ(std::filesystem::status(p.path(18)).type(), std::filesystem::file_type::fifo);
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

std::string fixtureText(const std::string& name);

// Input that could hold the run or grow its memory without bound ends it
// with a message: a run file that is not a regular file is refused when
// opened, never read; an overlong line or a NUL character in the input data
// file is an input error with its line. A cancel file that is a pipe is
// passed over like one that cannot be opened.
TEST(Entry, UnboundedInputIsRefused) {
  struct Case {
    const char* name;
    int status;
    const char* message;  // on standard error (before the log is open) or in the log
  };
  const Case cases[] = {
      {"device", kStatusRunFiles, "cannot open the input data file '/dev/zero' (record 5 of Names.dat): not a regular file"},
      {"pipe", kStatusRunFiles, "(record 5 of Names.dat): not a regular file"},
      {"long line", kStatusInputData, "input data file, line 3: the line is longer than 65536 characters"},
      {"NUL", kStatusInputData, "input data file, line 2: the line holds a NUL character"},
  };
  for (const Case& cs : cases) {
    TempRun t;
    const std::string name = cs.name;
    if (name == "device") {
      if (!haveDevice("/dev/zero")) continue;
      t.writeNames("1.0.0", {{5, "/dev/zero"}});
    } else if (name == "pipe") {
      if (kWindows) continue;  // named pipes: POSIX only
      ASSERT_EQ(makeFifo(t.path(5)), 0);
      t.writeNames();
    } else {
      t.writeNames();
      t.writeInput(name == "NUL" ? std::string("TITLE 1\nTITLE") + '\0' + "\n"
                                 : "TITLE 1\nTITLE 2\n" + std::string(100000, ' ') + "\n");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t.run(), cs.status) << cs.name;
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string where = cs.status == kStatusRunFiles ? err : t.read(10);
    EXPECT_NE(where.find(cs.message), std::string::npos) << cs.name << ":\n" << where;
  }

  if (kWindows) return;  // named pipes: POSIX only
  TempRun t;
  t.writeNames();
  t.writeInput("");
  ASSERT_EQ(makeFifo(t.path(18)), 0);
  EXPECT_EQ(t.run(), kStatusInputData);  // the empty input, not a stop
}


// A report that cannot be written ends the run with its own status and a
// message naming the file: in the log, or on the standard error stream when
// the log itself cannot be written. The run does not claim success.
TEST(Entry, AFileThatCannotBeWrittenEndsTheRunWithItsStatus) {
  if (!haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string example = fixtureText("../../examples/group4/group4.inp");
  ASSERT_FALSE(example.empty());
  const std::string noSpace = std::strerror(ENOSPC);
  struct Case {
    int record;
    const char* label;
  } cases[] = {{6, "echo report"},  {7, "results report"},  {8, "summary report"},
               {9, "curves file"},  {10, "log"},             {12, "graph-data file"},
               {14, "axial and torsional curve report"},      {23, "load-transfer detail"}};
  for (const Case& cs : cases) {
    TempRun t;
    t.writeNames("1.0.0", {{cs.record, "/dev/full"}});
    t.writeInput(example);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t.run(), kStatusWriteFailed) << cs.label;
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string message = std::string("cannot write the ") + cs.label + " '/dev/full': " + noSpace;
    const auto log = t.lines(10);
    if (cs.record == 10) {
      EXPECT_NE(err.find("kelmo: " + message), std::string::npos) << err;
      continue;
    }
    EXPECT_EQ(err, "") << cs.label;
    ASSERT_GE(log.size(), 7u) << cs.label;
    const std::vector<std::string> tail(log.end() - 7, log.end() - 2);
    EXPECT_EQ(tail, (std::vector<std::string>{"    **** FATAL ERROR ****", "    " + message, "     ",
                                              "     * ERROR IN ANALYSIS *",
                                              "     A REPORT OR RUN FILE COULD NOT BE WRITTEN"}))
        << cs.label;
  }

  // The progress file is the one file whose failures are passed over.
  TempRun t;
  t.writeNames("1.0.0", {{13, "/dev/full"}});
  t.writeInput(example);
  EXPECT_EQ(t.run(), 0);
}

// Every file of a run with the lines that name the moment or the folder of
// the run masked.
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

// The text reports end every line as the system's text files do: in CR LF
// on Windows, in LF alone on POSIX (the other tests read them with LF ends).
TEST(Entry, TextReportsEndTheirLinesAsTheSystemDoes) {
  const std::string example = fixtureText("../../examples/group4/group4.inp");
  ASSERT_FALSE(example.empty());
  TempRun t;
  t.writeNames();
  t.writeInput(example);
  ASSERT_EQ(t.run(), 0);
  // The echo, results and summary reports, the curves file, the log, the
  // status lines, the graph data and the progress file.
  for (int rec : {6, 7, 8, 9, 10, 11, 12, 13}) {
    const std::string bytes = t.readBytes(t.path(rec).filename().string());
    ASSERT_FALSE(bytes.empty()) << "record " << rec;
    EXPECT_EQ(bytes.back(), '\n') << "record " << rec;
    std::size_t lines = 0, crlf = 0, cr = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      if (bytes[k] == '\r') ++cr;
      if (bytes[k] != '\n') continue;
      ++lines;
      if (k > 0 && bytes[k - 1] == '\r') ++crlf;
    }
    EXPECT_EQ(crlf, kWindows ? lines : 0u) << "record " << rec;
    EXPECT_EQ(cr, crlf) << "record " << rec << ": a CR that does not end a line";
  }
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
  expectSameRunFiles(*one, *four);
}

}  // namespace
}  // namespace kelmo::test
