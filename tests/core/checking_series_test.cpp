// Snapping to the E-series: the tables against the published series, the worked cases, and
// the nearest-value property over many decades of every series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checking/e_series.h"
#include "checking/plain_number.h"
#include "checking/power_of_ten.h"

using namespace kovrim;

namespace {

// A value written as a decimal text, read to the nearest 80-bit value.
long double Decimal(const char* text) { return std::strtold(text, nullptr); }

struct SeriesShape {
  int n;
  std::vector<int> members;  // mantissas of one decade
  int top;                   // first mantissa of the next decade
  int digitShift;            // mantissas have digitShift + 1 digits
};

std::vector<int> EveryNth(const int16_t* table, int size, int stride) {
  std::vector<int> out;
  for (int i = 0; i < size; i += stride) out.push_back(table[i]);
  return out;
}

std::vector<SeriesShape> AllSeries() {
  return {
      {3, EveryNth(SeriesE24, 24, 8), 100, 1},   {6, EveryNth(SeriesE24, 24, 4), 100, 1},
      {12, EveryNth(SeriesE24, 24, 2), 100, 1},  {24, EveryNth(SeriesE24, 24, 1), 100, 1},
      {48, EveryNth(SeriesE192, 192, 4), 1000, 2}, {96, EveryNth(SeriesE192, 192, 2), 1000, 2},
      {192, EveryNth(SeriesE192, 192, 1), 1000, 2},
  };
}

// The text of mantissa m times 10^d as a plain decimal, built by moving the point.
std::string ShiftedText(int m, int d) {
  std::string digits = std::to_string(m);
  while (d < 0 && digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++d;
  }
  if (d >= 0) return digits + std::string(static_cast<size_t>(d), '0');
  const int point = static_cast<int>(digits.size()) + d;  // digits before the point
  if (point > 0) return digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  return "0." + std::string(static_cast<size_t>(-point), '0') + digits;
}

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }
std::string Narrow(const General15Text& text) { return Narrow(text.View()); }

}  // namespace

TEST(CheckingSeriesTables, E24HasItsPublishedIrregularValues) {
  const std::vector<int> e24 = EveryNth(SeriesE24, 24, 1);
  ASSERT_EQ(e24.size(), 24u);
  for (size_t i = 1; i < e24.size(); ++i) EXPECT_LT(e24[i - 1], e24[i]);
  // These differ from the computed 10^(i/24) rounded to two digits.
  for (int irregular : {27, 30, 33, 36, 39, 43, 47, 82}) {
    EXPECT_NE(std::find(e24.begin(), e24.end(), irregular), e24.end()) << irregular;
  }
  EXPECT_EQ(e24.back(), 91);
  EXPECT_EQ(EveryNth(SeriesE24, 24, 2), (std::vector<int>{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}));
  EXPECT_EQ(EveryNth(SeriesE24, 24, 4), (std::vector<int>{10, 15, 22, 33, 47, 68}));
  EXPECT_EQ(EveryNth(SeriesE24, 24, 8), (std::vector<int>{10, 22, 47}));
}

