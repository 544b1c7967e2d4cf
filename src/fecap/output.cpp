/*
 * Turns the converged results into text and binary output. The listing gets each step's
 * displacements and reactions, then the Gauss-point stresses with their extremes. The result file
 * gets one block per step with each node's displacements and nodal stress values. The trace gets
 * the pile and nodal vectors of the iterations. The two scratch files receive raw records of the
 * frontal store and of the element stress-recovery data. Every text line goes through a
 * Fortran-style Format, so field widths and precision come from the format strings.
 */
#include "fecap/output.h"

#include <cstdint>
#include <cstring>

#include "run/format.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(int i) { return ix(i); }

void nodeBlock(Unit& u, const std::vector<double>& v, int npoin) {
  static const Format line("(I10,6E14.6)");
  // Nodes are printed by their position 1..NPOIN, not by nodeLabel, with six values each.
  for (int k = 1; k <= npoin; ++k) {
    const double* p = &v[sz(kNdofn * (k - 1))];
    u.write(line, {k, p[0], p[1], p[2], p[3], p[4], p[5]});
  }
}
}  // namespace

void DISPOUT(Unit& listing, const SlabModel& m, const std::vector<double>& totdis, const std::vector<double>& fixreact) {
  static const Format step("('   STEP =',I5,'   TIME =',F10.4)");
  static const Format dhead("(/,' ',5X,'DISPLACEMENTS')");
  static const Format dhead2(
      "(/,' ',5X,'NODE',5X,'X-DISP',8X,'Y-DISP',7X,'Z-DISP',8X,'XZ-ROT.',7X,'YZ-ROT.',7X,'Z-ROT')");
  static const Format rhead("(/,' ',5X,'REACTIONS')");
  static const Format rhead2(
      "(/,' ',5X,'NODE',4X,'X-FORCE',7X,'Y-FORCE',7X,'Z-FORCE',6X,'XZ-MOMENT',6X,'YZ-MOMENT',5X,'Z-MOMENT')");
  listing.write(step, {m.ctl.ISTEP, m.ctl.TCUR});
  listing.write(dhead, {});
  listing.write(dhead2, {});
  nodeBlock(listing, totdis, m.ctl.NPOIN);
  listing.write(rhead, {});
  listing.write(rhead2, {});
  nodeBlock(listing, fixreact, m.ctl.NPOIN);
}

