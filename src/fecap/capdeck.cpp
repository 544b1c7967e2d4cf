#include "fecap/capdeck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

#include "platform/platform.h"
#include "fecap/deck.h"
#include "fecap/model.h"
#include "run/ownfiles.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/tables.h"

namespace kelmo::fecap {

namespace {

constexpr double kHalfRoot2 = 0.7071067811865476;

bool isDigitAt(const std::string& s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// An E13.5 value of three exponent digits renders without its letter
// ("0.10000-149"), which a free-form reader refuses. It is written with the
// letter in the same 11 characters instead, its optional leading zero
// dropped (".10000E-149"), so the field keeps its width, its separating
// blank and its five digits; every other field is left as rendered.
std::string letteredExponents(std::string r) {
  constexpr std::size_t kLen = 11;  // 0.ddddd±ddd
  for (std::size_t i = 0; i + kLen <= r.size(); ++i) {
    if (r[i] != '0' || r[i + 1] != '.' || (i > 0 && r[i - 1] != ' ' && r[i - 1] != '-')) continue;
    bool form = r[i + 7] == '+' || r[i + 7] == '-';
    for (std::size_t k : {2, 3, 4, 5, 6, 8, 9, 10}) form = form && isDigitAt(r, i + k);
    if (!form || (i + kLen < r.size() && r[i + kLen] != ' ')) continue;
    r.erase(i, 1);
    r.insert(i + 6, 1, 'E');
    i += kLen - 1;
  }
  return r;
}

void add(std::string& out, const Format& f, std::initializer_list<FmtArg> args) {
  for (const auto& r : f.render(args).records) out += letteredExponents(r) + "\n";
}
void addList(std::string& out, std::initializer_list<FmtArg> args) { out += listDirected(args) + "\n"; }

// F10.4 shows a positive step below 0.00005 as 0, which the model rejects.
double stepShown(double v) { return v > 0.0 && v < 0.00005 ? 0.0001 : v; }

// Model load values T (F1, F2, F3, 0, F5, F6): (F3, F2, -F1, -F5, F6, 0).
// (0 - x, so that a zero stays +0 in the deck.)
std::array<double, 6> toModel(const std::array<double, 6>& f) { return {f[2], f[1], 0.0 - f[0], 0.0 - f[4], f[5], 0.0}; }

}  // namespace

CapDeckInput capDeckInput(const RunContext& c, const std::array<double, 6>& eqload, double inputWidth) {
  CapDeckInput in;
  const FeCapOpt& o = c.input.FECAPOPT;
  in.load = eqload;
  in.P1 = o.P1, in.P2 = o.P2;
  in.NX = o.NX, in.NY = o.NY;
  in.E = o.E, in.nu = o.NU;
  in.length = c.solv.CAPLENGTH, in.width = inputWidth, in.thickness = c.solv.CAPTHICK;
  in.firstStep = c.solv.FIRSTSTEP, in.minStep = c.solv.MINSTEP;
  in.maxIter = c.solv.CAPITER, in.tol = c.solv.CAPTOL;
  const PileTab& t = c.piles.PILETAB;
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const auto i = ix(p);
    in.piles.push_back({t.CORX[i], t.CORY[i], t.CORZ[i], t.ALPHA[i], t.BETA[i], t.ANGLE0[i], t.CONNZ[i]});
  }
  return in;
}

CapMesh capMesh(const CapDeckInput& in) {
  CapMesh m;
  const int nx = in.NX, ny = in.NY;
  const double dx = in.length / (2.0 * nx), dy = -in.width / (2.0 * ny);
  const double x0 = in.P1 - in.length / 2.0, y0 = in.width / 2.0 - in.P2;
  for (int r = 1; r <= ny + 1; ++r) {
    for (int i = 0; i <= 2 * nx; ++i) m.xy.push_back({x0 + i * dx, y0 + 2 * (r - 1) * dy});
    if (r <= ny)
      for (int i = 0; i <= nx; ++i) m.xy.push_back({x0 + 2 * i * dx, y0 + (2 * r - 1) * dy});
  }
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const int B = 1 + (j - 1) * (3 * nx + 2), M = B + 2 * nx + 1, T = B + 3 * nx + 2;
      const int a = B + 2 * (i - 1), b = a + 2, e = a + 1;
      const int d = T + 2 * (i - 1), c = d + 2, g = d + 1;
      const int h = M + (i - 1), f = h + 1;
      m.elems.push_back({a, b, c, d, e, f, g, h});
    }
  return m;
}

std::vector<CapPointLoad> capLoads(const CapDeckInput& in) {
  const auto& F = in.load;
  std::vector<CapPointLoad> out;
  out.push_back({0.0, 0.0, {F[0], F[1], F[2], 0.0, F[4], F[5]}});
  if (std::fabs(F[3]) > f32(1e-10)) {
    const double r = torsionRingRadius(in.length, in.width, in.thickness);
    const double f = F[3] / (8.0 * r);  // eight forces of moment r f each about X
    const double fs = kHalfRoot2 * f;
    const double force[8][2] = {{0, f}, {-f, 0}, {0, -f}, {f, 0}, {-fs, fs}, {-fs, -fs}, {fs, -fs}, {fs, fs}};
    const auto points = torsionRingPoints(r);
    for (std::size_t k = 0; k < points.size(); ++k)
      out.push_back({points[k][0], points[k][1], {0.0, force[k][0], force[k][1], 0.0, 0.0, 0.0}});
  }
  return out;
}

