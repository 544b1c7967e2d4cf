// ANALCONTROL: the analysis of a run and its end-of-run duties, the printed
// p-y curves (Table N) and the plot file.
#include <initializer_list>

#include "run/format.h"
#include "run/stages.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/axial/axplot.h"
#include "soil/lateral/pyplot.h"
#include "soil/lateral/pyreport.h"

namespace kelmo {

namespace {

// The printed p-y curves and the plot file, after the analysis. Each plot
// writer runs with a status of its own, so that a failed lookup in one block
// does not blank the blocks after it; the first failure becomes the run
// status.
void endOfAnalysis(RunContext& c, int mode, RunStatus& status) {
  static const Format tableN("(/,/,/,/,/,5X,'* TABLE N *   PRINTED P-Y CURVES')");
  RunState& s = c.state;
  s.PYOUTMODE = mode;
  if (mode != 0) {
    c.input.PLOTCTL.PLOTMODE = 0;
    c.py.PYPLOTMODE = 0;
    c.units[unit::kEcho].write(tableN, {});
    PYREPORT(c, status);
  }
  if (s.PLOTOPT == 1) {
    plotFileHeader(c);
    c.input.PLOTCTL.PLOTMODE = 1;
    c.py.PYPLOTMODE = 1;
    if (s.NPILES > 0) {
      s.PYOUTMODE = 1;
      auto run = [&](auto writer, int p) {
        RunStatus local(0);
        writer(c, p, local);
        if (local != 0) status.setIfClear(local);
      };
      for (int p = 1; p <= s.NPILES; ++p) {
        PILEPLOT(c, p);
        run(PYPLOT, p);
        run(TZPLOTOUT, p);
        if (s.ANALDIM == 3) run(TRPLOTOUT, p);
      }
    } else {
      s.PYOUTMODE = 0;
    }
  }
  if (s.PYOUTMODE == 1) s.PYOUTMODE = 0;
  s.PRINTPASS = 0;
}

}  // namespace

void ANALCONTROL(RunContext& c, int& mode, RunStatus& status) {
  // The loop over the load cases and combinations comes here; the run goes
  // on to the end-of-analysis output only when it leaves the status at 0.
  if (status != 0) return;
  endOfAnalysis(c, mode, status);
}

}  // namespace kelmo
