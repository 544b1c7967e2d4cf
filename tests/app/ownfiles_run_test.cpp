// Whole runs that must write only their own files: never a file they read,
// a protected file, the other names of a hard-linked file, through a
// dangling link, or into a folder another run is using.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_fixture.h"
#include "main/driver.h"
#include "run/abort.h"
#include "run/status.h"
#include "support/portable.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace kelmo::test {
namespace {

const std::string kSolveOptions = "\n1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n";

// The flexible-cap fixture with option 4 (1 solve, 2 decks only, 0 rigid
// cap, without the flexible cap's record).
std::string capInput(int mode) {
  std::string text = slurp(sampleInput("flexcap_space.inp"));
  const std::size_t at = text.find(kSolveOptions);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return text;
  text.replace(at, kSolveOptions.size(), "\n1 3 0 " + std::to_string(mode) + " 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n");
  const std::string plate = "\n0 0 2 2 1.0E12 0.2\n";
  if (mode == 0 && text.find(plate) != std::string::npos) text.replace(text.find(plate), plate.size(), "\n");
  return text;
}

// Every regular file of a folder (links not followed) with its content.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && !e.is_symlink()) files[e.path().filename().string()] = slurp(e.path());
  return files;
}

// A Names.dat in `dir` naming the files of stem "g" there, with some records
// replaced.
void writeNames(const fs::path& dir, const std::map<int, std::string>& replaced) {
  static const char* ext[23] = {"inp",  "echo", "res",   "sum",  "curve", "log",   "stat", "graph",
                                "prog", "axial", "est1", "est2", "extr",  "cancl", "eqk",  "stiff",
                                "warn", "trace", "xfer", "plot", "lin",   "sumsc", "mphi"};
  std::string text = "1.0.0\nfree\nfree\nfree\n";
  for (int rec = 5; rec <= 27; ++rec) {
    auto it = replaced.find(rec);
    text += (it != replaced.end() ? it->second : "g." + std::string(ext[rec - 5])) + "\n";
  }
  spit(dir / "Names.dat", text);
}

// The engine called alone in `dir` (no front end): it must end with
// `status`; returns what it wrote on standard error.
std::string engineAloneIn(const fs::path& dir, int status) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ikelmo(10), status);
  const std::string said = ::testing::internal::GetCapturedStderr();
  fs::current_path(back);
  return said;
}

class OwnFilesRun : public Cli {};

