// 80-bit x87 extended values as the host stores them: 10 bytes, no padding, any alignment.
//
// On x87 targets the value is loaded and stored with one fldt/fstpt on the host's 10 bytes.
// Copying the bytes into a long double first (two 4-byte and one 2-byte store, then a 10-byte
// load) defeats store-to-load forwarding: the load waits until the stores reach the cache,
// a stall paid at every read and write of a simulation step. The asm touches exactly the 10
// bytes; the compiler could otherwise move a long double with 12- or 16-byte copies.
#pragma once

#include <cstring>

#include "kovrim.h"

namespace kovrim {

static_assert(sizeof(long double) >= 10, "long double must be the 80-bit x87 type");

namespace detail {

struct TenBytes {
  unsigned char bytes[10];
};

#if defined(__i386__) || defined(__x86_64__)
inline long double LoadExtended(const unsigned char* bytes) {
  long double value;
  __asm__("fldt %1" : "=t"(value) : "m"(*reinterpret_cast<const TenBytes*>(bytes)));
  return value;
}

inline void StoreExtended(unsigned char* bytes, long double value) {
  // fstpt pops the value it stores: the input is st(0) and the asm clobbers it.
  __asm__("fstpt %0" : "=m"(*reinterpret_cast<TenBytes*>(bytes)) : "t"(value) : "st");
}
#else
inline long double LoadExtended(const unsigned char* bytes) {
  long double value = 0.0L;  // zeroes the padding of the 12- or 16-byte storage
  std::memcpy(&value, bytes, 10);
  return value;
}

inline void StoreExtended(unsigned char* bytes, long double value) {
  std::memcpy(bytes, &value, 10);
}
#endif

}  // namespace detail

inline long double ReadExtended(const TExtended& stored) {
  return detail::LoadExtended(reinterpret_cast<const unsigned char*>(stored.Bytes));
}

inline void WriteExtended(TExtended& stored, long double value) {
  detail::StoreExtended(reinterpret_cast<unsigned char*>(stored.Bytes), value);
}

inline long double ReadExtended(const TExtendedSlot& slot) {
  return detail::LoadExtended(reinterpret_cast<const unsigned char*>(slot.Bytes));
}

}  // namespace kovrim
