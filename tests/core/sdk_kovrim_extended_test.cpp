// The kit's portable extended-value helper against the x87 itself: where this compiler's long
// double is the 80-bit type (x86 Linux, mingw-w64), every conversion must give the bytes that
// the hardware's load and store give, for ordinary values, the edges of the double range,
// rounding ties, subnormals, infinities, NaNs and the encodings the x87 does not support.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "kovrim_extended.h"

namespace {

constexpr bool kX87LongDouble = std::numeric_limits<long double>::digits == 64;

TExtended Make(uint64_t significand, uint16_t signAndExponent) {
  TExtended e;
  std::memcpy(e.Bytes, &significand, 8);
  std::memcpy(e.Bytes + 8, &signAndExponent, 2);
  return e;
}

uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

double FromBits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

// The hardware's conversions, through memory so that nothing is folded at compile time.
TExtended HardwareFromDouble(double d) {
  volatile double in = d;
  volatile long double wide = in;
  const long double copy = wide;
  TExtended e;
  std::memcpy(e.Bytes, &copy, 10);
  return e;
}

uint64_t HardwareToDouble(const TExtended& e) {
  long double wide = 0;
  std::memcpy(&wide, e.Bytes, 10);
  volatile long double in = wide;
  volatile double narrow = static_cast<double>(in);
  return Bits(narrow);
}

std::string Hex(const TExtended& e) {
  char text[32];
  uint64_t s;
  uint16_t x;
  std::memcpy(&s, e.Bytes, 8);
  std::memcpy(&x, e.Bytes + 8, 2);
  std::snprintf(text, sizeof text, "%04X:%016llX", x, static_cast<unsigned long long>(s));
  return text;
}

TEST(SdkKovrimExtended, KnownValuesBothWays) {
  // Written out by hand from the format: 1.0 is the integer bit with exponent 16383.
  const struct Case {
    double value;
    uint64_t significand;
    uint16_t signAndExponent;
  } cases[] = {
      {1.0, 0x8000000000000000u, 0x3FFF},
      {-2.0, 0x8000000000000000u, 0xC000},
      {0.75, 0xC000000000000000u, 0x3FFE},
      {0.0, 0, 0},
      {DBL_MAX, 0xFFFFFFFFFFFFF800u, 0x43FE},
      {DBL_MIN, 0x8000000000000000u, 0x3C01},
      {std::numeric_limits<double>::denorm_min(), 0x8000000000000000u, 0x3BCD},
      {std::numeric_limits<double>::infinity(), 0x8000000000000000u, 0x7FFF},
  };
  for (const Case& c : cases) {
    const TExtended e = KovExtendedFromDouble(c.value);
    EXPECT_EQ(Hex(e), Hex(Make(c.significand, c.signAndExponent))) << c.value;
    EXPECT_EQ(Bits(KovDoubleFromExtended(e)), Bits(c.value)) << c.value;
  }
  const TExtended negativeZero = KovExtendedFromDouble(-0.0);
  EXPECT_EQ(Hex(negativeZero), Hex(Make(0, 0x8000)));

  const TExtendedSlot slot = KovExtendedSlotFromDouble(1.0);
  EXPECT_EQ(std::memcmp(slot.Bytes, Make(0x8000000000000000u, 0x3FFF).Bytes, 10), 0);
  EXPECT_EQ(slot.Pad[0] | slot.Pad[1], 0);

  // Rounding to 53 bits: 1 + 2^-53 is a tie and goes to the even 1.0; a bit more goes up;
  // 1 + 3 * 2^-53 is a tie that goes up to the even 1 + 2^-51.
  EXPECT_EQ(KovDoubleFromExtended(Make(0x8000000000000400u, 0x3FFF)), 1.0);
  EXPECT_EQ(KovDoubleFromExtended(Make(0x8000000000000401u, 0x3FFF)), 1.0 + DBL_EPSILON);
  EXPECT_EQ(KovDoubleFromExtended(Make(0x8000000000000C00u, 0x3FFF)), 1.0 + 2 * DBL_EPSILON);
  // Beyond the doubles: infinity; far below them: zero with its sign.
  EXPECT_EQ(Bits(KovDoubleFromExtended(Make(0x8000000000000000u, 0x4400))),
            Bits(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(Bits(KovDoubleFromExtended(Make(0x8000000000000000u, 0x8001))), Bits(-0.0));
}

TEST(SdkKovrimExtended, EveryDoubleAsTheX87LoadsIt) {
  if (!kX87LongDouble) GTEST_SKIP() << "long double is not the x87 type here";
  std::mt19937_64 random(20261225);
  std::vector<uint64_t> patterns = {
      0, 1, 0x000FFFFFFFFFFFFFu, 0x0010000000000000u, 0x7FEFFFFFFFFFFFFFu,
      0x7FF0000000000000u, 0x7FF0000000000001u, 0x7FF8000000000000u, 0x7FF7FFFFFFFFFFFFu,
      0x7FFFFFFFFFFFFFFFu};
  for (int i = 0; i < 200000; ++i) patterns.push_back(random());
  for (int i = 0; i < 20000; ++i) patterns.push_back(random() & 0x800FFFFFFFFFFFFFu);  // subnormal
  for (int i = 0; i < 20000; ++i) patterns.push_back(random() | 0x7FF0000000000000u);  // NaN
  int mismatches = 0;
  for (uint64_t p : patterns) {
    for (uint64_t bits : {p, p | 0x8000000000000000u}) {
      const std::string got = Hex(KovExtendedFromDouble(FromBits(bits)));
      const std::string want = Hex(HardwareFromDouble(FromBits(bits)));
      if (got != want && ++mismatches <= 10)
        ADD_FAILURE() << std::hex << bits << ": " << got << " instead of " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SdkKovrimExtended, EveryExtendedAsTheX87StoresIt) {
  if (!kX87LongDouble) GTEST_SKIP() << "long double is not the x87 type here";
  std::mt19937_64 random(1225);
  std::uniform_int_distribution<int> nearDoubles(0x3BCD - 70, 0x43FE + 3);
  std::vector<TExtended> values;
  for (int i = 0; i < 300000; ++i) {
    uint64_t significand = random();
    // Rounding ties and their neighbours in the 11 (or, for subnormals, more) bits cut off.
    if (i % 3 == 1) significand = (significand & ~uint64_t{0xFFF}) | 0x400 | (random() & 1);
    if (i % 3 == 2) significand &= ~((uint64_t{1} << (random() % 40)) - 1);
    uint16_t exponent;
    switch (i % 10) {
      case 0: exponent = static_cast<uint16_t>(random() & 0x7FFF); break;  // anywhere
      case 1: exponent = 0; break;                                        // denormals
      case 2: exponent = 0x7FFF; break;                                   // infinities, NaNs
      default: exponent = static_cast<uint16_t>(nearDoubles(random)); break;
    }
    // Mostly with the integer bit, as normal values have it; some unnormals too.
    if (exponent != 0 && i % 17 != 0) significand |= uint64_t{1} << 63;
    values.push_back(Make(significand, static_cast<uint16_t>(exponent | (random() & 0x8000))));
  }
  int mismatches = 0;
  for (const TExtended& e : values) {
    const uint64_t got = Bits(KovDoubleFromExtended(e));
    const uint64_t want = HardwareToDouble(e);
    if (got != want && ++mismatches <= 10)
      ADD_FAILURE() << Hex(e) << ": " << std::hex << got << " instead of " << want;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
