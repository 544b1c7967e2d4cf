// Table E (pile geometry and properties) and the tables PILEPROPS and
// SECTTAB through which the analysis sees the shape of every pile.
#include <string>

#include "echo/echo.h"
#include "echo/echo_piles.h"
#include "run/abort.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

std::string num(int v) { return std::to_string(v); }

// k is a 1-based cross-section number.
const CrossSectionIn& xsecOf(const XsecInTab& xs, int k) {
  return xs.xsec[ix1(k)];
}

// Step 1: property records and section bounds.
void copyProperties(RunContext& c) {
  // SEMOD and the table numbers start at zero here; tableNumbers fills them later, and linear
  // sections keep 0 for both tables.
  PileProps& pp = c.piles.PILEPROPS;
  const PropInTab& in = c.input.PROPIN;
  for (int P = 1; P <= in.NPILEPROP; ++P) {
    const PropIn& pr = in.prop[ix1(P)];
    const auto s = ix(P);
    pp.NINC[s] = pr.NINC;
    pp.NSECT[s] = pr.NSECT;
    pp.PLENGTH[s] = pr.PLENGTH;
    pp.PTYPE[s] = pr.PTYPE;
    // The increment length is fixed here, once, so that the parallel pile
    // solutions only read it (the reader keeps NINC at 1 or more).
    pp.INCLEN[s] = pr.NINC > 0 ? pr.PLENGTH / pr.NINC : 0.0;
    for (int j = 1; j <= pr.NSECT; ++j) {
      const PropSectionIn& si = pr.sect[ix1(j)];
      Section& sec = c.piles.SECTTAB(P, j);
      sec.SXSEC = si.SXSEC;
      sec.SFROM = si.SFROM;
      sec.STO = si.STO;
      sec.SEMOD = {0.0, 0.0};
      sec.SMPHIZ = 0;
      sec.SMPHIY = 0;
    }
  }
}

// Prints one row per pile property, with the length converted through INTOFT.
void propertyTable(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  const PileProps& pp = c.piles.PILEPROPS;
  static const Format fTitle(
      "(/,/,/,5X,'* TABLE E *   PILE GEOMETRY AND PROPERTIES ',/,5X,'              PILE TYPE = 1 - DRIVEN PILE',/,"
      "5X,'                        = 2 - DRILLED SHAFT')");
  static const Format fHead("(/,7X,'PROP  ',' SECTS ','  INC  ','   PILE TYPE',6X,'LENGTH,',A3,4X)");
  u.write(fTitle, FmtArgs{});
  u.write(fHead, {c.ustr.outLen});
  for (int P = 1; P <= c.input.PROPIN.NPILEPROP; ++P) {
    const auto s = ix(P);
    WBLANK(u, 5);
    WINT(u, 5, P);
    WINT(u, 7, pp.NSECT[s]);
    WINT(u, 8, pp.NINC[s]);
    WINT(u, 11, pp.PTYPE[s]);
    WBLANK(u, 3);
    WREAL(u, 16, 4, INTOFT(c.state, pp.PLENGTH[s]));
    WENDLINE(u);
  }
}

// Prints one row per section of each property, with its from/to positions converted through
// INTOFT.
void sectionTable(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  static const Format fTitle("(/,5X,'* PILE SECTIONS *')");
  static const Format fHead("(/,7X,'PROP    ','SECT',6X,'FROM,',A2,9X,'TO,',A2,4X,'CROSS SECT',2X)");
  u.write(fTitle, FmtArgs{});
  u.write(fHead, {c.ustr.outLenS, c.ustr.outLenS});
  for (int P = 1; P <= c.input.PROPIN.NPILEPROP; ++P) {
    for (int j = 1; j <= c.piles.PILEPROPS.NSECT[ix(P)]; ++j) {
      const Section& sec = c.piles.SECTTAB(P, j);
      WBLANK(u, 5);
      WINT(u, 5, P);
      WINT(u, 8, j);
      WBLANK(u, 1);
      WREAL(u, 14, 5, INTOFT(c.state, sec.SFROM));
      WREAL(u, 15, 5, INTOFT(c.state, sec.STO));
      WINT(u, 8, sec.SXSEC);
      WENDLINE(u);
    }
  }
}

