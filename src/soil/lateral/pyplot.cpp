// The plot file: record writer, file header, section block (PILEPLOT) and
// p-y block (PYPLOT).
#include "soil/lateral/pyplot.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "tables/section_lookup.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/pyreport.h"

namespace kelmo {

namespace {

// The writers keep their own pi; they neither read nor write the shared one.
constexpr double kPlotPi = std::numbers::pi;

// These Formats are used only when the plot file is text. In unformatted mode, plotRecord reads
// only the kind and value of each argument.
const Format& header3() {
  static const Format f("(3I10)");
  return f;
}
const Format& station() {
  static const Format f("(I10,F10.4)");
  return f;
}
const Format& realsRow() {
  static const Format f("(1P,10X,6(1X,G15.8))");
  return f;
}
const Format& curvePoint() {
  static const Format f("(1P,I10,2(1X,G15.8))");
  return f;
}

// Appends the raw bytes of v in host byte order, with no length prefix and no padding.
template <class T>
void put(std::vector<std::byte>& b, T v) {
  std::byte raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  b.insert(b.end(), raw, raw + sizeof(T));
}

}  // namespace

namespace plotdetail {

// Interpolates linearly on the 1-based points 1..n. The first j with y[j] >= x picks the segment;
// a segment of zero width returns p[j]. When x is beyond y[n], the result is p[n], not an
// extrapolation. Example: y={0,1,2}, p={0,10,16}, x=1.5 gives j=3 and 10+6*0.5=13.
double forceAt(const PlotCurve& other, int n, double x) {
  for (int j = 2; j <= n; ++j) {
    if (other.y[j] >= x) {
      const double dy = other.y[j] - other.y[j - 1];
      if (dy == 0.0) return other.p[j];
      return other.p[j - 1] + (other.p[j] - other.p[j - 1]) * (x - other.y[j - 1]) / dy;
    }
  }
  return other.p[n];
}

// The base curve is the one whose last deflection is smaller, b on a tie. The sum keeps the base
// deflections and adds the other curve's interpolated force at each of them, so the sum stays
// within the range of both curves.
PlotCurve sumCurves(const PlotCurve& a, const PlotCurve& b, int n) {
  const bool baseB = b.y[n] <= a.y[n];
  const PlotCurve& base = baseB ? b : a;
  const PlotCurve& other = baseB ? a : b;
  PlotCurve out;
  for (int k = 1; k <= n; ++k) {
    out.y[k] = base.y[k];
    out.p[k] = base.p[k] + forceAt(other, n, base.y[k]);
  }
  return out;
}

}  // namespace plotdetail

using plotdetail::PlotCurve;

// In unformatted mode each call makes one record: Int arguments as 32-bit integers, Real arguments
// as doubles, and any other kind, such as a label string, dropped.
void plotRecord(RunContext& c, const Format& text, std::initializer_list<FmtArg> items) {
  Unit& u = c.units[unit::kPlot];
  if (c.state.PLOTUNFMT == 0) {
    u.write(text, items);
    return;
  }
  std::vector<std::byte> bytes;
  bytes.reserve(items.size() * sizeof(double));
  for (const FmtArg& a : items) {
    if (a.kind() == FmtArg::Kind::Int)
      put(bytes, static_cast<std::int32_t>(a.asInt()));
    else if (a.kind() == FmtArg::Kind::Real)
      put(bytes, a.asReal());
  }
  u.record(bytes);
}

void plotFileHeader(RunContext& c) {
  plotRecord(c, header3(), {c.state.NPILES, c.state.ANALDIM, c.state.UNITSYS});
}

// Section block for pile p: a header with the station count, the length, the head coordinates and
// the axis rows, then one station line and one property row per increment. Plane runs write 2-D
// vectors and four properties; other runs write 3-D vectors and six properties.
void PILEPLOT(RunContext& c, int p) {
  const PileTab& pt = c.piles.PILETAB;
  const int N = c.input.PLOTCTL.NINTERVAL;
  const int prop = pt.PROPNO[ix(p)];
  const double L = c.piles.PILEPROPS.PLENGTH[ix(prop)];
  // When N is zero or less, the spacing is zero and the station loop writes nothing.
  const double delta = N > 0 ? L / N : 0.0;
  const bool plane = isPlane(c.state);

  plotRecord(c, header3(), {p, N, 0});
  plotRecord(c, realsRow(), {L});
  if (plane) {
    // th is measured from the inclination, and the two rows are the unit axis and its normal in
    // the plane.
    const double th = kPlotPi / 2.0 - pt.INCLIN[ix(p)];
    plotRecord(c, realsRow(), {pt.CORX[ix(p)], pt.CORY[ix(p)]});
    plotRecord(c, realsRow(), {std::cos(th), std::sin(th)});
    plotRecord(c, realsRow(), {-std::sin(th), std::cos(th)});
  } else {
    const double a = pt.ALPHA[ix(p)];
    const double b = pt.BETA[ix(p)];
    plotRecord(c, realsRow(), {pt.CORX[ix(p)], pt.CORY[ix(p)], pt.CORZ[ix(p)]});
    plotRecord(c, realsRow(), {std::sin(b), std::cos(b) * std::cos(a), std::cos(b) * std::sin(a)});
    plotRecord(c, realsRow(), {-std::cos(b), std::sin(b) * std::cos(a), std::sin(b) * std::sin(a)});
    plotRecord(c, realsRow(), {0.0, -std::sin(a), std::cos(a)});
  }
  // Starting half an increment before the head places each station at the middle of its increment;
  // for example L=10 and N=4 give CORX plus 1.25, 3.75, 6.25 and 8.75.
  double x = pt.CORX[ix(p)] - delta / 2.0;
  for (int i = 1; i <= N; ++i) {
    x += delta;
    plotRecord(c, station(), {i, x});
    if (plane) {
      plotRecord(c, realsRow(),
                 {PSDIAM(c.piles, p, prop, x), PSAREA(c.piles, p, prop, x), PSIZ(c.piles, p, prop, x), PSEMOD(c.piles, p, prop, x)});
    } else {
      plotRecord(c, realsRow(),
                 {PSDIAM(c.piles, p, prop, x), PSAREA(c.piles, p, prop, x), PSIZ(c.piles, p, prop, x), PSIY(c.piles, p, prop, x),
                  PSEMOD(c.piles, p, prop, x), PSGJ(c.piles, p, prop, x)});
    }
  }
}

// Writes N+1 node records. Node i takes the curve built at the middle of the increment below it,
// with forces scaled to half an increment. It adds the stored half from the increment above when
// that one was generated below the ground surface, and the tip node gets only that upper half.
void PYPLOT(RunContext& c, int p, RunStatus& status) {
  PyState& py = c.py;
  const PileTab& pt = c.piles.PILETAB;
  const PlotCtl& pc = c.input.PLOTCTL;
  c.soil.layers.LAYCOUNT = c.input.SOILIN.NLAYERS;
  py.PYPRINTFLAG = 1;
  py.PYCURNO = p;
  // A user deflection list is used when switchA >= 1; otherwise the default point count applies,
  // for example 17 points give 33 plotted points.
  py.PYCURNPT = pc.switchA >= 1 ? static_cast<int>(pc.pyDefl.size()) : 0;
  int n = py.PYCURNPT > 0 ? py.PYCURNPT : kPyDefaultPoints;
  if (n > PlotCurve::kPoints) n = PlotCurve::kPoints;  // the reader keeps the list within the buffer

  const int N = pc.NINTERVAL;
  const int prop = pt.PROPNO[ix(p)];
  const double L = c.piles.PILEPROPS.PLENGTH[ix(prop)];
  const double delta = N > 0 ? L / N : 0.0;

  plotRecord(c, header3(), {p, N + 1, 1});
  PlotCurve half;  // the stored half-increment curve H(i-1)
  py.PLOTPYBELOW = 0;

  std::array<double, lim::kNodeRows + 1> y{}, es{}, ys1{}, ys2{}, esys{}, pr{};
  // The probe saves the pile's node tables when it is built and restores them when it is
  // destroyed, so the place calls in the loop do not change them after PYPLOT returns.
  PyProbe probe(c, p);
  double X = pt.CORX[ix(p)];
  for (int i = 1; i <= N + 1; ++i) {
    if (i > 1) X += delta;
    // PLOTPYBELOW is cleared before PYSOIL runs, so after the call it reflects only this
    // increment; prevBelow keeps the value from the increment above.
    const int prevBelow = py.PLOTPYBELOW;
    py.PLOTPYBELOW = 0;
    py.PYPLOTBUF.clear(PyPlotBuf::kCurrent);
    PlotCurve node = half;  // the tip keeps H(N)
    plotRecord(c, station(), {i, X});
    py.PLOTPYZ = X;

    bool b = false;
    if (i <= N) {
      const double m = X + delta / 2.0;
      const int layer = pyLayerAt(c.soil.layers, m);
      probe.place(m, layer);
      RunStatus local(0);
      PyArgs a{prop, 0, local, p, p, y, es, ys1, ys2, esys, pr};
      PYSOIL(c, a);
      // The first nonzero status is kept and the loop goes on with the next node.
      if (local != 0) status.setIfClear(local);
      // A node carries a curve when a builder generated one below the ground
      // surface (a layer of user curves generates none).
      const bool generated = layer >= 1 && !pyCodeIn(c.soil.layers.LAYCODE[ix(layer)], PyCode::kUserCurves);
      if (!generated) py.PLOTPYBELOW = 0;
      PlotCurve h;
      for (int k = 1; k <= n; ++k) {
        h.y[k] = py.PYPLOTBUF.y(PyPlotBuf::kCurrent, k);
        // Forces are scaled by half the increment; for example delta=2.5 multiplies each p by
        // 1.25.
        h.p[k] = py.PYPLOTBUF.p(PyPlotBuf::kCurrent, k) * (delta / 2.0);
      }
      node = prevBelow == 1 ? plotdetail::sumCurves(half, h, n) : h;
      half = h;
      // The depth is compared with the threshold rounded to single precision.
      b = generated && py.PLOTPYZ >= f32(1e-6);
    } else {
      // The tip carries the half increment above it when that one was
      // generated below the ground surface.
      b = prevBelow == 1;
    }
    // The flag, the point count and the criterion code come before the points; a node without a
    // curve gets 0,0 and no point lines.
    plotRecord(c, header3(), {b ? 1 : 0, b ? 2 * n - 1 : 0, py.PLOTPYCODE});
    if (!b) continue;
    // The negated branch runs from point n down to point 2, then the full branch runs from 1 to n,
    // giving 2n-1 points numbered 1..2n-1; for example n=3 writes -3, -2, 1, 2, 3.
    for (int k = 1; k <= n - 1; ++k) plotRecord(c, curvePoint(), {k, -node.y[n + 1 - k], -node.p[n + 1 - k]});
    for (int k = 1; k <= n; ++k) plotRecord(c, curvePoint(), {n - 1 + k, node.y[k], node.p[k]});
  }
}

}  // namespace kelmo
