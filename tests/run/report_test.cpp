// Lines assembled piece by piece on a unit, and in a text buffer.
#include <gtest/gtest.h>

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