// Steps 5 and 6: the moment-curvature table numbers of the nonlinear cross
// sections (after the user sets), and the modulus and tables of the sections.
void tableNumbers(RunContext& c) {
  const bool space = isSpace(c.state);
  int n = c.input.MPHIIN.NUSER;
  for (CrossSectionIn& x : c.input.XSECIN.xsec) {
    if (x.nonlinear == 1 && x.nlType != 10) {
      x.mphiZ = ++n;
      if (space) x.mphiY = ++n;
    }
  }
  for (int P = 1; P <= c.input.PROPIN.NPILEPROP; ++P) {
    for (int j = 1; j <= c.piles.PILEPROPS.NSECT[ix(P)]; ++j) {
      Section& sec = c.piles.SECTTAB(P, j);
      const CrossSectionIn& x = xsecOf(c.input.XSECIN, sec.SXSEC);
      // Every section takes its modulus at both ends; only nonlinear sections take table numbers.
      sec.SEMOD = {x.top[xv::kEmod], x.bot[xv::kEmod]};
      if (x.nonlinear == 1) {
        sec.SMPHIZ = x.mphiZ;
        sec.SMPHIY = x.mphiY;
      }
    }
  }
}

// Lists linear sections only. A tapered section prints a TOP row from its top values and a BOT row
// from its bottom values; any other section prints one row from its top values.
void elasticTable(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  const UnitStr& l = c.ustr;
  static const Format fTitle("(/,5X,'         ELASTIC SECTIONS         ')");
  static const Format fSpace(
      "(/,2X,'  SECT',9X,'DIAM,',A2,3X,'AREA,',A2,A2,A1,2X,' Iz,',A2,A2,A1,3X,' Iy,',A2,A2,A1,2X,' GJ,',A3,A1,A2,"
      "A2,A1,2X,' Mn,',A3,A1,A2,3X,' Vn,',A3)");
  static const Format fPlane(
      "(/,5X,'  SECT',11X,'DIAM,',A2,5X,'AREA,',A2,A2,A1,4X,'  I,',A2,A2,A1,4X,' Mn,',A3,A1,A2,5X,' Vn,',A3)");
  u.write(fTitle, FmtArgs{});
  const bool space = isSpace(c.state);
  if (space) {
    u.write(fSpace, {l.secLenS, l.secLenS, l.power, l.two, l.secLenS, l.power, l.four, l.secLenS, l.power, l.four,
                     l.outForceS, l.dash, l.inLenS, l.power, l.two, l.outForceS, l.dash, l.inLenS, l.outForceS});
  } else {
    u.write(fPlane, {l.secLenS, l.secLenS, l.power, l.two, l.secLenS, l.power, l.four, l.outForceS, l.dash, l.inLenS,
                     l.outForceS});
  }
  for (int k = 1; k <= c.input.XSECIN.NXSEC; ++k) {
    const CrossSectionIn& x = xsecOf(c.input.XSECIN, k);
    if (x.nonlinear != 0) continue;
    const bool tapered = x.tapered >= 1;
    for (int end = 0; end < (tapered ? 2 : 1); ++end) {
      const XsecValues& v = end == 0 ? x.top : x.bot;
      if (space) {
        if (end == 0) {
          WBLANK(u, 2);
          WINT(u, 5, k);
          WBLANK(u, 1);
          if (tapered) {
            WBLANK(u, 1);
            WTEXT3(u, "TOP");
          } else {
            WBLANK(u, 4);
          }
        } else {
          // The BOT row is padded to the same 12 columns as the first row (2+5+1+1+3), so the
          // numbers line up. In the plane layout both rows are 16 wide.
          WBLANK(u, 8);
          WBLANK(u, 1);
          WTEXT3(u, "BOT");
        }
        WREAL(u, 12, 4, MTOMM(c.state, v[xv::kDiam]));
        WREAL(u, 12, 4, M2TOMM2(c.state, v[xv::kArea]));
        WREAL(u, 12, 4, M4TOMM4(c.state, v[xv::kIz]));
        WREAL(u, 12, 4, M4TOMM4(c.state, v[xv::kIy]));
        WBLANK(u, 1);
        WREAL(u, 12, 4, FORCEOUT(c.state, v[xv::kGJ]));
        WREAL(u, 12, 4, FORCEOUT(c.state, v[xv::kMn]));
        WREAL(u, 12, 4, FORCEOUT(c.state, v[xv::kVn]));
      } else {
        if (end == 0) {
          WBLANK(u, 5);
          WINT(u, 5, k);
          WBLANK(u, 1);
          if (tapered) {
            WBLANK(u, 1);
            WTEXT3(u, "TOP");
            WBLANK(u, 1);
          } else {
            WBLANK(u, 5);
          }
        } else {
          WBLANK(u, 11);
          WBLANK(u, 1);
          WTEXT3(u, "BOT");
          WBLANK(u, 1);
        }
        WREAL(u, 14, 5, MTOMM(c.state, v[xv::kDiam]));
        WREAL(u, 14, 5, M2TOMM2(c.state, v[xv::kArea]));
        WREAL(u, 14, 5, M4TOMM4(c.state, v[xv::kIz]));
        WREAL(u, 14, 5, FORCEOUT(c.state, v[xv::kMn]));
        WREAL(u, 14, 5, FORCEOUT(c.state, v[xv::kVn]));
      }
      WENDLINE(u);
    }
  }
}

