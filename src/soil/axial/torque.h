// Torque-rotation curves at the pile head.
//
// TRLSCURVE integrates the torsion of one pile entry from the tip up to the
// head for nine assumed tip rotations, with the torsional soil resistance
// taken from t-z curves rescaled to the pile radius. The echo calls it twice
// for every entry listed for a generated torsion curve (space analysis) and
// stores the 19-point curves in TQCURVES, beside the user curves; the
// pile-head torsion of the analysis reads the curve of each entry through
// its T-R curve number.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "run/status.h"
#include "tables/torque_tables.h"

namespace kelmo {

struct RunContext;

constexpr int kTrPairs = 9;  // pairs (head torque, head rotation) of one TRLSCURVE call

// The torque-rotation pairs of pile entry `entry` with property `prop` for the
// nine assumed tip rotations, in increasing order. pass 1 writes the T-q
// listing and prints its result table with reversed signs; pass 2 takes the
// real tip area. k is the generated-curve number (printed only). Reports go
// to unit 20, warnings to units 16 and 10.
//
// A soil lookup beyond its curve (statuses 22 to 27) or a tip check (34: no
// eps50, 35: no tip bearing of a driven pile in clay) sets the status and
// ends the call with npt and the result arrays unset. A torsional rigidity
// not above 1e-6 in a section, a diameter not above 0, no increment or no
// soil layer ends the run (RunAbort, kStatusInputData) after the error
// block; so does a twist iteration that does not settle within
// kTwistIterations.
void TRLSCURVE(RunContext& c, int prop, int pass, int k, int entry, RunStatus& status, int& npt,
               std::span<double> torque, std::span<double> rot);

constexpr int kTwistIterations = 500;  // bound of the twist iteration of one increment

// TQCURVES, user part: copies the user torque-rotation curves of the input
// (when USERTQOPT is 1).
void copyUserTorqueCurves(RunContext& c);

// TQCURVES, generated part (space analysis): runs when the soil has at
// least one layer and some entry has T-R curve 0, and then returns true:
// every such entry gets -GENTR and each listed entry k gets its generated
// curve k: pass 1 gives points 9 .. 1 (signs reversed), point 10 is the
// origin, pass 2 gives points 11 .. 19. A non-zero status from TRLSCURVE
// ends the call at once. More listed curves than the table holds, a listed
// pile group that does not exist or a GENTR outside the list end the run
// (RunAbort, kStatusInputData).
bool generateTorqueCurves(RunContext& c, RunStatus& status);

// Every pile entry of a space analysis must select a torque-rotation curve
// of at least two points: a curve number of 0 (left when no curve could be
// generated) or one beyond its list ends the run (RunAbort,
// kStatusInputData).
void checkTorqueCurveNumbers(const RunContext& c);

// The curve that T-R curve number n selects, or nullptr when it selects none.
const TqCurve* torqueCurve(const TorqueTables& tq, int n);

namespace detail {

// One increment of the twist integration: from the torque tb and rotation
// thb at its lower end, the torque tt and rotation tht at its upper end.
// side(u) is the unit side resistance at the increment middle for the
// tangential movement u; dx the increment length, D the diameter, r the
// radius, gj the torsional rigidity there. Returns false when the rotation
// at the middle does not settle within kTwistIterations.
bool twistIncrement(const std::function<double(double)>& side, double dx, double D, double r, double gj,
                    double tb, double thb, double& tt, double& tht);

}  // namespace detail

}  // namespace kelmo
