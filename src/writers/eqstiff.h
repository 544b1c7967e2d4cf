// The equivalent-stiffness file (unit 23): the pile springs of one converged
// run at a stiffness level point, written from EQKDATA and read back into
// LINPILEDATA for the linear pile-head models.
//
// Layout (one solver run): the line 'LOAD CASE : ' and the case number; when
// the run ended with the equivalent-spring pass, the heading of the cap
// stiffness matrix with its n rows (n = 6 space, 3 plane), then per pile entry
// 1 .. NPILES in order:
//   '* PILE GROUP *' and the entry number (I6);
//   '       * PILE TOP EQUIVALENT STIFFNESSES';
//   axial head force, axial secant head stiffness and (space) the torsional
//   secant head stiffness, 17 columns each;
//   '       * EQUIVALENT STIFFNESSES ALONG PILE';
//   the node spacing in columns 7-22;
//   per node from the head down: the distance below the head (columns 7-22),
//   the secant modulus in the pile's y direction (23-39) and (space) in its z
//   direction (40-56).
//
// Writers and reader run on the caller's thread, outside the pile loops, on
// the unit the analysis control opened.
#pragma once

#include <array>

namespace kelmo {

struct RunContext;

// Record 1: the case number.
void eqStiffCaseLine(RunContext& c, int icase);
// The cap stiffness matrix of the converged state: heading and the n rows
// (K column-major, leading dimension 6; n = 6 space, 3 plane).
void eqStiffMatrix(RunContext& c, const std::array<double, 36>& K);

// The pile blocks of a space analysis from EQKDATA.
void EQSTIFFOUT(RunContext& c);
// The pile blocks of a plane analysis from EQKDATA (no torsional value).
void EQSTIFF2D(RunContext& c);

// Reads the pile blocks of unit 23 (open for reading) into LINPILEDATA: the
// pile-top values, and per node the larger of the two moduli (space) times its
// tributary length (half the spacing at the head and the tip). Values are
// taken as written. Unit 23 not open for reading (a missing file), a file
// shorter than the run's pile blocks (a run that ended without the
// equivalent-spring pass leaves its first line only) or a value that is not a
// number raises the run's abort with status kStatusInputData and a message
// naming the file and line.
void READEQSTIFF(RunContext& c);

}  // namespace kelmo
