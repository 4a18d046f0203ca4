// 80-bit x87 extended values as the host stores them: 10 bytes, no padding, any alignment.
#pragma once

#include <cstring>

#include "kovrim.h"

namespace kovrim {

static_assert(sizeof(long double) >= 10, "long double must be the 80-bit x87 type");

inline long double ReadExtended(const TExtended& stored) {
  long double value = 0.0L;  // zeroes the padding of the 12- or 16-byte storage
  std::memcpy(&value, stored.Bytes, 10);
  return value;
}

inline void WriteExtended(TExtended& stored, long double value) {
  std::memcpy(stored.Bytes, &value, 10);
}

inline long double ReadExtended(const TExtendedSlot& slot) {
  long double value = 0.0L;
  std::memcpy(&value, slot.Bytes, 10);
  return value;
}

inline TExtendedSlot MakeExtendedSlot(long double value) {
  TExtendedSlot slot{};
  std::memcpy(slot.Bytes, &value, 10);
  return slot;
}

}  // namespace kovrim
