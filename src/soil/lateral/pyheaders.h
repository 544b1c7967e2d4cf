// The layouts of the printed p-y curves: the header block that each
// criterion writes before the rows of a curve (echo report, unit 32), and
// the row layouts of the criteria that do not take the frame's rows. Each
// writer only prints what the criterion computed at the node.
#pragma once

#include "soil/lateral/py_builder.h"

namespace kelmo {

struct SoftClayCurve;
struct StiffClayCurve;
struct DryStiffClayCurve;

// Soft clay (codes 1, 13 and 14; with userJ the J column).
void pyHeaderSoftClay(const PyNode& n, const SoftClayCurve& cv, double gam, bool userJ);
// Stiff clay with free water (code 2).
void pyHeaderStiffClay(const PyNode& n, const StiffClayCurve& cv);
// Stiff clay without free water (codes 3 and 10).
void pyHeaderDryStiffClay(const PyNode& n, const DryStiffClayCurve& cv);
// Sand (code 4) and API sand (code 8, api): friction angle phi in radians,
// the coefficients A and B, the shallow and deep resistances.
void pyHeaderSand(const PyNode& n, double phi, double gam, double A, double B, double pct, double pcd, bool api);
// Silt (code 7): pc the cohesive and ps the frictional resistance.
void pyHeaderSilt(const PyNode& n, double phi, double gam, double A, double B, double pc, double ps);
// Liquefied sand (code 11).
void pyHeaderLiqSand(const PyNode& n, double gam, double pu);
// Elastic subgrade (code 12): ultimate stress st and subgrade modulus k.
void pyHeaderElastic(const PyNode& n, double st, double k);
// Vuggy limestone (code 6): su half the compressive strength.
void pyHeaderVuggy(const PyNode& n, double su);
// Weak rock (code 9): the depth record on unit 17, then the block.
void pyHeaderWeakRock(const PyNode& n, double su, double pur, double gam, double krm);

// Rows of the API sand and silt curves: the frame's echo-report row, and on
// the curves file two blanks before each value, (1P,2(2X,G15.8)).
void pyRowSand(const PyNode& n, double yP, double pP);
// Rows of the vuggy limestone and elastic subgrade curves: the frame's
// echo-report row, and two blanks after each value on the curves file.
void pyRowRock(const PyNode& n, double yP, double pP);
// Rows of the weak-rock curves: (21X,2E20.3) on the echo report.
void pyRowWeakRock(const PyNode& n, double yP, double pP);
// Rows of the liquefied-sand curves: 27 blanks, then y and p on the echo
// report; (7X,1P,2G20.8) on the curves file.
void pyRowLiqSand(const PyNode& n, double yP, double pP);

}  // namespace kelmo
