/*
 * kovrim_extended.h: 80-bit extended values to and from double, for hosts whose compiler has
 * no 80-bit type (the MSVC ABI, where long double is a double).
 *
 * The functions are plain C in share/kovrim/src/kovrim_extended.c: no long double, no x87
 * instructions, no C library beyond memcpy and memset. Compile that file with the host:
 *   clang --target=i686-pc-windows-msvc -std=c11 -I KIT/include \
 *         -c KIT/share/kovrim/src/kovrim_extended.c
 *   cl /c /I KIT\include KIT\share\kovrim\src\kovrim_extended.c
 */
#ifndef KOVRIM_EXTENDED_H
#define KOVRIM_EXTENDED_H

#include "kovrim.h"

/**
 * \file kovrim_extended.h
 * \brief TExtended to and from double in plain C, as the x87 converts them.
 *
 * An extended value is a 64-bit significand with an explicit integer bit, then the sign and a
 * 15-bit exponent biased by 16383, little-endian. The conversions give what an x87 load and
 * store would give, rounding to nearest with ties to even:
 * - double to extended is exact; a signalling NaN becomes quiet;
 * - extended to double rounds, also into the subnormal doubles and up to infinity; a NaN keeps
 *   its sign and the top 52 bits of its fraction, the quiet bit set; an encoding the x87 does
 *   not support (an integer bit of 0 with an exponent other than 0) becomes the x87's default
 *   NaN (sign set, quiet, fraction 0).
 */

#if defined(__cplusplus)
extern "C" {
#endif

/**
 * \brief A double as an extended value (exact).
 * \param value any double.
 * \return its ten bytes, for a host array or an out argument.
 */
TExtended KovExtendedFromDouble(double value);
/**
 * \brief A double as an extended value in a 12-byte argument slot (pad bytes 0).
 * \param value any double.
 * \return the slot, for an extended argument passed by value (CalCompo's SimTime).
 */
TExtendedSlot KovExtendedSlotFromDouble(double value);
/**
 * \brief An extended value rounded to the nearest double (ties to even).
 * \param value the ten bytes, as the DLL wrote them.
 * \return the nearest double; infinity beyond the doubles' range.
 */
double KovDoubleFromExtended(TExtended value);

#if defined(__cplusplus)
} /* extern "C" */
#endif

#endif /* KOVRIM_EXTENDED_H */
