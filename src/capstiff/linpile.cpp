// Linear pile-head stiffness: beam elements, condensation, plane and space
// head models.
#include "capstiff/linpile.h"

#include <cstddef>
#include <initializer_list>

#include "pile/llp3d.h"
#include "run/index.h"
#include "tables/section_lookup.h"
#include "run/tables.h"

namespace kelmo {
namespace {

// Position of (i, j) in an n x n matrix stored column by column.
inline std::size_t mx(int n, int i, int j) { return ix((j - 1) * n + (i - 1)); }

// Sets the symmetric pair (i, j), (j, i) of an n x n matrix.
template <class M>
void sym(M& a, int n, int i, int j, double v) {
  a[mx(n, i, j)] = v;
  a[mx(n, j, i)] = v;
}
template <class M>
void symAdd(M& a, int n, int i, int j, double v) {
  a[mx(n, i, j)] += v;
  if (i != j) a[mx(n, j, i)] += v;
}

// An axial (or twist) bar of stiffness k between freedoms i and j.
template <class M>
void bar(M& a, int n, int i, int j, double k) {
  sym(a, n, i, i, k);
  sym(a, n, j, j, k);
  sym(a, n, i, j, -k);
}

// The bending terms of one plane of an element of length L and bending
// stiffness A: lateral freedom l1 and rotation r1 of the lower node, l2 and
// r2 of the upper. sg is the sense of the rotation against the lateral
// freedom (+1 for the plane of the moment about z, -1 for that about y).
template <class M>
void bendingTerms(M& a, int n, int l1, int r1, int l2, int r2, double A, double L, double sg) {
  const double L2 = L * L, L3 = L2 * L;
  bar(a, n, l1, l2, 12.0 * A / L3);
  sym(a, n, r1, r1, 4.0 * A / L);
  sym(a, n, r2, r2, 4.0 * A / L);
  sym(a, n, r1, r2, 2.0 * A / L);
  const double c = 6.0 * A / L2;
  sym(a, n, l1, r1, -sg * c);
  sym(a, n, l1, r2, -sg * c);
  sym(a, n, r1, l2, sg * c);
  sym(a, n, l2, r2, sg * c);
}

// The axial-force terms of the same plane for the axial force N (positive
// in compression).
template <class M>
void axialForceTerms(M& a, int n, int l1, int r1, int l2, int r2, double N, double L, double sg) {
  symAdd(a, n, l1, l1, -N / L);
  symAdd(a, n, l2, l2, -N / L);
  symAdd(a, n, l1, l2, N / L);
  symAdd(a, n, r1, r1, -2.0 * N * L / 15.0);
  symAdd(a, n, r2, r2, -2.0 * N * L / 15.0);
  symAdd(a, n, r1, r2, N * L / 30.0);
  const double c = N / 10.0;
  symAdd(a, n, l1, r1, sg * c);
  symAdd(a, n, l1, r2, sg * c);
  symAdd(a, n, r1, l2, -sg * c);
  symAdd(a, n, l2, r2, -sg * c);
}

// The node geometry and data of one entry, or nothing usable.
struct EntryGeom {
  int prop = 0;
  int n = 0;
  double h = 0.0;
  double N = 0.0;  // axial force of the axial-force terms (LINAXFORCE)
  bool ok = false;
};

EntryGeom entryGeom(const RunContext& c, int p) {
  EntryGeom g;
  if (p < 1 || p > c.entries()) return g;
  g.prop = c.piles.PILETAB.PROPNO[ix(p)];
  if (g.prop < 1 || g.prop > PileProps::kProps) return g;
  g.n = c.piles.PILEPROPS.NINC[ix(g.prop)];
  g.h = c.piles.PILEPROPS.INCLEN[ix(g.prop)];
  g.ok = g.n >= 1 && g.n + 1 <= NodeTable::kRows;
  if (g.ok) g.N = c.linpile.LINAXFORCE[ix(p)];
  return g;
}

// Position along the axis of the node whose section bending entry j takes:
// node max(1, j-1), one node up.
inline double eiPosition(const RunContext& c, int p, int j) {
  return c.piles.NODEALONG(p, j > 1 ? j - 1 : 1);
}

using SectionLookup = double (*)(const PileTables&, int, int, double);

// Bending stiffness of element e (upper node e): the mean of the section
// values (PSEIZ or PSEIY) that its two nodes take.
double elementEI(const RunContext& c, int p, const EntryGeom& geo, int e, SectionLookup ei) {
  return 0.5 * (ei(c.piles, p, geo.prop, eiPosition(c, p, e)) + ei(c.piles, p, geo.prop, eiPosition(c, p, e + 1)));
}

// The pinned-head release of rotation r in an n x n head matrix: the other
// freedoms take the static condensation of r (K(i,j) -= K(i,r) K(r,j) /
// K(r,r)); then row and column r are zero. A zero K(r,r) has nothing to
// release (its row and column carry no stiffness to condense): no correction.
template <class M>
void releaseRotation(M& K, int n, int r, std::initializer_list<int> others) {
  const double krr = K[mx(n, r, r)];
  if (krr != 0.0) {
    for (int i : others)
      for (int j : others) K[mx(n, i, j)] -= K[mx(n, i, r)] * K[mx(n, r, j)] / krr;
  }
  for (int k = 1; k <= n; ++k) {
    K[mx(n, r, k)] = 0.0;
    K[mx(n, k, r)] = 0.0;
  }
}

// A rotational spring S in series with the head rotation r (lateral
// freedom l): q = 1 + K(r,r)/S.
template <class M>
void springRotation(M& K, int n, int l, int r, double S) {
  const double q = 1.0 + K[mx(n, r, r)] / S;
  K[mx(n, l, l)] -= K[mx(n, l, r)] * K[mx(n, r, l)] / (q * S);
  K[mx(n, l, r)] /= q;
  K[mx(n, r, l)] /= q;
  K[mx(n, r, r)] /= q;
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
  bar(Ke, 6, 1, 4, EA / L);
  bendingTerms(Ke, 6, 2, 3, 5, 6, EI, L, 1.0);
  if (g != 1) return;
  axialForceTerms(Ke, 6, 2, 3, 5, 6, N, L, 1.0);
}

void BEAMK12(double EIz, double EIy, double EA, double GJ, double L, double N, int g, Mat12& Ke) {
  Ke.fill(0.0);
  bar(Ke, 12, 1, 7, EA / L);
  bar(Ke, 12, 4, 10, GJ / L);
  bendingTerms(Ke, 12, 2, 6, 8, 12, EIz, L, 1.0);
  bendingTerms(Ke, 12, 3, 5, 9, 11, EIy, L, -1.0);
  if (g != 1) return;
  axialForceTerms(Ke, 12, 2, 6, 8, 12, N, L, 1.0);
  axialForceTerms(Ke, 12, 3, 5, 9, 11, N, L, -1.0);
}

void CONDENSE(double* ke, double* kc, int n, int m, int& f) {
  f = 0;
  for (int k = 0; k < m * m; ++k) kc[k] = 0.0;
  for (int i = 1; i <= n - m; ++i) {
    const double piv = ke[mx(n, i, i)];
    if (piv == 0.0) {
      f = 1;
      return;
    }
    for (int r = i + 1; r <= n; ++r) {
      const double factor = -ke[mx(n, r, i)] / piv;
      for (int col = i; col <= n; ++col) ke[mx(n, r, col)] += factor * ke[mx(n, i, col)];
    }
  }
  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= m; ++i) kc[mx(m, i, j)] = ke[mx(n, n - m + i, n - m + j)];
}

namespace {

// The elements of entry p condensed from the tip up onto the head node into
// K (M freedoms a node, `lateral` the lateral ones), or K zero and badEntry
// for an entry without usable node data. Element e (upper node e), built by
// element(geo, e, ke), takes on its lower node the condensed matrix of the
// elements below and on the lateral freedoms of its upper node the spring
// of node e from the entry's column of the spring table (PILECOLUMN; the tip
// element also the spring of node n+1 on its lower node). The
// first element whose condensation meets an exactly zero pivot goes into the
// result; it hands a zero matrix up.
template <int M, class Element>
LinPileInfo condensedHead(const RunContext& c, int p, std::initializer_list<int> lateral,
                          std::array<double, M * M>& K, Element element) {
  constexpr int E = 2 * M;
  LinPileInfo info;
  K.fill(0.0);
  const EntryGeom geo = entryGeom(c, p);
  if (!geo.ok) {
    info.badEntry = true;
    return info;
  }
  std::array<double, NodeTable::kRows> spring{};
  if (PILECOLUMN(c.piles, c.linpile, p, spring) != geo.n + 1) {
    info.badEntry = true;
    return info;
  }
  std::array<double, E * E> ke{};
  for (int e = geo.n; e >= 1; --e) {
    element(geo, e, ke);
    for (int j = 1; j <= M; ++j)
      for (int i = 1; i <= M; ++i) ke[mx(E, i, j)] += K[mx(M, i, j)];
    if (e == geo.n)
      for (int l : lateral) ke[mx(E, l, l)] += at1(spring, geo.n + 1);
    for (int l : lateral) ke[mx(E, M + l, M + l)] += at1(spring, e);
    int f = 0;
    CONDENSE(ke.data(), K.data(), E, M, f);
    if (f != 0 && info.zeroPivotElement == 0) info.zeroPivotElement = e;
  }
  return info;
}

}  // namespace

LinPileInfo LINPILEK(const RunContext& c, int p, int g, Mat3& K) {
  const LinPileInfo info = condensedHead<3>(c, p, {2}, K, [&](const EntryGeom& geo, int e, Mat6& ke) {
    BEAMK6(elementEI(c, p, geo, e, PSEIZ), 1.0, geo.h, geo.N, g, ke);
  });
  if (info.badEntry) return info;
  const auto ps = ix(p);
  const PileTab& t = c.piles.PILETAB;
  K[mx(3, 1, 1)] = c.linpile.LINAXSTIFF[ps];
  connectHead(K, 3, t.CONNZ[ps], t.SPZ[ps], 2, 3, {1, 2});
  return info;
}

LinPileInfo LINPILEK3D(const RunContext& c, int p, int g, Mat6& K) {
  const LinPileInfo info = condensedHead<6>(c, p, {2, 3}, K, [&](const EntryGeom& geo, int e, Mat12& ke) {
    BEAMK12(elementEI(c, p, geo, e, PSEIZ), elementEI(c, p, geo, e, PSEIY), 1.0, 1.0, geo.h, geo.N, g, ke);
  });
  if (info.badEntry) return info;
  const auto ps = ix(p);
  const PileTab& t = c.piles.PILETAB;
  connectHead(K, 6, t.CONNZ[ps], t.SPZ[ps], 2, 6, {1, 2, 3, 4, 5});
  connectHead(K, 6, t.CONNY[ps], t.SPY[ps], 3, 5, {1, 2, 3, 4, 6});
  K[mx(6, 1, 1)] = c.linpile.LINAXSTIFF[ps];
  K[mx(6, 4, 4)] = c.linpile.LINTORSTIFF[ps];
  return info;
}

}  // namespace kelmo
