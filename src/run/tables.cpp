/*
 * Sizes a run context's per-entry tables from the counts the input declares and reports the last
 * pile entry that all of them hold. The tagged constructor starts the pile, result, profile and
 * linear-spring tables small and the head axial curves empty. sizeTables then gives each table its
 * clamped count, and entries returns the smallest count among those tables.
 */
#include "run/tables.h"

#include <algorithm>

namespace kelmo {

RunContext::RunContext(SizedByInput) : piles(1), axhead(0), results(1), prof(1), linpile(1) {}

void RunContext::sizeTables(int pileGroups, int genAxial) {
  // The extra entry is the embedded cap. For example, 3 pile groups give n = 4 with the cap last,
  // and a negative count gives n = 1, the cap alone.
  const int n = std::clamp(pileGroups, 0, lim::kPiles) + 1;
  piles.size(n);
  axhead.size(std::clamp(genAxial, 0, lim::kGenAxialCurves));
  results.size(n);
  prof.size(n);
  linpile.size(n);
}

int RunContext::entries() const {
  return std::min({piles.PILETAB.entries(), piles.NODEDEPTH.entries(), piles.NODEALONG.entries(),
                   piles.LAYNODES.entries(), results.HEADRES.entries(), results.HEADRESMIN.entries(),
                   results.HEADRESMAX.entries(), results.EQKDATA.entries(), results.EQKDATA.N1.entries(),
                   results.EQKDATA.N2.entries(), results.EQKDATA.N3.entries(), prof.DISTLOADNODE.entries(),
                   prof.SOILMOVE.entries(), linpile.entries(), linpile.LINSPRING.entries()});
}

void RunContext::sizeTablesFromInput() {
  const LayoutIn& l = input.LAYOUTIN;
  sizeTables(std::max(l.NSPACE, l.NPLANE), static_cast<int>(input.GENLIST.axial.size()));
}

}  // namespace kelmo
