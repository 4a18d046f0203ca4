// Reading the fields of the host's packed element record that the calculations use.
#pragma once

#include <cstddef>
#include <cstring>

#include "kovrim.h"

namespace kovrim::sim {

// Parameter `i` of the record, read on its own: copying all ten out at once costs a
// `rep movs` on this target.
inline double ElementParameter(const TElemRec& record, size_t i) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&record) + offsetof(TElemRec, ParVal) +
                          i * sizeof(double),
              sizeof value);
  return value;
}

}  // namespace kovrim::sim
