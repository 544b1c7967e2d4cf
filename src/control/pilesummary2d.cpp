/*
 * Builds the pile summary tables of a plane result pass in the same way as the space summary. For
 * each table, PILETOPTAB2D writes the headings and opens the pile-extremes scratch file from its
 * start. It then prints a row per entry from the record the table needs among the entry's eight,
 * tracks extremes with TRACKINIT and prints them with the entries where they occur. Parsing,
 * record reading and faults go through the space summary's extremes* functions, so both share one
 * record format and fault path. Reaction tables carry the stress as their fourth column, so there
 * is no separate stress table.
 */
#include "control/pilesummary2d.h"

#include <array>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "control/pilesummary.h"
#include "control/resulttables.h"
#include "run/format.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

constexpr int kQty = lim::kResultQuantities;

// The column heading of a pile-top table on unit 18 (scratch false) or in
// the unit-30 form (blanks in place of the pile column, no leading empty line).
void topHeading(RunContext& c, Unit& u, int a, int b, bool scratch) {
  const UnitStr& s = c.ustr;
  // Unit-18 headings draw stars under a pile column; the unit-30 forms leave that column blank.
  static const Format fDispG18("(/,6X,' PILE GROUP ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'ROT. Z,',A3,2X,/,7X,"
                               "'**********',2X,'***********',2X,'***********',2X,'***********')");
  static const Format fDispG30("(6X,'            ',' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'ROT. Z,',A3,2X,/,7X,"
                               "'          ',2X,'***********',2X,'***********',2X,'***********')");
  static const Format fDispP18("(/,6X,' PILE GROUP ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'ROT. z,',A3,2X,/,7X,"
                               "'**********',2X,'***********',2X,'***********',2X,'***********')");
  static const Format fDispP30("(6X,'            ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'ROT. z,',A3,2X,/,7X,"
                               "'          ',2X,'***********',2X,'***********',2X,'***********')");
  static const Format fForG18("(/,6X,' PILE GROUP ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'MOM Z,',A3,A1,A2,2X,"
                              "'STRESS,',A3,A1,A2,A2,A1,/,7X,'**********',2X,'***********',2X,'***********',2X,"
                              "'************',2X,'****************')");
  static const Format fForG30("(6X,'            ',' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'MOM Z,',A3,A1,A2,2X,"
                              "'STRESS,',A3,A1,A2,A2,A1,/,7X,'          ',2X,'***********',2X,'***********',2X,"
                              "'************',2X,'****************')");
  static const Format fForP18("(/,6X,' PILE GROUP ','  AXIAL,',A3,3X,'LAT. y,',A3,3X,'MOM z,',A3,A1,A2,2X,"
                              "'STRESS,',A3,A1,A2,A2,A1,/,7X,'**********',2X,'***********',2X,'***********',2X,"
                              "'************',2X,'****************')");
  static const Format fForP30("(6X,'            ','  AXIAL,',A3,3X,'LAT. y,',A3,3X,'MOM z,',A3,A1,A2,2X,"
                              "'STRESS,',A3,A1,A2,A2,A1,/,7X,'          ',2X,'***********',2X,'***********',2X,"
                              "'************',2X,'****************')");
  // b 1 takes two length units and one radian unit. Any other b takes the force, moment and stress
  // units of the four-column reaction heading.
  if (b == 1) {
    const Format& f = a == 1 ? (scratch ? fDispG30 : fDispG18) : (scratch ? fDispP30 : fDispP18);
    u.write(f, {s.inLenS, s.inLenS, s.rad});
  } else {
    const Format& f = a == 1 ? (scratch ? fForG30 : fForG18) : (scratch ? fForP30 : fForP18);
    u.write(f, {s.outForceS, s.outForceS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.slash, s.inLenS, s.power,
                s.two});
  }
}

// The rows of the minima or maxima of a pile-top table.
void pileLine(Unit& u, std::span<const int> piles) {
  // The row has up to seven slots; the caller passes ncol entries, three or four.
  static const Format f("(7X,'  Pile G. ',2X,6(I6,7X),I8)");
  std::vector<FmtArg> args(piles.begin(), piles.end());
  u.write(f, FmtArgs(args));
}

}  // namespace

