#include "pile/capllp.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "numerics/kernels.h"
#include "numerics/piletrans.h"
#include "pile/mesh.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/builders.h"

namespace kelmo {

namespace {

// CAPPILEFLAG is 1 only while PYSOIL runs for the cap, and 0 again on every
// way out (a failed evaluation or an abort thrown from a lookup included), so
// that no pile loop ever sees the cap width as its diameter.
//
// The cap entry has no pile property of its own: the p-y dispatcher takes the
// node count of an entry from the increments of the entry's property slot
// (the slot left unset for the cap, normally 0). For the cap evaluation that
// slot carries the cap's increments, and its own value is restored after the
// call; otherwise only the cap top would be evaluated and the cap would
// silently develop no reaction below it.
class CapPyScope {
 public:
  CapPyScope(RunContext& c, int entry, int ninc) : c_(c) {
    prop_ = c.piles.PILETAB.PROPNO.at(ix(entry));
    int& slot = c.piles.PILEPROPS.NINC.at(ix(prop_));
    saved_ = slot;
    slot = ninc;
    c_.py.CAPPILEFLAG = 1;
  }
  CapPyScope(const CapPyScope&) = delete;
  CapPyScope& operator=(const CapPyScope&) = delete;
  ~CapPyScope() {
    c_.py.CAPPILEFLAG = 0;
    c_.piles.PILEPROPS.NINC[ix(prop_)] = saved_;
  }

 private:
  RunContext& c_;
  int prop_ = 0;
  int saved_ = 0;
};

bool validIncrements(RunContext& c, int n, RunStatus& status) {
  if (n >= 1 && n + 1 <= CapLlpNodes::kMax) return true;
  c.units[unit::kLog].list({"   **** FATAL ERROR ****   embedded pile cap: " + std::to_string(n) +
                            " increments; expected 1 to " + std::to_string(CapLlpNodes::kMax - 1)});
  status = kStatusInternal;
  return false;
}

}  // namespace

bool CAPLLP(RunContext& c, double y, double rotz, double z, double roty, std::array<double, 4>& out,
            RunStatus& status, CapLlpNodes* nodes) {
  out = {0.0, 0.0, 0.0, 0.0};
  const int cap = c.state.NPILES + 1;
  const int n = c.input.CAPEMBED.NINC;
  if (!validIncrements(c, n, status)) return false;
  const double h = c.input.CAPEMBED.capThick / n;

  // Deflections at the cap nodes j = 0..n (node j+1, PYSOIL element j+1).
  CapLlpNodes local;
  CapLlpNodes& q = nodes != nullptr ? *nodes : local;
  q = CapLlpNodes{};
  q.n = n;
  q.h = h;
  std::array<double, CapLlpNodes::kMax + 1> r{}, Es{}, ys1{}, ys2{}, Esys{}, p{};
  for (int j = 0; j <= n; ++j) {
    const auto s = ix(j);
    q.y[s] = y + j * h * rotz;
    q.z[s] = z - j * h * roty;
    r[s + 1] = std::sqrt(q.y[s] * q.y[s] + q.z[s] * q.z[s]);
  }

  // Secant moduli from the soil profile, the cap width as the diameter.
  {
    CapPyScope scope(c, cap, n);
    PyArgs a{.prop = c.piles.PILETAB.PROPNO.at(ix(cap)),
             .layer = 0,
             .status = status,
             .pile = cap,
             .mult = cap,
             .y = std::span<const double>(r),
             .Es = std::span<double>(Es),
             .ys1 = std::span<const double>(ys1),
             .ys2 = std::span<const double>(ys2),
             .Esys = std::span<double>(Esys),
             .p = std::span<double>(p)};
    PYSOIL(c, a);
  }
  if (status != 0) return false;

  // Reactions and their integrals over the thickness: tributary lengths h/2
  // at the two ends, h inside; lever arms below the cap top h/4 at the top,
  // j h inside, (n - 1/4) h at the bottom.
  const auto w = [&](int j) { return (j == 0 || j == n) ? h / 2.0 : h; };
  const auto arm = [&](int j) { return j == 0 ? h / 4.0 : (j == n ? (n - 0.25) * h : j * h); };
  for (int j = 0; j <= n; ++j) {
    const auto s = ix(j);
    q.Es[s] = Es[s + 1];
    q.py[s] = q.Es[s] * q.y[s];
    q.pz[s] = q.Es[s] * q.z[s];
  }

  Unit& u = c.units[unit::kResults];
  auto lock = u.hold();
  u.endRecord();
  u.list({"REACTIONS CAP"});
  for (int j = 0; j <= n; ++j) {
    const auto s = ix(j);
    u.list({j + 4, q.Es[s], h});
    u.list({"DISP  ", q.y[s], q.z[s]});
    u.list({"RES   ", q.py[s], q.pz[s]});
    u.list({"FORCE ", q.Fy, q.Fz});
    u.list({"MOMENT", q.Ay, q.Az});
    q.Fy += w(j) * q.py[s];
    q.Fz += w(j) * q.pz[s];
    q.Ay += w(j) * arm(j) * q.py[s];
    q.Az -= w(j) * arm(j) * q.pz[s];
  }
  u.list({"FORCE ", q.Fy, q.Fz});
  u.list({"MOMENT", q.Ay, q.Az});

  out = {-q.Fy, -q.Fz, -q.Ay, -q.Az};
  return true;
}

bool CAPRESIST(RunContext& c, std::array<double, 6>& f, const std::array<double, 6>& d, RunStatus& status) {
  f = {};
  const int cap = c.state.NPILES + 1;
  const int n = c.input.CAPEMBED.NINC;
  if (!validIncrements(c, n, status)) return false;

  PTRANS t;
  PILETRANS(c.piles.PILETAB, c.state.NPILES, cap, t);
  std::array<double, 6> dl{};
  MATVEC6(dl.data(), t.RP.data(), d.data(), 1);

  // Cap nodes from the cap top down the thickness; the soil layers along them
  // (none with user p-y curve sets: the cap then has no soil reaction).
  const double thick = c.input.CAPEMBED.capThick;
  const double h = thick / n;
  c.input.CAPEMBED.capX = c.piles.PILETAB.HEADX.at(ix(cap));
  const bool layers = c.state.USERPYOPT != 1;
  if (!placePileNodes(c, cap, n, h, h, layers, thick, status, 3)) return false;

  std::array<double, 4> r{};
  if (!CAPLLP(c, dl[1], dl[5], dl[2], dl[4], r, status)) return false;

  const double rows = c.piles.PILETAB.NPROW.at(ix(cap));
  const std::array<double, 6> g{0.0, r[0] * rows, r[1] * rows, 0.0, r[3] * rows, r[2] * rows};
  MATVEC6(f.data(), t.RG.data(), g.data(), 1);
  return true;
}

bool CAPREACT(RunContext& c, std::array<double, 6>& R, const std::array<double, 6>& u, RunStatus& status) {
  R = {};
  PTRANS t;
  PILETRANS(c.piles.PILETAB, c.state.NPILES, c.state.NPILES + 1, t);
  std::array<double, 6> d{}, f{};
  MATVEC6(d.data(), t.TD.data(), u.data(), 1);
  if (!CAPRESIST(c, f, d, status) || status != 0) return false;
  MATVEC6(R.data(), t.TF.data(), f.data(), 1);
  return true;
}

}  // namespace kelmo
