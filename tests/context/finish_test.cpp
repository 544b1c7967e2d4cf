// End of run: status messages, timing lines and the summary append; report
// headers.
#include <gtest/gtest.h>

#include <regex>

#include "run/hand_context.h"
#include "run/abort.h"
#include "input/headers.h"
#include "context/stages.h"

namespace kelmo::test {
namespace {

// statusMessage gives the one line "ANALYSIS COMPLETED" for 0. Any code it does not know, whether
// 9, 1 or -3, gives the error heading and then "<code>, UNKNOWN CODE". Known codes such as 26 and
// 36 give longer messages, and only one line of each is checked here.
TEST(Finish, StatusMessages) {
  EXPECT_EQ(statusMessage(0), (std::vector<std::string>{"    ANALYSIS COMPLETED"}));
  EXPECT_EQ(statusMessage(9), (std::vector<std::string>{"    * ERROR IN ANALYSIS *", "    9, UNKNOWN CODE"}));
  EXPECT_EQ(statusMessage(1), (std::vector<std::string>{"    * ERROR IN ANALYSIS *", "    1, UNKNOWN CODE"}));
  EXPECT_EQ(statusMessage(-3), (std::vector<std::string>{"    * ERROR IN ANALYSIS *", "    -3, UNKNOWN CODE"}));
  EXPECT_EQ(statusMessage(26)[2], "    OF INPUT CURVE FOR TIP RESISTANCE");
  EXPECT_EQ(statusMessage(36)[1], "     CONVERGENCE ERROR, ");
  EXPECT_EQ(statusMessage(kStatusInputData)[1], "    INPUT DATA FILE IS INCOMPLETE OR INVALID");
}

TEST(Finish, ExecutionTimeForms) {
  struct Case {
    double t;
    const char* line;
  };
  // RUNTIME prints only the units the time reaches. 0.25 s prints 250 ms alone, 5.125 s adds
  // seconds, 75.5 s splits into 1 min 15 sec 500 ms, and 3725 s into 1 hr 2 min 5 sec 0 ms.
  const Case cases[] = {
      {0.25, "     Execution Time    :  250 ms"},
      {0.0, "     Execution Time    :    0 ms"},
      {5.125, "     Execution Time    :    5 sec  125 ms"},
      {75.5, "     Execution Time    :    1 min   15 sec  500 ms"},
      {3725.0, "     Execution Time    :       1 hr    2 min    5 sec    0 ms"},
  };
  // Each case takes a fresh context, so no earlier case's text is left in record 10.
  for (const Case& cs : cases) {
    HandContext h({10});
    h.c->solv.timing.runStart = cs.t;
    // The processor line pairs threadsMax with maxThreads, giving "3/ 8".
    h.c->solv.timing.threadsMax = 3;
    h.c->solv.timing.maxThreads = 8;
    RUNTIME(*h.c);
    EXPECT_EQ(h.text(10), std::string(cs.line) + "\n     Number Processors :  3/ 8\n") << cs.t;
  }
}

// TIMINGOUT derives serialTime as caseTime less the parallel and print times: 2.5 - 1.25 - 0.25 =
// 1.0. Its processor line takes threadsInUse (4), not threadsMax.
TEST(Finish, CaseTimingSplitsSerialParallelAndPrintTime) {
  HandContext h({10});
  RunTiming& t = h.c->solv.timing;
  t.caseTime = 2.5;
  t.parallelTime = 1.25;
  t.printTime = 0.25;
  t.threadsInUse = 4;
  t.maxThreads = 8;
  TIMINGOUT(*h.c, 0);
  EXPECT_DOUBLE_EQ(t.serialTime, 1.0);
  EXPECT_EQ(h.text(10),
            "     Execution Time    :    2 sec  500 ms\n"
            "     Number Processors :  4/ 8\n"
            "     Serial processing :     1.000 sec\n"
            "     Paral. processing :     1.250 sec\n"
            "     Print. processing :     0.250 sec\n");
}

// RUNFINISH copies every scratch line into record 8 after the title. "first line   " ends with one
// blank, an empty or all-blank line becomes two blanks, and the 150-character line is kept whole
// with one blank after it.
TEST(Finish, SummaryScratchIsCopiedWholeWithoutTrailingBlanks) {
  HandContext h({8, 10, 26});
  Unit& scratch = h.c->units[unit::kSummaryScratch];
  std::string longLine(150, 'z');
  scratch.line("first line   ");
  scratch.line("");
  scratch.line("      ");
  scratch.line(longLine);
  RunStatus st(0);
  RUNFINISH(*h.c, st);
  // The finish leaves the summary unit closed.
  EXPECT_FALSE(h.c->units[unit::kSummary].isOpen());
  EXPECT_EQ(h.t.read(8),
            "\n\n\n\n                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****\n"
            "first line \n  \n  \n" +
                longLine + " \n");
  // The log gets four lines. The status line there has five leading blanks, one more than
  // statusMessage(0) gives.
  auto log = h.t.lines(10);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "     ");
  EXPECT_EQ(log[1], "     ANALYSIS COMPLETED");
}

// With nothing in the scratch, record 8 still gets its title. The log then carries the three-line
// message of status 23, whose third line is checked.
TEST(Finish, EmptyScratchStillGivesTheTitle) {
  HandContext h({8, 10, 26});
  RunStatus st(23);
  RUNFINISH(*h.c, st);
  EXPECT_EQ(h.t.read(8), "\n\n\n\n                 *****     SUMMARY FOR LOAD CASES AND COMBINATIONS      *****\n");
  auto log = h.t.lines(10);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "     * ERROR IN ANALYSIS *");
  EXPECT_EQ(log[3], "     OF INPUT CURVE FOR COHESION");
}

