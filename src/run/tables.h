// The run context: every table of one run.
//
// One RunContext is created for each call of the entry point and released when
// the call ends, so nothing is carried from one call to the next. Routines take
// it by reference. Tables are grouped by the subsystem that fills them; the
// table limits are in run/limits.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/profiles.h"
#include "tables/linpiledata.h"
#include "tables/eststate.h"
#include "tables/headcurve_tables.h"
#include "tables/mphi_tables.h"
#include "tables/pile_tables.h"
#include "tables/soil_tables.h"
#include "tables/results.h"
#include "run/f32.h"
#include "run/index.h"
#include "tables/input_tables.h"
#include "run/limits.h"
#include "run/ordered_loop.h"
#include "run/runstate.h"
#include "run/runwords.h"
#include "run/status.h"
#include "run/units.h"
#include "tables/axial_tables.h"
#include "tables/torque_tables.h"
#include "tables/py_state.h"
#include "tables/userpy_tables.h"

namespace kelmo {

struct RunContext {
  // Every table at its limits: a context built by hand (tests, benchmarks)
  // may use any entry.
  RunContext() = default;
  // The per-entry tables hold only the cap entry of a run without piles
  // until sizeTables gives them the input's counts: the context of a run.
  struct SizedByInput {};
  explicit RunContext(SizedByInput);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // Sizes the per-entry tables from the counts the input declares, once the
  // reader has checked them against the limits: pile entries 1 ..
  // pileGroups+1 (the last the embedded cap) and generated axial curves 1 ..
  // genAxial, each clamped to its limit. Every table is zero afterwards, as
  // at the start of a run.
  void sizeTables(int pileGroups, int genAxial);
  // The counts of the input tables (the larger of the space and plane pile
  // group counts, the generated axial curve list), clamped to the limits.
  void sizeTablesFromInput();
  // The last pile entry that every per-entry table holds: an entry number
  // from outside a loop over the run's piles is checked against it.
  int entries() const;

  Units units;
  RunFiles files;
  RunState state;
  SolvCtl solv;
  TitleLines titles;
  NumConst num;
  UnitStr ustr;
  ColHeadings colhead;
  InputTables input;  // tables filled by the input reader
  PileTables piles;   // pile table, properties, sections, node tables
  SoilTables soil;    // soil layers and soil-property curves
  MphiTables mphi;    // MPHITAB: moment-curvature tables
  TorqueTables torque;  // TQCURVES: pile-head torque-rotation curves
  AxHeadTables axhead;  // AXHEADCRV: pile-head axial load-displacement curves
  AxialTables axial;  // generated axial load-settlement curves (AXLSTAB)
  PyState py;         // run words of the p-y builders
  UserPyTables userpy;  // USERPYSET: user p-y curve sets
  PileResults results;  // PILERES, HEADRES, their envelopes, the cap envelopes, ENVFIRST, EQKDATA
  CaseProfiles prof;  // DISTLOADNODE, DLOADAXIAL, SOILMOVE and SOILMOVFRAC of the current case
  LinPileData linpile;  // LINPILEDATA: linear pile springs read back from the equivalent-stiffness file
  EstState est;         // the stiffness estimation in progress (point loop and cap solvers)
  OrderedLoop::Pool loopBuffers;  // the ordered pile loops' thread buffers, grown once a run
};

}  // namespace kelmo
