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
      // Exponent form: nnk decimals, a signed exponent of at least two digits; vvk is not used.
      {1000.0001f, -1, 4, TRUE, "1.0000e+03"}, {0.0005f, 5, 4, TRUE, "5.0000e-04"}, {-2500, -1, -1, TRUE, "-2.500e+03"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToString(c.v, c.vvk, c.nnk, c.e).std(), c.want) << c.want;
}

TEST(StringToReal, OnlyFiniteRealsAreNumbers) {
  struct Case { const char* text; Bool error; Real want; };
  const Case cases[] = {
      {"1.5", FALSE, 1.5f}, {"-2e3", FALSE, -2000.0f}, {"", TRUE, 0.0f},     {"1.5x", TRUE, 0.0f},
      {"nan", TRUE, 0.0f},  {"inf", TRUE, 0.0f},       {"-inf", TRUE, 0.0f}, {"1e39", TRUE, 0.0f},
      {"1e400", TRUE, 0.0f}};
  for (const Case& c : cases) {
    Bool error = !c.error;
    EXPECT_EQ(String(c.text).ToReal(&error), c.want) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
