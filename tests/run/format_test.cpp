#include "run/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kelmo {
namespace {

using Records = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Number rule of the report helpers

struct NumberCase {
  double x;
  int w, n;
  const char* expected;
};

TEST(NumberText, WorkedValuesAndEdges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const NumberCase cases[] = {
      {0.0, 12, 4, "      0.0000"},
      {0.001, 12, 4, "  1.0000E-03"},
      {0.01, 12, 4, "  1.0000E-02"},  // log10 exactly -2: d = 7
      {0.015, 12, 4, "    0.015000"},
      {0.1, 12, 4, "    0.100000"},  // log10 exactly -1: d = 6
      {0.1000001, 12, 4, "      0.1000"},
      {0.5, 12, 4, "      0.5000"},
      {9.99996, 12, 4, "     10.0000"},
      {12.5, 12, 4, "      12.500"},
      {-12.5, 12, 4, "     -12.500"},
      {1234.5678, 12, 4, "      1234.6"},
      {9999.96, 12, 4, "     10000.0"},
      {10000.0, 12, 4, "  1.0000E+04"},
      // tiny values print as zero without a sign
      {1e-60, 12, 4, "      0.0000"},
      {-1e-60, 12, 4, "      0.0000"},
      {-0.0, 12, 4, "      0.0000"},
      {0.0099, 12, 4, "  9.9000E-03"},
      {0.0999, 12, 4, "    0.099900"},
      {0.05, 12, 4, "    0.050000"},
      {9999.4, 12, 4, "      9999.4"},
      {-0.0099, 12, 4, " -9.9000E-03"},
      {nan, 12, 4, "         NaN"},
      {1.2345e100, 12, 4, "  1.2345+100"},  // three exponent digits drop the E
      // an exponent form too wide keeps the decimals that fit, never asterisks
      {1e5, 8, 4, "1.00E+05"},
      {1e-4, 10, 5, "1.0000E-04"},
      {-1e-4, 10, 5, "-1.000E-04"},
      {1e5, 3, 4, "***"},  // not even one digit fits
      // n = 2: fixed above 0.1 (single precision) up to 100
      {0.1, 10, 2, "  1.00E-01"},
      {0.11, 10, 2, "      0.11"},
      {99.5, 10, 2, "      99.5"},
      {100.0, 10, 2, "  1.00E+02"},
      // n = 1: fixed above 1 up to 10
      {1.0, 10, 1, "   1.0E+00"},
      {5.0, 10, 1, "       5.0"},
      // common pairs of the reports
      {-123.456, 19, 5, "           -123.456"},
      {3.0e-7, 15, 8, " 3.00000000E-07"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.x, c.w, c.n), c.expected) << c.x << " w=" << c.w << " n=" << c.n;
}

TEST(NumberText, SnumberLowerBound) {
  const NumberCase cases[] = {
      {0.05, 12, 4, "  5.0000E-02"},
      {0.1, 12, 4, "  1.0000E-01"},  // 0.1 is not above the single-precision bound 0.1
      {0.1000001, 12, 4, "      0.1000"},
      {0.5, 12, 4, "      0.5000"},
      {0.0, 12, 4, "      0.0000"},
      {-1e-60, 12, 4, "      0.0000"},
      {10000.0, 12, 4, "  1.0000E+04"},
  };
  for (const auto& c : cases) EXPECT_EQ(snumberText(c.x, c.w, c.n), c.expected) << c.x;
}

// ---------------------------------------------------------------------------
// Single fields

struct RealCase {
  char edit;  // 'F', 'E' or 'G'
  double x;
  int w, d, scale, e;
  const char* expected;
};

TEST(EditFields, Reals) {
  const double inf = std::numeric_limits<double>::infinity();
  const RealCase cases[] = {
      // F: exact ties round away from zero
      {'F', 0.125, 5, 2, 0, 0, " 0.13"},
      {'F', -0.125, 6, 2, 0, 0, " -0.13"},
      {'F', 2.5, 3, 0, 0, 0, " 3."},
      {'F', 0.5, 3, 0, 0, 0, " 1."},
      {'F', 0.45, 4, 1, 0, 0, " 0.5"},  // 0.45 is above the tie in binary
      {'F', 0.35, 4, 1, 0, 0, " 0.3"},  // 0.35 is below the tie in binary
      {'F', 1016.65625, 10, 4, 0, 0, " 1016.6563"},
      // F: optional leading zero, negative zero, overflow
      {'F', 0.5, 4, 3, 0, 0, ".500"},
      {'F', 0.5, 5, 3, 0, 0, "0.500"},
      {'F', -0.5, 5, 3, 0, 0, "-.500"},
      {'F', -0.001, 5, 2, 0, 0, "-0.00"},
      {'F', 0.4, 2, 0, 0, 0, "0."},
      {'F', 0.4, 1, 0, 0, 0, "*"},
      {'F', 123.456, 6, 2, 0, 0, "123.46"},
      {'F', 1234.5, 6, 2, 0, 0, "******"},
      {'F', -99.995, 6, 2, 0, 0, "******"},
      {'F', 1e300, 10, 2, 0, 0, "**********"},
      {'F', 0.5, 0, 2, 0, 0, "0.50"},  // F0.d: minimal width
      {'F', inf, 10, 2, 0, 0, "  Infinity"},
      {'F', -inf, 6, 2, 0, 0, "  -Inf"},
      // E: scale 0, 1P, 2P, -1P, exponent digits
      {'E', 12345.0, 12, 4, 0, 0, "  0.1235E+05"},
      {'E', 12345.0, 12, 4, 1, 0, "  1.2345E+04"},
      {'E', 12345.0, 12, 4, 2, 0, "  12.345E+03"},
      {'E', 12345.0, 12, 4, -1, 0, "  0.0123E+06"},
      {'E', -12345.0, 12, 4, 0, 0, " -0.1235E+05"},
      {'E', 12345.0, 9, 4, 0, 0, ".1235E+05"},  // leading zero dropped when one short
      {'E', -12345.0, 9, 4, 0, 0, "*********"},
      {'E', 0.0, 12, 4, 0, 0, "  0.0000E+00"},
      {'E', 0.0, 12, 4, 1, 0, "  0.0000E+00"},
      {'E', 9.99996, 12, 4, 1, 0, "  1.0000E+01"},  // rounding carries into the exponent
      {'E', 1.2345e100, 12, 4, 1, 0, "  1.2345+100"},
      {'E', 1.2345e-100, 12, 4, 0, 0, "  0.1234E-99"},  // just below the tie in binary
      {'E', -1.2345e100, 11, 4, 1, 0, "-1.2345+100"},
      {'E', 1.5e-100, 12, 4, 0, 0, "  0.1500E-99"},
      {'E', 1.5e-101, 12, 4, 0, 0, "  0.1500-100"},
      {'E', 1.2345e100, 14, 4, 1, 3, "   1.2345E+100"},
      {'E', 1.2345e100, 14, 4, 1, 2, "**************"},
      {'E', 1.25, 16, 8, 1, 2, "  1.25000000E+00"},
      {'E', 1.0, 12, 4, 6, 0, "************"},  // scale factor out of range
      // G: fixed between 0.1 and 10**d (after rounding), exponent form elsewhere
      {'G', 0.0, 12, 4, 0, 0, "   0.000    "},
      {'G', 0.1, 12, 4, 0, 0, "  0.1000    "},
      {'G', 0.099999, 12, 4, 0, 0, "  0.1000    "},  // rounds up to 0.1000
      {'G', 0.09999, 12, 4, 0, 0, "  0.9999E-01"},
      {'G', 0.09999, 12, 4, 1, 0, "  9.9990E-02"},
      {'G', 1.0, 12, 4, 1, 0, "   1.000    "},  // no scale factor in the fixed form
      {'G', 9999.4, 12, 4, 0, 0, "   9999.    "},
      {'G', 9999.5, 12, 4, 0, 0, "  0.1000E+05"},  // rounds to 10**d
      {'G', 9999.5, 12, 4, 1, 0, "  9.9995E+03"},
      {'G', -2.5e-3, 15, 8, 1, 0, "-2.50000000E-03"},
      {'G', 12.5, 15, 8, 1, 0, "  12.500000    "},
      {'G', -12.5, 8, 2, 0, 0, "-13.    "},
  };
  for (const auto& c : cases) {
    std::string got = c.edit == 'F'   ? editF(c.x, c.w, c.d)
                      : c.edit == 'E' ? editE(c.x, c.w, c.d, c.scale, c.e)
                                      : editG(c.x, c.w, c.d, c.scale);
    EXPECT_EQ(got, c.expected) << c.edit << c.w << '.' << c.d << " scale " << c.scale << " of " << c.x;
  }
}

TEST(EditFields, IntegersAndTexts) {
  EXPECT_EQ(editI(42, 5), "   42");
  EXPECT_EQ(editI(-42, 5), "  -42");
  EXPECT_EQ(editI(5, 2, 2), "05");
  EXPECT_EQ(editI(-7, 5, 3), " -007");
  EXPECT_EQ(editI(123, 2), "**");
  EXPECT_EQ(editI(-10, 2), "**");
  EXPECT_EQ(editI(-17, 0), "-17");
  EXPECT_EQ(editI(0, 3), "  0");
  EXPECT_EQ(editI(std::numeric_limits<std::int64_t>::min(), 20), "-9223372036854775808");
  EXPECT_EQ(editA("abc", 5), "  abc");
  EXPECT_EQ(editA("abcdef", 3), "abc");
  EXPECT_EQ(editA("abc", 3), "abc");
}

// ---------------------------------------------------------------------------
// Layouts

struct LayoutCase {
  const char* layout;
  std::vector<FmtArg> args;
  Records expected;
  bool keepOpen;
};

TEST(FormatRender, Layouts) {
  const std::string rule = "     " + std::string(73, '=');
  const LayoutCase cases[] = {
      {"(5X,73('='),/,/,20X,'  KELMO for Windows, Version ',A12,/,/,20X,'   Analysis of A Group of Piles ',/,"
       "20X,'Subjected to Axial and Lateral Loading ',/,/,5X,73('='),/,/)",
       {"1.0"},
       {rule, "", std::string(20, ' ') + "  KELMO for Windows, Version          1.0", "",
        std::string(20, ' ') + "   Analysis of A Group of Piles ",
        std::string(20, ' ') + "Subjected to Axial and Lateral Loading ", "", rule, "", ""},
       false},
      {"(/,10X,'  KELMO for Windows, Version ',A12,/)",
       {"V"},
       {"", std::string(10, ' ') + "  KELMO for Windows, Version            V", ""},
       false},
      {"(15X,'Date:  <Month> ',I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2)",
       {7, 2024, 9, 5, 0},
       {std::string(15, ' ') + "Date:  <Month> 07, 2024     Time:  09:05:00"},
       false},
      // literal with a doubled quote, '//' as two record ends, Aw cut
      {"('it''s',//,A3,'|')", {"abcdef"}, {"it's", "", "abc|"}, false},
      // commas optional
      {"1PE12.4,E12.4,0PE12.4", {12345.0, 12345.0, 12345.0}, {"  1.2345E+04  1.2345E+04  0.1235E+05"}, false},
      {"5X'a'/,/I2", {3}, {"     a", "", " 3"}, false},
      // no item for a data descriptor: what precedes it is written, nothing after
      {"('a',I2,'b')", {}, {"a"}, false},
      {"('a',I2,'b',I2,'c')", {5}, {"a 5b"}, false},
      {"(A,' tail')", {"x"}, {"x tail"}, false},
      // repeated and nested groups
      {"(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4)",
       {12.5, -0.25, 1.0, -1.0, 0.0},
       {"             12.50          -0.250    0.1000E+01  -0.1000E+01   0.0000E+00"},
       false},
      {"(2(I2,2('x',I1)))", {1, 2, 3, 4, 5, 6}, {" 1x2x3 4x5x6"}, false},
      {"(1P,2(1X,G15.8))",
       {1.0, 2.5e-3, 1e9, 0.0},
       {"   1.0000000      2.50000000E-03", "  1.00000000E+09   0.0000000    "},
       false},
      // format reversion: to the last top-level group with its repeat count, or to the start
      {"(I3,2(I2,'x'),'end')", {1, 2, 3, 4, 5, 6, 7}, {"  1 2x 3xend", " 4x 5xend", " 6x 7xend"}, false},
      {"(I2,(I3,'q'),2('r',I1))", {1, 2, 3, 4, 5, 6, 7, 8}, {" 1  2qr3r4", "r5r6", "r7r8"}, false},
      {"(I3)", {1, 2, 3}, {"  1", "  2", "  3"}, false},
      {"('<',I1,'>')", {1, 2}, {"<1>", "<2>"}, false},
      // the scale factor holds through reversion
      {"(1PE10.2)", {150.0, 150.0}, {"  1.50E+02", "  1.50E+02"}, false},
      // keep the record open
      {"(5X,'SCALE FACTOR : ',$)", {}, {"     SCALE FACTOR : "}, true},
      {"(5X,I4,3X,A6,3(I8,2X),4X,$)",
       {1, "GLOBAL", 2, 3, 1},
       {"        1   GLOBAL       2         3         1      "},
       true},
      {"(A1,\\)", {"q"}, {"q"}, true},
      // nX at the end of a record writes nothing; before other output it does
      {"(/,5X,'ANALYSIS TYPE = ',I1,'D ANALYSIS',5X)", {3}, {"", "     ANALYSIS TYPE = 3D ANALYSIS"}, false},
      {"(I2,3X,/,2X,'a',4X)", {1}, {" 1", "  a"}, false},
      // an integer item in a real field; mismatched kinds give asterisks
      {"(F6.1,I3,A2)", {2, 1.5, 7}, {"   2.0*****"}, false},
      // items left over for a reverted part without data descriptors are dropped
      {"('x')", {1, 2}, {"x"}, false},
      {"(I2,2('x'))", {1, 2}, {" 1xx"}, false},
  };
  for (const auto& c : cases) {
    Format f(c.layout);
    Rendered r = f.render(FmtArgs(c.args.data(), c.args.size()));
    EXPECT_EQ(r.records, c.expected) << c.layout;
    EXPECT_EQ(r.keepOpen, c.keepOpen) << c.layout;
  }
}

// The records of a write as a RecordOut sees them: each one's text where it
// lies in the sink's text, after what the text held before.
class Spans final : public RecordOut {
 public:
  explicit Spans(std::string before, bool takeAway) : text_(std::move(before)), takeAway_(takeAway) {}
  std::string& text() override { return text_; }
  void record(std::size_t begin, bool endsLine) override {
    records.push_back(text_.substr(begin));
    ends.push_back(endsLine);
    if (takeAway_) text_.resize(begin);
  }
  Records records;
  std::vector<bool> ends;
  std::string text_;

