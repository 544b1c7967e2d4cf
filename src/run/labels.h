// Unit labels and the column headings of the per-node result tables.
#pragma once

namespace kelmo {

struct RunContext;

// code +1 inch/pound, -1 metre/kN, 0 generic; kips (1) selects the kips
// force labels in inch/pound runs.
void UNITLABELS(RunContext& c, int code, int kips);
// dimension 3: space wording; any other value: plane wording. After UNITLABELS.
void COLHEADERS(RunContext& c, int dimension);

}  // namespace kelmo
