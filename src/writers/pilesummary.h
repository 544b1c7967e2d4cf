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

#include "tables/input_tables.h"

namespace kelmo {

struct RunContext;
class Format;
class Unit;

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

// How one kind of pass (space or plane) lays out its pile-top tables; the
// effects tables, the reading of the scratch records and the trackers are
// the same for both. A row is leadBlanks blanks, the pile number (I6),
// pileBlanks blanks, then each printed value as a real of realWidth columns
// (4 significant digits) and realGap blanks; the minimum and maximum lines
// are their label format, extremeBlanks blanks and the values in the same
// cells, each followed by the pile numbers in the piles format.
struct PileTopLayout {
  int dispColumns = 0;       // values of a displacement record
  int reactColumns = 0;      // values of a reaction record
  bool stressTable = false;  // a 2, b 3: the head stress, the column after the reactions
  int valueCol = 0;          // the first value field of a pile-top record (fields 14 columns apart)
  int valueWidth = 0;
  int leadBlanks = 0, pileBlanks = 0;
  int realWidth = 0, realGap = 0;
  int extremeBlanks = 0;
  const Format* minimum = nullptr;
  const Format* maximum = nullptr;
  const Format* piles = nullptr;
  // The column heading of a pile-top table on the summary report (scratch
  // false) or in its summary-scratch form.
  void (*heading)(RunContext& c, Unit& u, int a, int b, bool scratch) = nullptr;
};

// One summary table (a, b as for PILETOPTAB) in the given layout.
void pileSummaryTable(RunContext& c, int a, int b, const PrintFlags& flags, const PileTopLayout& layout);

// All summary tables of the NPILES pile entries, in their order, in the
// given layout (the head-stress table where the layout has one).
void pileSummaryTables(RunContext& c, const PrintFlags& flags, const PileTopLayout& layout);

// The next pile-extremes scratch record of `in` into `rec`, bounded like an
// input line: a record that is missing or longer than FreeReader::kMaxLine
// characters is an engine fault (kStatusInternal) naming the file, the pile
// entry and the record, never read whole.
void extremesRecord(std::istream& in, std::string& rec, const std::string& path, int pile, int r);

// All summary tables of the NPILES pile entries, in their order.
void PILESUM(RunContext& c, const PrintFlags& flags);

}  // namespace kelmo
