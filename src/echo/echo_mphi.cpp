// Table J: the moment-curvature sets, and the moment-curvature tables MPHITAB.
#include <algorithm>
#include <string>

#include "echo/echo.h"
#include "tables/mphi_tables.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

std::string num(int v) { return std::to_string(v); }

// Copies one set of the input into table t.
void copySet(MphiTables& mt, int t, const MphiSetIn& set, const std::string& what) {
  // Aborts before anything is copied when the set has more axial-load levels than a table holds,
  // so the level loop below never writes past kLevels.
  const int nl = static_cast<int>(set.level.size());
  if (nl > MphiTables::kLevels)
    runAbort(kStatusInputData, what + ": " + num(nl) + " axial-load levels exceed the limit of " +
                                   num(MphiTables::kLevels));
  // Levels and points are 1-based throughout; ix1 maps each to its slot in the input vectors.
  mt.MPHILEV(t) = nl;
  for (int l = 1; l <= nl; ++l) {
    const MphiLevelIn& lv = set.level[ix1(l)];
    const int np = static_cast<int>(lv.m.size());
    // Also aborts when a level's moment and curvature lists differ in length, even though the
    // message speaks only of the point limit.
    if (np > MphiTables::kPoints || lv.curv.size() != lv.m.size())
      runAbort(kStatusInputData, what + ", level " + num(l) + ": " + num(np) + " points exceed the limit of " +
                                     num(MphiTables::kPoints));
    mt.MPHIAXL(l, t) = lv.axial;
    mt.MPHINPT(l, t) = np;
    for (int p = 1; p <= np; ++p) {
      mt.MPHIM(p, l, t) = lv.m[ix1(p)];
      mt.MPHICURV(p, l, t) = lv.curv[ix1(p)];
    }
  }
}

// The next table number, within the limit.
int nextTable(int& n) {
  // Increments the shared counter before checking it, so the tables handed out run 1 to kTables
  // and the request for table kTables+1 aborts.
  if (++n > MphiTables::kTables)
    runAbort(kStatusInputData, "moment-curvature sets: more than " + num(MphiTables::kTables) +
                                   " moment-curvature tables (user sets and cross sections)");
  return n;
}

}  // namespace

// Fills tables 1 to NUSER from the user sets (only when MPHIOPT > 0), then appends cross-section
// tables from NUSER+1 on, and returns how many it appended. Example: NUSER 2 in a space run with
// two qualifying nonlinear sections gives tables 3 and 4 (z, y) for the first and 5 and 6 for the
// second; it returns 4 and leaves NTABLES at 6.
int fillMphiTables(MphiTables& mt, const InputTables& input, const RunState& s) {
  const MphiIn& in = input.MPHIIN;
  mt.MPHIOPT = s.MPHIOPT;
  mt.MPHINUSER = in.NUSER;
  int n = 0;
  if (mt.MPHIOPT > 0) {
    // Fewer user sets read than counted is an internal inconsistency rather than an input error,
    // hence kStatusInternal.
    if (in.user.size() < static_cast<std::size_t>(in.NUSER))
      runAbort(kStatusInternal, "moment-curvature sets: " + num(in.NUSER) + " user sets counted, " +
                                    num(static_cast<int>(in.user.size())) + " read");
    for (int t = 1; t <= in.NUSER; ++t)
      copySet(mt, nextTable(n), in.user[ix1(t)], "moment-curvature set " + num(t));
  }
  // The cross-section tables are numbered after the user sets even when the
  // user sets are not taken.
  n = in.NUSER;
  // With MPHIOPT off this stays 0 unless a cross-section table is appended below, which sets it to
  // the last table number.
  mt.NTABLES = mt.MPHIOPT > 0 ? n : 0;
  int appended = 0;
  const XsecInTab& xs = input.XSECIN;
  if (xs.NXSEC >= 1 && in.NXSECSETS >= 1) {
    // The smallest of the four counts keeps both the input sets and the section records in range.
    const int sets = std::min({in.NXSECSETS, xs.NXSEC, static_cast<int>(in.xsec.size()),
                               static_cast<int>(xs.xsec.size())});
    for (int j = 1; j <= sets; ++j) {
      const CrossSectionIn& x = xs.xsec[ix1(j)];
      // Linear sections and type-10 sections get no generated table.
      if (x.nonlinear != 1 || x.nlType == 10) continue;
      const MphiXsecIn& e = in.xsec[ix1(j)];
      const std::string what = "cross section " + num(j) + ", moment-curvature data";
      copySet(mt, nextTable(n), e.z, what + " (bending about z)");
      ++appended;
      // Only space runs bend about y as well, so a plane run appends one table per section.
      if (isSpace(s)) {
        copySet(mt, nextTable(n), e.y, what + " (bending about y)");
        ++appended;
      }
      mt.NTABLES = n;
    }
  }
  return appended;
}

