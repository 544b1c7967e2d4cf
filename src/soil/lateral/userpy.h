// User-defined p-y curves: the copy of the input sets into the user curve-set
// table (tables/userpy_tables.h), filled once before the analysis and
// read-only afterwards, and its evaluation at one depth.
//
// A set holds up to 20 curves, each at one depth (an X coordinate in the
// frame of NODEDEPTH), each with up to 50 points (y, p) in internal units.
// Curves and points stay in input order; the builder of code 5 and the
// whole-pile user curves expect the curves by increasing depth and the points
// by increasing deflection.
//
// The requested p-y curves (PYREQ) need no table of their own: the echo and
// the p-y report read them from the input staging (c.input.PYREQ).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"
#include "tables/userpy_tables.h"

namespace kelmo {

struct RunContext;

// Copies the user curve sets of the input staging (c.input.PYUSERIN) into
// c.userpy: the set count, and for every set its curves with their depth,
// point count and points, in input order.
void fillUserPy(RunContext& c);

// The resistance p of curve c of set s at the deflection y (y > 0): linear
// between the first point m >= 2 whose deflection is not below y and the
// point before it; the last point's p beyond the last point (no
// extrapolation); the only point's p for a curve of one point; 0 for a curve
// without points.
double userPyAt(const UserPyTables& t, int c, int s, double y);

}  // namespace kelmo
