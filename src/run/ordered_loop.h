// Parallel item loops whose results do not depend on the thread count.
//
// The pile loops (FVEC, STIFF; the plane row loop and the stiffness
// estimation loops take the same frame) run one item (a pile entry, a pile
// row) per iteration on several threads. Whatever the thread count and the
// schedule, a run must write the same reports and reach the same sums, so:
//
//  - Output. While an item runs, every record that its routines write to a
//    unit (formatted, list-directed, piece by piece or unformatted; any
//    unit) is kept in its thread's buffer, tagged with the item, instead of
//    going to the file. After the region finish() writes the kept records to
//    their units in item order, and within an item in the order written: the
//    file holds exactly what a serial loop would have written. Warning
//    blocks, no-closure lines and fatal blocks need no change in their
//    writers. A unit that is not open ignores the write as before.
//  - Status. Each item has its own status cell (Item::status), handed to the
//    item's routines in place of the run status, so no item sees (or skips
//    its work because of) another item's failure. After the region the run
//    status takes the code of the lowest-numbered item that set one.
//  - IERRCODE. The item routines store the iteration code through
//    setIERRCODE(); inside an item it is kept for the item and merged after
//    the region: the code of the lowest-numbered item with 1 or 5 (a lateral
//    solution that did not close, p-y curves not reaching a node), else 4
//    (axial solution not converged) when an item set it; a 4 never hides a 1
//    or a 5, neither one already in the word before the loop.
//  - Sums. Per-item slots (OrderedSums) are filled inside the loop and added
//    in item order after it.
//
// Cost. The buffers and slots are made before the region on the caller's
// thread (one allocation each per call); inside the loop an item costs two
// thread-local pointer stores and no lock. Only a write grows its thread's
// buffer, which warnings and messages, being rare, may do; a formatted
// write is rendered in place at the end of that buffer, so a table written
// from the items (the case tables of the piles) allocates nothing per field
// or per record. A loop made with the run's Pool borrows the thread buffers
// that the run's earlier loops grew, so the megabytes of a case table are
// grown once a run and not again at every block and case (memory that the
// C runtime would otherwise map afresh, page by page, each time).
//
// Use (the loop body of one item; `threads` the team size of the region):
//
//   OrderedLoop order(c.loopBuffers, 1, npiles, threads);
//   OrderedSums<6> part(1, npiles);
//   #pragma omp parallel num_threads(threads)
//   #pragma omp for schedule(dynamic)
//   for (int p = 1; p <= npiles; ++p) {
//     OrderedLoop::Item item(order, p);
//     ... HEADFORCES(c, p, f, d, item.status, w); part[p] = ...;
//   }
//   const int failed = order.finish(status, c.state.IERRCODE);
//   F = part.sum(failed != 0 ? failed - 1 : npiles);
//
// Items may nest (an item whose routine runs an ordered loop of its own,
// serially or in a region of its own): the inner loop's finish() then writes
// into the outer item, so the order holds at every level. The items of a
// loop run on the level of its owner or in a region that the owner opens;
// finish() runs on the owner's thread, after the region.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/format.h"
#include "run/status.h"
#include "run/index.h"

namespace kelmo {

class Unit;

// Iteration codes that the pile routines store in IERRCODE.
namespace ierr {
constexpr int kNoClosure = 1;          // a lateral pile solution did not close
constexpr int kAxialNotConverged = 4;  // the detailed axial solution did not converge
constexpr int kCurvesShort = 5;        // p-y curves do not reach a node of the pile
// 1 and 5: the pile gave no usable head forces, the cap step fails.
constexpr bool failsStep(int code) { return code == kNoClosure || code == kCurvesShort; }
}  // namespace ierr

// The code that IERRCODE holds after `incoming` is stored over `current`: a
// 1 or a 5 replaces any code, any other code replaces all but a 1 or a 5, and
// 0 changes nothing.
int mergeIERRCODE(int current, int incoming);

// Stores an iteration code of a pile routine: kept for the running item of an
// ordered loop, else stored in `word` at once.
void setIERRCODE(AtomicWord& word, int code);

class OrderedLoop {
  enum class Kind : std::uint8_t { Line, Append, Record };
  struct Piece {
    Unit* unit;
    int item;
    Kind kind;
    std::size_t offset, size;  // in the thread's text
  };
  struct ThreadBuffer {
    std::vector<Piece> pieces;
    std::string text;
  };
  // What a loop holds only while it runs: a buffer per thread, the order of
  // the replay.
  struct Scratch {
    std::vector<ThreadBuffer> buffers;
    std::vector<std::pair<const Piece*, const std::string*>> order;
  };

