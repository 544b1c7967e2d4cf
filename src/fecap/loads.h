// Load vector and vector routines of the cap model.
//
// LOADVEC adds the external loads of the current pseudo time (nodal,
// distributed, concentrated and edge loads, times the load factor) to the
// element residuals; the vector routines scatter, fill, add and measure
// nodal vectors. Serial; LOADVEC overwrites the element work area.
#pragma once

#include <vector>

#include "fecap/model.h"

namespace kelmo::fecap {

// Load factor of pseudo time TCUR: (TCUR - TINI)/(TEND - TINI), 1 when
// TEND = TINI.
double loadFactor(const SlabCtl& c);

void LOADVEC(SlabModel& m, std::vector<double>& elemres);

// Euclidean norms of components 1-3 and 4-6 of the first n/6 nodes.
void NORM6(const double* v, double& trans, double& rot, int n);
void VECADD(double* a, const double* b, int n);
void VECFILL(double* a, int n, double value);
// nodal(k, node of local j of e) += elemres(6(j-1)+k, e); nodal is not cleared.
void ELEMSCAT(const SlabModel& m, const std::vector<double>& elemres, std::vector<double>& nodal);

}  // namespace kelmo::fecap
