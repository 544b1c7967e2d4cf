// The pile result block: the per-node results and pile-head values of the
// last result pass (PILERES, HEADRES), their minimum and maximum envelopes
// over the load cases or over the load combinations, the cap envelopes, the
// first-case word ENVFIRST, and the equivalent pile springs EQKDATA of the
// last equivalent-spring pass.
//
// Indexing: pile entry p = 1 .. 2501 (entry NPILES+1 is the embedded cap),
// quantity q = 1 .. 25 in the order of the column headings (COLHEADINGS),
// node row r = 1 .. 107 by the solver convention (node i of the pile is row
// i+3: the head is row 4, the tip of a pile of n increments row n+4; rows 1
// to 3 hold no node). HEADRES rows are 0 .. 25, the cap envelope slots 1 ..
// 12.
//
// Sizes follow the table limits; a run sizes the head tables and EQKDATA
// from its pile count once the input is read (size(entries)), before any
// result is stored, and nothing grows or is allocated afterwards. The three
// per-node tables are large (25 x 107 doubles for each of 2501 entries), so
// they come from zeroed memory whose pages are only touched where a pile is
// stored, and keep the limit.
//
// Threads: the store routines run inside the parallel pile loop of the
// result pass. Each writes only its own entry's slots of the current and
// envelope tables (a pile's 25 x 107 values are contiguous, and so are its 26
// head rows); ENVFIRST is only read there. The resets and the cap envelopes
// are written on the caller's thread, outside the pile loops.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "tables/pile_tables.h"
#include "run/index.h"
#include "run/limits.h"
#include "run/status.h"
#include "run/zeroed.h"

namespace kelmo {

struct RunContext;

// The 25 per-node quantities, in table order. Lower-case x, y, z are the
// pile axes, capitals the global axes; YZ the resultant of two components.
namespace rq {
enum : int {
  kDispx = 1,     // DISPL. x-DIR
  kDispy,         // DISPL. y-DIR
  kDispz,         // DISPL. z-DIR
  kDispyz,        // DISPL. y-z-DIR
  kDispX,         // DISPL. X-DIR
  kDispY,         // DISPL. Y-DIR
  kDispZ,         // DISPL. Z-DIR
  kDispYZ,        // DISPL. Y-Z-DIR
  kMomentz,       // MOMENT z-DIR (plane: BENDING MOMENT)
  kMomenty,       // MOMENT y-DIR
  kMomentyz,      // MOMENT y-z-DIR
  kSheary,        // SHEAR y-DIR (plane: SHEAR FORCE)
  kShearz,        // SHEAR z-DIR
  kShearyz,       // SHEAR y-z-DIR
  kReacty,        // SOIL REACT y-DIR (plane: SOIL REACTION)
  kReactz,        // SOIL REACT z-DIR
  kReactyz,       // SOIL REACT y-z-DIR
  kAxialx,        // AXIAL F. x-DIR (plane: AXIAL FORCE)
  kStress,        // TOTAL STRESS
  kRigidz,        // FLEX. RIG. z-DIR (plane: FLEXURAL RIGIDITY)
  kRigidy,        // FLEX. RIG. y-DIR
  kDistLoady,     // DIST. LOAD y-DIR (plane: DISTRIBUT. LOAD)
  kDistLoadz,     // DIST. LOAD z-DIR
  kDemCapMoment,  // DEM./CAP. MOMENT (non-zero for load combinations only)
  kDemCapShear,   // DEM./CAP. SHEAR
};
}  // namespace rq

// The rows of HEADRES (0-based). Space analysis fills all 26; plane analysis
// rows 0-6 and 13-19 with its own meaning (written by the plane solver).
namespace hr {
constexpr int kDispGlobal = 0;   // 0-5: displacement X, Y, Z, rotation about X, Y, Z
constexpr int kForceGlobal = 6;  // 6-11: forces X, Y, Z, moments about X, Y, Z
constexpr int kStress = 12;      // total stress at the head node
constexpr int kDispPile = 13;    // 13-18: displacement x, y, z, rotation about x, y, z
constexpr int kForcePile = 19;   // 19-24: AXIAL, LAT. y, LAT. z, MOM x, MOM y, MOM z
constexpr int kStressPile = 25;  // the total stress again
constexpr int kRows = 26;
}  // namespace hr

constexpr int kHeadRow = 4;  // solver row of the pile head

// NODEVALS: the per-node result set of one pile, 25 quantities of 107 rows
// (row fastest). v(q, r) is quantity q at row r.
struct NodeVals {
  static constexpr int kQty = lim::kResultQuantities;
  static constexpr int kRows = lim::kNodeRows;
  static constexpr std::size_t kSize = static_cast<std::size_t>(kQty) * kRows;
  std::array<double, kSize> v{};

  double& operator()(int q, int r) { return v[at(q, r)]; }
  double operator()(int q, int r) const { return v[at(q, r)]; }
  // Rows 1 .. 107 of quantity q (element r-1 is row r).
  std::span<double, kRows> quantity(int q) { return std::span<double, kRows>(&v[at(q, 1)], kRows); }
  std::span<const double, kRows> quantity(int q) const { return std::span<const double, kRows>(&v[at(q, 1)], kRows); }
  void clear() { v.fill(0.0); }

