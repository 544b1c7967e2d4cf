// PYREPORT: the requested p-y curves (Table N) and the node probe.
#include "platform/platform.h"
#include "soil/lateral/pyreport.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/builders.h"

namespace kelmo {

namespace {

// Classes of a request.
constexpr int kGenerate = 0;     // a curve can be generated
constexpr int kCapFirst = 1;     // the first request at cap level: the cap's curve
constexpr int kCapAgain = 2;     // a later request at cap level
constexpr int kAboveGround = 3;  // at or above the ground surface of its pile
constexpr int kBelowTip = 4;
constexpr int kAboveCap = 5;     // above the top of the embedded cap
constexpr int kAboveHead = 6;    // above the pile head (no embedded cap)

// Size of a text unit's file with everything written so far, -1 when the
// unit is not an open text file or a line of it is still open.
long long writtenSize(Unit& u) {
  if (!u.isOpen() || u.mode() == UnitMode::Read || u.mode() == UnitMode::WriteUnformatted || u.hasOpenLine())
    return -1;
  u.flush();
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::nativePath(u.path()), ec);
  return ec ? -1 : static_cast<long long>(size);
}

// Sets the point count (the third I5 field) of the curves-file record that
// starts at byte `at` back to 0.
void zeroPointCount(Unit& u, long long at) {
  u.flush();
  std::FILE* f = platform::openFile(u.path(), "r+b");
  if (f == nullptr) return;
  if (std::fseek(f, static_cast<long>(at + 10), SEEK_SET) == 0) std::fwrite("    0", 1, 5, f);
  std::fclose(f);
}

}  // namespace

int pyLayerAt(const SoilLayers& ly, double x) {
  for (int L = 1; L <= ly.LAYCOUNT && L <= lim::kLayersTable; ++L)
    if (x < ly.LAYBOT[ix(L)]) return L;
  return 0;
}

PyProbe::PyProbe(RunContext& c, int entry) : c_(c), p_(entry) {
  PileTables& pt = c_.piles;
  for (int i = 0; i < static_cast<int>(NodeTable::kStride); ++i) {
    depth_[ix(i)] = pt.NODEDEPTH(p_, i);
    along_[ix(i)] = pt.NODEALONG(p_, i);
  }
  for (int L = 0; L < static_cast<int>(LayNodes::kStride); ++L) {
    first_[ix(L)] = pt.LAYNODES.first(L, p_);
    last_[ix(L)] = pt.LAYNODES.last(L, p_);
  }
}

PyProbe::~PyProbe() {
  PileTables& pt = c_.piles;
  for (int i = 0; i < static_cast<int>(NodeTable::kStride); ++i) {
    pt.NODEDEPTH(p_, i) = depth_[ix(i)];
    pt.NODEALONG(p_, i) = along_[ix(i)];
  }
  for (int L = 0; L < static_cast<int>(LayNodes::kStride); ++L) {
    pt.LAYNODES.first(L, p_) = first_[ix(L)];
    pt.LAYNODES.last(L, p_) = last_[ix(L)];
  }
}

void PyProbe::place(double x, int layer) {
  PileTables& pt = c_.piles;
  double& d1 = pt.NODEDEPTH(p_, 1);
  double& d2 = pt.NODEDEPTH(p_, 2);
  if (d2 != d1) {
    d2 = d2 + (x - d1);
  } else {
    // Nodes never placed: one increment of the property.
    const int prop = pt.PILETAB.PROPNO[ix(p_)];
    const int ninc = pt.PILEPROPS.NINC[ix(prop)];
    d2 = x + (ninc > 0 ? pt.PILEPROPS.PLENGTH[ix(prop)] / ninc : 0.0);
  }
  d1 = x;
  pt.NODEALONG(p_, 2) = x + (d2 - d1);
  pt.NODEALONG(p_, 1) = x;
  for (int L = 1; L < static_cast<int>(LayNodes::kStride); ++L) pt.LAYNODES.first(L, p_) = pt.LAYNODES.last(L, p_) = 0;
  if (layer >= 1) pt.LAYNODES.first(layer, p_) = pt.LAYNODES.last(layer, p_) = 1;
}

