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

}  // namespace kelmo
