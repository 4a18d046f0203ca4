// Host arrays as the host's run-time lays them out: reference count, element count, then the
// elements; the host keeps the address of element 0 in a variable and passes its address.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "kovrim.h"

namespace refhost {

template <class T>
class HostArrayOf {
 public:
  // count 0 gives the empty array: the variable holds null.
  explicit HostArrayOf(int32_t count = 0, uint8_t fill = 0) { Resize(count, fill); }
  HostArrayOf(const HostArrayOf&) = delete;
  HostArrayOf& operator=(const HostArrayOf&) = delete;

  void Resize(int32_t count, uint8_t fill = 0) {
    storage_.assign(sizeof(TKovArrayHeader) + sizeof(T) * static_cast<size_t>(count), fill);
    TKovArrayHeader header{1, count};
    std::memcpy(storage_.data(), &header, sizeof header);
    first_ = count > 0 ? reinterpret_cast<T*>(storage_.data() + sizeof header) : nullptr;
  }

  T** Variable() { return &first_; }  // the form in which exports take an array by reference
  T* First() { return first_; }       // the form by value
  T& operator[](int32_t i) { return first_[i]; }
  int32_t Count() const { return first_ ? reinterpret_cast<const TKovArrayHeader*>(storage_.data())->Count : 0; }
  int32_t RefCount() const { return reinterpret_cast<const TKovArrayHeader*>(storage_.data())->RefCount; }
  // Bytes of the whole block (header and elements), for canary checks.
  const std::vector<uint8_t>& Bytes() const { return storage_; }

 private:
  std::vector<uint8_t> storage_;
  T* first_ = nullptr;
};

// 80-bit values in a host array of stride 10.
inline long double GetExtended(const TExtended& e) {
  long double v = 0.0L;
  std::memcpy(&v, e.Bytes, 10);
  return v;
}
inline void SetExtended(TExtended& e, long double v) { std::memcpy(e.Bytes, &v, 10); }
inline TExtendedSlot ExtendedSlot(long double v) {
  TExtendedSlot s{};
  std::memcpy(s.Bytes, &v, 10);
  return s;
}

// Writes a text into a UTF-16 field of a record (null-terminated when shorter).
template <size_t N>
void SetField(KovUtf16 (&field)[N], const char16_t* text) {
  size_t i = 0;
  for (; i < N && text[i]; ++i) field[i] = text[i];
  if (i < N) field[i] = 0;
}

}  // namespace refhost
