// Pile summary tables of a space result pass: the pile-top displacements and
// reactions of every pile entry in global and pile axes, and the minima and
// maxima of the printed quantities along the piles, with the extremes over
// the piles and the piles where they occur. The values are read back from
// the pile-extremes scratch file (unit 13) that the pass has just written;
// the tables go to the summary report (unit 18) and, in compact form, to the
// summary scratch (unit 30).
#pragma once

#include <istream>
#include <span>
#include <string>

#include "run/input_tables.h"

namespace kelmo {

struct RunContext;

// Running extremes over the piles of n columns: pile 1 sets every minimum
// and maximum to its value and both pile numbers to 1; later piles replace a
// minimum by a strictly smaller value and a maximum by a strictly larger one,
// recording the pile (ties keep the earlier pile). Nothing when n < 1.
void TRACKINIT(int pile, int n, std::span<int> minPile, std::span<int> maxPile, std::span<const double> values,
               std::span<double> minima, std::span<double> maxima);

// One summary table: a = 1 global pile-top values, 2 pile-axis pile-top
// values, 3 effects along the piles; b = 1 displacements (a 1, 2) or minima
// (a 3), 2 reactions or maxima, 3 the head stress (a 2 only). The effects
// tables print the columns of flags. A missing or unreadable scratch record
// is an engine fault (RunAbort, kStatusInternal).
void PILETOPTAB(RunContext& c, int a, int b, const PrintFlags& flags);

// Reading back a pile-extremes scratch record: the real (integer) field of
// columns col .. col+w-1, counted from 1, as the scratch writers leave it
// (blank columns ignored, an empty field reads 0). False when the field is
// not a number.
bool extremesReal(const std::string& rec, int col, int w, double& x);
bool extremesInt(const std::string& rec, int col, int w, int& v);
// A missing or unreadable scratch record: an engine fault (RunAbort,
// kStatusInternal) naming the file, the pile entry and the record.
[[noreturn]] void extremesFault(const std::string& path, int pile, int rec, const std::string& what);
// The next pile-extremes scratch record of `in` into `rec`, bounded like an
// input line: a record that is missing or longer than FreeReader::kMaxLine
// characters is an engine fault (extremesFault), never read whole.
void extremesRecord(std::istream& in, std::string& rec, const std::string& path, int pile, int r);

// All summary tables of the NPILES pile entries, in their order.
void PILESUM(RunContext& c, const PrintFlags& flags);

}  // namespace kelmo
