// Check of the rock layers of the soil input.
#include "soil/lateral/rockchecks.h"

#include <string>

#include "run/abort.h"
#include "run/index.h"
#include "run/realtext.h"
#include "tables/input_tables.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

// Values in messages are formatted through realText.
std::string text(double v) { return realText(v); }

const char* endName(int j) { return j == 0 ? "top" : "bottom"; }

}  // namespace

// Only vuggy limestone and weak rock are checked; any other code returns at once.
void checkRockLayer(const SoilLayerIn& layer, int number, const std::string& file, const std::array<int, 2>& lines) {
  const int code = layer.LAYCODE;
  if (!isRockCode(code)) return;
  // The head of a message about the point record at end j.
  auto head = [&](int j) {
    // lines[0] is the top record's line and lines[1] the bottom's, matching j.
    return file + ", line " + std::to_string(lines[ix(j)]) + ": soil-layer section, layer " + std::to_string(number) +
           " (" + (pyCodeIn(code, PyCode::kVuggyLimestone) ? "vuggy limestone" : "weak rock") + ", criterion code " +
           std::to_string(code) + "): ";
  };
  const std::string note = " (a layer with one point record has zero values at its bottom)";
  // The test is !(v > 0), so a NaN fails as well as zero or a negative value; the property number
  // is printed 1-based (index + 1).
  auto positive = [&](int j, int prop, const char* name) {
    const double v = (j == 0 ? layer.top : layer.bot)[ix(prop)];
    if (!(v > 0.0))
      runAbort(kStatusInputData, head(j) + "the " + name + " (property " + std::to_string(prop + 1) + ") at the " +
                                     endName(j) + " of the layer is " + text(v) + "; it must be above 0" + note);
  };
  // The top is checked before the bottom, and the first failing value ends the run.
  for (int j = 0; j < 2; ++j) {
    positive(j, sp::kStrength, "uniaxial compressive strength");
    // Vuggy limestone needs only the strength; the modulus, krm and RQD tests apply to weak rock.
    if (!pyCodeIn(code, PyCode::kWeakRock)) continue;
    positive(j, sp::kEr, "rock modulus Er");
    positive(j, sp::kE50, "krm");
    const double rqd = (j == 0 ? layer.top : layer.bot)[ix(sp::kJ)];
    // A NaN RQD fails here as well, since both comparisons are false.
    if (!(rqd >= 0.0 && rqd <= 100.0))
      runAbort(kStatusInputData, head(j) + "the RQD (property 7) at the " + endName(j) + " of the layer is " +
                                     text(rqd) + " per cent; it must lie between 0 and 100");
  }
}

}  // namespace kelmo
