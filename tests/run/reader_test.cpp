/*
 * Tests the reader of input data in two forms: free-form records, read value by value across lines
 * with separators, quotes, repeat counts, null values and '/', and fixed-layout lines cut or
 * padded to a width. Most tests build a reader from text, take a record handle with record(), read
 * values through it, and check either the values and lineNo() or the RunAbort thrown on bad input,
 * whose message gives the label, the line and the item. A record ends by end(), by its destructor,
 * or by a fixed read or a new record; the rest of its last line is then skipped, and later reads
 * start on the next line. Other tests open real files, refuse any path that is not a regular file,
 * and check the line length limit and NUL characters.
 */
#include "run/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "run/abort.h"
#include "support/portable.h"

namespace kelmo {
namespace {

constexpr const char* kLabel = "input data file";

// Reads from text held in memory, so the tests need no file; kStatusInputData is the status these
// readers put on every abort they throw.
FreeReader text(std::string s) { return FreeReader::fromText(std::move(s), kLabel, kStatusInputData); }

// Runs `f`, which must abort; returns the abort.
RunAbort abortOf(const std::function<void()>& f) {
  // Any other exception passes through and fails the test; if `f` returns normally, the failure is
  // recorded and an empty abort of status 0 is returned, so the caller's checks run on it and fail
  // as well.
  try {
    f();
  } catch (const RunAbort& e) {
    return e;
  }
  ADD_FAILURE() << "no abort";
  return RunAbort(0, "");
}

// Reads `n` character values of one record; "~" stands for a value that was
// not given (null value or after '/').
std::vector<std::string> strings(const std::string& input, int n) {
  auto rd = text(input);
  auto rec = rd.record("test record");
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    std::string v = "~";
    // get() returns false and leaves `v` as "~" for a null value or for any value after '/', so
    // the check ties the return value to whether `v` changed. A real value of "~" therefore cannot
    // be tested here.
    const bool got = rec.get(v, "value");
    EXPECT_EQ(got, v != "~") << input;
    out.push_back(v);
  }
  return out;
}

TEST(FreeReader, SeparatorsQuotesRepeatsNullsAndSlash) {
  struct Case {
    std::string input;
    std::vector<std::string> values;
  };
  // After '/', every further read is null, even for values on the same line ("c") or on the next
  // ("d"); "2* x" and "2*," show a repeat count with nothing after '*' as that many null values.
  const std::vector<Case> cases = {
      {"a b,c\td", {"a", "b", "c", "d"}},
      {"  a  ,  b  ", {"a", "b"}},
      {"a\n\n   \nb\nc", {"a", "b", "c"}},  // values continue across (empty) lines
      {"a,\nb", {"a", "b"}},                // a comma before a line end is only a separator
      {"a,\n,b", {"a", "~", "b"}},
      {",a", {"~", "a"}},  // a comma before the first value
      {",,a", {"~", "~", "a"}},
      {"a,,b", {"a", "~", "b"}},
      {"a , , b", {"a", "~", "b"}},
      {"'PILE 1, TOP' \"x y\"", {"PILE 1, TOP", "x y"}},
      {"'it''s' \"say \"\"hi\"\"\" 'a\"b'", {"it's", "say \"hi\"", "a\"b"}},
      {"'' x", {"", "x"}},  // an empty quoted text is a value
      {"'a/b' c", {"a/b", "c"}},
      {"3*7 x", {"7", "7", "7", "x"}},
      {"2*'a b',c", {"a b", "a b", "c"}},
      {"2* x", {"~", "~", "x"}},
      {"2*,x", {"~", "~", "x"}},
      {"a b/ c", {"a", "b", "~", "~"}},
      {"a/b", {"a", "~", "~"}},
      {"a b / c\nd", {"a", "b", "~", "~"}},
      {"/", {"~", "~"}},
      {"a*b 1*", {"a*b", "~"}},  // '*' after a non-count is part of the value
      {"a b \r\n", {"a", "b"}},
  };
  // The number of reads is the number of expected values, so a case with more values on its line
  // than listed stops reading early, which ends the record without an error.
  for (const auto& c : cases) {
    EXPECT_EQ(strings(c.input, static_cast<int>(c.values.size())), c.values) << c.input;
  }
}

TEST(FreeReader, RecordSpansLinesAndIgnoresTheRestOfItsLastLine) {
  auto rd = text("T\n1 2\n\n3.5 99 junk\n4,5\n6\n");
  EXPECT_EQ(rd.line(4, "title"), "T   ");
  {
    auto rec = rd.record("first record");
    int a = 0, b = 0;
    double c = 0;
    ASSERT_TRUE(rec.get(a, "A"));
    ASSERT_TRUE(rec.get(b, "B"));
    ASSERT_TRUE(rec.get(c, "C"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3.5);
    EXPECT_EQ(rd.lineNo(), 4);
  }  // the destructor ends the record: "99 junk" is ignored
  auto rec = rd.record("second record");
  EXPECT_EQ(rec.getInt("D"), 4);
  EXPECT_EQ(rd.lineNo(), 5);
  rec.end();
  EXPECT_EQ(rd.lineNo(), 5);
  EXPECT_EQ(rd.record("third").getInt("E"), 6);
  EXPECT_TRUE(rd.atEnd());
}

TEST(FreeReader, NullValuesLeaveTargetsUnchanged) {
  // Reads a=1, b null, c=3; the '/' makes d null although "4" follows on the line.
  auto rd = text("1,,3/ 4\n");
  auto rec = rd.record("r");
  int a = -1, b = -1, c = -1, d = -1;
  EXPECT_TRUE(rec.get(a, "a"));
  EXPECT_FALSE(rec.get(b, "b"));
  EXPECT_TRUE(rec.get(c, "c"));
  EXPECT_FALSE(rec.get(d, "d"));
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, -1, 3, -1}));
  EXPECT_EQ(rec.getReal("e", 2.5), 2.5);  // after '/': the default
  EXPECT_EQ(rec.getInt("f", 7), 7);
  rec.end();
  // The whole input is one line, so ending the record there leaves nothing to read.
  EXPECT_TRUE(rd.atEnd());  // nothing read past the '/' line
}

