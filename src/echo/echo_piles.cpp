// Table D (arrangement of pile groups) and the pile table PILETAB.
//
// The pile-group records of the input are copied into PILETAB, the
// multiplier tables and the connection codes; the entry after the last pile
// group describes the pile cap. Angles stay in degrees while Table D is
// printed and are in radians from then on.
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "echo/echo.h"
#include "echo/echo_piles.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

std::string connectionText(int code) {
  switch (code) {
    case 1: return "PIN";
    case 2: return "FIX";
    case 3: return "RES";
    // Any other code is written through editI in three columns.
    default: return editI(code, 3);
  }
}

namespace {

constexpr double kPi = std::numbers::pi;  // 3.141592653589793

// Copies the pile-group records into PILETAB; returns the smallest head X
// (0 without pile groups).
double copyGroups(RunContext& c) {
  // Slot s of PILETAB and slot k of the input and multiplier tables both belong to group p. The
  // NPILES+1 slots that capEntry needs are checked by the caller.
  PileTab& t = c.piles.PILETAB;
  InputTables& in = c.input;
  const bool space = isSpace(c.state);
  const int n = c.state.NPILES;
  double m = 0.0;
  for (int p = 1; p <= n; ++p) {
    const auto s = ix(p);
    const auto k = ix1(p);  // input record, multiplier slot
    if (space) {
      const PileGroupSpaceIn& g = in.LAYOUTIN.space[k];
      // A space-run group is a single pile, so NPROW is fixed at 1.
      t.NPROW[s] = 1.0;
      t.CORX[s] = g.CORX;
      t.CORY[s] = g.CORY;
      t.CORZ[s] = g.CORZ;
      t.ALPHA[s] = g.ALPHA;
      t.BETA[s] = g.BETA;
      t.THETA[s] = g.THETA;
      t.ANGLE0[s] = 0.0;
      t.SPZ[s] = g.SPZ;
      t.SPY[s] = g.SPY;
      t.AXFACT[s] = g.AXFACT;
      t.GROUNDOFF[s] = g.GROUND;
      t.HEADX[s] = g.CORX;
      t.PROPNO[s] = g.PROPNO;
      t.LSCURVE[s] = g.LSCURVE;
      t.PYSET[s] = g.PYSET;
      t.TRCURVE[s] = g.TRCURVE;
      t.RFLSET[s] = g.RFLSET;
      t.GENLS[s] = g.GENLS;
      t.GENTR[s] = g.GENTR;
      t.CONNZ[s] = g.CONNZ;
      t.CONNY[s] = g.CONNY;
      in.PMULTTAB.PMULT[k] = g.PMULTY;
      in.PMULTTAB.YMULT[k] = g.YMULTY;
      in.PMULTTAB.PMULTZ[k] = g.PMULTZ;
      in.PMULTTAB.YMULTZ[k] = g.YMULTZ;
      // Only space runs keep this second copy of the y-direction multipliers.
      in.PMULTSAVE.PMULT[k] = g.PMULTY;
      in.PMULTSAVE.YMULT[k] = g.YMULTY;
    } else {
      // A plane record is mapped onto the same columns: VERT to CORX, HOR to CORY, SLOPE (in
      // degrees) to ALPHA, SPRING to SPZ.
      const PileGroupPlaneIn& g = in.LAYOUTIN.plane[k];
      t.NPROW[s] = static_cast<double>(g.NPROW);
      t.CORX[s] = g.VERT;
      t.CORY[s] = g.HOR;
      t.ALPHA[s] = g.SLOPE;
      t.SPZ[s] = g.SPRING;
      t.AXFACT[s] = g.AXFACT;
      t.GROUNDOFF[s] = g.GROUND;
      t.HEADX[s] = g.VERT;
      t.PROPNO[s] = g.PROPNO;
      t.LSCURVE[s] = g.LSCURVE;
      t.PYSET[s] = g.PYSET;
      t.RFLSET[s] = g.RFLSET;
      t.GENLS[s] = g.GENLS;
      t.CONNZ[s] = g.CONNECT;
      t.PILESPACE[s] = g.SPACING;
      in.PMULTTAB.PMULT[k] = g.PMULT;
      in.PMULTTAB.YMULT[k] = g.YMULT;
    }
    // Keeps the smallest CORX. Example: heads at 2.0, -1.5 and 0.5 give -1.5.
    if (p == 1 || t.CORX[s] < m) m = t.CORX[s];
  }
  return m;
}

// The cap entry NPILES+1: a vertical short pile whose head is the cap top.
void capEntry(RunContext& c, double minHeadX) {
  PileTab& t = c.piles.PILETAB;
  const auto q = ix(c.state.NPILES + 1);
  const double top = minHeadX - c.solv.CAPTHICK;
  t.CORX[q] = top;
  t.HEADX[q] = top;
  c.input.CAPEMBED.capX = top;
  c.input.CAPEMBED.capThick = c.solv.CAPTHICK;
  c.input.CAPEMBED.capWidth = c.solv.CAPWIDTH;
  t.CORY[q] = 0.0;
  // The ground surface is the top of the first soil layer of this run's input.
  const double ground = c.input.SOILIN.layer.empty() ? 0.0 : c.input.SOILIN.layer.front().xTop;
  t.GROUNDOFF[q] = ground - top;
  t.NPROW[q] = 1.0;
  if (isSpace(c.state)) {
    t.CORZ[q] = 0.0;
    t.ALPHA[q] = 0.0;
    // The cap's angles are written directly in radians, because the degree-to-radian loops below
    // cover only entries 1 to NPILES.
    t.BETA[q] = kPi / 2.0;
    t.THETA[q] = 0.0;
    t.ANGLE0[q] = 0.0;
    c.num.pi = kPi;
  }
}

// Prints one row per group. The L-S column shows the user curve marked U when LSCURVE is nonzero,
// and otherwise the generated GENLS marked G; space runs treat the T-R curve the same way.
void firstPart(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  const PileTab& t = c.piles.PILETAB;
  const bool axcol = c.state.AXFACTCOL != 0;
  static const Format fSpace("(3X,I5,3X,4X,A3,4X,4X,A3,4X,1X,I5,5X,1X,I5,6X,I5,1X,A1,4X,I5,1X,A1,3X,1X,I5)");
  static const Format fSpaceAx(
      "(3X,I5,3X,4X,A3,4X,4X,A3,4X,1X,I5,5X,1X,I5,6X,I5,1X,A1,4X,I5,1X,A1,3X,1X,I5,5X,1X,F10.4)");
  static const Format fPlane("(5X,I5,7X,A3,5X,I5,8X,I5,7X,I5,7X,I5,1X,A1,7X,I5)");
  static const Format fPlaneAx("(5X,I5,7X,A3,5X,I5,8X,I5,7X,I5,7X,I5,1X,A1,7X,I5,6X,F10.4)");
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const auto s = ix(p);
    const bool userLs = t.LSCURVE[s] != 0;
    const int ls = userLs ? t.LSCURVE[s] : t.GENLS[s];
    const char* lsMark = userLs ? "U" : "G";
    const std::string conz = connectionText(t.CONNZ[s]);
    if (isSpace(c.state)) {
      const bool userTr = t.TRCURVE[s] != 0;
      const int tr = userTr ? t.TRCURVE[s] : t.GENTR[s];
      const char* trMark = userTr ? "U" : "G";
      const std::string cony = connectionText(t.CONNY[s]);
      if (axcol) {
        u.write(fSpaceAx, {p, conz, cony, t.PROPNO[s], t.PYSET[s], ls, lsMark, tr, trMark, t.RFLSET[s], t.AXFACT[s]});
      } else {
        u.write(fSpace, {p, conz, cony, t.PROPNO[s], t.PYSET[s], ls, lsMark, tr, trMark, t.RFLSET[s]});
      }
    } else {
      // NPROW is stored as a double and truncated back to an integer for the column.
      const int nrow = static_cast<int>(t.NPROW[s]);
      if (axcol) {
        u.write(fPlaneAx, {p, conz, nrow, t.PROPNO[s], t.PYSET[s], ls, lsMark, t.RFLSET[s], t.AXFACT[s]});
      } else {
        u.write(fPlane, {p, conz, nrow, t.PROPNO[s], t.PYSET[s], ls, lsMark, t.RFLSET[s]});
      }
    }
  }
}

