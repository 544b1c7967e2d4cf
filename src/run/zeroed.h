// ZeroedArray: the storage of a large table that starts all zero without
// being written. The memory comes from calloc, whose large blocks are fresh
// pages that the system zeroes when they are first touched, so a run pays
// only for the part of a table it uses: a small run's set-up stays a few
// milliseconds although the tables are sized at their limits. Elements are
// arithmetic (all-zero bytes are 0 and 0.0). Fixed size; at() checks the
// index like std::vector::at.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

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
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  static std::unique_ptr<T[], Free> allocate(std::size_t n) {
    T* p = static_cast<T*>(std::calloc(n > 0 ? n : 1, sizeof(T)));
    if (p == nullptr) throw std::bad_alloc();
    return std::unique_ptr<T[], Free>(p);
  }
  std::size_t check(std::size_t i) const {
    if (i >= n_) throw std::out_of_range("table index out of range");
    return i;
  }

  std::size_t n_;
  std::unique_ptr<T[], Free> p_;
};

}  // namespace kelmo
