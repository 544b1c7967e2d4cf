// The run-wide words of one run besides RUNSTATE: the run-file list, the
// solver settings and timing, titles, numeric constants, unit labels and the
// result column headings. Small and free of the subsystems' tables, so a
// routine that reads only these words need not see the whole run context.
#pragma once

#include <array>
#include <string>

#include "run/f32.h"
#include "run/index.h"
#include "run/limits.h"

namespace kelmo {

// RUNFILES: the records of the run-file list.
struct RunFiles {
  static constexpr int kPaths = 23;
  static constexpr int kPathWidth = 256;
  std::string version;                 // 12 characters, blank-padded
  std::array<std::string, kPaths> path;  // records 5 to 27, trailing blanks removed
  // Path of the file of a record of the run-file list (5 to 27).
  const std::string& record(int rec) const { return path.at(ix(rec - 5)); }

  // What the file of each record is, as messages name it, and whether the
  // engine reads it (the input data file, the cancel file and the
  // moment-curvature file) or writes it (every other record).
  static constexpr int kInputRecord = 5, kCancelRecord = 18, kMphiRecord = 27;
  static constexpr const char* kLabels[kPaths] = {
      "input data file",   "echo report",           "results report",
      "summary report",    "curves file",           "log",
      "status-line file",  "graph-data file",       "progress file",
      "axial and torsional curve report",           "flexibility records",
      "flexibility points", "pile-extremes scratch", "cancel file",
      "equivalent-stiffness file",                  "stiffness listing",
      "warning scratch",   "solver trace",          "load-transfer detail",
      "plot file",         "linear-pile listing",   "summary scratch",
      "moment-curvature file"};
  static const char* label(int rec) { return kLabels[ix(rec - 5)]; }
  static bool readByEngine(int rec) {
    return rec == kInputRecord || rec == kCancelRecord || rec == kMphiRecord;
  }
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

}  // namespace kelmo
