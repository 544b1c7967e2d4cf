/*
 * Sums a load case's concentrated loads into one resultant at the cap origin, builds a
 * combination's resultant from its member cases and factors, and turns a case's specified point
 * from input slot order into global order, with its loads moved to the origin. findCase maps a
 * 1-based case number to a table entry or null, and both case readers return zeros through it.
 * EQLOADCOMB calls EQLOADCASE once per member. In each reader the case's scale factor is applied
 * last.
 */
#include "numerics/eqload.h"

#include "run/index.h"
#include "run/modes.h"
#include "tables/input_tables.h"
#include "run/runstate.h"

namespace kelmo {

namespace {

// Null for a number outside 1..cases.size(), so the callers need no bounds check of their own; ix1
// turns the 1-based number into an index.
const LoadCase* findCase(const LoadTab& lt, int caseNo) {
  if (caseNo < 1 || caseNo > static_cast<int>(lt.cases.size())) return nullptr;
  return &lt.cases[ix1(caseNo)];
}

}  // namespace

void EQLOADCASE(const LoadTab& lt, const RunState& s, int caseNo, std::array<double, 6>& eq) {
  eq.fill(0.0);
  const LoadCase* lc = findCase(lt, caseNo);
  // The loads of a case defined at a specified point come from SPECPOINT.
  if (lc == nullptr || lc->SPECPTFLAG == 1) return;

  if (isSpace(s)) {
    for (const ConcLoad& l : lc->conc) {
      const double fx = l[cl::kVert], fy = l[cl::kHorY], fz = l[cl::kHorZ];
      const double mx = l[cl::kMomX], my = l[cl::kMomY], mz = l[cl::kMomZ];
      const double x = l[cl::kX], y = l[cl::kY], z = l[cl::kZ];
      eq[0] += fx;
      eq[1] += fy;
      eq[2] += fz;
      // The moment of each force about the origin is r × F added to the applied moment; for
      // example fz = 1 at y = 2 adds 2 about X.
      eq[3] += mx + y * fz - z * fy;
      eq[4] += my + z * fx - x * fz;
      eq[5] += mz + x * fy - y * fx;
    }
  } else {
    for (const ConcLoad& l : lc->conc) {
      const double fx = l[cl::kVert], fy = l[cl::kHorY], mz = l[cl::kMomZ];
      const double x = l[cl::kX], y = l[cl::kY];
      eq[0] += fx;
      eq[1] += fy;
      // For example a vertical force fx = 10 at y = 0.5 adds −5 about Z.
      eq[5] += mz + x * fy - y * fx;
    }
  }
  // Scaling the sum once gives the same result as scaling each load.
  for (double& v : eq) v *= lc->scale;
}

void EQLOADCOMB(const LoadTab& lt, const RunState& s, int combNo, std::array<double, 6>& eq) {
  eq.fill(0.0);
  if (combNo < 1 || combNo > static_cast<int>(lt.combs.size())) return;
  // EQLOADCASE clears member before filling it, so no member's values carry into the next; a
  // specified-point member adds zeros.
  std::array<double, 6> member{};
  for (const CombMember& m : lt.combs[ix1(combNo)].members) {
    EQLOADCASE(lt, s, m.caseNo, member);
    for (std::size_t k = 0; k < 6; ++k) eq[k] += m.factor * member[k];
  }
}

void SPECPOINT(const LoadTab& lt, const RunState& s, int caseNo, std::array<double, 6>& eq, SpecPt& sp) {
  eq.fill(0.0);
  sp.load.fill(0.0);
  sp.disp.fill(0.0);
  sp.coord.fill(0.0);
  const LoadCase* lc = findCase(lt, caseNo);
  // Records 11a to 11d exist only for the switch 1.
  if (lc == nullptr || lc->SPECPTFLAG != 1) return;

  // Input slots: 1 X, 2 Y, 3 about Z, 4 Z, 5 about Y, 6 about X. A flag of 0
  // prescribes the displacement, 1 the load; other values keep both.
  std::array<int, 6> flag{};
  std::array<double, 6> disp{}, load{};
  for (std::size_t k = 0; k < 6; ++k) {
    flag[k] = lc->specPt.flag[k];
    disp[k] = lc->specPt.disp[k];
    load[k] = lc->specPt.load[k];
    if (flag[k] == 0) load[k] = 0.0;
    if (flag[k] == 1) disp[k] = 0.0;
  }

  if (isSpace(s)) {
    // Global order X, Y, Z, about X, about Y, about Z.
    static constexpr std::array<std::size_t, 6> kFromInput{0, 1, 3, 5, 4, 2};
    for (std::size_t g = 0; g < 6; ++g) {
      sp.flag[g] = flag[kFromInput[g]];
      sp.load[g] = load[kFromInput[g]];
      sp.disp[g] = disp[kFromInput[g]];
    }
    sp.coord = lc->specPt.coord;
    const double x = sp.coord[0], y = sp.coord[1], z = sp.coord[2];
    const std::array<double, 6>& p = sp.load;
    eq[0] = p[0];
    eq[1] = p[1];
    eq[2] = p[2];
    eq[3] = p[3] + y * p[2] - z * p[1];
    eq[4] = p[4] + z * p[0] - x * p[2];
    eq[5] = p[5] + x * p[1] - y * p[0];
  } else {
    sp.flag[0] = flag[0];
    sp.flag[1] = flag[1];
    // The input's third slot, rotation about Z, goes to global slot 6 for flags and displacements,
    // while the loads stay in slots 1 to 3.
    sp.flag[5] = flag[2];
    sp.disp[0] = disp[0];
    sp.disp[1] = disp[1];
    sp.disp[5] = disp[2];
    sp.load[0] = load[0];
    sp.load[1] = load[1];
    sp.load[2] = load[2];
    sp.coord[0] = lc->specPt.coord[0];
    sp.coord[1] = lc->specPt.coord[1];
    const double x = sp.coord[0], y = sp.coord[1];
    eq[0] = load[0];
    eq[1] = load[1];
    eq[5] = load[2] + x * load[1] - y * load[0];
  }

  const double scale = lc->scale;
  // Loads and prescribed displacements are scaled alike, as well as the resultant.
  for (std::size_t k = 0; k < 6; ++k) {
    eq[k] *= scale;
    sp.load[k] *= scale;
    sp.disp[k] *= scale;
  }
}

}  // namespace kelmo