TEST(CheckingSeriesTables, E192HoldsE96AndE48AndOnlyOneIrregularValue) {
  for (int i = 1; i < 192; ++i) EXPECT_LT(SeriesE192[i - 1], SeriesE192[i]) << i;
  // Every entry but one is 10^(i/192) rounded to three digits; the published 920 stands
  // where the computation gives 919.
  for (int i = 0; i < 192; ++i) {
    const long double computed = nearbyintl(100.0L * powl(10.0L, i / 192.0L));
    EXPECT_EQ(SeriesE192[i], i == 185 ? 920 : static_cast<int>(computed)) << i;
  }
  const std::vector<int> e48 = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                                178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                                316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                                562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
  const std::vector<int> e96 = {
      100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
      147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
      215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
      316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
      464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
      681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
  EXPECT_EQ(EveryNth(SeriesE192, 192, 4), e48);
  EXPECT_EQ(EveryNth(SeriesE192, 192, 2), e96);
  EXPECT_EQ(SeriesE192[191], 988);
}

TEST(CheckingSeries, WorkedCases) {
  struct Case { const char* v; int n; const char* expected; };
  const Case cases[] = {
      {"2.5", 12, "2.7"},      {"11.1", 12, "10"},       {"1.6", 3, "1"},
      {"18", 6, "15"},         {"73000", 3, "47000"},    {"74000", 3, "100000"},
      {"95.4", 24, "91"},      {"95.6", 24, "100"},      {"99.4", 24, "100"},
      {"99.7", 24, "100"},     {"999.7", 24, "1000"},    {"1.234", 192, "1.23"},
      {"1.234", 96, "1.24"},   {"5000", 48, "5110"},     {"11100", 12, "10000"},
      {"1", 24, "1"},          {"1000", 3, "1000"},      {"1e6", 192, "1000000"},
      {"4.7", 24, "4.7"},      {"0.47", 12, "0.47"},     {"9.19", 192, "9.2"},
      {"9.885", 192, "9.88"},  {"9.95", 192, "10"},      {"0.0333", 6, "0.033"},
  };
  for (const Case& c : cases) {
    const long double snapped = SnapToSeries(Decimal(c.v), c.n);
    EXPECT_EQ(Narrow(FormatGeneral15(snapped, u'.')), c.expected) << c.v << " E" << c.n;
    EXPECT_NEAR(static_cast<double>(snapped / Decimal(c.expected)), 1.0, 1e-17) << c.v << " E" << c.n;
  }
}

// The powers of ten that snapping and the plain-number writer share, bit for bit: exact up
// to 10^27, the repeated product's rounding beyond, 0 where the product overflows.
TEST(CheckingSeries, PowerOfTenKeepsItsBits) {
  struct Pinned {
    int64_t d;
    uint16_t signAndExponent;
    uint64_t mantissa;
  };
  const Pinned pinned[] = {
      {-4940, 0x0000, 0x0000000000000000ull}, {-300, 0x3c1a, 0xab70fe17c79ac6c9ull},
      {-30, 0x3f9b, 0xa2425ff75e14fc32ull},   {-28, 0x3fa1, 0xfd87b5f28300ca0eull},
      {-27, 0x3fa5, 0x9e74d1b791e07e48ull},   {-1, 0x3ffb, 0xcccccccccccccccdull},
      {0, 0x3fff, 0x8000000000000000ull},     {1, 0x4002, 0xa000000000000000ull},
      {15, 0x4030, 0xe35fa931a0000000ull},    {27, 0x4058, 0xcecb8f27f4200f3aull},
      {28, 0x405c, 0x813f3978f8940984ull},    {30, 0x4062, 0xc9f2c9cd04674edeull},
      {100, 0x414b, 0x924d692ca61be759ull},   {300, 0x43e3, 0xbf21e44003acdd2full},
      {4931, 0x7ffb, 0xac23c22116cbf8a4ull},
  };
  for (const Pinned& p : pinned) {
    const long double value = PowerOfTen(p.d);
    uint64_t mantissa;
    uint16_t signAndExponent;
    std::memcpy(&mantissa, &value, sizeof mantissa);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signAndExponent);
    EXPECT_EQ(mantissa, p.mantissa) << p.d;
    EXPECT_EQ(signAndExponent, p.signAndExponent) << p.d;
  }
  const struct {
    long double value;
    const char* text;
  } written[] = {{4.7e300L, "4.7e+300"}, {1e-300L, "1e-300"},     {3.3e-30L, "3.3e-30"},
                 {2.2e4000L, "2.2e+4000"}, {1e-4000L, "1e-4000"}, {9.1e29L, "9.1e+29"}};
  for (const auto& w : written) EXPECT_EQ(Narrow(FormatGeneral15(w.value, u'.')), w.text) << w.text;
}

TEST(CheckingSeries, PowerOfTenJustBelowItsWholeLogarithmStaysPut) {
  for (int n : {3, 24, 48, 192}) {
    EXPECT_EQ(SnapToSeries(nextafterl(1000.0L, 0.0L), n), 1000.0L) << n;
    EXPECT_EQ(SnapToSeries(nextafterl(1e6L, 0.0L), n), 1e6L) << n;
  }
}