// Must run after the table is filled. The angles are printed still in degrees and only then
// converted, so running the conversion first would print radians under the degree headings.
void secondPartSpace(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  const UnitStr& l = c.ustr;
  PileTab& t = c.piles.PILETAB;
  static const Format fHead(
      "(/,5X,'GROUP',1X,2X,'CorX,',A2,4X,'CorY,',A2,4X,'CorZ,',A2,1X,' ALPHA,',A3,1X,'  BETA,',A3,1X,"
      "' THETA,',A3,2X,'GROUND,',A2,1X,'SPz,',A3,A1,A2,1X,'SPy,',A3,A1,A2)");
  u.write(fHead, {l.outLenS, l.outLenS, l.outLenS, l.deg, l.deg, l.deg, l.outLenS, l.outForceS, l.dash, l.inLenS,
                  l.outForceS, l.dash, l.inLenS});
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const auto s = ix(p);
    WBLANK(u, 4);
    WINT(u, 4, p);
    WBLANK(u, 1);
    const double v[9] = {INTOFT(c.state, t.CORX[s]), INTOFT(c.state, t.CORY[s]), INTOFT(c.state, t.CORZ[s]),
                         t.ALPHA[s], t.BETA[s], t.THETA[s], INTOFT(c.state, t.GROUNDOFF[s]),
                         FORCEOUT(c.state, t.SPZ[s]), FORCEOUT(c.state, t.SPY[s])};
    for (double x : v) {
      WBLANK(u, 1);
      WREAL(u, 10, 3, x);
    }
    WENDLINE(u);
  }
  // From here on the angles are in radians.
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const auto s = ix(p);
    t.ALPHA[s] = t.ALPHA[s] * kPi / 180.0;
    t.BETA[s] = t.BETA[s] * kPi / 180.0;
    t.THETA[s] = t.THETA[s] * kPi / 180.0;
    // The inclination is measured from the vertical complement of BETA. Example: BETA 90 degrees
    // gives pi/2 and an INCLIN of 0.
    t.INCLIN[s] = kPi / 2.0 - t.BETA[s];
    t.ANGLE0[s] = 0.0;
  }
  c.num.pi = kPi;
}

