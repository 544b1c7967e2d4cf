// The equivalent-stiffness file: writers and reader.
#include "writers/eqstiff.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "tables/results.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/reader.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {
namespace {

bool isSpace(const RunContext& c) { return !isPlane(c.state); }

// Increments of entry p's property; 0 when the entry has no pile that fits
// the node tables.
int incrementsOf(const PileTables& t, int p) {
  // An out-of-range property number means the entry has no usable pile.
  const int prop = t.PILETAB.PROPNO[ix(p)];
  if (prop < 1 || prop > PileProps::kProps) return 0;
  const int n = t.PILEPROPS.NINC[ix(prop)];
  // Returns n only when all n + 1 node rows from kHeadRow fit the node table; otherwise returns 0.
  return n >= 1 && n + kHeadRow <= NodeTable::kRows ? n : 0;
}

// A negative NPILES gives no entries.
int entries(const RunContext& c) { return std::clamp(c.state.NPILES, 0, c.entries() - 1); }

// In space the top line holds K1, K2 and K3, and the spacing line K4. In plane the top line holds
// K1 and K2, and the spacing line K3.
void pileBlocks(RunContext& c, bool space) {
  static const Format fGroup("('* PILE GROUP *',I6)");
  static const Format fTop("(7X,'* PILE TOP EQUIVALENT STIFFNESSES')");
  static const Format fAlong("(7X,'* EQUIVALENT STIFFNESSES ALONG PILE')");
  Unit& u = c.units[unit::kEqStiff];
  const EqkData& e = c.results.EQKDATA;
  for (int p = 1; p <= entries(c); ++p) {
    const auto ps = ix(p);
    const int n = incrementsOf(c.piles, p);
    u.write(fGroup, {p});
    u.write(fTop, {});
    WREAL(u, 17, 8, e.K1[ps]);
    WREAL(u, 17, 8, e.K2[ps]);
    if (space) WREAL(u, 17, 8, e.K3[ps]);
    WENDLINE(u);
    u.write(fAlong, {});
    WBLANK(u, 6);
    WREAL(u, 16, 8, space ? e.K4[ps] : e.K3[ps]);
    WENDLINE(u);
    // Writes n + 1 node rows, kHeadRow .. n + kHeadRow, and none when the pile does not fit.
    for (int r = kHeadRow; r <= n + kHeadRow && n > 0; ++r) {
      WBLANK(u, 6);
      WREAL(u, 16, 8, e.N1(p, r));
      WREAL(u, 17, 8, e.N2(p, r));
      if (space) WREAL(u, 17, 8, e.N3(p, r));
      WENDLINE(u);
    }
  }
}

}  // namespace

void eqStiffCaseLine(RunContext& c, int icase) {
  static const Format f("('LOAD CASE : ',I5)");
  c.units[unit::kEqStiff].write(f, {icase});
}

// Line i prints row i of the column-major matrix, K[j*6 + i] for each column j. A plane run prints
// only the top-left 3 by 3 block.
void eqStiffMatrix(RunContext& c, const std::array<double, 36>& K) {
  static const Format f("(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");
  Unit& u = c.units[unit::kEqStiff];
  const int n = isSpace(c) ? 6 : 3;
  u.write(f, {});
  for (int i = 0; i < n; ++i) {
    WBLANK(u, 5);
    for (int j = 0; j < n; ++j) WREAL(u, 19, 5, K[ix(j * 6 + i)]);
    WENDLINE(u);
  }
}

void EQSTIFFOUT(RunContext& c) { pileBlocks(c, true); }

void EQSTIFF2D(RunContext& c) { pileBlocks(c, false); }

// Reads the case line, the matrix heading and its rows as text and skips them. The pile blocks are
// then read in the order pileBlocks writes them, for the same entry count.
void READEQSTIFF(RunContext& c) {
  Unit& unit23 = c.units[unit::kEqStiff];
  FreeReader* in = unit23.reader();
  if (in == nullptr) {
    runAbort(kStatusInputData, "equivalent-stiffness file " + unit23.path() + ": cannot be opened for reading");
  }
  const bool space = isSpace(c);
  const int nmat = space ? 6 : 3;
  LinPileData& d = c.linpile;
  try {
    in->line(80, "the case line");
    in->line(80, "the heading of the cap stiffness matrix (the run ended without the equivalent-spring pass)");
    for (int i = 1; i <= nmat; ++i) in->line(80, "row " + std::to_string(i) + " of the cap stiffness matrix");
    for (int p = 1; p <= entries(c); ++p) {
      const auto ps = ix(p);
      const int n = incrementsOf(c.piles, p);
      const std::string pile = "pile group " + std::to_string(p);
      in->line(80, "the heading of " + pile);
      in->line(80, "the pile-top heading of " + pile);
      {
        auto rec = in->record("the pile-top values of " + pile);
        rec.get(d.LINAXFORCE[ps], "axial head force");
        rec.get(d.LINAXSTIFF[ps], "axial head stiffness");
        if (space) rec.get(d.LINTORSTIFF[ps], "torsional head stiffness");
      }
      in->line(80, "the along-pile heading of " + pile);
      double h = 0.0;
      {
        auto rec = in->record("the node spacing of " + pile);
        rec.get(h, "node spacing");
      }
      // Reads the n + 1 node records the writer left. The distance is read only to reach the
      // moduli after it.
      for (int k = 1; k <= n + 1 && n > 0; ++k) {
        auto rec = in->record("node " + std::to_string(k) + " of " + pile);
        double dist = 0.0, a = 0.0, b = 0.0;
        rec.get(dist, "distance below the head");
        rec.get(a, "secant modulus, y direction");
        if (space) {
          rec.get(b, "secant modulus, z direction");
          a = std::max(a, b);
        }
        d.LINSPRING(p, k) = a;
      }
      if (n == 0) continue;
      // Trapezoid tributary lengths. For n = 4 and h = 0.5, nodes 1 and 5 are scaled by 0.25 and
      // nodes 2-4 by 0.5.
      d.LINSPRING(p, 1) *= 0.5 * h;
      for (int k = 2; k <= n; ++k) d.LINSPRING(p, k) *= h;
      d.LINSPRING(p, n + 1) *= 0.5 * h;
    }
  } catch (const RunAbort& e) {
    // Re-raises the reader's abort with the file path added, keeping the input-data status.
    runAbort(kStatusInputData, std::string(e.what()) + " (" + unit23.path() + ")");
  }
}

}  // namespace kelmo
