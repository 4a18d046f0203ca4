// The CSV's numbers: the shortest text that reads back to the same double, no digit more;
// an empty cell for a NaN; the separator chosen, and with ';' the decimal comma.
#include "kovhost/csv_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text/number_text.h"

namespace {

using text::RoundTripNumber;

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const size_t last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

void ExpectShortestRoundTrip(double v) {
  const std::string text = RoundTripNumber(v);
  ASSERT_FALSE(text.empty()) << v;
  EXPECT_EQ(Bits(std::strtod(text.c_str(), nullptr)), Bits(v)) << text;
  // A whole number may be written in full when that is the shorter text (5665411556800804864
  // has fewer characters than 5.665411556800805e+18).
  if (!std::isfinite(v) || v == 0 || text.find_first_of(".e") == std::string::npos) return;
  // The nearest text of one digit fewer must read back to another double.
  const int digits = SignificantDigits(text);
  if (digits <= 1) return;
  char shorter[64];
  std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, v);
  EXPECT_NE(Bits(std::strtod(shorter, nullptr)), Bits(v)) << text << " could be " << shorter;
}

TEST(CsvNumbers, ShortestTextReadsBackToTheSameDouble) {
  for (double v : {0.0, -0.0, 0.1, 0.3, 1.0 / 3, 25.097591030374655, 1e-40, 2446.770195484671, 1e300,
                   std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), -5e-324, 123456789012345678.0,
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    ExpectShortestRoundTrip(v);
  std::mt19937_64 random(14);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isnan(v)) ExpectShortestRoundTrip(v);
  }
  EXPECT_EQ(RoundTripNumber(0.1), "0.1");
  EXPECT_EQ(RoundTripNumber(25), "25");
}

TEST(CsvNumbers, NotANumberIsAnEmptyCell) {
  EXPECT_EQ(RoundTripNumber(std::nan("")), "");
  const kovhost::StepRecord step{0.5, 12, 11, 0.11, std::nan(""), 1.21, 25, 3, true};
  EXPECT_EQ(kovhost::CsvRow(step, {',', '.'}), "0.5,12,11,0.11,,1.21,25,3,1\n");
}

// Spreadsheets that take ';' between cells read ',' as the decimal separator: with ';' every
// number takes the decimal comma, so that they read it as a number and not as text.
TEST(CsvNumbers, TheSemicolonBringsTheDecimalComma) {
  kovhost::CsvStyle style;
  ASSERT_TRUE(kovhost::MakeCsvStyle(';', false, style));
  EXPECT_EQ(style.decimal, ',');
  const kovhost::StepRecord step{0.5, 12, 11, 0.11, std::nan(""), 1.21, 25.099009900990097, 3, true};
  EXPECT_EQ(kovhost::CsvRow(step, style), "0,5;12;11;0,11;;1,21;25,099009900990097;3;1\n");
  EXPECT_EQ(kovhost::CsvNumber(1e-40, style), "1e-40");

  ASSERT_TRUE(kovhost::MakeCsvStyle('\t', false, style));
  EXPECT_EQ(kovhost::CsvNumber(2.5, style), "2.5");
  ASSERT_TRUE(kovhost::MakeCsvStyle('\t', true, style));
  EXPECT_EQ(kovhost::CsvNumber(2.5, style), "2,5");
  ASSERT_TRUE(kovhost::MakeCsvStyle(',', false, style));
  EXPECT_EQ(kovhost::CsvNumber(2.5, style), "2.5");
  EXPECT_FALSE(kovhost::MakeCsvStyle(',', true, style)) << "2,5 would be two cells";
  EXPECT_EQ(style.decimal, '.');
}

// A heading such as v(a,b) holds the separator ','; quoted, a CSV reader keeps it one cell.
// Under ';' the same heading is no more than text, and the decimal commas of the numbers never
// meet a separator of their own.
TEST(CsvNumbers, ACellHoldingTheSeparatorIsQuoted) {
  const kovhost::CsvStyle comma{',', '.'}, semicolon{';', ','};
  EXPECT_EQ(kovhost::CsvLine({"time", "v(a,b)", "i(x1)"}, comma), "time,\"v(a,b)\",i(x1)\n");
  EXPECT_EQ(kovhost::CsvLine({"time", "v(a,b)", "i(x1)"}, semicolon), "time;v(a,b);i(x1)\n");
  EXPECT_EQ(kovhost::CsvLine({"a;b", "say \"hi\"", "two\nlines"}, semicolon),
            "\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\"\n");
  EXPECT_EQ(kovhost::CsvLine({kovhost::CsvNumber(0.5, semicolon), kovhost::CsvNumber(-2.25, semicolon)}, semicolon),
            "0,5;-2,25\n");
}

TEST(CsvNumbers, HeadingNamesEveryColumnWithItsUnit) {
  EXPECT_EQ(kovhost::CsvHeading({'\t', '.'}),
            "time_s\tsource_V\tvoltage_V\tcurrent_A\tresistance_ohm\tpower_W\ttemperature_C\titerations\tdestroyed\n");
}

}  // namespace
