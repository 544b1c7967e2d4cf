// The solver settings and the single load case that the hand-built cap
// solver tests share: one step to the full load (minimum 0.1), 20 cap
// iterations to 1e-5, print level 1 every 10 iterations, load case 1 of 1
// (every result flag set when allFlags), the envelopes starting afresh.
#pragma once

#include "run/tables.h"

namespace kelmo::test {

inline void oneCaseSettings(RunContext& c, bool allFlags) {
  SolvCtl& s = c.solv;
  s.FIRSTSTEP = 1.0;
  s.MINSTEP = 0.1;
  s.CAPITER = 20;
  s.CAPTOL = 1e-5;
  s.PRINTLEVEL = 1;
  s.PRINTEVERY = 10;
  LoadTab& lt = c.input.LOADTAB;
  lt.NLOADCASE = 1;
  lt.cases.resize(1);
  if (allFlags) lt.cases[0].flags.fill(1);
  lt.ICASE = 1;
  c.results.ENVFIRST = 1;
}

}  // namespace kelmo::test
