#include "fecap/deck.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "fecap/checks.h"
#include "fecap/element.h"
#include "run/format.h"
#include "run/index.h"
#include "run/realtext.h"
#include "tables/inputbounds.h"

namespace kelmo::fecap {

namespace {

constexpr std::size_t sz(int i) { return ix(i); }

std::string num(double v) { return realText(v); }

// Copies the deck's remaining lines to the listing and ends the model.
[[noreturn]] void postDisaster(FreeReader& in, ModelFiles& f, const std::string& message) {
  static const Format head("(/,/,' NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS',/)");
  f.listing.write(head, {});
  while (auto text = in.tryLine(80)) f.listing.line("     " + *text);  // (5X,80A1)
  throw ModelFailure(message);
}

// Reads a real of the deck, bounded as the engine bounds the values of its
// input data file (tables/inputbounds.h): a value not finite or beyond the
// bound of its kind, a negative value of a kind that has no meaning below 0,
// or a value other than 0 below the least magnitude of its kind is a typing
// slip in a hand-made deck, refused on the line it was read from, before the
// model works with it (a node at 1E300 would otherwise surface as a point
// that lies in no element). `what` names the section and record. A null
// value reads as 0, as getReal gives it.
double getBounded(FreeReader::Record& rec, FreeReader& in, const std::string& what, std::string_view item,
                  inbound::Kind kind) {
  double x = 0.0;
  if (!rec.get(x, item)) return 0.0;
  if (const std::string why = inbound::refusal(x, kind); !why.empty())
    in.fail(what + ": " + std::string(item) + " " + num(x) + " " + why);
  return x;
}

// The kind of the values of the spring sections: a spring row holds
// translational and rotational springs (per area or length over elements
// and sides), and the larger bound covers the row (load rows: kDeckLoad).
constexpr inbound::Kind kDeckSpring = inbound::Kind::kRotSpring;

std::string recordOf(const char* section, int record) {
  return std::string(section) + ", record " + std::to_string(record);
}

// The name of value k (0-based) of a record's row of values.
std::string nth(const char* item, int k) { return std::string(item) + " " + std::to_string(k + 1); }

int getNumber(FreeReader::Record& rec, FreeReader& in, const char* item, int lo, int hi, const char* section,
              int record) {
  const int v = rec.getInt(item);
  if (v < lo || v > hi)
    in.fail(std::string(section) + ", record " + std::to_string(record) + ": " + item + " " + std::to_string(v) +
            " outside " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

// Reads one point section's coordinates and its values of the given kind.
void readPoints(FreeReader& in, PointSet& p, int nval, inbound::Kind kind, const char* section, ModelFiles& f) {
  static const Format line("(1X,2F10.4,2X,6E13.5)");
  for (int i = 0; i < p.size(); ++i) {
    auto rec = in.record(section);
    const std::string what = recordOf(section, i + 1);
    for (int k = 0; k < 2; ++k) {
      p.xy[sz(2 * i + k)] = getBounded(rec, in, what, k == 0 ? "x" : "y", inbound::Kind::kLength);
      p.at[sz(2 * i + k)] = p.xy[sz(2 * i + k)];
    }
    for (int k = 0; k < nval; ++k) p.val[sz(nval * i + k)] = getBounded(rec, in, what, nth("value", k), kind);
    rec.end();
    std::vector<FmtArg> args{p.xy[sz(2 * i)], p.xy[sz(2 * i + 1)]};
    for (int k = 0; k < nval; ++k) args.emplace_back(p.val[sz(nval * i + k)]);
    f.listing.write(line, FmtArgs(args));
  }
}

void readNumbered(FreeReader& in, NumberedSet& s, int hi, inbound::Kind kind, const char* section, const char* item,
                  const std::vector<int>& labels, ModelFiles& f) {
  static const Format line("(1X,I7,2X,6E13.5)");
  for (int i = 0; i < s.size(); ++i) {
    auto rec = in.record(section);
    s.no[sz(i)] = getNumber(rec, in, item, 1, hi, section, i + 1);
    for (int k = 0; k < kNdofn; ++k)
      s.val[sz(6 * i + k)] = getBounded(rec, in, recordOf(section, i + 1), nth("value", k), kind);
    rec.end();
    const double* v = &s.val[sz(6 * i)];
    f.listing.write(line, {labels[sz(s.no[sz(i)] - 1)], v[0], v[1], v[2], v[3], v[4], v[5]});
  }
}

void readEdges(FreeReader& in, EdgeSet& s, int nelem, inbound::Kind kind, const char* section, ModelFiles& f) {
  static const Format line("(3I8,2X,6E13.5)");
  for (int i = 0; i < s.size(); ++i) {
    auto rec = in.record(section);
    s.elem[sz(i)] = getNumber(rec, in, "element number", 1, nelem, section, i + 1);
    s.side[sz(i)] = getNumber(rec, in, "side", 1, 4, section, i + 1);
    s.dof[sz(i)] = getNumber(rec, in, "freedom", 1, kNdofn, section, i + 1);
    for (int k = 0; k < 3; ++k)
      s.val[sz(3 * i + k)] = getBounded(rec, in, recordOf(section, i + 1), nth("value", k), kind);
    rec.end();
    const double* v = &s.val[sz(3 * i)];
    f.listing.write(line, {s.elem[sz(i)], s.side[sz(i)], s.dof[sz(i)], v[0], v[1], v[2]});
  }
}

void requireLocated(const PointSet& p, const char* section) {
  for (int i = 0; i < p.size(); ++i)
    if (p.elem[sz(i)] == 0) {
      std::ostringstream s;
      s.imbue(std::locale::classic());  // no digit grouping of the host's global locale
      s << section << ", record " << (i + 1) << ": the point (" << num(p.at[sz(2 * i)]) << ", "
        << num(p.at[sz(2 * i + 1)]) << ") lies in no element of the cap model";
      throw ModelFailure(s.str());
    }
}

}  // namespace

void readDeckHead(FreeReader& in, SlabModel& m, ModelFiles& f, long long deckLines) {
  SlabCtl& c = m.ctl;
  m.title = in.line(72, "title");
  f.listing.line(m.title);
  {
    auto rec = in.record("control record");
    int* words[] = {&c.NPOIN, &c.NELEM, &c.NMATS, &c.NNODE, &c.NGAUS, &c.NVFIX, &c.NNLOD, &c.NNSTI,
                    &c.NDLOD, &c.NDSTI, &c.NCLOD, &c.NCSTI, &c.NELOD, &c.NESTI, &c.NCTSTI, &c.PILESW};
    const char* names[] = {"NPOIN", "NELEM", "NMATS", "NNODE", "NGAUS", "NVFIX", "NNLOD", "NNSTI",
                           "NDLOD", "NDSTI", "NCLOD", "NCSTI", "NELOD", "NESTI", "NCTSTI", "PILESW"};
    for (int i = 0; i < 16; ++i) *words[i] = rec.getInt(names[i]);
    rec.end();
    for (int i = 0; i < 15; ++i)
      if (*words[i] < 0) in.fail(std::string("control record: ") + names[i] + " = " + std::to_string(*words[i]) +
                                 ", a count must not be negative");
  }
  {
    const std::string what = "time-stepping record";
    auto rec = in.record(what);
    using inbound::Kind;
    c.DT = getBounded(rec, in, what, "DT", Kind::kFactor);
    c.TINI = getBounded(rec, in, what, "TINI", Kind::kFactor);
    c.TEND = getBounded(rec, in, what, "TEND", Kind::kFactor);
    c.DTMIN = getBounded(rec, in, what, "DTMIN", Kind::kFactor);
    c.MAXITER = rec.getInt("MAXITER");
    c.TOLER = getBounded(rec, in, what, "tolerance", Kind::kTolerance);
    rec.end();
  }
  c.NEVAB = kNdofn * c.NNODE;
  static const Format l1(
      "(/,/,' NPOIN =',I4,4X,' NELEM =',I4,4X,' NVFIX =',I4,4X,' NCASE =',I4,4X,' NTYPE =',I4,4X,' NNODE =',I4,4X,"
      "' NDOFN =',I4,/,/,' NMATS =',I4,4X,' NPROP =',I4,4X,' NGAUS =',I4,4X,' NDIME =',I4,4X,' NSTRE =',I4,4X,"
      "' NEVAB =',I4)");
  static const Format l2(
      "(/,' NNLOD =',I4,4X,' NNSTI =',I4,4X,' NDLOD =',I4,4X,' NDSTI =',I4,4X,' NCLOD =',I4,4X,' NCSTI =',I4,"
      "' NCTSTI =',I4)");
  static const Format l3(
      "(/,'    DT =',F10.4,4X,'  TINI =',F10.4,4X,' TEND  =',F10.4,4X,' DTMIN =',F10.4,4X,' MAXITER =',I5)");
  f.listing.write(l1, {c.NPOIN, c.NELEM, c.NVFIX, c.NCASE, c.NTYPE, c.NNODE, c.NDOFN, c.NMATS, c.NPROP, c.NGAUS,
                       c.NDIME, c.NSTRE, c.NEVAB});
  f.listing.write(l2, {c.NNLOD, c.NNSTI, c.NDLOD, c.NDSTI, c.NCLOD, c.NCSTI, c.NCTSTI});
  f.listing.write(l3, {c.DT, c.TINI, c.TEND, c.DTMIN, c.MAXITER});

  const std::vector<int> errors = CHECK1(c);
  if (!errors.empty()) {
    static const Format diag("(/,/,' *** DIAGNOSIS BY CHECK1, ERROR',I3)");
    std::string list;
    for (int no : errors) {
      const Rendered r = diag.render({no});
      f.steplog.write(diag, {no});
      f.listing.write(diag, {no});
      if (f.err)
        for (const auto& rec : r.records) *f.err << rec << '\n';
      list += (list.empty() ? "" : ", ") + std::to_string(no);
    }
    postDisaster(in, f, "the counts of the cap model deck fail CHECK1 (errors " + list + ")");
  }
  if (!(c.DT > 0.0) || !(c.DTMIN > 0.0) || !(c.TEND >= c.TINI))
    in.fail("time-stepping record: DT = " + num(c.DT) + ", DTMIN = " + num(c.DTMIN) + ", TINI = " + num(c.TINI) +
            ", TEND = " + num(c.TEND) + "; expected DT > 0, DTMIN > 0 and TEND >= TINI");
  if (deckLines >= 0) {
    // Every record takes at least one line (the nodes at least one).
    const long long records = 1LL + c.NELEM + c.NVFIX + c.NMATS + c.NNLOD + c.NNSTI + c.NDLOD + c.NDSTI + c.NCLOD +
                              c.NCSTI + c.NELOD + c.NESTI + c.NCTSTI;
    const long long left = deckLines - in.lineNo();
    if (records > left)
      in.fail("control record: the counts need " + std::to_string(records) + " records, the deck has " +
              std::to_string(left) + " lines after the time-stepping record");
  }
  m.allocate();
}

namespace {

// The element records, listed with their properties and node numbers.
void readElements(FreeReader& in, SlabModel& m, ModelFiles& f) {
  const SlabCtl& c = m.ctl;
  const int nnode = c.NNODE;

  static const Format ehead("(/,/,' ELEMENT',3X,'PROPERTY',6X,'NODE NUMBERS')");
  static const Format eline("(12I8)");
  f.listing.write(ehead, {});
  for (int i = 0; i < c.NELEM; ++i) {
    auto rec = in.record("element record");
    const int e = getNumber(rec, in, "element number", 1, c.NELEM, "elements", i + 1) - 1;
    m.elemLabel[sz(e)] = rec.getInt("element label");
    m.matno[sz(e)] = rec.getInt("material number");
    for (int n = 0; n < nnode; ++n) m.lnods[sz(e * nnode + n)] = rec.getInt("node number");
    rec.end();
    std::vector<FmtArg> args{m.elemLabel[sz(e)], m.matno[sz(e)]};
    for (int n = 0; n < nnode; ++n) args.emplace_back(m.lnods[sz(e * nnode + n)]);
    f.listing.write(eline, FmtArgs(args));
  }
}

// The node records, until the record of node NPOIN, then the coordinate listing.
void readNodes(FreeReader& in, SlabModel& m, ModelFiles& f) {
  const SlabCtl& c = m.ctl;
  for (int rno = 1;; ++rno) {
    auto rec = in.record("node record");
    const int k = getNumber(rec, in, "node number", 1, c.NPOIN, "nodes", rno);
    m.nodeLabel[sz(k - 1)] = rec.getInt("node label");
    const std::string what = recordOf("nodes", rno);
    m.coord[sz(2 * (k - 1))] = getBounded(rec, in, what, "x", inbound::Kind::kLength);
    m.coord[sz(2 * (k - 1) + 1)] = getBounded(rec, in, what, "y", inbound::Kind::kLength);
    rec.end();
    if (k == c.NPOIN) break;
  }
  static const Format nhead("(/,/,'   NODAL POINT COORDINATES')");
  static const Format nhead2("('     NODE',10X,'X',12X,'Y')");
  static const Format nline("(1X,I8,3F13.4)");
  f.listing.write(nhead, {});
  f.listing.write(nhead2, {});
  for (int k = 1; k <= c.NPOIN; ++k) f.listing.write(nline, {m.nodeLabel[sz(k - 1)], m.x(k), m.y(k)});
}

// The restrained nodes: codes and prescribed values.
void readRestraints(FreeReader& in, SlabModel& m, ModelFiles& f) {
  const SlabCtl& c = m.ctl;
  static const Format rhead("(/,/,' RESTRAINED NODES')");
  static const Format rhead2("('    NODF',1X,' CODF ',6X,'FIXED VALUES')");
  static const Format rline("(1X,I7,2X,6I1,6E13.5)");
  f.listing.write(rhead, {});
  f.listing.write(rhead2, {});
  for (int i = 0; i < c.NVFIX; ++i) {
    auto rec = in.record("restraint record");
    m.nofix[sz(i)] = getNumber(rec, in, "node number", 1, c.NPOIN, "restraints", i + 1);
    for (int k = 0; k < kNdofn; ++k)
      m.ifpre[sz(6 * i + k)] = getNumber(rec, in, "restraint code", kFree, kScaled, "restraints", i + 1);
    for (int k = 0; k < kNdofn; ++k)
      m.presc[sz(6 * i + k)] =
          getBounded(rec, in, recordOf("restraints", i + 1), nth("prescribed value", k), inbound::Kind::kLength);
    rec.end();
    const int* cd = &m.ifpre[sz(6 * i)];
    const double* v = &m.presc[sz(6 * i)];
    f.listing.write(rline, {m.nodeLabel[sz(m.nofix[sz(i)] - 1)], cd[0], cd[1], cd[2], cd[3], cd[4], cd[5], v[0], v[1],
                            v[2], v[3], v[4], v[5]});
  }
}

// The materials: Young's modulus, Poisson's ratio and thickness, each checked.
void readMaterials(FreeReader& in, SlabModel& m, ModelFiles& f) {
  const SlabCtl& c = m.ctl;
  static const Format mhead("(/,/,'  MATERIAL PROPERTIES')");
  static const Format mhead2("('  NUMBER',7X,'YOUNG MODULUS POISSON RATIO','   THICKNESS   ')");
  static const Format mline("(1X,I5,7X,5E14.6)");
  f.listing.write(mhead, {});
  f.listing.write(mhead2, {});
  for (int i = 0; i < c.NMATS; ++i) {
    auto rec = in.record("material record");
    const int mat = getNumber(rec, in, "material number", 1, c.NMATS, "materials", i + 1);
    double* p = &m.props[sz(3 * (mat - 1))];
    const std::string what = recordOf("materials", i + 1);
    p[0] = getBounded(rec, in, what, "Young's modulus", inbound::Kind::kModulus);
    p[1] = rec.getReal("Poisson's ratio");
    p[2] = getBounded(rec, in, what, "thickness", kDeckThickness);
    rec.end();
    if (!(p[0] > 0.0)) in.fail("material " + std::to_string(mat) + ": Young's modulus " + num(p[0]) + ", expected > 0");
    if (!(p[1] > -1.0 && p[1] < 1.0))
      in.fail("material " + std::to_string(mat) + ": Poisson's ratio " + num(p[1]) + ", expected between -1 and 1");
    if (!(p[2] > 0.0)) in.fail("material " + std::to_string(mat) + ": thickness " + num(p[2]) + ", expected > 0");
    f.listing.write(mline, {mat, p[0], p[1], p[2]});
  }
}

// Loads and springs at nodes and over elements.
void readNumberedSections(FreeReader& in, SlabModel& m, ModelFiles& f) {
  const SlabCtl& c = m.ctl;
  static const Format nodeVals("('    NODE,',6X,'     VALUES')");
  static const Format elemVals("('  ELEMENT',6X,'     VALUES')");
  struct Numbered {
    NumberedSet* set;
    const char* head;
    bool byNode;
    inbound::Kind kind;
    const char* section;
  };
  const Numbered numbered[] = {
      {&m.nodalLoad, "(/,/,' NODAL LOADS')", true, kDeckLoad, "nodal loads"},
      {&m.nodalStiff, "(/,/,' NODAL STIFFNESSES')", true, kDeckSpring, "nodal stiffnesses"},
      {&m.distLoad, "(/,/,' DISTRIBUTED LOADS')", false, kDeckLoad, "distributed loads"},
      {&m.distStiff, "(/,/,' DISTRIBUTED STIFFNESSES')", false, kDeckSpring, "distributed stiffnesses"},
  };
  for (const Numbered& s : numbered) {
    if (s.set->size() == 0) continue;
    f.listing.write(Format(s.head), {});
    f.listing.write(s.byNode ? nodeVals : elemVals, {});
    readNumbered(in, *s.set, s.byNode ? c.NPOIN : c.NELEM, s.kind, s.section,
                 s.byNode ? "node number" : "element number", s.byNode ? m.nodeLabel : m.elemLabel, f);
  }
}

// Loads and springs at points and along sides, and the pile points.
void readPointSections(FreeReader& in, SlabModel& m, ModelFiles& f) {
  const SlabCtl& c = m.ctl;
  static const Format phead2("('     X        Y ',6X,'     VALUES')");
  if (c.NCLOD > 0) {
    f.listing.write(Format("(/,/,' CONCENTRATED LOADS')"), {});
    f.listing.write(phead2, {});
    readPoints(in, m.concLoad, kNdofn, kDeckLoad, "concentrated loads", f);
  }
  if (c.NCSTI > 0) {
    f.listing.write(Format("(/,/,' CONCENTRATED STIFFNESSES')"), {});
    f.listing.write(phead2, {});
    readPoints(in, m.concStiff, kNdofn, kDeckSpring, "concentrated stiffnesses", f);
  }

  // Loads and springs along sides.
  static const Format edgeHead2("('   ELEM    SIDE    DOF  ',6X,'     VALUES')");
  if (c.NELOD > 0) {
    f.listing.write(Format("(/,/,' EDGE LOADS')"), {});
    f.listing.write(edgeHead2, {});
    readEdges(in, m.edgeLoad, c.NELEM, kDeckLoad, "edge loads", f);
  }
  if (c.NESTI > 0) {
    f.listing.write(Format("(/,/,' EDGE STIFFNESS')"), {});
    f.listing.write(edgeHead2, {});
    readEdges(in, m.edgeStiff, c.NELEM, kDeckSpring, "edge stiffnesses", f);
  }

  // Pile points.
  if (c.NCTSTI > 0) {
    f.listing.write(Format("(/,/,' CONCENTRATED TOTAL STIFFNESSES')"), {});
    f.listing.write(Format("('       X          Y ')"), {});
    readPoints(in, m.pilePt, 0, kDeckSpring, "pile points", f);
  }
}

// CHECK2 over the mesh: its diagnosis and the largest front on the listing,
// MAXFRONT set; a mesh with errors ends the run after the post-disaster
// listing.
void checkMesh(FreeReader& in, SlabModel& m, ModelFiles& f) {
  SlabCtl& c = m.ctl;
  const Check2Result chk = CHECK2(m);
  static const Format never("(/,' CHECK WHY NODE',I4,' NEVER APPEARS')");
  for (int node : chk.neverAppears) f.listing.write(never, {node});
  static const Format frontLine("(/,/,' MAXIMUM FRONTWIDTH ENCOUNTERED =',I5)");
  f.listing.write(frontLine, {chk.maxFront});
  c.MAXFRONT = chk.maxfront;
  if (!chk.errors.empty()) {
    static const Format diag("(/,/,' *** DIAGNOSIS BY CHECK2, ERROR',I3,6X,' ASSOCIATED NUMBER',I5)");
    std::string list;
    for (const auto& [no, count] : chk.errors) {
      f.listing.write(diag, {no, count});
      list += (list.empty() ? "" : ", ") + std::to_string(no);
    }
    postDisaster(in, f, "the mesh of the cap model deck fails CHECK2 (errors " + list + ")");
  }
}

// The points of the three point sections in the mesh, once the connectivity
// is known to be sound; a point in no element ends the run.
void locatePoints(SlabModel& m) {
  LOCATEPT(m, m.concLoad);
  requireLocated(m.concLoad, "concentrated loads");
  LOCATEPT(m, m.concStiff);
  requireLocated(m.concStiff, "concentrated stiffnesses");
  LOCATEPT(m, m.pilePt);
  requireLocated(m.pilePt, "pile points");
}

}  // namespace

void SLABREAD(FreeReader& in, SlabModel& m, ModelFiles& f) {
  readElements(in, m, f);
  readNodes(in, m, f);
  readRestraints(in, m, f);
  readMaterials(in, m, f);
  readNumberedSections(in, m, f);
  readPointSections(in, m, f);
  GAUSSPTS(m.work, m.ctl.NGAUS);
  checkMesh(in, m, f);
  locatePoints(m);
}

}  // namespace kelmo::fecap
