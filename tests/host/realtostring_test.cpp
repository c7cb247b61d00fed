// Number texts the host shows in read-only parameters and status texts.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d_string.h"

TEST(RealToString, DefaultAndFixedForms) {
  struct Case { Real v; LONG vvk, nnk; Bool e; const char* want; };
  const Case cases[] = {
      {146.2857f, -1, -1, FALSE, "146.286"}, {2.0f, -1, -1, FALSE, "2"}, {-0.0001f, -1, -1, FALSE, "0"},
      {1.5f, 3, 2, FALSE, "001.50"},
      {INFINITY, -1, -1, FALSE, "inf"}, {-INFINITY, -1, 4, TRUE, "-inf"}, {NAN, -1, -1, FALSE, "nan"},
      {-NAN, 3, 2, TRUE, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToString(c.v, c.vvk, c.nnk, c.e).std(), c.want) << c.want;
}
