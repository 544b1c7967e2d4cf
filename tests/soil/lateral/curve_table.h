// A table of hand values of a p-y curve type: p(y) at a few deflections.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace kelmo::test {

struct CurvePoint {
  double y;
  double p;  // expected p(y)
};

// Every point within rel * |p| (and 1e-12 absolute for p = 0).
template <class Curve>
void expectCurve(const Curve& cv, std::initializer_list<CurvePoint> points, double rel = 1e-12) {
  for (const CurvePoint& pt : points) {
    SCOPED_TRACE("y = " + std::to_string(pt.y));
    EXPECT_NEAR(cv.p(pt.y), pt.p, rel * std::fabs(pt.p) + 1e-12);
  }
}

}  // namespace kelmo::test