 public:
  // The scratch of one run's ordered loops, lent to one loop at a time: a
  // loop takes it when it is free (the loops of a run follow one another;
  // a loop nested in an item, or running beside another, makes its own) and
  // gives it back emptied, keeping only the capacity.
  class Pool {
   public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

   private:
    friend class OrderedLoop;
    Scratch scratch_;
    std::atomic<bool> lent_{false};
  };

  // A loop over the items first .. last on at most `threads` threads, with
  // scratch of its own or borrowed from `pool`.
  OrderedLoop(int first, int last, int threads);
  OrderedLoop(Pool& pool, int first, int last, int threads);
  OrderedLoop(const OrderedLoop&) = delete;
  OrderedLoop& operator=(const OrderedLoop&) = delete;
  ~OrderedLoop();

  // One item while it runs on the current thread (make it at the top of the
  // loop body, outside any try block that reports into its status).
  class Item {
   public:
    Item(OrderedLoop& loop, int item);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item();

    RunStatus status{0};  // the item's own status cell

   private:
    friend class OrderedLoop;
    friend void setIERRCODE(AtomicWord& word, int code);
    OrderedLoop& loop_;
    int item_;
    int thread_;
    int ierr_ = 0;
    Item* outer_;
  };

  // After the region, on the caller's thread: writes the kept records in item
  // order, sets `status` (when it is 0) to the code of the lowest-numbered
  // item that set one, merges the items' iteration codes into `ierrcode`.
  // Returns that lowest failed item, 0 when none failed. Calls after the
  // first do nothing and return the same item.
  int finish(RunStatus& status, AtomicWord& ierrcode);

  // The capture hooks of the unit runtime (run/units.cpp): true when the
  // current thread runs an item, which then keeps the record.
  static bool captureText(Unit& u, std::string_view text, bool endLine);
  static bool captureBytes(Unit& u, std::span<const std::byte> bytes);
  // A formatted write to u, rendered straight into the item's thread buffer
  // (the records of Unit::write, without a string of their own).
  static bool captureFormat(Unit& u, const Format& f, FmtArgs args);
  // True when the current thread runs an item: its writes go to its own
  // buffer and need no unit lock.
  static bool inItem();

 private:
  OrderedLoop(Pool* pool, int first, int last, int threads);
  void keep(const Item& it, Unit& u, Kind kind, std::string_view bytes);
  void keepFormat(const Item& it, Unit& u, const Format& f, FmtArgs args);
  void replay();

  int first_, last_;
  int level_;                          // parallel nesting level of the owner
  int threads_;                        // team size: buffers 0 .. threads_-1 are in use
  Pool* pool_ = nullptr;               // the pool whose scratch this loop holds
  Scratch scratch_;                    // buffers per thread of the region, replay order
  std::vector<int> status_;            // per item
  std::vector<int> ierr_;              // per item
  AtomicWord stray_{0};                // an item outside the range or the team
  int failed_ = 0;
  bool finished_ = false;
};

// Per-item vectors of N doubles, zero at the start, added in item order.
template <std::size_t N>
class OrderedSums {
 public:
  OrderedSums(int first, int last)
      : first_(first), slots_(last >= first ? static_cast<std::size_t>(last - first + 1) : 0u) {}
  std::array<double, N>& operator[](int item) { return slots_[ix(item - first_)]; }
  // The sum of the items first .. upto, added one item after another from 0.
  std::array<double, N> sum(int upto) const {
    std::array<double, N> s{};
    for (int p = first_; p <= upto && static_cast<std::size_t>(p - first_) < slots_.size(); ++p) {
      const std::array<double, N>& v = slots_[ix(p - first_)];
      for (std::size_t i = 0; i < N; ++i) s[i] += v[i];
    }
    return s;
  }

 private:
  int first_;
  std::vector<std::array<double, N>> slots_;
};

}  // namespace kelmo