// A value that snaps to 1 must give 1 exactly: one a hair below would lose its series when
// the text is checked again, since below 1 ohm the series is cleared.
TEST(CheckingSeries, ValuesThatSnapToOneGiveExactlyOne) {
  for (int n : {3, 6, 12, 24, 48, 96, 192}) {
    for (const char* v : {"1", "1.004", "1.0000000001"})
      EXPECT_EQ(SnapToSeries(Decimal(v), n), 1.0L) << v << " E" << n;
    EXPECT_EQ(SnapToSeries(nextafterl(1.0L, 2.0L), n), 1.0L) << n;
  }
  EXPECT_EQ(SnapToSeries(Decimal("1.05"), 24), 1.0L);
  EXPECT_EQ(SnapToSeries(Decimal("1.04"), 12), 1.0L);
}

// For values spread over sixteen decades of every series: the result is a member (or the
// top) times 10^d, where d and the rounded mantissa x are those the snapping defines
// (d = floor(log10 v) - digitShift, x = 10^(log10 v - d) rounded half to even), and no
// member of the decade or the top lies nearer to x; of two equally near, the lower is taken.
// The result also prints as the member with its point moved by d places.
TEST(CheckingSeries, ResultIsTheNearestMemberOfTheRoundedMantissa) {
  for (const SeriesShape& series : AllSeries()) {
    std::vector<int> candidates = series.members;
    candidates.push_back(series.top);
    for (int decade = -4; decade < 12; ++decade) {
      for (int step = 0; step < 400; ++step) {
        const long double v = powl(10.0L, decade + step / 400.0L + 0.00037L);
        const long double logV = log10l(v);
        const int d = static_cast<int>(floorl(logV)) - series.digitShift;
        const long double x = nearbyintl(powl(10.0L, logV - d));
        const long double snapped = SnapToSeries(v, series.n);

        const long double mantissa = snapped / powl(10.0L, d);
        const int chosen = static_cast<int>(nearbyintl(mantissa));
        ASSERT_NEAR(static_cast<double>(mantissa - chosen), 0.0, 1e-12) << static_cast<double>(v);
        ASSERT_NE(std::find(candidates.begin(), candidates.end(), chosen), candidates.end())
            << "E" << series.n << " v=" << static_cast<double>(v);
        for (int other : candidates) {
          const long double mine = fabsl(chosen - x);
          const long double theirs = fabsl(other - x);
          ASSERT_TRUE(mine < theirs || (mine == theirs && chosen <= other))
              << "E" << series.n << " v=" << static_cast<double>(v) << " chose " << chosen
              << " over " << other;
        }
        if (d >= -4 && d + series.digitShift < 14) {
          ASSERT_EQ(Narrow(FormatGeneral15(snapped, u'.')), ShiftedText(chosen, d))
              << "E" << series.n << " v=" << static_cast<double>(v);
        }
      }
    }
  }
}

// Every member of every series in twelve decades, and every power of ten in them, read from
// its decimal text: the snapping gives the same number back (exactly from the decade whose
// multiplier is a whole power, within an ulp or two below it) and the same text.
TEST(CheckingSeries, SeriesValuesAndPowersOfTenComeBackUnchanged) {
  for (const SeriesShape& series : AllSeries()) {
    for (int e = -5; e < 7; ++e) {
      std::vector<int> values = series.members;
      values.push_back(series.top);
      for (int m : values) {
        const std::string text = ShiftedText(m, e);
        const long double v = Decimal(text.c_str());
        const long double snapped = SnapToSeries(v, series.n);
        if (e >= 0) {
          EXPECT_EQ(snapped, v) << text << " E" << series.n;
        } else {
          EXPECT_LE(fabsl(snapped / v - 1.0L), 3e-19L) << text << " E" << series.n;
        }
        EXPECT_EQ(Narrow(FormatGeneral15(snapped, u'.')), text) << text << " E" << series.n;
      }
    }
  }
}
