// ZeroedArray: the storage of a large table that starts all zero without
// being written. A large block is mapped directly from the system (fresh
// pages, zeroed when they are first touched, returned whole when the table
// goes), so a run pays only for the part of a table it uses: a small run's
// set-up stays a few milliseconds although the tables are sized at their
// limits. The block is mapped rather than taken from calloc because the
// allocator keeps freed large blocks for reuse once a process has freed a
// few, and calloc then clears the whole block, touched or not, at every run
// of a process that makes many runs. Small blocks come from calloc.
// Elements are arithmetic (all-zero bytes are 0 and 0.0). Fixed size; at()
// checks the index like std::vector::at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/platform.h"

namespace kelmo {

template <class T>
class ZeroedArray {
  static_assert(std::is_arithmetic_v<T>, "all-zero bytes must be the value 0");

 public:
  explicit ZeroedArray(std::size_t n) : n_(n), p_(allocate(n)) {}
  ZeroedArray(const ZeroedArray& o) : n_(o.n_), p_(allocate(o.n_)) { std::memcpy(p_.get(), o.p_.get(), n_ * sizeof(T)); }
  ZeroedArray& operator=(const ZeroedArray& o) {
    if (this != &o) {
      ZeroedArray copy(o);
      std::swap(n_, copy.n_);
      std::swap(p_, copy.p_);
    }
    return *this;
  }
  ZeroedArray(ZeroedArray&&) noexcept = default;
  ZeroedArray& operator=(ZeroedArray&&) noexcept = default;

  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return p_[i]; }
  const T& operator[](std::size_t i) const { return p_[i]; }
  T& at(std::size_t i) { return p_[check(i)]; }
  const T& at(std::size_t i) const { return p_[check(i)]; }

 private:
  // Blocks from this size on are mapped.
  static constexpr std::size_t kMapBytes = std::size_t{64} * 1024;
  struct Free {
    std::size_t bytes = 0;  // the mapped length; 0: the block came from calloc
    void operator()(T* p) const {
      if (bytes > 0)
        platform::freeZeroedPages(p, bytes);
      else
        std::free(p);
    }
  };
  static std::unique_ptr<T[], Free> allocate(std::size_t n) {
    const std::size_t count = n > 0 ? n : 1;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    if (bytes >= kMapBytes) {
      void* m = platform::allocateZeroedPages(bytes);
      if (m == nullptr) throw std::bad_alloc();
      return std::unique_ptr<T[], Free>(static_cast<T*>(m), Free{bytes});
    }
    T* p = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (p == nullptr) throw std::bad_alloc();
    return std::unique_ptr<T[], Free>(p, Free{});
  }
  std::size_t check(std::size_t i) const {
    if (i >= n_) throw std::out_of_range("table index out of range");
    return i;
  }

  std::size_t n_;
  std::unique_ptr<T[], Free> p_;
};

}  // namespace kelmo
