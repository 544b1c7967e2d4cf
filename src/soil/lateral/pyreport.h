// The report of the p-y curves that the input asks to see (Table N on the
// echo report, the generated curves on the curves file), and the node probe
// that the report and the plot file use to have the p-y dispatcher evaluate
// one curve at a chosen depth.
#pragma once

#include <array>

#include "tables/pile_tables.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;
struct SoilLayers;

// PYREPORT: for every requested curve decides whether a curve can be
// generated there, prints the reason when it cannot, and otherwise prints the
// curve header and lets the dispatcher print the curve (report mode). Each
// request is evaluated with a status of its own, so a failed lookup of one
// request does not blank the curves of the later ones; the first failure
// becomes the run status; the curves-file record of a request whose
// criterion fails says 0 points, as for a request that is not generated.
// Runs once, at the end of the run, on one thread.
void PYREPORT(RunContext& c, RunStatus& status);

// The soil layer that holds a depth for the report and the plot file: the
// first layer whose bottom lies below it, 0 when there is none.
int pyLayerAt(const SoilLayers& ly, double x);

// Places node 1 of a pile entry at a chosen depth, alone in one soil layer,
// so that the p-y dispatcher evaluates the curve there; node 2 keeps its
// distance from node 1 (one increment when the entry's nodes were never
// placed). Node 1 is also put at that position along the pile, so that the
// curve takes the diameter there. The entry's node columns and layer node
// ranges are put back when the probe goes out of scope.
class PyProbe {
 public:
  PyProbe(RunContext& c, int entry);
  ~PyProbe();
  PyProbe(const PyProbe&) = delete;
  PyProbe& operator=(const PyProbe&) = delete;

  // Node 1 at x; `layer` (1 .. LAYCOUNT) holds node 1 alone, every other
  // layer holds no node (layer 0: no layer holds it).
  void place(double x, int layer);

 private:
  RunContext& c_;
  int p_;
  std::array<double, NodeTable::kStride> depth_{};
  std::array<double, NodeTable::kStride> along_{};
  std::array<int, LayNodes::kStride> first_{};
  std::array<int, LayNodes::kStride> last_{};
};

}  // namespace kelmo