namespace {

// The thickness and the load values beyond what the model's reader takes
// (deck.h): the input bounds the values it reads, not the load of a case as
// the analysis sums it (forces times lever arms and factors), nor the
// thickness once converted to the deck's unit.
std::string deckValueFailure(const CapDeckInput& in, const std::string& unit) {
  std::ostringstream m;
  m.imbue(std::locale::classic());  // the C locale's digits whatever the host's global locale
  m.precision(6);
  const double thickBound = inbound::limit(kDeckThickness), loadBound = inbound::limit(kDeckLoad);
  auto refused = [](double v, inbound::Kind k) { return !std::isfinite(v) || !inbound::refusal(deckReal(v), k).empty(); };
  if (refused(in.thickness, kDeckThickness)) {
    m << "flexible-cap deck: the cap thickness of " << in.thickness << " " << unit
      << " lies beyond what the cap model's deck takes (" << thickBound << " " << unit << ")";
    return m.str();
  }
  for (const CapPointLoad& l : capLoads(in))
    for (double v : l.v)
      if (refused(v, kDeckLoad)) {
        m << "flexible-cap deck: the load of the case puts a load value of " << v << " at " << l.c2 << ", " << l.c3
          << " " << unit << " on the cap model, beyond what its deck takes (" << loadBound << " in magnitude)";
        return m.str();
      }
  return {};
}

}  // namespace

std::string deckRangeFailure(const CapDeckInput& in, const std::string& unit) {
  std::ostringstream m;
  m.imbue(std::locale::classic());
  m.precision(6);
  const std::string range = "; the cap model's files carry coordinates from -9999.9999 to 99999.9999 " + unit;
  for (const auto& p : capMesh(in).xy)
    for (double v : p)
      if (!coordCarried(v)) {
        m << "flexible-cap deck: the cap of length " << in.length << ", width " << in.width << " and position "
          << in.P1 << ", " << in.P2 << " " << unit << " puts a mesh node at " << v << " " << unit << range;
        return m.str();
      }
  for (std::size_t k = 0; k < in.piles.size(); ++k) {
    const CapDeckPile& q = in.piles[k];
    if (!coordCarried(deckReal(q.Y)) || !coordCarried(deckReal(q.Z))) {
      m << "flexible-cap deck: the head of pile " << k + 1 << " at Y = " << q.Y << ", Z = " << q.Z << " " << unit
        << range;
      return m.str();
    }
  }
  for (const CapPointLoad& l : capLoads(in))
    if (!coordCarried(deckReal(l.c2)) || !coordCarried(deckReal(l.c3))) {
      m << "flexible-cap deck: the torsion ring of radius " << torsionRingRadius(in.length, in.width, in.thickness) << " "
        << unit << " (the least of the cap's length, width and thickness) puts a load point at " << l.c2 << ", "
        << l.c3 << " " << unit << range;
      return m.str();
    }
  return deckValueFailure(in, unit);
}

