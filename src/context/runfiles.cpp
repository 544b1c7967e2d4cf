// The run-file list, the long-lived run files, progress messages and the
// cancel poll.
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context/capfiles.h"
#include "platform/platform.h"
#include "run/ownfiles.h"
#include "run/abort.h"
#include "run/index.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo {

namespace {

struct FileRole {
  int unit;
  int record;
  UnitMode mode;
};

void readRunFileList(RunContext& c) {
  FreeReader names("Names.dat", "run-file list Names.dat", kStatusRunFiles);
  std::string version = names.line(12, "the version text (record 1)");
  c.files.version = version;
  for (int rec = 2; rec <= 4; ++rec) names.line(1, "record " + std::to_string(rec));
  for (int rec = 5; rec <= 27; ++rec) {
    // Read the whole line: a path longer than its field is refused, not cut.
    std::optional<std::string> raw = names.tryLine(4096);
    if (!raw) names.fail("the list ends before record " + std::to_string(rec) + " of 27 (a file path)");
    std::string p = *raw;
    std::size_t end = p.find_last_not_of(' ');
    p = end == std::string::npos ? std::string() : p.substr(0, end + 1);
    if (p.size() > static_cast<std::size_t>(RunFiles::kPathWidth))
      names.fail("the path of record " + std::to_string(rec) + " is longer than " +
                 std::to_string(RunFiles::kPathWidth) + " characters");
    c.files.path[ix(rec - 5)] = p;
  }
}

void openOrAbort(RunContext& c, const FileRole& f) {
  const std::string& path = c.files.record(f.record);
  const char* label = RunFiles::label(f.record);
  int readStatus = f.unit == unit::kInput ? kStatusInputData : kStatusRunFiles;
  if (path.empty() || !c.units[f.unit].open(path, f.mode, label, readStatus)) {
    // A file to be read must be a regular file; a report may not be a pipe
    // or a folder (see Unit::open).
    using platform::FileKind;
    const FileKind k = path.empty() ? FileKind::Missing : platform::fileInfo(path, true).kind;
    const bool wrongKind = k != FileKind::Missing && (f.mode == UnitMode::Read ? k != FileKind::Regular
                                                                               : k == FileKind::Pipe ||
                                                                                     k == FileKind::Socket ||
                                                                                     k == FileKind::Directory);
    const std::string& why = c.units[f.unit].openError();
    runAbort(kStatusRunFiles, "cannot open the " + recordName(f.record, path) +
                                  (wrongKind ? ": not a regular file" : why.empty() ? "" : ": " + why));
  }
}

// The output files that their users open during the analysis, by unit. Each
// is read back by the run (the listing excepted), so each must be opened.
struct LaterFile {
  int unit;
  int record;
};

constexpr LaterFile kLaterFiles[] = {
    {unit::kEstDof, 15}, {unit::kEstPoints, 16}, {unit::kExtremes, 17},
    {unit::kEqStiff, 19}, {unit::kStiffList, 20}, {unit::kWarnings, 21},
};

const LaterFile& laterFile(int no) {
  for (const LaterFile& f : kLaterFiles)
    if (f.unit == no) return f;
  runAbort(kStatusInternal, "unit " + std::to_string(no) + " is not a run file opened during the analysis");
}

std::string capFileName(const char* name) { return std::string("cap model's file '") + name + "'"; }

std::string namedRecord(const RunContext& c, const LaterFile& f) { return recordName(f.record, c.files.record(f.record)); }

constexpr int kPlotRecord = 24;

bool isLater(int record) {
  if (record == kPlotRecord) return true;
  for (const LaterFile& f : kLaterFiles)
    if (f.record == record) return true;
  return false;
}

// The file of an earlier run under one of the names a run may write but
// opens only later, if at all: the files of kLaterFiles, the plot file
// (opened once the input has chosen its form) and the cap model's files in
// the run folder. A run removes them at its start, so whatever it leaves
// under these names it wrote itself. A link under such a name is removed
// whatever it points to (nothing is written through it, outside the run's
// paths). Nothing else is removed: a name that is absent stays absent; a
// name that is also a record of the run, or a file the run reads, is kept;
// a device (Names.dat may name /dev/null) keeps no run's content and is
// left. A folder holds no run's content: it is left, and a step that writes
// there refuses it. A pipe or socket is refused at once (a step of the cap
// model would wait on a pipe); so is a file that cannot be removed: a write
// failure naming it. A protected file has been refused before (checkRunFiles).
class StaleFiles {
 public:
  explicit StaleFiles(RunContext& c) : c_(c) {
    ownNames_.push_back(ownfiles::namePath("Names.dat"));
    for (int rec = 5; rec <= 27; ++rec) {
      const std::string& path = c.files.record(rec);
      if (path.empty()) continue;
      if (!isLater(rec)) ownNames_.push_back(ownfiles::namePath(path));
      if (RunFiles::readByEngine(rec))
        if (auto id = ownfiles::fileId(path)) readIds_.push_back(*id);
    }
    if (auto id = ownfiles::fileId("Names.dat")) readIds_.push_back(*id);
  }

