// When the p-y builders evaluate the embedded cap's own curve at the cap
// level (CAPLEVELP).
#pragma once

#include "run/modes.h"
#include "run/runstate.h"
#include "tables/input_tables.h"

namespace kelmo {

// The method of the embedded-cap record (CAPEMBMETH). An embedded cap
// without the record (CAPPASSOPT 1) takes the equivalent lateral load.
enum class CapEmbedMethod : int { kEquivalentLoad = 0, kEquivalentSpring = 1 };

// The equivalent lateral load of an embedded cap forms the cap's passive
// force from the mean over the piles of CAPLEVELP, the soil value at the cap
// level with the cap width as the diameter. The builders' cap pass (and the
// cap-level pass of a pile's own user p-y set) evaluates that curve and
// stores the value whenever the load will read it: for an embedded cap
// (CAPPASSOPT above 0) whose method is the equivalent lateral load, that is
// CAPPASSOPT 1 and, with the embedded-cap record, its method 0. With the
// equivalent lateral spring the cap is a short pile of its own; the cap pass
// then takes the pile's diameter and stores nothing.
constexpr bool capLevelCurve(const RunState& s, const CapEmbed& e) {
  return hasPassiveCap(s) && e.CAPEMBMETH == static_cast<int>(CapEmbedMethod::kEquivalentLoad);
}

}  // namespace kelmo
