// The p-y builder frame: every step that the p-y builders of the fourteen
// criterion codes share, written once, and the contract of a criterion.
//
// A builder evaluates the lateral soil resistance of one soil layer along one
// pile entry: for every node of the layer it returns the secant soil modulus
// Es and the soil reaction p for the node's lateral deflection (analysis), or
// prints the layer's p-y curve at one node (report) or fills the plot buffer
// (plot). A builder is
//
//     void PYXXX(RunContext& c, PyArgs& a) { XxxCriterion cr; pyFrame(c, a, cr); }
//
// where XxxCriterion is a small struct deriving from PyCriterionBase that
// supplies the soil model (see "The criterion" below); the frame does the
// passes, the node loop, the reduction factors, the multipliers, the soil
// movement, the sign of p, the cap pass, the equivalent depth, the running
// integral of the ultimate resistance (PUSUM), the report rows and the plot
// buffer. Nothing is allocated: the criterion and the frame state live on the
// stack. In analysis, when PYSOIL records into the caller's node cache, the
// frame adds every node visit with a copy of the criterion as it stands after
// its ultimate resistance, for later calls to replay (py_cache.h); a
// criterion must therefore be trivially copyable and hold
// everything its curve reads.
//
// Modes (words of c.py and c.state):
//   analysis  PYPRINTFLAG 0, PYOUTMODE 0: one point per node, the deflection
//             taken from a.y (and the soil movement); no file access.
//   report    PYPRINTFLAG 1, PYPLOTMODE 0: the curve's points from the request
//             PYREQ(PYCURNO) (or the criterion's 17 default points); header
//             block and rows on the echo report (unit 32) and the curves file
//             (unit 17).
//   plot      PYPRINTFLAG 1, PYPLOTMODE 1: the points from the plot list
//             (PLOTCTL.pyDefl) or the defaults; the pairs go to
//             PYPLOTBUF curve 1 and the plot words are set; nothing printed.
//
// Threads: in analysis the builders run inside the parallel pile loops. They
// write only the caller's node arrays and the slots of their own pile in
// c.soil.py (PILEZOFF, CAPLEVELP, PUSUM, EQDEPVAL) and c.py.EQDEP. They write
// no shared word: the number of load cycles comes from PyNode::ncycles (1 for
// static loading), pi is the constant kPi.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "tables/section_lookup.h"
#include "run/status.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/caplevel.h"
#include "soil/lateral/py_cache.h"
#include "soil/lateral/pyconst.h"
#include "soil/lateral/reduction.h"
#include "tables/pycode.h"