// Lists nonlinear sections from their top values. Only type-10 sections print an inertia (when
// they have no table) or a table number (when they have one); every other nonlinear section prints
// 0 in both places.
void nonlinearTable(RunContext& c) {
  Unit& u = c.units[unit::kEcho];
  const UnitStr& l = c.ustr;
  static const Format fTitle("(/,5X,'         NONLINEAR SECTIONS       ')");
  static const Format fSpace(
      "(/,2X,'  SECT',4X,'DIAM,',A2,2X,'AREA,',A2,A2,A1,1X,' Iz,',A2,A2,A1,2X,' Iy,',A2,A2,A1,1X,' GJ,',A3,A1,A2,"
      "A2,A1,2X,' EIz IND ',' EIy IND ',1X,' Mn,',A3,A1,A2,3X,' Vn,',A3)");
  static const Format fPlane(
      "(/,5X,'  SECT',11X,'DIAM,',A2,5X,'AREA,',A2,A2,A1,4X,'  I,',A2,A2,A1,4X,' EI INDEX ',4X,' Mn,',A3,A1,A2,5X,"
      "' Vn,',A3)");
  u.write(fTitle, FmtArgs{});
  const bool space = isSpace(c.state);
  if (space) {
    u.write(fSpace, {l.secLenS, l.secLenS, l.power, l.two, l.secLenS, l.power, l.four, l.secLenS, l.power, l.four,
                     l.outForceS, l.dash, l.inLenS, l.power, l.two, l.outForceS, l.dash, l.inLenS, l.outForceS});
  } else {
    u.write(fPlane, {l.secLenS, l.secLenS, l.power, l.two, l.secLenS, l.power, l.four, l.outForceS, l.dash, l.inLenS,
                     l.outForceS});
  }
  for (int k = 1; k <= c.input.XSECIN.NXSEC; ++k) {
    const CrossSectionIn& x = xsecOf(c.input.XSECIN, k);
    if (x.nonlinear != 1) continue;
    const XsecValues& v = x.top;
    const bool user = x.nlType == 10;
    // A user-defined section without a table bends with its given inertia.
    const double iz = user && x.mphiZ == 0 ? M4TOMM4(c.state, v[xv::kIz]) : 0.0;
    const double iy = user && x.mphiY == 0 ? M4TOMM4(c.state, v[xv::kIy]) : 0.0;
    const int tz = user && x.mphiZ >= 1 ? x.mphiZ : 0;
    const int ty = user && x.mphiY >= 1 ? x.mphiY : 0;
    if (space) {
      WBLANK(u, 2);
      WINT(u, 5, k);
      WBLANK(u, 1);
      WREAL(u, 11, 4, MTOMM(c.state, v[xv::kDiam]));
      WREAL(u, 11, 4, M2TOMM2(c.state, v[xv::kArea]));
      WREAL(u, 11, 4, iz);
      WREAL(u, 11, 4, iy);
      WBLANK(u, 2);
      WREAL(u, 11, 4, FORCEOUT(c.state, v[xv::kGJ]));
      WBLANK(u, 2);
      WINT(u, 5, tz);
      WBLANK(u, 4);
      WINT(u, 5, ty);
      WBLANK(u, 4);
      WREAL(u, 11, 4, FORCEOUT(c.state, v[xv::kMn]));
      WREAL(u, 11, 4, FORCEOUT(c.state, v[xv::kVn]));
    } else {
      WBLANK(u, 5);
      WINT(u, 5, k);
      WBLANK(u, 1);
      WBLANK(u, 5);
      WREAL(u, 14, 5, MTOMM(c.state, v[xv::kDiam]));
      WREAL(u, 14, 5, M2TOMM2(c.state, v[xv::kArea]));
      WREAL(u, 14, 5, iz);
      WBLANK(u, 5);
      WINT(u, 5, tz);
      WREAL(u, 14, 5, FORCEOUT(c.state, v[xv::kMn]));
      WREAL(u, 14, 5, FORCEOUT(c.state, v[xv::kVn]));
    }
    WENDLINE(u);
  }
}

