// The free-form reader of every input file.
//
// A free-form record starts on a new line and takes its values, in order,
// across as many lines as it needs; whatever remains on its last line is
// ignored. Values are separated by blanks, commas, tabs and line ends.
// Integers are strict (no point, no exponent); reals may be written with or
// without a point and with an E or D exponent; character values may be quoted
// with ' or " (a doubled quote inside stands for one) or unquoted (up to the
// next separator). As in list-directed input, "r*c" repeats the value c r
// times, "r*" gives r null values, an empty value between two commas is a
// null value, and '/' ends the record: a null value, and every value asked for
// after a '/', leaves its target unchanged.
//
// Fixed-layout reads (A80, 20A4, A12, A256) take one whole line, pad it with
// blanks or cut it to the width; a trailing carriage return is removed.
//
// Every failure (end of file inside a record, a value of the wrong type)
// raises the run's abort with the status given to the reader and a message
// that names the file, the line and the item that was expected.
//
// Input is bounded: a line longer than kMaxLine characters (its line end not
// counted) and a line holding a NUL character are input errors naming the
// file and the line; only a regular file is read (a pipe, a device or a
// folder is refused when the reader is made, never read), so no input can
// hold the run or grow its memory without bound.
#pragma once

#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo {

class FreeReader {
 public:
  static constexpr std::size_t kMaxLine = 65536;  // characters of one line


  // Opens `path` for reading (never creates it). `label` names the file in
  // messages ("input data file", "Names.dat"); `status` is the abort status.
  // Throws RunAbort when the file cannot be opened or is not a regular file.
  FreeReader(const std::string& path, std::string label, int status);
  // Reads from text held in memory (tests, small files).
  static FreeReader fromText(std::string text, std::string label, int status);
  ~FreeReader();
  FreeReader(FreeReader&&) noexcept;
  FreeReader& operator=(FreeReader&&) noexcept;

  // One whole line as a text of exactly `width` characters. At end of file:
  // abort naming `what`.
  std::string line(int width, std::string_view what);
  // The same, but returns nullopt at end of file.
  std::optional<std::string> tryLine(int width);
  // True when no line is left.
  bool atEnd();

  class Record;
  // Starts a free-form record at the next line. `what` names the record in
  // messages ("option record").
  Record record(std::string_view what);

  int lineNo() const;  // number of the last line read (1-based; 0 before the first)
  const std::string& label() const;
  int status() const;
  // Aborts with "<label>, line <n>: <message>".
  [[noreturn]] void fail(std::string_view message) const;

  struct State;

 private:
  FreeReader();
  std::unique_ptr<State> st_;
};

class FreeReader::Record {
 public:
  // Each get reads the next value into v. Returns false (v unchanged) for a
  // null value or after the record was ended by '/'. A value of the wrong
  // type, or the end of the file before the value, aborts naming `item`.
  bool get(int& v, std::string_view item);
  bool get(double& v, std::string_view item);
  bool get(std::string& v, std::string_view item);
  // Convenience: the value, or `dflt` for a null value.
  int getInt(std::string_view item, int dflt = 0);
  double getReal(std::string_view item, double dflt = 0.0);
  // The rest of the current line is ignored; the next record starts on a new
  // line. Called by the destructor when not called before.
  void end();
  ~Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  Record(Record&&) noexcept;

 private:
  friend class FreeReader;
  Record(FreeReader* r, std::string_view what);
  FreeReader* r_;
  std::string what_;
  bool ended_ = false;
};

}  // namespace kelmo
