// Internals of the input data file reader (READINPUT), shared by its
// section readers in input*.cpp.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "run/reader.h"
#include "tables/inputbounds.h"

namespace kelmo {

struct RunContext;

namespace input {

// A reference that can be checked only once the section it points into has
// been read: the line of its record and the text that names it.
struct PendingRef {
  int line = 0;
  std::string where;  // "pile-group section, pile group 3"
};

class Reading;

// A free-form record of the input data file that also reads bounded reals:
// a real whose magnitude exceeds the bound of its kind (tables/inputbounds.h),
// a negative one of a kind that must not be negative, or one other than 0
// below the least magnitude of its kind, is refused naming the line, the
// record, the item and the value.
class InRecord {
 public:
  InRecord(const Reading& rd, std::string what);
  int getInt(std::string_view item, int dflt = 0) { return rec_.getInt(item, dflt); }
  double getReal(std::string_view item, double dflt = 0.0) { return rec_.getReal(item, dflt); }
  bool get(double& v, std::string_view item) { return rec_.get(v, item); }
  bool get(std::string& v, std::string_view item) { return rec_.get(v, item); }
  // The next real, bounded in magnitude by the bounds of `kind`; `dflt` for a
  // null value.
  double real(std::string_view item, inbound::Kind kind, double dflt = 0.0);
  bool get(double& v, std::string_view item, inbound::Kind kind);
  void end() { rec_.end(); }

 private:
  const Reading& rd_;
  std::string what_;
  FreeReader::Record rec_;
};

class Reading {
 public:
  Reading(RunContext& c, FreeReader& r) : c(c), r(r) {}

  RunContext& c;
  FreeReader& r;

  // Starts a record named `what` (see InRecord).
  InRecord record(std::string what) const { return InRecord(*this, std::move(what)); }

  // Reads a section heading line (whatever its text) and echoes it to the log.
  void heading(std::string_view section);

  // Aborts at the last line read: "<file>, line <n>: <message>".
  [[noreturn]] void fail(const std::string& message) const { r.fail(message); }
  // Aborts naming an earlier line.
  [[noreturn]] void failAt(int line, const std::string& message) const;

  // A code must be one of `allowed`; `meaning` lists the values and what
  // they mean ("1 pinned, 2 fixed, 3 rotational spring").
  void code(int v, std::initializer_list<int> allowed, const std::string& what, const std::string& meaning) const;
  // A switch must be 0 or 1; `meaning` says what 1 does.
  void onOff(int v, const std::string& what, const std::string& meaning) const {
    code(v, {0, 1}, what, "0 no, 1 " + meaning);
  }
  // A count of `what` must lie in 0..limit (lower bound `min`).
  void count(int n, int limit, const std::string& what, int min = 0) const;
  // A reference to an item numbered 1..available (0 allowed when zeroOk;
  // -1..-available too when negativeOk, for a number whose sign chooses how
  // the item is used). A refused number is printed as read.
  void ref(int n, int available, bool zeroOk, const std::string& where, const std::string& what,
           const std::string& target, int line, bool negativeOk = false) const;

  // Lines of the records whose references are checked after the whole file
  // has been read.
  std::vector<std::vector<int>> distLoadLine;  // per load case, per distributed load
  std::vector<int> groupLine;                  // per pile group, record 1
  std::vector<int> groupCoordLine;             // per pile group, record 3 (space)
  std::vector<std::vector<int>> sectLine;      // per property, per section
  std::vector<int> xsecN12Line;                // per cross section, record N12 (0 if elastic)
  int capRecordLine = 0;                       // the pile-cap record
};

// The value of a named code, for the lists of Reading::code.
template <class E>
constexpr int val(E e) {
  return static_cast<int>(e);
}

void readOptionsAndCap(Reading& rd);
void readLoads(Reading& rd);
void readPiles(Reading& rd);
void readOptional(Reading& rd);
void checkReferences(Reading& rd);
// The flexible cap's pile heads and torsion load points inside its outline
// and within its model's deck fields (input_fecap.cpp).
void checkFlexibleCapPoints(Reading& rd);

std::string num(int n);      // decimal text of n
// A real as short text: at least six significant digits, and as many more as
// it takes to read back as the same value (realText).
std::string numr(double x);
std::string modelLengthUnit(const RunContext& c);  // "IN", "M": the unit of the cap model's coordinates
std::string fileLengthUnit(const RunContext& c);   // "FT", "M": the unit of the file's coordinates
std::string capModelRange(const RunContext& c);    // the coordinates the cap model's files carry, for a message

}  // namespace input
}  // namespace kelmo
