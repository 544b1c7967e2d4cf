// Item loops in item order: what the items write reaches the files as a
// serial loop would write it whatever the schedule, the lowest failed item's
// status stays, and IERRCODE follows the merge rule.
#include "run/ordered_loop.h"

#include <omp.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/abort.h"
#include "run/hand_context.h"

namespace kelmo::test {
namespace {

constexpr int kItems = 40;

// Results report (record 7, unit 16), log (record 10) and the plot file
// (record 24, unit 28) written unformatted.
struct Files {
  HandContext h{{7, 10}};
  RunContext& c = *h.c;
  Files() { c.units[unit::kPlot].open(h.t.path(24).string(), UnitMode::WriteUnformatted, "plot"); }
};

// What item k writes: a whole line and a line built in pieces on the
// results report, a line on the log, an unformatted record.
void writeItem(RunContext& c, int k) {
  static const Format f("(' ITEM',I4)");
  static const Format open("(' PART',I4,$)");
  if (k % 3 == 0) {
    c.units[unit::kResults].write(f, {k});
    c.units[unit::kResults].write(open, {k});
    c.units[unit::kResults].append(" MORE");
    c.units[unit::kResults].endRecord();
  }
  if (k % 5 == 0) c.units[unit::kLog].list({"LOG", k});
  if (k % 7 == 0) {
    const std::byte b[2] = {static_cast<std::byte>(k), std::byte{0x5a}};
    c.units[unit::kPlot].record(b);
  }
}

// Runs write(c, item) for the items of an ordered loop of 1 .. kItems on
// `threads` threads taking iterations one by one, iteration i running item
// itemOf(i); returns what finish() returns.
template <class ItemOf, class Write>
int runItems(Files& f, int threads, ItemOf itemOf, Write write, RunStatus& status) {
  OrderedLoop order(1, kItems, threads);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (int i = 0; i < kItems; ++i) {
    const int k = itemOf(i);
    OrderedLoop::Item item(order, k);
    write(f.c, k);
  }
  AtomicWord ierr{0};
  return order.finish(status, ierr);
}

TEST(OrderedLoop, OutputInItemOrderOnAnySchedule) {
  // Serial reference: the same writes, one item after another.
  Files serial;
  for (int k = 1; k <= kItems; ++k) writeItem(serial.c, k);
  const std::string results = serial.h.text(7), log = serial.h.t.read(10), plot = serial.h.t.read(24);
  ASSERT_NE(results.find(" PART   3 MORE\n"), std::string::npos) << results;

  // Four threads taking items one by one, the later items first in each
  // pair of chunks (any order of finishing is possible); a line left open
  // before the loop is continued by the first item's write, as it would be.
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Files f;
    RunStatus status{0};
    EXPECT_EQ(runItems(f, threads, [](int i) { return i % 2 == 0 ? i + 2 : i; } /* 2, 1, 4, 3, ... */, writeItem,
                       status),
              0);
    EXPECT_EQ(status.get(), 0);
    EXPECT_EQ(f.h.text(7), results);
    EXPECT_EQ(f.h.t.read(10), log);
    EXPECT_EQ(f.h.t.read(24), plot);
  }
}

TEST(OrderedLoop, FormattedWritesRenderedInTheItemAreTheSerialRecords) {
  // Layouts of several records, trailing blanks, format reversion and an
  // open last record, written by the items into their threads' buffers: the
  // files are those of the same writes one after another. A unit opened for
  // unformatted records takes no formatted write, in an item or not.
  auto writes = [](RunContext& c, int k) {
    static const Format rows("(6X,1P,3G16.8)");
    static const Format head("(/,/,7X,'* PILE GROUP *',I6,4X)");
    static const Format open("(5X,I4,3X,A6,2(I8,2X),4X,$)");
    Unit& res = c.units[unit::kResults];
    res.write(head, {k});
    res.write(rows, {0.5 * k, -1e-9 * k, 1e9 * k, 2.5, static_cast<double>(k)});
    res.write(open, {k, "GLOBAL", k + 1, k + 2});
    if (k % 2 == 0) res.write(open, {k, "LOCAL", k});
    res.endRecord();
    c.units[unit::kLog].write(rows, {k * 0.125});
    c.units[unit::kPlot].write(head, {k});
  };
  Files serial;
  for (int k = 1; k <= kItems; ++k) writes(serial.c, k);
  const std::string results = serial.h.text(7), log = serial.h.t.read(10), plot = serial.h.t.read(24);
  ASSERT_NE(results.find("* PILE GROUP *    40\n"), std::string::npos) << results;
  EXPECT_TRUE(plot.empty());
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Files f;
    RunStatus status{0};
    EXPECT_EQ(runItems(f, threads, [](int i) { return kItems - i; } /* the last item first */, writes, status), 0);
    EXPECT_EQ(f.h.text(7), results);
    EXPECT_EQ(f.h.t.read(10), log);
    EXPECT_EQ(f.h.t.read(24), plot);
  }
}

TEST(OrderedLoop, NestedLoopWritesIntoItsItem) {
  // Items 1..3, each running an inner loop of two items: 1.1 1.2 2.1 ...
  Files f;
  OrderedLoop outer(1, 3, 3);
#pragma omp parallel for num_threads(3) schedule(static, 1)
  for (int k = 3; k >= 1; --k) {
    OrderedLoop::Item item(outer, k);
    OrderedLoop inner(1, 2, 1);
    for (int j = 2; j >= 1; --j) {
      OrderedLoop::Item in(inner, j);
      f.c.units[unit::kLog].list({k, j});
    }
    inner.finish(item.status, f.c.state.IERRCODE);
  }
  RunStatus status{0};
  outer.finish(status, f.c.state.IERRCODE);
  EXPECT_EQ(status.get(), 0);
  EXPECT_EQ(f.h.text(10), " 1 1\n 1 2\n 2 1\n 2 2\n 3 1\n 3 2\n");
}