namespace kelmo {

// ---------------------------------------------------------------------------
// The argument pack of PYSOIL and of every builder (items 1 to 11, all by
// reference through the pack). Per-node arrays are 1-based: element i belongs
// to node i (node 1 the pile head, element 0 unused), so each span must hold
// at least n+2 elements for a pile of n increments (the per-node work arrays
// of 107 rows qualify). The builder of code 5 ignores `status`.
struct PyArgs {
  int prop = 0;          // 1  pile property (for the diameter lookup PSDIAM)
  int layer = 0;         // 2  soil layer L (set by PYSOIL)
  RunStatus& status;     // 3  run status; a soil lookup sets it; the builder then returns
  int pile = 0;          // 4  pile entry p, 1 .. NPILES+1 (NPILES+1 the embedded cap)
  int mult = 0;          // 5  entry whose PMULT/YMULT apply; set to p in analysis
  std::span<const double> y;     // 6  lateral deflection (see "Deflection and soil movement")
  std::span<double> Es;          // 7  out: secant soil modulus
  std::span<const double> ys1;   // 8  soil movement, first component (signed)
  std::span<const double> ys2;   // 9  soil movement, second component (signed; space analysis)
  std::span<double> Esys;        // 10 out: Es times the soil movement (analysis with soil movement)
  std::span<double> p;           // 11 out: soil reaction on the pile, signed
  // Optional, space analysis: the second lateral deflection component. When
  // given, a.y holds the first component and the relative displacement
  // between pile and soil is the length of the vector difference.
  std::span<const double> y2 = {};
  // Optional: the entry is the embedded cap solved as a short pile; the
  // diameter is then the cap width (as with CAPPILEFLAG 1, without writing a
  // shared word from inside a pile loop).
  bool capPile = false;
  // Optional, analysis: the caller's node cache (py_cache.h). PYSOIL replays
  // it when it holds this pile under the same case words, and records into it
  // otherwise; the results are the same as without it.
  PyNodeCache* cache = nullptr;
};
// Deflection and soil movement (analysis):
//   plane analysis (ANALDIM 2): a.y(i) and a.ys1(i) are signed; the relative
//     displacement d = y - ys1 keeps its sign; the curve is evaluated at |d|;
//     p(i) = -pm when d > 0, +pm otherwise; Esys(i) = Es(i) * ys1(i).
//   space analysis with a.y2: d = (y - ys1, y2 - ys2); the curve is evaluated
//     at |d|; p(i) = -pm (the reaction acts against d: its components are
//     p(i) * d / |d|); Esys(i) = Es(i) * |(ys1, ys2)| (its components
//     Es(i) * ys1(i) and Es(i) * ys2(i)).
//   space analysis without a.y2: a.y(i) is the resultant deflection, ys the
//     resultant soil movement |(ys1, ys2)|; d = y - ys; as in plane analysis.
//   Without soil movement (SMNPT 0) the movement is taken as 0.
// In report and plot mode a.y is not read and p(i) = pm (unsigned).

// Multipliers of an entry e (1-based).
inline double pyPMult(const RunContext& c, int e) { return c.input.PMULTTAB.PMULT.at(ix1(e)); }
inline double pyYMult(const RunContext& c, int e) { return c.input.PMULTTAB.YMULT.at(ix1(e)); }

// ---------------------------------------------------------------------------
// What the frame tells the criterion about the node being handled. The
// criterion reads it and may keep its own per-node results in its own
// members.
struct PyNode {
  RunContext& c;
  PyArgs& a;
  int L = 0;        // soil layer
  int code = 0;     // LAYCODE(L), a criterion code (PyCode)
  int pass = 2;     // 1 the cap pass (node 1 only), 2 the pile pass
  int first = 0;    // first and last node of the layer on the pile
  int last = 0;
  int nodes = 0;    // n+1, nodes of the pile
  int i = 0;        // current node
  bool firstOfLayer = false;  // i == first
  bool share = false;         // the node adds its share to the running integral
                              // (every node but the first of a layer L >= 2; layer 1 every node)
  double x = 0.0;       // NODEDEPTH(i,p), depth in the frame of the soil profile
  double along = 0.0;   // NODEALONG(i,p)
  double ground = 0.0;  // HEADX(p) + GROUNDOFF(p), the ground surface in that frame
  double z = 0.0;       // depth below the ground surface, x - ground
  double zeq = 0.0;     // equivalent depth (criteria with kEqDepth; else z)
  double b = 0.0;       // diameter (PSDIAM, or CAPWIDTH in the cap pass / embedded cap)
  double dz = 0.0;      // node spacing, between the layer's first node and the next
                        // (the node above when the first node is the tip)
  double dz1 = 0.0;     // NODEDEPTH(2,p) - NODEDEPTH(1,p)
  // Loading of the current case (fixed before the pile loops).
  bool isStatic = true;   // STATICLOAD 1
  double ncycles = 1.0;   // 1 under static loading, else NCYCLES
  int loading = PyState::kStatic;
  // Modes.
  bool analysis = true;   // PYPRINTFLAG 0
  bool report = false;    // PYPRINTFLAG 1, PYPLOTMODE 0
  bool plot = false;      // PYPRINTFLAG 1, PYPLOTMODE 1
  bool capCurve = false;  // pass 1 of an equivalent lateral load (capLevelCurve): the cap's own curve (CAPLEVELP)
  // Reduction factors and multipliers.
  bool factors = false;  // REDFACOPT 1 and RFLSET(p) > 0
  double fp = 1.0;
  double fy = 1.0;
  int multEntry = 0;     // the pile entry whose PMULT/YMULT apply (a.mult)
  double pmult = 1.0;
  double ymult = 1.0;
  int pointNo = 0;       // current point of the curve (1-based) while the points run
};

// The running integral of the ultimate resistance of one layer along the
// pile, S(L), stored in PUSUM(L,p) after each node. Reset at the start of
// each pass (which is the layer's first node). `prev`/`prevX` are free for
// the criterion's trapezoid rule (the previous node's resistance and depth);
// they start at 0 in each pass.
struct PySum {
  double S = 0.0;
  double prev = 0.0;
  double prevX = 0.0;
  bool hasPrev = false;
};

// One evaluated point of the curve: the resistance pk at the deflection yk,
// the secant modulus written to Es(i), and whether the cap pass stores pk in
// CAPLEVELP(p).
struct PyPoint {
  double pk = 0.0;
  double es = 0.0;
  bool capStore = true;
};

// ---------------------------------------------------------------------------
// The criterion. Derive from PyCriterionBase and supply the required members;
// hide a default by declaring a member of the same name. The frame calls, per
// node below the ground surface, in this order:
//
//   soil(n)            REQUIRED. Soil parameters at n.x from the soil lookups
//                      (with defaults), n.b is set. Return false when a lookup
//                      set n.a.status: the builder then returns at once.
//   [equivalent depth, when kEqDepth: at the first node of a layer L >= 2 in
//    analysis, while the stored value is unknown: when LAYCODE(L-1) equals
//    LAYCODE(L) or deeperThanCritical(n), the true depth of the layer top;
//    otherwise eqDepthTop(n). n.zeq = stored value + x - LAYTOP(L). Layer 1
//    and a layer whose top is not below the ground surface: n.zeq = n.z.]
//   ultimate(n)        REQUIRED. pu and the curve's parameters at the node,
//                      using n.zeq; also k0.
//   addShare(n, sum)   the node's share of the integrated ultimate
//                      resistance (frame step 13); the frame then stores
//                      sum.S in PUSUM(L,p). Default: nothing (PUSUM stays 0).
//   header(n)          report mode, before the rows: the header block on unit
//                      32. The frame then writes the node depth on unit 17
//                      (when depthRecord(n)).
//   per point k (n.pointNo): the deflection yk, then point(n, yk):
//     curve(n, y)      REQUIRED. p at y >= 1e-14 (unmultiplied).
//     k0(n)            REQUIRED. Initial secant modulus (at y = 1e-14).
//     below(n, y)      p at y < 1e-14. Default k0(n) * y.
//     point(n, yk)     Default: y >= 1e-14: pk = curve, Es = pk*PMULT/yk/YMULT
//                      (times fp/fy when the factors apply); below: Es = k0
//                      (no multipliers, no factors), pk = below(n, yk).
//   row(n, yP, pP)     report mode: one row of the printed pair; default the
//                      frame's rows (unit 32: 21X, WREAL 20/5 y, WREAL 20/5
//                      FORCEOUT(p); unit 17: (1P,2(1X,G15.8))).
//   afterRow(n, yP)    report mode, after each row (warnings). Default none.
//   defaultY(n, k)     REQUIRED. k-th (1 .. 17) default deflection of the
//                      report and plot curves.
//
// Flags (static constexpr; defaults in PyCriterionBase):
//   kPlotCode   curve-type code written to PLOTPYCODE in plot mode (< 0: none)
//   kEqDepth    the criterion uses the equivalent depth (needs
//               deeperThanCritical(n) and eqDepthTop(n))
//   kCapPass    the criterion runs the cap pass (pass 1) when CAPPASSOPT > 0
//   kCapWidth   the cap pass and the embedded cap take CAPWIDTH as diameter
//   kPlotRaw    the plot buffer gets the unmultiplied pair (yk, pk)
//   kOutputsInPrint  Es, p, Esys are written in report and plot mode too
struct PyCriterionBase {
  static constexpr int kPlotCode = -1;
  static constexpr bool kEqDepth = false;
  static constexpr bool kCapPass = true;
  static constexpr bool kCapWidth = true;
  static constexpr bool kPlotRaw = false;
  static constexpr bool kOutputsInPrint = true;