namespace {

// PYREQCLASS: the class of every request (generated, above the ground, below
// the tip, above the head or the cap, the first or a later curve at cap
// level); a later test overrides an earlier one.
std::array<int, lim::kPrintedPy> PYREQCLASS(const PileTables& piles, const std::vector<PyRequest>& req,
                                            bool embedded, double capThick) {
  const PileTab& pt = piles.PILETAB;
  const int nreq = static_cast<int>(req.size());
  std::array<int, lim::kPrintedPy> cls{};
  for (int i = 0; i < nreq && i < lim::kPrintedPy; ++i) {
    const int E = req[ix(i)].pile;
    const double x = req[ix(i)].depth;
    const double h = pt.HEADX[ix(E)];
    const double g = h + pt.GROUNDOFF[ix(E)];
    int k = kGenerate;
    if (x - g <= f32(1e-6)) k = kAboveGround;
    if (x > h + piles.PILEPROPS.PLENGTH[ix(pt.PROPNO[ix(E)])]) k = kBelowTip;
    if (!embedded) {
      if (x <= h) k = kAboveHead;
    } else if (x <= h - capThick) {
      k = kAboveCap;
    }
    cls[ix(i)] = k;
  }
  if (embedded) {
    bool seen = false;
    for (int i = 0; i < nreq && i < lim::kPrintedPy; ++i) {
      const int E = req[ix(i)].pile;
      const double x = req[ix(i)].depth;
      const double h = pt.HEADX[ix(E)];
      if (cls[ix(i)] == kGenerate && h - capThick <= x && x <= h) {
        cls[ix(i)] = seen ? kCapAgain : kCapFirst;
        seen = true;
      }
    }
  }
  return cls;
}

// The message of request i (pile group E, depth x, class k, layer l) when its
// curve is not generated, with its record of 0 points on the curves file;
// false when the curve is to be generated.
bool notGenerated(RunContext& c, int i, int E, double x, int k, int l) {
  static const Format fRec("(I5,I5,I5)");
  static const Format m2(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,A2,/,/,9X,"
      "'CURVE NOT GENERATED SINCE ONLY ONE CURVE ',/,9X,'AT PILE CAP LEVEL CAN BE PRINTED ')");
  // The common head of the messages of a request that is not generated.
  static const std::string head =
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,";
  static const std::string depth = "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,";
  static const Format m3(head + depth +
                         "'IS ABOVE OR EQUAL TO THE SOIL GROUND ','FOR REQUIRED PILE, ',F10.2,1X,A2)");
  static const Format m4(head + depth + "'IS BELOW TIP OF REQUIRED PILE, ',F10.2,1X,A2)");
  static const Format m5(head + depth + "'IS ABOVE TOP OF PILE CAP, ',F10.2,1X,A2)");
  static const Format m6(head + depth + "'IS ABOVE TOP OF REQUIRED PILE, ',F10.2,1X,A2)");
  static const Format m7(head + depth +
                         "'IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP, ',F10.2,1X,A2)");
  static const Format m8(head +
                         "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',/,9X,"
                         "'IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM, ',F10.2,1X,A2)");
  static const Format m9(head +
                         "'CURVE NOT GENERATED SINCE A USER DEFINED P-Y CURVE',/,9X,'IS SET FOR THIS PILE (',I3,')')");
  static const Format m10(head +
                          "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',/,9X,"
                          "'IS WITHIN LAYER ',I3,', WHICH IS SET AS USER DEFINED P-Y CURVES')");
  const PileTab& pt = c.piles.PILETAB;
  const SoilLayers& ly = c.soil.layers;
  const std::string& lab = c.ustr.outLenS;
  Unit& echo = c.units[unit::kEcho];
  const double h = pt.HEADX[ix(E)];
  const double xP = INTOFT(c.state, x);
  switch (k) {
    case kCapAgain:
      echo.write(m2, {i, xP, lab});
      break;
    case kAboveGround:
      echo.write(m3, {i, E, xP, lab, INTOFT(c.state, h + pt.GROUNDOFF[ix(E)]), lab});
      break;
    case kBelowTip:
      echo.write(m4, {i, E, xP, lab, INTOFT(c.state, h + c.piles.PILEPROPS.PLENGTH[ix(pt.PROPNO[ix(E)])]), lab});
      break;
    case kAboveCap:
      echo.write(m5, {i, E, xP, lab, INTOFT(c.state, h - c.solv.CAPTHICK), lab});
      break;
    case kAboveHead:
      echo.write(m6, {i, E, xP, lab, INTOFT(c.state, h), lab});
      break;
    default:
      if (ly.LAYCOUNT < 1 || x <= ly.LAYTOP[1]) {
        echo.write(m7, {i, E, xP, lab, INTOFT(c.state, ly.LAYTOP[1]), lab});
      } else if (x >= ly.LAYBOT[ix(ly.LAYCOUNT)] || l < 1) {
        echo.write(m8, {i, E, xP, lab, INTOFT(c.state, ly.LAYBOT[ix(ly.LAYCOUNT)]), lab});
      } else if (pt.PYSET[ix(E)] > 0 && c.state.USERPYOPT > 0) {
        echo.write(m9, {i, E, pt.PYSET[ix(E)]});
      } else if (pyCodeIn(ly.LAYCODE[ix(l)], PyCode::kUserCurves)) {
        echo.write(m10, {i, E, xP, lab, l});
      } else {
        return false;
      }
  }
  c.units[unit::kCurves].write(fRec, {i, E, 0});
  return true;
}

}  // namespace

