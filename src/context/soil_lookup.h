// Soil-profile lookups: values of the soil-property curves of SOILPROF at an
// X coordinate (internal length, positive downward). The lookups that take a
// status print a warning and set that status when x lies beyond the input
// curve; the others give no warning.
#pragma once

#include <span>

#include "run/status.h"

namespace kelmo {

struct RunContext;
struct PileTables;
struct PyPileTables;
struct SoilProf;

// The silent lookups read only the profile.
double SOILKVAL(const SoilProf& p, double x);   // p-y modulus k
double SOILPRMB(const SoilProf& p, double x);   // rock modulus Er
double SOILE50(const SoilProf& p, double x);    // strain at 50% stress (krm of weak rock)
double SOILPRMD(const SoilProf& p, double x);   // criterion parameter (J, RQD)
double SOILPRMD2(const SoilProf& p, double x);  // the same lookup as SOILPRMD
double SOILPHI(RunContext& c, double x, RunStatus& status);     // friction angle; status 24 beyond
double SOILCOH(RunContext& c, double x, RunStatus& status);     // undrained strength; status 23 beyond
double SOILKDEF(RunContext& c, double x);                       // k with a default from the strength
double SOILFSMAX(RunContext& c, double x, RunStatus& status);   // maximum unit side friction; 25
double SOILQTMAX(RunContext& c, double x, RunStatus& status);   // maximum unit tip resistance; 26
double SOILBPHI(RunContext& c, double x, RunStatus& status);    // friction angle for the axial routines; 27
double SOILGAMAVG(RunContext& c, double x, RunStatus& status);  // average unit weight from the surface; 22
double SOILSTRLAY(RunContext& c, double x, RunStatus& status);  // average strength from the surface
// Coefficients from z/D tables (pile entry and property numbers 1-based):
// the depth below the pile's ground surface (PILEZOFF) over the section
// diameter.
double ZDTABAS(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x);
double ZDTABAC(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x);
double ZDTABUSER(const PileTables& piles, const PyPileTables& py, int pile, int prop, double x,
                 std::span<const double, 10> coef, std::span<const double, 10> zd);

}  // namespace kelmo
