// Small cap-model decks built in code, run through SLABRUN in a temporary
// folder, and readers of the model's listing, result file and trace.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fecap/slabrun.h"
#include "run/run_fixture.h"

namespace kelmo::test {

// An 8-node (or 4- or 9-node) mesh of the rectangle [x0, x1] x [y0, y1],
// corners counter-clockwise. Node rows alternate: corner rows of 2 nx + 1
// nodes and mid rows of nx + 1 nodes (8-node) or 2 nx + 1 (9-node, with the
// centres); a 4-node mesh has corner rows of nx + 1 only.
// `move` may shift node positions (patch tests).
struct Mesh {
  std::vector<std::array<double, 2>> xy;
  std::vector<std::vector<int>> elems;  // 1-based node numbers in the element's local order

  static Mesh rect(int nx, int ny, double x0, double x1, double y0, double y1, int nnode = 8,
                   const std::function<std::array<double, 2>(double, double)>& move = nullptr) {
    Mesh m;
    const double dx = (x1 - x0) / nx, dy = (y1 - y0) / ny;
    auto put = [&](double x, double y) {
      m.xy.push_back(move ? move(x, y) : std::array<double, 2>{x, y});
      return static_cast<int>(m.xy.size());
    };
    std::vector<std::vector<int>> corner(static_cast<std::size_t>(ny + 1)), mid(static_cast<std::size_t>(ny));
    for (int j = 0; j <= ny; ++j) {
      const double y = y0 + j * dy;
      if (nnode == 4) {
        for (int i = 0; i <= nx; ++i) corner[j].push_back(put(x0 + i * dx, y));
        continue;
      }
      for (int i = 0; i <= 2 * nx; ++i) corner[j].push_back(put(x0 + i * dx / 2, y));
      if (j < ny)
        for (int i = 0; i <= (nnode == 9 ? 2 * nx : nx); ++i)
          mid[j].push_back(put(x0 + i * dx / (nnode == 9 ? 2 : 1), y + dy / 2));
    }
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if (nnode == 4) {
          m.elems.push_back({corner[j][i], corner[j][i + 1], corner[j + 1][i + 1], corner[j + 1][i]});
          continue;
        }
        const auto& b = corner[j];
        const auto& t = corner[j + 1];
        if (nnode == 9) {
          const auto& c = mid[j];
          m.elems.push_back({b[2 * i], b[2 * i + 2], t[2 * i + 2], t[2 * i], b[2 * i + 1], c[2 * i + 2], t[2 * i + 1],
                             c[2 * i], c[2 * i + 1]});
          continue;
        }
        m.elems.push_back({b[2 * i], b[2 * i + 2], t[2 * i + 2], t[2 * i], b[2 * i + 1], mid[j][i + 1], t[2 * i + 1],
                           mid[j][i]});
      }
    return m;
  }
  // Moves the corner nodes and puts every mid-side node back at the middle of
  // its (straight) side and every centre node at the mean of its corners.
  void moveCorners(const std::function<std::array<double, 2>(double, double)>& f) {
    std::vector<char> corner(xy.size(), 0);
    for (const auto& e : elems)
      for (int n = 0; n < 4; ++n) corner[static_cast<std::size_t>(e[n] - 1)] = 1;
    for (std::size_t k = 0; k < xy.size(); ++k)
      if (corner[k]) xy[k] = f(xy[k][0], xy[k][1]);
    if (nnode() < 8) return;
    for (const auto& e : elems)
      for (int n = 0; n < 4; ++n) {
        const auto& a = xy[static_cast<std::size_t>(e[n] - 1)];
        const auto& b = xy[static_cast<std::size_t>(e[(n + 1) % 4] - 1)];
        xy[static_cast<std::size_t>(e[n + 4] - 1)] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
      }
    if (nnode() < 9) return;
    for (const auto& e : elems) {
      std::array<double, 2> c{0, 0};
      for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 2; ++i) c[static_cast<std::size_t>(i)] += xy[static_cast<std::size_t>(e[n] - 1)][static_cast<std::size_t>(i)] / 4;
      xy[static_cast<std::size_t>(e[8] - 1)] = c;
    }
  }
  int npoin() const { return static_cast<int>(xy.size()); }
  int nelem() const { return static_cast<int>(elems.size()); }
  int nnode() const { return static_cast<int>(elems.front().size()); }
  // Node nearest to (x, y).
  int nodeAt(double x, double y) const {
    int best = 1;
    double bd = 1e300;
    for (int k = 0; k < npoin(); ++k) {
      const double d = (xy[k][0] - x) * (xy[k][0] - x) + (xy[k][1] - y) * (xy[k][1] - y);
      if (d < bd) bd = d, best = k + 1;
    }
    return best;
  }
  std::vector<int> nodesWhere(const std::function<bool(double, double)>& pred) const {
    std::vector<int> out;
    for (int k = 0; k < npoin(); ++k)
      if (pred(xy[k][0], xy[k][1])) out.push_back(k + 1);
    return out;
  }
};