void PYREPORT(RunContext& c, RunStatus& status) {
  static const Format hEcho("(/,/,5X,'* GENERATED P-Y CURVES *',/,/,5X,'NUMBER OF CURVES  :',I5)");
  static const Format hCurves("(5X,'* GENERATED P-Y CURVES *',/,5X,I5)");
  static const Format fRec("(I5,I5,I5)");
  static const Format g1(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,A2,/,/,9X,"
      "'NUMBER OF POINTS ON CURVE =',I5)");
  static const Format g0(
      "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
      "'DEPTH BELOW ORIGIN        =',F10.2,1X,A2,/,/,9X,'NUMBER OF POINTS ON CURVE =',I5)");
  static const Format crit("(/,9X,'P-Y CURVE COMPUTED USING ',A)");

  SoilLayers& ly = c.soil.layers;
  ly.LAYCOUNT = c.input.SOILIN.NLAYERS;
  c.py.PYPRINTFLAG = 1;

  const PileTab& pt = c.piles.PILETAB;
  const std::vector<PyRequest>& req = c.input.PYREQ.req;
  const int nreq = static_cast<int>(req.size());
  const std::array<int, lim::kPrintedPy> cls =
      PYREQCLASS(c.piles, req, hasPassiveCap(c.state), c.solv.CAPTHICK);

  Unit& echo = c.units[unit::kEcho];
  Unit& curves = c.units[unit::kCurves];
  echo.write(hEcho, {nreq});
  curves.write(hCurves, {nreq});
  if (nreq == 0) return;

  const std::string& lab = c.ustr.outLenS;
  std::array<double, lim::kNodeRows + 1> y{}, es{}, ys1{}, ys2{}, esys{}, pr{};
  for (int i = 1; i <= nreq && i <= lim::kPrintedPy; ++i) {
    const PyRequest& q = req[ix(i - 1)];
    const int E = q.pile;
    const double x = q.depth;
    const int ndefl = static_cast<int>(q.y.size());
    c.py.PYCURNPT = ndefl;
    c.py.PYCURNO = i;
    // One layer both names the criterion and generates the curve: the
    // layer that receives node 1 (a depth on a layer boundary belongs to the
    // deeper layer, as a node of the analysis does).
    const int l = pyLayerAt(c.soil.layers, x);
    PyProbe probe(c, E);
    probe.place(x, l);
    if (notGenerated(c, i, E, x, cls[ix(i - 1)], l)) continue;

    const int code = ly.LAYCODE[ix(l)];
    const double xP = INTOFT(c.state, x);
    const int n = ndefl > 0 ? ndefl : kPyDefaultPoints;
    if (cls[ix(i - 1)] == kCapFirst)
      echo.write(g1, {i, xP, lab, n});
    else
      echo.write(g0, {i, E, xP, lab, n});
    const long long recAt = writtenSize(curves);
    curves.write(fRec, {i, E, n});
    const long long recEnd = writtenSize(curves);
    if (isKnownPyCode(code)) echo.write(crit, {pyCriterionName(code)});

    RunStatus local(0);
    PyArgs a{pt.PROPNO[ix(E)], 0, local, E, E, y, es, ys1, ys2, esys, pr};
    PYSOIL(c, a);
    if (local != 0) {
      status.setIfClear(local);
      // A criterion fails on its soil data before it writes anything of the
      // curve, so the record would announce n rows that never follow. It is
      // set back to 0 points, as for any request whose curve is not
      // generated, and the next record follows it directly; the echo keeps
      // the header and the lookup's warning, the run keeps the status.
      if (recAt >= 0 && recEnd >= 0 && writtenSize(curves) == recEnd) zeroPointCount(curves, recAt);
    }
  }
}

}  // namespace kelmo
