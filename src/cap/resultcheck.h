// The result pass and check of a converged case, shared by the space and the
// plane cap solver: a case whose results cannot be printed fails with status
// line 7 before any of its results is written.
#pragma once

#include <initializer_list>
#include <span>

namespace kelmo {

struct RunContext;
struct SteppingEnd;

// The start of a case's result pass, before anything of the case is printed:
// the print pass is the result pass, no pile keeps the result rows of an
// earlier case, the pile codes are cleared and the extremes scratch is begun.
void beginResultPass(RunContext& c);

// After the result pass of a case, before its results are printed: true when
// a cap value of the case (cap: the load and displacement at the origin and
// whatever else its tables print from the cap solution) or a value any pile
// entry stored in the result tables is not reportable (run/reportable.h).
// Then the case has failed: the warning naming the pile group (or the cap)
// goes to the results report and the log, and the status line is that of a
// singular stiffness (7). The envelopes never took such a value.
bool unreportableCase(RunContext& c, std::initializer_list<std::span<const double>> cap, const SteppingEnd& e,
                      int freedoms);

}  // namespace kelmo
