// The node cache of the p-y dispatcher: what PYSOIL computes at the nodes of
// one pile that does not depend on the deflection, kept between the calls of
// one pile's lateral solutions.
//
// In analysis, every builder evaluates at each node of its layer the soil
// values (the soil-profile and section lookups with their defaults), the
// reduction factors, the equivalent depth and the curve's constants (pu, y50,
// k0 and the like, with their pow, tan, sin and cos), and only then the curve
// at the node's deflection. A call with a cache (PyArgs::cache) that finds it
// filled for the same pile and the same case words skips all of that: it
// replays, layer by layer and node by node in the order of the builders, the
// criterion as it stood after its ultimate resistance at the node, and
// evaluates only the curve at the new deflection, with the multipliers, the
// soil movement and the signs of the call. A call that finds it empty or
// filled for anything else runs the builders as without a cache and records
// them. The results are the same bit for bit.
//
// What a record depends on, and how a stale one is never read:
//  - the pile (entry, property, node depths of head and tip), the ground
//    surface (HEADX, GROUNDOFF), the cap pass and cap width words
//    (CAPPASSOPT, the embedded-cap method, CAPWIDTH, the embedded-cap
//    flag), the reduction factor words (REDFACOPT, RFLSET), the loading of
//    the case (STATICLOAD, the number of cycles) and the equivalent depths
//    of the layer tops on the pile for that loading: all of them are part
//    of the key, compared at every call, so a change of case, of loading or
//    of any of these words makes the next call record afresh;
//  - the soil profile, the layers, the section and reduction-factor tables
//    and the user p-y sets: filled by the echo and read-only in the analysis;
//    a caller that rewrites them clears the cache (clear());
//  - the deflections, the soil movement and its fraction, the distributed
//    loads and the group multipliers (PMULT, YMULT, which PMULTMOVE rewrites
//    between pile loops) are not recorded: every call reads them afresh.
// A call that fails (a soil lookup sets the status, a user curve set stops
// short of the node), that writes a lookup warning, or that runs in report or
// plot mode records nothing, so its messages come again at the next call as
// they would without a cache.
//
// Threads: a cache belongs to one thread's scratch (LlpScratch) and serves
// one pile at a time; it is filled and read only by that thread. A record
// may refer to the tables of its run (the user p-y sets), so the context's
// address is part of the key. Fixed size: nothing is allocated while it is
// used.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <type_traits>

#include "run/index.h"
#include "run/limits.h"

namespace kelmo {

struct RunContext;
struct PyArgs;

class PyNodeCache {
 public:
  // Node visits of one call: every node of every layer once, the shared
  // boundary nodes twice, and node 1 once more per layer with a cap pass.
  static constexpr int kVisits = lim::kNodeRows + 2 * lim::kLayersTable + 2;
  static constexpr int kLayers = lim::kLayersTable;
  static constexpr std::size_t kCriterionBytes = 256;

  // The words of the run a record depends on (see the header comment).
  struct Key {
    const RunContext* ctx = nullptr;
    int pile = 0;
    int prop = 0;
    int nodes = 0;
    double x1 = 0.0;  // node depths of the head and of the tip
    double xn = 0.0;
    double headx = 0.0;
    double groundoff = 0.0;
    int loading = 0;
    double ncycles = 0.0;
    int cappass = 0;
    bool capLevel = false;  // the cap pass evaluates the cap's own curve (capLevelCurve)
    bool capPile = false;
    double capWidth = 0.0;
    int redfacopt = 0;
    int rflset = 0;
    int laycount = 0;
    bool operator==(const Key&) const = default;
  };

  // One node visit of a builder: the node, its pass, whether it lies above
  // the ground surface (Es := 0 and nothing else), and the node values that
  // the curve may read.
  struct Visit {
    int i = 0;
    int pass = 2;
    bool above = false;
    bool capCurve = false;
    bool firstOfLayer = false;
    bool share = false;
    double x = 0.0, along = 0.0, z = 0.0, zeq = 0.0, b = 0.0, fp = 1.0, fy = 1.0;
  };

  // The replay of one recorded layer, by the layer's criterion type.
  using Replay = void (*)(RunContext& c, PyArgs& a, const PyNodeCache& cache, int layer);

