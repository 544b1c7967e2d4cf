// Linear pile-head stiffness of one pile entry for the equivalent stiffness
// matrix at the cap origin.
//
// Each pile entry is replaced by a linear beam-column along its n+1 nodes
// (n increments of length h of its property), resting on one linear lateral
// spring per node (LINPILEDATA, the springs of the last equivalent-spring
// pass), with the bending stiffness of its sections and optionally the
// axial-force terms of its last axial head force. The elements are condensed
// from the tip up onto the head; the head connection (pinned, fixed or
// elastically restrained) is applied last. The axial (and torsional) head
// terms are the secant head stiffnesses of LINPILEDATA.
//
// Element matrices list the lower node (nearer the tip) before the upper
// node. Bending stiffness: element e (upper node e, lower node e+1) takes the
// mean of EI at nodes max(1, e-1) and e, i.e. the section one node up. EI is
// looked up at the node's position along the axis (NODEALONG).
//
// All matrices are column-major, element (i, j) (1-based) at [(j-1)*n + (i-1)].
//
// Pure: the routines only read the run context, keep their work on the stack
// (fixed size) and write nothing shared, so the parallel pile loop of CAPTSTF
// may call them for different entries at once. No I/O and no failure is
// thrown; what went wrong comes back as the return value.
#pragma once

#include <array>

namespace kelmo {

struct RunContext;

using Mat3 = std::array<double, 9>;
using Mat6 = std::array<double, 36>;
using Mat12 = std::array<double, 144>;

// Plane element (freedoms: 1 axial, 2 lateral, 3 rotation of the lower node;
// 4-6 of the upper node) from bending stiffness EI, axial stiffness EA,
// length L and axial force N (positive in compression). With g = 1 the
// axial-force terms are added (lateral coefficient 1, i.e. -N/L).
void BEAMK6(double EI, double EA, double L, double N, int g, Mat6& Ke);

// Space element (freedoms per node: 1 axial, 2 lateral y, 3 lateral z,
// 4 twist, 5 rotation about y, 6 rotation about z; lower node 1-6, upper
// node 7-12) from EIz, EIy, EA, GJ, length L and axial force N.
void BEAMK12(double EIz, double EIy, double EA, double GJ, double L, double N, int g, Mat12& Ke);

// Condenses the n x n matrix ke (leading dimension n) onto its last m
// freedoms by Gaussian elimination of freedoms 1 .. n-m in order (rows below
// the pivot, columns from the pivot on) into the m x m matrix kc. f := 0; an
// exactly zero pivot sets f := 1 and leaves kc zero. ke is overwritten.
// 1 <= m <= n <= 12.
void CONDENSE(double* ke, double* kc, int n, int m, int& f);

// Outcome of a linear pile-head model.
struct LinPileInfo {
  int zeroPivotElement = 0;  // first element whose condensation met an exactly zero pivot (0: none)
  bool badEntry = false;     // entry, property or node count outside the tables: K is zero
};

// Plane head matrix of entry p in pile axes (axial, lateral, rotation): the
// connection code CONNZ ("CONNECT") with the rotational spring SPZ
// ("SPRING"). g = 1 includes the axial-force terms of LINAXFORCE(p).
// An element with an exactly zero pivot hands a zero matrix up to the
// element above. A pinned head whose rotational term K(3,3) is exactly zero
// has nothing to release: its correction is 0 and row and column 3 are
// zeroed (an undeflected pile has zero springs and would give 0/0).
LinPileInfo LINPILEK(const RunContext& c, int p, int g, Mat3& K);

// Space head matrix of entry p in pile axes (freedoms as BEAMK12's node):
// the z-z pair (lateral y, rotation about z: CONNZ, SPZ) is connected first,
// then the y-y pair (lateral z, rotation about y: CONNY, SPY). K(1,1) is
// LINAXSTIFF(p) and K(4,4) LINTORSTIFF(p) whatever the connections. Zero
// pivots and zero rotational terms as for LINPILEK.
LinPileInfo LINPILEK3D(const RunContext& c, int p, int g, Mat6& K);

}  // namespace kelmo
