// Checked writes of the unit table: a failed write, flush or close is kept
// once with the file it concerns, and an output path that would block the
// run is refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "run/units.h"
#include "run_fixture.h"
#include "decimal_comma.h"

namespace kelmo::test {
namespace {

bool haveDevFull() { return haveDevice("/dev/full"); }

TEST(UnitWrites, AFullDeviceFailsEveryModeAndNamesTheFile) {
  if (!haveDevFull()) GTEST_SKIP() << "no /dev/full";
  const std::string noSpace = std::strerror(ENOSPC);
  struct Case {
    UnitMode mode;
    const char* label;
    bool failsAtTheWrite;  // written through; the buffered ones fail when closed
  } cases[] = {{UnitMode::Write, "log", true},
               {UnitMode::WriteBuffered, "results report", false},
               {UnitMode::WriteUnformatted, "plot file", false}};
  for (const Case& cs : cases) {
    Units units;
    Unit& u = units[unit::kLog];
    ASSERT_TRUE(u.open("/dev/full", cs.mode, cs.label)) << cs.label;
    if (cs.mode == UnitMode::WriteUnformatted) {
      const std::byte bytes[3] = {};
      u.record(bytes);
    } else {
      u.line(" a line");
    }
    EXPECT_EQ(u.failed(), cs.failsAtTheWrite) << cs.label;
    u.close();
    ASSERT_TRUE(units.writeFailed()) << cs.label;
    const std::string m = units.failures().first();
    EXPECT_NE(m.find(std::string("the ") + cs.label + " '/dev/full': " + noSpace), std::string::npos) << m;
    // Reported once.
    EXPECT_EQ(units.failures().takeUnreported(), std::vector<std::string>{m});
    EXPECT_EQ(units.failures().takeUnreported(), std::vector<std::string>{});
  }
}

TEST(UnitWrites, EveryFailedFileIsKeptOnceAndToleratedUnitsAreNotRecorded) {
  if (!haveDevFull()) GTEST_SKIP() << "no /dev/full";
  TempRun t;
  Units units;
  Unit& progress = units[unit::kProgress];
  ASSERT_TRUE(progress.open("/dev/full", UnitMode::Write, "progress file"));
  progress.ignoreWriteFailures();
  progress.line(" - ANALYSIS STARTED");
  progress.close();
  EXPECT_FALSE(units.writeFailed());

  ASSERT_TRUE(units[unit::kEcho].open("/dev/full", UnitMode::Write, "echo report"));
  ASSERT_TRUE(units[unit::kSummary].open("/dev/full", UnitMode::Write, "summary report"));
  ASSERT_TRUE(units[unit::kLog].open((t.dir() / "log").string(), UnitMode::Write, "log"));
  units[unit::kEcho].line(" echo");
  units[unit::kSummary].line(" summary");
  units[unit::kLog].line(" log");
  units[unit::kEcho].line(" echo again");
  units.closeAll();
  const auto messages = units.failures().takeUnreported();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("the echo report"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("the summary report"), std::string::npos) << messages[1];
  EXPECT_EQ(t.readName("log"), " log\n");
  // A later opening starts clean.
  ASSERT_TRUE(units[unit::kEcho].open((t.dir() / "echo").string(), UnitMode::Write, "echo report"));
  EXPECT_FALSE(units[unit::kEcho].failed());
}

// A buffered unit keeps its buffer from one opening to the next; each file
// gets all of its text, and a unit left open when the table goes writes its
// file out before the buffer is freed.
TEST(UnitWrites, BufferedFilesAreWrittenWholeAcrossOpeningsAndWhenLeftOpen) {
  TempRun t;
  std::string line(99, 'x');  // with its line end, 100 bytes: 2,000 lines fill three buffers
  std::string whole;
  for (int k = 0; k < 2000; ++k) whole += line + "\n";
  {
    Units units;
    Unit& u = units[unit::kSummary];
    for (const char* name : {"first", "second"}) {
      ASSERT_TRUE(u.open((t.dir() / name).string(), UnitMode::WriteBuffered, "summary report"));
      for (int k = 0; k < 2000; ++k) u.line(line);
      u.close();
      EXPECT_EQ(t.readName(name), whole) << name;
    }
    ASSERT_TRUE(u.open((t.dir() / "left-open").string(), UnitMode::WriteBuffered, "summary report"));
    for (int k = 0; k < 2000; ++k) u.line(line);
  }
  EXPECT_EQ(t.readName("left-open"), whole);
}

TEST(UnitWrites, OutputPathsThatWouldBlockAreRefused) {
  TempRun t;
  const auto fifo = t.dir() / "pipe";
  Units units;
  // Opening a pipe for writing would wait for a reader for ever. (Named
  // pipes: POSIX only.)
  if (!kWindows) {
    ASSERT_EQ(makeFifo(fifo), 0);
    EXPECT_FALSE(units[unit::kLog].open(fifo.string(), UnitMode::Write, "log"));
  }
  EXPECT_FALSE(units[unit::kLog].open(t.dir().string(), UnitMode::WriteBuffered, "log"));
  EXPECT_FALSE(units[unit::kLog].isOpen());
}

// The reason of a failed opening is in the C locale's words under a host's
// locale whose language the C library would translate it to.
TEST(UnitWrites, FailureReasonsAreInTheCLocalesWords) {
  TempRun t;
  const std::string reason = std::strerror(ENOENT);  // the C locale's, before the German one is set
  KELMO_DECIMAL_COMMA_LOCALE(german, LocaleScope::CLibrary);
  Units units;
  EXPECT_FALSE(units[unit::kLog].open((t.dir() / "missing" / "log").string(), UnitMode::Write, "log"));
  EXPECT_EQ(units[unit::kLog].openError(), reason);
}

}  // namespace
}  // namespace kelmo::test
