// The stages of a run that the run context itself carries out (opening the
// run files, the end of a run) and the run-wide services of every stage:
// write checks, timing lines, progress message, cancel poll, status messages.
// The other stages are declared with their folders: READINPUT and UNITNORM
// in input/input.h, INPUTECHO in echo/echo.h, ANALCONTROL in
// control/analcontrol.h.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "run/format.h"
#include "run/ownfiles.h"
#include "run/runwords.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

void OPENFILES(RunContext& c, RunStatus& status);

// A record's file as messages name it: "results report 'g.res' (record 7
// of Names.dat)".
std::string recordName(int record, const std::string& path);

// The files of a run, from the paths of its run-file records 5 to 27
// (relative to `dir` unless absolute; "" for the current folder): Names.dat,
// each record's file as the engine reads or writes it, and the cap model's
// fixed names, which every run removes at its start and a flexible-cap run
// writes (`capModelWrites`). `kelmo run` (FrontEnd) writes Names.dat and
// the cancel file before the engine reads them; for the engine the cancel
// file is the one a stop request is written into while it runs
// (OwnFile::Use::Cancel).
enum class RunFilesBy { Engine, FrontEnd };
std::vector<ownfiles::OwnFile> runFilesOf(const std::string& dir, const std::array<std::string, RunFiles::kPaths>& paths,
                                          RunFilesBy by, bool capModelWrites);
// Ends the run (RunAbort, kStatusRunFiles) when a file it writes or removes
// is not its own to write: a file it reads, two of its files that are one, a
// protected file (ownfiles::firstRefusal). OPENFILES checks before anything
// is written; the input checks the cap model's names again once it knows
// the cap is flexible.
void checkRunFiles(const RunContext& c, bool capModelWrites);
// Always the last stage. A report that cannot be written or closed here sets
// kStatusWriteFailed.
void RUNFINISH(RunContext& c, RunStatus& status);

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

// The scratch files and the stiffness listing that their users open during
// the analysis, by unit: 11, 12 (estimation records), 13 (pile extremes),
// 23 (equivalent stiffness), 24 (stiffness listing), 25 (pile warnings).
// openRunFile opens one for output (buffered) on its path of the run-file
// list, replacing the old content. A file that cannot be opened ends the run: the
// failure, naming the file and its record, is kept with the write failures
// and thrown as RunAbort (kStatusWriteFailed), so no later step finds an old
// file in its place.
void openRunFile(RunContext& c, int no);
// Closes such a unit so that its file can be read back, and makes sure the
// file holds what this run wrote to it, whole: a failed write, flush or close
// throws its own message (kStatusWriteFailed), a unit this run did not open
// for output is an engine fault (kStatusInternal), a path that is not a
// regular file cannot give the records back (kStatusRunFiles).
void closeForReadBack(RunContext& c, int no);
// Writes the fatal-error block of an axial failure without a code of its own
// to the log and the results report and sets the status.
void axialFault(RunContext& c, RunStatus& status, int code, const std::string& message);

// The final message lines of a run status, as the log shows them.
std::vector<std::string> statusMessage(int code);

}  // namespace kelmo
