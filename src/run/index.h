// Table indices as storage positions.
//
// The tables keep the numbering of the engineering (pile 1, node 1, load case
// 1) in int words; their storage is std::vector or std::array, indexed by
// std::size_t. ix(k) is the position of an index that already counts from the
// storage's origin (tables with an unused slot 0, or 0-based loops); ix1(k) is
// the position of a 1-based index in 0-based storage, and at1(v, k) element k
// of such a table; sz(n) a count as a container size. Only integers convert: a real never becomes an index by
// accident.
#pragma once

#include <concepts>
#include <cstddef>

namespace kelmo {

template <std::integral T>
constexpr std::size_t ix(T k) noexcept {
  return static_cast<std::size_t>(k);
}

template <std::integral T>
constexpr std::size_t ix1(T k) noexcept {
  return static_cast<std::size_t>(k - 1);
}

// A count as a container size.
template <std::integral T>
constexpr std::size_t sz(T n) noexcept {
  return static_cast<std::size_t>(n);
}

template <class C, std::integral T>
constexpr decltype(auto) at1(C& v, T k) {
  return v[ix1(k)];
}

}  // namespace kelmo
