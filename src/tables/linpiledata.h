// LINPILEDATA: the linear pile springs of the last equivalent-spring pass,
// read back from the equivalent-stiffness file (unit 23) by READEQSTIFF and
// read by the linear pile-head models (LINPILEK, LINPILEK3D).
//
// Indexing is 1-based: pile entry p = 1 .. 2501, node k = 1 .. 107 (node 1
// the pile head; LINSPRING(p, k)). Rows below an entry's last node keep what
// an earlier reading left there; nothing reads them. Filled on the caller's
// thread; only read inside the pile loop of CAPTSTF.
#pragma once

#include <vector>

#include "tables/pile_tables.h"
#include "run/index.h"

namespace kelmo {

struct LinPileData {
  static constexpr int kEntries = lim::kPiles + 1;
  using Col = std::vector<double>;
  NodeTable LINSPRING{0};  // lateral spring of node k, force per length
  Col LINAXSTIFF;          // axial secant head stiffness
  Col LINTORSTIFF;         // torsional secant head stiffness (space)
  Col LINAXFORCE;          // axial head force
  LinPileData() : LinPileData(kEntries) {}
  explicit LinPileData(int n) { size(n); }
  int entries() const { return static_cast<int>(LINAXSTIFF.size()) - 1; }
  // Entries 1 .. n, all zero.
  void size(int n) {
    LINSPRING.size(n);
    for (Col* col : {&LINAXSTIFF, &LINTORSTIFF, &LINAXFORCE}) col->assign(sz(n + 1), 0.0);
  }
};

}  // namespace kelmo
