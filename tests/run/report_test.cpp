// Lines assembled piece by piece on a unit, and in a text buffer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "hand_context.h"
#include "run/report.h"

namespace kelmo::test {
namespace {

TEST(Report, PiecesMakeOneLineEndedByOneBlank) {
  HandContext h({10});
  Unit& u = h.c->units[unit::kLog];
  WBLANK(u, 5);
  WREAL(u, 12, 4, 12.5);
  WINT(u, 4, -7);
  WBLANK(u, 0);
  WBLANK(u, -3);
  WTEXT10(u, "  DISPL.  ");
  WTEXT6(u, " PILE ");
  WTEXT2(u, "FT");
  WTEXT3(u, "LBS");
  WCHAR(u, '*');
  WTRIM(u, "abc   ");
  WTRIM(u, "      ");
  WENDLINE(u);
  WREAL(u, 12, 4, 0.015);
  WENDLINE(u);
  EXPECT_EQ(h.text(10),
            "           12.500  -7   DISPL.     PILE  FTLBS*abc \n"
            "    0.015000 \n");
}

TEST(Report, OrdinaryWriteContinuesAndEndsTheOpenLine) {
  HandContext h({10});
  Unit& u = h.c->units[unit::kLog];
  WTEXT3(u, "ab");
  u.list({"x"});
  u.line("next");
  EXPECT_EQ(h.text(10), "ab  x\nnext\n");
}

TEST(Report, SrealPlacesTheSrealRuleAndAdvancesTheColumn) {
  std::string buf(500, '#');
  int col = 0;
  SBLANK(buf, 1, col);
  SREAL(buf, 12, 4, 0.05, col);
  SREAL(buf, 12, 4, 0.1000001, col);
  SREAL(buf, 12, 4, 0.1, col);
  EXPECT_EQ(col, 37);
  EXPECT_EQ(buf.substr(0, 38), "   5.0000E-02      0.1000  1.0000E-01#");
}

TEST(Report, SrealOnAFixedLineIsSrealOnABuffer) {
  // The same columns on a caller's array as on a growing buffer: the number
  // cut to 50 columns when the field is wider, padded with blanks; on the
  // array the columns past its end are dropped and col advances all the same.
  struct Case {
    int w, n;
    double x;
  };
  const Case cases[] = {{12, 4, 0.05},    {12, 4, -12.5},  {16, 8, 1.25e-7}, {20, 5, 3.0e9},
                        {60, 4, 0.1},     {3, 4, 1e5},     {0, 4, 1.0},      {-2, 4, 2.0},
                        {12, 4, 1e-60},   {18, 8, -0.015}, {55, 2, -7.5},    {12, 4, 9999.96}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << " " << k.n << " " << k.x);
    std::string buf(3, '#');
    std::array<char, 80> line;
    line.fill('#');
    int bc = 2, lc = 2;
    SBLANK(buf, 2, bc);
    SREAL(buf, k.w, k.n, k.x, bc);
    SBLANK(line, 2, lc);
    SREAL(line, k.w, k.n, k.x, lc);
    EXPECT_EQ(lc, bc);
    ASSERT_LE(buf.size(), line.size());
    EXPECT_EQ(std::string(line.data(), buf.size()), buf);
    std::array<char, 10> shortLine;
    shortLine.fill('#');
    int sc = 2;
    SBLANK(shortLine, 2, sc);
    SREAL(shortLine, k.w, k.n, k.x, sc);
    EXPECT_EQ(sc, bc);
    EXPECT_EQ(std::string(shortLine.data(), shortLine.size()), (buf + std::string(10, '#')).substr(0, 10));
  }
}

TEST(Report, UnitNeverOpenedIgnoresWrites) {
  HandContext h;
  Unit& u = h.c->units[unit::kResults];
  WREAL(u, 12, 4, 1.0);
  WENDLINE(u);
  u.list({"text"});
  EXPECT_FALSE(u.isOpen());
  EXPECT_FALSE(h.t.exists(7));
}

}  // namespace
}  // namespace kelmo::test
