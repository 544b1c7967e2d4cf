// A run writes only its own files, with the hazards of each system: on
// Windows a name in another letter case, a device name in any folder and
// the read-only attribute; on both, hard links and a folder in use. Each
// refusal keeps every file, and the same folder runs once the cause is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "main/driver.h"
#include "platform/platform.h"
#include "run/run_fixture.h"
#include "support/portable.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kelmo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kInputRec = 5, kResultsRec = 7, kLogRec = 10;

std::string exampleText() {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/../../examples/group4/group4.inp", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A folder of the example with the results report under `results`.
struct ExampleRun {
  TempRun t;
  explicit ExampleRun(const std::string& results = "run.res") {
    t.writeInput(exampleText());
    t.writeNames("1.0.0", {{kResultsRec, results}});
  }
  std::string input() const { return t.readBytes("run.inp"); }
  // Runs the engine in the folder; what it says on the standard error (a
  // refusal before the log is begun) goes to said.
  int run() {
    ::testing::internal::CaptureStderr();
    const int status = t.run();
    said = ::testing::internal::GetCapturedStderr();
    return status;
  }
  // What the engine said (log or standard error).
  std::string message() const { return said + (t.exists(kLogRec) ? t.read(kLogRec) : std::string()); }
  std::string said;
};

TEST(OwnFilesOfTheSystem, AReportNamedLikeTheInputInOtherLettersIsTheInputOnWindows) {
  ExampleRun r("RUN.INP");
  const std::string before = r.input();
  const int status = r.run();
  if (platform::samePathText("RUN.INP", "run.inp")) {
    EXPECT_EQ(status, 40);
    EXPECT_NE(r.message().find("cannot write the results report 'RUN.INP' (record 7 of Names.dat): it is the input "
                               "data file 'run.inp' (record 5 of Names.dat), which the run reads"),
              std::string::npos)
        << r.message();
    EXPECT_EQ(r.input(), before);
  } else {
    EXPECT_EQ(status, 0);  // another file on a file system that tells the letters apart
  }
  r.t.writeNames("1.0.0");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.input(), before);
}

TEST(OwnFilesOfTheSystem, AReportThatIsAHardLinkOfTheInputIsRefused) {
  ExampleRun r("copy.res");
  fs::create_hard_link(r.t.path(kInputRec), r.t.dir() / "copy.res");
  const std::string before = r.input();
  EXPECT_EQ(r.run(), 40);
  EXPECT_NE(r.message().find("cannot write the results report 'copy.res' (record 7 of Names.dat): it is the input "
                             "data file 'run.inp'"),
            std::string::npos)
      << r.message();
  EXPECT_EQ(r.input(), before);
  EXPECT_EQ(r.t.readBytes("copy.res"), before);
  fs::remove(r.t.dir() / "copy.res");
  EXPECT_EQ(r.run(), 0);
}

TEST(OwnFilesOfTheSystem, AReadOnlyReportIsKeptUntilItIsWritable) {
  ExampleRun r;
  r.t.writeFile("run.res", "kept\n");
  const fs::path res = r.t.dir() / "run.res";
  fs::permissions(res, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(r.run(), 40);
  // In the system's words: Windows files have a read-only attribute, not permission bits.
  const std::string why = kWindows ? "write-protected (its read-only attribute is set)"
                                   : "write-protected (its permission bits allow no writing)";
  EXPECT_NE(r.message().find("cannot open the results report 'run.res' (record 7 of Names.dat): " + why),
            std::string::npos)
      << r.message();
  EXPECT_EQ(r.t.readBytes("run.res"), "kept\n");
  fs::permissions(res, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.run(), 0);
  EXPECT_NE(r.t.read(kResultsRec).find("Name of output results file : run.res"), std::string::npos);
}

TEST(OwnFilesOfTheSystem, AReportWithOtherHardLinksIsReplacedNotWrittenThrough) {
  ExampleRun r;
  r.t.writeFile("run.res", "an earlier run's results\n");
  fs::create_hard_link(r.t.dir() / "run.res", r.t.dir() / "backup.res");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.t.readBytes("backup.res"), "an earlier run's results\n");
  EXPECT_NE(r.t.read(kResultsRec).find("Name of output results file : run.res"), std::string::npos);
}

