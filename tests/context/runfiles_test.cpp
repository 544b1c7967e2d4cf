// The run files that their users open during the analysis: the estimation
// records (records 15, 16), the pile-extremes scratch (17), the
// equivalent-stiffness file (19), the stiffness listing (20) and the warning
// scratch (21). One that cannot be opened or cannot be written ends the run
// with the write-failure status and one message naming the file, and no file
// is read back that this run did not write whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "writers/pilesummary.h"
#include "run/abort.h"
#include "run/decimal_comma.h"
#include "run/hand_context.h"
#include "context/stages.h"
#include "main/driver.h"
#include "run/tables.h"
#include "run/run_fixture.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kLogRec = 10;
constexpr const char* kFatal = "    **** FATAL ERROR ****";

std::string dataText(const std::string& name) {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The inputs that reach each file: the example (pile extremes, equivalent
// stiffness, warning scratch, every case of a space run), the example under
// ten times its dead load (piles that warn, so the warning scratch takes
// records), the plane level-point estimation fixture (equivalent stiffness
// read back, stiffness listing) and the same as a flexibility estimation
// (records 15 and 16).
enum class Input { kExample, kHeavyExample, kLevelPoints, kFlexibility };

std::string inputText(Input in) {
  switch (in) {
    case Input::kExample: return dataText("../../examples/group4/group4.inp");
    case Input::kHeavyExample:
      return replacedOnce(dataText("../../examples/group4/group4.inp"), "\n400000 0 0 0 0 0 0 0 0\n",
                          "\n4000000 0 0 0 0 0 0 0 0\n");
    case Input::kLevelPoints: return dataText("plane_est.inp");
    case Input::kFlexibility: {
      std::string t = replacedOnce(dataText("plane_est.inp"), "\n1 11 0 0 0 0 1 0\n", "\n1 1 1 0 0 0 1 0\n");
      return replacedOnce(t, "\n14\n0.5\n1.0\n1\n2\n0\n0.005\n0\n0\n0\n0\n1\n6\n0\n0\n", "\n2\n0.5\n1.0\n");
    }
  }
  return {};
}

// A folder in the file's place cannot be opened (also by a privileged user,
// for whom a read-only file can); /dev/full opens but takes no byte.
enum class Broken { kFolder, kFullDevice };

struct LaterFileCase {
  int record;
  const char* label;
  Input input;
  Broken how;
};

void PrintTo(const LaterFileCase& k, std::ostream* os) {
  *os << "record " << k.record << " (" << k.label << "), " << (k.how == Broken::kFolder ? "a folder" : "/dev/full");
}

std::string caseName(const ::testing::TestParamInfo<LaterFileCase>& info) {
  const LaterFileCase& k = info.param;
  const char* in[] = {"Example", "HeavyExample", "LevelPoints", "Flexibility"};
  return "Record" + std::to_string(k.record) + (k.how == Broken::kFolder ? "Folder" : "FullDevice") +
         in[static_cast<int>(k.input)];
}

// The messages of the "**** FATAL ERROR ****" blocks of a log.
std::vector<std::string> fatalMessages(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < log.size(); ++i)
    if (log[i] == kFatal) out.push_back(log[i + 1]);
  return out;
}

class LaterRunFile : public ::testing::TestWithParam<LaterFileCase> {};

TEST_P(LaterRunFile, EndsTheRunWithItsStatusAndOneMessage) {
  const LaterFileCase& k = GetParam();
  if (k.how == Broken::kFullDevice && !haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempRun t;
  std::string message;
  if (k.how == Broken::kFolder) {
    t.writeNames();
    std::filesystem::create_directory(t.path(k.record));
    message = std::string("cannot open the ") + k.label + " '" + t.path(k.record).filename().string() +
              "' (record " + std::to_string(k.record) + " of Names.dat): not a regular file";
  } else {
    t.writeNames("1.0.0", {{k.record, "/dev/full"}});
    message = std::string("cannot write the ") + k.label + " '/dev/full': " + std::strerror(ENOSPC);
  }
  t.writeInput(inputText(k.input));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(t.run(), kStatusWriteFailed);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  const auto log = t.lines(kLogRec);
  // The real cause alone: nothing read back from the file follows it.
  EXPECT_EQ(fatalMessages(log), std::vector<std::string>{"    " + message});
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end() - 2),
            (std::vector<std::string>{"     * ERROR IN ANALYSIS *", "     A REPORT OR RUN FILE COULD NOT BE WRITTEN"}));
  EXPECT_EQ(t.read(kLogRec).find("ANALYSIS COMPLETED\n     Execution"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterRunFile,
    ::testing::Values(LaterFileCase{15, "flexibility records", Input::kFlexibility, Broken::kFolder},
                      LaterFileCase{15, "flexibility records", Input::kFlexibility, Broken::kFullDevice},
                      LaterFileCase{16, "flexibility points", Input::kFlexibility, Broken::kFolder},
                      LaterFileCase{16, "flexibility points", Input::kFlexibility, Broken::kFullDevice},
                      LaterFileCase{17, "pile-extremes scratch", Input::kExample, Broken::kFolder},
                      LaterFileCase{17, "pile-extremes scratch", Input::kExample, Broken::kFullDevice},
                      LaterFileCase{17, "pile-extremes scratch", Input::kLevelPoints, Broken::kFullDevice},
                      LaterFileCase{19, "equivalent-stiffness file", Input::kExample, Broken::kFolder},
                      LaterFileCase{19, "equivalent-stiffness file", Input::kLevelPoints, Broken::kFolder},
                      LaterFileCase{19, "equivalent-stiffness file", Input::kLevelPoints, Broken::kFullDevice},
                      LaterFileCase{20, "stiffness listing", Input::kLevelPoints, Broken::kFolder},
                      LaterFileCase{20, "stiffness listing", Input::kLevelPoints, Broken::kFullDevice},
                      LaterFileCase{21, "warning scratch", Input::kExample, Broken::kFolder},
                      LaterFileCase{21, "warning scratch", Input::kHeavyExample, Broken::kFullDevice}),
    caseName);

// The units read back, each with its record and label.
struct ReadBack {
  int unit;
  int record;
  const char* label;
};
constexpr ReadBack kReadBack[] = {
    {unit::kEstDof, 15, "flexibility records"},   {unit::kEstPoints, 16, "flexibility points"},
    {unit::kExtremes, 17, "pile-extremes scratch"}, {unit::kEqStiff, 19, "equivalent-stiffness file"},
    {unit::kWarnings, 21, "warning scratch"},
};

void setPath(RunContext& c, int record, const std::string& path) {
  c.files.path[static_cast<std::size_t>(record - 5)] = path;
}

// Each read-back file is read only when this run wrote it whole: one written
// on a regular file passes; one never opened by the run (an earlier run's file
// in its place) is an engine fault; one whose writes failed ends with its own
// write failure; a device that took the records cannot give them back.
TEST(RunFileReadBack, OnlyAFileThisRunWroteWholeIsReadBack) {
  enum class State { kWritten, kNeverOpened, kFullDevice, kNullDevice };
  struct Case {
    State state;
    int status;  // 0: read back
    const char* fragment;
  };
  const Case cases[] = {
      {State::kWritten, 0, ""},
      {State::kNeverOpened, kStatusInternal, " is read back but was not written by this run"},
      {State::kFullDevice, kStatusWriteFailed, "cannot write the "},
      {State::kNullDevice, kStatusRunFiles, "cannot read back the "},
  };
  for (const ReadBack& rb : kReadBack) {
    for (const Case& k : cases) {
      if (k.state == State::kFullDevice && !haveDevice("/dev/full")) continue;
      if (k.state == State::kNullDevice && !haveDevice("/dev/null")) continue;
      SCOPED_TRACE(std::string(rb.label) + ", case " + std::to_string(static_cast<int>(k.state)));
      HandContext h;
      RunContext& c = *h.c;
      h.t.writeFile(h.t.path(rb.record).filename().string(), "an earlier run's records\n");
      if (k.state == State::kFullDevice) setPath(c, rb.record, "/dev/full");
      if (k.state == State::kNullDevice) setPath(c, rb.record, "/dev/null");
      if (k.state != State::kNeverOpened) {
        openRunFile(c, rb.unit);
        c.units[rb.unit].line("this run's record");
      }
      try {
        closeForReadBack(c, rb.unit);
        EXPECT_EQ(k.status, 0);
        EXPECT_EQ(h.t.read(rb.record), "this run's record\n");
      } catch (const RunAbort& e) {
        EXPECT_EQ(e.status(), k.status) << e.what();
        const std::string what = e.what();
        EXPECT_NE(what.find(k.fragment), std::string::npos) << what;
        EXPECT_NE(what.find(rb.label), std::string::npos) << what;
        if (k.state == State::kNeverOpened || k.state == State::kNullDevice) {
          EXPECT_NE(what.find("(record " + std::to_string(rb.record) + " of Names.dat)"), std::string::npos) << what;
        }
        if (k.state == State::kFullDevice) {
          EXPECT_EQ(what, std::string("cannot write the ") + rb.label + " '/dev/full': " + std::strerror(ENOSPC));
          EXPECT_TRUE(c.units.failures().contains(what));
        }
      }
    }
  }
}

// A run file that cannot be opened is a write failure of the run, kept with
// the others, and ends the step at once.
TEST(RunFileReadBack, AFileThatCannotBeOpenedEndsTheStep) {
  for (const ReadBack& rb : kReadBack) {
    HandContext h;
    RunContext& c = *h.c;
    std::filesystem::create_directory(h.t.path(rb.record));
    const std::string message = std::string("cannot open the ") + rb.label + " '" + h.t.path(rb.record).string() +
                                "' (record " + std::to_string(rb.record) + " of Names.dat): not a regular file";
    try {
      openRunFile(c, rb.unit);
      ADD_FAILURE() << rb.label << " opened on a folder";
    } catch (const RunAbort& e) {
      EXPECT_EQ(e.status(), kStatusWriteFailed);
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_TRUE(c.units.failures().contains(message)) << rb.label;
    EXPECT_FALSE(c.units[rb.unit].isOpen());
  }
}

// An earlier run's pile-extremes records in the scratch file's place are
// never printed: a summary table whose records this run did not write ends
// with an engine fault before any row.
TEST(RunFileReadBack, SummaryTablesNeverReadAnEarlierRunsRecords) {
  HandContext h({kSummaryRec});
  RunContext& c = *h.c;
  c.state.NPILES = 1;
  h.t.writeFile(h.t.path(17).filename().string(), "        1  0.98765E+00  EARLIER RUN\n");
  PrintFlags flags{};
  try {
    PILETOPTAB(c, 3, 2, flags);
    ADD_FAILURE() << "an earlier run's records were read";
  } catch (const RunAbort& e) {
    EXPECT_EQ(e.status(), kStatusInternal);
    EXPECT_NE(std::string(e.what()).find("pile-extremes scratch"), std::string::npos) << e.what();
  }
  EXPECT_EQ(h.text(kSummaryRec).find("0.98765"), std::string::npos);
}

// A stage that fails after a write failed reports the write failure first (a
// full disk leaves a scratch file short, and reading it back then fails): the
// status is the write failure's, and a message that is the write failure
// itself is not repeated.
TEST(RunStage, AWriteFailureComesBeforeTheAbortItCaused) {
  if (!haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string noSpace = std::strerror(ENOSPC);
  {
    HandContext h({kLogRec});
    RunContext& c = *h.c;
    RunStatus status(0);
    runStage(c, status, [&] {
      c.units[unit::kGraph].open("/dev/full", UnitMode::Write, "graph-data file");
      c.units[unit::kGraph].line("a row");
      runAbort(kStatusInternal, "PILETOPTAB: pile-extremes scratch file run.extr, pile entry 1, record 1: missing");
    });
    EXPECT_EQ(status.get(), kStatusWriteFailed);
    EXPECT_EQ(h.text(kLogRec), std::string(kFatal) + "\n    cannot write the graph-data file '/dev/full': " + noSpace +
                                   "\n" + kFatal +
                                   "\n    PILETOPTAB: pile-extremes scratch file run.extr, pile entry 1, record 1: "
                                   "missing\n");
  }
  {
    HandContext h({kLogRec});
    RunContext& c = *h.c;
    setPath(c, 17, "/dev/full");
    RunStatus status(0);
    runStage(c, status, [&] {
      openRunFile(c, unit::kExtremes);
      c.units[unit::kExtremes].line("a record");
      closeForReadBack(c, unit::kExtremes);
    });
    EXPECT_EQ(status.get(), kStatusWriteFailed);
    EXPECT_EQ(h.text(kLogRec),
              std::string(kFatal) + "\n    cannot write the pile-extremes scratch '/dev/full': " + noSpace + "\n");
  }
}

// A system error thrown inside a stage (a file-system call) is an internal
// error whose reason reads in the C locale's words, whatever language the
// host's locale speaks.
TEST(RunStage, ASystemErrorGivesItsReasonInTheCLocalesWords) {
  const std::string reason = std::strerror(ENOENT);  // the test runs in the C locale
  HandContext h({kLogRec});
  RunContext& c = *h.c;
  RunStatus status(0);
  {
    KELMO_DECIMAL_COMMA_LOCALE(locale, LocaleScope::CLibrary);
    runStage(c, status, [] {
      throw std::filesystem::filesystem_error("cannot look at the folder", "gone",
                                              std::make_error_code(std::errc::no_such_file_or_directory));
    });
  }
  EXPECT_EQ(status.get(), kStatusInternal);
  const std::string log = h.text(kLogRec);
  EXPECT_NE(log.find("internal error: filesystem error: cannot look at the folder: " + reason), std::string::npos)
      << log;
}

// A run never leaves an earlier run's outcome beside its own reports: the
// log and the status-line file are begun before any report is emptied. A
// second run of a completed example meets a run file it cannot open (a
// folder, or a pipe that is refused without waiting for a reader) in the
// place of the log, the status-line file or the first report, and ends while
// its files are opened, as a run killed there would. Then either every report
// of the first run is still there byte for byte, or neither the log nor the
// status-line file still says "ANALYSIS COMPLETED".
TEST(RunFilesOpening, NoEarlierOutcomeBesideEmptiedReports) {
  enum class Blocker { kFolder, kPipe };
  struct Case {
    int record;
    Blocker how;
    bool reportsKept;  // the run ends before any report is emptied
  };
  const Case cases[] = {
      {kLogRec, Blocker::kFolder, true}, {kLogRec, Blocker::kPipe, true}, {11, Blocker::kFolder, true},
      {11, Blocker::kPipe, true},       {6, Blocker::kFolder, false},     {7, Blocker::kPipe, false},
  };
  // The reports and scratch files of a run: every record but the input, the
  // log, the status-line file, the progress and cancel files and the
  // moment-curvature file.
  std::vector<int> reports;
  for (int rec = 6; rec <= 26; ++rec)
    if (rec != kLogRec && rec != 11 && rec != 13 && rec != 18) reports.push_back(rec);
  const std::string completed = "ANALYSIS COMPLETED";

  for (const Case& k : cases) {
    SCOPED_TRACE("record " + std::to_string(k.record) + (k.how == Blocker::kFolder ? ", a folder" : ", a pipe"));
    if (kWindows && k.how == Blocker::kPipe) continue;  // named pipes: POSIX only
    TempRun t;
    t.writeNames();
    t.writeInput(inputText(Input::kExample));
    ASSERT_EQ(t.run(), 0);
    ASSERT_NE(t.read(kLogRec).find(completed), std::string::npos);
    ASSERT_NE(t.read(11).find(completed), std::string::npos);
    std::vector<std::string> before;
    for (int rec : reports) before.push_back(t.read(rec));
    ASSERT_GT(before[1].size(), 1000u);  // the results report

    std::filesystem::remove(t.path(k.record));
    if (k.how == Blocker::kFolder)
      std::filesystem::create_directory(t.path(k.record));
    else
      ASSERT_EQ(makeFifo(t.path(k.record)), 0) << std::strerror(errno);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t.run(), kStatusRunFiles);
    const std::string err = ::testing::internal::GetCapturedStderr();

    bool kept = true;
    for (std::size_t i = 0; i < reports.size(); ++i) kept = kept && t.read(reports[i]) == before[i];
    EXPECT_EQ(kept, k.reportsKept);
    if (!kept) {
      for (int rec : {kLogRec, 11}) {
        if (rec != k.record) {
          EXPECT_EQ(t.read(rec).find(completed), std::string::npos) << "record " << rec;
        }
      }
    }
    // The refusal names the file, in the log when it is open, else on the
    // standard error stream.
    const std::string named = "(record " + std::to_string(k.record) + " of Names.dat): not a regular file";
    if (k.record == kLogRec)
      EXPECT_NE(err.find(named), std::string::npos) << err;
    else
      EXPECT_NE(t.read(kLogRec).find(named), std::string::npos) << t.read(kLogRec);
  }
}

// The names a run may write but opens only later, if at all: records 15, 16,
// 17, 19, 20, 21, the plot file (24) and the cap model's files in the run
// folder. The file of an earlier run under such a name is removed once the
// log and the status-line file are begun; the run writes again those it uses.
constexpr int kLaterRecords[] = {15, 16, 17, 19, 20, 21, 24};
constexpr const char* kCapModelFiles[] = {"kslab.dat",        "fecap-key.dat",   "fecap-deck.dat", "fecap-listing.out",
                                          "fecap-result.out", "fecap-steps.out", "fecap-trace.out", "fort2",
                                          "fort3",            "fort4"};
constexpr const char* kStale = "FILE OF AN EARLIER RUN\n";

void writeStaleFiles(const TempRun& t) {
  for (int rec : kLaterRecords) t.writeFile(t.path(rec).filename().string(), kStale);
  for (const char* name : kCapModelFiles) t.writeFile(name, kStale);
}

// A run that stops on its input, and one that solves its cases with a rigid
// cap, leave no earlier file under these names: each is absent or holds
// this run's content.
TEST(StaleRunFiles, NoEarlierFileIsLeftUnderTheNamesARunMayWrite) {
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::vector<int> written;  // records this run writes again
  };
  const Case cases[] = {
      {"input error", "A TITLE\nnot an input\n", kStatusInputData, {}},
      {"rigid cap", inputText(Input::kExample), 0, {17, 19, 20, 21, 24}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempRun t;
    t.writeNames();
    t.writeInput(k.input);
    writeStaleFiles(t);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t.run(), k.status);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (int rec : kLaterRecords) {
      const bool written = std::find(k.written.begin(), k.written.end(), rec) != k.written.end();
      EXPECT_EQ(t.exists(rec), written) << "record " << rec;
      EXPECT_EQ(t.read(rec).find(kStale), std::string::npos) << "record " << rec;
    }
    for (const char* name : kCapModelFiles) EXPECT_FALSE(std::filesystem::exists(t.dir() / name)) << name;
  }
}

// Only a file under such a name is removed, never a device or a folder (a
// step that writes there refuses the folder); a link is removed whatever it
// points to (a loop too). A record that names the input, or a file another
// record names, ends the run before anything is written, with the run-file
// status and the message on the error stream; a pipe ends it with the
// write-failure status and a message naming it.
TEST(StaleRunFiles, WhatIsRemovedAndWhatEndsTheRun) {
  enum class Place { kInputRecord, kLogRecord, kNullDevice, kFolder, kPipe, kLinkLoop };
  struct Case {
    Place place;
    int record;        // of Names.dat, or 0: the cap model's file `name`
    const char* name;  // the file in the run folder
    int status;
    const char* message;  // the fatal error of the log, or of the error stream before the log is begun
  };
  const Case cases[] = {
      {Place::kInputRecord, 15, "run.inp", kStatusRunFiles,
       "cannot write the flexibility records 'run.inp' (record 15 of Names.dat): it is the input data file "
       "'run.inp' (record 5 of Names.dat), which the run reads"},
      {Place::kLogRecord, 16, "run.log", kStatusRunFiles,
       "cannot write the flexibility points 'run.log' (record 16 of Names.dat): it is also the log 'run.log' "
       "(record 10 of Names.dat)"},
      {Place::kNullDevice, 16, "/dev/null", 0, nullptr},
      {Place::kFolder, 0, "fecap-result.out", 0, nullptr},
      {Place::kPipe, 0, "fecap-key.dat", kStatusWriteFailed,
       "cannot open the cap model's file 'fecap-key.dat': not a regular file"},
      {Place::kPipe, 15, "run.est1", kStatusWriteFailed,
       "cannot open the flexibility records 'run.est1' (record 15 of Names.dat): not a regular file"},
      {Place::kLinkLoop, 20, "run.stiff", 0, nullptr},
  };
  const std::string example = inputText(Input::kExample);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Devices, named pipes and symbolic links: POSIX only.
    if (kWindows && (k.place == Place::kNullDevice || k.place == Place::kPipe || k.place == Place::kLinkLoop)) continue;
    TempRun t;
    const std::filesystem::path at = t.dir() / k.name;
    switch (k.place) {
      case Place::kInputRecord:
      case Place::kLogRecord:
      case Place::kNullDevice: t.writeNames("1.0.0", {{k.record, k.name}}); break;
      default: t.writeNames();
    }
    t.writeInput(example);
    if (k.place == Place::kLogRecord) t.writeFile(k.name, kStale);
    if (k.place == Place::kFolder) std::filesystem::create_directory(at);
    if (k.place == Place::kPipe) {
      ASSERT_EQ(makeFifo(at), 0) << std::strerror(errno);
    }
    if (k.place == Place::kLinkLoop) std::filesystem::create_symlink(k.name, at);
    const bool beforeTheLog = k.status == kStatusRunFiles;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t.run(), k.status);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (beforeTheLog) {
      EXPECT_EQ(err, std::string("kelmo: ") + k.message + "\n");
      EXPECT_EQ(t.read(5), example);  // the input is kept
      if (k.place == Place::kLogRecord) {
        EXPECT_EQ(t.read(10), kStale);  // nothing is written
      }
      continue;
    }
    EXPECT_EQ(err, "");
    if (k.message == nullptr) {
      EXPECT_NE(t.read(10).find("ANALYSIS COMPLETED"), std::string::npos);
    } else {
      EXPECT_EQ(fatalMessages(t.lines(10)), std::vector<std::string>{std::string("    ") + k.message});
    }
    // Refused or left, not removed; a link loop removed (and the file written anew).
    if (k.place == Place::kLinkLoop) {
      EXPECT_FALSE(std::filesystem::is_symlink(at));
    } else {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(at)));
    }
  }
}

}  // namespace
}  // namespace kelmo::test
