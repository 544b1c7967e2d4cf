/*
 * Writes the echo-report header block that comes before each printed p-y curve, with one writer
 * per soil criterion, and the row writers for criteria that lay out their own rows. Each header
 * writer first fills the A descriptors of a static Fortran-style Format with the unit label
 * strings, then fills the numeric fields with depth, diameter and soil values converted for
 * output. The anonymous helpers hold the parts the writers share: the equivalent-depth line, the
 * Y/P label line and the stiff-clay first block. Header writers only read the node and the run
 * context. Row writers send y and p to the echo and curves units, most of them through
 * PyCriterionBase::reportRow.
 */
#include "soil/lateral/pyheaders.h"

#include "soil/lateral/softclay.h"
#include "soil/lateral/stiffclay.h"

namespace kelmo {

namespace {

// The equivalent-depth line under a header block.
void eqDepthLine(const PyNode& n, double zeq) {
  // The static Format is built on the first call and reused after that; the depth goes through
  // INTOFT and takes the output length label.
  static const Format eq("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
  n.c.units[unit::kEcho].write(eq, {INTOFT(n.c.state, zeq), n.c.ustr.outLenS});
}

// The label line over the rows: Y in the input length, P through FORCEOUT in
// the output force (kips-aware) per input length.
void yPLine(const PyNode& n, const Format& f) {
  const UnitStr& u = n.c.ustr;
  // The strings must follow the A2,A3,A1,A2 descriptor order of the label Format passed in: the Y
  // length label, then force, slash and length for P.
  n.c.units[unit::kEcho].write(f, {u.inLenS, u.outForceS, u.slash, u.inLenS});
}

// The first block of both stiff-clay headers (their layouts differ only in
// spacing): units, depth, diameter, C, CAVG, GAMMA and E50.
void clayBlock(const PyNode& n, const Format& h1, double coh, double ca, double gam, double e50) {
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  // Seventeen strings fill the label descriptors, then six numbers fill the value line. C and CAVG
  // are stresses converted by PSITOPSF and carry power two, GAMMA is a unit weight converted by
  // PCITOPCF and carries power three, and E50 is printed as passed.
  c.units[unit::kEcho].write(
      h1, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.outLenS, u.power, u.two, u.outForceS, u.slash, u.outLenS,
           u.power, u.two, u.outForceS, u.slash, u.outLenS, u.power, u.three, INTOFT(c.state, n.z), MTOMM(c.state, n.b),
           FORCEOUT(c.state, PSITOPSF(c.state, coh)), FORCEOUT(c.state, PSITOPSF(c.state, ca)), FORCEOUT(c.state, PCITOPCF(c.state, gam)), e50});
}

}  // namespace

// The label block and the value line are two separate Formats here, so the labels go out in one
// write and the values in a second one; userJ picks the layouts that add the J column.
void pyHeaderSoftClay(const PyNode& n, const SoftClayCurve& cv, double gam, bool userJ) {
  static const Format h1(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',/,"
      "15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,A1)");
  static const Format h1j(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',11X,'J',/,"
      "15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,A1)");
  static const Format v1("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4)");
  static const Format v1j("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4,E12.4)");
  static const Format yp("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  Unit& out = c.units[unit::kEcho];
  // Both headers take the same twelve label strings because the J column has no unit label.
  out.write(userJ ? h1j : h1, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.outLenS, u.power, u.two,
                               u.outForceS, u.slash, u.outLenS, u.power, u.three});
  const double zP = INTOFT(c.state, n.z);
  const double bP = MTOMM(c.state, n.b);
  const double cP = FORCEOUT(c.state, PSITOPSF(c.state, cv.c));
  const double gP = FORCEOUT(c.state, PCITOPCF(c.state, gam));
  // With userJ, cv.J fills the extra E12.4 field of v1j.
  if (userJ)
    out.write(v1j, {zP, bP, cP, gP, cv.e50, cv.J});
  else
    out.write(v1, {zP, bP, cP, gP, cv.e50});
  // Soft clay takes its equivalent depth from the node, while stiff clay uses the curve's own zeq.
  eqDepthLine(n, n.zeq);
  yPLine(n, yp);
}

void pyHeaderStiffClay(const PyNode& n, const StiffClayCurve& cv) {
  static const Format h1(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',8X,'C',9X,'CAVG',6X,'GAMMA',8X,'E50',/,"
      "15X,A2,13X,A2,5X,2(A3,A1,2A2,A1,2X),A3,A1,2A2,A1,/,9X,F10.2,5X,F10.3,3(1X,E10.2),E12.4)");
  // AS and AC are printed without conversion. The equivalent depth shares their line, so this
  // writer does not call eqDepthLine.
  static const Format h2("(9X,'AS =',F5.2,',',4X,'AC =',F5.2,',',4X,'EQ. DEPTH =',F8.2,1X,A2)");
  static const Format h3("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  Unit& out = c.units[unit::kEcho];
  clayBlock(n, h1, cv.coh, cv.ca, cv.gam, cv.e50);
  out.write(h2, {cv.As, cv.Ac, INTOFT(c.state, cv.zeq), u.outLenS});
  yPLine(n, h3);
}

void pyHeaderDryStiffClay(const PyNode& n, const DryStiffClayCurve& cv) {
  static const Format h1(
      "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,'CAVG',6X,'GAMMA',7X,'E50',/,"
      "16X,A2,12X,A2,5X,3(A3,A1,A2,A2,A1,1X),/,10X,F10.2,5X,F10.3,3E10.2,E12.4)");
  // The Y and P names are on one line and their unit labels on the next, and yPLine fills them in
  // the same order.
  static const Format h3("(/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  clayBlock(n, h1, cv.coh, cv.ca, cv.gam, cv.e50);
  eqDepthLine(n, cv.zeq);
  yPLine(n, h3);
}

// The api flag only picks the layout; both layouts take the same argument list, so the number of
// fields must stay equal in both.
void pyHeaderSand(const PyNode& n, double phi, double gam, double A, double B, double pct, double pcd, bool api) {
  static const Format sandH(
      "(/,11X,'DEPTH BELOW GS',6X,'DIAM',6X,'PHI',5X,'GAMMA',10X,'A',9X,'B',15X,'PCT',7X,'PCD',/,"
      "17X,A2,13X,A2,13X,A3,A1,A2,A2,A1,/,10X,F10.2,5X,2F10.2,E10.2,2F10.2,10X,2E10.2)");
  static const Format apiH(
      "(/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',8X,'A',9X,'B',5X,'PCT',7X,'PCD',/,"
      "7X,A2,8X,A2,12X,A3,A1,A2,A2,A1,/,2F10.2,F10.1,E10.3,2F10.2,2E10.3)");
  static const Format sandYP("(/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  static const Format apiYP("(/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  Unit& out = c.units[unit::kEcho];
  const double zP = INTOFT(c.state, n.z);
  const double bP = MTOMM(c.state, n.b);
  // The angle arrives in radians and is printed in degrees, for example 0.5236 rad prints as
  // 30.00.
  const double phiDeg = phi * 180.0 / kPi;
  const double gP = FORCEOUT(c.state, PCITOPCF(c.state, gam));
  // PCT and PCD have no label slots, and they go through FORCEOUT without any stress conversion.
  out.write(api ? apiH : sandH, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.outLenS, u.power, u.three, zP, bP,
                                 phiDeg, gP, A, B, FORCEOUT(c.state, pct), FORCEOUT(c.state, pcd)});
  eqDepthLine(n, n.zeq);
  yPLine(n, api ? apiYP : sandYP);
}

void pyHeaderSilt(const PyNode& n, double phi, double gam, double A, double B, double pc, double ps) {
  static const Format h(
      "(/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',8X,'A',9X,'B',5X,'Puc',7X,'Puf',/,"
      "7X,A2,8X,A2,12X,A3,A1,A2,A2,A1,22X,A3,A1,A2,4X,A3,A1,A2,/,2F10.2,F10.1,E10.3,2F10.2,2E10.3)");
  static const Format yp("(/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  Unit& out = c.units[unit::kEcho];
  // Thirteen label strings: both Puc and Puf are labelled as force per input length.
  out.write(h, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.outLenS, u.power, u.three, u.outForceS, u.slash,
                u.inLenS, u.outForceS, u.slash, u.inLenS, INTOFT(c.state, n.z), MTOMM(c.state, n.b), phi * 180.0 / kPi,
                FORCEOUT(c.state, PCITOPCF(c.state, gam)), A, B, FORCEOUT(c.state, pc), FORCEOUT(c.state, ps)});
  eqDepthLine(n, n.zeq);
  yPLine(n, yp);
}

void pyHeaderLiqSand(const PyNode& n, double gam, double pu) {
  // The Y/P label and its dashed rule are part of this Format, so no eqDepthLine or yPLine call
  // follows.
  static const Format h(
      "(/,9X,'Depth below ground surface       = ',F12.3,1X,A2,/,"
      "9X,'Diameter                         = ',F12.3,1X,A2,/,"
      "9X,'Gamma Avg                        = ',F12.5,1X,A3,A1,2A2,A1,/,"
      "9X,'Pu                               = ',F12.3,1X,A3,A1,A2,/,"
      "26X,'         y, ',A2,'            p, ',A3,A1,A2,/,"
      "30X,'------------       -------------')");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  c.units[unit::kEcho].write(
      h, {INTOFT(c.state, n.z), u.outLenS, MTOMM(c.state, n.b), u.secLenS, FORCEOUT(c.state, PCITOPCF(c.state, gam)), u.outForceS, u.slash,
          u.outLenS, u.power, u.three, FORCEOUT(c.state, pu), u.outForceS, u.slash, u.inLenS, u.inLenS, u.outForceS,
          u.slash, u.inLenS});
}

void pyHeaderElastic(const PyNode& n, double st, double k) {
  // ST is labelled as force per input length squared and ES as force per input length cubed, and
  // the Y/P lines are part of the same Format.
  static const Format h(
      "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'ST',11X,'ES',/,"
      "16X,A2,12X,A2,6X,A3,A1,A2,A2,A1,5X,A3,A1,A2,A2,A1,1X,/,"
      "10X,F10.2,5X,F10.3,E11.2,3X,E11.2,/,/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  c.units[unit::kEcho].write(
      h, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.inLenS, u.power, u.two, u.outForceS, u.slash, u.inLenS,
          u.power, u.three, INTOFT(c.state, n.z), MTOMM(c.state, n.b), FORCEOUT(c.state, st), FORCEOUT(c.state, k), u.inLenS, u.outForceS,
          u.slash, u.inLenS});
}

// The rows print p through FORCEOUT: the force label over P is the output
// (kips-aware) one, as over C.
void pyHeaderVuggy(const PyNode& n, double su) {
  // su is labelled as a stress in input length units and printed through FORCEOUT only.
  static const Format h(
      "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,/,16X,A2,12X,A2,5X,A3,A1,A2,A2,A1,1X,/,"
      "10X,F10.2,5X,F10.3,E10.1,/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  c.units[unit::kEcho].write(h, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.inLenS, u.power, u.two,
                                 INTOFT(c.state, n.z), MTOMM(c.state, n.b), FORCEOUT(c.state, su), u.inLenS, u.outForceS, u.slash,
                                 u.inLenS});
}

void pyHeaderWeakRock(const PyNode& n, double su, double pur, double gam, double krm) {
  static const Format h(
      "(/,/,14X,'DEPTH',5X,'DIAM',7X,'C',8X,' PU ',3X,'GAMMA AVG',6X,'KRM',/,"
      "16X,A2,7X,A2,4X,3(A3,A1,A2,A2,A1,1X),/,10X,F10.2,F10.3,3E10.2,E12.3,/,"
      "37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
  // In the PU group of the shared 3(A3,A1,A2,A2,A1) repeat, two blank strings fill the power and
  // exponent slots, so that group prints no exponent.
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  // The node position goes to the curves unit as a list-directed record before the echo block is
  // written.
  c.units[unit::kCurves].list({n.x});
  // PU is a force per unit length, like the P column: its label carries no
  // power. C, PU, the unit weight and the rows' P are all printed through
  // FORCEOUT, so every force label is the output (kips-aware) one.
  c.units[unit::kEcho].write(
      h, {u.outLenS, u.secLenS,
          u.outForceS, u.slash, u.inLenS, u.power, u.two,
          u.outForceS, u.slash, u.inLenS, "  ", " ",
          u.outForceS, u.slash, u.outLenS, u.power, u.three,
          INTOFT(c.state, n.z), MTOMM(c.state, n.b), FORCEOUT(c.state, su), FORCEOUT(c.state, pur), FORCEOUT(c.state, PCITOPCF(c.state, gam)), krm,
          u.inLenS, u.outForceS, u.slash, u.inLenS});
}

// Only the curves-file Format is passed here; reportRow writes the echo row.
void pyRowSand(const PyNode& n, double yP, double pP) {
  static const Format f17("(1P,2(2X,G15.8))");
  PyCriterionBase::reportRow(n, yP, pP, f17);
}

void pyRowRock(const PyNode& n, double yP, double pP) {
  static const Format f17("(1P,1X,2(G15.8,2X))");
  PyCriterionBase::reportRow(n, yP, pP, f17);
}

void pyRowWeakRock(const PyNode& n, double yP, double pP) {
  static const Format f32row("(21X,2E20.3)");
  static const Format f17("(1P,2(2X,G15.8))");
  // On the echo report p goes through FORCEOUT, while the curves file gets the raw p; y is not
  // converted on either unit.
  n.c.units[unit::kEcho].write(f32row, {yP, FORCEOUT(n.c.state, pP)});
  n.c.units[unit::kCurves].write(f17, {yP, pP});
}

void pyRowLiqSand(const PyNode& n, double yP, double pP) {
  static const Format f17("(7X,1P,2G20.8)");
  // reportRow receives the curves-file Format and two extra counts, 27 and 14, that shape the echo
  // row.
  PyCriterionBase::reportRow(n, yP, pP, f17, 27, 14);
}

}  // namespace kelmo
