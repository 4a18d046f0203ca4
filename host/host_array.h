// Checked access to the host's dynamic arrays: a variable holding the address of element 0
// (null when empty), with the signed 32-bit count in the 4 bytes before element 0 and the
// host run-time's reference count in the 4 bytes before that.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/refusal.h"

namespace kovrim {

template <class T>
class HostArray {
 public:
  // An array passed by reference: the address of the host's array variable.
  static HostArray ByReference(T* const* variable) {
    return HostArray(variable ? *variable : nullptr);
  }
  // An array passed by value: the address of element 0 itself, or null.
  static HostArray ByValue(T* first) { return HostArray(first); }

  int32_t Count() const {
    if (!first_) return 0;
    int32_t count;
    std::memcpy(&count, reinterpret_cast<const char*>(first_) - 4, sizeof count);
    return count;
  }

  // An index of any integer type: one unsigned comparison of at least its own width (the
  // checks run several times per simulation step). A negative index, taken as unsigned of that
  // width, is at least 2^31, above every count, so it needs no test of its own; a negative
  // count holds nothing.
  template <class Index>
  bool Contains(Index index) const {
    static_assert(std::is_integral_v<Index>, "an index is an integer");
    if (!first_) return false;
    const int32_t count = Count();
    using Unsigned = std::conditional_t<(sizeof(Index) <= sizeof(uint32_t)), uint32_t, uint64_t>;
    return static_cast<Unsigned>(index) < static_cast<Unsigned>(count < 0 ? 0 : count);
  }

  // Element `index`, or null for an empty array, a negative index or one at or beyond the
  // count, which the caller refuses with a range error.
  template <class Index>
  T* At(Index index) const { return Contains(index) ? first_ + index : nullptr; }
  // The same, with the refusal: `element` is set only when the index is inside.
  template <class Index>
  Refusal Find(Index index, T*& element) const {
    T* found = At(index);
    if (!found) return RefuseRange();
    element = found;
    return kAccepted;
  }

  T* First() const { return first_; }

  // The host run-time's reference count, 8 bytes before element 0 (only for arrays by value).
  int32_t* RefCount() const {
    if (!first_) return nullptr;
    auto* header = const_cast<char*>(reinterpret_cast<const char*>(first_)) - 8;
    return reinterpret_cast<int32_t*>(header);
  }

 private:
  explicit HostArray(T* first) : first_(first) {}
  T* first_;
};

}  // namespace kovrim