// Refills the tables on every call, then prints the user sets; appended tables are printed only
// through the listing read below.
void echoMomentCurvature(RunContext& c, RunStatus&) {
  static const Format fTitle("(/,/,/,5X,'* TABLE J *   MOMENT CURVATURE SETS    ')");
  static const Format fUser("(/,/,5X,'  USER DEFINED MOMENT CURVATURE')");
  static const Format fNSets("(/,7X,'NUM OF SETS :',I3)");
  static const Format fSet("(/,/,7X,'CURVE SET',I3,10X,'NUM OF CURVES',I3,/)");
  static const Format fLevel("(/,8X,'CURVE',I3,6X,'        AXIAL LOAD ',3X,E10.3,A4,/)");
  static const Format fCols(
      "(12X,'POINT',14X,'MOMENT',13X,'CURVATURE',/,12X,'     ',13X,A4,'-',A2,13X,'RADIAN/',A2)");
  static const Format fGenerated("(/,/,5X,'  INTERNALLY GENERATED MOMENT CURVATURE',/)");

  const int appended = fillMphiTables(c.mphi, c.input, c.state);
  const MphiTables& mt = c.mphi;
  const UnitStr& lb = c.ustr;
  Unit& u = c.units[unit::kEcho];

  if (mt.MPHIOPT > 0) {
    u.write(fTitle, {});
    if (mt.MPHINUSER >= 1) {
      u.write(fUser, {});
      u.write(fNSets, {mt.MPHINUSER});
      for (int t = 1; t <= mt.MPHINUSER; ++t) {
        u.write(fSet, {t, mt.MPHILEV(t)});
        for (int l = 1; l <= mt.MPHILEV(t); ++l) {
          // Axial loads and moments go through FORCEOUT, but curvatures are printed as stored.
          u.write(fLevel, {l, FORCEOUT(c.state, mt.MPHIAXL(l, t)), lb.outForce});
          u.write(fCols, {lb.outForce, lb.inLenS, lb.inLenS});
          for (int p = 1; p <= mt.MPHINPT(l, t); ++p) {
            WBLANK(u, 10);
            WINT(u, 5, p);
            WBLANK(u, 11);
            WREAL(u, 12, 5, FORCEOUT(c.state, mt.MPHIM(p, l, t)));
            WBLANK(u, 9);
            WREAL(u, 12, 5, mt.MPHICURV(p, l, t));
            WENDLINE(u);
          }
        }
      }
    }
  }

  // With no appended table, neither the heading nor the listing is written.
  if (appended < 1) return;
  // The caller's listing of the generated sets, copied line by line. The
  // listing only documents the sets, whose numbers the input itself holds: a
  // listing file that is missing reads as an empty one (the heading alone).
  u.write(fGenerated, {});
  FreeReader* rd = c.units[unit::kMphi].reader();
  if (rd == nullptr) return;
  // Reads lines of up to 256 characters until tryLine yields none, echoing each one as its own
  // output line.
  while (auto line = rd->tryLine(256)) {
    WTRIM(u, *line);
    WENDLINE(u);
  }
}

}  // namespace kelmo
