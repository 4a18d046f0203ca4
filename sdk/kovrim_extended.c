/* 80-bit extended values to and from double, bit by bit (kovrim_extended.h). Plain C11: no
 * long double, no x87 instructions, no C library, so that it builds with any compiler for
 * any ABI, also without a C run-time. */
#include "kovrim_extended.h"

#define SIGN_BIT_64 ((uint64_t)1 << 63)
#define INTEGER_BIT ((uint64_t)1 << 63)  /* the extended significand's explicit integer bit */
#define EXTENDED_QUIET ((uint64_t)1 << 62)
#define DOUBLE_FRACTION (((uint64_t)1 << 52) - 1)
#define DOUBLE_QUIET ((uint64_t)1 << 51)
#define DOUBLE_INFINITY ((uint64_t)0x7FF << 52)
#define DOUBLE_DEFAULT_NAN (SIGN_BIT_64 | DOUBLE_INFINITY | DOUBLE_QUIET)

/* A C union reads a double's bits without the C library's memcpy. */
typedef union {
  double value;
  uint64_t bits;
} DoubleBits;

static TExtended Pack(uint64_t significand, uint16_t signAndExponent) {
  TExtended result;
  int i;
  for (i = 0; i < 8; ++i) result.Bytes[i] = (uint8_t)(significand >> (8 * i));
  result.Bytes[8] = (uint8_t)signAndExponent;
  result.Bytes[9] = (uint8_t)(signAndExponent >> 8);
  return result;
}

TExtended KovExtendedFromDouble(double value) {
  DoubleBits d;
  uint64_t fraction, significand = 0;
  uint16_t signAndExponent;
  int exponent;

  d.value = value;
  signAndExponent = (uint16_t)((d.bits >> 63) << 15);
  exponent = (int)((d.bits >> 52) & 0x7FF);
  fraction = d.bits & DOUBLE_FRACTION;
  if (exponent == 0x7FF) { /* infinity, or a NaN: made quiet, as an x87 load does */
    significand = INTEGER_BIT | (fraction << 11);
    if (fraction != 0) significand |= EXTENDED_QUIET;
    signAndExponent |= 0x7FFF;
  } else if (exponent != 0) {
    significand = INTEGER_BIT | (fraction << 11);
    signAndExponent |= (uint16_t)(exponent - 1023 + 16383);
  } else if (fraction != 0) { /* a subnormal double is a normal extended value */
    significand = fraction << 11;
    exponent = 1 - 1023 + 16383;
    while (!(significand & INTEGER_BIT)) {
      significand <<= 1;
      --exponent;
    }
    signAndExponent |= (uint16_t)exponent;
  }
  return Pack(significand, signAndExponent);
}

TExtendedSlot KovExtendedSlotFromDouble(double value) {
  TExtended extended = KovExtendedFromDouble(value);
  TExtendedSlot slot;
  int i;
  for (i = 0; i < 10; ++i) slot.Bytes[i] = extended.Bytes[i];
  slot.Pad[0] = slot.Pad[1] = 0;
  return slot;
}

/* significand / 2^shift rounded to nearest, ties to even; shift of 1 or more. */
static uint64_t ShiftRounded(uint64_t significand, int shift) {
  uint64_t kept, rest, half;
  if (shift > 64) return 0; /* below half of the last place */
  if (shift == 64) {
    kept = 0;
    rest = significand;
    half = (uint64_t)1 << 63;
  } else {
    kept = significand >> shift;
    rest = significand & (((uint64_t)1 << shift) - 1);
    half = (uint64_t)1 << (shift - 1);
  }
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  return kept;
}

double KovDoubleFromExtended(TExtended value) {
  DoubleBits d;
  uint64_t significand = 0, sign, kept;
  int exponent, biased, i;

  for (i = 7; i >= 0; --i) significand = (significand << 8) | value.Bytes[i];
  exponent = value.Bytes[8] | ((value.Bytes[9] & 0x7F) << 8);
  sign = (uint64_t)(value.Bytes[9] >> 7) << 63;

  if (exponent != 0 && !(significand & INTEGER_BIT)) { /* unsupported: pseudo-NaN, unnormal */
    d.bits = DOUBLE_DEFAULT_NAN;
  } else if (exponent == 0x7FFF) { /* infinity, or a NaN (made quiet) */
    d.bits = sign | DOUBLE_INFINITY;
    if (significand << 1) d.bits |= DOUBLE_QUIET | ((significand >> 11) & DOUBLE_FRACTION);
  } else if (significand == 0) {
    d.bits = sign;
  } else {
    /* value = significand * 2^(exponent - 16383 - 63); a denormal's exponent counts as 1. */
    if (exponent == 0) exponent = 1;
    while (!(significand & INTEGER_BIT)) {
      significand <<= 1;
      --exponent;
    }
    biased = exponent - 16383 + 1023;
    if (biased >= 1) {
      kept = ShiftRounded(significand, 11); /* 53 bits, integer bit included */
      if (kept >> 53) {                     /* rounded up to the next power of two */
        kept >>= 1;
        ++biased;
      }
      d.bits = biased >= 0x7FF ? sign | DOUBLE_INFINITY
                               : sign | ((uint64_t)biased << 52) | (kept & DOUBLE_FRACTION);
    } else {
      /* A subnormal double (or zero): fewer bits kept. Rounding up to 2^52 gives the smallest
       * normal double, whose bits are exactly that. */
      d.bits = sign | ShiftRounded(significand, 11 + 1 - biased);
    }
  }
  return d.value;
}