// A drive on Windows, none on POSIX; the folder ends in the system's
// separator.
TEST(Headers, PathParts) {
#ifdef _WIN32
  // The dot in the folder "site.a" does not split the name. The extension is taken from the file
  // name and expected cut to ".input".
  PathParts p = splitPath("C:\\data\\jobs\\site.a\\pier3.inputfile");
  EXPECT_EQ(p.drive, "C:");
  EXPECT_EQ(p.folder, "\\data\\jobs\\site.a\\");
#else
  PathParts p = splitPath("/data/jobs/site.a/pier3.inputfile");
  EXPECT_EQ(p.drive, "");
  EXPECT_EQ(p.folder, "/data/jobs/site.a/");
#endif
  EXPECT_EQ(p.base, "pier3");
  EXPECT_EQ(p.ext, ".input");
  p = splitPath(kWindows ? "C:\\tmp\\noext" : "/tmp/noext");
  EXPECT_EQ(p.base, "noext");
  EXPECT_EQ(p.ext, "");
  // A relative name takes the current folder, with the separator appended, as its drive and
  // folder.
  p = splitPath("rel.inp");
#ifdef _WIN32
  EXPECT_EQ(p.drive + p.folder, std::filesystem::current_path().string() + "\\");
#else
  EXPECT_EQ(p.folder, std::filesystem::current_path().string() + "/");
#endif
}

// writeReportHeaders writes the full banner to records 6, 7, 8 and 12. Only 6, 7 and 12 get the
// block of file names, and record 10 gets a short version line instead of the banner. Every record
// then gets the date block and one date line, and record 12 gets a blank line after it.
TEST(Headers, BannersFileBlocksAndDate) {
  HandContext h({6, 7, 8, 10, 12});
  writeReportHeaders(*h.c);
  const std::string rule = "     " + std::string(73, '=');
  const std::string banner = rule + "\n\n" +
                             "                      KELMO for Windows, Version 9.8.7       \n\n"
                             "                       Analysis of A Group of Piles \n"
                             "                    Subjected to Axial and Lateral Loading \n\n" +
                             rule + "\n\n\n";
  // The expected folder is the test folder plus the platform's separator, the form splitPath
  // gives.
  const std::string folder = h.t.dir().string() + static_cast<char>(std::filesystem::path::preferred_separator);
  const std::string files = "     Path to file locations      : " + folder + "\n" +
                            "     Name of input data file     : run.inp\n"
                            "     Name of output echo file    : run.echo\n"
                            "     Name of output results file : run.res\n"
                            "     Name of output summary file : run.sum\n"
                            "     Name of plot output file    : run.curve\n"
                            "     Name of runtime file        : run.log\n\n\n";
  const std::string dashes = "     " + std::string(73, '-');
  const std::string dateBlock = dashes + "\n                          Time and Date of Analysis\n" + dashes + "\n\n";
  // A pattern is used because the date and time change from run to run.
  const std::regex dateLine(
      R"(               Date:  (January|February|March|April|May|June|July|August|September|October|November|December) \d\d, \d{4}     Time:  \d\d:\d\d:\d\d\n)");

  // checkStart needs the exact head, then the date line starting right after it at offset 0, then
  // exactly the given tail.
  auto checkStart = [&](int rec, const std::string& head, const std::string& after) {
    std::string text = h.t.read(rec);
    ASSERT_EQ(text.substr(0, head.size()), head) << rec;
    std::string rest = text.substr(head.size());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rest, m, dateLine)) << rest;
    EXPECT_EQ(m.position(0), 0) << rec;
    EXPECT_EQ(rest.substr(static_cast<std::size_t>(m.length(0))), after) << rec;
  };
  h.c->units.closeAll();
  checkStart(8, banner + dateBlock, "");
  checkStart(10, "\n            KELMO for Windows, Version 9.8.7       \n\n" + dateBlock, "");
  checkStart(7, banner + files + dateBlock, "");
  checkStart(12, banner + files + dateBlock, "\n");
  checkStart(6, banner + files + dateBlock, "");
}

}  // namespace
}  // namespace kelmo::test
