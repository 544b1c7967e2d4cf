// Mixed displacement and load control at the specified point of a load case,
// plane analysis: the twin of cap/mixedcontrol.h on three degrees of freedom
// (vertical X, horizontal Y, rotation about Z) and a point (x, y). The 3x3
// Newton system grows to 6x6: rows and columns 4-6 are the constraint (or,
// for a load-prescribed degree of freedom, uncoupled dummy) variables of
// degrees of freedom 1-3. A flag of 0 prescribes the point's displacement,
// any other value the load. Rigid-body transfer from the origin to the point:
// point displacement (u1 - y u3, u2 + x u3, u3); moment at the point
// P3 - x P2 + y P1.
//
// Matrices are column-major; no state, no allocation.
#pragma once

#include <array>
#include <span>
#include <string>

namespace kelmo {

struct PileResults;
struct UnitStr;

// M := K in rows and columns 1-3; vertical, flag 0: M(1,4) = M(4,1) = 1,
// M(3,4) = M(4,3) = -y, else M(4,4) = 1; horizontal, flag 0: M(2,5) = M(5,2)
// = 1, M(3,5) = M(5,3) = x, else M(5,5) = 1; rotation, flag 0: M(3,6) =
// M(6,3) = 1, else M(6,6) = 1.
void MIXCTL2D(std::span<double, 36> m, std::span<const double, 9> k, double x, double y,
              std::span<const int, 3> flags);

// b(1-3) := r (the residual), a(1-3) := R (the resisting vector); for a
// displacement-prescribed degree of freedom i, a(3+i) := d(i) and b(3+i) :=
// d(i) minus the point's current displacement; else both 0. The prescribed
// displacements enter in full (the plane solver does not scale them).
void MIXRHS2D(std::span<double, 6> b, std::span<double, 6> a, std::span<const double, 3> r,
              std::span<const double, 3> bigR, std::span<const double, 3> d, std::span<const double, 3> u, double x,
              double y, std::span<const int, 3> flags);

// Solves M x = b: M inverted in place (GAUSSJ, order 6), x := M^-1 b.
// singular := 1 for a singular or non-finite M, with x set to 0.
void MIXSOLVE2D(std::span<double, 36> m, std::span<const double, 6> b, std::span<double, 6> xv, int& singular);

// The values at the point for Table L. A point at the origin (x = y = 0
// exactly): pointFlag := 0, nothing else written. Otherwise point
// displacement := (u1 - y u3, u2 + x u3, u3); point loads 1-2: the prescribed
// load of a load-prescribed component (which also replaces P of it), else P;
// point load 3: the prescribed moment when load-prescribed (P3 unchanged),
// else P3 - x P2 + y P1 with P1, P2 as on entry; pointFlag := 1.
void POINTVALS2D(std::span<const double, 3> u, std::span<double, 3> p, double x, double y,
                 std::span<double, 3> pointDisp, std::span<double, 3> pointLoad,
                 std::span<const double, 3> prescribedLoad, std::span<const int, 3> flags, int& pointFlag);

// Table marks: load-prescribed: load mark '*', displacement mark blank;
// displacement-prescribed: the reverse (marks of UNITSTR).
void CTLMARKS2D(const UnitStr& us, std::span<const int, 3> flags, std::array<std::string, 3>& loadMarks,
                std::array<std::string, 3>& dispMarks);

// The cap envelopes of a plane case: load at the origin into slots 1-3 and
// displacement at the origin into slots 7-9 of CAPENVMIN/CAPENVMAX, by the
// envelope rule (ENVFIRST 1 initialises both).
void CAPENVUPD(PileResults& r, std::span<const double, 3> p, std::span<const double, 3> u);

}  // namespace kelmo