TEST(FreeReader, RepeatedValuesServeTheirTypes) {
  // "3*2" serves the three reads a, b and c, whatever type each asks for; "2*1.5D1" serves d and e
  // with 1.5 times ten, 15.
  auto rd = text("3*2 2*1.5D1\n");
  auto rec = rd.record("r");
  EXPECT_EQ(rec.getInt("a"), 2);
  EXPECT_EQ(rec.getReal("b"), 2.0);  // a repeated integer read as a real
  EXPECT_EQ(rec.getInt("c"), 2);
  EXPECT_EQ(rec.getReal("d"), 15.0);
  EXPECT_EQ(rec.getReal("e"), 15.0);
}

TEST(FreeReader, NumbersAsWritten) {
  struct IntCase {
    std::string in;
    int v;
  };
  // The ends of the int range: -2147483648 is written as -2147483647 - 1 because the literal
  // 2147483648 does not fit in an int.
  for (const auto& c : std::vector<IntCase>{{"0", 0},
                                            {"+12", 12},
                                            {"-7", -7},
                                            {"007", 7},
                                            {"2147483647", 2147483647},
                                            {"-2147483648", -2147483647 - 1}}) {
    auto rd = text(c.in);
    EXPECT_EQ(rd.record("r").getInt("i", 99), c.v) << c.in;
  }
  struct RealCase {
    std::string in;
    double v;
  };
  // An exponent too small gives zero rather than an abort, while "1e400" below aborts; 4.9e-324,
  // the smallest subnormal double, is kept.
  for (const auto& c : std::vector<RealCase>{{"1", 1.0},
                                             {"1.", 1.0},
                                             {".5", 0.5},
                                             {"-.5", -0.5},
                                             {"-2.5E-3", -2.5e-3},
                                             {"1D3", 1000.0},
                                             {"1.5d+2", 150.0},
                                             {"+3e0", 3.0},
                                             {"0.1", 0.1},
                                             {"29000000.", 29000000.0},
                                             {"1e-400", 0.0},  // below the smallest double: zero
                                             {"4.9e-324", 4.9e-324}}) {
    auto rd = text(c.in);
    EXPECT_EQ(rd.record("r").getReal("x", 99.0), c.v) << c.in;
  }
}

