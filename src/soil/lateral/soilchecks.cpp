// Checks of the soil-layer input for the p-y curves.
#include "soil/lateral/soilchecks.h"

#include <string>

#include "run/abort.h"
#include "run/index.h"
#include "run/realtext.h"
#include "run/modes.h"
#include "run/tables.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

std::string num(double v) { return realText(v); }

const char* criterionName(int code) {
  switch (static_cast<PyCode>(code)) {
    case PyCode::kStiffClayFreeWater: return "stiff clay with free water";
    case PyCode::kStiffClayNoWater: return "stiff clay without free water";
    case PyCode::kStiffClayK: return "stiff clay with initial k";
    case PyCode::kSand: return "sand";
    case PyCode::kSilt: return "silt";
    case PyCode::kApiSand: return "API sand";
    case PyCode::kLiqSand: return "liquefied sand";
    case PyCode::kElastic: return "elastic subgrade";
    case PyCode::kModSoftClayK: return "soft clay with initial k";
    default: return "soil";
  }
}

// `line` is the line of the record that holds the value refused.
[[noreturn]] void reject(int layer, int code, int line, const std::string& what) {
  runAbort(kStatusInputData, inputFileLine(line) + ": soil-layer section, layer " +
                                 std::to_string(layer) + " (" + criterionName(code) + ", criterion code " +
                                 std::to_string(code) + "): " + what);
}

// The line of the point record at end j (0 top, 1 bottom) of layer l (0-based).
int pointLine(const RunContext& c, std::size_t l, int j) {
  return InputLines::at(c.input.LINES.soilPoint, static_cast<int>(l) + 1, j);
}

const char* endName(int j) { return j == 0 ? "top" : "bottom"; }

// The line of the record that gives the diameter of cross section x at end e
// (kTop, kBot).
int diamLine(const RunContext& c, int x, int e) { return InputLines::at(c.input.LINES.xsecDiam, x, e - kTop); }

// The points of a layer that the checks read: the top, and the bottom unless
// the layer has no bottom values at all (a layer given by one point record,
// whose bottom the reader leaves at 0 in every property).
int pointsGiven(const SoilLayerIn& s) {
  for (double v : s.bot)
    if (v != 0.0) return 2;
  return 1;
}

}  // namespace

void checkSandSiltInput(const RunContext& c) {
  const SoilIn& in = c.input.SOILIN;
  for (std::size_t l = 0; l < in.layer.size() && static_cast<int>(l) < in.NLAYERS; ++l) {
    const SoilLayerIn& s = in.layer[l];
    if (!hasFrictionAngle(s.LAYCODE)) continue;
    const int L = static_cast<int>(l) + 1;
    const int np = pointsGiven(s);
    for (int j = 0; j < np; ++j) {
      const SoilValues& v = j == 0 ? s.top : s.bot;
      const double phi = v[sp::kPhi];
      if (!(phi > 0.0 && phi < 90.0))
        reject(L, s.LAYCODE, pointLine(c, l, j),
               std::string("the friction angle at the ") + endName(j) + " of the layer is " + num(phi) +
                   " degrees; it must lie above 0 and below 90 degrees");
    }
    if (!isInchPound(c.state) && !isMetreKN(c.state)) {
      for (int j = 0; j < np; ++j) {
        const SoilValues& v = j == 0 ? s.top : s.bot;
        if (!(v[sp::kK] > 0.0))
          reject(L, s.LAYCODE, pointLine(c, l, j),
                 std::string("the p-y modulus k at the ") + endName(j) + " of the layer is " + num(v[sp::kK]) +
                     "; the generic unit system has no default modulus, so k must be above 0");
      }
    }
  }
}

void checkElasticInput(const RunContext& c) {
  const SoilIn& in = c.input.SOILIN;
  for (std::size_t l = 0; l < in.layer.size() && static_cast<int>(l) < in.NLAYERS; ++l) {
    const SoilLayerIn& s = in.layer[l];
    if (!pyCodeIn(s.LAYCODE, PyCode::kElastic)) continue;
    for (int j = 0; j < pointsGiven(s); ++j) {
      const SoilValues& v = j == 0 ? s.top : s.bot;
      if (!(v[sp::kK] > 0.0))
        reject(static_cast<int>(l) + 1, s.LAYCODE, pointLine(c, l, j),
               std::string("the subgrade modulus k at the ") + endName(j) + " of the layer is " + num(v[sp::kK]) +
                   "; it must be above 0");
    }
  }
}

