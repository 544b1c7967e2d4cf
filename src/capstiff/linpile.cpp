// Linear pile-head stiffness: beam elements, condensation, plane and space
// head models.
#include "capstiff/linpile.h"

#include <cstddef>
#include <initializer_list>

#include "run/section_lookup.h"
#include "run/tables.h"

namespace kelmo {
namespace {

inline std::size_t ix(int n, int i, int j) { return static_cast<std::size_t>((j - 1) * n + (i - 1)); }

// Sets the symmetric pair (i, j), (j, i) of an n x n matrix.
template <class M>
void sym(M& a, int n, int i, int j, double v) {
  a[ix(n, i, j)] = v;
  a[ix(n, j, i)] = v;
}
template <class M>
void symAdd(M& a, int n, int i, int j, double v) {
  a[ix(n, i, j)] += v;
  if (i != j) a[ix(n, j, i)] += v;
}

// The node geometry and data of one entry, or nothing usable.
struct EntryGeom {
  int prop = 0;
  int n = 0;
  double h = 0.0;
  bool ok = false;
};

EntryGeom entryGeom(const RunContext& c, int p) {
  EntryGeom g;
  if (p < 1 || p > c.entries()) return g;
  g.prop = c.piles.PILETAB.PROPNO[static_cast<std::size_t>(p)];
  if (g.prop < 1 || g.prop > PileProps::kProps) return g;
  g.n = c.piles.PILEPROPS.NINC[static_cast<std::size_t>(g.prop)];
  g.h = c.piles.PILEPROPS.INCLEN[static_cast<std::size_t>(g.prop)];
  g.ok = g.n >= 1 && g.n + 1 <= NodeTable::kRows;
  return g;
}

// Position along the axis of the node whose section bending entry j takes:
// node max(1, j-1), one node up.
inline double eiPosition(const RunContext& c, int p, int j) {
  return c.piles.NODEALONG(p, j > 1 ? j - 1 : 1);
}

// The pinned-head release of rotation r in an n x n head matrix: the other
// freedoms take the static condensation of r (K(i,j) -= K(i,r) K(r,j) /
// K(r,r)); then row and column r are zero. A zero K(r,r) has nothing to
// release (its row and column carry no stiffness to condense): no correction.
template <class M>
void releaseRotation(M& K, int n, int r, std::initializer_list<int> others) {
  const double krr = K[ix(n, r, r)];
  if (krr != 0.0) {
    for (int i : others)
      for (int j : others) K[ix(n, i, j)] -= K[ix(n, i, r)] * K[ix(n, r, j)] / krr;
  }
  for (int k = 1; k <= n; ++k) {
    K[ix(n, r, k)] = 0.0;
    K[ix(n, k, r)] = 0.0;
  }
}

// A rotational spring S in series with the head rotation r (lateral
// freedom l): q = 1 + K(r,r)/S.
template <class M>
void springRotation(M& K, int n, int l, int r, double S) {
  const double q = 1.0 + K[ix(n, r, r)] / S;
  K[ix(n, l, l)] -= K[ix(n, l, r)] * K[ix(n, r, l)] / (q * S);
  K[ix(n, l, r)] /= q;
  K[ix(n, r, l)] /= q;
  K[ix(n, r, r)] /= q;
}

// The head connection of one bending plane: code 1 (or 3 with S = 0) pinned,
// 3 with S != 0 a rotational spring, any other code fixed.
template <class M>
void connectHead(M& K, int n, int code, double S, int l, int r, std::initializer_list<int> others) {
  const bool pinned = code == 1 || (code == 3 && S == 0.0);
  if (pinned) {
    releaseRotation(K, n, r, others);
  } else if (code == 3) {
    springRotation(K, n, l, r, S);
  }
}

}  // namespace

void BEAMK6(double EI, double EA, double L, double N, int g, Mat6& Ke) {
  Ke.fill(0.0);
  const double A = EI, B = EA;
  const double L2 = L * L, L3 = L2 * L;
  sym(Ke, 6, 1, 1, B / L);
  sym(Ke, 6, 4, 4, B / L);
  sym(Ke, 6, 1, 4, -B / L);
  sym(Ke, 6, 2, 2, 12.0 * A / L3);
  sym(Ke, 6, 5, 5, 12.0 * A / L3);
  sym(Ke, 6, 2, 5, -12.0 * A / L3);
  sym(Ke, 6, 3, 3, 4.0 * A / L);
  sym(Ke, 6, 6, 6, 4.0 * A / L);
  sym(Ke, 6, 3, 6, 2.0 * A / L);
  sym(Ke, 6, 2, 3, -6.0 * A / L2);
  sym(Ke, 6, 2, 6, -6.0 * A / L2);
  sym(Ke, 6, 3, 5, 6.0 * A / L2);
  sym(Ke, 6, 5, 6, 6.0 * A / L2);
  if (g != 1) return;
  symAdd(Ke, 6, 2, 2, -N / L);
  symAdd(Ke, 6, 5, 5, -N / L);
  symAdd(Ke, 6, 2, 5, N / L);
  symAdd(Ke, 6, 3, 3, -2.0 * N * L / 15.0);
  symAdd(Ke, 6, 6, 6, -2.0 * N * L / 15.0);
  symAdd(Ke, 6, 3, 6, N * L / 30.0);
  symAdd(Ke, 6, 2, 3, N / 10.0);
  symAdd(Ke, 6, 2, 6, N / 10.0);
  symAdd(Ke, 6, 3, 5, -N / 10.0);
  symAdd(Ke, 6, 5, 6, -N / 10.0);
}

void BEAMK12(double EIz, double EIy, double EA, double GJ, double L, double N, int g, Mat12& Ke) {
  Ke.fill(0.0);
  const double p = EIz, q = EIy, a = EA, s = GJ;
  const double L2 = L * L, L3 = L2 * L;
  sym(Ke, 12, 1, 1, a / L);
  sym(Ke, 12, 7, 7, a / L);
  sym(Ke, 12, 1, 7, -a / L);
  sym(Ke, 12, 4, 4, s / L);
  sym(Ke, 12, 10, 10, s / L);
  sym(Ke, 12, 4, 10, -s / L);
  sym(Ke, 12, 2, 2, 12.0 * p / L3);
  sym(Ke, 12, 8, 8, 12.0 * p / L3);
  sym(Ke, 12, 2, 8, -12.0 * p / L3);
  sym(Ke, 12, 6, 6, 4.0 * p / L);
  sym(Ke, 12, 12, 12, 4.0 * p / L);
  sym(Ke, 12, 6, 12, 2.0 * p / L);
  sym(Ke, 12, 2, 6, -6.0 * p / L2);
  sym(Ke, 12, 2, 12, -6.0 * p / L2);
  sym(Ke, 12, 6, 8, 6.0 * p / L2);
  sym(Ke, 12, 8, 12, 6.0 * p / L2);
  sym(Ke, 12, 3, 3, 12.0 * q / L3);
  sym(Ke, 12, 9, 9, 12.0 * q / L3);
  sym(Ke, 12, 3, 9, -12.0 * q / L3);
  sym(Ke, 12, 5, 5, 4.0 * q / L);
  sym(Ke, 12, 11, 11, 4.0 * q / L);
  sym(Ke, 12, 5, 11, 2.0 * q / L);
  sym(Ke, 12, 3, 5, 6.0 * q / L2);
  sym(Ke, 12, 3, 11, 6.0 * q / L2);
  sym(Ke, 12, 5, 9, -6.0 * q / L2);
  sym(Ke, 12, 9, 11, -6.0 * q / L2);
  if (g != 1) return;
  for (int k : {2, 8, 3, 9}) symAdd(Ke, 12, k, k, -N / L);
  symAdd(Ke, 12, 2, 8, N / L);
  symAdd(Ke, 12, 3, 9, N / L);
  for (int k : {5, 6, 11, 12}) symAdd(Ke, 12, k, k, -2.0 * N * L / 15.0);
  symAdd(Ke, 12, 5, 11, N * L / 30.0);
  symAdd(Ke, 12, 6, 12, N * L / 30.0);
  symAdd(Ke, 12, 2, 6, N / 10.0);
  symAdd(Ke, 12, 2, 12, N / 10.0);
  symAdd(Ke, 12, 6, 8, -N / 10.0);
  symAdd(Ke, 12, 8, 12, -N / 10.0);
  symAdd(Ke, 12, 3, 5, -N / 10.0);
  symAdd(Ke, 12, 3, 11, -N / 10.0);
  symAdd(Ke, 12, 5, 9, N / 10.0);
  symAdd(Ke, 12, 9, 11, N / 10.0);
}

void CONDENSE(double* ke, double* kc, int n, int m, int& f) {
  f = 0;
  for (int k = 0; k < m * m; ++k) kc[k] = 0.0;
  for (int i = 1; i <= n - m; ++i) {
    const double piv = ke[ix(n, i, i)];
    if (piv == 0.0) {
      f = 1;
      return;
    }
    for (int r = i + 1; r <= n; ++r) {
      const double factor = -ke[ix(n, r, i)] / piv;
      for (int col = i; col <= n; ++col) ke[ix(n, r, col)] += factor * ke[ix(n, i, col)];
    }
  }
  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= m; ++i) kc[ix(m, i, j)] = ke[ix(n, n - m + i, n - m + j)];
}