// A run whose files would overwrite one it reads, or whose two files are
// one, is refused; the files it reads are left byte for byte. A refusal of
// the front end or of the engine's start leaves the whole folder as it was;
// the cap model's names are known to be written only once the input says
// that the cap is flexible.
TEST_F(OwnFilesRun, NoRunWritesAFileItReads) {
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> make;  // the folder's files
    const char* args;
    int status;
    const char* said;           // in the messages
    const char* kept;           // a file read, byte-identical after the run
    bool folderAsItWas;         // nothing written at all
  };
  auto input = [](const char* name, int mode) {
    return [=](const fs::path& d) { spit(d / name, capInput(mode)); };
  };
  auto linked = [](const char* name) {
    return [=](const fs::path& d) {
      spit(d / "g.inp", capInput(0));
      fs::create_hard_link(d / "g.inp", d / name);
    };
  };
  auto names = [](std::map<int, std::string> records, bool mphi) {
    return [=](const fs::path& d) {
      spit(d / "g.inp", capInput(0));
      if (mphi) spit(d / "g.mphi", "moment-curvature listing\n");
      writeNames(d, records);
    };
  };
  const Row rows[] = {
      {"a flexible-cap input named fort2", input("fort2", 1), "run fort2", kStatusRunFiles,
       "cannot write the cap model's file 'fort2': it is the input data file", "fort2", false},
      {"a flexible-cap input named kslab.dat", input("kslab.dat", 2), "run kslab.dat", kStatusRunFiles,
       "cannot write the cap model's file 'kslab.dat': it is the input data file", "kslab.dat", false},
      {"a hard link of the input named as the plot file", linked("g.plot"), "run g.inp", 2,
       "cannot write the plot file 'g.plot' (record 24 of Names.dat): it is the input data file", "g.inp", true},
      {"a hard link of the input named as the stiffness listing", linked("g.stiff"), "run g.inp", 2,
       "rename the input or use --out", "g.inp", true},
      {"an input named Names.dat", input("Names.dat", 0), "run Names.dat", 2,
       "cannot write the run-file list 'Names.dat'", "Names.dat", true},
      {"the plot record names the input", names({{24, "g.inp"}}, false), "run-dir .", kStatusRunFiles,
       "cannot write the plot file 'g.inp' (record 24 of Names.dat): it is the input data file 'g.inp' (record 5 "
       "of Names.dat), which the run reads",
       "g.inp", true},
      {"the stiffness listing names the moment-curvature file", names({{20, "g.mphi"}}, true), "run-dir .",
       kStatusRunFiles, "it is the moment-curvature file 'g.mphi' (record 27 of Names.dat)", "g.mphi", true},
      {"the warning scratch names Names.dat", names({{21, "Names.dat"}}, false), "run-dir .", kStatusRunFiles,
       "cannot write the warning scratch 'Names.dat' (record 21 of Names.dat): it is the run-file list", "Names.dat",
       true},
      {"two records name one file", names({{17, "g.res"}}, false), "run-dir .", kStatusRunFiles,
       "cannot write the pile-extremes scratch 'g.res' (record 17 of Names.dat): it is also the results report "
       "'g.res' (record 7 of Names.dat)",
       "Names.dat", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove_all(work_);
    fs::create_directory(work_);
    r.make(work_);
    const auto before = contents(work_);
    EXPECT_EQ(run(r.args, 300), r.status) << out_ << err_;
    EXPECT_NE((out_ + err_).find(r.said), std::string::npos) << out_ << err_;
    EXPECT_EQ(slurp(work_ / r.kept), before.at(r.kept));
    if (r.folderAsItWas) {
      EXPECT_EQ(contents(work_), before);
    }
  }
  // Rigid, the same input named fort2 runs: it writes no file of the model.
  fs::remove_all(work_);
  fs::create_directory(work_);
  spit(work_ / "fort2", capInput(0));
  EXPECT_EQ(run("run fort2", 300), 0) << out_ << err_;
  EXPECT_EQ(slurp(work_ / "fort2"), capInput(0));
}

