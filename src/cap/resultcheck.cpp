// The result check of a converged case.
#include "cap/resultcheck.h"

#include <algorithm>

#include "cap/capstepping.h"
#include "cap/estrun.h"
#include "context/resultstore.h"
#include "run/format.h"
#include "run/modes.h"
#include "run/reportable.h"
#include "run/tables.h"
#include "writers/resulttables.h"

namespace kelmo {

// The print pass is switched before anything is cleared, and the extremes scratch is opened last.
void beginResultPass(RunContext& c) {
  setPrintPass(c.state, PrintPass::kResult);
  PileResults& res = c.results;
  // Three bounds apply, so an NPILES above either table's capacity never indexes past PILERES or
  // HEADRES.
  for (int p = 1; p <= c.state.NPILES && p <= PileResTable::kEntries && p <= res.HEADRES.entries(); ++p) {
    std::ranges::fill(res.PILERES.pile(p), 0.0);
    for (int row = 0; row < hr::kRows; ++row) res.HEADRES(p, row) = 0.0;
  }
  // A code left from an earlier case would otherwise carry into this one.
  c.state.IERRCODE = 0;
  openExtremes(c);
}
namespace {
// The iteration code of a singular cap stiffness, which failedCaseStatus
// turns into status line 7.
constexpr int kIerrSingular = 2;
}  // namespace

bool unreportableCase(RunContext& c, std::initializer_list<std::span<const double>> cap, const SteppingEnd& e,
                      int freedoms) {
  static const Format fPile16(
      "(5X,'** WARNING **  ','RESULTS OF PILE GROUP',I6,' BEYOND THE RANGE OF THE ARITHMETIC',/,5X,15X,"
      "'(NOT FINITE OR TOO LARGE TO PRINT): NO RESULTS FOR THIS CASE',/)");
  static const Format fPile10(
      "(/,/,5X,'** WARNING **  ','RESULTS OF PILE GROUP',I6,' BEYOND THE RANGE OF THE ARITHMETIC',/,5X,15X,"
      "'(NOT FINITE OR TOO LARGE TO PRINT): NO RESULTS FOR THIS CASE',/)");
  static const Format fCap16(
      "(5X,'** WARNING **  ','RESULTS AT THE PILE CAP BEYOND THE RANGE OF THE ARITHMETIC',/,5X,15X,"
      "'(NOT FINITE OR TOO LARGE TO PRINT): NO RESULTS FOR THIS CASE',/)");
  static const Format fCap10(
      "(/,/,5X,'** WARNING **  ','RESULTS AT THE PILE CAP BEYOND THE RANGE OF THE ARITHMETIC',/,5X,15X,"
      "'(NOT FINITE OR TOO LARGE TO PRINT): NO RESULTS FOR THIS CASE',/)");
  bool capOk = true;
  // Once one span fails, && stops checking the rest.
  for (std::span<const double> v : cap) capOk = capOk && allReportable(v);
  // Piles are checked only when the cap passes, so a case reports a cap warning or a pile warning,
  // never both; 0 means no pile failed.
  const int pile = capOk ? firstUnreportablePile(c) : 0;
  if (capOk && pile == 0) return false;
  if (!capOk) {
    // The log variant differs only by two leading blank lines.
    c.units[unit::kResults].write(fCap16, {});
    c.units[unit::kLog].write(fCap10, {});
  } else {
    c.units[unit::kResults].write(fPile16, {pile});
    c.units[unit::kLog].write(fPile10, {pile});
  }
  // The flush puts the warning in the log before the status line is written.
  c.units[unit::kLog].flush();
  // The case is recorded with the singular-stiffness code even though the stiffness itself was not
  // singular.
  c.state.IERRCODE = kIerrSingular;
  failedCaseStatus(c, kIerrSingular, e);
  estRunFailed(c, freedoms);
  return true;
}

}  // namespace kelmo
