/* 80-bit extended values for a host whose compiler has no such type: under the MSVC ABI a
 * long double is a double, so the host converts the ten bytes of a TExtended itself. */
#ifndef MSVC_HOST_EXTENDED_H
#define MSVC_HOST_EXTENDED_H

#include "kovrim.h"

/* Exact: every double is an extended value. */
TExtended ExtendedFromDouble(double value);
TExtendedSlot ExtendedSlotFromDouble(double value);
/* Rounded to the nearest double (ties to even). */
double DoubleFromExtended(TExtended value);

#endif
