/*
 * Implements the ownership checks over the platform layer, with two ways of telling whether two
 * names are one file: identity (fileId) and link-resolved path text (resolvedPath). sameFile
 * prefers identity and falls back to resolved text when either file is missing. firstRefusal scans
 * the run's file list in order. It checks written files against read and cancel files and against
 * earlier written files, then calls cancelRefusal, then checks the write protection of written and
 * removed names, returning the first refusal found. FolderLock copies the platform lock result
 * into its own state.
 */
#include "run/ownfiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace kelmo::ownfiles {

namespace fs = std::filesystem;
using platform::FileInfo;
using platform::FileKind;

std::optional<FileId> fileId(const std::string& path) {
  const FileInfo f = platform::fileInfo(path, true, true);
  // An identity that could not be read (all zero) is none.
  if (f.kind == FileKind::Missing || f.id == FileId{}) return std::nullopt;
  return f.id;
}

namespace {

// The most links one path may pass through (the kernel's own limit): a
// longer chain is a loop, which no open gets through.
constexpr int kMaxLinks = 40;

}  // namespace

std::string resolvedPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(platform::nativePath(path), ec);
  // When the path cannot be made absolute, the result is the given path, lexically normalised,
  // with no links followed.
  if (ec) return platform::pathText(platform::nativePath(path).lexically_normal());
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    const fs::path name = p.filename();
    // A path ending in "." or "..", or with no last name, leaves the loop and is only
    // canonicalised below.
    if (name.empty() || name == "." || name == "..") break;
    // The folder part as it is reached through its links, then the last
    // component: a link there is followed even when its target is missing.
    fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) parent = p.parent_path().lexically_normal();
    p = parent / name;
    // A last component that is not a link, or that does not exist, ends the walk here.
    if (platform::fileInfo(platform::pathText(p), false).kind != FileKind::Link)
      return platform::pathText(p.lexically_normal());
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) return platform::pathText(p.lexically_normal());
    // Example: /a/b/x linking to "y" becomes /a/b/y for the next hop, while a target of "/c/z" is
    // taken as it stands.
    p = target.is_absolute() ? target : parent / target;
  }
  // Reached only after kMaxLinks + 1 hops, or on a bare "." or ".." name.
  fs::path q = fs::weakly_canonical(p, ec);
  if (ec) q = p;
  return platform::pathText(q.lexically_normal());
}

std::string namePath(const std::string& path) {
  const fs::path p = platform::nativePath(path);
  if (!p.has_filename()) return resolvedPath(path);
  // For "g.res", the parent is "." and resolves to the current folder; the last name is kept even
  // when it is a link.
  const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  return platform::pathText(
      (platform::nativePath(resolvedPath(platform::pathText(parent))) / p.filename()).lexically_normal());
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::optional<FileId> ia = fileId(a), ib = fileId(b);
  if (ia && ib) return *ia == *ib;
  // Reached when either identity is missing, so a link and the missing file it names compare equal
  // by text.
  return platform::samePathText(resolvedPath(a), resolvedPath(b));
}

bool isDevice(const std::string& path) {
  return !path.empty() && platform::fileInfo(path, true).kind == FileKind::Device;
}

bool writeProtected(const std::string& path) { return !path.empty() && platform::fileInfo(path, true).readOnly; }

int replaceShared(const std::string& path) {
  if (path.empty()) return 0;
  const FileInfo f = platform::fileInfo(path, false);
  // Only a regular file known by two or more names is unlinked; anything else is left for the open
  // to replace.
  if (f.kind != FileKind::Regular || f.links < 2) return 0;
  const int err = platform::removeFile(path);
  // A name that vanished before the unlink counts as done.
  return err == ENOENT ? 0 : err;
}

std::string errorText(int err) { return platform::errorText(err); }

namespace {

bool removedName(const std::string& path) { return platform::fileInfo(path, false).kind == FileKind::Regular; }

std::optional<FileRefusal> refusal(FileRefusal::Kind kind, std::string message) {
  return FileRefusal{kind, std::move(message)};
}

// A file the refusals look at: named, and not a device (nobody's file).
bool checked(const OwnFile& f) { return !f.path.empty() && !isDevice(f.path); }

}  // namespace

std::optional<FileRefusal> cancelRefusal(const std::vector<OwnFile>& files) {
  using Use = OwnFile::Use;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const OwnFile& c = files[i];
    if (c.use != Use::Cancel || !checked(c)) continue;
    for (std::size_t j = 0; j < files.size(); ++j) {
      const OwnFile& o = files[j];
      // Removed names are skipped, so a cancel file may share a name the run deletes at its start;
      // two cancel files that are one file are refused.
      if (j == i || o.use == Use::Remove || !checked(o) || !sameFile(c.path, o.path)) continue;
      return refusal(FileRefusal::Kind::Conflict,
                     "cannot use the " + c.name + " for stop requests: it is " +
                         (o.use == Use::Read ? "the " + o.name + ", which the run reads"
                                             : "also the " + o.name + ", which the run writes"));
    }
  }
  return std::nullopt;
}

std::optional<FileRefusal> firstRefusal(const std::vector<OwnFile>& files) {
  using Use = OwnFile::Use;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const OwnFile& w = files[i];
    if (w.use != Use::Write || !checked(w)) continue;
    for (const OwnFile& r : files)
      if ((r.use == Use::Read || r.use == Use::Cancel) && sameFile(w.path, r.path))
        return refusal(FileRefusal::Kind::Conflict,
                       "cannot write the " + w.name + ": it is the " + r.name + ", which the run reads");
    // Only earlier written files are compared, by resolved text, so a pair is reported once, at
    // its later member.
    for (std::size_t j = 0; j < i; ++j)
      if (files[j].use == Use::Write && !files[j].path.empty() &&
          platform::samePathText(resolvedPath(files[j].path), resolvedPath(w.path)))
        return refusal(FileRefusal::Kind::Conflict, "cannot write the " + w.name + ": it is also the " + files[j].name);
  }
  if (auto r = cancelRefusal(files)) return r;
  for (const OwnFile& f : files) {
    if (f.path.empty() || f.use == Use::Read || f.use == Use::Cancel) continue;
    if (f.use == Use::Write && writeProtected(f.path))
      return refusal(FileRefusal::Kind::Protected, "cannot open the " + f.name + ": " + kWriteProtected);
    // A removed name is checked only when it is a protected regular file.
    if (f.use != Use::Remove || !removedName(f.path) || !writeProtected(f.path)) continue;
    // A name that is also a file the run reads or writes is kept.
    bool kept = false;
    // The name is kept when any read, written or cancel file of the run is the same file.
    for (const OwnFile& o : files) kept = kept || (o.use != Use::Remove && sameFile(o.path, f.path));
    if (!kept)
      return refusal(FileRefusal::Kind::Protected, "cannot remove the earlier " + f.name + ": " + kWriteProtected);
  }
  return std::nullopt;
}

FolderLock::FolderLock(const std::string& dir) {
  using S = platform::FolderLockHandle::State;
  switch (lock_.tryLock(dir, error_)) {
    case S::Held: state_ = State::Held; break;
    // A lock that this process already holds becomes Shared; no other state carries it.
    case S::HeldByThisProcess: state_ = State::Shared; break;
    case S::Busy: state_ = State::Busy; break;
    case S::Undecided: state_ = State::Undecided; break;
    case S::Unsupported: state_ = State::Unsupported; break;
    case S::Failed: state_ = State::Failed; break;
  }
}

}  // namespace kelmo::ownfiles