void STRESSOUT(Unit& listing, Unit& result, const SlabModel& m, const StressResult& s,
               const std::vector<double>& totdis) {
  static const Format title("(/,10X,'STRESSES',/)");
  static const Format head(
      "(/,' ','G,P.',2X,'X-COORD.',2X,'Y-COORD.',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,'SIGMA_XY',3X,'X-MOMENT',4X,"
      "'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,'YZ-S,FORCE')");
  static const Format elem("(/,5X,'ELEMENT NO.=',I5)");
  static const Format point("(I5,2F10.4,8E13.5)");
  static const Format maxTitle("(/,10X,'MAXIMUM STRESSES',/)");
  static const Format minTitle("(/,10X,'MINIMUM STRESSES',/)");
  static const Format exHead(
      "(' ','    ',2X,'        ',2X,'        ',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,'SIGMA_XY',3X,'X-MOMENT',4X,"
      "'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,'YZ-S,FORCE')");
  static const Format exVal("(10X,A6,9X,8E13.5)");
  static const Format exInt("(10X,A6,9X,I6,7I12)");
  listing.write(title, {});
  listing.write(head, {});
  int lastElem = 0;
  for (const StressPoint& p : s.points) {
    // A heading is printed whenever the element differs from the previous point's, so consecutive
    // points of one element share one heading. The element is shown by its label, looked up from
    // its 1-based number.
    if (p.elem != lastElem) {
      listing.write(elem, {m.elemLabel[sz(p.elem - 1)]});
      lastElem = p.elem;
    }
    const double* v = p.sig;
    listing.write(point, {p.k, p.x, p.y, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  }
  // Each extreme block holds the eight components, followed by the element and the Gauss point
  // where each one occurred.
  auto extremes = [&](const Format& t, const double* v, const int* el, const int* gp) {
    listing.write(t, {});
    listing.write(exHead, {});
    listing.write(exVal, {"STRESS", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    listing.write(exInt, {"ELEM. ", el[0], el[1], el[2], el[3], el[4], el[5], el[6], el[7]});
    listing.write(exInt, {"IP    ", gp[0], gp[1], gp[2], gp[3], gp[4], gp[5], gp[6], gp[7]});
  };
  extremes(maxTitle, s.maxv, s.maxElem, s.maxGp);
  extremes(minTitle, s.minv, s.minElem, s.minGp);

  static const Format rhead("('STEP_DATA',/,'14')");
  static const Format rnames("('UX UY UZ ROTX ROTY ROTZ ','SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ')");
  static const Format rstep("('STEP',I8)");
  static const Format rnode("(I5,15E12.4)");
  // The header and the column names are written to the result file only once, at the first step.
  if (m.ctl.ISTEP == 1) {
    result.write(rhead, {});
    result.write(rnames, {});
  }
  result.write(rstep, {m.ctl.ISTEP});
  for (int n = 0; n < m.ctl.NPOIN; ++n) {
    const double* d = &totdis[sz(kNdofn * n)];
    const double* q = &s.nodal[sz(kNstre * n)];
    // Each node gets fifteen values: its label, the six displacements and the eight stress
    // components, matching I5,15E12.4.
    result.write(rnode, {m.nodeLabel[sz(n)], d[0], d[1], d[2], d[3], d[4], d[5], q[0], q[1], q[2], q[3], q[4], q[5],
                         q[6], q[7]});
  }
}

void traceVector(Unit& u, const char* tag, const std::array<double, 6>& v) {
  static const Format f("(A5,7E13.5)");
  // Tags longer than five characters are cut to five.
  u.write(f, {std::string_view(tag).substr(0, 5), v[0], v[1], v[2], v[3], v[4], v[5]});
}

void tracePile(Unit& u, const PileTrace& p) {
  static const Format ss2("('SS2  ',I5,7E13.5)");
  static const Format ss("('SS   ',I5,7E13.5)");
  traceVector(u, "DDD  ", p.v);
  traceVector(u, "DD2  ", p.d);
  for (int i = 0; i < 6; ++i) {
    const double* a = p.TK.data();
    // The matrices are column-major, so taking a[i + 6j] over j prints row i: row 1 is K(1,1)
    // through K(1,6).
    u.write(ss2, {i + 1, a[i], a[6 + i], a[12 + i], a[18 + i], a[24 + i], a[30 + i]});
  }
  for (int i = 0; i < 6; ++i) {
    const double* a = p.Kp.data();
    u.write(ss, {i + 1, a[i], a[6 + i], a[12 + i], a[18 + i], a[24 + i], a[30 + i]});
  }
}

void traceNodes(Unit& u, const std::vector<double>& v, int npoin) {
  static const Format line("(I5,7E13.5)");
  for (int k = 1; k <= npoin; ++k) {
    const double* p = &v[sz(kNdofn * (k - 1))];
    u.write(line, {k, p[0], p[1], p[2], p[3], p[4], p[5]});
  }
}

void writeFort2(Unit& u, const FrontStore& s) {
  const std::size_t mf = sz(s.maxfront);
  // Each record holds maxfront doubles of the reduced row, then its right-hand side, then the slot
  // and the variable as 32-bit integers. With maxfront 60 a record is 496 bytes. The buffer is
  // reused, and each record overwrites it completely.
  std::vector<std::byte> buf(mf * sizeof(double) + sizeof(double) + 2 * sizeof(std::int32_t));
  for (int n = 0; n < s.count(); ++n) {
    std::byte* p = buf.data();
    std::memcpy(p, &s.rows[sz(n) * mf], mf * sizeof(double));
    p += mf * sizeof(double);
    std::memcpy(p, &s.rhs[sz(n)], sizeof(double));
    p += sizeof(double);
    const std::int32_t b = s.slot[sz(n)], g = s.var[sz(n)];
    std::memcpy(p, &b, sizeof b);
    std::memcpy(p + sizeof b, &g, sizeof g);
    u.record(buf);
  }
}

void writeFort3(Unit& u, const std::vector<ElemRecord>& records) {
  // Each element record is written as its raw bytes, 13752 per element, in the order of records.
  for (const ElemRecord& r : records)
    u.record(std::span<const std::byte>(reinterpret_cast<const std::byte*>(&r), sizeof r));
}

}  // namespace kelmo::fecap