TEST(FreeReader, BadValuesAbortNamingFileLineAndItem) {
  enum Kind { Int, Real, Text };
  struct Case {
    std::string value;  // written on line 3 (after a line that is skipped and an empty line)
    Kind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1.0", Int, "expected an integer for NX of option record, found '1.0'"},
      {"1e3", Int, "expected an integer for NX of option record, found '1e3'"},
      {"abc", Int, "expected an integer for NX of option record, found 'abc'"},
      {"'5'", Int, "expected an integer for NX of option record, found ''5''"},
      {"-", Int, "expected an integer for NX of option record, found '-'"},
      {"2147483648", Int, "integer out of range for NX of option record, found '2147483648'"},
      {"-99999999999999999999", Int, "integer out of range for NX of option record, found '-99999999999999999999'"},
      {"1.5+3", Real, "expected a real for NX of option record, found '1.5+3' (an exponent needs E or D)"},
      {"nan", Real, "expected a finite real for NX of option record, found 'nan'"},
      {"-Infinity", Real, "expected a finite real for NX of option record, found '-Infinity'"},
      {"1e400", Real, "real out of range for NX of option record, found '1e400'"},
      {"1e", Real, "expected a real for NX of option record, found '1e'"},
      {".", Real, "expected a real for NX of option record, found '.'"},
      {"1.2.3", Real, "expected a real for NX of option record, found '1.2.3'"},
      {"E5", Real, "expected a real for NX of option record, found 'E5'"},
      {"0x10", Real, "expected a real for NX of option record, found '0x10'"},
      {"0*5", Int, "invalid repeat count '0' for NX of option record"},
      {"99999999999999999999*5", Int, "invalid repeat count '99999999999999999999' for NX of option record"},
      {"'abc", Text, "unterminated quoted text for NX of option record"},
      {"'ab'c", Text, "expected a separator after the quoted text 'ab' for NX of option record"},
  };
  for (const auto& c : cases) {
    auto rd = text("skip\n\n  " + c.value + "\n");
    rd.record("heading").end();
    const RunAbort e = abortOf([&] {
      auto rec = rd.record("option record");
      int i = 0;
      double x = 0;
      std::string s;
      // Only one read is made per case, with the type the case names; the Text cases show quoting
      // errors found while reading a string.
      if (c.kind == Int) rec.get(i, "NX");
      if (c.kind == Real) rec.get(x, "NX");
      if (c.kind == Text) rec.get(s, "NX");
    });
    EXPECT_EQ(e.status(), kStatusInputData) << c.value;
    EXPECT_EQ(std::string(e.what()), "input data file, line 3: " + c.message) << c.value;
  }
}

TEST(FreeReader, EndOfFileInsideRecordAborts) {
  for (const std::string input : {"1 2\n3\n", "1 2\n3", "1 2\n3\n\n  \n"}) {
    auto rd = text(input);
    int v[4] = {0, 0, 0, 0};
    const RunAbort e = abortOf([&] {
      auto rec = rd.record("option record");
      rec.get(v[0], "UNITSYS");
      rec.get(v[1], "ANALDIM");
      rec.get(v[2], "CAPPASSOPT");
      rec.get(v[3], "FECAPMODE");
    });
    EXPECT_EQ(e.status(), kStatusInputData);
    const int last = input == "1 2\n3\n\n  \n" ? 4 : 2;
    EXPECT_EQ(std::string(e.what()), "input data file, line " + std::to_string(last) +
                                         ": end of file while reading FECAPMODE of option record")
        << input;
    EXPECT_EQ(v[2], 3);
  }
  // A record asked for in an empty file says that the file is empty (it
  // has no line to name).
  auto rd = text("");
  // An empty file has no line to name, so the message takes a form of its own.
  const RunAbort e = abortOf([&] { rd.record("pile-cap record").getReal("X"); });
  EXPECT_EQ(std::string(e.what()), "input data file is empty, expected X of pile-cap record");
}

TEST(FreeReader, FixedLayoutLines) {
  const std::string longLine(300, 'x');
  auto rd = text("short\r\nexactly ten\nin\rside\r\n\n" + longLine + "\nlast");
  EXPECT_EQ(rd.line(10, "a"), "short     ");
  EXPECT_EQ(rd.line(10, "a"), "exactly te");
  EXPECT_EQ(rd.line(8, "a"), "in\rside ");  // only a trailing carriage return goes
  EXPECT_EQ(rd.line(3, "a"), "   ");
  EXPECT_EQ(rd.line(256, "a"), longLine.substr(0, 256));
  EXPECT_EQ(rd.lineNo(), 5);
  EXPECT_FALSE(rd.atEnd());
  EXPECT_EQ(rd.tryLine(6), std::optional<std::string>("last  "));
  EXPECT_TRUE(rd.atEnd());
  EXPECT_EQ(rd.tryLine(6), std::nullopt);
  const RunAbort e = abortOf([&] { rd.line(80, "title line 2"); });
  EXPECT_EQ(e.status(), kStatusInputData);
  EXPECT_EQ(std::string(e.what()), "input data file, line 6: end of file, expected title line 2");
}

