// Run words of the p-y builders: the mode words, the plot-file words and
// buffers, the current printed curve, the embedded-cap flag, the applied
// fraction of soil movement, and the equivalent depths of the layer tops kept
// per loading.
//
// Lives in the RunContext as c.py. The mode and plot words are set outside
// the parallel pile loops (the cap solvers, the analysis control, the report
// and plot writers); inside the loops the builders read them and write only
// their own pile's slots of the equivalent-depth table (and of the per-pile
// tables of c.soil.py).
//
// Other p-y words live where the input reader left them:
//   PYOUTMODE            c.state.PYOUTMODE
//   STATICLOAD, NCYCLES  c.solv (per-case settings, fixed before the pile loops)
//   CAPPASSOPT           c.state.CAPPASSOPT; CAPWIDTH, CAPTHICK in c.solv
//   REDFACOPT            c.state.REDFACOPT; RFLSET in c.piles.PILETAB
//   SMNPT                c.input.SMOVIN.SMNPT (soil movement active when > 0)
//   PMULT, YMULT         c.input.PMULTTAB (slot e-1 for entry e)
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/status.h"
#include "run/zeroed.h"

namespace kelmo {

// PYPLOTBUF: four curves of 25 points, each the 25 deflections followed by
// the 25 forces. Curve kCurrent is filled by the builders in plot mode; the
// others belong to the plot writer (node curve, stored half-increment curve,
// scratch). Points are 1-based: y(curve, k), p(curve, k), k = 1 .. 25.
struct PyPlotBuf {
  static constexpr int kPoints = lim::kPlotDefl;  // 25
  static constexpr int kCurves = 4;
  static constexpr int kCurrent = 1;
  static constexpr int kNode = 2;
  static constexpr int kHalf = 3;
  static constexpr int kScratch = 4;

  double& y(int curve, int k) { return v_.at(at(curve, 0, k)); }
  double y(int curve, int k) const { return v_.at(at(curve, 0, k)); }
  double& p(int curve, int k) { return v_.at(at(curve, 1, k)); }
  double p(int curve, int k) const { return v_.at(at(curve, 1, k)); }
  void clear(int curve) {
    for (int k = 1; k <= kPoints; ++k) y(curve, k) = p(curve, k) = 0.0;
  }

 private:
  static std::size_t at(int curve, int half, int k) {
    if (curve < 1 || curve > kCurves || k < 1 || k > kPoints)
      throw std::out_of_range("PYPLOTBUF: curve or point out of range");
    return ix(((curve - 1) * 2 + half) * kPoints + (k - 1));
  }
  std::array<double, kCurves * 2 * kPoints> v_{};
};

struct PyState {
  // Mode words (Part of the builder frame: analysis, report, plot).
  int PYPRINTFLAG = 0;  // 0 analysis; 1 while curves are generated for the report or the plot file
  int PYPLOTMODE = 0;   // 0 report, 1 plot file
  int CAPPILEFLAG = 0;  // 1 while the embedded cap is solved as a short pile (diameter := CAPWIDTH)

  // Warnings written by the soil lookups in this run (any thread). A p-y call
  // that sees it change keeps nothing in its node cache, so the warning comes
  // again at the next call as it would without one (py_cache.h).
  AtomicWord LOOKUPWARN;

  // The printed curve being generated (report and plot mode): its number
  // (the request of PYREQ in report mode, the pile entry in plot mode) and
  // its number of deflections (0: the criterion's 17 default points).
  int PYCURNO = 0;
  int PYCURNPT = 0;

  // Plot words, set by the builders in plot mode.
  PyPlotBuf PYPLOTBUF;
  int PLOTPYCODE = 0;    // curve-type code of the last node handled
  int PLOTPYBELOW = 0;   // 1 when that node lies at least 1e-6 below the ground surface
  double PLOTPYZ = 0.0;  // its depth below the ground surface

  // Equivalent depth of the top of layer L on pile p, kept per loading
  // (kStatic, kCyclic) so that a run mixing static and cyclic cases never
  // takes the value of the other loading. Below 1e-6: not yet known.
  static constexpr int kStatic = 0;
  static constexpr int kCyclic = 1;
  double& EQDEP(int loading, int layer, int pile) { return eqdep_.at(at(loading, layer, pile)); }
  double EQDEP(int loading, int layer, int pile) const { return eqdep_.at(at(loading, layer, pile)); }

 private:
  static constexpr int kSlots = lim::kPiles + 2;
  static constexpr int kLayerSlots = lim::kLayersTable + 1;
  static std::size_t at(int loading, int layer, int pile) {
    if (loading < 0 || loading > 1 || layer < 0 || layer >= kLayerSlots || pile < 0 || pile >= kSlots)
      throw std::out_of_range("equivalent depth: loading, layer or pile entry out of range");
    return (static_cast<std::size_t>(loading) * kSlots + static_cast<std::size_t>(pile)) * kLayerSlots +
           static_cast<std::size_t>(layer);
  }
  // Zero until written (run/zeroed.h): a run pays only for its piles.
  ZeroedArray<double> eqdep_ = ZeroedArray<double>(2u * kSlots * kLayerSlots);
};

}  // namespace kelmo
