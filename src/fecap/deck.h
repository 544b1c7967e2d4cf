// Reader of the cap model's numeric deck: title, control and time-stepping
// records, then the sections (SLABREAD), echoed to the listing as they are
// read, with the count checks (CHECK1), the mesh checks (CHECK2) and the
// location of the points in the mesh.
//
// Every record number is checked when read (elements, nodes, restraints,
// loads, springs; side 1-4, freedom 1-6, codes 0-2) and the material values
// (E > 0, t > 0, -1 < nu < 1) and time-stepping values (DT, DTMIN > 0,
// TEND >= TINI) before they are used. Every real but Poisson's ratio is
// bounded where it is read, as the engine's input data file bounds its values
// (tables/inputbounds.h): the time-stepping values as factors, the tolerance
// as a relative tolerance, coordinates and prescribed values as lengths,
// Young's modulus as a modulus, the thickness as a size, load values as
// moments and spring values as rotational springs. Failures throw RunAbort
// with status 43 (kStatusModel): a bad value names the deck, its line and
// what was expected (a value beyond its bound: the section, record, item and
// value); a failed check writes its diagnosis and the post-disaster listing
// first; a point in no element names the section, the record and the
// coordinates.
#pragma once

#include <ostream>

#include "fecap/model.h"
#include "run/reader.h"
#include "run/units.h"
#include "tables/inputbounds.h"

namespace kelmo::fecap {

// The kinds the reader bounds the cap's thickness and the load values as
// (a load row holds forces and moments: the larger bound covers the row).
// The deck writer keeps its own decks within them.
inline constexpr inbound::Kind kDeckThickness = inbound::Kind::kSize;
inline constexpr inbound::Kind kDeckLoad = inbound::Kind::kMoment;

// The text files of one model run. Units never opened ignore writes.
struct ModelFiles {
  Unit listing;   // FELISTING
  Unit result;    // FERESULT
  Unit steplog;   // FESTEPLOG
  Unit trace;     // FETRACE
  std::ostream* err = nullptr;  // standard error stream (may be null)
};

// Title, control record and time-stepping record; listing lines of the
// counts and the stepping; negative counts, CHECK1 and the stepping values
// are checked; then the working arrays are sized. With deckLines (the lines
// of the whole deck) known, counts that need more records than the deck has
// lines are rejected before anything is sized from them.
void readDeckHead(FreeReader& in, SlabModel& m, ModelFiles& f, long long deckLines = -1);

// The sections after the time-stepping record, GAUSSPTS, CHECK2 (sets
// MAXFRONT) and LOCATEPT for the three point sections.
void SLABREAD(FreeReader& in, SlabModel& m, ModelFiles& f);

}  // namespace kelmo::fecap