void PILETOPTAB2D(RunContext& c, int a, int b, const PrintFlags& flags) {
  static const Format fDispT18("(7X,'* PILE TOP DISPLACEMENTS *')");
  static const Format fReactT18("(/,7X,'* PILE TOP REACTIONS *')");
  static const Format fDispG30("(/,7X,'* PILE TOP DISPLACEMENTS, GLOBAL *')");
  static const Format fDispL30("(/,7X,'* PILE TOP DISPLACEMENTS, LOCAL *')");
  static const Format fReactG30("(/,7X,'* PILE TOP REACTIONS, GLOBAL *')");
  static const Format fReactL30("(/,7X,'* PILE TOP REACTIONS, LOCAL *')");
  static const Format fMinT("(/,7X,'* MINIMUM VALUES AND LOCATIONS *')");
  static const Format fMaxT("(/,7X,'* MAXIMUM VALUES AND LOCATIONS *')");
  static const Format fLabel("(5X,A5,$)");
  static const Format fMinimum("(7X,'  MINIMUM ',$)");
  static const Format fMaximum("(7X,'  MAXIMUM ',$)");
  static const Format fMin("(6X,'Min.',$)");
  static const Format fMax("(6X,'Max.',$)");
  static const Format fPiles("(3X,'Pile N.  ',$)");

  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  auto lock18 = u18.hold();
  auto lock30 = u30.hold();
  const bool top = a == 1 || a == 2;

  // Headings.
  if (top) {
    // Unlike the space summary, every pile-top table writes its title and heading to both units.
    if (b == 1) {
      u18.write(fDispT18, {});
      u30.write(a == 1 ? fDispG30 : fDispL30, {});
    } else {
      u18.write(fReactT18, {});
      u30.write(a == 1 ? fReactG30 : fReactL30, {});
    }
    topHeading(c, u18, a, b, false);
    topHeading(c, u30, a, b, true);
  } else {
    u18.write(b == 1 ? fMinT : fMaxT, {});
    TABHEADER(c, flags, 1);
    // Only the minima table adds TABHEADER part 2.
    if (b == 1) TABHEADER(c, flags, 2);
  }

  // The records of every pile row.
  Unit& u13 = c.units[unit::kExtremes];
  // Unit 13 is closed before the file is read through a separate stream. Every call opens it
  // afresh, so each table starts at the first pile entry.
  if (u13.isOpen()) u13.close();
  const std::string path = c.files.record(17);
  std::ifstream in(path);
  const int npiles = c.state.NPILES;
  // Record of the group: global displacements 1, global reactions 2, pile-axis displacements 3,
  // pile-axis reactions 4, effect minima 5, effect maxima 7. Effect positions follow in 6 and 8.
  // Displacement tables read three values and reaction tables four.
  const int want = top ? (a == 1 ? (b == 1 ? 1 : 2) : (b == 1 ? 3 : 4)) : (b == 1 ? 5 : 7);
  const int ncol = top ? (b == 1 ? 3 : 4) : kQty;
  std::array<double, kQty> vals{}, mn{}, mx{};
  std::array<int, kQty> pmn{}, pmx{};
  std::string rec;
  // All eight records of every entry are consumed, so the stream stays on entry boundaries. A
  // blank record reads as zeros, and a missing one ends the run.
  for (int p = 1; p <= npiles; ++p) {
    for (int r = 1; r <= 8; ++r) {
      extremesRecord(in, rec, path, p, r);
      if (r == want) {
        int pile = 0;
        bool ok;
        if (top) {
          // Unlike the space layout, values are 12 columns wide at 18, 32, 46, ..., and each is
          // printed 11 wide with two blanks after it.
          ok = extremesInt(rec, 6, 6, pile);
          for (int i = 0; i < ncol && ok; ++i) ok = extremesReal(rec, 18 + 14 * i, 12, vals[static_cast<std::size_t>(i)]);
          if (!ok) extremesFault(path, p, r, "unreadable");
          WBLANK(u18, 7);
          WINT(u18, 6, pile);
          WBLANK(u18, 6);
          for (int i = 0; i < ncol; ++i) {
            WREAL(u18, 11, 4, vals[static_cast<std::size_t>(i)]);
            WBLANK(u18, 2);
          }
          WENDLINE(u18);
        } else {
          // The pile number is in columns 1-9, followed by one 12-column value per quantity from
          // column 14. All quantities are tracked; only the flagged ones are printed.
          ok = extremesInt(rec, 1, 9, pile);
          for (int i = 0; i < kQty && ok; ++i) ok = extremesReal(rec, 14 + 14 * i, 12, vals[static_cast<std::size_t>(i)]);
          if (!ok) extremesFault(path, p, r, "unreadable");
          WBLANK(u18, 1);
          WINT(u18, 8, pile);
          WBLANK(u18, 1);
          for (int q = 1; q <= kQty; ++q)
            if (printed(flags, q)) WREAL(u18, 12, 4, vals[static_cast<std::size_t>(q - 1)]);
          WENDLINE(u18);
        }
        // Extremes are located by entry position p, not by the number read from the record.
        TRACKINIT(p, ncol, pmn, pmx, vals, mn, mx);
      } else if (!top && r == want + 1) {
        std::array<double, kQty> pos{};
        bool ok = true;
        // The positions are 11-column fields from column 15. The label comes from columns 6-10, or
        // is blanks for a record shorter than ten characters.
        for (int i = 0; i < kQty && ok; ++i) ok = extremesReal(rec, 15 + 14 * i, 11, pos[static_cast<std::size_t>(i)]);
        if (!ok) extremesFault(path, p, r, "unreadable");
        const std::string label = rec.size() >= 10 ? rec.substr(5, 5) : std::string(5, ' ');
        u18.write(fLabel, {label});
        for (int q = 1; q <= kQty; ++q)
          if (printed(flags, q)) WREAL(u18, 12, 4, pos[static_cast<std::size_t>(q - 1)]);
        WENDLINE(u18);
      }
    }
  }
  u18.line("");

  // The extremes over the rows.
  if (top) {
    // Every tracked column is shown, so both spans take the first ncol entries.
    const std::span<const int> pminSpan(pmn.data(), static_cast<std::size_t>(ncol));
    const std::span<const int> pmaxSpan(pmx.data(), static_cast<std::size_t>(ncol));
    auto extremes = [&](Unit& u) {
      // k 0 prints the minimum row and k 1 the maximum row, each followed by the entries where
      // they occur. Both units get both rows.
      for (int k = 0; k < 2; ++k) {
        u.write(k == 0 ? fMinimum : fMaximum, {});
        WBLANK(u, 2);
        for (int i = 0; i < ncol; ++i) {
          WREAL(u, 11, 4, (k == 0 ? mn : mx)[static_cast<std::size_t>(i)]);
          WBLANK(u, 2);
        }
        WENDLINE(u);
        pileLine(u, k == 0 ? pminSpan : pmaxSpan);
      }
    };
    extremes(u18);
    extremes(u30);
  } else {
    // Only the extreme of this table's kind is printed: minima for b 1, maxima otherwise. Each
    // printed quantity is followed by its entry in a 6-column field.
    const bool minima = b == 1;
    auto extremes = [&](Unit& u) {
      u.write(minima ? fMin : fMax, {});
      for (int q = 1; q <= kQty; ++q)
        if (printed(flags, q)) WREAL(u, 12, 4, (minima ? mn : mx)[static_cast<std::size_t>(q - 1)]);
      WENDLINE(u);
      u.write(fPiles, {});
      for (int q = 1; q <= kQty; ++q) {
        if (!printed(flags, q)) continue;
        WINT(u, 6, (minima ? pmn : pmx)[static_cast<std::size_t>(q - 1)]);
        WBLANK(u, 6);
      }
      WENDLINE(u);
    };
    extremes(u18);
    extremes(u30);
  }
}

// Order of the report: the global heading on unit 18 only, then global displacements and
// reactions. Next come pile-axis displacements and reactions, then the effects heading on both
// units and the effect minima and maxima. Each table rereads the scratch file from its start.
void PILESUM2D(RunContext& c, const PrintFlags& flags) {
  static const Format fGlobal("(/,/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                              "'---------------------------------------',/)");
  static const Format fLocal("(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                             "'---------------------------------------',/)");
  static const Format fEffects("(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  Unit& u18 = c.units[unit::kSummary];
  Unit& u30 = c.units[unit::kSummaryScratch];
  auto lock18 = u18.hold();
  auto lock30 = u30.hold();
  u18.write(fGlobal, {});
  PILETOPTAB2D(c, 1, 1, flags);
  PILETOPTAB2D(c, 1, 2, flags);
  u18.write(fLocal, {});
  PILETOPTAB2D(c, 2, 1, flags);
  PILETOPTAB2D(c, 2, 2, flags);
  u18.write(fEffects, {});
  u30.write(fEffects, {});
  PILETOPTAB2D(c, 3, 1, flags);
  PILETOPTAB2D(c, 3, 2, flags);
}

}  // namespace kelmo
