// Pile-section lookups. Pure readers of PILEPROPS, SECTTAB and the head
// position of PILETAB: the bound below the last section (1.2 times the pile
// length) is computed at each call and never stored, so the lookups are safe
// in the parallel pile loops.
#include "tables/section_lookup.h"

#include <cmath>

#include "run/f32.h"
#include "run/index.h"
#include "tables/pile_tables.h"

namespace kelmo {

namespace {

// The sections of a property, or none for a property outside the table.
struct Sections {
  const SectTab& tab;
  int prop = 0;
  int n = 0;
  double s = 0.0;  // distance from the head along the pile
  const Section& at(int j) const { return tab(prop, j); }
};

Sections sectionsOf(const PileTables& p, int entry, int prop, double x) {
  Sections q{p.SECTTAB, prop, 0, 0.0};
  if (prop >= 1 && prop <= PileProps::kProps) {
    q.n = p.PILEPROPS.NSECT[ix(prop)];
    if (q.n > SectTab::kSects) q.n = SectTab::kSects;
    if (q.n < 0) q.n = 0;
  }
  double head = 0.0;
  if (entry >= 1 && entry <= p.PILETAB.entries()) head = p.PILETAB.HEADX[ix(entry)];
  q.s = x - head;
  return q;
}

// Search by bottom bounds, interpolating between the section's end values.
// A point on the bound between two sections belongs to the upper one; above
// the first section the first top value applies, below the last section the
// last bottom value.
template <class Get>
double interpolated(const Sections& q, Get get) {
  if (q.n < 1) return 0.0;
  const Section& first = q.at(1);
  if (first.SFROM > q.s) return get(first)[kTop];
  const Section& last = q.at(q.n);
  if (q.s > last.STO) return get(last)[kBot];
  for (int j = 1; j <= q.n; ++j) {
    const Section& sec = q.at(j);
    if (sec.STO >= q.s) {
      const double vt = get(sec)[kTop];
      const double vb = get(sec)[kBot];
      const double len = sec.STO - sec.SFROM;
      // A section without length has no slope: its top value stands.
      if (!(len > 0.0)) return vt;
      return vt + (q.s - sec.SFROM) * (vb - vt) / len;
    }
  }
  return get(last)[kBot];  // not reached for ordered sections
}

// Search by bottom bounds, one value per section.
template <class Get>
auto single(const Sections& q, Get get) -> decltype(get(q.at(1))) {
  using T = decltype(get(q.at(1)));
  if (q.n < 1) return T{};
  const Section& first = q.at(1);
  if (first.SFROM > q.s) return get(first);
  const Section& last = q.at(q.n);
  if (q.s > last.STO) return get(last);
  for (int j = 1; j <= q.n; ++j) {
    if (q.at(j).STO >= q.s) return get(q.at(j));
  }
  return get(last);
}

// Search by the next top bound: the first section whose successor starts
// below the point, the successor of the last one starting at 1.2 times the
// pile length. A point on the bound between two sections belongs to the
// lower one. Beyond the sentinel the last section stands.
template <class Get>
auto byNextTop(const PileTables& p, const Sections& q, Get get) -> decltype(get(q.at(1))) {
  using T = decltype(get(q.at(1)));
  if (q.n < 1) return T{};
  const double sentinel = f32(1.2) * p.PILEPROPS.PLENGTH[ix(q.prop)];
  for (int j = 1; j <= q.n; ++j) {
    const double nextTop = j < q.n ? q.at(j + 1).SFROM : sentinel;
    if (nextTop > q.s) return get(q.at(j));
  }
  return get(q.at(q.n));
}

}  // namespace

double PSDIAM(const PileTables& p, int entry, int prop, double x) {
  const Sections q = sectionsOf(p, entry, prop, x);
  double d = interpolated(q, [](const Section& s) -> const Section::Ends& { return s.SDIAM; });
  // A diameter tapering to nothing takes the diameter at the top of the last
  // section (the echo makes sure that one is positive).
  if (!(d >= 1e-5) && q.n >= 1) d = q.at(q.n).SDIAM[kTop];
  return d;
}

#define KELMO_INTERP(NAME, FIELD)                                                           \
  double NAME(const PileTables& p, int entry, int prop, double x) {                         \
    return interpolated(sectionsOf(p, entry, prop, x),                                      \
                        [](const Section& s) -> const Section::Ends& { return s.FIELD; }); \
  }
KELMO_INTERP(PSAREA, SAREA)
KELMO_INTERP(PSIZ, SIZ)
KELMO_INTERP(PSIY, SIY)
KELMO_INTERP(PSEIZ, SEIZ)
KELMO_INTERP(PSEIY, SEIY)
KELMO_INTERP(PSGJ, SGJ)
KELMO_INTERP(PSMN, SMN)
KELMO_INTERP(PSVN, SVN)
#undef KELMO_INTERP

double PSFIBREZ(const PileTables& p, int entry, int prop, double x) {
  return single(sectionsOf(p, entry, prop, x), [](const Section& s) { return s.SFIBREZ; });
}
double PSFIBREY(const PileTables& p, int entry, int prop, double x) {
  return single(sectionsOf(p, entry, prop, x), [](const Section& s) { return s.SFIBREY; });
}
int PSSHAPE(const PileTables& p, int entry, int prop, double x) {
  return single(sectionsOf(p, entry, prop, x), [](const Section& s) { return s.SSHAPE; });
}

// The modulus of a section is one value: the one at its top.
double PSEMOD(const PileTables& p, int entry, int prop, double x) {
  return byNextTop(p, sectionsOf(p, entry, prop, x), [](const Section& s) { return s.SEMOD[kTop]; });
}
int PSMPHIX(const PileTables& p, int entry, int prop, double x) {
  return byNextTop(p, sectionsOf(p, entry, prop, x), [](const Section& s) { return s.SMPHIZ; });
}
int PSMPHIY(const PileTables& p, int entry, int prop, double x) {
  return byNextTop(p, sectionsOf(p, entry, prop, x), [](const Section& s) { return s.SMPHIY; });
}

double VECLEN2(double a, double b) {
  if (std::fabs(a) < 1e-24) a = 0.0;
  if (std::fabs(b) < 1e-24) b = 0.0;
  return std::sqrt(a * a + b * b);
}

}  // namespace kelmo
