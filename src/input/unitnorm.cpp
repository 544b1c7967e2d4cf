// UNITNORM: converts the input, once and in place, to internal units: lengths
// of the layout from feet, stresses per square foot and unit weights per
// cubic foot (every unit system but metre/kN), and section dimensions, areas
// and moments of inertia from millimetres (metre/kN). Everything else keeps
// the unit in which the file gives it.
#include "run/convert.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

void convertXsec(const RunState& s, CrossSectionIn& x, bool space) {
  for (XsecValues* v : {&x.top, &x.bot}) {
    for (int k = 0; k < 8; ++k) (*v)[ix(k)] = MMTOM(s, (*v)[ix(k)]);
    (*v)[xv::kArea] = MM2TOM2(s, (*v)[xv::kArea]);
    (*v)[xv::kIz] = MM4TOM4(s, (*v)[xv::kIz]);
    if (space) (*v)[xv::kIy] = MM4TOM4(s, (*v)[xv::kIy]);
  }
  // The wall thickness of an AISC pipe is a section dimension like the others.
  x.wallThick = MMTOM(s, x.wallThick);
  // Record N2, and the steel thickness of N3.
  for (double* d : {&x.extWidth, &x.extDepth, &x.extDiam, &x.voidDiam, &x.chamfer, &x.webThick, &x.flangeThick,
                    &x.casingDiam, &x.casingThick, &x.steelDiam, &x.steelThick}) {
    *d = MMTOM(s, *d);
  }
  x.rebarArea = MM2TOM2(s, x.rebarArea);
  x.transArea = MM2TOM2(s, x.transArea);
  x.strandArea = MM2TOM2(s, x.strandArea);
  for (double* d : {&x.rebarDiam, &x.rebarCover, &x.transDiam, &x.transSpacing, &x.strandDiam, &x.strandCover}) {
    *d = MMTOM(s, *d);
  }
  for (auto& xy : x.rebarXY) {
    xy[0] = MMTOM(s, xy[0]);
    xy[1] = MMTOM(s, xy[1]);
  }
  for (auto& xy : x.strandXY) {
    xy[0] = MMTOM(s, xy[0]);
    xy[1] = MMTOM(s, xy[1]);
  }
}

}  // namespace

void UNITNORM(RunContext& c, RunStatus&) {
  InputTables& in = c.input;
  RunState& s = c.state;
  SolvCtl& sv = c.solv;
  const bool space = isSpace(s);

  // 1. Pile cap.
  sv.CAPLENGTH = FTTOIN(c.state, sv.CAPLENGTH);
  sv.CAPWIDTH = FTTOIN(c.state, sv.CAPWIDTH);
  sv.CAPWIDTHIN = FTTOIN(c.state, sv.CAPWIDTHIN);
  sv.CAPTHICK = FTTOIN(c.state, sv.CAPTHICK);
  sv.CAPEQDIAM = FTTOIN(c.state, sv.CAPEQDIAM);

  // 2, 3. Points of application of the concentrated loads; specified points.
  const int ncoord = space ? 3 : 2;
  for (LoadCase& lc : in.LOADTAB.cases) {
    for (ConcLoad& l : lc.conc) {
      for (int k = 0; k < ncoord; ++k) l[ix(cl::kX + k)] = FTTOIN(c.state, l[ix(cl::kX + k)]);
    }
  }
  for (LoadCase& lc : in.LOADTAB.cases) {
    if (lc.SPECPTFLAG > 0) {
      for (int k = 0; k < ncoord; ++k) lc.specPt.coord[ix(k)] = FTTOIN(c.state, lc.specPt.coord[ix(k)]);
    }
  }

  // 4. Depths of the distributed-load sets.
  for (DistSet& ds : in.DISTSETS.set) {
    for (double& d : ds.depth) d = FTTOIN(c.state, d);
  }

  // 5. Pile groups.
  if (space) {
    for (PileGroupSpaceIn& g : in.LAYOUTIN.space) {
      g.CORX = FTTOIN(c.state, g.CORX);
      g.CORY = FTTOIN(c.state, g.CORY);
      g.CORZ = FTTOIN(c.state, g.CORZ);
      g.GROUND = FTTOIN(c.state, g.GROUND);
    }
    s.NPILES = in.LAYOUTIN.NSPACE;
  } else {
    for (PileGroupPlaneIn& g : in.LAYOUTIN.plane) {
      g.SPACING = FTTOIN(c.state, g.SPACING);
      g.VERT = FTTOIN(c.state, g.VERT);
      g.HOR = FTTOIN(c.state, g.HOR);
      g.GROUND = FTTOIN(c.state, g.GROUND);
    }
    s.NPILES = in.LAYOUTIN.NPLANE;
  }

  // 6. Pile properties.
  for (PropIn& p : in.PROPIN.prop) {
    p.PLENGTH = FTTOIN(c.state, p.PLENGTH);
    for (PropSectionIn& sc : p.sect) {
      sc.SFROM = FTTOIN(c.state, sc.SFROM);
      sc.STO = FTTOIN(c.state, sc.STO);
    }
  }

  // 7 to 9. Cross sections.
  for (CrossSectionIn& x : in.XSECIN.xsec) convertXsec(c.state, x, space);

  // 10, 11. Soil layers.
  for (SoilLayerIn& l : in.SOILIN.layer) {
    l.xTop = FTTOIN(c.state, l.xTop);
    l.xBot = FTTOIN(c.state, l.xBot);
  }
  for (SoilLayerIn& l : in.SOILIN.layer) {
    for (SoilValues* v : {&l.top, &l.bot}) {
      (*v)[sp::kGamma] = PCFTOPCI(c.state, (*v)[sp::kGamma]);
      // The strength of the rock criteria keeps the unit of the file.
      if (!isRockCode(l.LAYCODE)) (*v)[sp::kStrength] = PSFTOPSI(c.state, (*v)[sp::kStrength]);
      (*v)[sp::kFs] = PSFTOPSI(c.state, (*v)[sp::kFs]);
      (*v)[sp::kQt] = PSFTOPSI(c.state, (*v)[sp::kQt]);
    }
  }

  // 12. Requested p-y curves.
  if (isPrintedPyMode(s.PYOUTMODE)) {
    for (PyRequest& q : in.PYREQ.req) q.depth = FTTOIN(c.state, q.depth);
  }
  // 13. User p-y curve sets.
  if (s.USERPYOPT == 1) {
    s.NPYSETS = in.PYUSERIN.NSETS;
    for (UserPySetIn& set : in.PYUSERIN.set) {
      for (UserPyCurveIn& cv : set.curve) cv.depth = FTTOIN(c.state, cv.depth);
    }
  }
  // 14. Reduction-factor sets.
  if (s.REDFACOPT == 1) {
    for (RedFacSet& set : in.REDFACSET.set) {
      for (double& d : set.RFDEPTH) d = FTTOIN(c.state, d);
    }
  }
  // 15. Soil movement.
  if (s.SOILMOVOPT == 1) {
    for (int i = 0; i < in.SMOVIN.SMNPT; ++i) {
      in.SMOVIN.SMDEPTH[ix(i)] = FTTOIN(c.state, in.SMOVIN.SMDEPTH[ix(i)]);
    }
  }
}

}  // namespace kelmo
