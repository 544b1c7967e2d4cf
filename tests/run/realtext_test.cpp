// The text of a real value in a message under a decimal-comma locale: the
// shortest "%g" form of at least six digits that reads back as the value,
// with a point.
#include "run/realtext.h"

#include <gtest/gtest.h>

#include "run/decimal_comma.h"

namespace kelmo {
namespace {

TEST(RealText, ShortestCLocaleFormUnderADecimalCommaLocale) {
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::CLibrary);
  const struct {
    double x;
    const char* text;
  } rows[] = {
      {100000.00001, "100000.00001"},  // never the bound it lies past
      {1e30, "1e+30"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-2.5e-7, "-2.5e-07"},
      {1e6, "1e+06"},
      {1234567.125, "1234567.125"},
      {-1e300, "-1e+300"},
      {0.0, "0"},
  };
  for (const auto& r : rows) EXPECT_EQ(realText(r.x), r.text);
}

}  // namespace
}  // namespace kelmo
