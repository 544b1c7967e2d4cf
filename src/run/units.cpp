#include "run/units.h"

#include <algorithm>
#include <cerrno>

#include "platform/platform.h"
#include "run/abort.h"
#include "run/ordered_loop.h"
#include "run/ownfiles.h"

namespace kelmo {

namespace {

// A named pipe, a socket or a folder cannot take a report: opening a pipe for
// writing blocks until someone reads it.
bool refusedOutput(platform::FileKind k) {
  using platform::FileKind;
  return k == FileKind::Pipe || k == FileKind::Socket || k == FileKind::Directory;
}

}  // namespace

void WriteFailures::note(const std::string& message) {
  std::lock_guard lk(mu_);
  if (messages_.size() < kMaxKept && std::find(messages_.begin(), messages_.end(), message) == messages_.end())
    messages_.push_back(message);
  any_.store(true, std::memory_order_release);
}

bool WriteFailures::contains(const std::string& message) const {
  std::lock_guard lk(mu_);
  return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
}

std::string WriteFailures::first() const {
  std::lock_guard lk(mu_);
  return messages_.empty() ? std::string() : messages_.front();
}

std::vector<std::string> WriteFailures::takeUnreported() {
  std::lock_guard lk(mu_);
  std::vector<std::string> out(messages_.begin() + static_cast<std::ptrdiff_t>(reported_), messages_.end());
  reported_ = messages_.size();
  return out;
}

bool Unit::open(const std::string& path, UnitMode mode, std::string label, int readStatus) {
  std::lock_guard lk(mu_);
  if (isOpen()) close();
  path_ = path;
  label_ = std::move(label);
  mode_ = mode;
  openLine_.clear();
  lineOpen_ = false;
  failed_ = false;
  tolerant_ = false;
  wroteOpen_ = false;
  failure_.clear();
  openError_.clear();
  if (mode == UnitMode::Read) {
    try {
      reader_ = std::make_unique<FreeReader>(path, label_, readStatus);
    } catch (const RunAbort&) {
      reader_.reset();
      return false;
    }
    return true;
  }
  // One look at what the name leads to (missing: created by the open) serves
  // both refusals; on Windows every look opens the file.
  const platform::FileInfo target = platform::fileInfo(path, true);
  if (refusedOutput(target.kind)) {
    openError_ = "not a regular file";
    return false;
  }
  // A protected file is nobody's to replace, root's neither (as
  // ownfiles::writeProtected); a file with other names is written as a new
  // file, so that those names keep theirs.
  if (target.readOnly) {
    openError_ = ownfiles::kWriteProtected;
    return false;
  }
  if (const int err = ownfiles::replaceShared(path); err != 0) {
    openError_ = ownfiles::errorText(err);
    return false;
  }
  errno = 0;
  fp_ = platform::openFile(path, mode == UnitMode::WriteUnformatted ? "wb" : "w");
  if (fp_ == nullptr) {
    // The C locale's words: the C library translates strerror's text under
    // the host's locale.
    openError_ = errno != 0 ? ownfiles::errorText(errno) : "cannot be opened";
    return false;
  }
  if (mode == UnitMode::WriteBuffered) {
    // The C library sizes a buffer it allocates itself by the device's block
    // (4 KiB): a large report would still cost a system call per 4 KiB.
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(fp_, buffer_.get(), _IOFBF, kBufferSize);
  }
  wroteOpen_ = true;
  return true;
}

void Unit::noteFailure(int err) {
  if (failed_) return;
  failed_ = true;
  std::string why = err != 0 ? ownfiles::errorText(err) : "write error";
  failure_ = "cannot write the " + label_ + " '" + path_ + "': " + why;
  if (tolerant_ || failures_ == nullptr) return;
  failures_->note(failure_);
}

void Unit::put(const void* data, std::size_t size) {
  if (failed_ || size == 0) return;
  errno = 0;
  if (std::fwrite(data, 1, size, fp_) != size) noteFailure(errno);
}

void Unit::close() {
  std::lock_guard lk(mu_);
  if (fp_ != nullptr) {
    if (lineOpen_) emit("", true);  // an open line is ended when the file closes
    errno = 0;
    // fclose writes what is still buffered: a full disk often shows only here.
    if (std::fclose(fp_) != 0) noteFailure(errno);
    fp_ = nullptr;
  }
  reader_.reset();
  openLine_.clear();
  lineOpen_ = false;
}

bool Unit::isOpen() const { return fp_ != nullptr || reader_ != nullptr; }

void Unit::emit(std::string_view text, bool endLine) {
  if (fp_ == nullptr || mode_ == UnitMode::Read || mode_ == UnitMode::WriteUnformatted) return;
  if (OrderedLoop::captureText(*this, text, endLine)) return;  // kept by an item of an ordered loop
  if (endLine) {
    openLine_.append(text);
    openLine_.push_back('\n');
    put(openLine_.data(), openLine_.size());
    openLine_.clear();
    lineOpen_ = false;
    if (mode_ == UnitMode::Write && !failed_) {
      errno = 0;
      if (std::fflush(fp_) != 0) noteFailure(errno);
    }
  } else {
    openLine_.append(text);
    lineOpen_ = true;
  }
}

void Unit::write(const Format& f, std::initializer_list<FmtArg> args) {
  write(f, FmtArgs(args.begin(), args.size()));
}

// A write from an item of an ordered loop goes to the item's thread buffer
// without the unit's lock: the threads of a pile loop would otherwise queue on
// the lock of the report they all write. A unit is neither opened nor closed
// while a loop runs, so its file and mode are only read here.
bool Unit::keptByItem(std::string_view text, bool endLine) {
  if (!OrderedLoop::inItem()) return false;
  if (fp_ != nullptr && mode_ != UnitMode::Read && mode_ != UnitMode::WriteUnformatted)
    OrderedLoop::captureText(*this, text, endLine);
  return true;
}

void Unit::write(const Format& f, FmtArgs args) {
  if (OrderedLoop::inItem()) {  // rendered into the item's buffer, as keptByItem keeps text
    if (fp_ != nullptr && mode_ != UnitMode::Read && mode_ != UnitMode::WriteUnformatted)
      OrderedLoop::captureFormat(*this, f, args);
    return;
  }
  std::lock_guard lk(mu_);
  if (fp_ == nullptr) return;
  Rendered r = f.render(args);
  for (std::size_t i = 0; i < r.records.size(); ++i) {
    bool last = i + 1 == r.records.size();
    emit(r.records[i], !(last && r.keepOpen));
  }
}

void Unit::list(std::initializer_list<FmtArg> args) { line(listDirected(FmtArgs(args.begin(), args.size()))); }

void Unit::line(std::string_view text) {
  if (keptByItem(text, true)) return;
  std::lock_guard lk(mu_);
  emit(text, true);
}

void Unit::append(std::string_view text) {
  if (keptByItem(text, false)) return;
  std::lock_guard lk(mu_);
  emit(text, false);
}

void Unit::endRecord() { line(""); }

std::unique_lock<std::recursive_mutex> Unit::hold() {
  if (OrderedLoop::inItem()) return {};
  return std::unique_lock(mu_);
}

void Unit::flush() {
  std::lock_guard lk(mu_);
  if (fp_ == nullptr || failed_) return;
  errno = 0;
  if (std::fflush(fp_) != 0) noteFailure(errno);
}

void Unit::record(std::span<const std::byte> bytes) {
  if (OrderedLoop::inItem()) {  // kept by an item of an ordered loop, without the lock
    if (fp_ != nullptr && mode_ == UnitMode::WriteUnformatted) OrderedLoop::captureBytes(*this, bytes);
    return;
  }
  std::lock_guard lk(mu_);
  if (fp_ == nullptr || mode_ != UnitMode::WriteUnformatted) return;
  std::int32_t n = static_cast<std::int32_t>(bytes.size());
  put(&n, sizeof n);
  put(bytes.data(), bytes.size());
  put(&n, sizeof n);
}

Units::Units() {
  for (auto& u : units_) u.failures_ = &failures_;
}

void Units::closeAll() {
  for (auto& u : units_) u.close();
}

void Units::flushAll() {
  for (auto& u : units_) u.flush();
}

}  // namespace kelmo
