// The run status and the state word of a cap iteration.
//
// RUNSTATUS is read and written from inside the parallel pile loops, so it is
// an atomic word; it converts to and from int like the plain integer the
// routines pass around.
#pragma once

#include <atomic>

namespace kelmo {

class AtomicWord {
 public:
  AtomicWord(int v = 0) : v_(v) {}
  AtomicWord(const AtomicWord&) = delete;
  AtomicWord& operator=(const AtomicWord&) = delete;
  AtomicWord& operator=(int v) {
    v_.store(v, std::memory_order_relaxed);
    return *this;
  }
  operator int() const { return v_.load(std::memory_order_relaxed); }
  int get() const { return v_.load(std::memory_order_relaxed); }
  // Sets the word only while it is 0, so the first failure of a loop is kept.
  void setIfClear(int v) {
    int expected = 0;
    v_.compare_exchange_strong(expected, v, std::memory_order_relaxed);
  }
  int fetchAdd(int d) { return v_.fetch_add(d, std::memory_order_relaxed); }

 private:
  std::atomic<int> v_;
};

using RunStatus = AtomicWord;

// IERRCODE, the state word of a cap iteration. A pile loop that merges the
// codes of its piles in pile order routes, on each thread and for the pile
// being solved, every store into that pile's slot (IerrRoute); without a
// route a store goes to the shared word. Within one pile a 1 or 5 (the
// lateral solution did not close, curves do not reach a node) is kept
// against a later 4 (axial solution not converged).
class IerrWord : public AtomicWord {
 public:
  using AtomicWord::AtomicWord;
  IerrWord& operator=(int v) {
    if (int* slot = route()) {
      if (v == 1 || v == 5 || !(*slot == 1 || *slot == 5)) *slot = v;
    } else {
      AtomicWord::operator=(v);
    }
    return *this;
  }
  // The calling thread's route (null: the shared word).
  static int*& route() {
    thread_local int* r = nullptr;
    return r;
  }
};

// Routes the calling thread's IERRCODE stores into slot while it lives.
class IerrRoute {
 public:
  explicit IerrRoute(int& slot) : prev_(IerrWord::route()) { IerrWord::route() = &slot; }
  ~IerrRoute() { IerrWord::route() = prev_; }
  IerrRoute(const IerrRoute&) = delete;
  IerrRoute& operator=(const IerrRoute&) = delete;

 private:
  int* prev_;
};

}  // namespace kelmo