LinPileInfo LINPILEK(const RunContext& c, int p, int g, Mat3& K) {
  LinPileInfo info;
  K.fill(0.0);
  const EntryGeom geo = entryGeom(c, p);
  if (!geo.ok) {
    info.badEntry = true;
    return info;
  }
  const auto ps = static_cast<std::size_t>(p);
  const PileTab& t = c.piles.PILETAB;
  const LinPileData& d = c.linpile;
  const int n = geo.n;
  const double N = d.LINAXFORCE[ps];
  auto ei = [&](int j) { return PSEIZ(c, p, geo.prop, eiPosition(c, p, j)); };

  Mat3 kc{};
  Mat6 ke{};
  for (int e = n; e >= 1; --e) {
    BEAMK6(0.5 * (ei(e) + ei(e + 1)), 1.0, geo.h, N, g, ke);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) ke[ix(6, i, j)] += kc[ix(3, i, j)];
    if (e == n) ke[ix(6, 2, 2)] += d.LINSPRING(p, n + 1);
    ke[ix(6, 5, 5)] += d.LINSPRING(p, e);
    int f = 0;
    CONDENSE(ke.data(), kc.data(), 6, 3, f);
    if (f != 0 && info.zeroPivotElement == 0) info.zeroPivotElement = e;
  }
  K = kc;
  K[ix(3, 1, 1)] = d.LINAXSTIFF[ps];
  connectHead(K, 3, t.CONNZ[ps], t.SPZ[ps], 2, 3, {1, 2});
  return info;
}

