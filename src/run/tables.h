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

#include "cap/profiles.h"
#include "capstiff/linpiledata.h"
#include "control/eststate.h"
#include "echo/headcurve_tables.h"
#include "echo/mphi_tables.h"
#include "echo/pile_tables.h"
#include "echo/soil_tables.h"
#include "pile/results.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/input_tables.h"
#include "run/limits.h"
#include "run/runstate.h"
#include "run/status.h"
#include "run/units.h"
#include "soil/axial/axls.h"
#include "soil/axial/torque.h"
#include "soil/lateral/py_state.h"
#include "soil/lateral/userpy.h"

namespace kelmo {

// RUNFILES: the records of the run-file list.
struct RunFiles {
  static constexpr int kPaths = 23;
  static constexpr int kPathWidth = 256;
  std::string version;                 // 12 characters, blank-padded
  std::array<std::string, kPaths> path;  // records 5 to 27, trailing blanks removed
  // Path of the file of a record of the run-file list (5 to 27).
  const std::string& record(int rec) const { return path.at(ix(rec - 5)); }
};

// RUNTIMING (in SOLVCTL): wall-clock times in seconds and thread counts.
struct RunTiming {
  double caseTime = 0.0;      // first reading at the start; then the time of the last case
  double runStart = 0.0;      // second reading at the start; at the end the elapsed time of the run
  double prevMark = 0.0;      // time since the run start when the last case finished
  double parallelTime = 0.0;  // of the current case
  double serialTime = 0.0;
  double printTime = 0.0;
  int maxThreads = 0;         // OpenMP default, stored once per run after the input is read
  int threadsInUse = 0;
  int threadsMax = 0;         // largest number of threads used in the run
};

// SOLVCTL: analysis options, cap geometry, the solver settings of the current
// case and the run timing.
struct SolvCtl {
  std::array<double, 2> GRPREDMOVE{1.0, 1.0};  // defined movements along Y and Z
  double CAPLENGTH = 0.0;
  double CAPWIDTH = 0.0;     // the echo replaces it by the plan diagonal (space) or CAPEQDIAM
  double CAPWIDTHIN = 0.0;   // the cap width as the input gives it (the flexible cap's mesh)
  double CAPTHICK = 0.0;
  double CAPEQDIAM = 0.0;
  int STIFFOPT = 1;

  // Solver settings of the current case.
  double CAPTOL = 0.0;
  double LLPTOL = 0.0;
  double FIRSTSTEP = 0.0;
  double MINSTEP = 0.0;
  int CAPITER = 0;
  int LLPITER = 0;
  int PRINTLEVEL = 0;
  int PRINTEVERY = 0;
  int THREADREQ = 0;
  int DISPLIMSW = 0;
  double ALTTOLD = 0.0;
  double ALTTOLR = 0.0;
  int AXVARSW = 0;
  int EIPREVSW = 0;
  double NCYCLES = 1.0;
  int STATICLOAD = 1;  // 1 static, 0 cyclic

  // CASEPRTOPT: the print level and every-n value of the case just solved,
  // as the cap solver hands them to the case tables.
  struct CasePrtOpt {
    int level = 0;
    int every = 0;
  } CASEPRTOPT;

  // Written by the cap solutions: magnitude of the cap's lateral
  // displacement (the deflection of the cap-level p-y curves).
  double CAPLATDISP = 0.0;
  // Averages over the piles of PILEZOFF and CAPLEVELP of the last passive-
  // resistance evaluation of the embedded cap (cap/cappassive.h).
  double CAPZOFFAVG = 0.0;
  double CAPLEVELAVG = 0.0;

  RunTiming timing;
};

// TITLELINES: the word "END " and the two title lines of the input.
struct TitleLines {
  std::string endWord = "END ";
  std::array<std::string, 2> title{std::string(80, ' '), std::string(80, ' ')};
};

// NUMCONST: pi and the shared tolerances.
struct NumConst {
  double pi = f32(3.14159);  // as the input reader stores it
  double tiny = 1e-14;
  double tolDepth = 1e-6;
  double tol5 = 1e-5;
};

// UNITSTR: unit-label texts, fixed widths, set by UNITLABELS.
struct UnitStr {
  std::string inLen = " IN";      // 3
  std::string inForce = " LBS";   // 4
  std::string inLenS = "IN";      // 2
  std::string inForceS = "LBS";   // 3
  std::string slash = "/";
  std::string dash = "-";
  std::string power = "**";
  std::string two = "2";
  std::string three = "3";
  std::string four = "4";
  std::string rad = "RAD";
  std::string deg = "DEG";
  std::string stress = " PSI ";   // 5
  std::string blankMark = " ";
  std::string starMark = "*";
  std::string outLen = " FT";     // 3
  std::string secLen = " IN";     // 3
  std::string outLenS = "FT";     // 2
  std::string secLenS = "IN";     // 2
  std::string outForce = " LBS";  // 4
  std::string outForceS = "LBS";  // 3
};

// COLHEADINGS: headings of the 25 per-node result quantities and the pieces
// of the leading columns, 10 (or 6) characters each.
struct ColHeadings {
  std::array<std::array<std::string, 3>, lim::kResultQuantities> q;  // first, second, unit line
  std::array<std::string, 4> depth;  // first, second, unit line, separator
  std::array<std::string, 4> pile;
};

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
};

}  // namespace kelmo
