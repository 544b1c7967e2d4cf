#include "run/units.h"

#include <cstring>

#include "run/abort.h"
#include "run/ordered_loop.h"

namespace kelmo {

bool Unit::open(const std::string& path, UnitMode mode, std::string label, int readStatus) {
  std::lock_guard lk(mu_);
  if (isOpen()) close();
  path_ = path;
  label_ = std::move(label);
  mode_ = mode;
  openLine_.clear();
  lineOpen_ = false;
  if (mode == UnitMode::Read) {
    try {
      reader_ = std::make_unique<FreeReader>(path, label_, readStatus);
    } catch (const RunAbort&) {
      reader_.reset();
      return false;
    }
    return true;
  }
  fp_ = std::fopen(path.c_str(), mode == UnitMode::WriteUnformatted ? "wb" : "w");
  if (fp_ == nullptr) return false;
  if (mode == UnitMode::WriteBuffered) std::setvbuf(fp_, nullptr, _IOFBF, 1 << 16);
  return true;
}

void Unit::close() {
  std::lock_guard lk(mu_);
  if (fp_ != nullptr) {
    if (lineOpen_) emit("", true);  // an open line is ended when the file closes
    std::fclose(fp_);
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
    std::fwrite(openLine_.data(), 1, openLine_.size(), fp_);
    openLine_.clear();
    lineOpen_ = false;
    if (mode_ == UnitMode::Write) std::fflush(fp_);
  } else {
    openLine_.append(text);
    lineOpen_ = true;
  }
}

void Unit::write(const Format& f, std::initializer_list<FmtArg> args) {
  write(f, FmtArgs(args.begin(), args.size()));
}

void Unit::write(const Format& f, FmtArgs args) {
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
  std::lock_guard lk(mu_);
  emit(text, true);
}

void Unit::append(std::string_view text) {
  std::lock_guard lk(mu_);
  emit(text, false);
}

void Unit::endRecord() { line(""); }

void Unit::flush() {
  std::lock_guard lk(mu_);
  if (fp_ != nullptr) std::fflush(fp_);
}

void Unit::record(std::span<const std::byte> bytes) {
  std::lock_guard lk(mu_);
  if (fp_ == nullptr || mode_ != UnitMode::WriteUnformatted) return;
  if (OrderedLoop::captureBytes(*this, bytes)) return;  // kept by an item of an ordered loop
  std::int32_t n = static_cast<std::int32_t>(bytes.size());
  std::fwrite(&n, sizeof n, 1, fp_);
  std::fwrite(bytes.data(), 1, bytes.size(), fp_);
  std::fwrite(&n, sizeof n, 1, fp_);
}

void Units::closeAll() {
  for (auto& u : units_) u.close();
}

}  // namespace kelmo