void checkLiqSandInput(const RunContext& c) {
  const SoilIn& in = c.input.SOILIN;
  int L = 0;
  for (std::size_t l = 0; l < in.layer.size() && static_cast<int>(l) < in.NLAYERS; ++l) {
    if (pyCodeIn(in.layer[l].LAYCODE, PyCode::kLiqSand)) {
      L = static_cast<int>(l) + 1;
      break;
    }
  }
  if (L == 0) return;
  const PileTab& t = c.piles.PILETAB;
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const int P = t.PROPNO[ix(p)];
    if (P < 1 || P > PileProps::kProps) continue;
    const int n = c.piles.PILEPROPS.NSECT[ix(P)];
    for (int j = 1; j <= n && j <= SectTab::kSects; ++j) {
      const Section& sec = c.piles.SECTTAB(P, j);
      for (int e = kTop; e <= kBot; ++e) {
        if (!(sec.SDIAM[ix(e)] > 0.0))
          runAbort(kStatusInputData,
                   inputFileLine(diamLine(c, sec.SXSEC, e)) +
                       ": cross-section section, cross section " + std::to_string(sec.SXSEC) + ": soil layer " +
                       std::to_string(L) + " (liquefied sand, criterion code 11) takes the logarithm of the pile "
                       "diameter, but pile property " + std::to_string(P) + " (pile group " + std::to_string(p) +
                       "), section " + std::to_string(j) + " has a diameter of " + num(sec.SDIAM[ix(e)]) +
                       " at its " + (e == kTop ? "top" : "bottom") + "; it must be above 0");
      }
    }
  }
  if (hasPassiveCap(c.state) && !(c.solv.CAPWIDTH > 0.0))
    runAbort(kStatusInputData,
             inputFileLine(c.input.LINES.capRecord) +
                 ": pile-cap section, pile-cap record: soil layer " + std::to_string(L) +
                 " (liquefied sand, criterion code 11): the pile cap takes passive resistance from the p-y "
                 "curves, whose logarithm of the diameter needs a cap width above 0; the cap width is " +
                 num(c.solv.CAPWIDTH));
}

void checkStiffClayInput(const RunContext& c) {
  if (isInchPound(c.state) || isMetreKN(c.state)) return;  // a default strain exists there
  const SoilIn& in = c.input.SOILIN;
  for (std::size_t l = 0; l < in.layer.size() && static_cast<int>(l) < in.NLAYERS; ++l) {
    const SoilLayerIn& s = in.layer[l];
    if (pyCodeIn(s.LAYCODE, PyCode::kModSoftClayK)) {
      // Modified soft clay cuts its curve off by k zeq y as well: k = 0 gives
      // the zero curve the criterion expects, a negative k a curve of the
      // wrong sign.
      for (int j = 0; j < pointsGiven(s); ++j) {
        const SoilValues& v = j == 0 ? s.top : s.bot;
        if (v[sp::kK] < 0.0)
          reject(static_cast<int>(l) + 1, s.LAYCODE, pointLine(c, l, j),
                 std::string("the p-y modulus k at the ") + endName(j) + " of the layer is " + num(v[sp::kK]) +
                     "; the generic unit system has no default modulus for soft clay with initial k, so k must "
                     "not be negative");
      }
      continue;
    }
    if (!pyCodeIn(s.LAYCODE, PyCode::kStiffClayFreeWater, PyCode::kStiffClayNoWater, PyCode::kStiffClayK)) continue;
    for (int j = 0; j < pointsGiven(s); ++j) {
      const SoilValues& v = j == 0 ? s.top : s.bot;
      if (!(v[sp::kE50] > 0.0))
        reject(static_cast<int>(l) + 1, s.LAYCODE, pointLine(c, l, j),
               std::string("the strain at 50 % stress (E50) at the ") + endName(j) + " of the layer is " +
                   num(v[sp::kE50]) +
                   "; the generic unit system has no default strain for stiff clay, so E50 must be above 0");
    }
    // Codes 2 and 10 cut the curve off by the line k zeq y: with no default
    // modulus a k of 0 would give a zero curve and a negative k a negative
    // one. Code 3 does not use k.
    if (pyCodeIn(s.LAYCODE, PyCode::kStiffClayNoWater)) continue;
    for (int j = 0; j < pointsGiven(s); ++j) {
      const SoilValues& v = j == 0 ? s.top : s.bot;
      if (!(v[sp::kK] > 0.0))
        reject(static_cast<int>(l) + 1, s.LAYCODE, pointLine(c, l, j),
               std::string("the p-y modulus k at the ") + endName(j) + " of the layer is " + num(v[sp::kK]) +
                   "; the generic unit system has no default modulus for stiff clay, so k must be above 0");
    }
  }
}

void checkPySoilInput(const RunContext& c) {
  checkSandSiltInput(c);
  checkStiffClayInput(c);
  checkElasticInput(c);
  checkLiqSandInput(c);
}

}  // namespace kelmo
