// The pile table, pile properties, section tables and the node tables of the
// piles, built by the echo and the pile discretisation.
#pragma once

namespace kelmo {

struct PileTables {};

}  // namespace kelmo
