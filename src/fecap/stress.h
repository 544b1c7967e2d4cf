// Stress recovery of the cap model: membrane stresses and plate stress
// resultants at every Gauss point from the element records, their extremes
// over the model and their inverse-squared-distance means at the nodes.
// Numerics only; the listing and the result file are written by output.h.
#pragma once

#include <vector>

#include "fecap/model.h"

namespace kelmo::fecap {

struct StressPoint {
  int elem = 0;  // element number (1-based)
  int k = 0;     // running Gauss point (1-based)
  double x = 0.0, y = 0.0;
  double sig[kNstre] = {};
};

struct StressResult {
  std::vector<StressPoint> points;  // element by element, Gauss points in order
  double maxv[kNstre] = {}, minv[kNstre] = {};
  int maxElem[kNstre] = {}, minElem[kNstre] = {};  // element labels
  int maxGp[kNstre] = {}, minGp[kNstre] = {};
  std::vector<double> nodal;  // kNstre x NPOIN, averaged
};

// A Gauss point lying on a node gives that node its own values (the first
// such point in element order), instead of an infinite weight.
StressResult STRESSREC(const SlabModel& m, const std::vector<ElemRecord>& records, const std::vector<double>& totdis);

}  // namespace kelmo::fecap
