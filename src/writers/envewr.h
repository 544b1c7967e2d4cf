// Result tables of a space analysis: the pile tables of the case just solved
// and the minimum and maximum envelopes over the load cases and over the
// combinations, each envelope with its own cap table (Table L) and pile
// tables (Table M), then the pile summary tables.
//
// The pile entries run in a parallel loop (dynamic schedule), each as an item
// of an ordered loop (run/ordered_loop.h): a pile's graph-data rows (unit 14),
// pile-top and node tables of the results report (unit 16) and pile-extremes
// scratch records (unit 13) are formatted on its thread into that thread's
// buffer and written after the region in pile order, so the files are the
// same on any thread count. The piles go in blocks of at most 64, which
// bounds the text held in memory.
#pragma once

namespace kelmo {

struct RunContext;

// set: 0 the case just solved, 1 the load-case envelopes, 2 the combination
// envelopes; kind: 0 current values, 1 minimum envelope, 2 maximum envelope.
void ENVEWR(RunContext& c, int set, int kind);

}  // namespace kelmo
