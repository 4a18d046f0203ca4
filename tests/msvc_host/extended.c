/* 80-bit extended values as bytes: a 64-bit significand with an explicit integer bit, then
 * the sign bit and a 15-bit exponent biased by 16383. A double has 52 fraction bits, an
 * implicit integer bit and an 11-bit exponent biased by 1023. The host has no 80-bit
 * arithmetic, so it converts bit by bit. */
#include "extended.h"

#include <string.h>

TExtended ExtendedFromDouble(double value) {
  uint64_t bits, fraction, significand = 0;
  uint16_t signAndExponent;
  int exponent;
  TExtended result;

  memcpy(&bits, &value, sizeof bits);
  signAndExponent = (uint16_t)((bits >> 63) << 15);
  exponent = (int)((bits >> 52) & 0x7FF);
  fraction = bits & ((UINT64_C(1) << 52) - 1);
  if (exponent == 0x7FF) { /* infinity or NaN */
    significand = (UINT64_C(1) << 63) | (fraction << 11);
    signAndExponent |= 0x7FFF;
  } else if (exponent != 0 || fraction != 0) {
    significand = fraction << 11;
    if (exponent != 0) {
      significand |= UINT64_C(1) << 63;
    } else { /* a subnormal double is a normal extended value */
      exponent = 1;
      while (!(significand & (UINT64_C(1) << 63))) {
        significand <<= 1;
        --exponent;
      }
    }
    signAndExponent |= (uint16_t)(exponent - 1023 + 16383);
  }
  memcpy(result.Bytes, &significand, 8);
  memcpy(result.Bytes + 8, &signAndExponent, 2);
  return result;
}

TExtendedSlot ExtendedSlotFromDouble(double value) {
  TExtended extended = ExtendedFromDouble(value);
  TExtendedSlot slot;
  memcpy(slot.Bytes, extended.Bytes, sizeof slot.Bytes);
  memset(slot.Pad, 0, sizeof slot.Pad);
  return slot;
}

double DoubleFromExtended(TExtended value) {
  uint64_t significand, kept, rest, bits;
  uint16_t signAndExponent;
  int exponent;
  double result;

  memcpy(&significand, value.Bytes, 8);
  memcpy(&signAndExponent, value.Bytes + 8, 2);
  bits = (uint64_t)(signAndExponent >> 15) << 63;
  exponent = (signAndExponent & 0x7FFF) - 16383 + 1023;
  if ((signAndExponent & 0x7FFF) == 0x7FFF) { /* infinity, or NaN (made quiet) */
    bits |= UINT64_C(0x7FF) << 52;
    if (significand << 1) bits |= (UINT64_C(1) << 51) | ((significand << 1) >> 12);
  } else if (significand != 0) {
    /* Round the 64 significand bits to 53, ties to even. */
    kept = significand >> 11;
    rest = significand & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1))) {
      if (++kept >> 53) {
        kept >>= 1;
        ++exponent;
      }
    }
    while (kept != 0 && !(kept & (UINT64_C(1) << 52))) { /* an unnormal or denormal extended value */
      kept <<= 1;
      --exponent;
    }
    if (exponent >= 0x7FF)
      bits |= UINT64_C(0x7FF) << 52; /* beyond the doubles: infinity */
    else if (exponent > 0 && kept != 0)
      bits |= ((uint64_t)exponent << 52) | (kept & ((UINT64_C(1) << 52) - 1));
    /* else below the normal doubles (about 2.2e-308): zero, which is enough for this host */
  }
  memcpy(&result, &bits, sizeof result);
  return result;
}