 private:
  bool takeAway_;
};

TEST(FormatRender, IntoASinkTheSameRecordsInPlace) {
  struct Case {
    const char* layout;
    std::vector<FmtArg> args;
  };
  const Case cases[] = {
      {"(6X,1P,26G16.8)", {0.0, 1.5, -2.5e-7, 123456789.0, 0.099999, -1e300, 7}},
      {"(1X,I8,2X,25(2X,E12.5))", {12, -0.5, 3.25e12, 0.0, -1e-320}},
      {"(/,/,7X,'* PILE GROUP *',I6)", {42}},
      {"(5X,I4,3X,A6,3(I8,2X),4X,$)", {1, "GLOBAL", 2, 3, 1}},
      {"(I2,3X,/,2X,'a',4X)", {1}},
      {"(1PE10.2)", {150.0, 150.0, -0.015}},
      {"(F8.3,2X,$)", {}},
      {"(I3,'x',$)", {1, 2}},
      {"(A,F6.1,I3,A2)", {"label", 2, 1.5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const Format f(c.layout);
    const FmtArgs args(c.args.data(), c.args.size());
    const Rendered r = f.render(args);
    ASSERT_FALSE(r.records.empty());
    for (bool takeAway : {false, true}) {
      Spans out("held before\n", takeAway);
      f.render(args, out);
      EXPECT_EQ(out.records, r.records);
      ASSERT_EQ(out.ends.size(), r.records.size());
      for (std::size_t i = 0; i + 1 < out.ends.size(); ++i) EXPECT_TRUE(out.ends[i]) << i;
      EXPECT_EQ(out.ends.back(), !r.keepOpen);
      std::string all = "held before\n";
      if (!takeAway)
        for (const std::string& rec : r.records) all += rec;
      EXPECT_EQ(out.text_, all);
    }
  }
}

TEST(FormatRender, MalformedLayoutsThrow) {
  for (const char* bad : {"(I5", "(I5))", "('abc)", "(Q5)", "(F10)", "(I5,$,I3)", "(2($))", "(0(I2))", "(P)",
                          "(E0.2)", "(-2X)", "(A0)", "(I)"}) {
    EXPECT_THROW(Format{bad}, std::logic_error) << bad;
  }
}

TEST(ListDirected, Records) {
  EXPECT_EQ(listDirected({"- ANALYSIS STARTED"}), " - ANALYSIS STARTED");
  EXPECT_EQ(listDirected({"    "}), "     ");
  EXPECT_EQ(listDirected({}), "");
  EXPECT_EQ(listDirected({"N =", 12}), " N = 12");
  EXPECT_EQ(listDirected({3, -4}), " 3 -4");
  EXPECT_EQ(listDirected({1.25}), "   1.25000000E+00");
  EXPECT_EQ(listDirected({"x", -1.25}), " x  -1.25000000E+00");
  EXPECT_EQ(listDirected({"a", "b"}), " ab");
}

}  // namespace
}  // namespace kelmo
