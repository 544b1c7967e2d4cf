// Pieces of the pile echo (Tables D and E) shared between its files.
#pragma once

#include <string>

namespace kelmo {

struct RunContext;

// The catalogue of cross sections between the section table and the
// cross-section properties table of Table E.
void echoCrossSections(RunContext& c);

// Connection text of a head connection code: "PIN", "FIX", "RES", or the code
// itself in three columns for any other value.
std::string connectionText(int code);

}  // namespace kelmo