CapDecks CAPDECK(const CapDeckInput& in) {
  static const Format i20("(20I8)");
  static const Format time("(4F10.4,I10,E13.5)");
  static const Format node("(2I8,2F12.4)");
  static const Format mat("(I8,3E13.5)");
  static const Format e10("(10E13.5)");
  static const Format e8("(8E13.5)");
  static const Format kElem("('*',20I8)");
  static const Format kNode("('*',I8,3F12.4)");
  static const Format kMat("('*','    ALL',3E13.5)");
  static const Format kE10("('*',10E13.5)");

  const CapMesh mesh = capMesh(in);
  const std::vector<CapPointLoad> loads = capLoads(in);
  const int npoin = static_cast<int>(mesh.xy.size()), nelem = static_cast<int>(mesh.elems.size());
  const int npiles = static_cast<int>(in.piles.size()), nc = static_cast<int>(loads.size());
  const double dt = stepShown(in.firstStep), dtmin = stepShown(in.minStep);

  struct PileRec {
    double d1, d2, d3, flag;
  };
  std::vector<PileRec> prec;
  for (const CapDeckPile& p : in.piles) {
    auto cut = [](double v) { return v < f32(1e-10) ? 0.0 : v; };
    prec.push_back({cut(std::fabs(std::cos(p.alpha))), cut(std::fabs(std::cos(p.phi) * std::cos(p.beta))),
                    cut(std::fabs(std::sin(p.phi) * std::cos(p.beta))), p.connZZ == 1 ? 0.0 : 1.0});
  }

  CapDecks out;
  // Numeric deck, in the reader's layout and model axes.
  std::string& n = out.numeric;
  addList(n, {"TEST OF KELMO5_FC"});
  add(n, i20, {npoin, nelem, 1, 8, 2, 0, 0, 0, 0, 0, nc, 0, 0, 0, npiles, 1});
  add(n, time, {dt, 0.0, 1.0, dtmin, in.maxIter, in.tol});
  for (int e = 0; e < nelem; ++e) {
    const auto& c = mesh.elems[ix(e)];
    add(n, i20, {e + 1, e + 1, 1, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
  }
  for (int k = 0; k < npoin; ++k) {
    const auto& p = mesh.xy[ix(k)];
    add(n, node, {k + 1, k + 1, deckNodeCoord(p[1]), deckNodeCoord(p[0])});  // model x = the width direction (Z), y = the length (Y)
  }
  add(n, mat, {1, deckReal(in.E), deckReal(in.nu), deckReal(in.thickness)});
  for (const CapPointLoad& l : loads) {
    const auto v = toModel(l.v);
    add(n, e8, {deckReal(l.c3), deckReal(l.c2), v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  for (int p = 0; p < npiles; ++p) {
    const CapDeckPile& q = in.piles[ix(p)];
    const PileRec& r = prec[ix(p)];
    add(n, e10, {deckReal(q.Z), deckReal(q.Y), deckReal(q.X), r.d1, r.d2, r.d3, r.flag, r.flag, r.flag});
  }

  // Keyword deck, global values.
  std::string& k = out.keyword;
  for (const char* s : {"KELMO5_FC", "TITLE", "TEST OF KELMO5_FC", "ELEMENT_DATA", "QUAD8  REDUCED_INTEGRATION"})
    addList(k, {s});
  for (int e = 0; e < nelem; ++e) {
    const auto& c = mesh.elems[ix(e)];
    add(k, kElem, {e + 1, 1, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
  }
  addList(k, {"END_ELEMENT_DATA"});
  addList(k, {"NODE_DATA"});
  for (int i = 0; i < npoin; ++i) {
    const auto& p = mesh.xy[ix(i)];
    add(k, kNode, {i + 1, 0.0, p[0], p[1]});
  }
  addList(k, {"END_NODE_DATA"});
  addList(k, {"MATERIAL_DATA"});
  add(k, kMat, {in.E, in.nu, in.thickness});
  addList(k, {"END_MATERIAL_DATA"});
  addList(k, {"CONCENTRATED_LOAD_DATA"});
  for (const CapPointLoad& l : loads)
    add(k, kE10, {0.0, l.c2, l.c3, l.v[0], l.v[1], l.v[2], l.v[3], l.v[4], l.v[5]});
  addList(k, {"END_CONCENTRATED_LOAD_DATA"});
  addList(k, {"TOTAL_CONCENTRATED_STIFFNESS_DATA"});
  for (int p = 0; p < npiles; ++p) {
    const CapDeckPile& q = in.piles[ix(p)];
    const PileRec& r = prec[ix(p)];
    add(k, kE10, {q.X, q.Y, q.Z, r.d1, r.d2, r.d3, r.flag, r.flag, r.flag});
  }
  addList(k, {"END_TOTAL_CONCENTRATED_STIFFNESS_DATA"});
  addList(k, {"TIME_STEPPING_DATA"});
  add(k, time, {dt, 0.0, 1.0, dtmin, in.maxIter, in.tol});
  addList(k, {"END_TIME_STEPPING_DATA"});
  addList(k, {"END_DATA"});
  return out;
}

namespace {
// A deck or kslab.dat that cannot be written (a full disk, a folder or a
// read-only file in its place) leaves the model's input cut or stale: the
// run ends as on any failed write.
void writeText(const std::string& path, const std::string& text) {
  if (ownfiles::writeProtected(path))
    throw RunAbort(kStatusWriteFailed, "cannot write the cap model file '" + path + "': " + ownfiles::kWriteProtected);
  if (const int err = ownfiles::replaceShared(path); err != 0)
    throw RunAbort(kStatusWriteFailed, "cannot write the cap model file '" + path + "': " + ownfiles::errorText(err));
  // A text file of the platform: CR LF line ends on Windows.
  std::ofstream out(platform::nativePath(path), std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw RunAbort(kStatusWriteFailed, "cannot write the cap model file '" + path + "'");
}
}  // namespace

void SLABFILES(const std::string& dir) {
  std::string text;
  for (const char* name : {kKeyDeckFile, kDeckFile, kListingFile, kResultFile, kStepLogFile}) {
    std::string line(name);  // (A75) of a 75-character name: padded on the right
    line.resize(75, ' ');
    text += line + "\n";
  }
  writeText(platform::pathText(platform::nativePath(dir) / capfiles::kHandOver), text);
}

void writeCapDecks(const std::string& dir, const CapDecks& decks) {
  SLABFILES(dir);
  writeText(platform::pathText(platform::nativePath(dir) / kDeckFile), decks.numeric);
  writeText(platform::pathText(platform::nativePath(dir) / kKeyDeckFile), decks.keyword);
}

}  // namespace kelmo::fecap
