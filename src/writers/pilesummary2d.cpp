/*
 * Supplies the plane-pass layout to the shared pile summary frame: one fixed PileTopLayout with
 * three displacement and four reaction columns, and a heading callback that picks one of eight
 * heading formats by axes (a), kind (b) and destination. PILETOPTAB2D and PILESUM2D only forward
 * that layout to pileSummaryTable and pileSummaryTables, which read the scratch records and call
 * topHeading back for each table.
 */
#include "writers/pilesummary2d.h"

#include "writers/pilesummary.h"
#include "run/format.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// The column heading of a pile-top table on unit 18 (scratch false) or in
// the unit-30 form (blanks in place of the pile column, no leading empty line).
void topHeading(RunContext& c, Unit& u, int a, int b, bool scratch) {
  const UnitStr& s = c.ustr;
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
  // Only b == 1 takes the displacement headings; every other b takes the force headings, and any a
  // other than 1 takes the pile-axis ones.
  if (b == 1) {
    const Format& f = a == 1 ? (scratch ? fDispG30 : fDispG18) : (scratch ? fDispP30 : fDispP18);
    // The three A fields take the length unit for both displacements and the rotation unit.
    u.write(f, {s.inLenS, s.inLenS, s.rad});
  } else {
    const Format& f = a == 1 ? (scratch ? fForG30 : fForG18) : (scratch ? fForP30 : fForP18);
    // These ten arguments fill the ten A fields in order: the force unit for the two force
    // columns, the moment as force, dash, length, then the stress as force, slash, length, power,
    // two.
    u.write(f, {s.outForceS, s.outForceS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.slash, s.inLenS, s.power,
                s.two});
  }
}

// The pile-top tables of a plane pass.
const PileTopLayout& planeLayout() {
  // The trailing $ keeps the record open, so the minimum values follow on the same line as the
  // label.
  static const Format fMinimum("(7X,'  MINIMUM ',$)");
  static const Format fMaximum("(7X,'  MAXIMUM ',$)");
  // A pile-number line holds six numbers in I6 cells with 7 blanks between, then a seventh in an
  // I8 cell.
  static const Format fPiles("(7X,'  Pile G. ',2X,6(I6,7X),I8)");
  // Four reaction columns with stressTable false puts the head stress in the reactions table, as
  // the fourth column under the STRESS heading.
  static const PileTopLayout layout{
      .dispColumns = 3, .reactColumns = 4, .stressTable = false, .valueCol = 18,
      .valueWidth = 12, .leadBlanks = 7, .pileBlanks = 6, .realWidth = 11, .realGap = 2,
      .extremeBlanks = 2, .minimum = &fMinimum, .maximum = &fMaximum, .piles = &fPiles, .heading = topHeading};
  return layout;
}

}  // namespace

void PILETOPTAB2D(RunContext& c, int a, int b, const PrintFlags& flags) {
  pileSummaryTable(c, a, b, flags, planeLayout());
}

void PILESUM2D(RunContext& c, const PrintFlags& flags) { pileSummaryTables(c, flags, planeLayout()); }

}  // namespace kelmo