LinPileInfo LINPILEK3D(const RunContext& c, int p, int g, Mat6& K) {
  LinPileInfo info;
  K.fill(0.0);
  const EntryGeom geo = entryGeom(c, p);
  if (!geo.ok) {
    info.badEntry = true;
    return info;
  }
  const auto ps = static_cast<std::size_t>(p);
  const PileTab& t = c.piles.PILETAB;
  const LinPileData& d = c.linpile;
  const int n = geo.n;
  const double N = d.LINAXFORCE[ps];
  auto eiz = [&](int j) { return PSEIZ(c, p, geo.prop, eiPosition(c, p, j)); };
  auto eiy = [&](int j) { return PSEIY(c, p, geo.prop, eiPosition(c, p, j)); };

  Mat6 kc{};
  Mat12 ke{};
  for (int e = n; e >= 1; --e) {
    BEAMK12(0.5 * (eiz(e) + eiz(e + 1)), 0.5 * (eiy(e) + eiy(e + 1)), 1.0, 1.0, geo.h, N, g, ke);
    for (int j = 1; j <= 6; ++j)
      for (int i = 1; i <= 6; ++i) ke[ix(12, i, j)] += kc[ix(6, i, j)];
    if (e == n) {
      ke[ix(12, 2, 2)] += d.LINSPRING(p, n + 1);
      ke[ix(12, 3, 3)] += d.LINSPRING(p, n + 1);
    }
    ke[ix(12, 8, 8)] += d.LINSPRING(p, e);
    ke[ix(12, 9, 9)] += d.LINSPRING(p, e);
    int f = 0;
    CONDENSE(ke.data(), kc.data(), 12, 6, f);
    if (f != 0 && info.zeroPivotElement == 0) info.zeroPivotElement = e;
  }
  connectHead(kc, 6, t.CONNZ[ps], t.SPZ[ps], 2, 6, {1, 2, 3, 4, 5});
  connectHead(kc, 6, t.CONNY[ps], t.SPY[ps], 3, 5, {1, 2, 3, 4, 6});
  K = kc;
  K[ix(6, 1, 1)] = d.LINAXSTIFF[ps];
  K[ix(6, 4, 4)] = d.LINTORSTIFF[ps];
  return info;
}

}  // namespace kelmo
