#include "fecap/frontal.h"

#include <cmath>
#include <cstdlib>

#include "numerics/kernels.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(int i) { return ix(i); }
// Packed position (0-based) of (i, j), 1-based slots, either order.
inline std::size_t packed(int i, int j) {
  if (i > j) std::swap(i, j);
  return sz(j * (j - 1) / 2 + i - 1);
}

// The restraint code of every variable (free where no restraint record
// names it), and the restraint values in fixreact; solution zeroed.
std::vector<int> restraintCodes(const SlabModel& m, const std::vector<double>& fixed, std::vector<double>& solution,
                                std::vector<double>& fixreact) {
  const SlabCtl& c = m.ctl;
  const int nvar = m.nvar();
  std::vector<int> fixcode(sz(nvar), kFree);
  fixreact.assign(sz(nvar), 0.0);
  solution.assign(sz(nvar), 0.0);
  for (int i = 0; i < c.NVFIX; ++i) {
    const int node = m.nofix[sz(i)];
    for (int k = 0; k < kNdofn; ++k) {
      const std::size_t g = sz(kNdofn * (node - 1) + k);
      fixreact[g] = fixed[sz(6 * i + k)];
      fixcode[g] = m.ifpre[sz(6 * i + k)];
    }
  }
  return fixcode;
}

// Last appearances: for each node, the place (element, local node) in the
// highest element holding it is marked.
std::vector<char> lastAppearances(const SlabModel& m) {
  const SlabCtl& c = m.ctl;
  const int nnode = c.NNODE;
  std::vector<char> last(sz(nnode * c.NELEM), 0);
  std::vector<int> lastElem(sz(c.NPOIN + 1), -1);
  for (int e = 0; e < c.NELEM; ++e)
    for (int n = 0; n < nnode; ++n) lastElem[sz(m.node(e, n))] = e;
  for (int node = 1; node <= c.NPOIN; ++node) {
    const int e = lastElem[sz(node)];
    if (e < 0) continue;
    for (int n = 0; n < nnode; ++n)
      if (m.node(e, n) == node) {
        last[sz(e * nnode + n)] = 1;
        break;
      }
  }
  return last;
}

// The active front (1-based slots): the packed upper triangle, the right-hand
// sides, the variable of every slot (0 free), the highest slot in use (f),
// the assembled diagonal of every variable, and the work rows of the
// elimination and the back-substitution.
struct Front {
  int mf = 0;
  int f = 0;
  std::vector<double> frontk, frontrhs, elimrow, frontsol, diag;
  std::vector<int> frontvar;
  Front(int maxfront, int nvar)
      : mf(maxfront),
        frontk(sz(mf * (mf + 1) / 2), 0.0),
        frontrhs(sz(mf + 1), 0.0),
        elimrow(sz(mf + 1), 0.0),
        frontsol(sz(mf + 1), 0.0),
        diag(sz(nvar), 0.0),
        frontvar(sz(mf + 1), 0) {}
};

// The global variable of every element freedom (1-based; negative at its
// node's last appearance) and its front slot: the slot already holding it,
// else the first free one. A full front throws ModelFailure.
void frontSlots(const SlabModel& m, int e, const std::vector<char>& last, Front& fr, int* gvar, int* dest) {
  const int nnode = m.ctl.NNODE, nevab = m.ctl.NEVAB;
  for (int j = 0; j < nnode; ++j)
    for (int k = 0; k < kNdofn; ++k) {
      const int g = kNdofn * (m.node(e, j) - 1) + k + 1;
      gvar[6 * j + k] = last[sz(e * nnode + j)] ? -g : g;
    }
  for (int l = 0; l < nevab; ++l) {
    const int g = std::abs(gvar[l]);
    int s = 0;
    for (int i = 1; i <= fr.f; ++i)
      if (fr.frontvar[sz(i)] == g) {
        s = i;
        break;
      }
    if (s == 0) {
      for (int i = 1; i <= fr.mf; ++i)
        if (fr.frontvar[sz(i)] == 0) {
          s = i;
          break;
        }
      if (s == 0)
        throw ModelFailure("the front of the cap model is full (more than " + std::to_string(fr.mf) +
                           " variables) at element " + std::to_string(e + 1));
      fr.frontvar[sz(s)] = g;
    }
    dest[l] = s;
    if (s > fr.f) fr.f = s;
  }
}

// The failure of a zero or undefined pivot, with its listing record.
ModelFailure singularPivot(int g, double q) {
  static const Format layout("(' ',3X,'NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ',I4,' OF VALUE ',E17.6)");
  return ModelFailure("singular cap model: zero pivot for variable " + std::to_string(g) + " (node " +
                          std::to_string((g - 1) / kNdofn + 1) + ", freedom " + std::to_string((g - 1) % kNdofn + 1) +
                          ")",
                      layout.render({g, q}).records);
}

// Adds the element's tangent and residuals into the front.
void assembleElement(const double* ke, const double* res, int nevab, const int* gvar, const int* dest, Front& fr) {
  for (int l = 0; l < nevab; ++l) {
    const int pl = dest[l];
    fr.frontrhs[sz(pl)] += res[l];
    for (int l2 = 0; l2 <= l; ++l2) fr.frontk[packed(pl, dest[l2])] += ke[sz(l * nevab + l2)];
    fr.diag[sz(std::abs(gvar[l]) - 1)] += ke[sz(l * nevab + l)];
  }
}

