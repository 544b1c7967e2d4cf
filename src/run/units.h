// The unit table: every file of a run by its unit number.
//
// Each unit holds its path, its open file, the line that the last write left
// open, and a lock. Every write takes the lock, so a line or a message block
// written from a parallel loop comes out whole; hold() keeps the lock over a
// block of several writes. A write from an item of an ordered loop is kept in
// the item's thread buffer instead (run/ordered_loop.h) and takes no lock; a
// unit is not opened or closed while such a loop runs. Output units are truncated when opened; units for
// reading are never created. A unit never opened ignores writes.
//
// No report is lost silently: every write, flush and close of an output unit
// is checked. The first failure of a unit (a full disk, a device error) is
// kept in the unit table's failure record, which the driver turns into
// kStatusWriteFailed with a message naming the file; the failed unit ignores
// later writes, so its file holds what was written before the failure and no
// piece after a gap. A named pipe, a socket or a folder is refused as an
// output path (opening a pipe would block the run). A unit remembers, after
// it is closed, whether its last opening for output was written whole, so a
// scratch file is read back only when it holds what the run wrote to it.
#pragma once

#include <atomic>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/format.h"
#include "run/index.h"
#include "run/reader.h"

namespace kelmo {

enum class UnitMode {
  Write,             // formatted text, written through (flushed after each record)
  WriteBuffered,     // formatted text, flushed when closed or on request
  WriteUnformatted,  // sequential records framed by their byte length
  Read,              // free-form reading through a FreeReader
};

class WriteFailures;

class Unit {
 public:
  Unit() = default;
  ~Unit() { close(); }  // a file still open is written out before its buffer goes
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Opens the file; returns false when it cannot be opened (the unit stays
  // closed). An open unit is closed first.
  bool open(const std::string& path, UnitMode mode, std::string label, int readStatus = 0);
  void close();
  bool isOpen() const;
  const std::string& path() const { return path_; }
  UnitMode mode() const { return mode_; }

  // Formatted write: the first record continues the open line; the records
  // end unless the layout keeps the last one open.
  void write(const Format& f, std::initializer_list<FmtArg> args);
  void write(const Format& f, FmtArgs args);
  // List-directed write of one record.
  void list(std::initializer_list<FmtArg> args);
  // Writes text as one whole record (continuing and ending the open line).
  void line(std::string_view text);
  // Appends text to the open line and keeps it open.
  void append(std::string_view text);
  // Ends the open line (an empty record when none is open).
  void endRecord();
  void flush();

  // True when a write, flush or close of this opening failed.
  bool failed() const { return failed_; }
  // The message of the first failed write, flush or close of this opening
  // (empty when none failed).
  const std::string& failure() const { return failure_; }
  // Why the last open failed: "not a regular file" for a refused kind of
  // path, else the system's reason (empty after a successful open).
  const std::string& openError() const { return openError_; }
  // True when the last opening of this unit was for output, succeeded, and
  // no write, flush or close of it failed: its file holds what this run wrote
  // to it, whole. Kept after the unit is closed; an open for reading or a
  // failed open clears it.
  bool wroteWhole() const { return wroteOpen_ && !failed_; }

  // Failures of this opening are not recorded (the progress file: a message
  // that cannot be written is skipped without a word).
  void ignoreWriteFailures() { tolerant_ = true; }

  // Unformatted record: the bytes framed by their length as 32-bit integers.
  void record(std::span<const std::byte> bytes);

  // The reader of a unit opened for reading (nullptr otherwise).
  FreeReader* reader() { return reader_.get(); }

  // Keeps the unit's lock for a block of writes; no lock for a thread that
  // runs an ordered-loop item, whose records are kept whole in its buffer.
  std::unique_lock<std::recursive_mutex> hold();

  bool hasOpenLine() const { return !openLine_.empty() || lineOpen_; }

 private:
  friend class Units;
  void emit(std::string_view text, bool endLine);  // lock held
  bool keptByItem(std::string_view text, bool endLine);  // true when the caller runs an ordered-loop item
  void put(const void* data, std::size_t size);    // lock held; checked
  void noteFailure(int err);                       // lock held

  std::recursive_mutex mu_;
  WriteFailures* failures_ = nullptr;  // the unit table's failure record
  bool failed_ = false;
  bool tolerant_ = false;
  bool wroteOpen_ = false;  // the last opening was for output and succeeded
  std::string failure_;
  std::string openError_;
  std::string path_;
  std::string label_;
  UnitMode mode_ = UnitMode::Write;
  std::FILE* fp_ = nullptr;
  // The buffer of a buffered opening; kept for the unit's later openings and
  // freed only with the unit, so it outlives every file that used it.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<FreeReader> reader_;
  std::string openLine_;
  bool lineOpen_ = false;
};

// The failed writes, flushes and closes among the units of one run: one
// message per file, in the order the failures happened.
class WriteFailures {
 public:
  static constexpr std::size_t kMaxKept = 16;
  void note(const std::string& message);
  bool any() const { return any_.load(std::memory_order_acquire); }
  // True when this message is one of the failures kept.
  bool contains(const std::string& message) const;
  std::string first() const;
  // The messages not yet taken (each run reports a failure once).
  std::vector<std::string> takeUnreported();

 private:
  mutable std::mutex mu_;
  std::atomic<bool> any_{false};
  std::size_t reported_ = 0;
  std::vector<std::string> messages_;
};

class Units {
 public:
  static constexpr int kMaxUnit = 40;
  Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;
  Unit& operator[](int no) { return units_.at(ix(no)); }
  void closeAll();
  // Flushes every open output unit; failures are recorded as any others.
  void flushAll();
  // The failure record of the run's units.
  WriteFailures& failures() { return failures_; }
  bool writeFailed() const { return failures_.any(); }

 private:
  WriteFailures failures_;
  std::array<Unit, kMaxUnit + 1> units_;
};

// Well-known unit numbers.
namespace unit {
constexpr int kLog = 10;
constexpr int kEstDof = 11;
constexpr int kEstPoints = 12;
constexpr int kExtremes = 13;
constexpr int kGraph = 14;
constexpr int kInput = 15;
constexpr int kResults = 16;
constexpr int kCurves = 17;
constexpr int kSummary = 18;
constexpr int kStatus = 19;
constexpr int kAxial = 20;
constexpr int kProgress = 21;
constexpr int kCancel = 22;
constexpr int kEqStiff = 23;
constexpr int kStiffList = 24;
constexpr int kWarnings = 25;
constexpr int kTrace = 26;
constexpr int kTransfer = 27;
constexpr int kPlot = 28;
constexpr int kLinear = 29;
constexpr int kSummaryScratch = 30;
constexpr int kNames = 31;
constexpr int kEcho = 32;
constexpr int kMphi = 33;
}  // namespace unit

}  // namespace kelmo
