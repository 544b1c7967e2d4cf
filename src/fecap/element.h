// Element library of the cap model: shape functions of the 4-, 8- and 9-node
// quadrilaterals, the Jacobian with the Cartesian derivatives, the membrane
// and plate elasticity matrices and the strain-displacement matrices.
//
// Every routine works on the model's work area (SlabWork) and allocates
// nothing; it runs once per Gauss point of every element in every iteration.
// JACOB2 throws ModelFailure for a non-positive or undefined determinant.
#pragma once

#include "fecap/model.h"

namespace kelmo::fecap {

// Natural coordinates of local node n (0-based) of the 9-node element.
extern const double kNodeS[kMaxNode];
extern const double kNodeT[kMaxNode];

// GAUSSPTS: positions (ascending) and weights of the ngaus-point rule.
void GAUSSPTS(SlabWork& w, int ngaus);

// SHAPEQ: shape values and natural derivatives at (s, t) for nnode 4, 8 or 9;
// any other count leaves the arrays as they were.
void SHAPEQ(SlabWork& w, double s, double t, int nnode);

// JACOB2: Gauss-point coordinates into gpcod[kgasp] (0-based running point),
// the determinant, and the Cartesian derivatives. `ielem` (1-based) names the
// element in the failure message. Throws unless det > 0.
void JACOB2(SlabWork& w, int nnode, int ielem, double& det, int kgasp);

// DMEMB, DPLATE: elasticity matrices of material `mat` (1-based) of the table
// props (E, nu, t per material).
void DMEMB(SlabWork& w, int mat, const double* props);
void DPLATE(SlabWork& w, int mat, const double* props);

void BMEMB(SlabWork& w, int nnode);
void DBMEMB(SlabWork& w, int nnode);
void BPLATE(SlabWork& w, int nnode);
void DBPLATE(SlabWork& w, int nnode);

}  // namespace kelmo::fecap