  void removeAll() {
    for (const LaterFile& f : kLaterFiles) remove(c_.files.record(f.record), namedRecord(c_, f));
    remove(c_.files.record(kPlotRecord), recordName(kPlotRecord, c_.files.record(kPlotRecord)));
    for (const char* name : capfiles::kAll) remove(name, capFileName(name));
  }

 private:
  void fail(const std::string& message) {
    c_.units.failures().note(message);
    runAbort(kStatusWriteFailed, message);
  }

  void unlinkOrFail(const std::string& path, const std::string& named) {
    if (const int err = platform::removeFile(path); err != 0 && err != ENOENT)
      fail("cannot remove the earlier " + named + ": " + ownfiles::errorText(err));
  }

  void remove(const std::string& path, const std::string& named) {
    using platform::FileKind;
    if (path.empty()) return;
    const platform::FileInfo info = platform::fileInfo(path, false, true);
    if (info.kind == FileKind::Missing) {
      if (info.error == ENOENT || info.error == ENOTDIR) return;  // no such file
      fail("cannot remove the earlier " + named + ": " + ownfiles::errorText(info.error));
    }
    for (const std::string& own : ownNames_)
      if (platform::samePathText(own, ownfiles::namePath(path))) return;
    if (info.kind == FileKind::Link) return unlinkOrFail(path, named);
    // A folder is refused by the step that writes there, if one does.
    if (info.kind == FileKind::Device || info.kind == FileKind::Directory) return;
    for (const ownfiles::FileId& id : readIds_)
      if (id == info.id && !(id == ownfiles::FileId{})) return;
    if (info.kind != FileKind::Regular) fail("cannot open the " + named + ": not a regular file");
    if (ownfiles::writeProtected(path))
      runAbort(kStatusRunFiles, "cannot remove the earlier " + named + ": " + ownfiles::kWriteProtected);
    unlinkOrFail(path, named);
  }

  RunContext& c_;
  std::vector<std::string> ownNames_;
  std::vector<ownfiles::FileId> readIds_;
};

}  // namespace

std::string recordName(int record, const std::string& path) {
  return std::string(RunFiles::label(record)) + " '" + path + "' (record " + std::to_string(record) + " of Names.dat)";
}

std::vector<ownfiles::OwnFile> runFilesOf(const std::string& dir, const std::array<std::string, RunFiles::kPaths>& paths,
                                          RunFilesBy by, bool capModelWrites) {
  using Use = ownfiles::OwnFile::Use;
  auto at = [&](const std::string& p) {
    if (p.empty() || dir.empty() || platform::isAbsolutePath(p)) return p;
    return dir + "/" + p;
  };
  const bool frontEnd = by == RunFilesBy::FrontEnd;
  std::vector<ownfiles::OwnFile> files;
  files.push_back({at("Names.dat"), "run-file list 'Names.dat'", frontEnd ? Use::Write : Use::Read});
  for (int rec = 5; rec <= 27; ++rec) {
    const std::string& p = paths[ix(rec - 5)];
    if (p.empty()) continue;
    // `kelmo run` writes the cancel file before the engine starts; for the
    // engine it is the file another process writes a stop request into.
    Use use = RunFiles::readByEngine(rec) ? Use::Read : Use::Write;
    if (rec == RunFiles::kCancelRecord) use = frontEnd ? Use::Write : Use::Cancel;
    files.push_back({at(p), recordName(rec, p), use});
  }
  for (const char* name : capfiles::kAll)
    files.push_back({at(name), capFileName(name), capModelWrites ? Use::Write : Use::Remove});
  return files;
}

void checkRunFiles(const RunContext& c, bool capModelWrites) {
  if (auto refusal = ownfiles::firstRefusal(runFilesOf("", c.files.path, RunFilesBy::Engine, capModelWrites)))
    runAbort(kStatusRunFiles, refusal->message + (refusal->kind == ownfiles::FileRefusal::Kind::Protected
                                                      ? "; make it writable or remove it"
                                                      : ""));
}

void openRunFile(RunContext& c, int no) {
  const LaterFile& f = laterFile(no);
  Unit& u = c.units[no];
  if (u.open(c.files.record(f.record), UnitMode::WriteBuffered, RunFiles::label(f.record))) return;
  const std::string message = "cannot open the " + namedRecord(c, f) + ": " + u.openError();
  c.units.failures().note(message);
  runAbort(kStatusWriteFailed, message);
}

