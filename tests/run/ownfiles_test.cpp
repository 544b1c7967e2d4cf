// What a run may write: the refusal of files that are not its own, the
// replacement of a shared file, and the folder lock.
#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/ownfiles.h"
#include "support/portable.h"

namespace kelmo::ownfiles {
namespace {

namespace fs = std::filesystem;
using kelmo::test::kWindows;

class OwnFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kelmo::test::makeTempDir("kelmo-own-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "ro", fs::perms::owner_all, ec);
    // Windows removes no read-only file.
    if (kWindows) {
      for (const auto& e : fs::directory_iterator(dir_, ec))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  void spit(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string slurp(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

using Use = OwnFile::Use;
using Kind = FileRefusal::Kind;

// Each row: the run's files and the refusal they must give (none, or its kind
// and a piece of its message).
TEST_F(OwnFiles, AFileThatIsNotTheRunsOwnIsRefused) {
  spit("in.inp", "input\n");
  spit("old.res", "old\n");
  spit("ro.plot", "protected\n");
  fs::permissions(dir_ / "ro.plot", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  spit("ro.fort2", "protected\n");
  fs::permissions(dir_ / "ro.fort2", fs::perms::owner_read);
  fs::create_hard_link(dir_ / "in.inp", dir_ / "hard.plot");
  fs::create_directory(dir_ / "sub");
  if (!kWindows) {
    fs::create_symlink("in.inp", dir_ / "soft.plot");
    fs::create_symlink("in.inp", dir_ / "in-link.inp");
    fs::create_symlink("x.res", dir_ / "dangling.sum");  // x.res not there yet
    fs::create_symlink("sub/../dangling.sum", dir_ / "chain.sum");
    fs::create_symlink("loop.b", dir_ / "loop.a");
    fs::create_symlink("loop.a", dir_ / "loop.b");
  }
  struct Row {
    const char* what;
    std::vector<OwnFile> files;
    std::optional<Kind> kind;
    const char* said;
  };
  const OwnFile input{at("in.inp"), "input 'in.inp'", Use::Read};
  const Row rows[] = {
      {"own files", {input, {at("new.res"), "results 'new.res'", Use::Write}, {at("old.res"), "old", Use::Write}},
       std::nullopt, ""},
      {"the input by its path", {input, {at("sub/../in.inp"), "plot 'x'", Use::Write}}, Kind::Conflict,
       "cannot write the plot 'x': it is the input 'in.inp', which the run reads"},
      {"a hard link of the input", {input, {at("hard.plot"), "plot 'hard.plot'", Use::Write}}, Kind::Conflict,
       "it is the input"},
      {"a symbolic link to the input", {input, {at("soft.plot"), "plot 'soft.plot'", Use::Write}}, Kind::Conflict,
       "it is the input"},
      {"the input read through a link", {{at("in-link.inp"), "input", Use::Read}, {at("in.inp"), "p", Use::Write}},
       Kind::Conflict, "it is the input"},
      {"two records, one file not yet there",
       {input, {at("x.res"), "results 'x.res'", Use::Write}, {at("./x.res"), "extremes 'x.res'", Use::Write}},
       Kind::Conflict, "cannot write the extremes 'x.res': it is also the results 'x.res'"},
      {"a device twice", {input, {"/dev/null", "a", Use::Write}, {"/dev/null", "b", Use::Write}}, std::nullopt, ""},
      {"a protected file written", {input, {at("ro.plot"), "plot 'ro.plot'", Use::Write}}, Kind::Protected,
       "cannot open the plot 'ro.plot': write-protected"},
      {"a protected file removed", {input, {at("ro.fort2"), "cap file 'ro.fort2'", Use::Remove}}, Kind::Protected,
       "cannot remove the earlier cap file 'ro.fort2': write-protected"},
      {"a protected file removed that the run reads",
       {{at("ro.fort2"), "input", Use::Read}, {at("ro.fort2"), "cap file", Use::Remove}}, std::nullopt, ""},
      {"a removed name that is the input", {input, {at("in.inp"), "cap file", Use::Remove}}, std::nullopt, ""},
      {"a link to a written file not there yet",
       {input, {at("x.res"), "results 'x.res'", Use::Write}, {at("dangling.sum"), "summary", Use::Write}},
       Kind::Conflict, "cannot write the summary: it is also the results 'x.res'"},
      {"a chain of links to it",
       {input, {at("chain.sum"), "summary", Use::Write}, {at("x.res"), "results", Use::Write}}, Kind::Conflict,
       "cannot write the results: it is also the summary"},
      {"a loop of links", {input, {at("loop.a"), "a", Use::Write}, {at("loop.b"), "b", Use::Write}}, std::nullopt, ""},
      {"the cancel file is the input", {input, {at("in-link.inp"), "cancel 'c'", Use::Cancel}}, Kind::Conflict,
       "cannot use the cancel 'c' for stop requests: it is the input 'in.inp', which the run reads"},
      {"the cancel file is a written file not there yet",
       {input, {at("dangling.sum"), "cancel", Use::Cancel}, {at("x.res"), "results", Use::Write}}, Kind::Conflict,
       "cannot write the results: it is the cancel, which the run reads"},
      {"a cancel file of its own", {input, {at("own.cancl"), "cancel", Use::Cancel}}, std::nullopt, ""},
  };
  // The rows of symbolic links and of a device: POSIX only.
  const std::set<std::string> posixOnly = {"a symbolic link to the input",
                                           "the input read through a link",
                                           "a device twice",
                                           "a link to a written file not there yet",
                                           "a chain of links to it",
                                           "a loop of links",
                                           "the cancel file is the input",
                                           "the cancel file is a written file not there yet"};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (kWindows && posixOnly.contains(r.what)) continue;
    const std::optional<FileRefusal> got = firstRefusal(r.files);
    ASSERT_EQ(got.has_value(), r.kind.has_value()) << (got ? got->message : "");
    if (!got) continue;
    EXPECT_EQ(got->kind, *r.kind);
    EXPECT_NE(got->message.find(r.said), std::string::npos) << got->message;
  }
}

// A regular file with other names is unlinked before it is written, so the
// other names keep their content; a file of one name, a link and a missing
// name are left to the open.
TEST_F(OwnFiles, ASharedFileIsReplacedNotRewritten) {
  spit("a.res", "earlier\n");
  fs::create_hard_link(dir_ / "a.res", dir_ / "backup.res");
  EXPECT_EQ(replaceShared(at("a.res")), 0);
  EXPECT_FALSE(fs::exists(dir_ / "a.res"));
  EXPECT_EQ(slurp("backup.res"), "earlier\n");
  spit("a.res", "new\n");
  EXPECT_EQ(slurp("backup.res"), "earlier\n");

  EXPECT_EQ(replaceShared(at("backup.res")), 0);  // now its only name
  EXPECT_TRUE(fs::exists(dir_ / "backup.res"));
  if (!kWindows) {  // symbolic links: POSIX only
    fs::create_symlink("backup.res", dir_ / "link.res");
    EXPECT_EQ(replaceShared(at("link.res")), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.res"));
  }
  EXPECT_EQ(replaceShared(at("missing.res")), 0);
}

TEST_F(OwnFiles, ProtectionIsReadFromThePermissionBits) {
  spit("rw", "x");
  spit("ro", "x");
  fs::permissions(dir_ / "ro", fs::perms::owner_read);
  EXPECT_FALSE(writeProtected(at("rw")));
  EXPECT_TRUE(writeProtected(at("ro")));  // also for root, who could write it
  EXPECT_FALSE(writeProtected(at("missing")));
  if (!kWindows) {  // no devices in paths on Windows
    EXPECT_FALSE(writeProtected("/dev/null"));
  }
}

// The folder lock: a folder that another process holds is busy; a lock that
// this process already holds (the front end that runs the engine) is the
// run's own; once released, the folder is free again. On Windows the folder
// held by another process is tested with the front end
// (OwnFilesRun.ASecondRunIntoAFolderInUseEndsAtOnce).
TEST_F(OwnFiles, OneRunAFolder) {
#ifndef _WIN32
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // holds the folder until the test closes `done`
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    char c;
    ::close(done[1]);
    while (::read(done[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char ok = '0';
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  {
    FolderLock second(dir_.string());
    EXPECT_TRUE(second.busy());
  }
  ::close(done[1]);
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  ::close(ready[0]);
#endif

  {
    FolderLock front(dir_.string());
    EXPECT_FALSE(front.busy());
    FolderLock engine(dir_.string() + "/.");  // the same folder, as the engine names it
    EXPECT_FALSE(engine.busy());
    EXPECT_FALSE(engine.failed());
  }
#ifdef _WIN32
  {
    FolderLock again(dir_.string());  // released with its holders
    EXPECT_FALSE(again.busy());
    EXPECT_FALSE(again.failed());
    EXPECT_FALSE(again.undecided());
  }
#else
  const int other = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // released with its holders
  ::close(other);
#endif
  FolderLock missing((dir_ / "missing").string());
  EXPECT_TRUE(missing.failed());
  EXPECT_FALSE(missing.busy());
}

// Where this process cannot look at its descriptors (/proc hidden), a held
// folder cannot be placed: the lock is undecided, neither busy nor free. The
// child hides /proc in a mount namespace of its own; without the rights to
// make one the test is skipped. POSIX only: /proc and flock.
#ifndef _WIN32
TEST_F(OwnFiles, AHeldFolderIsUndecidedWithoutProc) {
  const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // another open description holds it
  constexpr int kSkip = 77, kUndecided = 10, kOther = 11;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
      ::_exit(kSkip);
    const FolderLock lock(dir_.string());
    ::_exit(lock.undecided() && !lock.busy() ? kUndecided : kOther);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  ::close(fd);
  ASSERT_TRUE(WIFEXITED(st));
  if (WEXITSTATUS(st) == kSkip) GTEST_SKIP() << "cannot make a mount namespace here";
  EXPECT_EQ(WEXITSTATUS(st), kUndecided);
}
#endif  // _WIN32

}  // namespace
}  // namespace kelmo::ownfiles
