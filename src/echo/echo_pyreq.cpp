// The echo of the requested p-y curves ("* DATA TO PRINT GENERATED P-Y
// CURVES *") and Table G, the user p-y curve sets, which it copies into
// USERPYSET first.
#include <algorithm>
#include <cstddef>

#include "echo/echo.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/report.h"
#include "run/tables.h"
#include "soil/lateral/userpy.h"

namespace kelmo {

// Writes the title even when nothing is requested. After that it writes one row per requested
// curve: the curve's position, its pile group and its depth. The depth is converted by INTOFT and
// printed under the unit text outLenS.
void echoPyRequests(RunContext& c, RunStatus&) {
  static const Format fTitle("(/,/,5X,'* DATA TO PRINT GENERATED P-Y CURVES *')");
  static const Format fCount("(/,5X,' NUMBER OF CURVES TO PRINT : ',I5)");
  static const Format fHead("(/,5X,'  CURVE NUMBER  ','   PILE GROUP   ','      DEPTH (',A2,')   ')");
  Unit& u = c.units[unit::kEcho];
  const PyReqTab& rq = c.input.PYREQ;
  u.write(fTitle, {});
  // The count is capped by the stored requests, so an NPYREQ larger than req.size() prints only
  // the entries that exist.
  const int n = std::min(rq.NPYREQ, static_cast<int>(rq.req.size()));
  if (n < 1) return;
  u.write(fCount, {n});
  u.write(fHead, {c.ustr.outLenS});
  for (int i = 1; i <= n; ++i) {
    const PyRequest& q = rq.req[ix1(i)];
    WBLANK(u, 5);
    WINT(u, 8, i);
    WBLANK(u, 8);
    WINT(u, 8, q.pile);
    WBLANK(u, 10);
    WREAL(u, 14, 5, INTOFT(c.state, q.depth));
    WENDLINE(u);
  }
}

// Unlike echoPyRequests, this writes nothing at all, not even the title, when there are no sets.
void echoUserPy(RunContext& c, RunStatus&) {
  static const Format fTitle("(/,/,/,5X,'* TABLE G *   INPUT P-Y CURVES')");
  static const Format fSets("(/,7X,'NUM OF SETS :',I3)");
  static const Format fSet("(/,/,7X,'SET',I3,10X,'NUM OF CURVES',I3,/)");
  static const Format fCurve("(/,8X,'CURVE',$)");
  static const Format fDistance("('DISTANCE FROM ORIGIN (X-COORD.)',$)");
  static const Format fLabel("(A3)");
  static const Format fHead("(12X,'POINT',13X,'P',A4,17X,'Y',A3)");
  // fillUserPy has to run first, because everything below reads c.userpy and never the raw input.
  fillUserPy(c);
  const UserPyTables& t = c.userpy;
  if (t.NPYSETS < 1) return;
  Unit& u = c.units[unit::kEcho];
  const UnitStr& us = c.ustr;
  u.write(fTitle, {});
  u.write(fSets, {t.NPYSETS});
  // The header prints the raw NPYSETS, but the loop stops at kSets. A larger count is therefore
  // announced but not listed.
  const int nsets = std::min(t.NPYSETS, UserPyTables::kSets);
  for (int s = 1; s <= nsets; ++s) {
    const int ncrv = t.curves(s);
    u.write(fSet, {s, ncrv});
    for (int k = 1; k <= ncrv; ++k) {
      u.write(fCurve, {});
      WINT(u, 8, k);
      WBLANK(u, 6);
      u.write(fDistance, {});
      WBLANK(u, 3);
      // The distance of curve k in set s is printed after INTOFT conversion, and the unit label
      // follows on the same line.
      WREAL(u, 10, 5, INTOFT(c.state, t.depth(k, s)));
      u.write(fLabel, {us.outLen});
      WENDLINE(u);
      u.write(fHead, {us.inForce, us.inLen});
      const int np = t.points(k, s);
      // Each point row gives its number, then P and Y as stored, without unit conversion.
      for (int m = 1; m <= np; ++m) {
        WBLANK(u, 10);
        WINT(u, 5, m);
        WBLANK(u, 11);
        WREAL(u, 12, 5, t.PYSETP(m, k, s));
        WBLANK(u, 9);
        WREAL(u, 12, 5, t.PYSETY(m, k, s));
        WENDLINE(u);
      }
    }
  }
}

}  // namespace kelmo
