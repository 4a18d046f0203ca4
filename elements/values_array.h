// The array of values of an instance (PTPa): entry 0 the kind, entry i the value of the
// kind's i-th parameter. Either the module's own, decoded from the ParText fields, or the
// caller's, passed by value.
#pragma once

#include <cstdint>

#include "host/host_array.h"
#include "kovrim.h"

namespace kovrim {

inline constexpr int kDecodedValueCount = 1 + KOVRIM_PARTEXT_FIELDS;  // the kind and 20 fields

// The module's own array, laid out as a host array so that it is read through the same
// checked accessor as the caller's. It lives on the stack: released on every way out.
struct DecodedValues {
  TKovArrayHeader header{1, kDecodedValueCount};
  double entries[kDecodedValueCount] = {};

  HostArray<const double> View() const { return HostArray<const double>::ByValue(entries); }
};

// Holds one reference to the caller's array for the call: raised on entry, lowered on every
// way out. Another host thread may hold the same array, so both steps are atomic. A negative
// count marks a constant array (the host's compiler places typed constants in read-only
// memory with count -1): as the host's run-time does, it is left alone.
class ValuesReference {
 public:
  explicit ValuesReference(double* first) : count_(HostArray<double>::ByValue(first).RefCount()) {
    if (count_ && __atomic_load_n(count_, __ATOMIC_SEQ_CST) >= 0)
      __atomic_add_fetch(count_, 1, __ATOMIC_SEQ_CST);
    else
      count_ = nullptr;
  }
  ~ValuesReference() {
    if (count_) __atomic_sub_fetch(count_, 1, __ATOMIC_SEQ_CST);
  }
  ValuesReference(const ValuesReference&) = delete;
  ValuesReference& operator=(const ValuesReference&) = delete;

 private:
  int32_t* count_;
};

}  // namespace kovrim
