// Pile-section lookups: section properties of a pile entry's property at a
// position x along the pile (frame of NODEALONG). Entry and property numbers
// are 1-based. They write nothing, so the parallel pile loops may call them.
#pragma once

namespace kelmo {

struct RunContext;

double PSDIAM(const RunContext& c, int entry, int prop, double x);
double PSAREA(const RunContext& c, int entry, int prop, double x);
double PSIZ(const RunContext& c, int entry, int prop, double x);
double PSIY(const RunContext& c, int entry, int prop, double x);
double PSEIZ(const RunContext& c, int entry, int prop, double x);
double PSEIY(const RunContext& c, int entry, int prop, double x);
double PSGJ(const RunContext& c, int entry, int prop, double x);
double PSMN(const RunContext& c, int entry, int prop, double x);
double PSVN(const RunContext& c, int entry, int prop, double x);
double PSFIBREZ(const RunContext& c, int entry, int prop, double x);
double PSFIBREY(const RunContext& c, int entry, int prop, double x);
int PSSHAPE(const RunContext& c, int entry, int prop, double x);
double PSEMOD(const RunContext& c, int entry, int prop, double x);
int PSMPHIX(const RunContext& c, int entry, int prop, double x);
int PSMPHIY(const RunContext& c, int entry, int prop, double x);
double VECLEN2(double a, double b);

}  // namespace kelmo
