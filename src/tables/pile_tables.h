// The pile table, pile properties, section tables and the node tables of the
// piles, built by the echo and the pile discretisation.
//
// Indexing is 1-based throughout: pile entry p = 1 .. NPILES+1 (the last one
// the embedded cap), property P = 1 .. 102, section j = 1 .. 20, node row
// i = 1 .. 107 (node 1 the pile head), soil layer L = 1 .. 41. Slot 0 of every
// table is unused.
//
// Sizes: a table built by default holds every entry of the limit (2501); a
// run sizes its per-entry tables once from the input's pile count, after the
// reader has checked it (size(entries), RunContext::sizeTables), so a small
// run does not pay for the limit. entries() is the last entry a table holds:
// a routine given an entry number checks it against entries(), not against
// the limit. Nothing grows afterwards.
//
// Filled by the echo before the analysis and read-only afterwards, except the
// node tables, whose columns each pile solution writes for its own entry.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "run/limits.h"
#include "run/index.h"

namespace kelmo {

// PILETAB: one slot per pile entry (a pile in space analysis, a row of equal
// piles in plane analysis); entry NPILES+1 is the embedded cap. Lengths in
// internal units; angles in radians once the echo has printed Table D.
struct PileTab {
  static constexpr int kEntries = lim::kPiles + 1;  // 2501
  using Real = std::vector<double>;
  using Int = std::vector<int>;

  PileTab() : PileTab(kEntries) {}
  explicit PileTab(int n) { size(n); }

  Real NPROW;      // equal piles the entry stands for (1 in space runs)
  Real CORX;       // head X (vertical, downward)
  Real CORY;       // head Y
  Real CORZ;       // head Z (space)
  Real ALPHA;      // space: first orientation angle; plane: batter angle (SLOPE)
  Real BETA;       // space: angle from the horizontal plane (pi/2 vertical)
  Real THETA;      // space: rotation of the section about the axis
  Real ANGLE0;     // fourth orientation angle, 0 for every entry
  Real INCLIN;     // inclination of the axis from the vertical
  Real SPZ;        // rotational head spring about z (plane: SPRING)
  Real SPY;        // rotational head spring about y (space)
  Real AXFACT;     // factor on the axial response
  Real GROUNDOFF;  // from the head down to the ground surface
  Real HEADX;      // head position the depths and positions are measured from
  Real HEADY;      // copy of CORY (plane runs); a work column of the multipliers
  Int PROPNO;         // pile property
  Int LSCURVE;        // >0 user axial curve; 0 generated (later -GENLS)
  Int PYSET;          // user p-y curve set, 0 none
  Int TRCURVE;        // >0 user torque curve; 0 generated (later -GENTR)
  Int RFLSET;         // reduction-factor set, 0 none
  Int GENLS;          // index in the generated axial curve list
  Int GENTR;          // index in the generated torque curve list

  // Head connection codes: 1 PIN, 2 FIX, 3 RES (any other value acts as RES).
  // Plane runs use CONNZ ("CONNECT").
  Int CONNZ;
  Int CONNY;

  // PILESPACE: spacing of the piles of a row (plane runs).
  Real PILESPACE;

  // The last entry the columns hold.
  int entries() const { return static_cast<int>(NPROW.size()) - 1; }
  // Entries 1 .. n in every column, all zero.
  void size(int n) {
    const auto rows = ix(n + 1);
    for (Real* col : {&NPROW, &CORX, &CORY, &CORZ, &ALPHA, &BETA, &THETA, &ANGLE0, &INCLIN, &SPZ, &SPY, &AXFACT,
                      &GROUNDOFF, &HEADX, &HEADY, &PILESPACE})
      col->assign(rows, 0.0);
    for (Int* col : {&PROPNO, &LSCURVE, &PYSET, &TRCURVE, &RFLSET, &GENLS, &GENTR, &CONNZ, &CONNY}) col->assign(rows, 0);
  }
};

// PILEPROPS: one record per pile property.
struct PileProps {
  static constexpr int kProps = lim::kPropsTable;  // 102
  std::array<double, kProps + 1> PLENGTH{};  // pile length
  std::array<double, kProps + 1> INCLEN{};   // increment length PLENGTH / NINC, set by the echo
  std::array<int, kProps + 1> NINC{};        // increments along the pile (at least 1)
  std::array<int, kProps + 1> NSECT{};       // sections, 1 .. 20
  std::array<int, kProps + 1> PTYPE{};       // 1 driven pile, 2 drilled shaft
};

// One section of a pile property. Values of two ends: [kTop] at the section
// top, [kBot] at its bottom.
constexpr int kTop = 0;
constexpr int kBot = 1;
struct Section {
  using Ends = std::array<double, 2>;
  double SFROM = 0.0;  // top bound, distance along the pile from the head
  double STO = 0.0;    // bottom bound
  int SXSEC = 0;       // cross section
  Ends SDIAM{};
  Ends SAREA{};
  Ends SIZ{};   // moment of inertia, bending about z (0.0491 D^4 when not given)
  Ends SIY{};   // about y
  Ends SEIZ{};  // SIZ x SEMOD
  Ends SEIY{};  // SIY x SEMOD
  Ends SGJ{};
  Ends SMN{};   // nominal moment capacity
  Ends SVN{};   // nominal shear capacity
  Ends SEMOD{};
  int SMPHIZ = 0;  // moment-curvature table, bending about z; 0 none
  int SMPHIY = 0;  // bending about y
  double SFIBREZ = 0.0;  // extreme-fibre distances and shape code: never filled, 0
  double SFIBREY = 0.0;
  int SSHAPE = 0;
};

// SECTTAB: sections 1 .. NSECT(P) of every property P, from the head down.
struct SectTab {
  static constexpr int kProps = lim::kPropsTable;
  static constexpr int kSects = lim::kSections;
  std::vector<std::array<Section, kSects + 1>> rows =
      std::vector<std::array<Section, kSects + 1>>(kProps + 1);
  Section& operator()(int prop, int sect) { return rows[idx(prop)][idx(sect)]; }
  const Section& operator()(int prop, int sect) const { return rows[idx(prop)][idx(sect)]; }

