// The platform layer on the system the tests run on: paths, what a file is
// and who it is, opening files, the folder lock, zeroed pages. The cases
// that differ between POSIX and Windows are written for both.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "input/headers.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace kelmo::platform {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// A fresh folder under the system's temporary folder, named with non-ASCII
// letters and a space (UTF-8), removed at the end.
class PlatformFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    const std::string name = "kelmo platform \xC3\xA9t\xC3\xA9 " + std::to_string(rd()) + std::to_string(rd());
    dir_ = pathText(fs::temp_directory_path() / nativePath(name));
    ASSERT_TRUE(fs::create_directory(nativePath(dir_)));
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) {
      for (const auto& e : fs::recursive_directory_iterator(nativePath(dir_), ec))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
      fs::remove_all(nativePath(dir_), ec);
    }
  }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(nativePath(at(name)), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(nativePath(at(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST(PlatformPaths, Utf8PathsSurviveTheSystemsPathType) {
  for (const std::string s : {"plain.inp", "Ordner \xC3\xA4\xC3\xB6\xC3\xBC/g.inp", "\xE6\xA1\xA9/\xCF\x80.res"})
    EXPECT_EQ(pathText(nativePath(s)), s) << s;  // on Windows through the wide-character path
}

TEST(PlatformPaths, AbsolutePathsAndSeparators) {
  struct Case {
    const char* path;
    bool posix, windows;
  };
  const Case cases[] = {
      {"/runs/g.inp", true, true},         {"runs/g.inp", false, false},
      {"g.inp", false, false},             {"C:\\runs\\g.inp", false, true},
      {"c:/runs/g.inp", false, true},      {"\\\\server\\share\\g.inp", false, true},
      {"//server/share/g.inp", true, true}, {"runs\\g.inp", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAbsolutePath(c.path), kWindows ? c.windows : c.posix) << c.path;
  EXPECT_TRUE(isPathSeparator('/'));
  EXPECT_EQ(isPathSeparator('\\'), kWindows);
  EXPECT_FALSE(isPathSeparator(':'));
}

TEST(PlatformPaths, WindowsDeviceNamesInAnyCaseAndWithAnyExtension) {
  const char* devices[] = {"aux.inp", "AUX", "con.res", "Nul", "prn.echo", "COM1", "com9.log", "lpt1.txt",
                           "LPT9", "C:\\runs\\aux.res", "runs/con.sum", "conout$"};
  const char* names[] = {"auxi.inp", "com0", "com10.res", "console.inp", "lpt.txt", "g.inp", "nul_x.res", "runs.aux"};
  for (const char* d : devices) EXPECT_EQ(isReservedDeviceName(d), kWindows) << d;
  for (const char* n : names) EXPECT_FALSE(isReservedDeviceName(n)) << n;
}

TEST(PlatformPaths, PathTextComparisonFollowsTheFileSystems) {
  EXPECT_TRUE(samePathText("/runs/g.res", "/runs/g.res"));
  EXPECT_FALSE(samePathText("/runs/g.res", "/runs/g.re"));
  EXPECT_EQ(samePathText("/runs/G.RES", "/runs/g.res"), kWindows);
  EXPECT_EQ(samePathText("C:\\Runs\\g.res", "c:/runs/G.res"), kWindows);
}

// The report headers split folder and file name at every separator of the
// system and keep a drive letter apart.
TEST(PlatformPaths, ReportHeadersSplitDrivesFoldersAndNames) {
  struct Case {
    const char* path;
    const char* drive;
    const char* folder;
    const char* base;
    const char* ext;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:\\Runs\\My Folder\\g.inp", "C:", "\\Runs\\My Folder\\", "g", ".inp"},
      {"d:/runs/sub/case.1.res", "d:", "\\runs\\sub\\", "case.1", ".res"},
      {"\\\\server\\share\\runs\\g.inp", "", "\\\\server\\share\\runs\\", "g", ".inp"},
      {"C:\\Runs\\\xC3\xA9t\xC3\xA9\\noext", "C:", "\\Runs\\\xC3\xA9t\xC3\xA9\\", "noext", ""},
  };
#else
  const Case cases[] = {
      {"/runs/My Folder/g.inp", "", "/runs/My Folder/", "g", ".inp"},
      {"/runs/sub/case.1.res", "", "/runs/sub/", "case.1", ".res"},
      {"/runs/\xC3\xA9t\xC3\xA9/noext", "", "/runs/\xC3\xA9t\xC3\xA9/", "noext", ""},
      {"/runs/back\\slash.inp", "", "/runs/", "back\\slash", ".inp"},
  };
#endif
  for (const Case& c : cases) {
    const PathParts p = splitPath(c.path);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.folder, c.folder) << c.path;
    EXPECT_EQ(p.base, c.base) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
  }
}

TEST_F(PlatformFolder, KindsOfFiles) {
  write("g.inp", "x\n");
  EXPECT_EQ(fileInfo(at("g.inp"), true).kind, FileKind::Regular);
  EXPECT_EQ(fileInfo(dir_, true).kind, FileKind::Directory);
  const FileInfo missing = fileInfo(at("none.inp"), true);
  EXPECT_EQ(missing.kind, FileKind::Missing);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(fileInfo(at("none/none.inp"), false).kind, FileKind::Missing);
  EXPECT_EQ(fileInfo("", true).kind, FileKind::Missing);
  EXPECT_EQ(fileInfo(kWindows ? "NUL" : "/dev/null", true).kind, FileKind::Device);
  if (kWindows) {
    EXPECT_EQ(fileInfo(at("aux.res"), true).kind, FileKind::Device);
  }
}

TEST_F(PlatformFolder, IdentityThroughHardLinksAndLetterCase) {
  write("g.inp", "x\n");
  write("h.inp", "y\n");
  fs::create_hard_link(nativePath(at("g.inp")), nativePath(at("link.inp")));
  const FileInfo g = fileInfo(at("g.inp"), true, true), h = fileInfo(at("h.inp"), true, true),
                 l = fileInfo(at("link.inp"), false, true);
  EXPECT_FALSE(g.id == FileId{});
  EXPECT_EQ(g.id, l.id);
  EXPECT_FALSE(g.id == h.id);
  EXPECT_EQ(l.links, 2u);
  EXPECT_EQ(h.links, 1u);
  const FileInfo upper = fileInfo(at("G.INP"), true, true);
  if (kWindows) {
    EXPECT_EQ(upper.id, g.id);  // Windows opens the same file in any letter case
  } else {
    EXPECT_EQ(upper.kind, FileKind::Missing);
  }
}

TEST_F(PlatformFolder, ReadOnlyFilesAreSeenAsSuch) {
  write("g.res", "x\n");
  EXPECT_FALSE(fileInfo(at("g.res"), true).readOnly);
  fs::permissions(nativePath(at("g.res")), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(fileInfo(at("g.res"), true).readOnly);
  EXPECT_FALSE(fileInfo(dir_, true).readOnly);  // only regular files
}

TEST_F(PlatformFolder, TextFilesEndTheirLinesAsThePlatformsDo) {
  for (const char* mode : {"w", "wb"}) {
    std::FILE* f = openFile(at("t.txt"), mode);
    ASSERT_NE(f, nullptr) << mode;
    std::fputs("one\ntwo\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    const bool crlf = kWindows && std::strcmp(mode, "w") == 0;
    EXPECT_EQ(read("t.txt"), crlf ? "one\r\ntwo\r\n" : "one\ntwo\n") << mode;
  }
  // "w" empties what was there; "a" appends; "r+b" rewrites in place.
  std::FILE* f = openFile(at("t.txt"), "a");
  ASSERT_NE(f, nullptr);
  std::fputs("3", f);
  std::fclose(f);
  f = openFile(at("t.txt"), "r+b");
  ASSERT_NE(f, nullptr);
  std::fwrite("O", 1, 1, f);
  std::fclose(f);
  EXPECT_EQ(read("t.txt"), "One\ntwo\n3");
  EXPECT_EQ(openFile(at("none/t.txt"), "w"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(PlatformFolder, OnlyRegularFilesAreOpenedForReading) {
  write("g.inp", "abc");
  bool notRegular = true;
  std::FILE* f = openRegularForReading(at("g.inp"), notRegular);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(notRegular);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
  std::fclose(f);
  EXPECT_EQ(openRegularForReading(dir_, notRegular), nullptr);
  EXPECT_TRUE(notRegular);
  EXPECT_EQ(openRegularForReading(kWindows ? "NUL" : "/dev/null", notRegular), nullptr);
  EXPECT_TRUE(notRegular);
  errno = 0;
  EXPECT_EQ(openRegularForReading(at("none.inp"), notRegular), nullptr);
  EXPECT_FALSE(notRegular);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(PlatformFolder, OnlyRegularFilesAreOpenedForWriting) {
  write("cancel", "0 and more\n");
  bool notRegular = true;
  std::FILE* f = openRegularForWriting(at("cancel"), notRegular);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(notRegular);
  std::fputs("1\n", f);
  std::fclose(f);
  EXPECT_EQ(read("cancel"), "1\n");  // emptied first, and binary
  f = openRegularForWriting(at("new"), notRegular);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(fileInfo(at("new"), true).kind, FileKind::Regular);
  EXPECT_EQ(openRegularForWriting(dir_, notRegular), nullptr);
  EXPECT_TRUE(notRegular);
  EXPECT_EQ(openRegularForWriting(kWindows ? "NUL" : "/dev/null", notRegular), nullptr);
  EXPECT_TRUE(notRegular);
#ifndef _WIN32
  // A pipe without a reader is refused at once, not waited on.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  EXPECT_EQ(openRegularForWriting(at("pipe"), notRegular), nullptr);
  EXPECT_TRUE(notRegular);
  EXPECT_EQ(openRegularForReading(at("pipe"), notRegular), nullptr);
  EXPECT_TRUE(notRegular);
#endif
}

TEST_F(PlatformFolder, RemovingNamesAndHardLinks) {
  write("g.res", "x");
  fs::create_hard_link(nativePath(at("g.res")), nativePath(at("copy.res")));
  EXPECT_EQ(removeFile(at("g.res")), 0);
  EXPECT_EQ(read("copy.res"), "x");  // the other name keeps its content
  EXPECT_EQ(fileInfo(at("copy.res"), false).links, 1u);
  EXPECT_EQ(removeFile(at("g.res")), ENOENT);
  EXPECT_NE(removeFile(dir_), 0);  // never a folder
  EXPECT_EQ(errorText(ENOENT), std::strerror(ENOENT));
}

// The files of a run stay open to other readers and writers while the run
// writes them: a front end reads the progress file and the reports, and
// writes the cancel file.
TEST_F(PlatformFolder, FilesAreSharedWhileOpen) {
  std::FILE* w = openFile(at("g.res"), "wb");
  ASSERT_NE(w, nullptr);
  std::fputs("part", w);
  std::fflush(w);
  std::FILE* r = openFile(at("g.res"), "rb");
  ASSERT_NE(r, nullptr);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, r), 4u);
  std::fclose(r);
  std::FILE* again = openFile(at("g.res"), "r+b");
  ASSERT_NE(again, nullptr);
  std::fclose(again);
  // The C library's own open, as a front end would use it, works beside ours.
  std::ifstream other(nativePath(at("g.res")), std::ios::binary);
  EXPECT_TRUE(other.is_open());
  std::fclose(w);
}

#ifdef _WIN32
// A viewer that holds a report without sharing it holds up the open for a
// moment, not the run: the open waits until the viewer lets go.
TEST_F(PlatformFolder, AnOpenWaitsForASharingClashToEnd) {
  write("g.res", "old");
  const std::wstring w = nativePath(at("g.res")).wstring();
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::thread viewer([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(h);
  });
  std::FILE* f = openFile(at("g.res"), "w");
  viewer.join();
  ASSERT_NE(f, nullptr);
  std::fputs("new\n", f);
  std::fclose(f);
  EXPECT_EQ(read("g.res"), "new\r\n");
}
#endif

TEST_F(PlatformFolder, OneLockAFolder) {
  std::string error;
  FolderLockHandle first;
  ASSERT_EQ(first.tryLock(dir_, error), FolderLockHandle::State::Held) << error;
  {
    // The engine inside the front end's process finds the front end's lock.
    FolderLockHandle second;
    EXPECT_EQ(second.tryLock(dir_ + "/.", error), FolderLockHandle::State::HeldByThisProcess);
  }
  first.release();
  FolderLockHandle third;
  EXPECT_EQ(third.tryLock(dir_, error), FolderLockHandle::State::Held);
  third.release();
  FolderLockHandle none;
  EXPECT_EQ(none.tryLock(at("none"), error), FolderLockHandle::State::Failed);
  EXPECT_FALSE(error.empty());
}

TEST(PlatformMemory, ZeroedPagesAreZeroAndWritable) {
  constexpr std::size_t kBytes = std::size_t{8} << 20;
  auto* p = static_cast<unsigned char*>(allocateZeroedPages(kBytes));
  ASSERT_NE(p, nullptr);
  for (std::size_t i = 0; i < kBytes; i += 4093) {
    EXPECT_EQ(p[i], 0) << i;
    p[i] = 1;
  }
  EXPECT_EQ(p[kBytes - 1], 0);
  freeZeroedPages(p, kBytes);
}

TEST(PlatformTime, LocalTimeIsACalendarDate) {
  const std::tm tm = localTime(std::time_t{86400 * 365});  // within a day of 1 January 1971
  EXPECT_TRUE(tm.tm_year == 70 || tm.tm_year == 71);
  EXPECT_GE(tm.tm_mday, 1);
  EXPECT_LE(tm.tm_mday, 31);
}

}  // namespace
}  // namespace kelmo::platform
