#include "fecap/flexcap.h"

#include <sstream>

#include "cap/capsolve3d.h"
#include "cap/capstepping.h"
#include "fecap/capdeck.h"
#include "fecap/headpiles.h"
#include "fecap/model.h"
#include "fecap/slabrun.h"
#include "run/abort.h"
#include "run/format.h"
#include "context/stages.h"
#include "run/tables.h"

namespace kelmo::fecap {

namespace {
// The model's files live in the run folder, which is the engine's current
// directory.
constexpr const char* kRunFolder = ".";

// The decks of the case; a coordinate the decks cannot carry is an input
// error naming the values that put it there.
CapDecks caseDecks(const RunContext& c, const std::array<double, 6>& eqload) {
  const CapDeckInput in = capDeckInput(c, eqload, c.solv.CAPWIDTHIN);
  if (const std::string why = deckRangeFailure(in, c.ustr.inLenS); !why.empty()) runAbort(kStatusInputData, why);
  return CAPDECK(in);
}
}  // namespace

void FLEXCAP(RunContext& c, const std::array<double, 6>& eqload, RunStatus& status) {
  const FeCapMode mode = feCapMode(c.state.FECAPMODE);
  if (mode == FeCapMode::Rigid) return;
  const CapDecks decks = caseDecks(c, eqload);
  if (mode == FeCapMode::Deck) {
    writeCapDecks(kRunFolder, decks);
    return;
  }

  c.units[unit::kCurves].list({c.solv.STIFFOPT});
  c.units[unit::kCurves].list({c.state.NPILES, 1, c.state.UNITSYS});
  static const Format fResults("(/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
  static const Format fTable("(/,/,/,5X,'* TABLE I *   COMPUTATION ON INDIVIDUAL PILE')");
  for (int u : {unit::kResults, unit::kSummary}) {
    c.units[u].write(fResults, {});
    c.units[u].write(fTable, {});
  }

  // The model solves the deck of this case's load.
  writeCapDecks(kRunFolder, decks);

  // No soil-movement fraction or error word of an earlier case reaches the
  // pile solutions of this one.
  c.prof.SOILMOVE.SOILMOVFRAC = 1.0;
  c.state.IERRCODE = 0;
  HeadPiles piles(c);
  std::ostringstream steps;
  const SlabRunResult r = SLABRUN(kRunFolder, &piles, &steps, [&c] { return cancelRequested(c); });
  if (r.status == kStatusStopped) {
    status = kStatusStopped;
    return;
  }
  if (r.status != 0) runAbort(r.status, "flexible pile cap model: " + r.message);
  // The piles of the last converged state that passed the end of a head
  // curve, as the rigid cap's case end reports them.
  spacePileWarnings(c);
  if (r.partial) {
    partialLoadWarning(c, r.lambda);
    resultStatusLine(c, r.lambda, false);
  }
}

}  // namespace kelmo::fecap
