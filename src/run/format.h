// Edit-notation formatter and list-directed output.
//
// A Format is a line layout in the edit notation of the reports, parsed once
// (keep layouts in function-local `static const Format` objects):
//   'text'    a literal (two quotes inside stand for one quote)
//   nX        n blanks (none at the end of a record, unless the record stays open)
//   A, Aw     a text item; Aw pads on the left with blanks or keeps the leftmost w characters
//   Iw, Iw.m  an integer right-aligned in w columns, at least m digits
//   Fw.d      fixed point with d decimals
//   Ew.d, Ew.dEe  exponent form with a d-digit fraction (e exponent digits)
//   kP        scale factor for the following E and G descriptors (1P: one digit before the point)
//   Gw.d      fixed point (d significant digits in w-4 columns, then 4 blanks) when the
//             rounded magnitude is 0 or lies in [0.1, 10**d); exponent form otherwise
//   /         a new record
//   n(...)    a repeated group; an unrepeated group is (...)
//   $ or \    at the end of the layout: the last record stays open
// A value too wide for its field fills the field with asterisks. An exponent
// of three digits drops the letter E. Output stops at the first data
// descriptor that has no item; when items remain at the end of the layout,
// a new record starts and the layout reverts to its last top-level group
// (or to its start).
//
// List-directed output (one record): a leading blank, then the items in
// order: texts as they are; integers in minimal width (I0); reals in the field
// 1PE16.8E2 (the record of 1.25 alone is "   1.25000000E+00"). A numeric
// item that follows another item is preceded by one blank. A write without
// items is an empty record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

// One item of a formatted or list-directed write.
class FmtArg {
 public:
  enum class Kind { Int, Real, Text };
  FmtArg() = default;  // the integer 0 (a slot of a list filled later)
  FmtArg(int v) : kind_(Kind::Int), i_(v) {}
  FmtArg(long v) : kind_(Kind::Int), i_(v) {}
  FmtArg(long long v) : kind_(Kind::Int), i_(v) {}
  FmtArg(unsigned v) : kind_(Kind::Int), i_(v) {}
  FmtArg(double v) : kind_(Kind::Real), r_(v) {}
  FmtArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
  FmtArg(const char* v) : kind_(Kind::Text), s_(v) {}
  FmtArg(const std::string& v) : kind_(Kind::Text), s_(v) {}

  Kind kind() const { return kind_; }
  std::int64_t asInt() const { return i_; }
  double asReal() const { return r_; }
  std::string_view asText() const { return s_; }

 private:
  Kind kind_ = Kind::Int;
  std::int64_t i_ = 0;
  double r_ = 0.0;
  std::string_view s_;
};

using FmtArgs = std::span<const FmtArg>;

// The records written by one formatted write.
struct Rendered {
  std::vector<std::string> records;  // at least one record, possibly empty
  bool keepOpen = false;             // the layout ended with '$' or '\': the last record stays open
};

// Where a formatted write puts its records without a string of their own:
// each record is appended to text() after what it holds, and record() is
// called as soon as the record ends, with the offset in text() where it
// began. Every write ends at least one record; only its last one can stay
// open (endsLine false). record() may cut text() back to `begin` (taking the
// record's text away); the next record begins at the end of text() as it
// leaves it.
class RecordOut {
 public:
  virtual std::string& text() = 0;
  virtual void record(std::size_t begin, bool endsLine) = 0;

 protected:
  RecordOut() = default;
  RecordOut(const RecordOut&) = default;
  RecordOut& operator=(const RecordOut&) = default;
  ~RecordOut() = default;
};

class Format {
 public:
  // Parses a layout, with or without its outer parentheses. A malformed
  // layout is a programming error: throws std::logic_error.
  explicit Format(std::string_view layout);
  ~Format();
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;
  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;

  Rendered render(FmtArgs args) const;
  Rendered render(std::initializer_list<FmtArg> args) const {
    return render(FmtArgs(args.begin(), args.size()));
  }
  // The same records into `out`: nothing is allocated beyond the growth of
  // out.text() (the report fields, whatever their width, are written in
  // place), so threads that format their piles' tables at the same time do
  // not meet in the allocator.
  void render(FmtArgs args, RecordOut& out) const;

  struct Node;  // parsed layout (defined in format.cpp)

 private:
  std::unique_ptr<Node> root_;
};

// Single edit descriptors, for callers that compose a field at run time.
std::string editI(std::int64_t v, int w, int m = 0);            // Iw.m
std::string editF(double x, int w, int d);                      // Fw.d
std::string editE(double x, int w, int d, int scale = 0, int e = 0);  // kP,Ew.dEe (e = 0: default)
std::string editG(double x, int w, int d, int scale = 0);        // kP,Gw.d
std::string editA(std::string_view s, int w);                    // Aw

// One list-directed record, with its leading blank.
std::string listDirected(FmtArgs args);
inline std::string listDirected(std::initializer_list<FmtArg> args) {
  return listDirected(FmtArgs(args.begin(), args.size()));
}

}  // namespace kelmo

namespace kelmo {

// The number rule of the report helpers: x in w columns with n significant
// digits, fixed point or exponent form by magnitude. numberText is the rule of
// WREAL (lower bound 10**(1-n)); snumberText that of SREAL (lower bound
// 10**(3-n)). Both bounds are single-precision values. An exponent form too
// wide for w columns keeps as many decimals as fit (0.0001 as WREAL(10, 5)
// prints "1.0000E-04"), never asterisks while one digit fits.
std::string numberText(double x, int w, int n);
std::string snumberText(double x, int w, int n);

}  // namespace kelmo
