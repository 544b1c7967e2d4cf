// The pile table, pile properties, section tables and the node tables of the
// piles, built by the echo and the pile discretisation.
//
// Indexing is 1-based throughout: pile entry p = 1 .. NPILES+1 (the last one
// the embedded cap), property P = 1 .. 102, section j = 1 .. 20, node row
// i = 1 .. 107 (node 1 the pile head), soil layer L = 1 .. 41. Slot 0 of every
// table is unused. The tables are sized at their limits once and never grow.
//
// Filled by the echo before the analysis and read-only afterwards, except the
// node tables, whose columns each pile solution writes for its own entry.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "run/limits.h"

namespace kelmo {

// PILETAB: one slot per pile entry (a pile in space analysis, a row of equal
// piles in plane analysis); entry NPILES+1 is the embedded cap. Lengths in
// internal units; angles in radians once the echo has printed Table D.
struct PileTab {
  static constexpr int kEntries = lim::kPiles + 1;  // 2501
  using Real = std::vector<double>;
  using Int = std::vector<int>;

  Real NPROW = Real(kEntries + 1, 0.0);      // equal piles the entry stands for (1 in space runs)
  Real CORX = Real(kEntries + 1, 0.0);       // head X (vertical, downward)
  Real CORY = Real(kEntries + 1, 0.0);       // head Y
  Real CORZ = Real(kEntries + 1, 0.0);       // head Z (space)
  Real ALPHA = Real(kEntries + 1, 0.0);      // space: first orientation angle; plane: batter angle (SLOPE)
  Real BETA = Real(kEntries + 1, 0.0);       // space: angle from the horizontal plane (pi/2 vertical)
  Real THETA = Real(kEntries + 1, 0.0);      // space: rotation of the section about the axis
  Real ANGLE0 = Real(kEntries + 1, 0.0);     // fourth orientation angle, 0 for every entry
  Real INCLIN = Real(kEntries + 1, 0.0);     // inclination of the axis from the vertical
  Real SPZ = Real(kEntries + 1, 0.0);        // rotational head spring about z (plane: SPRING)
  Real SPY = Real(kEntries + 1, 0.0);        // rotational head spring about y (space)
  Real AXFACT = Real(kEntries + 1, 0.0);     // factor on the axial response
  Real GROUNDOFF = Real(kEntries + 1, 0.0);  // from the head down to the ground surface
  Real HEADX = Real(kEntries + 1, 0.0);      // head position the depths and positions are measured from
  Real HEADY = Real(kEntries + 1, 0.0);      // copy of CORY (plane runs); a work column of the multipliers
  Int PROPNO = Int(kEntries + 1, 0);         // pile property
  Int LSCURVE = Int(kEntries + 1, 0);        // >0 user axial curve; 0 generated (later -GENLS)
  Int PYSET = Int(kEntries + 1, 0);          // user p-y curve set, 0 none
  Int TRCURVE = Int(kEntries + 1, 0);        // >0 user torque curve; 0 generated (later -GENTR)
  Int RFLSET = Int(kEntries + 1, 0);         // reduction-factor set, 0 none
  Int GENLS = Int(kEntries + 1, 0);          // index in the generated axial curve list
  Int GENTR = Int(kEntries + 1, 0);          // index in the generated torque curve list

  // Head connection codes: 1 PIN, 2 FIX, 3 RES (any other value acts as RES).
  // Plane runs use CONNZ ("CONNECT").
  Int CONNZ = Int(kEntries + 1, 0);
  Int CONNY = Int(kEntries + 1, 0);

  // PILESPACE: spacing of the piles of a row (plane runs).
  Real PILESPACE = Real(kEntries + 1, 0.0);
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
  static std::size_t idx(int k) { return static_cast<std::size_t>(k); }
};

// A per-node table: rows 1 .. 107 of every pile entry 1 .. 2501, stored
// entry by entry. t(p, i) is row i of entry p; t.entry(p) the rows of one
// entry (element 0 unused).
struct NodeTable {
  static constexpr int kEntries = lim::kPiles + 1;
  static constexpr int kRows = lim::kNodeRows;
  static constexpr std::size_t kStride = kRows + 1;
  std::vector<double> v = std::vector<double>((kEntries + 1) * kStride, 0.0);
  double& operator()(int p, int i) { return v[at(p, i)]; }
  double operator()(int p, int i) const { return v[at(p, i)]; }
  std::span<double, kStride> entry(int p) { return std::span<double, kStride>(&v[at(p, 0)], kStride); }
  std::span<const double, kStride> entry(int p) const {
    return std::span<const double, kStride>(&v[at(p, 0)], kStride);
  }

 private:
  static std::size_t at(int p, int i) {
    return static_cast<std::size_t>(p) * kStride + static_cast<std::size_t>(i);
  }
};

// LAYNODES: first and last node of soil layer L on pile entry p. A first
// node of 0: the layer holds no node of the pile. Layers 1 .. 41 (room for
// the layer after the deepest one).
struct LayNodes {
  static constexpr int kEntries = lim::kPiles + 1;
  static constexpr int kLayers = lim::kLayersTable + 1;
  static constexpr std::size_t kStride = kLayers + 1;
  std::vector<int> firstNode = std::vector<int>((kEntries + 1) * kStride, 0);
  std::vector<int> lastNode = std::vector<int>((kEntries + 1) * kStride, 0);
  int& first(int layer, int p) { return firstNode[at(layer, p)]; }
  int first(int layer, int p) const { return firstNode[at(layer, p)]; }
  int& last(int layer, int p) { return lastNode[at(layer, p)]; }
  int last(int layer, int p) const { return lastNode[at(layer, p)]; }

 private:
  static std::size_t at(int layer, int p) {
    return static_cast<std::size_t>(p) * kStride + static_cast<std::size_t>(layer);
  }
};

struct PileTables {
  PileTab PILETAB;
  PileProps PILEPROPS;
  SectTab SECTTAB;
  NodeTable NODEDEPTH;  // vertical depth X of node i (same frame as the soil layers)
  NodeTable NODEALONG;  // position along the pile axis; row 1 = HEADX
  LayNodes LAYNODES;
};

}  // namespace kelmo