// The records of a deck; counts are taken from the record lists.
struct DeckSpec {
  Mesh mesh;
  int ngaus = 2;
  double dt = 1.0, tini = 0.0, tend = 1.0, dtmin = 0.1;
  int maxiter = 10;
  double E = 1e6, nu = 0.0, t = 0.5;
  std::vector<std::string> restraints, nodalLoads, nodalStiff, distLoads, distStiff, concLoads, concStiff,
      edgeLoads, edgeStiff, pilePts;
  int pilesw = 0;

  static std::string vals(std::initializer_list<double> v) {
    std::ostringstream s;
    s.precision(17);
    for (double x : v) s << ' ' << x;
    return s.str();
  }
  void fix(int node, const std::string& codes, std::array<double, 6> v = {}) {
    std::ostringstream s;
    s.precision(17);
    s << node;
    for (char ch : codes) s << ' ' << ch;
    for (double x : v) s << ' ' << x;
    restraints.push_back(s.str());
  }

  std::string text() const {
    std::ostringstream s;
    s.precision(17);
    s << "CAP MODEL TEST DECK\n";
    s << mesh.npoin() << ' ' << mesh.nelem() << " 1 " << mesh.nnode() << ' ' << ngaus << ' ' << restraints.size() << ' '
      << nodalLoads.size() << ' ' << nodalStiff.size() << ' ' << distLoads.size() << ' ' << distStiff.size() << ' '
      << concLoads.size() << ' ' << concStiff.size() << ' ' << edgeLoads.size() << ' ' << edgeStiff.size() << ' '
      << pilePts.size() << ' ' << pilesw << "\n";
    s << dt << ' ' << tini << ' ' << tend << ' ' << dtmin << ' ' << maxiter << " 0.001\n";
    for (int e = 0; e < mesh.nelem(); ++e) {
      s << e + 1 << ' ' << e + 1 << " 1";
      for (int n : mesh.elems[static_cast<std::size_t>(e)]) s << ' ' << n;
      s << "\n";
    }
    for (int k = 0; k < mesh.npoin(); ++k) s << k + 1 << ' ' << k + 1 << ' ' << mesh.xy[k][0] << ' ' << mesh.xy[k][1] << "\n";
    for (const auto& r : restraints) s << r << "\n";
    s << "1 " << E << ' ' << nu << ' ' << t << "\n";
    for (const auto* sec : {&nodalLoads, &nodalStiff, &distLoads, &distStiff, &concLoads, &concStiff, &edgeLoads,
                            &edgeStiff, &pilePts})
      for (const auto& r : *sec) s << r << "\n";
    return s.str();
  }
};

// A deck on `mesh` with every freedom of the nodes on x = 0 fixed.
inline DeckSpec clampedAtXZero(const Mesh& mesh) {
  DeckSpec d;
  d.mesh = mesh;
  for (int n : d.mesh.nodesWhere([](double x, double) { return x == 0.0; })) d.fix(n, "111111");
  return d;
}

// One model run in a temporary folder.
struct ModelRun {
  TempRun t;
  fecap::SlabRunResult res;
  std::ostringstream err;

  void writeDeck(const std::string& deck) {
    t.writeFile("kslab.dat",
                "fecap-key.dat\nfecap-deck.dat\nfecap-listing.out\nfecap-result.out\nfecap-steps.out\n");
    t.writeFile("fecap-deck.dat", deck);
  }
  fecap::SlabRunResult run(const std::string& deck, fecap::PileSprings* piles = nullptr) {
    writeDeck(deck);
    res = fecap::SLABRUN(t.dir().string(), piles, &err);
    return res;
  }
  std::string file(const std::string& name) const { return t.readName(name); }
  std::string listing() const { return file("fecap-listing.out"); }
  std::string steplog() const { return file("fecap-steps.out"); }
  std::string trace() const { return file("fecap-trace.out"); }
  std::string result() const { return file("fecap-result.out"); }

  // The displacements (or reactions) of the last step in the listing, by node.
  std::map<int, std::array<double, 6>> lastBlock(const std::string& heading = "DISPLACEMENTS") const {
    const std::string text = listing();
    const std::size_t at = text.rfind("     " + heading);
    std::map<int, std::array<double, 6>> out;
    if (at == std::string::npos) return out;
    std::istringstream in(text.substr(at));
    std::string line;
    std::getline(in, line);  // heading
    std::getline(in, line);  // blank
    std::getline(in, line);  // column heading
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      int k;
      std::array<double, 6> v;
      if (!(ls >> k >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])) break;
      out[k] = v;
    }
    return out;
  }
  // The values of the trace lines starting with `tag`, in order.
  std::vector<std::vector<double>> traceLines(const std::string& tag) const {
    std::vector<std::vector<double>> out;
    std::istringstream in(trace());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(tag, 0) != 0) continue;
      std::istringstream ls(line.substr(tag.size()));
      std::vector<double> v;
      double x;
      while (ls >> x) v.push_back(x);
      out.push_back(v);
    }
    return out;
  }
};

}  // namespace kelmo::test
