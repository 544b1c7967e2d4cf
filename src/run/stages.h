// The stages of a run, in the order RUNMAIN calls them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "run/format.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

void OPENFILES(RunContext& c, RunStatus& status);
void READINPUT(RunContext& c, RunStatus& status);
void UNITNORM(RunContext& c, RunStatus& status);
void INPUTECHO(RunContext& c, RunStatus& status);
void ANALCONTROL(RunContext& c, int& mode, RunStatus& status);
// Always the last stage. A report that cannot be written or closed here sets
// kStatusWriteFailed.
void RUNFINISH(RunContext& c, RunStatus& status);

// A failure without a status code of its own: "**** FATAL ERROR ****" and the
// message in the log and the results report, or on the standard error stream
// when the log is not open or cannot be written.
void reportFatal(RunContext& c, const std::string& message);
// When a write, flush or close of a unit has failed: the status becomes
// kStatusWriteFailed and each failure not yet reported (one message per
// file) is reported.
void checkWrites(RunContext& c, RunStatus& status);

// Timing lines of the whole run, and of one case (flag 0).
void RUNTIME(RunContext& c);
void TIMINGOUT(RunContext& c, int flag);

// Progress message (replaces the progress file's content) and cancel poll
// (true when the cancel file holds 1). Both tolerate a file that cannot be
// opened or read.
void writeProgress(RunContext& c, const std::string_view* lines, int count);
// The same with a message of one formatted write.
void writeProgress(RunContext& c, const Format& f, std::initializer_list<FmtArg> args);
bool cancelRequested(RunContext& c);

// The final message lines of a run status, as the log shows them.
std::vector<std::string> statusMessage(int code);

}  // namespace kelmo
