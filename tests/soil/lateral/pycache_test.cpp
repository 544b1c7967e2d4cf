// The node cache of the p-y dispatcher: a pile solved call after call with
// the cache gives the very bits it gives without one, for every criterion
// code, while the deflections, the loading, the multipliers, the soil
// movement, the reduction factors and the cap words change between calls; a
// call that fails keeps nothing, so its warning comes again; a lateral pile
// solution on a scratch that served other piles and cases is that of a fresh
// scratch.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pile/llp3d.h"
#include "soil/lateral/py_cache.h"
#include "soil/lateral/py_hand.h"
#include "soil/lateral/userpy.h"

namespace kelmo::test {
namespace {

constexpr int kRecResults = 7;  // unit 16 in the run-file list

// Soil values of the layers of the code under test.
struct Soil {
  int code;
  double c, gam, e50, prm, k, phi, er;
};

void PrintTo(const Soil& s, std::ostream* os) { *os << "code " << s.code; }

const std::vector<Soil> kSoils = {
    {0, 3.0, 0.03, 0.01, 0.0, 0.0, 0.0, 0.0},        // outside the table: soft clay
    {1, 3.0, 0.03, 0.0, 0.0, 0.0, 0.0, 0.0},         // soft clay, default eps50
    {2, 15.0, 0.04, 0.005, 0.0, 0.0, 0.0, 0.0},      // stiff clay with free water, default k
    {3, 15.0, 0.04, 0.0, 0.0, 0.0, 0.0, 0.0},        // stiff clay without free water
    {4, 0.0, 0.036, 0.0, 0.0, 0.0, 0.6, 0.0},        // sand, default k
    {5, 0.0, 0.03, 0.0, 0.0, 0.0, 0.0, 0.0},         // user curves
    {6, 500.0, 0.04, 0.0, 0.0, 0.0, 0.0, 0.0},       // vuggy limestone
    {7, 2.0, 0.035, 0.0, 0.0, 0.0, 0.5, 0.0},        // silt, default k
    {8, 0.0, 0.036, 0.0, 0.0, 100.0, 0.6, 0.0},      // API sand
    {9, 800.0, 0.04, 0.0005, 60.0, 0.0, 0.0, 5e4},   // weak rock
    {10, 15.0, 0.04, 0.005, 0.0, 800.0, 0.0, 0.0},   // stiff clay with k
    {11, 0.0, 0.03, 0.0, 0.0, 0.0, 0.0, 0.0},        // liquefied sand
    {12, 5.0, 0.03, 0.0, 0.0, 200.0, 0.0, 0.0},      // elastic subgrade
    {13, 3.0, 0.03, 0.01, 0.4, 0.0, 0.0, 0.0},       // soft clay with J
    {14, 3.0, 0.03, 0.01, 0.4, 300.0, 0.0, 0.0},     // modified soft clay with k
};

// Inch/pound: pile of 300 in in 30 increments, b = 18 in, head at X = 0, the
// ground 15 in below it. Layers: the code under test from X = -10 to 60, soft
// clay to 120, the code under test again to 500 (so that its first layer, a
// layer below another code and the shared boundary nodes all run). Entry 1
// names user set 1 for the layers of code 5.
struct CachePile : PyHand {
  explicit CachePile(const Soil& s) {
    const PyLayer own{.code = s.code, .c = s.c, .gam = s.gam, .e50 = s.e50, .prm = s.prm, .k = s.k, .phi = s.phi};
    PyLayer top = own, deep = own;
    top.top = -10.0;
    top.bot = 60.0;
    deep.top = 120.0;
    deep.bot = 500.0;
    const PyLayer clay{.code = 1, .top = 60.0, .bot = 120.0, .c = 3.0, .gam = 0.03, .e50 = 0.01};
    build(300.0, 30, 18.0, {top, clay, deep}, 0.0, 15.0);
    for (int j = 1; j <= c.soil.prof.PROFNPT; ++j)
      c.soil.prof.PROFER[static_cast<std::size_t>(j)] = j <= 2 || j >= 5 ? s.er : 0.0;
    c.piles.PILETAB.PYSET[1] = -1;
    PyUserIn& in = c.input.PYUSERIN;
    in.NSETS = 1;
    in.set.resize(1);
    in.set[0].curve = {{0.0, {0.0, 0.2, 1.0}, {0.0, 50.0, 80.0}},
                       {100.0, {0.0, 0.3, 2.0}, {0.0, 200.0, 260.0}},
                       {600.0, {0.0, 1.0}, {0.0, 900.0}}};
    fillUserPy(c);
    RedFacSet rf;
    rf.RFNPT = 3;
    rf.RFDEPTH = {0.0, 100.0, 400.0};
    rf.RFPFAC = {0.6, 0.8, 1.0};
    rf.RFYFAC = {1.3, 1.1, 1.0};
    c.input.REDFACSET.set.assign(1, rf);
    c.input.REDFACSET.RFNSET = 1;
    c.piles.PILETAB.RFLSET[1] = 1;
    c.solv.CAPWIDTH = 60.0;
    c.solv.CAPTHICK = 20.0;
    mesh(1);
  }
};

// Deflections of call k (resultant, first and second component), with a
// node at exactly 0 and one below 1e-14, and the soil movement.
void deflect(PyHand& h, int k) {
  const double amp = 0.02 * std::pow(3.0, k % 5);
  for (int i = 1; i <= 31; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    h.y[ii] = amp * std::exp(-0.08 * i) * std::cos(0.3 * i + 0.7 * k);
    h.y2[ii] = 0.5 * amp * std::exp(-0.05 * i) * std::sin(0.2 * i + k);
    h.ys1[ii] = 0.01 * k * std::exp(-0.1 * i);
    h.ys2[ii] = -0.004 * k * std::exp(-0.1 * i);
  }
  h.y[static_cast<std::size_t>(5 + k % 7)] = 0.0;
  h.y[static_cast<std::size_t>(13 + k % 5)] = 1e-15;
}

using Bits = std::vector<std::uint64_t>;
Bits bitsOf(const std::array<double, 108>& v) {
  Bits b;
  for (double x : v) b.push_back(std::bit_cast<std::uint64_t>(x));
  return b;
}
// Everything a call leaves behind for the pile: its arrays and its slots of
// the per-pile tables.
Bits stateOf(PyHand& h) {
  Bits b = bitsOf(h.Es);
  for (const auto* a : {&h.p, &h.Esys}) {
    const Bits x = bitsOf(*a);
    b.insert(b.end(), x.begin(), x.end());
  }
  const auto& py = h.c.soil.py;
  std::vector<double> words{py.CAPLEVELP[1], py.PILEZOFF[1]};
  for (int L = 1; L <= 3; ++L) {
    words.push_back(py.PUSUM(L, 1));
    words.push_back(py.EQDEPVAL(L, 1));
    words.push_back(h.c.py.EQDEP(PyState::kStatic, L, 1));
    words.push_back(h.c.py.EQDEP(PyState::kCyclic, L, 1));
  }
  for (double x : words) b.push_back(std::bit_cast<std::uint64_t>(x));
  b.push_back(static_cast<std::uint64_t>(h.status.get()));
  b.push_back(static_cast<std::uint64_t>(h.c.state.IERRCODE.get()));
  return b;
}

// The settings of one step of the sequence, applied to both contexts; the
// flag asks for the embedded cap as a short pile.
struct Step {
  const char* what;
  std::function<void(RunContext&)> set;
  bool capPile = false;
};

// One criterion code per test, so that the codes run side by side.
class PyCacheCode : public ::testing::TestWithParam<Soil> {};

TEST_P(PyCacheCode, CachedCallsGiveTheBitsOfUncachedOnes) {
  // Each step changes one thing (the loading alone, then the number of
  // cycles alone, ...), so that a word missing from the cache's key shows.
  const std::vector<Step> steps = {
      {"static", [](RunContext&) {}},
      {"cyclic, 1 cycle",
       [](RunContext& c) {
         c.solv.STATICLOAD = 0;
         c.solv.NCYCLES = 1.0;
       }},
      {"cyclic, 100 cycles", [](RunContext& c) { c.solv.NCYCLES = 100.0; }},
      {"static again", [](RunContext& c) { c.solv.STATICLOAD = 1; }},
      {"equivalent depth", [](RunContext& c) { c.py.EQDEP(PyState::kStatic, 3, 1) = 75.0; }},
      {"group factors",
       [](RunContext& c) {
         c.input.PMULTTAB.PMULT[0] = 0.7;
         c.input.PMULTTAB.YMULT[0] = 1.2;
       }},
      {"soil movement", [](RunContext& c) { c.input.SMOVIN.SMNPT = 2; }},
      {"reduction factors", [](RunContext& c) { c.state.REDFACOPT = 1; }},
      {"embedded head", [](RunContext& c) { c.piles.PILETAB.GROUNDOFF[1] = -5.0; }},
      {"cap pass", [](RunContext& c) { c.state.CAPPASSOPT = 1; }},
      {"embedded cap", [](RunContext&) {}, true},
      {"cap width", [](RunContext& c) { c.solv.CAPWIDTH = 72.0; }, true},
      {"embedded cap, no cap pass", [](RunContext& c) { c.state.CAPPASSOPT = 2; }, true},
      {"plain again",
       [](RunContext& c) {
         c.state.CAPPASSOPT = 0;
         c.state.REDFACOPT = 0;
         c.input.SMOVIN.SMNPT = 0;
         c.input.PMULTTAB.PMULT[0] = 1.0;
         c.input.PMULTTAB.YMULT[0] = 1.0;
       }},
  };
  const Soil& soil = GetParam();
  CachePile plain(soil), cached(soil);
  PyNodeCache cache;
  int call = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.set(plain.c);
    st.set(cached.c);
    for (int again = 0; again < 2; ++again) {
      ++call;
      // The space form (two components) while the soil moves.
      const bool vec = plain.c.input.SMOVIN.SMNPT > 0;
      for (CachePile* h : {&plain, &cached}) {
        deflect(*h, call);
        PyArgs a = h->args(1);
        if (vec) a.y2 = h->y2;
        a.capPile = st.capPile;
        if (h == &cached) a.cache = &cache;
        PYSOIL(h->c, a);
      }
      ASSERT_EQ(stateOf(plain), stateOf(cached)) << "call " << call;
      EXPECT_EQ(plain.status.get(), 0);
      // Nothing has changed but the deflections: the second call of a step
      // is served from the cache.
      if (again == 1) {
        EXPECT_GE(cache.replays(), 1) << "call " << call;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCode, PyCacheCode, ::testing::ValuesIn(kSoils),
                         [](const ::testing::TestParamInfo<Soil>& i) { return "Code" + std::to_string(i.param.code); });

// A call whose soil lookup fails (the layer reaches below the strength
// curve) keeps nothing: the next call evaluates the soil again and writes its
// warning again, as without a cache.
TEST(PyCache, AFailedCallKeepsNothing) {
  std::string text[2];
  for (int withCache = 0; withCache < 2; ++withCache) {
    PyHand h;
    h.build(240.0, 24, 18.0, {{.code = 1, .top = 0.0, .bot = 250.0, .c = 3.0, .gam = 0.03}});
    h.mesh(1);
    h.c.soil.prof.PROFX[2] = 200.0;
    h.c.units[unit::kResults].open(h.h.t.path(kRecResults).string(), UnitMode::Write, "results");
    PyNodeCache cache;
    for (int call = 1; call <= 2; ++call) {
      deflect(h, call);
      h.status = 0;
      PyArgs a = h.args(1);
      if (withCache == 1) a.cache = &cache;
      PYSOIL(h.c, a);
      EXPECT_EQ(h.status.get(), 23);
      EXPECT_EQ(cache.replays(), 0);
    }
    text[withCache] = h.h.text(kRecResults);
  }
  EXPECT_EQ(text[0], text[1]);
  std::size_t warnings = 0;
  for (std::size_t at = text[1].find("**** WARNING ****"); at != std::string::npos;
       at = text[1].find("**** WARNING ****", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 2u);
}

// Two piles of 300 in in 100 increments, b = 24 in, in soft clay over sand,
// solved one after the other on one scratch (as a thread of the pile loops
// does) and each time on a fresh one: the same bits.
TEST(PyCache, ALateralSolutionOnAUsedScratchIsThatOfAFreshOne) {
  PyHand h;
  h.c.state.NPILES = 2;
  h.build(300.0, 100, 24.0,
          {{.code = 1, .top = 0.0, .bot = 60.0, .c = 3.0, .gam = 0.02, .e50 = 0.02},
           {.code = 4, .top = 60.0, .bot = 600.0, .gam = 0.036, .phi = 0.6}},
          0.0, 0.0);
  h.pile(2, 0.0, 12.0);  // its ground 12 in below the head
  Section& sec = h.c.piles.SECTTAB(1, 1);
  sec.SEIZ = {6.5e10, 6.5e10};
  sec.SEIY = {6.5e10, 6.5e10};
  for (int e = 1; e <= 2; ++e) {
    h.mesh(e);
    h.c.piles.PILETAB.CONNZ[static_cast<std::size_t>(e)] = 2;
    h.c.piles.PILETAB.CONNY[static_cast<std::size_t>(e)] = 2;
  }
  h.c.solv.LLPTOL = 1e-6;
  h.c.solv.LLPITER = 100;
  struct Call {
    int entry;
    double y1, y2;
    int staticLoad;
    double ncycles;
  };
  const std::vector<Call> calls = {{1, 0.5, 0.1, 1, 1.0},  {1, 0.8, -0.2, 1, 1.0}, {2, 0.5, 0.1, 1, 1.0},
                                   {1, 0.5, 0.1, 0, 10.0}, {1, 0.5, 0.1, 0, 50.0}, {1, 0.5, 0.1, 1, 1.0}};
  const std::array<double, 6> dl{};
  const std::array<double, 36> RG{};
  const std::array<double, 108> axial{}, axDisp{};
  auto used = std::make_unique<LlpScratch>();
  for (const Call& k : calls) {
    SCOPED_TRACE("entry " + std::to_string(k.entry) + ", y " + std::to_string(k.y1));
    h.c.solv.STATICLOAD = k.staticLoad;
    h.c.solv.NCYCLES = k.ncycles;
    const LlpHeadDisp d{.y1 = k.y1, .t1 = 0.0, .y2 = k.y2, .t2 = 0.0};
    auto fresh = std::make_unique<LlpScratch>();
    LlpHeadForces fu, ff;
    ASSERT_TRUE(LLP3D(h.c, k.entry, d, 0.0, 0.0, dl, RG, axial, axDisp, fu, h.status, *used));
    ASSERT_TRUE(LLP3D(h.c, k.entry, d, 0.0, 0.0, dl, RG, axial, axDisp, ff, h.status, *fresh));
    EXPECT_GT(fresh->iterations, 2);
    EXPECT_EQ(used->iterations, fresh->iterations);
    for (auto [u, f] : {std::pair{fu.S1, ff.S1}, {fu.S2, ff.S2}, {fu.M1, ff.M1}, {fu.M2, ff.M2}})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(u), std::bit_cast<std::uint64_t>(f));
    EXPECT_EQ(bitsOf(used->Es), bitsOf(fresh->Es));
    EXPECT_EQ(bitsOf(used->p), bitsOf(fresh->p));
    EXPECT_EQ(bitsOf(used->y[0]), bitsOf(fresh->y[0]));
    EXPECT_EQ(bitsOf(used->y[1]), bitsOf(fresh->y[1]));
  }
}

}  // namespace
}  // namespace kelmo::test
