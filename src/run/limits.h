// Table limits of the shared tables. The input reader checks every count of
// the input data file against them; the tables never grow.
#pragma once

namespace kelmo::lim {

constexpr int kPiles = 2500;          // pile entries (entry kPiles+1 is the embedded cap)
constexpr int kNodeRows = 107;        // node rows per pile in the per-node tables
constexpr int kLoadCases = 100;
constexpr int kLoadCombos = 100;
constexpr int kConcLoads = 100;       // concentrated loads per case
constexpr int kDistLoads = 100;       // distributed loads per case
constexpr int kPropsInput = 50;       // pile properties in the input
constexpr int kPropsTable = 102;      // pile properties in the tables
constexpr int kSections = 20;         // sections per property
constexpr int kCrossSections = 100;
constexpr int kLayersInput = 20;      // soil layers in the input
constexpr int kLayersTable = 40;      // soil layers in the tables
constexpr int kUserPySets = 50;
constexpr int kUserPyCurves = 20;     // curves per user p-y set
constexpr int kPrintedPy = 50;        // printed p-y curves
constexpr int kRedFacSets = 100;
constexpr int kRedFacPoints = 50;
constexpr int kMphiTables = 150;
constexpr int kMphiLevels = 25;       // axial-load levels per moment-curvature table
constexpr int kMphiPoints = 200;
constexpr int kSoilMovePoints = 25;
constexpr int kResultQuantities = 25; // per-node result quantities of PILERES

// Further limits of the input data file.
constexpr int kCombMembers = 100;     // member cases per load combination
constexpr int kEstValues = 25;        // estimation values per load case
constexpr int kPrintFlags = 25;       // print flags of a case, a combination or an envelope
constexpr int kDistSets = 2500;       // distributed-load sets
constexpr int kDistSetPoints = 101;   // points per distributed-load set
constexpr int kIncrements = 100;      // increments of a pile (its nodes fill the node tables)
constexpr int kSoilProps = 9;         // soil properties per point record
constexpr int kSoilPointRecs = 2;     // point records per soil layer
constexpr int kXsecValues = 18;       // values of the top and of the bottom list of a cross section
constexpr int kRebars = 100;          // rebars of a nonlinear cross section
constexpr int kStrands = 100;         // strands of a nonlinear cross section
constexpr int kXsecExtra = 100;       // values of the extra list of a nonlinear cross section
constexpr int kPrintedPyDefl = 25;    // deflections per printed p-y curve
constexpr int kUserPyPoints = 50;     // points per user p-y curve
constexpr int kGenAxialCurves = 2500; // entries of the generated axial curve list
constexpr int kGenTorsionCurves = 50; // entries of the generated torque-rotation curve list
constexpr int kUserCurves = 50;       // user axial and torque-rotation curves, each kind
constexpr int kUserCurvePoints = 50;  // points per user axial or torque-rotation curve
constexpr int kMphiXsec = 100;        // cross-section entries of the moment-curvature input
constexpr int kPlotDefl = 25;         // deflections of the plot file's p-y curves
constexpr int kPlotList2 = 100;       // values of the second list of the plot section
constexpr int kCapIncrements = 100;   // increments of the embedded cap treated as a pile

}  // namespace kelmo::lim
