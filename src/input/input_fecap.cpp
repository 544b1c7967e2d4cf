// The points the flexible cap's model places, checked once the whole input
// file has been read: the pile heads and the load points of a torsion inside
// the cap's outline, and every coordinate as the model's numeric deck will
// carry it (tables/meshlimits.h) within the range of its fields. The cap's
// own record (its mesh, the cap origin, Poisson's ratio) is checked where it
// is read, in input.cpp.
#include <array>
#include <cmath>
#include <string>

#include "input/input_read.h"
#include "numerics/eqload.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"
#include "tables/meshlimits.h"

namespace kelmo {
namespace input {

namespace {

// The first load case or combination the analysis runs that puts a moment
// about X on the cap (its load at the origin, with the coordinates of its
// loads in the model's unit as the analysis takes them), or may do so
// through the axial part of its distributed loads, for a message: its model
// then carries the torsion on the ring of load points. Empty when none does.
std::string twistingCase(const RunContext& c) {
  LoadTab lt = c.input.LOADTAB;
  const RunState& s = c.state;
  for (LoadCase& lc : lt.cases) {
    for (ConcLoad& l : lc.conc)
      for (int k = 0; k < 3; ++k) l[ix(cl::kX + k)] = FTTOIN(s, l[ix(cl::kX + k)]);
    if (lc.SPECPTFLAG > 0)
      for (double& x : lc.specPt.coord) x = FTTOIN(s, x);
  }
  const double small = f32(1e-10);
  auto axialDist = [&](int caseNo) {
    const LoadCase& lc = lt.cases[ix(caseNo - 1)];
    return lc.distAxialOpt == 1 && !lc.dist.empty();
  };
  std::array<double, 6> eq{};
  for (int n = 1; n <= static_cast<int>(lt.cases.size()); ++n) {
    const LoadCase& lc = lt.cases[ix(n - 1)];
    if (lc.set.notAnalysed == 1) continue;
    EQLOADCASE(lt, s, n, eq);
    if (lc.SPECPTFLAG == 1) {
      SpecPt sp;
      SPECPOINT(lt, s, n, eq, sp);
    }
    if (std::fabs(eq[3]) > small) return "load case " + num(n) + " puts a moment about X on the flexible cap";
    if (axialDist(n))
      return "load case " + num(n) + " may turn the flexible cap about X through the axial part of its distributed "
             "loads";
  }
  for (int n = 1; n <= static_cast<int>(lt.combs.size()); ++n) {
    const LoadComb& cb = lt.combs[ix(n - 1)];
    if (cb.set.notAnalysed == 1) continue;
    EQLOADCOMB(lt, s, n, eq);
    if (std::fabs(eq[3]) > small) return "load combination " + num(n) + " puts a moment about X on the flexible cap";
    for (const CombMember& m : cb.members)
      if (m.caseNo >= 1 && m.caseNo <= static_cast<int>(lt.cases.size()) && axialDist(m.caseNo))
        return "load combination " + num(n) + " may turn the flexible cap about X through the axial part of the "
               "distributed loads of its load case " + num(m.caseNo);
  }
  return {};
}

}  // namespace

void checkFlexibleCapPoints(Reading& rd) {
  RunContext& c = rd.c;
  const RunState& s = c.state;
  if (!isFlexibleCap(s) || !isSpace(s)) return;
  const FeCapOpt& fe = c.input.FECAPOPT;
  const std::string fileUnit = fileLengthUnit(c), modelUnit = modelLengthUnit(c);
  const double L = FTTOIN(s, c.solv.CAPLENGTH), W = FTTOIN(s, c.solv.CAPWIDTH), T = FTTOIN(s, c.solv.CAPTHICK);
  const fecap::CapOutline o = fecap::capOutline(fe.P1, fe.P2, L, W, fe.NX, fe.NY);
  const std::string outline = "the cap's outline (Y " + numr(o.yLow) + " to " + numr(o.yHigh) + ", Z " +
                              numr(o.zLow) + " to " + numr(o.zHigh) + " " + modelUnit + ")";
  const std::string range = capModelRange(c);

  // Every pile head, as the deck carries it (five significant digits).
  for (int p = 0; p < c.input.LAYOUTIN.NSPACE; ++p) {
    const PileGroupSpaceIn& g = c.input.LAYOUTIN.space[ix(p)];
    const double y = fecap::deckReal(FTTOIN(s, g.CORY)), z = fecap::deckReal(FTTOIN(s, g.CORZ));
    const std::string head = "pile-group section, pile group " + num(p + 1) + ", record 3: the pile head at CorY " +
                             numr(g.CORY) + ", CorZ " + numr(g.CORZ) + " " + fileUnit;
    if (!fecap::coordCarried(y) || !fecap::coordCarried(z))
      rd.failAt(rd.groupCoordLine[ix(p)], head + " lies beyond " + range +
                                              (y == FTTOIN(s, g.CORY) && z == FTTOIN(s, g.CORZ)
                                                   ? ""
                                                   : " as the cap model's deck carries it (" + numr(y) + ", " +
                                                         numr(z) + " " + modelUnit + ")"));
    if (!o.holds(y, z))
      rd.failAt(rd.groupCoordLine[ix(p)], head + " (" + numr(y) + ", " + numr(z) + " " + modelUnit +
                                              ") lies outside " + outline + " of the flexible cap");
  }

  // The eight load points of a torsion about X.
  const std::string twist = twistingCase(c);
  if (twist.empty()) return;
  const double r = fecap::torsionRingRadius(L, W, T);
  for (const auto& q : fecap::torsionRingPoints(r)) {
    const double y = fecap::deckReal(q[0]), z = fecap::deckReal(q[1]);
    if (fecap::coordCarried(y) && fecap::coordCarried(z) && o.holds(y, z)) continue;
    rd.failAt(rd.capRecordLine,
              "pile-cap section, pile-cap record: " + twist + ", which the model carries on eight load points at " +
                  numr(r) + " " + modelUnit +
                  " from the cap origin (the least of the cap's length, width and thickness); the point (" + numr(y) +
                  ", " + numr(z) + " " + modelUnit + ") lies outside " + outline);
  }
}

}  // namespace input
}  // namespace kelmo
