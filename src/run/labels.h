// Unit labels and the column headings of the per-node result tables.
#pragma once

namespace kelmo {

struct UnitStr;
struct ColHeadings;

// code +1 inch/pound, -1 metre/kN, 0 generic; kips (1) selects the kips
// force labels in inch/pound runs.
void UNITLABELS(UnitStr& u, int code, int kips);
// dimension 3: space wording; any other value: plane wording. From the labels
// that UNITLABELS set.
void COLHEADERS(ColHeadings& h, const UnitStr& u, int dimension);

}  // namespace kelmo
