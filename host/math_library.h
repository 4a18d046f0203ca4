// The host math library numlib.dll: its two conversions of the host's engineering notation.
// Both are looked up by name in MathLib at every call of an export that needs them, under
// CompoLock; no address is carried from one call to the next.
#pragma once

#include <cstdint>

#include "kovrim.h"

namespace kovrim {

// Value of a null-terminated text; NaN when the text has no value.
using StrKyvToFloatFn = long double(KOVRIM_STDCALL*)(const char16_t* text);
// Rewrites the text in place within `capacity` units; zero when it was read, non-zero when not.
using StrToStrKyvFn = uint8_t(KOVRIM_STDCALL*)(char16_t* text, int32_t capacity);

StrKyvToFloatFn LookUpStrKyvToFloat();
StrToStrKyvFn LookUpStrToStrKyv();

}  // namespace kovrim
