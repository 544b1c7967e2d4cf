// Default soil parameters for zero inputs: the strain at 50% stress (eps50)
// and the p-y subgrade modulus k, by soil criterion, strength class or
// friction angle, water table and unit system.
//
// Pure routines: inputs by value, results written into the caller's
// variables, no state, no failure. Where a rule has no value for the given
// unit system or criterion it leaves the result variable as the caller had it
// (except E50DEF/E50DEFR, which fall back to 0.001).
//
// Units: strength c in psi (unit system 1) or kPa (unit system 2); friction
// angle in radians; effective unit weight in pounds per cubic inch or kN per
// cubic metre; k in pounds per cubic inch or kN per cubic metre. Unit system
// 3 (generic) has class limits of 0, so a non-negative strength falls into
// the last class. The static flag is 1 for static, 0 for cyclic loading.
#pragma once

namespace kelmo {

// Strength-class limits: c1 for soft clay and silt, c2 for stiff clay (0 in
// any unit system but 1 and 2).
double softClayLimit(int unitsys);
double stiffClayLimit(int unitsys);
// Class of c for a limit L: four classes (stiff-clay rules) or five classes
// (soft-clay rules). Negative strength is class 1.
int strengthClass4(double c, double limit);
int strengthClass5(double c, double limit);

// Soft-clay eps50 by class (0.02, 0.01, 0.005, 0.005, 0.004); 0.001 in any
// unit system but 1 and 2.
void E50DEF(double c, double& eps50, int unitsys);
void E50DEFR(double c, double& eps50, int unitsys);  // the same rule (silt)
// Stiff-clay eps50 by class (0.011, 0.007, 0.005, 0.004); unit systems 1, 2.
void E50STIFFDEF(double c, double& eps50, int unitsys);
// Stiff-clay k by class, static or cyclic; unit systems 1, 2.
void KSTIFFDEF(double c, double& k, int unitsys, int staticFlag);
// API sand k from the friction angle, above or below the water table by the
// unit weight; unit systems 1, 2; a NaN angle leaves k unchanged.
void KAPISAND(double phi, double gam, double& k, int unitsys);
void KAPISANDB(double phi, double gam, double& k, int unitsys);  // the same rule
// Silt k: the stiff-clay k plus an increment by friction angle and water
// table; unit systems 1, 2.
void KSILTDEF(double gam, double c, double phi, double& k, int unitsys, int staticFlag);
// eps50 by criterion code: 1, 7, 13, 14 soft clay; 2, 3, 10 stiff clay;
// other codes leave eps50 unchanged.
void E50BYTYPE(double c, double& eps50, int code, int unitsys);

// k by criterion code for the echo's Table F: static and cyclic k start as
// the input k; when the input k is not above 0 the default flag is 1 and the
// criterion's defaults are stored (codes 2, 10, 14 stiff clay and 7 silt with
// static and cyclic values and the cyclic flag 1; 4 and 8 API sand, static
// only).
void KDEFAULT(double c, double phi, double gam, double kIn, double& kStatic, double& kCyclic, int unitsys,
              int code, int& defaultFlag, int& cyclicFlag);
// eps50 by criterion code for Table F: the input when above 0 (flag 0),
// otherwise the criterion's default (flag 1).
void E50DEFAULT(double c, double eps50In, double& eps50, int unitsys, int code, int& defaultFlag);

}  // namespace kelmo
