// Transformation matrices of one pile entry between the rigid cap (degrees of
// freedom at the cap origin, global axes) and the pile head (pile axes).
//
// Global axes: X vertical (positive downward), Y, Z. The pile axis x points
// along (sin BETA, cos BETA cos ALPHA, cos BETA sin ALPHA); THETA turns the
// section about it. Every matrix is 6x6 column-major (element (i, j), 1-based,
// at [(j-1)*6 + (i-1)]) and acts on 6-vectors (X, Y, Z components of a force
// or translation, then of a moment or rotation).
//
// How the callers combine them:
//   cap assembly: head displacement d = TD u_cap; cap force += TF f_head;
//                 cap stiffness += TF K_head TD;
//   pile head:    pile-axis head displacement = RP d;
//                 global head force = RG (pile-axis head force).
#pragma once

#include <array>

namespace kelmo {

struct PileTab;

// The four matrices of one pile entry.
struct PTRANS {
  // Head force and moment (global axes) to the equivalent force and moment at
  // the origin: F, M + r x F.
  std::array<double, 36> TF{};
  // Origin translation u and rotation th to the head: u + th x r, th. The
  // transpose of TF.
  std::array<double, 36> TD{};
  // Pile axes to global axes.
  std::array<double, 36> RG{};
  // Global axes to pile axes; the transpose of RG.
  std::array<double, 36> RP{};
};

// The matrices of a pile head at (x, y, z) from the cap origin (global axes,
// internal length units) with the angles alpha, beta, theta in radians.
void pileTransform(double x, double y, double z, double alpha, double beta, double theta, PTRANS& t);

// The matrices of pile entry p (1..npiles, or npiles+1 for the embedded cap)
// from the pile table pt; npiles is the run's NPILES. Writes only t: safe
// inside the parallel pile loops with t in the thread's own storage.
void PILETRANS(const PileTab& pt, int npiles, int p, PTRANS& t);

}  // namespace kelmo
