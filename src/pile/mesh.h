// Pile discretisation: the node geometry of one pile entry before its lateral
// solution (NODEDEPTH, NODEALONG, LAYNODES of the entry).
//
// A property of n increments gives n+1 equally spaced nodes, node 1 at the
// head (NODEALONG(1) = NODEDEPTH(1) = head X), spaced by the increment length
// PLENGTH / NINC (the INCLEN that the echo stores once; it is not written
// here); with the batter option the vertical spacing is that length times
// cos(inclination). Each call writes only its own entry's columns of
// the node tables, so calls for different entries may run in parallel; the
// property and soil tables are only read.
#pragma once

#include "run/status.h"

namespace kelmo {

struct RunContext;

// Space analysis. A node below the bottom of the deepest soil layer writes
// the fatal-error block to the results report and the log, sets the status
// to 3 and returns false (the node tables are then partly filled). On success
// the status is left as it is: a shared run status set by another pile of the
// same loop is never cleared here.
bool PILEMESH(RunContext& c, int entry, RunStatus& status);

// Plane analysis: the same node placement; a pile reaching below the deepest
// layer sets the status to 13.
bool PILEMESH2D(RunContext& c, int entry, RunStatus& status);

// The node placement of both: n+1 nodes of entry p from its head X, spaced by
// h along the pile and hv in depth; with `layers` the soil layers are
// assigned to the nodes (LAYNODES) and a node below the deepest layer writes
// the fatal-error block (with `length` as the pile length), sets the status
// to failCode and returns false. Without `layers` every LAYNODES entry of p
// is 0 and depths are not checked. The embedded cap uses it for its nodes.
bool placePileNodes(RunContext& c, int p, int n, double h, double hv, bool layers, double length, RunStatus& status,
                    int failCode);

}  // namespace kelmo