 private:
  static std::size_t idx(int k) { return ix(k); }
};

// A per-node table: rows 1 .. 107 of every pile entry 1 .. entries(), stored
// entry by entry. t(p, i) is row i of entry p; t.entry(p) the rows of one
// entry (element 0 unused).
struct NodeTable {
  static constexpr int kEntries = lim::kPiles + 1;
  static constexpr int kRows = lim::kNodeRows;
  static constexpr std::size_t kStride = kRows + 1;
  std::vector<double> v;
  NodeTable() : NodeTable(kEntries) {}
  explicit NodeTable(int n) { size(n); }
  int entries() const { return static_cast<int>(v.size() / kStride) - 1; }
  // Entries 1 .. n, all zero.
  void size(int n) { v.assign(sz(n + 1) * kStride, 0.0); }
  double& operator()(int p, int i) { return v[at(p, i)]; }
  double operator()(int p, int i) const { return v[at(p, i)]; }
  std::span<double, kStride> entry(int p) { return std::span<double, kStride>(&v[at(p, 0)], kStride); }
  std::span<const double, kStride> entry(int p) const {
    return std::span<const double, kStride>(&v[at(p, 0)], kStride);
  }

 private:
  static std::size_t at(int p, int i) {
    return ix(p) * kStride + static_cast<std::size_t>(i);
  }
};

// LAYNODES: first and last node of soil layer L on pile entry p. A first
// node of 0: the layer holds no node of the pile. Layers 1 .. 41 (room for
// the layer after the deepest one).
struct LayNodes {
  static constexpr int kEntries = lim::kPiles + 1;
  static constexpr int kLayers = lim::kLayersTable + 1;
  static constexpr std::size_t kStride = kLayers + 1;
  std::vector<int> firstNode;
  std::vector<int> lastNode;
  LayNodes() : LayNodes(kEntries) {}
  explicit LayNodes(int n) { size(n); }
  int entries() const { return static_cast<int>(firstNode.size() / kStride) - 1; }
  // Entries 1 .. n, no node in any layer.
  void size(int n) {
    firstNode.assign(sz(n + 1) * kStride, 0);
    lastNode.assign(sz(n + 1) * kStride, 0);
  }
  int& first(int layer, int p) { return firstNode[at(layer, p)]; }
  int first(int layer, int p) const { return firstNode[at(layer, p)]; }
  int& last(int layer, int p) { return lastNode[at(layer, p)]; }
  int last(int layer, int p) const { return lastNode[at(layer, p)]; }

 private:
  static std::size_t at(int layer, int p) {
    return ix(p) * kStride + static_cast<std::size_t>(layer);
  }
};

struct PileTables {
  PileTab PILETAB;
  PileProps PILEPROPS;
  SectTab SECTTAB;
  NodeTable NODEDEPTH;  // vertical depth X of node i (same frame as the soil layers)
  NodeTable NODEALONG;  // position along the pile axis; row 1 = HEADX
  LayNodes LAYNODES;

  PileTables() = default;
  explicit PileTables(int n) : PILETAB(n), NODEDEPTH(n), NODEALONG(n), LAYNODES(n) {}
  // The last entry that the pile table and the node tables all hold.
  int entries() const {
    return std::min(std::min(PILETAB.entries(), LAYNODES.entries()), std::min(NODEDEPTH.entries(), NODEALONG.entries()));
  }
  // The per-entry tables hold entries 1 .. n (properties and sections keep
  // their limits: they are small).
  void size(int n) {
    PILETAB.size(n);
    NODEDEPTH.size(n);
    NODEALONG.size(n);
    LAYNODES.size(n);
  }
};

}  // namespace kelmo