// The cap model alone refuses a kslab.dat that names its deck, or itself, as
// an output, before it opens any file.
TEST_F(OwnFilesRun, TheCapModelAloneNeverEmptiesItsDeck) {
  spit(work_ / "g.inp", capInput(2));
  ASSERT_EQ(run("run g.inp --out decks", 300), 0) << out_ << err_;
  const fs::path decks = work_ / "decks";
  std::vector<std::string> kslab;
  {
    std::istringstream in(slurp(decks / "kslab.dat"));
    for (std::string l; std::getline(in, l);) kslab.push_back(l);
  }
  ASSERT_EQ(kslab.size(), 5u);
  const struct {
    int line;  // 3 listing, 4 result file
    const char* name;
    const char* said;
  } rows[] = {
      {3, "fecap-deck.dat", "cannot write the cap model's listing 'fecap-deck.dat' (line 3 of kslab.dat): it is "
                            "the cap model's deck 'fecap-deck.dat' (line 2 of kslab.dat), which the run reads"},
      {4, "kslab.dat", "it is the hand-over file 'kslab.dat', which the run reads"},
      {5, "fecap-key.dat", "it is the cap model's keyword deck 'fecap-key.dat'"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> lines = kslab;
    lines[static_cast<std::size_t>(r.line - 1)] = r.name;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    spit(decks / "kslab.dat", text);
    const auto before = contents(decks);
    EXPECT_EQ(run("fecap decks", 120), kStatusCapModel) << out_ << err_;
    EXPECT_NE(err_.find(r.said), std::string::npos) << err_;
    EXPECT_EQ(contents(decks), before);
  }
  if (kWindows) return;  // the rest: symbolic links, POSIX only
  // A listing name that is a link to the result file, not there yet: the
  // two outputs are one file.
  const std::string result = kslab[3].substr(0, kslab[3].find_last_not_of(' ') + 1);
  fs::remove(decks / result);
  fs::create_symlink(result, decks / "listing.lnk");
  std::vector<std::string> lines = kslab;
  lines[2] = "listing.lnk";
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  spit(decks / "kslab.dat", text);
  const auto before = contents(decks);
  EXPECT_EQ(run("fecap decks", 120), kStatusCapModel) << out_ << err_;
  EXPECT_NE(err_.find("cannot write the cap model's result file '" + result +
                      "' (line 4 of kslab.dat): it is also the cap model's listing 'listing.lnk' (line 3 of kslab.dat)"),
            std::string::npos)
      << err_;
  EXPECT_EQ(contents(decks), before);
  EXPECT_FALSE(fs::exists(decks / result));
}

// Ctrl-C writes a stop request into the cancel file, so the cancel file is
// no other file of the run. `kelmo run-dir` refuses such a Names.dat before
// the engine starts, so no press can find a run to stop; the engine alone
// refuses it before it writes anything, naming both records.
TEST_F(OwnFilesRun, TheCancelFileIsNoOtherFileOfTheRun) {
  const struct {
    const char* cancel;  // record 18
    const char* said;
  } rows[] = {
      {"g.inp", "cannot use the cancel file 'g.inp' (record 18 of Names.dat) for stop requests: it is the input data "
                "file 'g.inp' (record 5 of Names.dat), which the run reads"},
      {"Names.dat", "cannot use the cancel file 'Names.dat' (record 18 of Names.dat) for stop requests: it is the "
                    "run-file list 'Names.dat', which the run reads"},
      {"g.mphi", "it is the moment-curvature file 'g.mphi' (record 27 of Names.dat), which the run reads"},
      {"link.cancl", "cannot use the cancel file 'link.cancl' (record 18 of Names.dat) for stop requests: it is the "
                     "input data file 'g.inp'"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cancel);
    // Symbolic links: POSIX only.
    if (kWindows && std::string(r.cancel) == "link.cancl") continue;
    fs::remove_all(work_);
    fs::create_directory(work_);
    spit(work_ / "g.inp", capInput(0));
    spit(work_ / "g.mphi", "moment-curvature listing\n");
    if (!kWindows) fs::create_symlink("g.inp", work_ / "link.cancl");
    writeNames(work_, {{18, r.cancel}});
    const auto before = contents(work_);
    EXPECT_EQ(run("run-dir .", 60), 2) << out_ << err_;
    EXPECT_EQ(err_.rfind("kelmo: cannot use the cancel file '" + std::string(r.cancel) + "'", 0), 0u) << err_;
    EXPECT_NE(err_.find(r.said), std::string::npos) << err_;
    EXPECT_NE(err_.find("; name another cancel file in record 18 of Names.dat\n"), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
    EXPECT_EQ(contents(work_), before);

    const std::string said = engineAloneIn(work_, kStatusRunFiles);
    EXPECT_NE(said.find(r.said), std::string::npos) << said;
    EXPECT_EQ(contents(work_), before);
  }
  // A report named as the cancel file: the front end refuses it as well.
  writeNames(work_, {{18, "g.res"}});
  EXPECT_EQ(run("run-dir .", 60), 2) << out_ << err_;
  EXPECT_NE(err_.find("cannot use the cancel file 'g.res' (record 18 of Names.dat) for stop requests: it is also "
                      "the results report 'g.res' (record 7 of Names.dat), which the run writes"),
            std::string::npos)
      << err_;
}

// A symbolic link under a name the run writes is followed to the path it
// finally names, whether or not a file is there yet: two names that end at
// one path are one file, refused before anything is written.
TEST_F(OwnFilesRun, TwoNamesThatEndAtOnePathAreOneFile) {
  KELMO_POSIX_ONLY("symbolic links");
  const std::string said =
      "cannot write the summary report 'g.sum' (record 8 of Names.dat): it is also the results report 'g.res' "
      "(record 7 of Names.dat)";
  for (bool chain : {false, true}) {
    for (const char* how : {"run g.inp", "run-dir ."}) {
      SCOPED_TRACE(std::string(chain ? "a chain of links, " : "one link, ") + how);
      fs::remove_all(work_);
      fs::create_directory(work_);
      spit(work_ / "g.inp", capInput(0));
      writeNames(work_, {});
      if (chain) {
        fs::create_symlink("g.res", work_ / "l1");
        fs::create_symlink("l1", work_ / "g.sum");
      } else {
        fs::create_symlink("g.res", work_ / "g.sum");
      }
      const auto before = contents(work_);
      const bool front = std::string(how) == "run g.inp";
      EXPECT_EQ(run(how, 60), front ? 2 : kStatusRunFiles) << out_ << err_;
      EXPECT_NE(err_.find(said), std::string::npos) << err_;
      EXPECT_FALSE(fs::exists(work_ / "g.res"));
      EXPECT_EQ(contents(work_), before);
    }
  }
}

// Protected files of an earlier run, under names a run writes or removes,
// stay as they are, for root too: the front end and the engine refuse the
// run before writing anything.
TEST_F(OwnFilesRun, AProtectedFileIsNeverReplaced) {
  spit(work_ / "g.inp", capInput(1));
  ASSERT_EQ(run("run g.inp", 300), 0) << out_ << err_;
  for (const char* name : {"g.plot", "g.stiff", "fecap-result.out", "kslab.dat", "g.res"}) {
    for (const char* how : {"run g.inp", "run-dir ."}) {
      SCOPED_TRACE(std::string(name) + ", " + how);
      ASSERT_TRUE(fs::exists(work_ / name));
      fs::permissions(work_ / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      const auto before = contents(work_);
      EXPECT_EQ(run(how, 300), std::string(how) == "run g.inp" ? 2 : kStatusRunFiles) << out_ << err_;
      EXPECT_NE(err_.find("'" + std::string(name) + "'"), std::string::npos) << err_;
      EXPECT_NE(err_.find("write-protected"), std::string::npos) << err_;
      EXPECT_NE(err_.find(std::string(how) == "run g.inp" ? "; make it writable, remove it, or use --out"
                                                          : "; make it writable or remove it"),
                std::string::npos)
          << err_;
      EXPECT_EQ(contents(work_), before);
      fs::permissions(work_ / name, fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

// A folder copied with hard links (cp -al, a backup by links): a run in the
// copy replaces its files and leaves every file of the original as it was.
TEST_F(OwnFilesRun, AHardLinkedFolderKeepsItsContent) {
  const fs::path a = work_ / "a", b = work_ / "b";
  fs::create_directory(a);
  spit(a / "g.inp", capInput(1));
  ASSERT_EQ(run("run a/g.inp", 300), 0) << out_ << err_;
  fs::create_directory(b);
  for (const auto& e : fs::directory_iterator(a)) fs::create_hard_link(e.path(), b / e.path().filename());
  const auto original = contents(a);
  // An edited input in the copy: another title.
  std::string edited = slurp(b / "g.inp");
  edited.replace(0, edited.find('\n'), "THE EDITED COPY");
  fs::remove(b / "g.inp");
  spit(b / "g.inp", edited);
  ASSERT_EQ(run("run b/g.inp", 300), 0) << out_ << err_;
  EXPECT_EQ(contents(a), original);
  for (const char* name : {"g.log", "Names.dat", "fecap-steps.out"}) EXPECT_EQ(linkCount(b / name), 1u) << name;
}

// A link under a name a run removes is removed, whether or not its target
// exists: nothing is created outside the run's own paths.
TEST_F(OwnFilesRun, NoFileIsWrittenThroughADanglingLink) {
  KELMO_POSIX_ONLY("symbolic links");
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  for (int mode : {0, 1}) {
    SCOPED_TRACE("option 4 = " + std::to_string(mode));
    spit(work_ / "g.inp", capInput(mode));
    for (const char* name : {"fort3", "g.plot", "g.warn"}) {
      fs::remove(work_ / name);
      fs::create_symlink(elsewhere / (std::string("created-") + name), work_ / name);
    }
    EXPECT_EQ(run("run g.inp", 300), 0) << out_ << err_;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    for (const char* name : {"fort3", "g.plot", "g.warn"})
      EXPECT_FALSE(fs::is_symlink(work_ / name)) << name;
  }
}

// The prefix of a command run as the ordinary user nobody.
const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Root, with setpriv and a front end that nobody can run.
bool canRunAsNobody() {
#ifdef _WIN32
  return false;
#else
  return ::geteuid() == 0 && std::system((asNobody + quote(KELMO_CLI) + " --help >/dev/null 2>&1").c_str()) == 0;
#endif
}

// In a folder the user cannot write, the front end names the error of the
// open itself. Needs an ordinary user: run as root, the test switches to
// nobody for the run.
TEST_F(OwnFilesRun, AFailedOpenNamesItsOwnError) {
  KELMO_POSIX_ONLY("permission bits for another user");
  if (!canRunAsNobody()) GTEST_SKIP() << "needs root, setpriv and a front end that an ordinary user can run";
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  spit(dir_ / "g.inp", capInput(0));
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir_ / "g.inp", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::permissions(locked, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string cmd = asNobody + quote(KELMO_CLI) + " run " +
                          quote((dir_ / "g.inp").string()) + " --out " + quote(locked.string()) + " 2>" +
                          quote((dir_ / "err.txt").string()) + " >/dev/null";
  const int status = shellStatus(std::system(cmd.c_str()));
  ASSERT_NE(status, -1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(slurp(dir_ / "err.txt"), "kelmo: cannot write " + (locked / "Names.dat").string() +
                                         ": Permission denied\n");
}

// ---- one run a folder ----

// kelmo run with its standard output a pipe that the test has filled: the
// front end holds the folder and stops at its first line, after writing
// Names.dat and the cancel file, until the test reads the pipe. So the first
// run is in the folder, whatever the speed of the machine.
#ifndef _WIN32
class HeldRun {
 public:
  HeldRun(const fs::path& input, const fs::path& out, const fs::path& errFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readEnd_ = fds[0];
    const int writeEnd = fds[1];
    ::fcntl(writeEnd, F_SETFL, O_NONBLOCK);
    const std::string fill(4096, 'x');
    while (::write(writeEnd, fill.data(), fill.size()) > 0) {
    }
    ::fcntl(writeEnd, F_SETFL, 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string cli = KELMO_CLI, in = input.string(), dir = out.string();
    std::vector<char*> argv = {const_cast<char*>(cli.c_str()), const_cast<char*>("run"),
                               const_cast<char*>(in.c_str()), const_cast<char*>("--out"),
                               const_cast<char*>(dir.c_str()), nullptr};
    if (posix_spawn(&pid_, cli.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(writeEnd);
  }
  ~HeldRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (readEnd_ >= 0) ::close(readEnd_);
  }
  bool started() const { return pid_ > 0; }
  // The run still going (not ended on its own).
  bool going() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  // Reads its output to the end, then its exit status; -1 when it takes
  // longer than `seconds`.
  int finish(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[65536];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{readEnd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      const ssize_t n = ::read(readEnd_, buf, sizeof buf);
      if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
      if (n == 0) break;
    }
    int st = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      const pid_t got = ::waitpid(pid_, &st, WNOHANG);
      if (got == pid_) {
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      }
      ::usleep(10000);
    }
    return -1;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int readEnd_ = -1;
  std::string output_;
};
#else
// Windows: an anonymous pipe filled while its writing end does not wait
// (PIPE_NOWAIT), then set back to waiting before the front end inherits it.
class HeldRun {
 public:
  HeldRun(const fs::path& input, const fs::path& out, const fs::path& errFile) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd_, &writeEnd, &sa, 0)) {
      readEnd_ = nullptr;
      return;
    }
    SetHandleInformation(readEnd_, HANDLE_FLAG_INHERIT, 0);
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    SetNamedPipeHandleState(writeEnd, &mode, nullptr, nullptr);
    const std::string fill(4096, 'x');
    for (DWORD n = 1; n > 0;)
      if (!WriteFile(writeEnd, fill.data(), static_cast<DWORD>(fill.size()), &n, nullptr)) n = 0;
    mode = PIPE_READMODE_BYTE | PIPE_WAIT;
    SetNamedPipeHandleState(writeEnd, &mode, nullptr, nullptr);
    HANDLE in = inheritedFile({}), err = inheritedFile(errFile);
    if (in != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE)
      proc_ = startProcess(programWord(KELMO_CLI) + " run " + quoteArg(input.string()) + " --out " +
                               quoteArg(out.string()),
                           {}, in, writeEnd, err);
    for (HANDLE h : {in, err, writeEnd})
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  ~HeldRun() {
    if (proc_ != nullptr) {
      TerminateProcess(proc_, 137);
      WaitForSingleObject(proc_, INFINITE);
      CloseHandle(proc_);
    }
    if (readEnd_ != nullptr) CloseHandle(readEnd_);
  }
  bool started() const { return proc_ != nullptr; }
  bool going() const { return proc_ != nullptr && WaitForSingleObject(proc_, 0) == WAIT_TIMEOUT; }

  // Reads its output to the end, then its exit status; -1 when it takes
  // longer than `seconds`.
  int finish(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[65536];
    while (std::chrono::steady_clock::now() < deadline) {
      DWORD ready = 0;
      if (!PeekNamedPipe(readEnd_, nullptr, 0, nullptr, &ready, nullptr)) break;  // the writer has ended
      if (ready == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      DWORD n = 0;
      if (!ReadFile(readEnd_, buf, sizeof buf, &n, nullptr)) break;
      output_.append(buf, n);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || WaitForSingleObject(proc_, static_cast<DWORD>(left.count())) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    const bool got = GetExitCodeProcess(proc_, &code);
    CloseHandle(proc_);
    proc_ = nullptr;
    return got ? static_cast<int>(code) : -1;
  }
  const std::string& output() const { return output_; }

 private:
  HANDLE proc_ = nullptr;
  HANDLE readEnd_ = nullptr;
  std::string output_;
};
#endif

TEST_F(OwnFilesRun, ASecondRunIntoAFolderInUseEndsAtOnce) {
  const fs::path folder = work_ / "out";
  spit(work_ / "g.inp", capInput(1));
  spit(work_ / "other.inp", capInput(0));
  HeldRun first(work_ / "g.inp", folder, dir_ / "first-err.txt");
  ASSERT_TRUE(first.started());
  // The cancel file is written after Names.dat, under the lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (slurp(folder / "g.cancl") != "0\n" && first.going() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(slurp(folder / "g.cancl"), "0\n") << slurp(dir_ / "first-err.txt");
  const auto held = contents(folder);

  const std::string inUse = "the run folder " + folder.string() + " is in use by another run";
  EXPECT_EQ(run("run other.inp --out out", 60), 2);
  EXPECT_NE(err_.find(inUse), std::string::npos) << err_;
  EXPECT_EQ(run("run-dir out", 60), 2);
  EXPECT_NE(err_.find(inUse), std::string::npos) << err_;
  // The engine called alone in that folder.
  {
    const std::string said = engineAloneIn(folder, kStatusRunFiles);
    EXPECT_NE(said.find(inUse), std::string::npos) << said;
  }
  EXPECT_EQ(contents(folder), held);

  // The first run then ends as it would have alone, with its files.
  EXPECT_EQ(first.finish(600), 0) << slurp(dir_ / "first-err.txt");
  EXPECT_NE(first.output().find("solved by the flexible cap model"), std::string::npos) << first.output();
  for (const char* name : {"g.res", "g.log", "fecap-steps.out", "fecap-listing.out", "kslab.dat"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  // And the folder is free again.
  EXPECT_EQ(run("run other.inp --out out", 300), 0) << out_ << err_;
}

// Where the front end cannot look at its descriptors (/proc hidden in a
// mount namespace of its own), a held folder is still another run's: the
// front end holds no lock before its own. Skipped without the rights to
// make the namespace. POSIX only: /proc and flock.
#ifndef _WIN32
TEST_F(OwnFilesRun, AFolderInUseIsRefusedWithoutProc) {
  const std::string hidden = "unshare -m --propagation private sh -c 'mount -t tmpfs none /proc && exec \"$0\" \"$@\"' ";
  // A sanitizer build of the front end cannot end without /proc.
  if (std::system((hidden + quote(KELMO_CLI) + " --help >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "cannot make a mount namespace here, or the front end cannot run without /proc";
  spit(work_ / "g.inp", capInput(0));
  writeNames(work_, {});
  const int fd = ::open(work_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto before = contents(work_);
  for (const char* how : {"run-dir .", "run g.inp"}) {
    SCOPED_TRACE(how);
    const std::string cmd = "cd " + quote(work_.string()) + " && " + hidden + quote(KELMO_CLI) + " " + how + " >" +
                            quote((dir_ / "out.txt").string()) + " 2>" + quote((dir_ / "err.txt").string());
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2) << slurp(dir_ / "err.txt");
    EXPECT_NE(slurp(dir_ / "err.txt").find("is in use by another run"), std::string::npos) << slurp(dir_ / "err.txt");
  }
  ::close(fd);
  EXPECT_EQ(contents(work_), before);
}
#endif  // _WIN32

// A folder the run cannot open for reading (write and search only) cannot
// be locked: the run goes on, and the front end says that another run into
// it would not be refused. Needs an ordinary user: run as root, the test
// switches to nobody for the run.
TEST_F(OwnFilesRun, AFolderThatCannotBeLockedIsSaid) {
  KELMO_POSIX_ONLY("permission bits for another user");
  if (!canRunAsNobody()) GTEST_SKIP() << "needs root, setpriv and a front end that an ordinary user can run";
  const fs::path blind = dir_ / "blind";
  fs::create_directory(blind);
  spit(blind / "g.inp", capInput(0));
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(blind / "g.inp", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::permissions(blind, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec);
  const std::string cmd = asNobody + quote(KELMO_CLI) + " run " + quote((blind / "g.inp").string()) + " 2>" +
                          quote((dir_ / "err.txt").string()) + " >/dev/null";
  const int status = shellStatus(std::system(cmd.c_str()));
  fs::permissions(blind, fs::perms::owner_all);
  ASSERT_NE(status, -1);
  EXPECT_EQ(status, 0) << slurp(dir_ / "err.txt");
  EXPECT_EQ(slurp(dir_ / "err.txt"), "kelmo: note: the run folder " + blind.string() +
                                         " cannot be locked (Permission denied); another run into it at the same "
                                         "time is not refused\n");
  EXPECT_TRUE(fs::exists(blind / "g.res"));
}

}  // namespace
}  // namespace kelmo::test
