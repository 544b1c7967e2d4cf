// A run context built by hand, with chosen units opened on files of a
// temporary folder.
#pragma once

#include <initializer_list>
#include <memory>

#include "run/tables.h"
#include "run_fixture.h"

namespace kelmo::test {

struct HandContext {
  TempRun t;
  std::unique_ptr<RunContext> c = std::make_unique<RunContext>();

  // A record number of the run-file list. (A class rather than int, so that
  // `HandContext h{{6}}` names record 6 without braces around a scalar.)
  struct Record {
    Record(int n) : no(n) {}  // implicit on purpose
    int no;
  };

  // Opens the units of the given records of the run-file list for writing and
  // sets every path of the context.
  explicit HandContext(std::initializer_list<Record> records = {}) { setUp(records); }
  // The context of a run, whose per-entry tables wait for the input's counts.
  HandContext(RunContext::SizedByInput sized, std::initializer_list<Record> records)
      : c(std::make_unique<RunContext>(sized)) {
    setUp(records);
  }
  void setUp(std::initializer_list<Record> records) {
    for (int rec = 5; rec <= 27; ++rec) c->files.path[static_cast<std::size_t>(rec - 5)] = t.path(rec).string();
    c->files.version = "9.8.7";
    for (Record rec : records) c->units[unitOf(rec.no)].open(t.path(rec.no).string(), UnitMode::Write, "test");
  }
  static int unitOf(int record) {
    static const int kUnits[23] = {15, 32, 16, 18, 17, 10, 19, 14, 21, 20, 11, 12,
                                   13, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33};
    return kUnits[record - 5];
  }
  // Closes every unit and returns the text of a record's file.
  std::string text(int record) {
    c->units.closeAll();
    return t.read(record);
  }
};

}  // namespace kelmo::test