TEST(FreeReader, FixedReadsStartAfterTheLastLineOfARecord) {
  auto rd = text(
      "TITLE 1\n"         // 1
      "HEADING\n"         // 2
      "1 2\n"             // 3
      "\n"                // 4
      "3 rest\n"          // 5
      "LOAD CASE NAME\n"  // 6
      "skipped line\n"    // 7
      "5 6\n"             // 8
      "7\n");             // 9
  EXPECT_EQ(rd.line(80, "title line 1").substr(0, 8), "TITLE 1 ");
  EXPECT_EQ(rd.line(12, "heading"), "HEADING     ");
  auto rec = rd.record("three values");
  EXPECT_EQ(rec.getInt("a"), 1);
  EXPECT_EQ(rec.getInt("b"), 2);
  EXPECT_EQ(rec.getInt("c"), 3);
  rec.end();
  EXPECT_EQ(rd.lineNo(), 5);
  EXPECT_EQ(rd.line(14, "name"), "LOAD CASE NAME");
  rd.record("empty record").end();  // a record without values takes one line
  EXPECT_EQ(rd.lineNo(), 7);
  auto open = rd.record("open record");
  EXPECT_EQ(open.getInt("x"), 5);
  // A fixed read (or a new record) closes the open one: "6" is ignored.
  EXPECT_EQ(rd.line(1, "last"), "7");
  int y = -1;
  // Reading through a record that a fixed read has closed is a logic_error, not an input abort,
  // and leaves the target unchanged.
  EXPECT_THROW(open.get(y, "y"), std::logic_error);
  EXPECT_EQ(y, -1);
}

TEST(FreeReader, LongLinesUpToTheLimit) {
  // A line of exactly the limit, with long values on it, is read whole.
  const std::size_t room = FreeReader::kMaxLine - 60000 - 2 - 2;
  const std::string pad(room / 2, ' ');
  const std::string line = pad + "'" + std::string(60000, 'n') + "'" + std::string(room - pad.size(), ' ') + "42";
  ASSERT_EQ(line.size(), FreeReader::kMaxLine);
  // The line end, whichever form it takes, does not count toward the limit.
  for (const char* end : {"\n", "\r\n", ""}) {
    auto rd = text(line + end);
    auto rec = rd.record("r");
    std::string s;
    ASSERT_TRUE(rec.get(s, "name"));
    EXPECT_EQ(s.size(), 60000u);
    EXPECT_EQ(rec.getInt("n"), 42);
  }
}

// A line longer than the limit and a NUL character are input errors naming
// the file and the line, for free-form and fixed-layout reads alike; the
// reader stops at the limit instead of taking the whole line in.
TEST(FreeReader, OverlongLinesAndNulCharactersAbort) {
  // One character over the limit; the message gives the limit as a number.
  const std::string tooLong = "1 2\n" + std::string(FreeReader::kMaxLine + 1, 'x') + "\n";
  const std::string longMsg = "input data file, line 2: the line is longer than 65536 characters";
  const std::string nulMsg = "input data file, line 2: the line holds a NUL character (not a text file?)";
  struct Case {
    std::string input;
    bool fixed;  // read with a fixed layout
    std::string message;
  } cases[] = {
      {tooLong, false, longMsg},
      {tooLong, true, longMsg},
      {"1 2\n" + std::string(FreeReader::kMaxLine, 'x') + "\r\r\n", true, longMsg},
      {"1 2\n" + std::string(50u << 20, 'x'), false, longMsg},  // 50 MB without a line end
      {"1 2\n3 " + std::string(1, '\0') + " 4\n", false, nulMsg},
      {"1 2\nTITLE" + std::string(1, '\0') + "\n", true, nulMsg},
  };
  for (const Case& cs : cases) {
    auto rd = text(cs.input);
    rd.line(3, "first");
    const RunAbort e = abortOf([&] {
      if (cs.fixed) {
        rd.line(80, "title");
      } else {
        auto rec = rd.record("r");
        rec.getInt("a");
        rec.getInt("b");
      }
    });
    EXPECT_EQ(e.status(), kStatusInputData);
    EXPECT_EQ(std::string(e.what()), cs.message) << cs.input.size();
  }
}