void secondPartPlane(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  const UnitStr& l = c.ustr;
  PileTab& t = c.piles.PILETAB;
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const auto s = ix(p);
    // INCLIN takes ALPHA here while it is still in degrees; the print loop below overwrites it
    // with the radian value.
    t.HEADX[s] = t.CORX[s];
    t.HEADY[s] = t.CORY[s];
    t.INCLIN[s] = t.ALPHA[s];
  }
  static const Format fHead(
      "(/,7X,'GROUP',5X,'VERT,',A2,7X,'HOR,',A2,4X,'SLOPE,',A2,A1,A2,3X,'GROUND,',A2,2X,'SPRING,',A3,A1,A2,2X,"
      "'SPACING,',A2)");
  u.write(fHead, {l.outLenS, l.outLenS, l.inLenS, l.slash, l.inLenS, l.outLenS, l.outForceS, l.dash, l.inLenS,
                  l.outLenS});
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const auto s = ix(p);
    c.num.pi = kPi;
    // The plane slope is an angle in degrees, printed as its tangent. Example: 45 degrees becomes
    // pi/4 and prints as 1.0.
    const double a = t.ALPHA[s] * kPi / 180.0;
    t.ALPHA[s] = a;
    t.INCLIN[s] = a;
    WBLANK(u, 5);
    WINT(u, 5, p);
    WBLANK(u, 3);
    const double v[6] = {INTOFT(c.state, t.CORX[s]), INTOFT(c.state, t.CORY[s]), std::tan(a),
                         INTOFT(c.state, t.GROUNDOFF[s]), FORCEOUT(c.state, t.SPZ[s]),
                         INTOFT(c.state, t.PILESPACE[s])};
    for (double x : v) WREAL(u, 13, 5, x);
    WENDLINE(u);
  }
}

}  // namespace

// Prints the headings, sets NPILES from the layout, fills PILETAB and the cap entry, then prints
// both parts. copyGroups must precede capEntry, which needs the smallest head X, and the second
// part must come last because it converts the angles.
void echoPileTable(RunContext& c, RunStatus&) {
  Unit& u = c.units[unit::kEcho];
  const bool space = isSpace(c.state);
  const bool axcol = c.state.AXFACTCOL != 0;

  static const Format fTitle("(/,/,/,5X,'* TABLE D *   ARRANGEMENT OF PILE GROUPS')");
  static const Format fPlane("(/,7X,'GROUP   CONNECT   NO OF PILE   PILE PROP ','   P-Y CURVE    L-S CURVE    R-F-L SET')");
  static const Format fPlaneAx(
      "(/,7X,'GROUP   CONNECT   NO OF PILE   PILE PROP ','   P-Y CURVE    L-S CURVE    R-F-L SET   ',"
      "'FACT. AXIAL LOAD')");
  static const Format fSpace(
      "(/,3X,'  GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP ',' P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET ')");
  static const Format fSpaceAx(
      "(/,3X,'  GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP ',' P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET ',"
      "' FACT.AX.LD')");
  u.write(fTitle, FmtArgs{});
  if (space) {
    u.write(axcol ? fSpaceAx : fSpace, FmtArgs{});
  } else {
    u.write(axcol ? fPlaneAx : fPlane, FmtArgs{});
  }

  // The table is built anew for every run, at the size the run was given.
  c.piles.PILETAB.size(c.piles.PILETAB.entries());
  c.state.NPILES = space ? c.input.LAYOUTIN.NSPACE : c.input.LAYOUTIN.NPLANE;
  // A run that is neither plane nor space gets no pile groups, so only the cap entry is filled.
  if (!isPlane(c.state) && !space) c.state.NPILES = 0;
  // The cap takes one entry past the last group, so the table needs NPILES+1 slots.
  if (c.state.NPILES + 1 > c.piles.PILETAB.entries())
    throw std::logic_error("pile table sized for " + std::to_string(c.piles.PILETAB.entries() - 1) +
                           " pile groups, the input has " + std::to_string(c.state.NPILES));
  const double m = copyGroups(c);
  capEntry(c, m);

  firstPart(c);
  if (space) {
    secondPartSpace(c);
  } else {
    secondPartPlane(c);
  }
}

}  // namespace kelmo