void closeForReadBack(RunContext& c, int no) {
  const LaterFile& f = laterFile(no);
  Unit& u = c.units[no];
  u.close();  // writes what is still buffered: a full disk may show only here
  if (u.failed()) runAbort(kStatusWriteFailed, u.failure());
  if (!u.wroteWhole())
    runAbort(kStatusInternal, "the " + namedRecord(c, f) + " is read back but was not written by this run");
  // A device or a pipe takes the records but gives back others (or none).
  const std::string& path = c.files.record(f.record);
  if (platform::fileInfo(path, true).kind != platform::FileKind::Regular)
    runAbort(kStatusRunFiles, "cannot read back the " + namedRecord(c, f) + ": not a regular file");
}

namespace {

// The progress file, rewritten from its start for one message; null when it
// cannot be opened. A message the front end cannot get is skipped, so its
// write failures are passed over.
Unit* openProgress(RunContext& c) {
  Unit& u = c.units[unit::kProgress];
  if (!u.open(c.files.record(13), UnitMode::Write, "progress file")) return nullptr;
  u.ignoreWriteFailures();
  return &u;
}

}  // namespace

void writeProgress(RunContext& c, const std::string_view* lines, int count) {
  Unit* p = openProgress(c);
  if (!p) return;
  Unit& u = *p;
  for (int i = 0; i < count; ++i) {
    if (lines[i].empty())
      u.line("");  // an empty list-directed record
    else
      u.list({lines[i]});
  }
  u.close();
}

void writeProgress(RunContext& c, const Format& f, std::initializer_list<FmtArg> args) {
  Unit* u = openProgress(c);
  if (!u) return;
  u->write(f, args);
  u->close();
}

bool cancelRequested(RunContext& c) {
  Unit& u = c.units[unit::kCancel];
  int value = 0;
  // A cancel file that is missing, empty or does not begin with an integer
  // lets the run go on. It is never created here.
  if (u.open(c.files.record(18), UnitMode::Read, "cancel file", kStatusRunFiles)) {
    try {
      FreeReader::Record r = u.reader()->record("cancel value");
      r.get(value, "cancel value");
    } catch (const RunAbort&) {
      value = 0;
    }
    u.close();
  }
  return value == 1;
}

// The log and the status-line file are written through: the engineer and the
// front end follow them while the run goes. Reports and scratch files are
// buffered and written out when flushed or closed (the driver flushes every
// unit at the end of a run and turns a failed write into its status), so a
// run does not make a system call per line.
//
// The log and the status-line file are begun (emptied) right after the input
// data file is found and before any report is emptied: a run that fails to
// open one of them, or ends in between, leaves the reports of the run before
// it untouched, and once a report is emptied the final message and the case
// lines of that earlier run are gone. Right after the log and the
// status-line file, the files of an earlier run that this run opens only
// later, if at all, are removed (StaleFiles). No file shows an older run's
// outcome beside this run's reports.
void OPENFILES(RunContext& c, RunStatus& status) {
  readRunFileList(c);
  // Nothing is written before every file the run writes or removes is
  // known to be its own.
  checkRunFiles(c, false);
  static const FileRole begun[] = {
      {15, 5, UnitMode::Read},
      {10, 10, UnitMode::Write},
      {19, 11, UnitMode::Write},
  };
  for (const FileRole& f : begun) openOrAbort(c, f);
  StaleFiles(c).removeAll();

  static const FileRole first[] = {
      {32, 6, UnitMode::WriteBuffered},
      {16, 7, UnitMode::WriteBuffered},
      {18, 8, UnitMode::WriteBuffered},
      {17, 9, UnitMode::WriteBuffered},
      {14, 12, UnitMode::WriteBuffered},
      {20, 14, UnitMode::WriteBuffered},
  };
  for (const FileRole& f : first) openOrAbort(c, f);
  // The moment-curvature file is read by the echo when the input has
  // moment-curvature sets; a missing file is left closed, never created.
  c.units[unit::kMphi].open(c.files.record(27), UnitMode::Read, "moment-curvature file", kStatusInputData);

  const std::string_view started[] = {"- ANALYSIS STARTED", ""};
  writeProgress(c, started, 2);

  static const FileRole second[] = {
      {26, 22, UnitMode::WriteBuffered},
      {27, 23, UnitMode::WriteBuffered},
      {29, 25, UnitMode::WriteBuffered},
      {30, 26, UnitMode::WriteBuffered},
  };
  for (const FileRole& f : second) openOrAbort(c, f);

  if (cancelRequested(c)) status = 4;
}

}  // namespace kelmo
