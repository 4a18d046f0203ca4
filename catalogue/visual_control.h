// The on-screen control of the adjustable kinds (variable resistor and potentiometer): its
// range from the logarithmic law flag, the current setting in percent, and its caption.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/lang_text.h"
#include "host/math_library.h"
#include "host/refusal.h"
#include "kovrim.h"

namespace kovrim {

inline constexpr int32_t kVisualFilled = 3;
inline constexpr int32_t kNoVisual = 0;

// What the set-up needs from the host binding; the caller holds CompoLock throughout.
struct VisualControlHost {
  StrKyvToFloatFn (*lookUpStrKyvToFloat)();
  void (*report)(std::u16string_view text);  // error 2 when the conversion is missing
  TextLookup text;                           // the caption, in the language last stored
};

// Fills `visual` from a copy of the instance. Kinds other than 1 and 2 get no control (0,
// nothing written); a missing StrKyvToFloat is reported as error 2 (0, nothing written). A
// setting that is no number or does not fit in an int32 is refused after the colour, range
// and VisAux have been written. Otherwise every field is written and the result is 3.
Refusal FillVisualControl(const TCompoRec& compo, TVisualRec& visual, const VisualControlHost& host,
                          int32_t& result);

// Nearest integer, a half going to the even neighbour (12.5 -> 12, 13.5 -> 14).
long double RoundHalfToEven(long double value);

}  // namespace kovrim
