// Mixed displacement and load control at the specified point of a load case,
// space analysis. For each of the six degrees of freedom of the point (X, Y,
// Z, rotation about X, Y, Z) a flag says what the case prescribes: 0 the
// point's displacement, any other value the load at the point (the input
// gives 1). The Newton system K du = R of the cap solver is extended to 12
// unknowns: one constraint row per displacement-prescribed degree of freedom
// ties the point's displacement (a rigid-body function of the cap
// displacement at the origin) to its prescribed value; a load-prescribed one
// gets an uncoupled unit row, so its extra unknown stays 0. Columns 7-12 carry
// the multipliers, the reactions that hold the prescribed displacements.
//
// Matrices are column-major (see cap/kernels.h). The routines keep no state
// and allocate nothing.
#pragma once

#include <array>
#include <span>
#include <string>

namespace kelmo {

struct UnitStr;

// A degree of freedom whose flag is not 0 is load-prescribed.
inline bool loadPrescribed(int flag) { return flag != 0; }

// The point transfer matrix T (6x6, column-major): the displacement of the
// point at r = (x, y, z) from the cap displacement u at the origin, w = T u:
// translations u + theta x r, rotations theta.
void POINTTRANSFER(std::span<double, 36> t, std::span<const double, 3> coord);

// M := [[K, T_d^T], [T_d, I_l]]: K in rows and columns 1-6; for a
// displacement-prescribed degree of freedom i, row 6+i and column 6+i hold
// row i of T (diagonal 0); for a load-prescribed one M(6+i, 6+i) = 1 and the
// rest of row and column 6+i is 0.
void MIXCTL(std::span<double, 144> m, std::span<const double, 36> k, std::span<const double, 3> coord,
            std::span<const int, 6> flags);

// Right-hand side b and the trace's companion vector S: b(1-6) := R (the
// residual), S(1-6) := F (the resisting force); for a displacement-prescribed
// degree of freedom i, S(6+i) := d(i) and b(6+i) := d(i) - (T u)(i), the gap
// between the prescribed and the current displacement of the point; for a
// load-prescribed one both are 0.
void MIXRHS(std::span<double, 12> b, std::span<double, 12> s, std::span<const double, 6> r,
            std::span<const double, 6> f, std::span<const double, 6> d, std::span<const double, 6> u,
            std::span<const double, 3> coord, std::span<const int, 6> flags);

// Solves M x = b: M is inverted in place (GAUSSJ, order 12) and x := M^-1 b.
// singular := 1 when M is singular or not finite; x is then set to 0 (and M
// must not be used), so a singular system never feeds NaN into the cap
// displacement.
void MIXSOLVE(std::span<double, 144> m, std::span<const double, 12> b, std::span<double, 12> x, int& singular);

// The values at the point for the case report. When the point is the origin
// (x = y = z = 0 exactly) defined := 0 and nothing else is written.
// Otherwise, with P the load at the origin on entry: point displacement :=
// T u; forces at the point: the prescribed load of a load-prescribed
// component (which also replaces P of that component), else P; moments at the
// point: the origin moments minus r x F with the forces P as they were on
// entry, or the prescribed moment of a load-prescribed component; defined := 1.
void POINTVALS(std::span<const double, 6> u, std::span<double, 6> p, std::span<const double, 3> coord,
               std::span<double, 6> pointDisp, std::span<double, 6> pointLoad,
               std::span<const double, 6> prescribedLoad, std::span<const int, 6> flags, int& defined);

// Table marks: a load-prescribed component gets load mark '*' and
// displacement mark blank, a displacement-prescribed one the reverse (the
// blank and star marks of UNITSTR).
void CTLMARKS(const UnitStr& us, std::span<const int, 6> flags, std::array<std::string, 6>& loadMarks,
              std::array<std::string, 6>& dispMarks);

}  // namespace kelmo
