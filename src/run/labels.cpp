/*
 * Fills the unit labels of one unit system, then builds the column headings of the per-node result
 * tables from those labels, so UNITLABELS must run on a UnitStr before COLHEADERS reads it. Each
 * heading cell is a 10-column string. The unit cells are rendered through static edit-notation
 * layouts and padded to that width.
 */
#include "run/labels.h"

#include "run/format.h"
#include "run/index.h"
#include "run/runwords.h"

namespace kelmo {

// Any code other than 1 or -1 gives the generic labels, and kips matters only when it equals 1 in
// the inch/pound branch.
void UNITLABELS(UnitStr& u, int code, int kips) {
  // Fields common to every unit system. The one-letter ones are assigned as
  // characters: GCC 12 at -O3 takes the copy of a one-letter literal into a
  // string for one that may overlap itself (-Wrestrict).
  u.slash = '/';
  u.dash = '-';
  u.power = "**";
  u.two = '2';
  u.three = '3';
  u.four = '4';
  u.rad = "RAD";
  u.deg = "DEG";
  u.blankMark = ' ';
  u.starMark = '*';
  // Each label keeps one width in all three branches (inLen 3, inForce 4, inLenS 2, stress 5 and
  // so on), so the report columns line up whatever the units.
  if (code == 1) {
    u.inLen = " IN";
    u.inForce = " LBS";
    u.inLenS = "IN";
    u.inForceS = "LBS";
    u.stress = " PSI ";
    u.outLen = " FT";
    u.secLen = " IN";
    u.outLenS = "FT";
    u.secLenS = "IN";
    u.outForce = kips == 1 ? "KIPS" : " LBS";
    u.outForceS = kips == 1 ? "KIP" : "LBS";
  } else if (code == -1) {
    u.inLen = "  M";
    u.inForce = "  KN";
    u.inLenS = " M";
    u.inForceS = " KN";
    u.stress = " KPA ";
    u.outLen = "  M";
    u.secLen = " MM";
    u.outLenS = " M";
    u.secLenS = "MM";
    u.outForce = "  KN";
    u.outForceS = " KN";
  } else {
    // Generic units: force F and length L, right-aligned in their widths.
    u.inLen = "  L";
    u.inForce = "   F";
    u.inLenS = " L";
    u.inForceS = "  F";
    u.stress = "F/L^2";
    u.outLen = "  L";
    u.secLen = "  L";
    u.outLenS = " L";
    u.secLenS = " L";
    u.outForce = "   F";
    u.outForceS = "  F";
  }
}

void COLHEADERS(ColHeadings& h, const UnitStr& u, int dimension) {
  const std::string blank10(10, ' ');
  // Quantities not set below keep three blank cells, so a plane run prints blanks for the
  // space-only columns.
  for (auto& q : h.q) q = {blank10, blank10, blank10};

  static const Format fLen("(4X,A2)");
  static const Format fMom("(2X,A3,A1,A2)");
  static const Format fRig("(1X,A3,A1,A2,A2,A1)");
  static const Format fForce("(4X,A3)");
  // Takes the single record and pads it to 10 columns: with outForceS "KIP", dash and inLenS "IN",
  // fMom gives "  KIP-IN" (8 characters) and then two trailing blanks.
  auto unitLine = [](const Format& f, std::initializer_list<FmtArg> a) {
    std::string s = f.render(a).records.at(0);
    s.resize(10, ' ');
    return s;
  };
  const std::string len = unitLine(fLen, {u.inLenS});
  const std::string mom = unitLine(fMom, {u.outForceS, u.dash, u.inLenS});
  const std::string rig = unitLine(fRig, {u.outForceS, u.dash, u.inLenS, u.power, u.two});
  const std::string force = unitLine(fForce, {u.outForceS});
  const std::string perLen = unitLine(fMom, {u.outForceS, u.slash, u.inLenS});
  // fRig fills exactly 10 columns when the labels have their usual widths: 1 blank plus A3, A1,
  // A2, A2 and A1 is 1+3+1+2+2+1.
  const std::string stress = unitLine(fRig, {u.outForceS, u.slash, u.inLenS, u.power, u.two});

  // The depth unit uses the report length label outLenS, not the input one.
  h.depth = {"     x    ", blank10, unitLine(fLen, {u.outLenS}), std::string(10, '*')};
  h.pile = {" PILE ", std::string(6, ' '), std::string(6, ' '), std::string(6, '*')};

  auto set = [&](int k, const char* a, const char* b, const std::string& unit) {
    // Quantity numbers count from 1, so ix1 puts quantity k in slot k-1.
    h.q[ix1(k)] = {a, b, unit};
  };
  set(1, "  DISPL.  ", "   x-DIR  ", len);
  set(2, "  DISPL.  ", "   y-DIR  ", len);
  set(5, "  DISPL.  ", "   X-DIR  ", len);
  set(6, "  DISPL.  ", "   Y-DIR  ", len);
  set(24, " DEM./CAP.", "  MOMENT  ", blank10);
  set(25, " DEM./CAP.", "   SHEAR  ", blank10);
  set(19, "   TOTAL  ", "  STRESS  ", stress);
  if (dimension == 3) {
    set(3, "  DISPL.  ", "   z-DIR  ", len);
    set(4, "  DISPL.  ", "  y-z-DIR ", len);
    set(7, "  DISPL.  ", "   Z-DIR  ", len);
    set(8, "  DISPL.  ", "  Y-Z-DIR ", len);
    set(9, "  MOMENT  ", "   z-DIR  ", mom);
    set(10, "  MOMENT  ", "   y-DIR  ", mom);
    set(11, "  MOMENT  ", "  y-z-DIR ", mom);
    set(12, "   SHEAR  ", "   y-DIR  ", force);
    set(13, "   SHEAR  ", "   z-DIR  ", force);
    set(14, "   SHEAR  ", "  y-z-DIR ", force);
    set(15, "SOIL REACT", "   y-DIR  ", perLen);
    set(16, "SOIL REACT", "   z-DIR  ", perLen);
    set(17, "SOIL REACT", "  y-z-DIR ", perLen);
    set(18, " AXIAL F. ", "   x-DIR  ", force);
    set(20, "FLEX. RIG.", "   z-DIR  ", rig);
    set(21, "FLEX. RIG.", "   y-DIR  ", rig);
    set(22, "DIST. LOAD", "   y-DIR  ", perLen);
    set(23, "DIST. LOAD", "   z-DIR  ", perLen);
  } else {
    set(9, "  BENDING ", "  MOMENT  ", mom);
    set(12, "   SHEAR  ", "   FORCE  ", force);
    set(15, "   SOIL   ", " REACTION ", perLen);
    set(18, "   AXIAL  ", "   FORCE  ", force);
    set(20, " FLEXURAL ", " RIGIDITY ", rig);
    set(22, "DISTRIBUT.", "   LOAD   ", perLen);
  }
}

}  // namespace kelmo
