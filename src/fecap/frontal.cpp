#include "fecap/frontal.h"

#include <cmath>
#include <cstdlib>

#include "run/f32.h"
#include "run/format.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(int i) { return static_cast<std::size_t>(i); }
// Packed position (0-based) of (i, j), 1-based slots, either order.
inline std::size_t packed(int i, int j) {
  if (i > j) std::swap(i, j);
  return sz(j * (j - 1) / 2 + i - 1);
}
}  // namespace

void FRONTSOLVE(const SlabModel& m, const std::vector<double>& fixed, std::vector<double>& solution,
                const std::vector<double>& elemres,
                std::vector<double>& fixreact, const std::vector<double>& estiff, FrontStore& store) {
  const SlabCtl& c = m.ctl;
  const int mf = c.MAXFRONT, nevab = c.NEVAB, nnode = c.NNODE, nvar = m.nvar();
  const double tiny = f32(1e-30);

  // 1. Codes and prescribed values.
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

  // 2. Last appearances: the highest element holding each node.
  std::vector<char> last(sz(nnode * c.NELEM), 0);
  {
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
  }

  // 3. Front arrays (1-based slots).
  std::vector<double> frontk(sz(mf * (mf + 1) / 2), 0.0), frontrhs(sz(mf + 1), 0.0), elimrow(sz(mf + 1), 0.0),
      frontsol(sz(mf + 1), 0.0), diag(sz(nvar), 0.0);
  std::vector<int> frontvar(sz(mf + 1), 0);
  store = FrontStore{};
  store.maxfront = mf;
  int f = 0;
  int dest[kMaxEvab];
  int gvar[kMaxEvab];

  // 4. Assembly and elimination, element by element.
  for (int e = 0; e < c.NELEM; ++e) {
    const double* ke = &estiff[sz(e * nevab * nevab)];
    for (int j = 0; j < nnode; ++j)
      for (int k = 0; k < kNdofn; ++k) {
        const int g = kNdofn * (m.node(e, j) - 1) + k + 1;
        gvar[6 * j + k] = last[sz(e * nnode + j)] ? -g : g;
      }
    for (int l = 0; l < nevab; ++l) {
      const int g = std::abs(gvar[l]);
      int s = 0;
      for (int i = 1; i <= f; ++i)
        if (frontvar[sz(i)] == g) {
          s = i;
          break;
        }
      if (s == 0) {
        for (int i = 1; i <= mf; ++i)
          if (frontvar[sz(i)] == 0) {
            s = i;
            break;
          }
        if (s == 0)
          throw ModelFailure("the front of the cap model is full (more than " + std::to_string(mf) +
                             " variables) at element " + std::to_string(e + 1));
        frontvar[sz(s)] = g;
      }
      dest[l] = s;
      if (s > f) f = s;
    }
    for (int l = 0; l < nevab; ++l) {
      const int pl = dest[l];
      frontrhs[sz(pl)] += elemres[sz(e * nevab + l)];
      for (int l2 = 0; l2 <= l; ++l2) frontk[packed(pl, dest[l2])] += ke[sz(l * nevab + l2)];
      diag[sz(std::abs(gvar[l]) - 1)] += ke[sz(l * nevab + l)];
    }
    for (int l = 0; l < nevab; ++l) {
      if (gvar[l] >= 0) continue;
      const int g = -gvar[l], b = dest[l];
      for (int i = 1; i <= mf; ++i) {
        const std::size_t pos = packed(b, i);
        elimrow[sz(i)] = frontk[pos];
        frontk[pos] = 0.0;
      }
      const double r = frontrhs[sz(b)];
      frontrhs[sz(b)] = 0.0;
      store.rows.insert(store.rows.end(), elimrow.begin() + 1, elimrow.end());
      store.rhs.push_back(r);
      store.slot.push_back(b);
      store.var.push_back(g);
      const double q = elimrow[sz(b)];
      if (!std::isfinite(q) || std::fabs(q) <= 1e-12 * std::fabs(diag[sz(g - 1)])) {
        static const Format layout("(' ',3X,'NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ',I4,' OF VALUE ',E17.6)");
        throw ModelFailure("singular cap model: zero pivot for variable " + std::to_string(g) + " (node " +
                               std::to_string((g - 1) / kNdofn + 1) + ", freedom " +
                               std::to_string((g - 1) % kNdofn + 1) + ")",
                           layout.render({g, q}).records);
      }
      elimrow[sz(b)] = 0.0;
      if (fixcode[sz(g - 1)] == kPrescribed) {
        const double fixed = fixreact[sz(g - 1)];
        for (int i = 1; i <= f; ++i) frontrhs[sz(i)] -= elimrow[sz(i)] * fixed;
      } else {
        for (int i = 1; i <= f; ++i) {
          const double mult = elimrow[sz(i)];
          frontrhs[sz(i)] -= r * mult / q;
          if (std::fabs(mult) < tiny) continue;
          for (int j = 1; j <= i; ++j) frontk[packed(j, i)] -= elimrow[sz(j)] * mult / q;
        }
      }
      elimrow[sz(b)] = q;
      frontvar[sz(b)] = 0;
      while (f > 0 && frontvar[sz(f)] == 0) --f;
    }
  }

  // 5. Back-substitution in reverse elimination order.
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

}  // namespace kelmo::fecap