  static std::size_t at(int q, int r) {
    return ix1(q) * kRows + static_cast<std::size_t>(r - 1);
  }
};

// PILERES and its envelopes: one NODEVALS-shaped block per pile entry.
class PileResTable {
 public:
  static constexpr int kEntries = lim::kPiles + 1;  // 2501
  static constexpr std::size_t kBlock = NodeVals::kSize;

  PileResTable();
  PileResTable(const PileResTable&) = delete;
  PileResTable& operator=(const PileResTable&) = delete;

  double& operator()(int p, int q, int r) { return data_[block(p) + NodeVals::at(q, r)]; }
  double operator()(int p, int q, int r) const { return data_[block(p) + NodeVals::at(q, r)]; }
  // The 25 x 107 values of entry p, laid out as NodeVals::v.
  std::span<double, kBlock> pile(int p) { return std::span<double, kBlock>(&data_[block(p)], kBlock); }
  std::span<const double, kBlock> pile(int p) const {
    return std::span<const double, kBlock>(&data_[block(p)], kBlock);
  }
  // Copies entry p's block into a NODEVALS record (the table writers' private copy).
  void load(int p, NodeVals& out) const;

 private:
  static std::size_t block(int p) { return ix1(p) * kBlock; }
  // Zero until written (run/zeroed.h): pages are touched only where a pile
  // is stored or an envelope reset.
  ZeroedArray<double> data_;
};

// HEADRES and its envelopes: rows 0 .. 25 of every entry 1 .. entries().
struct HeadResTable {
  static constexpr int kEntries = lim::kPiles + 1;
  std::vector<double> v;
  HeadResTable() : HeadResTable(kEntries) {}
  explicit HeadResTable(int n) { size(n); }
  int entries() const { return static_cast<int>(v.size() / hr::kRows) - 1; }
  // Entries 1 .. n, all zero.
  void size(int n) { v.assign(sz(n + 1) * hr::kRows, 0.0); }
  double& operator()(int p, int row) { return v[at(p, row)]; }
  double operator()(int p, int row) const { return v[at(p, row)]; }
  static std::size_t at(int p, int row) {
    return ix(p) * hr::kRows + static_cast<std::size_t>(row);
  }
};

// EQKDATA: the equivalent pile springs of the converged case, written by the
// lateral solvers in the equivalent-spring pass (PRINTPASS 2).
//   K1 axial head force; K2 axial secant head stiffness; K3 torsional secant
//   head stiffness (space) or the node spacing h (plane); K4 the node spacing
//   h (space).
//   Per node row (head row 4, tip row n+4): N1 the distance below the head
//   along the pile; N2 the secant lateral soil modulus p/y in the pile's y
//   direction; N3 that in the z direction (space only).
struct EqkData {
  static constexpr int kEntries = lim::kPiles + 1;
  using Col = std::vector<double>;
  Col K1, K2, K3, K4;
  NodeTable N1{0};  // N1(p, r): row r of entry p
  NodeTable N2{0};
  NodeTable N3{0};
  EqkData() : EqkData(kEntries) {}
  explicit EqkData(int n) { size(n); }
  int entries() const { return static_cast<int>(K1.size()) - 1; }
  // Entries 1 .. n, all zero.
  void size(int n) {
    for (Col* col : {&K1, &K2, &K3, &K4}) col->assign(sz(n + 1), 0.0);
    for (NodeTable* t : {&N1, &N2, &N3}) t->size(n);
  }
};

// The result block of the run context (c.results).
struct PileResults {
  PileResTable PILERES;     // current values of the case just solved
  PileResTable PILERESMIN;  // minimum envelope
  PileResTable PILERESMAX;  // maximum envelope
  HeadResTable HEADRES;
  HeadResTable HEADRESMIN;
  HeadResTable HEADRESMAX;
  // Slots 1-6 the cap load at the origin, 7-12 the cap displacement at the
  // origin (plane: 1-3 and 7-9); slot 0 unused.
  std::array<double, 13> CAPENVMIN{};
  std::array<double, 13> CAPENVMAX{};
  // 1: the next case stored initialises the envelopes. The analysis control
  // sets 1 before the first case of each set; the cap solvers add 1 after
  // each case's tables.
  int ENVFIRST = 0;
  // Set by the cap solvers around the result pass of a case: the store
  // routines write only the current values, and the envelopes take them
  // (resultEnvStore) once the case's results are accepted, so a case that
  // fails after its result pass adds nothing to them.
  bool envelopesHeld = false;
  EqkData EQKDATA;

  PileResults() = default;
  explicit PileResults(int n) : HEADRES(n), HEADRESMIN(n), HEADRESMAX(n), EQKDATA(n) {}
  // The head tables and EQKDATA hold entries 1 .. n.
  void size(int n) {
    for (HeadResTable* t : {&HEADRES, &HEADRESMIN, &HEADRESMAX}) t->size(n);
    EQKDATA.size(n);
  }
};

// The envelope rule for one stored value v: on the first case of the set
// (first true) both envelopes take v; otherwise each takes v when v is
// strictly beyond it (signed values). The current value becomes v.
inline void envStore(double& cur, double& mn, double& mx, double v, bool first) {
  if (first) {
    mn = v;
    mx = v;
  } else {
    if (mn > v) mn = v;
    if (v > mx) mx = v;
  }
  cur = v;
}

}  // namespace kelmo
