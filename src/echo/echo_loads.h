// Shared pieces of the load-case echo (Table C) that the analysis control
// uses too.
#pragma once

#include <string>

namespace kelmo {

struct CaseSettings;
struct SolvCtl;

// The 32-character, blank-padded name of a load-type code ("Special, Sp" for
// any code outside 0 to 11).
std::string LOADTYPENAME(int code);

// Copies the solver settings of a load case or combination into the per-case
// words of SOLVCTL (NCYCLES as a double).
void copyCaseSettings(SolvCtl& sv, const CaseSettings& s);

}  // namespace kelmo
