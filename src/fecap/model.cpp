/*
 * Sizes a model's arrays from the deck's counts and zero-fills each one, so the counts in SlabCtl
 * must be set before allocate is called.
 */
#include "fecap/model.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(long long i) { return ix(i); }

void sizeNumbered(NumberedSet& s, int n) {
  s.no.assign(sz(n), 0);
  s.val.assign(sz(kNdofn * static_cast<long long>(n)), 0.0);
}
void sizePoints(PointSet& s, int n, int nval) {
  s.xy.assign(sz(2LL * n), 0.0);
  s.at.assign(sz(2LL * n), 0.0);
  s.elem.assign(sz(n), 0);
  // Pile points pass nval 0, so their value array stays empty.
  s.val.assign(sz(static_cast<long long>(nval) * n), 0.0);
}
void sizeEdges(EdgeSet& s, int n) {
  s.elem.assign(sz(n), 0);
  s.side.assign(sz(n), 0);
  s.dof.assign(sz(n), 0);
  s.val.assign(sz(3LL * n), 0.0);
}
}  // namespace

void SlabModel::allocate() {
  SlabCtl& c = ctl;
  // Each node has six freedoms, so an 8-node element has 48 element variables.
  c.NEVAB = kNdofn * c.NNODE;
  coord.assign(sz(2LL * c.NPOIN), 0.0);
  nodeLabel.assign(sz(c.NPOIN), 0);
  // The node numbers of element e fill NNODE consecutive entries, which is the layout
  // SlabModel::node reads.
  lnods.assign(sz(static_cast<long long>(c.NNODE) * c.NELEM), 0);
  matno.assign(sz(c.NELEM), 0);
  elemLabel.assign(sz(c.NELEM), 0);
  props.assign(sz(3LL * c.NMATS), 0.0);
  nofix.assign(sz(c.NVFIX), 0);
  ifpre.assign(sz(6LL * c.NVFIX), 0);
  presc.assign(sz(6LL * c.NVFIX), 0.0);
  sizeNumbered(nodalLoad, c.NNLOD);
  sizeNumbered(nodalStiff, c.NNSTI);
  sizeNumbered(distLoad, c.NDLOD);
  sizeNumbered(distStiff, c.NDSTI);
  sizePoints(concLoad, c.NCLOD, kNdofn);
  sizePoints(concStiff, c.NCSTI, kNdofn);
  sizePoints(pilePt, c.NCTSTI, 0);
  sizeEdges(edgeLoad, c.NELOD);
  sizeEdges(edgeStiff, c.NESTI);
}

}  // namespace kelmo::fecap