#ifdef _WIN32
// Another process's run holds the folder: its lock is a named semaphore of
// the folder's identity, taken without the mark of this process.
TEST(OwnFilesOfTheSystem, ASecondRunIntoAFolderInUseIsRefused) {
  ExampleRun r;
  const platform::FileInfo f = platform::fileInfo(platform::pathText(r.t.dir()), true, true);
  wchar_t name[80];
  std::swprintf(name, 80, L"Local\\kelmo-run-folder-%016llx-%016llx", static_cast<unsigned long long>(f.id.volume),
                static_cast<unsigned long long>(f.id.index));
  std::wstring global = name;
  global.replace(0, 5, L"Global");
  HANDLE other = CreateSemaphoreW(nullptr, 1, 1, global.c_str());
  if (other == nullptr) other = CreateSemaphoreW(nullptr, 1, 1, name);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
  const std::string before = r.input();
  EXPECT_EQ(r.run(), 40);
  EXPECT_NE(r.message().find("is in use by another run"), std::string::npos) << r.message();
  EXPECT_FALSE(r.t.exists(kLogRec));
  EXPECT_EQ(r.input(), before);
  ReleaseSemaphore(other, 1, nullptr);
  CloseHandle(other);
  EXPECT_EQ(r.run(), 0);
}

// NUL named on purpose takes a report and keeps nothing, like /dev/null.
TEST(OwnFilesOfTheSystem, NulDiscardsAReport) {
  ExampleRun r("NUL");
  EXPECT_EQ(r.run(), 0);
  EXPECT_NE(r.t.read(kLogRec).find("ANALYSIS COMPLETED"), std::string::npos);
}
#endif

// Names.dat with absolute paths (a drive letter on Windows) into a folder
// named with a space and non-ASCII letters: the headers name the folder and
// the bare file names.
TEST(OwnFilesOfTheSystem, AbsolutePathsIntoAFolderWithSpacesAndNonAsciiLetters) {
  TempRun t;
  const fs::path sub = t.dir() / platform::nativePath("R\xC3\xA9sultats \xC3\xA9t\xC3\xA9");
  fs::create_directory(sub);
  const std::string folder = platform::pathText(fs::absolute(sub).lexically_normal());
  std::map<int, std::string> paths;
  for (int rec = 5; rec <= 27; ++rec)
    paths[rec] = folder + (kWindows ? "\\" : "/") + "g." + TempRun::kExt[rec - 5];
  std::ofstream(sub / "g.inp", std::ios::binary) << exampleText();
  t.writeNames("1.0.0", paths);
  EXPECT_EQ(t.run(), 0);
  std::ifstream in(sub / "g.res", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string res = lfText(ss.str());
  if (kWindows) {
    EXPECT_NE(ss.str().find("     Name of output results file : g.res\r\n"), std::string::npos);
  }
  EXPECT_NE(res.find("     Path to file locations      : " + folder + (kWindows ? "\\" : "/") + "\n"), std::string::npos)
      << res.substr(0, 1200);
  EXPECT_NE(res.find("     Name of input data file     : g.inp\n"), std::string::npos);
  EXPECT_NE(res.find("     Name of output results file : g.res\n"), std::string::npos);
  if (kWindows) {
    EXPECT_EQ(folder.compare(1, 2, ":\\"), 0) << folder;  // a drive letter
  }
}

#ifdef _WIN32
// The front end refuses an input whose reports would take a device name.
TEST(OwnFilesOfTheSystem, TheFrontEndRefusesAnInputNamedLikeADevice) {
  for (const char* name : {"aux.inp", "CON.inp", "com1.inp", "Lpt9.x.inp"}) {
    TempRun t;
    // Windows opens a device under such a name: the input is made under a
    // name of its own and given the device's name through its long form.
    const std::wstring at = L"\\\\?\\" + fs::absolute(t.dir()).wstring() + L"\\" + platform::nativePath(name).wstring();
    {
      std::ofstream out(t.dir() / "plain.inp", std::ios::binary);
      out << exampleText();
    }
    ASSERT_TRUE(MoveFileW((fs::absolute(t.dir()) / "plain.inp").wstring().c_str(), at.c_str())) << name;
    const int status = runProgram(KELMO_CLI, "run " + quoteArg(name), t.dir(), t.dir() / "out.txt",
                                  t.dir() / "err.txt", 120);
    std::ifstream err(t.dir() / "err.txt");
    std::stringstream es;
    es << err.rdbuf();
    EXPECT_EQ(status, 2) << name;
    EXPECT_NE(es.str().find("is a Windows device name"), std::string::npos) << name << ": " << es.str();
    EXPECT_FALSE(fs::exists(t.dir() / "Names.dat")) << name;
    EXPECT_TRUE(DeleteFileW(at.c_str())) << name;  // the input is still there
  }
}
#endif

}  // namespace
}  // namespace kelmo::test