// Only a regular file is read: a device that never ends, a pipe that would
// wait for a writer and a folder are refused when the reader is made.
TEST(FreeReader, OnlyRegularFilesAreRead) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kelmo_reader_special";
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "pipe";
  std::vector<std::string> paths = {dir.string()};
  if (!test::kWindows) {  // named pipes: POSIX only
    std::filesystem::remove(fifo);
    // The pipe goes first in the list; opening it to read would wait for a writer, so it must be
    // refused before any read.
    ASSERT_EQ(test::makeFifo(fifo), 0);
    paths.insert(paths.begin(), fifo.string());
  }
  // /dev/zero is tried only where it exists.
  if (test::haveDevice("/dev/zero")) paths.push_back("/dev/zero");
  for (const std::string& p : paths) {
    const RunAbort e = abortOf([&] { FreeReader r(p, "input data file", kStatusInputData); });
    EXPECT_EQ(e.status(), kStatusInputData);
    EXPECT_EQ(std::string(e.what()),
              "cannot open input data file '" + p + "': not a regular file (a pipe, a device or a folder is not read)");
  }
  std::filesystem::remove_all(dir);
}

TEST(FreeReader, LongBadTokenIsShownShortened) {
  // A bad integer of 5001 characters: the message stays under 200 characters and shows the cut
  // token ending in "..." before its closing quote.
  auto rd = text(std::string(5000, '9') + "x\n");
  const RunAbort e = abortOf([&] { rd.record("r").getInt("N"); });
  EXPECT_LT(std::string(e.what()).size(), 200u);
  EXPECT_NE(std::string(e.what()).find("...'"), std::string::npos);
}

TEST(FreeReader, ReadsARealFileAndNeverCreatesAMissingOne) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kelmo_reader_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "input.dat";
  {
    std::ofstream out(file, std::ios::binary);
    // Windows line ends, a quoted name and a D exponent in one small file.
    out << "TITLE\r\n2, 3\r\n'W14X90' 1.5D0\r\n";
  }
  // The reader, and its file, closed before the folder is removed (Windows
  // removes no folder that holds an open file).
  {
    FreeReader rd(file.string(), "input data file", kStatusInputData);
    EXPECT_EQ(rd.label(), "input data file");
    EXPECT_EQ(rd.status(), kStatusInputData);
    EXPECT_EQ(rd.line(6, "title"), "TITLE ");
    {
      auto rec = rd.record("counts");
      EXPECT_EQ(rec.getInt("a"), 2);
      EXPECT_EQ(rec.getInt("b"), 3);
    }
    auto rec = rd.record("section");
    std::string name;
    ASSERT_TRUE(rec.get(name, "name"));
    EXPECT_EQ(name, "W14X90");
    EXPECT_EQ(rec.getReal("d"), 1.5);
    rec.end();
    EXPECT_TRUE(rd.atEnd());
  }

  // A moved reader goes on where it was.
  FreeReader moved = FreeReader::fromText("a\nb\n", "Names.dat", kStatusRunFiles);
  moved.line(1, "first");
  FreeReader other = std::move(moved);
  EXPECT_EQ(other.line(1, "second"), "b");
  EXPECT_EQ(other.lineNo(), 2);

  const auto missing = dir / "missing.dat";
  std::filesystem::remove(missing);
  // A missing file aborts with the status given to the constructor, with no reason after the path,
  // and the reader does not create it.
  const RunAbort e = abortOf([&] { FreeReader r(missing.string(), "Names.dat", kStatusRunFiles); });
  EXPECT_EQ(e.status(), kStatusRunFiles);
  EXPECT_EQ(std::string(e.what()), "cannot open Names.dat '" + missing.string() + "'");
  EXPECT_FALSE(std::filesystem::exists(missing));

  const RunAbort d = abortOf([&] { FreeReader r(dir.string(), "input data file", 7); });
  EXPECT_EQ(d.status(), 7);
  // rfind(..., 0) == 0 checks that the message starts with the text, whatever reason follows.
  EXPECT_EQ(std::string(d.what()).rfind("cannot open input data file '" + dir.string() + "': not a regular file", 0), 0u)
      << d.what();
  std::filesystem::remove_all(dir);
}

TEST(FreeReader, FailNamesTheLastLineRead) {
  auto rd = text("1\n2\n");
  rd.line(1, "x");
  const RunAbort e = abortOf([&] { rd.fail("the group count must be positive"); });
  EXPECT_EQ(e.status(), kStatusInputData);
  EXPECT_EQ(std::string(e.what()), "input data file, line 1: the group count must be positive");
}

}  // namespace
}  // namespace kelmo
