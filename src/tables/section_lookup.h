// Pile-section lookups: section properties of a pile entry's property at a
// position x along the pile (frame of NODEALONG). Entry and property numbers
// are 1-based. They write nothing, so the parallel pile loops may call them.
#pragma once

namespace kelmo {

struct PileTables;

double PSDIAM(const PileTables& p, int entry, int prop, double x);
double PSAREA(const PileTables& p, int entry, int prop, double x);
double PSIZ(const PileTables& p, int entry, int prop, double x);
double PSIY(const PileTables& p, int entry, int prop, double x);
double PSEIZ(const PileTables& p, int entry, int prop, double x);
double PSEIY(const PileTables& p, int entry, int prop, double x);
double PSGJ(const PileTables& p, int entry, int prop, double x);
double PSMN(const PileTables& p, int entry, int prop, double x);
double PSVN(const PileTables& p, int entry, int prop, double x);
double PSFIBREZ(const PileTables& p, int entry, int prop, double x);
double PSFIBREY(const PileTables& p, int entry, int prop, double x);
int PSSHAPE(const PileTables& p, int entry, int prop, double x);
double PSEMOD(const PileTables& p, int entry, int prop, double x);
int PSMPHIX(const PileTables& p, int entry, int prop, double x);
int PSMPHIY(const PileTables& p, int entry, int prop, double x);
double VECLEN2(double a, double b);

}  // namespace kelmo
