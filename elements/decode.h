// Decoding of an instance's twenty ParText fields into its array of values.
#pragma once

#include "elements/values_array.h"
#include "host/math_library.h"
#include "kovrim.h"

namespace kovrim {

// The value of ParText field `field` (0 to 19): the conversion's result rounded to double, NaN as 0.0.
// The conversion gets a copy of the field's 16 characters with a null after them, so a field
// that the host filled to the brim is never read past its end.
double DecodeField(const TCompoRec& instance, int field, StrKyvToFloatFn convert);

// Entry 0 the instance's Kind, entries 1 to 20 the fields 0 to 19, converted in that order
// whatever the kind.
void DecodeInstance(const TCompoRec& instance, StrKyvToFloatFn convert, DecodedValues& out);

}  // namespace kovrim