  bool deeperThanCritical(const PyNode&) const { return true; }
  double eqDepthTop(const PyNode&) const { return 0.0; }
  void addShare(const PyNode&, PySum&) const {}
  void header(const PyNode&) const {}
  bool depthRecord(const PyNode&) const { return true; }
  void afterRow(const PyNode&, double /*yPrinted*/) const {}

  // The frame's report rows.
  static void frameRow(const PyNode& n, double yP, double pP) {
    static const Format f17("(1P,2(1X,G15.8))");
    reportRow(n, yP, pP, f17);
  }
  // One printed point: the echo-report row (the report number rule; lead
  // blanks, then y in yWidth and p in 20 columns) and the curves-file row in
  // the criterion's own layout f17.
  static void reportRow(const PyNode& n, double yP, double pP, const Format& f17, int lead = 21, int yWidth = 20) {
    Unit& u32 = n.c.units[unit::kEcho];
    WBLANK(u32, lead);
    WREAL(u32, yWidth, 5, yP);
    WREAL(u32, 20, 5, FORCEOUT(n.c.state, pP));
    WENDLINE(u32);
    n.c.units[unit::kCurves].write(f17, {yP, pP});
  }
  void row(const PyNode& n, double yP, double pP) const { frameRow(n, yP, pP); }
};

// The default point evaluation (frame step 15.2), for criteria that override
// point() and want to fall back on it.
template <class Criterion>
PyPoint pyDefaultPoint(const Criterion& cr, const PyNode& n, double yk) {
  PyPoint pt;
  if (yk >= kPyTinyY) {
    pt.pk = cr.curve(n, yk);
    pt.es = pt.pk * n.pmult / yk / n.ymult;
    if (n.factors) pt.es = pt.es * n.fp / n.fy;
  } else {
    pt.es = cr.k0(n);
    if constexpr (requires { cr.below(n, yk); })
      pt.pk = cr.below(n, yk);
    else
      pt.pk = cr.k0(n) * yk;
  }
  return pt;
}

namespace pydetail {

template <class Criterion>
PyPoint point(const Criterion& cr, const PyNode& n, double yk) {
  if constexpr (requires { cr.point(n, yk); })
    return cr.point(n, yk);
  else
    return pyDefaultPoint(cr, n, yk);
}

// The deflection list of the current printed curve (report: the request's
// deflections; plot: the plot list), and the number of points m.
inline std::span<const double> printList(const RunContext& c, bool plot) {
  if (plot) return c.input.PLOTCTL.pyDefl;
  const auto& req = c.input.PYREQ.req;
  const int no = c.py.PYCURNO;
  if (no < 1 || static_cast<std::size_t>(no) > req.size()) return {};
  return req[ix1(no)].y;
}

[[noreturn]] void badArrays(int pile, int nodes);

// The caller's per-node arrays must hold node `last` (element last); in
// analysis the deflections and the soil movement too.
inline void checkArrays(const RunContext& c, const PyArgs& a, int p, int last) {
  const std::size_t need = static_cast<std::size_t>(last) + 1;
  if (a.Es.size() < need || a.p.size() < need || (!a.Esys.empty() && a.Esys.size() < need)) badArrays(p, last);
  if (c.py.PYPRINTFLAG != 1) {
    const bool mov = c.input.SMOVIN.SMNPT > 0;
    if (a.y.size() < need || (!a.y2.empty() && a.y2.size() < need) ||
        (mov && (a.ys1.size() < need || (!isPlane(c.state) && a.ys2.size() < need))))
      badArrays(p, last);
  }
}

// The words of an analysis call that decide how the deflection and the soil
// movement give the relative displacement (see "Deflection and soil
// movement").
struct MoveWords {
  bool movement = false;  // SMNPT > 0
  bool space = false;     // ANALDIM != 2
  bool vec = false;       // space analysis with the second component a.y2
  MoveWords(const RunContext& c, const PyArgs& a)
      : movement(c.input.SMOVIN.SMNPT > 0), space(!isPlane(c.state)), vec(space && !a.y2.empty()) {}
};

// Frame steps 14 and 15 in analysis: the relative displacement at node ii,
// the one point of the curve there, and Es, CAPLEVELP, Esys and p. Shared by
// the frame and the replay of the node cache, so both give the same bits.
template <class Criterion>
void analysisPoint(RunContext& c, PyArgs& a, const Criterion& cr, PyNode& n, std::size_t ii, const MoveWords& w) {
  const double s1 = w.movement ? a.ys1[ii] : 0.0;
  const double s2 = w.movement && w.space ? a.ys2[ii] : 0.0;
  double ys = 0.0;         // movement written into Esys
  double yRel = 0.0;       // relative displacement length
  bool pileAhead = false;  // reaction negative
  if (w.vec) {
    const double d1 = a.y[ii] - s1;
    const double d2 = a.y2[ii] - s2;
    yRel = std::sqrt(d1 * d1 + d2 * d2);
    ys = std::sqrt(s1 * s1 + s2 * s2);
    pileAhead = true;
  } else {
    ys = w.space ? std::sqrt(s1 * s1 + s2 * s2) : s1;
    const double d = a.y[ii] - ys;
    yRel = std::fabs(d);
    pileAhead = d > 0.0;
  }
  n.pointNo = 1;
  const PyPoint ptk = point(cr, n, yRel);
  a.Es[ii] = ptk.es;
  if (n.capCurve && ptk.capStore) c.soil.py.CAPLEVELP[ix(a.pile)] = ptk.pk;
  const double pm = ptk.pk * n.pmult;
  if (w.movement && !a.Esys.empty()) a.Esys[ii] = a.Es[ii] * ys;
  double pv = pileAhead ? -pm : pm;
  if (n.factors) pv *= n.fp;
  a.p[ii] = pv;
}

// The replay of one recorded layer of the node cache (see py_cache.h): the
// visits in their order, each with the criterion as it stood at the node, and
// PUSUM(L, p) as the builder left it.
template <class Criterion>
void replayLayer(RunContext& c, PyArgs& a, const PyNodeCache& cache, int k) {
  const PyNodeCache::Layer& lay = cache.layer(k);
  const int p = a.pile;
  checkArrays(c, a, p, lay.lastNode);
  const MoveWords w(c, a);
  PyNode n{c, a};
  n.L = lay.L;
  n.code = c.soil.layers.LAYCODE[ix(lay.L)];
  n.isStatic = isStaticLoading(c.solv.STATICLOAD);
  n.ncycles = n.isStatic ? 1.0 : c.solv.NCYCLES;
  n.loading = n.isStatic ? PyState::kStatic : PyState::kCyclic;
  n.factors = c.state.REDFACOPT == 1 && c.piles.PILETAB.RFLSET[ix(p)] > 0;
  n.ground = c.piles.PILETAB.HEADX[ix(p)] + c.piles.PILETAB.GROUNDOFF[ix(p)];
  a.layer = lay.L;
  a.mult = p;
  n.multEntry = p;
  n.pmult = pyPMult(c, p);
  n.ymult = pyYMult(c, p);
  for (int v = lay.begin; v < lay.end; ++v) {
    const PyNodeCache::Visit& s = cache.visit(v);
    const std::size_t ii = ix(s.i);
    a.Es[ii] = 0.0;
    if (s.above) continue;
    n.i = s.i;
    n.pass = s.pass;
    n.capCurve = s.capCurve;
    n.firstOfLayer = s.firstOfLayer;
    n.share = s.share;
    n.x = s.x;
    n.along = s.along;
    n.z = s.z;
    n.zeq = s.zeq;
    n.b = s.b;
    n.fp = s.fp;
    n.fy = s.fy;
    analysisPoint(c, a, cache.criterion<Criterion>(v), n, ii, w);
  }
  c.soil.py.PUSUM(lay.L, p) = lay.pusum;
}

}  // namespace pydetail

// Equivalent depth hook (frame step 11), shared with criteria that call it
// outside the frame. Returns zeq at the node.
template <class Criterion>
double pyEquivalentDepth(const Criterion& cr, PyNode& n) {
  RunContext& c = n.c;
  const int L = n.L;
  const int p = n.a.pile;
  const double top = c.soil.layers.LAYTOP[ix(L)];
  // Layer 1, and a layer whose top is not below the ground surface, reach up
  // to the surface: the equivalent depth is the true depth.
  if (L <= 1 || top - n.ground < kPyTinyZ) return n.z;
  double& stored = c.py.EQDEP(n.loading, L, p);
  if (n.analysis && isAnalysisPyMode(c.state.PYOUTMODE) && n.firstOfLayer && stored < kPyTinyZ) {
    if (c.soil.layers.LAYCODE[ix1(L)] == c.soil.layers.LAYCODE[ix(L)] ||
        cr.deeperThanCritical(n))
      stored = top - n.ground;
    else
      stored = cr.eqDepthTop(n);
    c.soil.py.EQDEPVAL(L, p) = stored;  // the value of the current loading
  }
  return n.z >= kPyTinyZ ? stored + n.x - top : 0.0;
}

namespace pydetail {

// The words of one frame call that stay fixed over its nodes.
struct FrameWords {
  int p = 0;      // pile entry
  int L = 0;      // soil layer
  int first = 0;  // first and last node of the layer on the pile
  int last = 0;
  int nodes = 0;  // nodes of the pile
  double headx = 0.0;
  double groundoff = 0.0;
  int outmode = 0;  // PYOUTMODE
  bool print = false;
  bool plot = false;
  bool report = false;
  int cappass = 0;  // CAPPASSOPT
  bool capLevel = false;  // the cap pass evaluates the cap's own curve (capLevelCurve)
  bool capPile = false;  // the embedded cap as a short pile
  double capTop = 0.0;   // HEADX - CAPTHICK
  int rfset = 0;         // RFLSET(p)
  std::span<const double> list;  // the printed deflections (report or plot)
  int m = 1;                     // points per node
};

// The node range of layer a.layer on pile a.pile; false when the layer has
// no node on the pile.
inline bool layerRange(const RunContext& c, const PyArgs& a, FrameWords& f) {
  f.p = a.pile;
  f.L = a.layer;
  const auto& pt = c.piles.PILETAB;
  const int ninc = c.piles.PILEPROPS.NINC.at(static_cast<std::size_t>(pt.PROPNO.at(static_cast<std::size_t>(f.p))));
  f.nodes = ninc + 1;
  f.first = c.piles.LAYNODES.first(f.L, f.p);
  f.last = c.piles.LAYNODES.last(f.L, f.p);
  if (f.first < 1) return false;
  if (f.last > f.nodes) f.last = f.nodes;
  return f.first <= f.last;
}

// The mode words of the call, the printed points, and what the frame tells
// the criterion about the layer (everything in n but the node's own values).
inline void layerWords(RunContext& c, const PyArgs& a, FrameWords& f, PyNode& n) {
  const auto& pt = c.piles.PILETAB;
  const int p = f.p;
  f.headx = pt.HEADX[ix(p)];
  f.groundoff = pt.GROUNDOFF[ix(p)];
  f.outmode = c.state.PYOUTMODE;
  f.print = c.py.PYPRINTFLAG == 1;
  f.plot = f.print && c.py.PYPLOTMODE == 1;
  f.report = f.print && !f.plot;
  f.cappass = c.state.CAPPASSOPT;
  f.capLevel = capLevelCurve(c.state, c.input.CAPEMBED);
  f.capPile = a.capPile || c.py.CAPPILEFLAG == 1;
  f.capTop = f.headx - c.solv.CAPTHICK;
  f.rfset = pt.RFLSET[ix(p)];

  n.L = f.L;
  n.code = c.soil.layers.LAYCODE[ix(f.L)];
  n.first = f.first;
  n.last = f.last;
  n.nodes = f.nodes;
  n.ground = f.headx + f.groundoff;
  n.isStatic = isStaticLoading(c.solv.STATICLOAD);
  n.ncycles = n.isStatic ? 1.0 : c.solv.NCYCLES;
  n.loading = n.isStatic ? PyState::kStatic : PyState::kCyclic;
  n.analysis = !f.print;
  n.report = f.report;
  n.plot = f.plot;
  n.dz1 = f.nodes >= 2 ? c.piles.NODEDEPTH(p, 2) - c.piles.NODEDEPTH(p, 1) : 0.0;
  {
    const int i0 = f.first < f.nodes ? f.first : f.first - 1;
    n.dz = i0 >= 1 ? c.piles.NODEDEPTH(p, i0 + 1) - c.piles.NODEDEPTH(p, i0) : 0.0;
  }
  n.factors = c.state.REDFACOPT == 1 && f.rfset > 0;

  f.list = f.print ? printList(c, f.plot) : std::span<const double>{};
  f.m = 1;
  if (f.print) {
    f.m = c.py.PYCURNPT > 0 ? c.py.PYCURNPT : kPyDefaultPoints;
    if (c.py.PYCURNPT > 0 && static_cast<std::size_t>(f.m) > f.list.size()) f.m = static_cast<int>(f.list.size());
  }
}

// The node cache to record into: analysis with a cache that PYSOIL opened
// for recording, once the layer is open in it (py_cache.h); else none.
template <class Criterion>
PyNodeCache* layerRecorder(const PyArgs& a, const FrameWords& f) {
  PyNodeCache* rec = !f.print && a.cache != nullptr && a.cache->recording() ? a.cache : nullptr;
  if (rec != nullptr && !rec->beginLayer(f.L, &replayLayer<Criterion>)) rec = nullptr;
  return rec;
}

inline PyNodeCache::Visit visitOf(const PyNode& n, bool above) {
  return PyNodeCache::Visit{n.i,     n.pass, above, n.capCurve, n.firstOfLayer, n.share, n.x,
                            n.along, n.z,    n.zeq, n.b,        n.fp,           n.fy};
}

// Steps 2 to 5 at node i: the start of the running integral, the reduction
// factors, the ground-surface offset and the multiplier entry, the depth.
inline void nodeStart(RunContext& c, PyArgs& a, const FrameWords& f, PyNode& n, int i, PySum& sum) {
  auto& py = c.soil.py;
  const int p = f.p;
  n.i = i;
  n.firstOfLayer = i == f.first;
  n.share = !n.firstOfLayer || f.L == 1;
  n.x = c.piles.NODEDEPTH(p, i);
  n.along = c.piles.NODEALONG(p, i);
  // Step 2: the running integral starts at the layer's first node.
  if (n.firstOfLayer) {
    sum = PySum{};
    py.PUSUM(f.L, p) = 0.0;
  }
  // Step 3: reduction factors.
  n.fp = n.fy = 1.0;
  if (n.factors) REDFACAT(c.input.REDFACSET, f.rfset, n.x, n.fp, n.fy);
  // Step 4: ground-surface offset and multiplier entry.
  if (isAnalysisPyMode(f.outmode)) {
    py.PILEZOFF[ix(p)] = n.ground;
    a.mult = p;
  } else if (isPrintedPyMode(f.outmode)) {
    py.PILEZOFF[ix(p)] = n.ground;
  }
  n.multEntry = a.mult;
  n.pmult = pyPMult(c, n.multEntry);
  n.ymult = pyYMult(c, n.multEntry);
  // Step 5.
  a.Es[ix(i)] = 0.0;
  n.z = n.x - f.headx - f.groundoff;
}

// Step 6: the plot words of the node.
template <class Criterion>
void plotWords(RunContext& c, const PyNode& n) {
  if constexpr (Criterion::kPlotCode >= 0) c.py.PLOTPYCODE = Criterion::kPlotCode;
  c.py.PLOTPYBELOW = n.z >= kPyTinyZ ? 1 : 0;
  c.py.PLOTPYZ = n.z;
}

// Step 8, while curves are generated: what the cap band does to the node.
enum class CapBand {
  kTake,  // the node gives a curve
  kSkip,  // the pile pass leaves a node inside the band of the cap's own curve
  kEnd,   // the cap pass ends: the pile head lies outside the cap
};
inline CapBand capBand(const RunContext& c, const FrameWords& f, const PyNode& n) {
  const double x1 = c.piles.NODEDEPTH(f.p, 1);
  const bool inCap = f.capTop <= x1 && x1 <= f.headx;
  if (n.pass == 1 && !inCap) return CapBand::kEnd;
  if (n.pass == 2 && f.capLevel && f.capTop <= n.x && n.x <= f.headx) return CapBand::kSkip;
  return CapBand::kTake;
}

// Steps 9 to 13: the diameter, the soil values, the equivalent depth, the
// ultimate resistance and the curve, and the node's share of the integrated
// resistance (stored in PUSUM). False when a soil lookup set the status.
template <class Criterion>
bool nodeCurve(RunContext& c, PyArgs& a, Criterion& cr, const FrameWords& f, PyNode& n, PySum& sum) {
  // Step 9: diameter.
  n.b = PSDIAM(c.piles, f.p, a.prop, n.along);
  if constexpr (Criterion::kCapWidth) {
    if ((n.pass == 1 && f.capLevel) || f.capPile) n.b = c.solv.CAPWIDTH;
  }
  // Step 10: soil parameters.
  if (!cr.soil(n)) return false;
  // Step 11: equivalent depth.
  if constexpr (Criterion::kEqDepth)
    n.zeq = pyEquivalentDepth(cr, n);
  else
    n.zeq = n.z;
  // Step 12: ultimate resistance and the curve.
  cr.ultimate(n);
  // Step 13: integrated ultimate resistance.
  cr.addShare(n, sum);
  c.soil.py.PUSUM(f.L, f.p) = sum.S;
  return true;
}

// Step 15 for a printed or plotted curve: the header block and the depth
// record (report rows only), then every point: Es and p at the node (when
// the criterion writes them in these modes), CAPLEVELP in the cap's own
// pass, and the printed pair as a report row or into the plot buffer.
template <class Criterion>
void printedPoints(RunContext& c, PyArgs& a, const Criterion& cr, const FrameWords& f, PyNode& n, bool printRows) {
  const std::size_t ii = ix(n.i);
  if (printRows) {
    cr.header(n);
    if (cr.depthRecord(n)) c.units[unit::kCurves].list({n.x});
  }
  for (int k = 1; k <= f.m; ++k) {
    n.pointNo = k;
    const double yk = c.py.PYCURNPT > 0 ? f.list[ix1(k)] : cr.defaultY(n, k);
    const PyPoint ptk = point(cr, n, yk);
    if (Criterion::kOutputsInPrint) a.Es[ii] = ptk.es;
    if (n.capCurve && ptk.capStore) c.soil.py.CAPLEVELP[ix(f.p)] = ptk.pk;
    const double pm = ptk.pk * n.pmult;
    if (Criterion::kOutputsInPrint) {
      double pv = pm;
      if (n.factors) pv *= n.fp;
      a.p[ii] = pv;
    }
    double yP, pP;
    if (n.capCurve) {
      yP = yk;
      pP = ptk.pk;
    } else {
      yP = yk * n.ymult;
      pP = pm;
      if (n.factors) {
        yP *= n.fy;
        pP *= n.fp;
      }
    }
    if (f.report) {
      if (printRows) {
        cr.row(n, yP, pP);
        cr.afterRow(n, yP);
      }
    } else if (k <= PyPlotBuf::kPoints) {
      if constexpr (Criterion::kPlotRaw) {
        yP = yk;
        pP = ptk.pk;
      }
      c.py.PYPLOTBUF.y(PyPlotBuf::kCurrent, k) = yP;
      c.py.PYPLOTBUF.p(PyPlotBuf::kCurrent, k) = pP;
    }
  }
}

// What the node loop does after a node.
enum class NodeEnd { kNext, kEndPass, kStop };

// Steps 2 to 15 at node i of the current pass.
template <class Criterion>
NodeEnd frameNode(RunContext& c, PyArgs& a, Criterion& cr, const FrameWords& f, PyNode& n, int i, PySum& sum,
                  PyNodeCache* rec, const MoveWords& w, bool printRows) {
  nodeStart(c, a, f, n, i, sum);
  if (f.plot) plotWords<Criterion>(c, n);
  // Step 7: a node above the ground surface is left.
  if (n.z < kPyTinyZ) {
    if (rec != nullptr) rec->node<Criterion>(visitOf(n, true), nullptr);
    return NodeEnd::kNext;
  }
  if (f.print) {
    const CapBand band = capBand(c, f, n);
    if (band == CapBand::kEnd) return NodeEnd::kEndPass;
    if (band == CapBand::kSkip) return NodeEnd::kNext;
  }
  if (!nodeCurve(c, a, cr, f, n, sum)) return NodeEnd::kStop;
  // Steps 14 and 15 in analysis: the soil movement at the node and the one
  // point at the relative displacement.
  if (!f.print) {
    if (rec != nullptr) rec->node(visitOf(n, false), &cr);
    analysisPoint(c, a, cr, n, static_cast<std::size_t>(i), w);
    return NodeEnd::kNext;
  }
  printedPoints(c, a, cr, f, n, printRows);
  return NodeEnd::kNext;
}

}  // namespace pydetail

// ---------------------------------------------------------------------------
// The frame. Runs the criterion over the nodes of layer a.layer on pile
// a.pile: the cap pass (node 1 only, criteria with kCapPass when CAPPASSOPT
// > 0), then the pile pass over the layer's nodes.
template <class Criterion>
void pyFrame(RunContext& c, PyArgs& a, Criterion& cr) {
  pydetail::FrameWords f;
  if (!pydetail::layerRange(c, a, f)) return;
  pydetail::checkArrays(c, a, f.p, f.last);
  PyNode n{c, a};
  pydetail::layerWords(c, a, f, n);
  const pydetail::MoveWords w(c, a);
  PyNodeCache* rec = pydetail::layerRecorder<Criterion>(a, f);

  const int firstPass = (Criterion::kCapPass && f.cappass > 0) ? 1 : 2;
  for (int pass = firstPass; pass <= 2; ++pass) {
    if (pass == 1 && f.first != 1) continue;
    n.pass = pass;
    n.capCurve = pass == 1 && f.capLevel;
    // In report mode only the cap's own curve (an equivalent lateral load:
    // CAPPASSOPT 1, or the embedded-cap record's method 0) is printed from
    // pass 1. With the equivalent lateral spring pass 1 takes the pile
    // diameter and gives the very curve that pass 2 prints, since pass 2
    // then keeps the cap band; printing both would put 2n rows under the
    // curves-file record of an n-point curve. The pass still runs, so that
    // everything but the printed lines stays as it was.
    const bool printRows = f.report && (pass == 2 || f.capLevel);
    PySum sum;
    const int lastNode = pass == 1 ? 1 : f.last;
    for (int i = f.first; i <= lastNode; ++i) {
      const pydetail::NodeEnd end = pydetail::frameNode(c, a, cr, f, n, i, sum, rec, w, printRows);
      if (end == pydetail::NodeEnd::kStop) return;
      if (end == pydetail::NodeEnd::kEndPass) break;
    }
  }
  if (rec != nullptr) rec->endLayer(f.last, c.soil.py.PUSUM(f.L, f.p));
}

}  // namespace kelmo
