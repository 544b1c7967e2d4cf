// The t-z curves along one pile entry and its tip q-w curve: the data that
// the axial load transfer integrates (AXSOLVE) and from which the
// load-settlement curve of an entry is built (AXLSCURVE).
//
// The curves are rebuilt from the soil profile at every evaluation of a pile
// head; nothing survives between calls. Everything is written into the
// caller's AxialWork, so the routines may run in the parallel pile loops:
// they share only the run status (atomic) and the report units (a message is
// written whole under the unit's lock).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/status.h"
#include "soil/axial/tz_shapes.h"
#include "context/stages.h"

namespace kelmo {

struct RunContext;
struct SoilLayers;

// t-z points: two at the ground line and three per soil layer (room for every
// layer of the soil table).
constexpr int kAxPoints = 3 * lim::kLayersTable + 2;
constexpr int kTipPoints = 10;                     // points of the tip q-w curve
constexpr int kSectValues = 50;                    // two values per section

// The load-transfer work arrays of one pile entry. t-z point k (1-based):
// depth(k) its global depth X, curve k in t and z at tzAt(row, k), tmax(k),
// phi(k) (degrees), count(k) (10). Section s (1-based): EA and position along
// the pile of its top (element 2s-2) and of its bottom (element 2s-1).
struct AxialWork {
  int npts = 0;    // m = 3 LAYCOUNT + 2
  int nsect = 0;   // sections of the property
  double D = 0.0;  // diameter of every t-z curve (top of section 1)
  std::vector<double> depthList = std::vector<double>(kAxPoints, 0.0);
  std::vector<double> t = std::vector<double>(sz(kTzRows) * kAxPoints, 0.0);
  std::vector<double> z = std::vector<double>(sz(kTzRows) * kAxPoints, 0.0);
  std::vector<double> tmaxList = std::vector<double>(kAxPoints, 0.0);
  std::vector<double> phiList = std::vector<double>(kAxPoints, 0.0);
  std::vector<int> countList = std::vector<int>(kAxPoints, 0);
  std::array<double, kSectValues> secEA{};
  std::array<double, kSectValues> secBound{};
  std::array<double, kTipPoints> tipQ{};  // tip load Q_i
  std::array<double, kTipPoints> tipW{};  // tip movement w_i
  int tipCount = 0;
  bool curvesReady = false;  // TZPILECURVES completed
  bool tipReady = false;     // QWTIPCURVE completed

  double& depth(int k) { return depthList[ix1(k)]; }
  double depth(int k) const { return depthList[ix1(k)]; }
  double T(int row, int k) const { return t[tzAt(row, k)]; }
  double Z(int row, int k) const { return z[tzAt(row, k)]; }
  int count(int k) const { return countList[ix1(k)]; }
};

// Which tip-resistance rules apply: the pile routines' (every non-cohesive
// code takes the bearing-factor rule when the profile gives no resistance)
// or the load-settlement curve's (the bearing-factor rule for codes 4, 7 and
// 8 only; codes 12 and above 14 keep the profile's value).
enum class TipRules { Pile, LoadSettlement };

// The t-z curves and section data of an entry: depth list, ultimate side
// friction, friction angles, curves by pile type and criterion code (a
// point whose type or code has no shape gets a zero curve), and EA and
// bounds of every section. A lookup beyond its curve ends it with the
// lookup's status; a property that cannot carry axial load (no increment, no
// section, a section without positive EA, no positive diameter) ends it
// with a message and kStatusInputData. Sets w.curvesReady on success.
void TZPILECURVES(RunContext& c, int entry, int prop, RunStatus& status, AxialWork& w);

// The tip q-w curve of an entry for a prescribed head movement d (only its
// sign is used: a pile pulled upward has a tip area of 1e-4). Tip loads are
// forces; the curve of a driven pile in sand is capped at its ultimate load
// and takes the friction angle at the tip. Ends with status 32 or 33 and a
// warning when the clay parabola of a driven pile has no strain or no tip
// load. Sets w.tipReady on success.
void QWTIPCURVE(RunContext& c, int entry, int prop, double d, RunStatus& status, AxialWork& w);

// The tip curve for a tip at global depth xt, an overburden depth h below
// the entry's ground line and a tip area at, by the given rules (QWTIPCURVE
// and AXLSCURVE call it; the plot records may too).
void QWTIPBUILD(RunContext& c, int entry, int prop, double xt, double h, double at, TipRules rules,
                RunStatus& status, AxialWork& w);

// The criterion code of the layer at the tip depth xt: the first layer whose
// bottom lies below it, else the deepest layer.
int tipLayerCode(const SoilLayers& ly, double xt);


}  // namespace kelmo