// Step 11: the section values at both ends of every section.
void sectionValues(RunContext& c) {
  for (int P = 1; P <= c.input.PROPIN.NPILEPROP; ++P) {
    for (int j = 1; j <= c.piles.PILEPROPS.NSECT[ix(P)]; ++j) {
      Section& sec = c.piles.SECTTAB(P, j);
      const CrossSectionIn& x = xsecOf(c.input.XSECIN, sec.SXSEC);
      for (int e = kTop; e <= kBot; ++e) {
        const XsecValues& v = e == kTop ? x.top : x.bot;
        const auto i = ix(e);
        const double d = v[xv::kDiam];
        const double d4 = (d * d) * (d * d);
        sec.SDIAM[i] = d;
        sec.SAREA[i] = v[xv::kArea];
        sec.SGJ[i] = v[xv::kGJ];
        sec.SMN[i] = v[xv::kMn];
        sec.SVN[i] = v[xv::kVn];
        // An inertia below 1e-10 is replaced by 0.0491·d⁴. Example: d = 0.6 gives d⁴ = 0.1296 and
        // I ≈ 0.006363.
        sec.SIZ[i] = v[xv::kIz] < f32(1e-10) ? f32(0.0491) * d4 : v[xv::kIz];
        sec.SIY[i] = v[xv::kIy] < f32(1e-10) ? f32(0.0491) * d4 : v[xv::kIy];
        sec.SEIZ[i] = sec.SIZ[i] * sec.SEMOD[i];
        sec.SEIY[i] = sec.SIY[i] * sec.SEMOD[i];
      }
    }
  }
}

// The pile diameter of a section lookup falls back to the diameter at the
// top of the property's last section; the lateral solutions and the p-y
// curves divide by it, so it must be positive for every property in use.
void checkDiameters(const RunContext& c) {
  const PileTab& t = c.piles.PILETAB;
  // Reads PROPNO and NPILES as echoPileTable leaves them, so it must run after that function.
  // Properties that are out of range or have no sections are skipped.
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const int P = t.PROPNO[ix(p)];
    if (P < 1 || P > c.input.PROPIN.NPILEPROP) continue;  // checked by the reader
    const int n = c.piles.PILEPROPS.NSECT[ix(P)];
    if (n < 1) continue;
    const Section& last = c.piles.SECTTAB(P, n);
    // The negated comparison also rejects a diameter that is not a number.
    if (!(last.SDIAM[kTop] >= 1e-5)) {
      // The line of the cross section's record that gives the diameter.
      const int line = InputLines::at(c.input.LINES.xsecDiam, last.SXSEC, kTop);
      runAbort(kStatusInputData,
               inputFileLine(line) + ": cross-section section, cross section " + num(last.SXSEC) +
                   " (the last section " + num(n) + " of pile property " + num(P) + ", pile group " + num(p) +
                   "): the diameter at the top must be positive");
    }
  }
}

}  // namespace

// The order matters: tableNumbers needs the sections copied, sectionValues needs the moduli that
// tableNumbers sets, and checkDiameters needs the diameters from sectionValues.
void echoProperties(RunContext& c, RunStatus&) {
  Unit& u = c.units[unit::kEcho];
  c.piles.PILEPROPS = PileProps{};
  c.piles.SECTTAB = SectTab{};
  copyProperties(c);
  propertyTable(c);
  sectionTable(c);
  tableNumbers(c);

  static const Format fXsec("(/,5X,'* PILE CROSS SECTIONS *')");
  u.write(fXsec, FmtArgs{});
  echoCrossSections(c);

  static const Format fProps("(/,5X,'* PILE CROSS SECTIONS PROPERTIES *')");
  u.write(fProps, FmtArgs{});
  // Counts the linear and the nonlinear sections separately, so a table is printed only for a kind
  // that has at least one section.
  int elastic = 0, nonlinear = 0;
  for (const CrossSectionIn& x : c.input.XSECIN.xsec) {
    if (x.nonlinear == 0) ++elastic;
    if (x.nonlinear == 1) ++nonlinear;
  }
  if (elastic > 0) elasticTable(c);
  if (nonlinear > 0) nonlinearTable(c);

  sectionValues(c);
  checkDiameters(c);
}

}  // namespace kelmo
