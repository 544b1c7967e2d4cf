// Result tables of a space analysis: the pile tables of the case just solved
// and the minimum and maximum envelopes over the load cases and over the
// combinations, each envelope with its own cap table (Table L) and pile
// tables (Table M), then the pile summary tables.
//
// Per pile entry two independent sections run, in a parallel region of at
// most two threads: the graph-data rows (unit 14), and the pile-top and node
// tables of the results report (unit 16) with the pile-extremes scratch
// records (unit 13). The two never share a file, and each reads a private
// copy of the pile's values made before the region, so the output is the
// same on one thread or two.
#pragma once

namespace kelmo {

struct RunContext;

// set: 0 the case just solved, 1 the load-case envelopes, 2 the combination
// envelopes; kind: 0 current values, 1 minimum envelope, 2 maximum envelope.
void ENVEWR(RunContext& c, int set, int kind);

}  // namespace kelmo