  // One layer as its builder ran: its visits [begin, end), the last node
  // (for the checks of the caller's arrays) and PUSUM(L, p) as it left it.
  struct Layer {
    int L = 0;
    Replay replay = nullptr;
    int begin = 0;
    int end = 0;
    int lastNode = 0;
    double pusum = 0.0;
  };

  // True when the cache holds a whole call recorded under `key` with the
  // equivalent depths `eqdep` (layers 1 .. key.laycount).
  bool holds(const Key& key, const std::array<double, kLayers + 1>& eqdep) const {
    if (!valid_ || !(key == key_)) return false;
    for (int L = 1; L <= key.laycount; ++L)
      if (!(eqdep[ix(L)] == eqdep_[ix(L)])) return false;
    return true;
  }
  // Calls served from the record since it was started.
  int replays() const { return replays_; }
  void countReplay() { ++replays_; }
  int layers() const { return nLayers_; }
  const Layer& layer(int k) const { return layers_[ix(k)]; }
  const Visit& visit(int v) const { return visits_[ix(v)]; }
  template <class Criterion>
  const Criterion& criterion(int v) const {
    return *std::launder(reinterpret_cast<const Criterion*>(crit_[ix(v)].bytes));
  }

  // Recording: start() empties the cache and opens a record under `key`;
  // the builders add their layers; commit() closes it (valid from then on)
  // when every layer that began also ended and nothing overflowed, and
  // reports whether it did; clear() drops everything.
  void start(const Key& key) {
    clear();
    key_ = key;
    recording_ = true;
  }
  bool recording() const { return recording_; }
  bool beginLayer(int L, Replay replay) {
    if (!recording_ || open_ || nLayers_ >= kLayers) return fail();
    Layer& l = layers_[ix(nLayers_)];
    l = Layer{L, replay, nVisits_, nVisits_, 0, 0.0};
    open_ = true;
    return true;
  }
  // A visit of the open layer; the criterion is stored for visits below the
  // ground surface.
  template <class Criterion>
  void node(const Visit& v, const Criterion* cr) {
    static_assert(sizeof(Criterion) <= kCriterionBytes && alignof(Criterion) <= alignof(std::max_align_t),
                  "a criterion must fit a cache slot");
    static_assert(std::is_trivially_copyable_v<Criterion> && std::is_trivially_destructible_v<Criterion>,
                  "a criterion is kept as a copy of its bytes and never destroyed");
    if (!recording_ || !open_ || nVisits_ >= kVisits) {
      fail();
      return;
    }
    visits_[ix(nVisits_)] = v;
    if (cr != nullptr) ::new (static_cast<void*>(crit_[ix(nVisits_)].bytes)) Criterion(*cr);
    ++nVisits_;
  }
  void endLayer(int lastNode, double pusum) {
    if (!recording_ || !open_) {
      fail();
      return;
    }
    Layer& l = layers_[ix(nLayers_)];
    l.end = nVisits_;
    l.lastNode = lastNode;
    l.pusum = pusum;
    ++nLayers_;
    open_ = false;
  }
  bool commit(const std::array<double, kLayers + 1>& eqdep) {
    const bool ok = recording_ && !open_;
    recording_ = false;
    valid_ = ok;
    if (ok) eqdep_ = eqdep;
    return ok;
  }
  void clear() {
    valid_ = recording_ = open_ = false;
    nLayers_ = nVisits_ = replays_ = 0;
  }

 private:
  bool fail() {
    // An overflow or a layer that never ended: nothing of this call is kept.
    recording_ = false;
    valid_ = false;
    return false;
  }

  struct alignas(std::max_align_t) Slot {
    std::byte bytes[kCriterionBytes];
  };

  Key key_;
  std::array<double, kLayers + 1> eqdep_{};
  bool valid_ = false;
  bool recording_ = false;
  bool open_ = false;
  int nLayers_ = 0;
  int nVisits_ = 0;
  int replays_ = 0;
  std::array<Layer, kLayers> layers_{};
  std::array<Visit, kVisits> visits_{};
  std::array<Slot, kVisits> crit_{};
};

}  // namespace kelmo
