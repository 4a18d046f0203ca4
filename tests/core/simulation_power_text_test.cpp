// The "0.00e-0" text of a dissipated power.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulation/power_text.h"

using kovrim::sim::FormatPower;

namespace {

// Compares formatted powers with fixed texts, then reads formatted texts back as numbers to bound
// the rounding error. Both ways go through this helper, which copies the characters into a string
// of its own before the formatter's temporary result ends.
std::u16string Format(long double p, std::u16string_view sep = u".") {
  return std::u16string(FormatPower(p, sep).View());
}

TEST(SimulationPowerText, Pattern) {
  const struct Case {
    long double power;
    const char16_t* text;
  } cases[] = {
      {1.5L, u"1.50e0"},
      {0.0123L, u"1.23e-2"},
      {123456.0L, u"1.23e5"},
      {0.0L, u"0.00e0"},
      {1.0L, u"1.00e0"},
      {10.0L, u"1.00e1"},
      {9.9951L, u"1.00e1"},  // the mantissa rounds up to 10.00
      {9.9949L, u"9.99e0"},
      {999.6L, u"1.00e3"},
      {1.125L, u"1.13e0"},   // an exact half rounds away from zero
      {1.135L, u"1.14e0"},
      {0.000999L, u"9.99e-4"},
      {1e-10L, u"1.00e-10"},
      {6.02e23L, u"6.02e23"},
      {1e300L * 1e300L, u"1.00e600"},  // extended range
      {-2.5L, u"-2.50e0"},
      {INFINITY, u"INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.power));
    EXPECT_EQ(Format(c.power), c.text);
  }
}

TEST(SimulationPowerText, UsersDecimalSeparator) {
  EXPECT_EQ(Format(1.5L, u","), u"1,50e0");
  EXPECT_EQ(Format(0.0123L, u"\u066B"), u"1\u066B23e-2");
}

TEST(SimulationPowerText, TextIsWithinHalfAUnitOfTheThirdDigit) {
  // Multiplying rather than adding gives each decade about 134 values, so small powers are tried
  // as densely as large ones.
  for (long double p = 1e-12L; p < 1e12L; p *= 1.0173L) {
    const std::u16string text = Format(p);
    std::string ascii(text.begin(), text.end());
    ASSERT_EQ(ascii[1], '.') << ascii;
    ASSERT_EQ(ascii[4], 'e') << ascii;
    ASSERT_GE(ascii[0], '1') << ascii;  // one significant digit before the separator
    const long double mantissa = std::stold(ascii.substr(0, 4));
    const int exponent = std::stoi(ascii.substr(5));
    const long double unit = std::pow(10.0L, exponent);
    // When rounding carries, the unit is that of the new exponent: 9.9951 reads back as 1.00e1,
    // off by 0.0049 where 0.05 is allowed. The last factor leaves room for the rounding of this
    // check's own arithmetic.
    EXPECT_LE(std::fabs(mantissa * unit - p), 0.005L * unit * (1 + 1e-15L)) << ascii;
  }
}

}  // namespace
