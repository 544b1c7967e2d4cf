// The run-wide words of one run.
#pragma once

#include <array>

#include "run/status.h"

namespace kelmo {

// RUNSTATE: run-wide integer words and the option words of the input.
struct RunState {
  int UNITSYS = 1;    // 1 inch/pound, 2 metre/kN, 3 generic
  int NPILES = 0;
  int ANALDIM = 3;    // 2 plane, 3 space
  int PRINTPASS = 0;  // 0 iterating, 1 result pass, 2 equivalent-spring pass
  int WARNREC = 0;
  std::array<AtomicWord, 3> WARNCOUNTS{};  // bearing, pull-out, torsion
  AtomicWord IERRCODE{0};

  // Option record.
  int CAPPASSOPT = 0;
  int FECAPMODE = 0;
  int USERPYOPT = 0;
  int USERAXOPT = 0;
  int USERTQOPT = 0;
  int GRPREDMETH = 0;
  int MPHIOPT = 0;
  int AXFACTCOL = 0;
  int PYOUTMODE = 0;
  int SBAVGOPT = 0;
  int BATTERADJ = 0;
  int GENCURVEOPT = 0;
  int EXTINTERP = 0;
  int KIPSOUT = 0;
  int REDFACOPT = 0;
  int SOILMOVOPT = 0;
  int PLOTOPT = 0;
  int PLOTUNFMT = 0;

  int NPYSETS = 0;  // user p-y curve sets (set by UNITNORM when USERPYOPT is 1)
};

}  // namespace kelmo
