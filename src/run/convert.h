// Unit conversions of input and output values, and the pure-torsion test.
// They read only the unit words of the run state (UNITSYS, KIPSOUT).
//
// Every routine but FORCEOUT and FORCEIN tests only for the metre/kN system,
// so the generic unit system converts like inch/pound. Multiple factors are
// applied one after the other (12 x 12 as two multiplications).
#pragma once

#include <span>

namespace kelmo {

struct RunState;

double FTTOIN(const RunState& s, double x);    // input length
double PSFTOPSI(const RunState& s, double x);  // input stress
double PCFTOPCI(const RunState& s, double x);  // input unit weight
double MMTOM(const RunState& s, double x);     // input section length
double M2TOMM2(const RunState& s, double x);   // output section area
double MM2TOM2(const RunState& s, double x);   // input section area
double MM4TOM4(const RunState& s, double x);   // input moment of inertia
double INTOFT(const RunState& s, double x);    // output length
double PSITOPSF(const RunState& s, double x);  // output stress
double PCITOPCF(const RunState& s, double x);  // output unit weight
double MTOMM(const RunState& s, double x);     // output section length
double M4TOMM4(const RunState& s, double x);   // output moment of inertia
double FORCEOUT(const RunState& s, double x);  // output force (kips option)
double FORCEIN(const RunState& s, double x);   // force read back from an output listing

// 1 when the load (X, Y, Z forces, then moments about X, Y, Z) is a pure
// torsion about X, else 0.
int TORSONLY(std::span<const double, 6> v);

}  // namespace kelmo
