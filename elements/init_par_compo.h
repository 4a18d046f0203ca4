// The body of InitParCompo without the Win32 frame: the conversion is looked up and errors
// are reported by the caller's functions, so the whole order of the export runs natively too.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/math_library.h"
#include "host/refusal.h"
#include "kovrim.h"

namespace kovrim {

struct InitParArgs {
  uint16_t index;          // low 16 bits of Index
  uint16_t* elemSlot;
  TCompoRec** compos;
  TElemRec** elems;
  uint16_t* elemCounter;
  uint16_t lang;           // low 16 bits of Lang
  double* values;          // the caller's array by value, or null
  bool valuesGiven;        // low 8 bits of ValuesGiven non-zero
};

struct InitParHost {
  StrKyvToFloatFn convert;                           // null: the math library lacks it
  void (*report)(std::u16string_view text);          // ReportHostError to HostWnd
  uint16_t* langCode;                                // LangCode, written only after the errors
};

// `result` is 1 when the elements were written, 0 after error 5 or 6. A refusal comes back
// with the caller's reference to `values` already given back.
Refusal RunInitParCompo(const InitParArgs& args, const InitParHost& host, uint8_t& result);

}  // namespace kovrim
