// Checks of the soil-layer input that the p-y curves need before any curve is
// built: values that a curve divides by, or takes the logarithm of, and for
// which no default exists. Each failure ends the run (RunAbort,
// kStatusInputData) with a message naming the line of the record that holds
// the value (input tables, LINES) and the soil layer. The bottom of a
// layer is checked when the layer has bottom values (a layer given by one
// point record has 0 in every bottom property; towards that bottom the sand
// curve vanishes, and API sand and silt stop with their own status where the
// friction angle reaches 0).
#pragma once

namespace kelmo {

struct RunContext;

// Sand (code 4), silt (code 7) and API sand (code 8) layers of the soil input
// (SOILIN, friction angle in degrees): the friction angle at the top and at
// the bottom of the layer must lie above 0 and below 90 degrees, and in the
// generic unit system (no default modulus exists there) the p-y modulus k
// must be above 0.
void checkSandSiltInput(const RunContext& c);

// Stiff clay (codes 2, 3 and 10) in the generic unit system, which has no
// default strain for stiff clay: the strain at 50 % stress (E50) at the top
// and at the bottom of the layer must be above 0 (the curve is scaled by it;
// without it the layer would silently resist nothing); for codes 2 and 10,
// which cut the curve off by the line k zeq y and have no default modulus
// there either, the p-y modulus k at both ends must be above 0 too. Modified
// soft clay (code 14) in the generic unit system: k must not be negative (0
// gives the criterion's zero curve).
void checkStiffClayInput(const RunContext& c);

// Elastic subgrade (code 12) layers: the subgrade modulus k at the top and at
// the bottom of the layer must be above 0.
void checkElasticInput(const RunContext& c);

// Liquefied sand (code 11): when a layer has the code, the diameter of every
// section of every pile property in use must be positive at both ends of the
// section, and so must the cap width when the cap takes passive resistance
// from the p-y curves (CAPPASSOPT above 0). Reads the section table SECTTAB,
// so it runs after the pile properties are echoed.
void checkLiqSandInput(const RunContext& c);

// All of the above; the soil echo calls it before it builds the soil tables.
void checkPySoilInput(const RunContext& c);

}  // namespace kelmo
