// The cap model's decks (CAPDECK) and the hand-over file (SLABFILES).
//
// The cap is a flat plate of NX x NY 8-node elements, loaded at the origin by
// the case's equivalent load and supported by the pile heads. CAPDECK writes
// it twice: the numeric deck in the model reader's layout and model axes
// (x = global Z, y = global Y, z = -X; loads in model freedoms), and the
// keyword deck with global values. The texts are built here; writeCapDecks
// puts them in the run folder under the names of kslab.dat.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "context/capfiles.h"
#include "tables/meshlimits.h"

namespace kelmo {
struct RunContext;
}

namespace kelmo::fecap {

// The model's file names in the run folder, in the order of kslab.dat.
inline constexpr const char* kKeyDeckFile = capfiles::kKeyDeck;
inline constexpr const char* kDeckFile = capfiles::kDeck;
inline constexpr const char* kListingFile = capfiles::kListing;
inline constexpr const char* kResultFile = capfiles::kResult;
inline constexpr const char* kStepLogFile = capfiles::kStepLog;

struct CapDeckPile {
  double X = 0.0, Y = 0.0, Z = 0.0;  // head, cap axes
  double alpha = 0.0, beta = 0.0, phi = 0.0;
  int connZZ = 2;  // 1 pinned head
};

struct CapDeckInput {
  std::array<double, 6> load{};  // EQLOAD: forces along X, Y, Z, moments about X, Y, Z
  double P1 = 0.0, P2 = 0.0;     // position of the cap
  int NX = 1, NY = 1;            // elements along the length and the width
  double E = 0.0, nu = 0.0;
  double length = 0.0, width = 0.0, thickness = 0.0;  // width as the input gives it
  double firstStep = 0.0, minStep = 0.0, tol = 0.0;
  int maxIter = 0;
  std::vector<CapDeckPile> piles;
};

// The deck input of a case from the run's tables: the flexible-cap record,
// the cap's length and thickness, the case's first and minimum load step,
// iteration limit and tolerance, and the pile heads (coordinates, ALPHA,
// BETA, the fourth angle, the z-z head code) of entries 1 to NPILES. The
// cap width is passed in: the mesh takes the width the input gives, which
// the echo may have replaced in SOLVCTL.
CapDeckInput capDeckInput(const RunContext& c, const std::array<double, 6>& eqload, double inputWidth);

struct CapDecks {
  std::string numeric;  // FEDECK
  std::string keyword;  // FEKEYDECK
};

// The mesh in the deck's plane coordinates (x along the length, y along the
// width, rows of decreasing y): node coordinates and the 8 nodes of every
// element in the order a, b, c, d, e, f, g, h.
struct CapMesh {
  std::vector<std::array<double, 2>> xy;
  std::vector<std::array<int, 8>> elems;
};
CapMesh capMesh(const CapDeckInput& in);

// The point loads of the deck in global values: per record c2 (Y), c3 (Z)
// and the six load values in the order of EQLOAD. The first is the load at
// the origin without the torsion; with a torsion (|F4| > 1e-10) eight forces
// of F4/(8r) on a circle of radius r = min(length, thickness, width) carry
// the torsion F4 about X.
struct CapPointLoad {
  double c2 = 0.0, c3 = 0.0;
  std::array<double, 6> v{};
};
std::vector<CapPointLoad> capLoads(const CapDeckInput& in);

// Every real of the decks is written in an E field (a three-digit exponent
// keeps its letter: ".10000E-149") but the coordinates, which the decks and
// the model's listing write in fixed fields: a mesh node, pile head or load
// point beyond kCoordLow .. kCoordHigh (tables/meshlimits.h), as the deck
// carries it (deckReal, deckNodeCoord), cannot be carried. The input refuses such a cap or pile when it is read; this check
// stays as the decks' own guard.
// Nor can a thickness or a load value beyond what the model's reader takes
// (deck.h): a case whose summed load passes it is refused before its decks
// are written.
// Empty when every coordinate of the deck lies in that range and every value
// is taken; else the message naming the input values that put one beyond it
// (the cap's length, width and position, the pile's head, the thickness, or
// the load value and its point), with `unit` the length unit.
std::string deckRangeFailure(const CapDeckInput& in, const std::string& unit);

CapDecks CAPDECK(const CapDeckInput& in);

// kslab.dat in the folder: the five file names, each (A75).
void SLABFILES(const std::string& dir);
// SLABFILES, then both decks under their names in the folder. Both throw
// RunAbort (kStatusWriteFailed, naming the file) when a file cannot be
// written.
void writeCapDecks(const std::string& dir, const CapDecks& decks);

}  // namespace kelmo::fecap
