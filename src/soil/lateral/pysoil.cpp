// The p-y dispatcher PYSOIL and the builder table by criterion code.
#include <array>
#include <string>

#include "soil/lateral/builders.h"

namespace kelmo {

namespace pydetail {

void badArrays(int pile, int nodes) {
  runAbort(kStatusInternal, "p-y curves of pile group " + std::to_string(pile) +
                                ": the per-node arrays do not hold node " + std::to_string(nodes));
}

}  // namespace pydetail

namespace {

struct CodeEntry {
  PyBuilder builder;
  const char* name;
};

// Index: criterion code 1 .. 14.
constexpr std::array<CodeEntry, 15> kCodes{{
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

const CodeEntry& entryOf(int code) {
  return (code >= 1 && code <= 14) ? kCodes[static_cast<std::size_t>(code)] : kCodes[1];
}

}  // namespace

PyBuilder pyBuilderOf(int code) { return entryOf(code).builder; }
const char* pyCriterionName(int code) { return entryOf(code).name; }

void PYSOIL(RunContext& c, PyArgs& a) {
  const int p = a.pile;
  auto& pt = c.piles.PILETAB;
  const int prop = pt.PROPNO.at(static_cast<std::size_t>(p));
  const int nodes = c.piles.PILEPROPS.NINC.at(static_cast<std::size_t>(prop)) + 1;
  if (a.Es.size() < static_cast<std::size_t>(nodes) + 1) pydetail::badArrays(p, nodes);
  const int outmode = c.state.PYOUTMODE;
  const double ground = pt.HEADX[static_cast<std::size_t>(p)] + pt.GROUNDOFF[static_cast<std::size_t>(p)];
  double& zoff = c.soil.py.PILEZOFF.at(static_cast<std::size_t>(p));
  if (outmode == 0 || outmode == 1) zoff = ground;

  const auto& lay = c.soil.layers;
  for (int L = 1; L <= lay.LAYCOUNT; ++L) {
    const int f = c.piles.LAYNODES.first(L, p);
    const int l = c.piles.LAYNODES.last(L, p);
    if (f == 0) continue;
    if (outmode == 0 && f == nodes && l == nodes) continue;  // a layer that holds only the tip
    a.layer = L;
    pyBuilderOf(lay.LAYCODE[static_cast<std::size_t>(L)])(c, a);
  }
  if (a.status != 0) return;

  const double g = (outmode == 0 || outmode == 1) ? ground : zoff;
  for (int i = 1; i <= nodes; ++i)
    if (g > c.piles.NODEDEPTH(p, i)) a.Es[static_cast<std::size_t>(i)] = 0.0;
  zoff = g - c.piles.NODEDEPTH(p, 1);
}

}  // namespace kelmo
