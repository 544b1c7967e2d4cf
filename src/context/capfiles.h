// The files of the flexible cap's finite-element model in the run folder,
// under fixed names: the model writes them (fecap/), a run that does not
// write them removes those of an earlier run (OPENFILES).
#pragma once

#include <array>

namespace kelmo::capfiles {

// The model's five file names, in the order of kslab.dat.
inline constexpr const char* kKeyDeck = "fecap-key.dat";
inline constexpr const char* kDeck = "fecap-deck.dat";
inline constexpr const char* kListing = "fecap-listing.out";
inline constexpr const char* kResult = "fecap-result.out";
inline constexpr const char* kStepLog = "fecap-steps.out";
// The hand-over file that names them, the trace and the scratch files.
inline constexpr const char* kHandOver = "kslab.dat";
inline constexpr const char* kTrace = "fecap-trace.out";
inline constexpr const char* kFort2 = "fort2";
inline constexpr const char* kFort3 = "fort3";
inline constexpr const char* kFort4 = "fort4";

inline constexpr std::array<const char*, 10> kAll = {kHandOver, kKeyDeck, kDeck,  kListing, kResult,
                                                     kStepLog,  kTrace,   kFort2, kFort3,   kFort4};

}  // namespace kelmo::capfiles