TEST(OrderedLoop, LoopsSharingTheRunsPoolWriteWhatSeparateLoopsWrite) {
  // Three loops one after another borrow the pool's buffers, the second on
  // one thread; while the first holds them, loops nested in its items (on
  // four threads at once) make their own. The files are those of the same
  // writes in a serial loop.
  Files serial;
  for (int pass = 0; pass < 3; ++pass)
    for (int k = 1; k <= kItems; ++k) {
      writeItem(serial.c, k);
      if (pass == 0) serial.c.units[unit::kLog].list({"INNER", k});
    }
  Files f;
  OrderedLoop::Pool pool;
  for (int pass = 0; pass < 3; ++pass) {
    const int threads = pass == 1 ? 1 : 4;
    OrderedLoop order(pool, 1, kItems, threads);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (int k = kItems; k >= 1; --k) {
      OrderedLoop::Item item(order, k);
      writeItem(f.c, k);
      if (pass == 0) {
        OrderedLoop inner(pool, 1, 1, 1);
        {
          OrderedLoop::Item in(inner, 1);
          f.c.units[unit::kLog].list({"INNER", k});
        }
        inner.finish(item.status, f.c.state.IERRCODE);
      }
    }
    RunStatus status{0};
    EXPECT_EQ(order.finish(status, f.c.state.IERRCODE), 0);
  }
  EXPECT_EQ(f.h.text(7), serial.h.text(7));
  EXPECT_EQ(f.h.t.read(10), serial.h.t.read(10));
  EXPECT_EQ(f.h.t.read(24), serial.h.t.read(24));
}

TEST(OrderedLoop, LowestFailedItemKeepsItsStatus) {
  // Items 30, 12 and 25 fail with their own codes; each item sees only its
  // own status cell. A status set before the loop is kept.
  const std::map<int, int> fails{{30, 7}, {12, 3}, {25, 9}};
  for (int before : {0, 5}) {
    OrderedLoop order(1, kItems, 4);
    std::vector<int> seen(kItems + 1, -1);
#pragma omp parallel for num_threads(4) schedule(dynamic, 1)
    for (int k = kItems; k >= 1; --k) {
      OrderedLoop::Item item(order, k);
      seen[static_cast<std::size_t>(k)] = item.status.get();
      if (auto it = fails.find(k); it != fails.end()) item.status.setIfClear(it->second);
    }
    RunStatus status{before};
    AtomicWord ierr{0};
    EXPECT_EQ(order.finish(status, ierr), 12);
    EXPECT_EQ(order.finish(status, ierr), 12);  // a second call changes nothing
    EXPECT_EQ(status.get(), before != 0 ? before : 3);
    for (int k = 1; k <= kItems; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], 0) << k;
  }
}

TEST(OrderedLoop, IterationCodeMerge) {
  // Per item, the codes it stores in order; the word before the loop; the
  // word after it.
  struct Case {
    const char* what;
    int before;
    std::map<int, std::vector<int>> items;
    int after;
  };
  const std::vector<Case> cases = {
      {"lowest item with 1 or 5", 0, {{3, {4}}, {5, {5}}, {8, {1}}}, 5},
      {"a 4 alone", 0, {{3, {4}}, {9, {4}}}, 4},
      {"a 4 never hides an earlier 1", 1, {{2, {4}}}, 1},
      {"a 1 replaces an earlier 5", 5, {{7, {1}}}, 1},
      {"nothing set", 2, {}, 2},
      {"a 4 replaces another code", 2, {{4, {4}}}, 4},
      {"within an item a 4 does not hide its 5", 0, {{6, {5, 4}}, {9, {1}}}, 5},
      {"within an item the last 1 or 5", 0, {{6, {4, 5, 1}}, {9, {5}}}, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    OrderedLoop order(1, 10, 4);
    AtomicWord shared{t.before};
#pragma omp parallel for num_threads(4) schedule(dynamic, 1)
    for (int k = 10; k >= 1; --k) {
      OrderedLoop::Item item(order, k);
      if (auto it = t.items.find(k); it != t.items.end())
        for (int code : it->second) setIERRCODE(shared, code);
    }
    EXPECT_EQ(shared.get(), t.before);  // nothing reaches the word inside the loop
    RunStatus status{0};
    order.finish(status, shared);
    EXPECT_EQ(shared.get(), t.after);
    EXPECT_EQ(status.get(), 0);
  }
  // Outside every loop the code is stored at once, by the same rule.
  AtomicWord w{0};
  setIERRCODE(w, 4);
  EXPECT_EQ(w.get(), 4);
  setIERRCODE(w, 1);
  setIERRCODE(w, 4);
  EXPECT_EQ(w.get(), 1);
}

TEST(OrderedLoop, SumsInItemOrder) {
  // Added one item after another from 0: 1e16 + 1 loses the 1, the next
  // item takes 1e16 away, the last 1 stays.
  OrderedSums<1> s(3, 6);
  s[3] = {1e16};
  s[4] = {1.0};
  s[5] = {-1e16};
  s[6] = {1.0};
  EXPECT_EQ(s.sum(6)[0], 1.0);
  EXPECT_EQ(s.sum(4)[0], 1e16);
  EXPECT_EQ(s.sum(2)[0], 0.0);
}

}  // namespace
}  // namespace kelmo::test
