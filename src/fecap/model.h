// The flat-shell finite-element model of a flexible pile cap: its control
// block, element work area and the arrays of one model run.
//
// One SlabModel is one run of the model (one load case): the deck's counts
// and records, the time-stepping words and the element work area that every
// element routine overwrites. Nothing survives from one run to the next.
//
// Numbering: arrays are 0-based in the code; node, element and material
// numbers stored in them are the deck's 1-based numbers. A nodal vector holds
// NDOFN = 6 values per node in the freedom order UX, UY, UZ, ROTX, ROTY,
// ROTZ; element variable 6(n-1)+k is freedom k of local node n.
//
// Model axes: x, y in the cap plane, z the plate normal. The numerics run on
// the caller's thread only (the work area is shared by every element routine).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/abort.h"
#include "run/index.h"

namespace kelmo::fecap {

// Status of a run that the model ended (checks, JACOB2, pivot, unlocated
// point, deck file, pile run status).
constexpr int kStatusModel = kStatusCapModel;

constexpr int kNdofn = 6;
constexpr int kNdime = 2;
constexpr int kNstre = 8;
constexpr int kNprop = 3;
constexpr int kMaxNode = 9;   // largest element: 9 nodes
constexpr int kMaxGauss = 3;  // largest rule: 3 x 3
constexpr int kMaxGp = kMaxGauss * kMaxGauss;
constexpr int kMaxEvab = kNdofn * kMaxNode;

// Freedoms of a node.
enum Freedom { UX = 0, UY = 1, UZ = 2, ROTX = 3, ROTY = 4, ROTZ = 5 };

// Restraint codes of a freedom.
enum FixCode { kFree = 0, kPrescribed = 1, kScaled = 2 };

inline bool validNnode(int n) { return n == 4 || n == 8 || n == 9; }

// A fatal condition of the model. `listing` holds the records the listing
// receives; what() is the one-line message for the log and standard error.
class ModelFailure : public RunAbort {
 public:
  ModelFailure(const std::string& message, std::vector<std::string> listing = {})
      : RunAbort(kStatusModel, message), listing_(std::move(listing)) {}
  const std::vector<std::string>& listing() const { return listing_; }

 private:
  std::vector<std::string> listing_;
};

// SLABCTL: counts of the deck, fixed words and the time-stepping state.
struct SlabCtl {
  int NPOIN = 0, NELEM = 0, NMATS = 0, NNODE = 0, NGAUS = 0, NVFIX = 0;
  int NNLOD = 0, NNSTI = 0, NDLOD = 0, NDSTI = 0, NCLOD = 0, NCSTI = 0;
  int NELOD = 0, NESTI = 0, NCTSTI = 0, PILESW = 0;
  int NDOFN = kNdofn, NDIME = kNdime, NSTRE = kNstre, NPROP = kNprop, NTYPE = 0, NCASE = 1;
  int NEVAB = 0;
  int MAXFRONT = 60;
  double DT = 0.0, TINI = 0.0, TEND = 0.0, DTMIN = 0.0, TOLER = 0.0;
  int MAXITER = 0;
  int ISTEP = 0;
  double TCUR = 0.0, DTCUR = 0.0;
  int ITER = 0;
};

// SLABWORK: the element work area, sized for the 9-node element and the
// 3 x 3 rule. Two-index arrays are stored so that their memory order is the
// column-major order of the scratch-file records: a[n][i] is (i, n).
struct SlabWork {
  double posgp[kMaxGauss] = {};  // Gauss positions
  double weigp[kMaxGauss] = {};  // Gauss weights
  double shape[kMaxNode] = {};          // SHAPEVAL
  double deriv[kMaxNode][2] = {};       // SHAPEDER: d/ds, d/dt
  double elcod[kMaxNode][2] = {};       // ELEMXY: x, y
  double cartd[kMaxNode][2] = {};       // CARTDER: d/dx, d/dy
  double gpcod[kMaxGp][2] = {};         // GAUSSXY by running Gauss point
  double dmem[3][3] = {};               // DMEM (symmetric: [i][j])
  double dplt[5][5] = {};               // DPLT
  double bmem[2 * kMaxNode][3] = {};    // BMEM (3, 18)
  double bplt[3 * kMaxNode][5] = {};    // BPLT (5, 27)
  double dbmem[2 * kMaxNode][3] = {};   // DBMEM
  double dbplt[3 * kMaxNode][5] = {};   // DBPLT
  double pltdb[kMaxGp][3 * kMaxNode][5] = {};  // PLTDBREC (5, 27, 9)
  double memdb[kMaxGp][2 * kMaxNode][3] = {};  // MEMDBREC (3, 18, 9)
};

// The stress-recovery record of one element (the fort3 record: PLTDBREC,
// MEMDBREC, GAUSSXY, 13752 bytes).
struct ElemRecord {
  double pltdb[kMaxGp][3 * kMaxNode][5];
  double memdb[kMaxGp][2 * kMaxNode][3];
  double gpcod[kMaxGp][2];
};
static_assert(sizeof(ElemRecord) == 13752);

// Records given by node or element: number and NDOFN values each.
struct NumberedSet {
  std::vector<int> no;      // node or element number
  std::vector<double> val;  // NDOFN per record
  int size() const { return static_cast<int>(no.size()); }
};

// Records given at a point: coordinates (natural coordinates once located),
// the containing element (0 while unlocated) and NDOFN values each.
struct PointSet {
  std::vector<double> xy;   // 2 per point
  std::vector<double> at;   // the coordinates as read (2 per point), for messages
  std::vector<int> elem;
  std::vector<double> val;  // NDOFN per record (none for pile points)
  int size() const { return static_cast<int>(elem.size()); }
};

// Records along an element side: element, side 1-4, freedom 1-6, and the
// values at the first corner, the second corner and the mid-side node.
struct EdgeSet {
  std::vector<int> elem, side, dof;
  std::vector<double> val;  // 3 per record
  int size() const { return static_cast<int>(elem.size()); }
};

struct SlabModel {
  SlabCtl ctl;
  SlabWork work;
  std::string title;
  std::vector<double> coord;    // 2 x NPOIN
  std::vector<int> nodeLabel;   // NPOIN
  std::vector<int> lnods;       // NNODE x NELEM
  std::vector<int> matno;       // NELEM
  std::vector<int> elemLabel;   // NELEM
  std::vector<double> props;    // 3 x NMATS: E, nu, t
  std::vector<int> nofix;       // NVFIX restrained nodes
  std::vector<int> ifpre;       // NDOFN x NVFIX codes
  std::vector<double> presc;    // NDOFN x NVFIX values
  NumberedSet nodalLoad, nodalStiff, distLoad, distStiff;
  PointSet concLoad, concStiff, pilePt;
  EdgeSet edgeLoad, edgeStiff;

  int node(int e, int n) const { return lnods[ix(e * ctl.NNODE + n)]; }
  double x(int node1) const { return coord[ix(2 * (node1 - 1))]; }
  double y(int node1) const { return coord[ix(2 * (node1 - 1) + 1)]; }
  int nvar() const { return kNdofn * ctl.NPOIN; }
  // Sets NEVAB and sizes the arrays from the counts.
  void allocate();
};

}  // namespace kelmo::fecap
