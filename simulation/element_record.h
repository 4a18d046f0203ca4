// Reading the fields of the host's packed element record and the entries of the host's value
// arrays that the calculations use.
#pragma once

#include <cstddef>
#include <cstring>

#include "host/extended.h"
#include "host/host_array.h"
#include "host/refusal.h"
#include "kovrim.h"

namespace kovrim::sim {

// Parameter `i` of the record, read on its own: copying all ten out at once costs a
// `rep movs` on this target. Read as the packed record's member, which the compiler loads
// with one unaligned floating-point load: a memcpy into a double became two 32-bit integer
// moves, and a value kept across a call of the math library went to the stack in two
// 4-byte stores and came back in one 8-byte load, which the processor cannot forward from
// them (a stall in every varistor and time-variable step).
inline double ElementParameter(const TElemRec& record, size_t i) { return record.ParVal[i]; }

// The value of an array entry a law reads, or the refusal of its index. Always inlined: out
// of line, the value went back through memory (an 80-bit store and load per read).
template <class Entry>
[[gnu::always_inline]] inline Refusal ReadEntry(const HostArray<Entry>& values, int32_t index,
                                                long double& value) {
  Entry* entry = nullptr;
  KOVRIM_PASS_ON(values.Find(index, entry));
  value = ReadExtended(*entry);
  return kAccepted;
}

}  // namespace kovrim::sim