// Eliminates variable g from slot b: its equation is kept in the store, and
// the front is reduced (a prescribed variable moves its value to the
// right-hand sides). A singular pivot throws ModelFailure.
void eliminateVariable(int g, int b, const std::vector<int>& fixcode, const std::vector<double>& fixreact,
                       double tiny, Front& fr, FrontStore& store) {
  for (int i = 1; i <= fr.mf; ++i) {
    const std::size_t pos = packed(b, i);
    fr.elimrow[sz(i)] = fr.frontk[pos];
    fr.frontk[pos] = 0.0;
  }
  const double r = fr.frontrhs[sz(b)];
  fr.frontrhs[sz(b)] = 0.0;
  store.rows.insert(store.rows.end(), fr.elimrow.begin() + 1, fr.elimrow.end());
  store.rhs.push_back(r);
  store.slot.push_back(b);
  store.var.push_back(g);
  const double q = fr.elimrow[sz(b)];
  if (!std::isfinite(q) || q == 0.0) throw singularPivot(g, q);
  // The weakest pivot against its variable's assembled diagonal: the one a
  // mechanism shows when rounding leaves its pivot just off zero. A
  // prescribed variable's pivot divides nothing.
  const double d = std::fabs(fr.diag[sz(g - 1)]);
  const double ratio = std::fabs(q) / d;
  if (fixcode[sz(g - 1)] != kPrescribed && d > 0.0 && (store.weakVar == 0 || ratio < store.weakRatio)) {
    store.weakVar = g;
    store.weakRatio = ratio;
    store.weakPivot = q;
  }
  fr.elimrow[sz(b)] = 0.0;
  if (fixcode[sz(g - 1)] == kPrescribed) {
    const double fixed = fixreact[sz(g - 1)];
    for (int i = 1; i <= fr.f; ++i) fr.frontrhs[sz(i)] -= fr.elimrow[sz(i)] * fixed;
  } else {
    for (int i = 1; i <= fr.f; ++i) {
      const double mult = fr.elimrow[sz(i)];
      fr.frontrhs[sz(i)] -= r * mult / q;
      if (std::fabs(mult) < tiny) continue;
      for (int j = 1; j <= i; ++j) fr.frontk[packed(j, i)] -= fr.elimrow[sz(j)] * mult / q;
    }
  }
  fr.elimrow[sz(b)] = q;
  fr.frontvar[sz(b)] = 0;
  while (fr.f > 0 && fr.frontvar[sz(fr.f)] == 0) --fr.f;
}

// Back-substitution in reverse elimination order: the solution, the
// reactions of prescribed variables and the scaled values of code 2.
void backSubstitute(const FrontStore& store, const std::vector<int>& fixcode, Front& fr,
                    std::vector<double>& solution, std::vector<double>& fixreact) {
  const int mf = fr.mf;
  std::vector<double>& elimrow = fr.elimrow;
  std::vector<double>& frontsol = fr.frontsol;
  for (int n = store.count() - 1; n >= 0; --n) {
    const double* row = &store.rows[sz(n * mf)];
    for (int i = 1; i <= mf; ++i) elimrow[sz(i)] = row[i - 1];
    const double r = store.rhs[sz(n)];
    const int b = store.slot[sz(n)], g = store.var[sz(n)];
    const double q = elimrow[sz(b)];
    const std::size_t gi = sz(g - 1);
    if (fixcode[gi] == kPrescribed) {
      frontsol[sz(b)] = fixreact[gi];
      double sum = 0.0;
      for (int i = 1; i <= mf; ++i) sum += frontsol[sz(i)] * elimrow[sz(i)];
      fixreact[gi] = -(r - sum);
      solution[gi] = frontsol[sz(b)];
    } else {
      elimrow[sz(b)] = 0.0;
      double sum = 0.0;
      for (int i = 1; i <= mf; ++i) sum += frontsol[sz(i)] * elimrow[sz(i)];
      frontsol[sz(b)] = (r - sum) / q;
      solution[gi] = frontsol[sz(b)];
      if (fixcode[gi] == kScaled) fixreact[gi] = frontsol[sz(b)] * fixreact[gi];
    }
  }
}

}  // namespace

bool FRONTSOLVE(const SlabModel& m, const std::vector<double>& fixed, std::vector<double>& solution,
                const std::vector<double>& elemres,
                std::vector<double>& fixreact, const std::vector<double>& estiff, FrontStore& store,
                PivotRule rule) {
  const SlabCtl& c = m.ctl;
  const int nevab = c.NEVAB;
  const double tiny = f32(1e-30);
  const std::vector<int> fixcode = restraintCodes(m, fixed, solution, fixreact);
  const std::vector<char> last = lastAppearances(m);
  Front fr(c.MAXFRONT, m.nvar());
  store = FrontStore{};
  store.maxfront = c.MAXFRONT;
  int dest[kMaxEvab];
  int gvar[kMaxEvab];
  for (int e = 0; e < c.NELEM; ++e) {
    frontSlots(m, e, last, fr, gvar, dest);
    assembleElement(&estiff[sz(e * nevab * nevab)], &elemres[sz(e * nevab)], nevab, gvar, dest, fr);
    for (int l = 0; l < nevab; ++l)
      if (gvar[l] < 0) eliminateVariable(-gvar[l], dest[l], fixcode, fixreact, tiny, fr, store);
  }
  backSubstitute(store, fixcode, fr, solution, fixreact);
  if (rule == PivotRule::RoundingZero && store.weakVar != 0 && store.weakRatio <= kRoundingPivot)
    throw singularPivot(store.weakVar, store.weakPivot);
  return allFinite(solution) && allFinite(fixreact);
}

}  // namespace kelmo::fecap
