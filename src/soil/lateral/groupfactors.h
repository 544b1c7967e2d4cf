// Group p-multipliers from the pile layout.
//
// Closely spaced piles resist lateral movement less than single piles. From
// the relative positions of all piles and the pile diameter, PMULTX gives the
// p-multiplier of every pile entry for movement along the global Y axis and
// PMULTY for movement along Z (the same rule with the Y and Z coordinates
// exchanged); both set the matching y-multipliers to 1.
//
// The tables live in c.input.PMULTTAB (slot p-1 for entry p). In a plane run
// an entry is a row of NPROW equal piles spaced by PILESPACE across the
// movement; in a space run every entry is one pile.
#pragma once

#include <utility>
#include <vector>

namespace kelmo {

struct RunContext;

// Movement along Y, d = +1.0 or -1.0 its sign: fills PMULT(i) and sets
// YMULT(i) := 1.0 for i = 1 .. NPILES, and HEADY(i) := CORY(i) for every entry
// with at least one pile. Two piles at the same position (within 1e-5
// diameters both ways) do not reduce each other (factor 1): such a layout is
// an input slip, which the echo reports (coincidentPiles). An entry without
// piles gets a p-multiplier of 1.
void PMULTX(RunContext& c, double d);

// Movement along Z, d its sign: fills PMULTZ(i) and YMULTZ(i) := 1.0.
void PMULTY(RunContext& c, double d);

// The factor of pile k with respect to one other pile l, from their distance
// along the movement a and across it cc, both in diameters (A(k) - A(l),
// C(k) - C(l)), and the sign d of the movement. Pile k leads when a*d > 0.
// 1 for coincident piles (|a| and |cc| below 1e-5) and for a NaN distance.
double groupPairFactor(double a, double cc, double d);

// The pairs of pile entries (i <= j) that hold two piles at the same
// position in the layout that PMULTX uses; i == j for a plane row of several
// piles without spacing. Each pair once, in entry order.
std::vector<std::pair<int, int>> coincidentPiles(const RunContext& c);

}  // namespace kelmo
