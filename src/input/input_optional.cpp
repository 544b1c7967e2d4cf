// READINPUT: the optional sections at the end of the input data file (PYREQ,
// PYUSERIN, GENLIST, CURVEIN, MPHIIN, REDFACSET, SMOVIN, PLOTCTL).
#include <string>

#include "input/input_read.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"

namespace kelmo::input {

namespace {

using inbound::Kind;

// Returns the pile-group count of the layout that readPileGroups filled: NSPACE in a space run,
// NPLANE otherwise. Pile-group references in these sections are checked against it.
int pileGroups(const Reading& rd) {
  const LayoutIn& lay = rd.c.input.LAYOUTIN;
  return isSpace(rd.c.state) ? lay.NSPACE : lay.NPLANE;
}

// A count record of one integer, checked against its limit.
int countRecord(Reading& rd, const std::string& what, const std::string& item, int limit) {
  // The count is read as the single integer of its record. Its limit check is labelled "what:
  // item", so a failure names both the record and the item.
  const int n = rd.r.record(what).getInt(item);
  rd.count(n, limit, what + ": " + item);
  return n;
}

// Point j of a curve must lie beyond point j-1 in `v` (the value named
// `item`), since the curve is interpolated between its points.
void increasing(const Reading& rd, const std::string& what, const std::string& item, const std::vector<double>& v,
                int j) {
  // Point 0 has no predecessor, so the check starts at the second point.
  if (j < 1) return;
  const double a = v[ix1(j)], b = v[ix(j)];
  // Written as !(b > a) so that equal values and a NaN both fail, not only a decrease. For
  // example, deflections 0.5 then 0.5 are rejected.
  if (!(b > a)) {
    // Points are reported numbered from 1: index j is "point j+1" and its predecessor is "point
    // j".
    rd.fail(what + ", point " + num(j + 1) + ": " + item + " " + numr(b) + " does not exceed the " + numr(a) +
            " of point " + num(j) + " (the points follow in increasing " + item + ")");
  }
}

// Each request is a record with a pile group and a depth, then a deflection count record, then one
// record holding all of that curve's deflections.
void readPyRequests(Reading& rd) {
  FreeReader& r = rd.r;
  PyReqTab& pq = rd.c.input.PYREQ;
  const std::string sec = "requested p-y curve section";
  rd.heading(sec);
  pq.NPYREQ = countRecord(rd, sec + ", count record", "number of requested curves", lim::kPrintedPy);
  // assign discards any earlier requests, so the vector size always equals NPYREQ.
  pq.req.assign(sz(pq.NPYREQ), PyRequest{});
  for (int i = 0; i < pq.NPYREQ; ++i) {
    PyRequest& q = pq.req[ix(i)];
    const std::string what = sec + ", curve " + num(i + 1);
    {
      auto rec = rd.record(what);
      q.pile = rec.getInt("pile-group number");
      q.depth = rec.real("depth", Kind::kLength);
    }
    // The pile-group number is checked against the count from pileGroups. The current line number
    // is passed for the message.
    rd.ref(q.pile, pileGroups(rd), false, what, "pile-group number", "pile group", r.lineNo());
    const int d = countRecord(rd, what + ", deflection count record", "number of deflections", lim::kPrintedPyDefl);
    q.y.assign(sz(d), 0.0);
    // With a count of 0 no deflection record is read, so the next record read belongs to the next
    // request.
    if (d > 0) {
      auto rec = rd.record(what + ", deflection record");
      // All d deflections sit on one record, in order, and are bounded as lengths.
      for (int k = 0; k < d; ++k) q.y[ix(k)] = rec.real("deflection " + num(k + 1), Kind::kLength);
    }
  }
}

// Sets contain curves, and curves contain points. Each set is a header record with its number and
// curve count. Each curve is a depth record, a point count record, then one record per (y, p)
// point.
void readUserPy(Reading& rd) {
  FreeReader& r = rd.r;
  PyUserIn& pu = rd.c.input.PYUSERIN;
  const std::string sec = "user p-y curve section";
  rd.heading(sec);
  pu.NSETS = countRecord(rd, sec + ", count record", "number of sets", lim::kUserPySets);
  pu.set.assign(sz(pu.NSETS), UserPySetIn{});
  for (int s = 0; s < pu.NSETS; ++s) {
    UserPySetIn& set = pu.set[ix(s)];
    const std::string what = sec + ", set " + num(s + 1);
    int nc = 0;
    {
      auto rec = r.record(what);
      set.number = rec.getInt("set number");
      nc = rec.getInt("number of curves");
    }
    // The minimum of 1 rejects a set without curves.
    rd.count(nc, lim::kUserPyCurves, what + ": number of curves", 1);
    set.curve.assign(sz(nc), UserPyCurveIn{});
    for (int k = 0; k < nc; ++k) {
      UserPyCurveIn& cv = set.curve[ix(k)];
      const std::string cw = what + ", curve " + num(k + 1);
      cv.depth = rd.record(cw + ", depth record").real("depth", Kind::kLength);
      // The curves of a set are interpolated in depth, and each curve between
      // its points: depths and deflections must increase.
      if (k > 0 && !(cv.depth > set.curve[ix1(k)].depth)) {
        rd.fail(cw + ": depth " + numr(cv.depth) + " does not lie below the depth " +
                numr(set.curve[ix1(k)].depth) + " of curve " + num(k) +
                " (the curves of a set follow in increasing depth)");
      }
      const int np = r.record(cw + ", point count record").getInt("number of points");
      // The minimum of 2 guarantees a curve has at least one span to interpolate.
      rd.count(np, lim::kUserPyPoints, cw + ", point count record: number of points", 2);
      cv.y.assign(sz(np), 0.0);
      cv.p.assign(sz(np), 0.0);
      for (int j = 0; j < np; ++j) {
        auto rec = rd.record(cw + ", point " + num(j + 1));
        cv.y[ix(j)] = rec.real("y", Kind::kLength);
        cv.p[ix(j)] = rec.real("p", Kind::kForce);
        // Only the deflections must increase. The p values may go in any order.
        increasing(rd, cw, "deflection y", cv.y, j);
      }
    }
  }
}

// Shared by the axial and torsion lists. Each entry is one record holding a pile-group number,
// checked against the pile-group count.
void readGenList(Reading& rd, const std::string& sec, int limit, std::vector<int>& list) {
  FreeReader& r = rd.r;
  rd.heading(sec);
  const int n = countRecord(rd, sec + ", count record", "number of curves", limit);
  // The list is reset to n zeros, so a previous content never survives.
  list.assign(sz(n), 0);
  for (int k = 0; k < n; ++k) {
    const std::string what = sec + ", curve " + num(k + 1);
    list[ix(k)] = r.record(what).getInt("pile-group number");
    rd.ref(list[ix(k)], pileGroups(rd), false, what, "pile-group number", "pile group",
           r.lineNo());
  }
}

// `load` and `motion` bound the two values of a point (an axial load and a
// displacement, or a torque and a rotation).
void readUserCurves(Reading& rd, const std::string& sec, const char* second, Kind load, Kind motion,
                    std::vector<UserCurveIn>& curves) {
  // Every curve is a header record with its number and point count, followed by one record per
  // point.
  FreeReader& r = rd.r;
  rd.heading(sec);
  const int n = countRecord(rd, sec + ", count record", "number of curves", lim::kUserCurves);
  curves.assign(sz(n), UserCurveIn{});
  for (int k = 0; k < n; ++k) {
    UserCurveIn& cv = curves[ix(k)];
    const std::string what = sec + ", curve " + num(k + 1);
    int np = 0;
    {
      auto rec = r.record(what);
      cv.number = rec.getInt("curve number");
      np = rec.getInt("number of points");
    }
    // A head curve is interpolated between its points in increasing
    // displacement (or rotation).
    rd.count(np, lim::kUserCurvePoints, what + ": number of points", 2);
    cv.v1.assign(sz(np), 0.0);
    cv.v2.assign(sz(np), 0.0);
    for (int j = 0; j < np; ++j) {
      auto rec = rd.record(what + ", point " + num(j + 1));
      // v1 takes the load (force or moment) and v2 the motion. Only v2 is ordered.
      cv.v1[ix(j)] = rec.real("value 1", load);
      cv.v2[ix(j)] = rec.real("value 2", motion);
      // `second` names the motion in the failure message, "displacement" or "rotation".
      increasing(rd, what, second, cv.v2, j);
    }
  }
}

// The levels and points of one moment-curvature set; `kept` is true for the
// sets of the cross sections, whose levels carry one more real.
void readMphiLevels(Reading& rd, const std::string& what, MphiSetIn& set, bool kept) {
  // Each level is an axial-load record, an extra record only when `kept` is true, a point count
  // record and one record per point.
  FreeReader& r = rd.r;
  int nl = 0;
  {
    auto rec = r.record(what);
    set.number = rec.getInt("set number");
    nl = rec.getInt("number of levels");
  }
  // No lower bound is passed here, unlike the curve sections above.
  rd.count(nl, lim::kMphiLevels, what + ": number of levels");
  set.level.assign(sz(nl), MphiLevelIn{});
  for (int l = 0; l < nl; ++l) {
    MphiLevelIn& lv = set.level[ix(l)];
    const std::string lw = what + ", level " + num(l + 1);
    lv.axial = rd.record(lw + ", axial-load record").real("axial load", Kind::kForce);
    // The extra record exists only in the cross-section sets. Reading it for the user sets would
    // shift every later record by one.
    if (kept) lv.kept = r.record(lw + ", second record").getReal("value");
    int np = 0;
    {
      auto rec = r.record(lw + ", point count record");
      // The first integer of the record is read and discarded.
      rec.getInt("item 1");
      np = rec.getInt("number of points");
    }
    rd.count(np, lim::kMphiPoints, lw + ": number of points");
    lv.m.assign(sz(np), 0.0);
    lv.curv.assign(sz(np), 0.0);
    // Moments and curvatures are stored as read, with no ordering check.
    for (int p = 0; p < np; ++p) {
      auto rec = rd.record(lw + ", point " + num(p + 1));
      lv.m[ix(p)] = rec.real("moment", Kind::kMoment);
      lv.curv[ix(p)] = rec.real("curvature", Kind::kCurvature);
    }
  }
}

// The user sets are read without the extra per-level record.
void readMphiUser(Reading& rd) {
  MphiIn& mi = rd.c.input.MPHIIN;
  const std::string sec = "moment-curvature section";
  rd.heading(sec);
  mi.NUSER = countRecord(rd, sec + ", count record", "number of sets", lim::kMphiTables);
  mi.user.assign(sz(mi.NUSER), MphiSetIn{});
  for (int s = 0; s < mi.NUSER; ++s) readMphiLevels(rd, sec + ", set " + num(s + 1), mi.user[ix(s)], false);
}

// Each entry holds the bending set about z, and in a space run a second set about y.
void readMphiXsec(Reading& rd) {
  MphiIn& mi = rd.c.input.MPHIIN;
  const std::string sec = "cross-section moment-curvature section";
  rd.heading(sec);
  mi.NXSECSETS = countRecord(rd, sec + ", count record", "number of entries", lim::kMphiXsec);
  // Entry j belongs to cross section j.
  if (mi.NXSECSETS > rd.c.input.XSECIN.NXSEC) {
    rd.fail(sec + ", count record: " + num(mi.NXSECSETS) + " entries refer to more cross sections than the " +
            num(rd.c.input.XSECIN.NXSEC) + " of the input");
  }
  mi.xsec.assign(sz(mi.NXSECSETS), MphiXsecIn{});
  for (int j = 0; j < mi.NXSECSETS; ++j) {
    MphiXsecIn& e = mi.xsec[ix(j)];
    const std::string what = sec + ", entry " + num(j + 1);
    // The z set is always read. The y set follows only in a space run, so the record count per
    // entry depends on the run kind.
    readMphiLevels(rd, what + " (bending about z)", e.z, true);
    // The y set is cleared, so a plane run leaves it without levels.
    e.y.level.clear();
    if (isSpace(rd.c.state)) readMphiLevels(rd, what + " (bending about y)", e.y, true);
  }
}

// Each set is a header record with its number and point count, then one record per point holding a
// depth, a p-factor and a y-factor.
void readRedFac(Reading& rd) {
  FreeReader& r = rd.r;
  RedFacTab& rf = rd.c.input.REDFACSET;
  const std::string sec = "reduction-factor section";
  rd.heading(sec);
  rf.RFNSET = countRecord(rd, sec + ", count record", "number of sets", lim::kRedFacSets);
  rf.set.assign(sz(rf.RFNSET), RedFacSet{});
  for (int s = 0; s < rf.RFNSET; ++s) {
    RedFacSet& set = rf.set[ix(s)];
    const std::string what = sec + ", set " + num(s + 1);
    {
      auto rec = r.record(what);
      set.number = rec.getInt("set number");
      set.RFNPT = rec.getInt("number of points");
    }
    rd.count(set.RFNPT, lim::kRedFacPoints, what + ": number of points");
    const auto np = ix(set.RFNPT);
    set.RFDEPTH.assign(np, 0.0);
    set.RFPFAC.assign(np, 0.0);
    set.RFYFAC.assign(np, 0.0);
    // The three arrays run in parallel, indexed by point.
    for (std::size_t p = 0; p < np; ++p) {
      auto rec = rd.record(what + ", point " + num(int(p) + 1));
      set.RFDEPTH[p] = rec.real("depth", Kind::kLength);
      set.RFPFAC[p] = rec.real("p-factor", Kind::kMultiplier);
      set.RFYFAC[p] = rec.real("y-factor", Kind::kMultiplier);
    }
  }
}

void readSoilMove(Reading& rd) {
  SoilMoveIn& sm = rd.c.input.SMOVIN;
  const std::string sec = "soil-movement section";
  rd.heading(sec);
  // The depth and movement arrays are written by index below without being resized here. The limit
  // check on SMNPT bounds that index.
  sm.SMNPT = countRecord(rd, sec + ", count record", "number of points", lim::kSoilMovePoints);
  for (int i = 0; i < sm.SMNPT; ++i) {
    auto rec = rd.record(sec + ", point " + num(i + 1));
    const auto k = ix(i);
    sm.SMDEPTH[k] = rec.real("depth", Kind::kLength);
    sm.SMOVY[k] = rec.real("movement along Y", Kind::kLength);
    sm.SMOVZ[k] = rec.real("movement along Z", Kind::kLength);
    // The profile is searched downwards: a point above the one before would
    // leave every node outside its depths, without movement.
    if (i > 0 && sm.SMDEPTH[k] < sm.SMDEPTH[k - 1]) {
      rd.fail(sec + ", point " + num(i + 1) + ": the depth X " + numr(sm.SMDEPTH[k]) + " lies above the depth X " +
              numr(sm.SMDEPTH[k - 1]) + " of point " + num(i) + " (the points follow one another downwards)");
    }
  }
  // The saved copies are taken only after every point has passed the depth check.
  for (int i = 0; i < sm.SMNPT; ++i) {
    const auto k = ix(i);
    sm.SMOVYSAVE[k] = sm.SMOVY[k];
    sm.SMOVZSAVE[k] = sm.SMOVZ[k];
  }
}

void readPlot(Reading& rd) {
  FreeReader& r = rd.r;
  PlotCtl& pc = rd.c.input.PLOTCTL;
  const std::string sec = "plot section";
  rd.heading(sec);
  {
    // Record 1 holds the interval and the two switches that decide which lists follow.
    auto rec = r.record(sec + ", record 1");
    pc.NINTERVAL = rec.getInt("plot interval");
    pc.switchA = rec.getInt("switch A");
    pc.switchB = rec.getInt("switch B");
  }
  // Both switches are checked as on/off before either one decides whether its list is read.
  rd.onOff(pc.switchA, sec + ", record 1: switch A", "deflections for the p-y curves follow");
  rd.onOff(pc.switchB, sec + ", record 1: switch B", "a list of values follows");
  // The plot writers divide every pile length by the interval setting.
  rd.count(pc.NINTERVAL, lim::kIncrements, sec + ", record 1: plot interval", 1);
  // List A is read before list B, matching the order in the file.
  if (pc.switchA == 1) {
    const int n = countRecord(rd, sec + ", deflection count record", "number of deflections", lim::kPlotDefl);
    pc.pyDefl.assign(sz(n), 0.0);
    for (int k = 0; k < n; ++k) {
      pc.pyDefl[ix(k)] = rd.record(sec + ", deflection " + num(k + 1)).real("deflection", Kind::kLength);
    }
  }
  if (pc.switchB == 1) {
    pc.nList2 = countRecord(rd, sec + ", second list count record", "number of values", lim::kPlotList2);
    pc.list2.assign(sz(pc.nList2), 0.0);
    for (int k = 0; k < pc.nList2; ++k) {
      // The values of the second list are read as unbounded reals.
      pc.list2[ix(k)] = r.record(sec + ", second list value " + num(k + 1)).getReal("value");
    }
  }
}

}  // namespace

// Sections are read in the fixed order of these calls, each only when its option is set. This
// relies on LAYOUTIN and XSECIN having already been filled by readPiles.
void readOptional(Reading& rd) {
  const RunState& s = rd.c.state;
  InputTables& in = rd.c.input;
  if (isPrintedPyMode(s.PYOUTMODE)) readPyRequests(rd);
  if (s.USERPYOPT == 1) readUserPy(rd);
  // The generated axial list is always read. The torsion list is read only in a space run.
  readGenList(rd, "generated axial curve section", lim::kGenAxialCurves, in.GENLIST.axial);
  if (isSpace(s)) readGenList(rd, "generated torsion curve section", lim::kGenTorsionCurves, in.GENLIST.torsion);
  if (s.USERAXOPT == 1)
    readUserCurves(rd, "user axial curve section", "displacement", Kind::kForce, Kind::kLength, in.CURVEIN.axial);
  if (s.USERTQOPT == 1)
    readUserCurves(rd, "user torque-rotation curve section", "rotation", Kind::kMoment, Kind::kRotation,
                   in.CURVEIN.torque);
  if (s.MPHIOPT > 0) readMphiUser(rd);
  // Read whenever cross sections exist, independently of MPHIOPT.
  if (in.XSECIN.NXSEC > 0) readMphiXsec(rd);
  if (s.REDFACOPT == 1) readRedFac(rd);
  // Reset first, so with soil movement off the point count is 0 rather than any earlier value.
  in.SMOVIN.SMNPT = 0;
  if (s.SOILMOVOPT == 1) readSoilMove(rd);
  if (s.PLOTOPT == 1) readPlot(rd);
}

}  // namespace kelmo::input
