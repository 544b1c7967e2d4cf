#include "run/tables.h"

#include <algorithm>

namespace kelmo {

RunContext::RunContext(SizedByInput) : piles(1), axhead(0), results(1), prof(1), linpile(1) {}

void RunContext::sizeTables(int piles, int genAxial) {
  const int entries = std::clamp(piles, 0, lim::kPiles) + 1;
  this->piles.size(entries);
  axhead.size(std::clamp(genAxial, 0, lim::kGenAxialCurves));
  results.size(entries);
  prof.size(entries);
  linpile.size(entries);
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
