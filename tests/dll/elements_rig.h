// A host set up for InitParCompo: a bound plug-in, a report window, a component array, an
// element array whose every byte starts as a canary, the slot and counter variables and a
// caller array of values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

namespace elements_test {

using namespace refhost;

// A canary that differs from byte to byte, so a shifted write shows too.
inline uint8_t Canary(size_t offset) { return static_cast<uint8_t>(0x5A + offset * 7); }

// TElemRec bytes that InitParCompo writes for an element of a matched kind.
inline bool WrittenByteOfElement(size_t b) {
  return b <= 5 || (b >= 8 && b <= 19) || (b >= 24 && b <= 30) || (b >= 36 && b <= 42) ||
         (b >= 44 && b <= 47) || b >= 72;
}

struct Rig {
  Plugin plugin;
  HostWindow window;
  HostArrayOf<TCompoRec> compos;
  HostArrayOf<TElemRec> elems;
  uint16_t slot = 0;
  uint16_t counter = 0;

  explicit Rig(int32_t instances = 1, int32_t slots = 6, bool withConversions = true)
      : compos(instances), elems(slots) {
    if (withConversions) plugin.Bind(window.Handle(), 9);
    else plugin.BindWithoutConversions(window.Handle(), 9);
    for (int32_t i = 0; i < instances; ++i) {
      compos[i].CompoCode = 0x10203040u + static_cast<uint32_t>(i);
      for (auto& field : compos[i].ParText) SetField(field, u"");
    }
    FillCanaries();
  }

  void FillCanaries() {
    auto* bytes = reinterpret_cast<uint8_t*>(elems.First());
    for (size_t k = 0; k < sizeof(TElemRec) * static_cast<size_t>(elems.Count()); ++k)
      bytes[k] = Canary(k);
  }
  const uint8_t* ElemBytes(int32_t slotIndex) {
    return reinterpret_cast<const uint8_t*>(&elems[slotIndex]);
  }
  // Whether byte b of element `slotIndex` still holds its canary.
  bool Untouched(int32_t slotIndex, size_t b) {
    return ElemBytes(slotIndex)[b] == Canary(sizeof(TElemRec) * static_cast<size_t>(slotIndex) + b);
  }
  // A text of ASCII digits and signs as a ParText field.
  static void SetAsciiField(KovUtf16 (&field)[KOVRIM_PARTEXT_CHARS], const std::string& text) {
    const std::u16string wide(text.begin(), text.end());
    SetField(field, wide.c_str());
  }
  bool SlotUntouched(int32_t slotIndex) {
    for (size_t b = 0; b < sizeof(TElemRec); ++b)
      if (!Untouched(slotIndex, b)) return false;
    return true;
  }
  // The host's bytes of a written element (and bytes 6-7, which nothing writes) keep their canary.
  void ExpectHostBytesKept(int32_t slotIndex) {
    for (size_t b = 0; b < sizeof(TElemRec); ++b)
      if (!WrittenByteOfElement(b)) {
        EXPECT_TRUE(Untouched(slotIndex, b)) << "slot " << slotIndex << " byte " << b;
      }
  }

  // Calls InitParCompo; the result, or the refusal's code in `refusal`.
  uint8_t Init(uint32_t index, double* values = nullptr, uint32_t valuesGiven = 0,
               uint32_t* refusal = nullptr) {
    uint8_t result = 0xEE;
    auto init = plugin.Api().InitParCompo;
    const uint32_t code = Refused([&] {
      result = init(0xDEAD0001u, index, &slot, compos.Variable(), elems.Variable(), 0xDEAD0006u,
                    &counter, 0xDEAD0008u, 9, values, valuesGiven);
    });
    if (refusal) {
      *refusal = code;
    } else {
      EXPECT_EQ(code, 0u) << "unexpected refusal";
    }
    return result;
  }
};

// A caller array of values in the host's layout.
inline void FillValues(HostArrayOf<double>& values, std::initializer_list<double> entries) {
  values.Resize(static_cast<int32_t>(entries.size()));
  int32_t i = 0;
  for (double v : entries) values[i++] = v;
}

}  // namespace elements_test
