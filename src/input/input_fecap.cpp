// The points the flexible cap's model places, checked once the whole input
// file has been read: the pile heads and the load points of a torsion inside
// the cap's outline, and every coordinate as the model's numeric deck will
// carry it (tables/meshlimits.h) within the range of its fields. The cap's
// own record (its mesh, the cap origin, Poisson's ratio) is checked where it
// is read, in input.cpp.
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "context/caseloads.h"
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

constexpr double kPi = std::numbers::pi;

// The load tables and the pile entries of a space run as the analysis will
// hold them once the input is converted: the points of the concentrated
// loads and the specified points, the depths of the distributed-load sets,
// the pile heads and the pile lengths in the internal length unit (as
// UNITNORM converts them), and the angles of the pile groups in radians (as
// the echo's table D turns them).
struct AnalysisLoads {
  LoadTab loads;
  DistSets sets;
  PileTab piles;
  PileProps props{};
  int npiles = 0;

  explicit AnalysisLoads(const RunContext& c)
      : loads(c.input.LOADTAB), sets(c.input.DISTSETS), piles(c.input.LAYOUTIN.NSPACE),
        npiles(c.input.LAYOUTIN.NSPACE) {
    const RunState& s = c.state;
    for (LoadCase& lc : loads.cases) {
      for (ConcLoad& l : lc.conc)
        for (int k = 0; k < 3; ++k) l[ix(cl::kX + k)] = FTTOIN(s, l[ix(cl::kX + k)]);
      if (lc.SPECPTFLAG > 0)
        for (double& x : lc.specPt.coord) x = FTTOIN(s, x);
    }
    for (DistSet& ds : sets.set)
      for (double& d : ds.depth) d = FTTOIN(s, d);
    for (int p = 1; p <= npiles; ++p) {
      const PileGroupSpaceIn& g = c.input.LAYOUTIN.space[ix1(p)];
      const auto e = ix(p);
      piles.CORX[e] = FTTOIN(s, g.CORX);
      piles.CORY[e] = FTTOIN(s, g.CORY);
      piles.CORZ[e] = FTTOIN(s, g.CORZ);
      piles.ALPHA[e] = g.ALPHA * kPi / 180.0;
      piles.BETA[e] = g.BETA * kPi / 180.0;
      piles.THETA[e] = g.THETA * kPi / 180.0;
      piles.PROPNO[e] = g.PROPNO;
    }
    for (int P = 1; P <= c.input.PROPIN.NPILEPROP && P <= PileProps::kProps; ++P) {
      const PropIn& pr = c.input.PROPIN.prop[ix1(P)];
      props.NINC[ix(P)] = pr.NINC;
      props.PLENGTH[ix(P)] = FTTOIN(s, pr.PLENGTH);
    }
  }
};

// A load case or combination that puts a moment about X on the cap.
struct Twist {
  std::string load;     // "load case 2", "load combination 1"
  std::string message;  // what it does, for the refusal
};

// The first load case or combination the analysis runs whose load at the cap
// origin, as the analysis computes it (the concentrated loads or the
// specified point, and the axial parts of the distributed loads that act at
// the pile heads), has a moment about X: its model then carries the torsion
// on the ring of load points. Nothing when none has.
std::optional<Twist> twistingLoad(const RunContext& c) {
  const AnalysisLoads in(c);
  const DistLoadPiles piles{in.piles, in.props, in.npiles, true};
  const RunState& s = c.state;
  // The moment about X below which the model applies no torsion ring.
  const double small = f32(1e-10);
  auto twist = [&](const std::string& load, double concentrated) {
    return Twist{load, load + " puts a moment about X on the flexible cap" +
                           (std::fabs(concentrated) > small ? "" : " through the axial part of its distributed loads")};
  };
  std::array<double, 6> eq{};
  for (int n = 1; n <= static_cast<int>(in.loads.cases.size()); ++n) {
    const LoadCase& lc = in.loads.cases[ix(n - 1)];
    if (lc.set.notAnalysed == 1) continue;
    EQLOADCASE(in.loads, s, n, eq);
    if (lc.SPECPTFLAG == 1) {
      SpecPt sp;
      SPECPOINT(in.loads, s, n, eq, sp);
    }
    const double concentrated = eq[3];
    DISTAXIALLOAD(in.loads, in.sets, piles, DistLoadSource::kCase, n, eq);
    if (std::fabs(eq[3]) > small) return twist("load case " + num(n), concentrated);
  }
  for (int n = 1; n <= static_cast<int>(in.loads.combs.size()); ++n) {
    if (in.loads.combs[ix(n - 1)].set.notAnalysed == 1) continue;
    EQLOADCOMB(in.loads, s, n, eq);
    const double concentrated = eq[3];
    DISTAXIALLOAD(in.loads, in.sets, piles, DistLoadSource::kCombination, n, eq);
    if (std::fabs(eq[3]) > small) return twist("load combination " + num(n), concentrated);
  }
  return std::nullopt;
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
  const std::optional<Twist> twist = twistingLoad(c);
  if (!twist) return;
  const double r = fecap::torsionRingRadius(L, W, T);
  for (const auto& q : fecap::torsionRingPoints(r)) {
    const double y = fecap::deckReal(q[0]), z = fecap::deckReal(q[1]);
    if (fecap::coordCarried(y) && fecap::coordCarried(z) && o.holds(y, z)) continue;
    rd.failAt(rd.capRecordLine,
              "pile-cap section, pile-cap record: " + twist->message +
                  ", which the model carries on eight load points at " + numr(r) + " " + modelUnit +
                  " from the cap origin (the least of the cap's length, width and thickness); the point (" + numr(y) +
                  ", " + numr(z) + " " + modelUnit + ") lies outside " + outline +
                  "; to go on, analyse a rigid cap (item 4 of the option record at 0) or remove the moment about X "
                  "from " + twist->load);
  }
}

}  // namespace input
}  // namespace kelmo
