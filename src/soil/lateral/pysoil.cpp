// The p-y dispatcher PYSOIL and the builder table by criterion code.
#include <algorithm>
#include <array>
#include <string>

#include "run/index.h"
#include "run/modes.h"
#include "soil/lateral/builders.h"

namespace kelmo {

namespace pydetail {

// Ends the run with the internal status, naming the pile group and the node count that the
// caller's per-node array cannot hold at its 1-based index.
void badArrays(int pile, int nodes) {
  runAbort(kStatusInternal, "p-y curves of pile group " + std::to_string(pile) +
                                ": the per-node arrays do not hold node " + std::to_string(nodes));
}

}  // namespace pydetail

namespace {

// Pairs a criterion's curve builder with the name printed for it, so both are read from one table
// slot.
struct CodeEntry {
  PyBuilder builder;
  const char* name;
};

// Index: criterion code 1 .. 14.
constexpr std::array<CodeEntry, kPyCodeLast + 1> kCodes{{
    {PYSOFTCLAY, "SOFT CLAY CRITERIA"},
    {PYSOFTCLAY, "SOFT CLAY CRITERIA"},
    {PYSTIFFW, "STIFF CLAY WITH FREE WATER CRITERIA"},
    {PYSTIFFNW, "STIFF CLAY WITHOUT FREE WATER CRITERIA"},
    {PYSAND, "SAND CRITERIA"},
    {PYUSERCRV, "SOFT CLAY CRITERIA"},
    {PYVUGGY, "VUGGY LIMESTONE CRITERIA"},
    {PYSILT, "SILT CRITERIA"},
    {PYAPISAND, "API SAND CRITERIA"},
    {PYWEAKROCK, "WEAK ROCK CRITERIA"},
    {PYSTIFFK, "STIFF CLAY W/O FREE WATER, WITH INITIAL K VALUE"},
    {PYLIQSAND, "LIQUIFIED SAND CRITERIA"},
    {PYELASTIC, "ELASTIC SUBGRADE CRITERIA"},
    {PYSOFTJ, "SOFT CLAY WITH USER DEFINED J CRITERIA"},
    {PYMODSOFTK, "MOD. SOFT CLAY WITH INITIAL K VALUE CRITERIA"},
}};

// Any code that isKnownPyCode rejects gets the soft clay slot, so neither lookup below can read
// outside kCodes.
const CodeEntry& entryOf(int code) {
  return isKnownPyCode(code) ? kCodes[ix(code)] : kCodes[ix(pyCodeValue(PyCode::kSoftClay))];
}

}  // namespace

// Both lookups go through entryOf, so a code always yields the builder and the name of the same
// slot.
PyBuilder pyBuilderOf(int code) { return entryOf(code).builder; }
const char* pyCriterionName(int code) { return entryOf(code).name; }

namespace {

// The key of the node cache for this call (py_cache.h).
PyNodeCache::Key cacheKey(const RunContext& c, const PyArgs& a, int nodes) {
  // The key gathers every input that the recorded curves depend on: the context, pile, property,
  // node span, ground position, loading, cap options, reduction set and layer count.
  const PileTab& pt = c.piles.PILETAB;
  const std::size_t p = ix(a.pile);
  PyNodeCache::Key k;
  k.ctx = &c;
  k.pile = a.pile;
  k.prop = a.prop;
  k.nodes = nodes;
  k.x1 = c.piles.NODEDEPTH(a.pile, 1);
  k.xn = c.piles.NODEDEPTH(a.pile, nodes);
  k.headx = pt.HEADX[p];
  k.groundoff = pt.GROUNDOFF[p];
  const bool isStatic = isStaticLoading(c.solv.STATICLOAD);
  k.loading = isStatic ? PyState::kStatic : PyState::kCyclic;
  // A static run always stores 1 cycle, so keys of static runs never differ by NCYCLES.
  k.ncycles = isStatic ? 1.0 : c.solv.NCYCLES;
  k.cappass = c.state.CAPPASSOPT;
  k.capLevel = capLevelCurve(c.state, c.input.CAPEMBED);
  k.capPile = a.capPile || c.py.CAPPILEFLAG == 1;
  k.capWidth = c.solv.CAPWIDTH;
  k.redfacopt = c.state.REDFACOPT;
  k.rflset = pt.RFLSET[p];
  k.laycount = c.soil.layers.LAYCOUNT;
  return k;
}

// The equivalent depths of the layer tops on the pile for the key's loading.
std::array<double, PyNodeCache::kLayers + 1> cacheEqDepths(const RunContext& c, const PyNodeCache::Key& k) {
  // Only layers 1 .. min(LAYCOUNT, kLayers) are filled; the rest stay 0, so two calls with the
  // same layer count compare equal arrays.
  std::array<double, PyNodeCache::kLayers + 1> eq{};
  const int n = std::min(k.laycount, PyNodeCache::kLayers);
  for (int L = 1; L <= n; ++L) eq[ix(L)] = c.py.EQDEP(k.loading, L, k.pile);
  return eq;
}

}  // namespace

void PYSOIL(RunContext& c, PyArgs& a) {
  const int p = a.pile;
  auto& pt = c.piles.PILETAB;
  const int prop = pt.PROPNO.at(ix(p));
  const int nodes = c.piles.PILEPROPS.NINC.at(ix(prop)) + 1;
  // The arrays are 1-based with element 0 unused, so node `nodes` needs a size of nodes + 1; e.g.
  // 10 increments give 11 nodes and need 12 elements.
  if (a.Es.size() < static_cast<std::size_t>(nodes) + 1) pydetail::badArrays(p, nodes);
  const int outmode = c.state.PYOUTMODE;
  const double ground = pt.HEADX[ix(p)] + pt.GROUNDOFF[ix(p)];
  double& zoff = c.soil.py.PILEZOFF.at(ix(p));
  // In analysis and printed modes PILEZOFF holds the ground surface while the builders run; other
  // modes keep the value stored by the previous call.
  if (isAnalysisPyMode(outmode) || isPrintedPyMode(outmode)) zoff = ground;

  // The node cache serves analysis calls only; a layer count beyond the
  // cache's table is never recorded.
  PyNodeCache* cache = a.cache;
  // Only analysis calls without printing, and with no more layers than the cache table holds, may
  // replay or record curves.
  if (!isAnalysisPyMode(outmode) || c.py.PYPRINTFLAG != 0 || c.soil.layers.LAYCOUNT > PyNodeCache::kLayers)
    cache = nullptr;
  PyNodeCache::Key key;
  int warnings = 0;
  bool replayed = false;
  if (cache != nullptr) {
    key = cacheKey(c, a, nodes);
    // A hit replays every recorded layer in order instead of running the builders; a miss starts a
    // new record and notes the lookup-warning count, so a warning raised during this call can be
    // detected afterwards.
    if (cache->holds(key, cacheEqDepths(c, key))) {
      for (int k = 0; k < cache->layers(); ++k) cache->layer(k).replay(c, a, *cache, k);
      cache->countReplay();
      replayed = true;
    } else {
      cache->start(key);
      warnings = c.py.LOOKUPWARN.get();
    }
  }

  if (!replayed) {
    const auto& lay = c.soil.layers;
    for (int L = 1; L <= lay.LAYCOUNT; ++L) {
      const int f = c.piles.LAYNODES.first(L, p);
      const int l = c.piles.LAYNODES.last(L, p);
      if (f == 0) continue;
      // In analysis a layer whose first and last nodes are both the tip is skipped, so no curve is
      // built for the tip alone.
      if (isAnalysisPyMode(outmode) && f == nodes && l == nodes) continue;  // a layer that holds only the tip
      a.layer = L;
      // a.layer tells the builder which layer's node range to evaluate; the layer's criterion code
      // selects the builder.
      pyBuilderOf(lay.LAYCODE[ix(L)])(c, a);
    }
    // Only a whole call without failure and without a lookup warning is kept.
    if (cache != nullptr && !(a.status == 0 && c.py.LOOKUPWARN.get() == warnings && cache->commit(cacheEqDepths(c, key))))
      cache->clear();
  }
  // After a failure the Es zeroing and the PILEZOFF update below are skipped, and the run status
  // is left to the caller.
  if (a.status != 0) return;

  const double g = (isAnalysisPyMode(outmode) || isPrintedPyMode(outmode)) ? ground : zoff;
  for (int i = 1; i <= nodes; ++i)
    if (g > c.piles.NODEDEPTH(p, i)) a.Es[ix(i)] = 0.0;
  // PILEZOFF leaves the call as the distance from node 1 down to g; e.g. g = 2.0 with node 1 at
  // 0.5 stores 1.5.
  zoff = g - c.piles.NODEDEPTH(p, 1);
}

}  // namespace kelmo
