// Heap allocations per call of an export, counted by the reference host's allocation counter
// (an import-address-table patch of Kovrim.dll's allocation functions). Negative when this
// build has no counter.
#pragma once

#include <windows.h>

#include "refhost/alloc_counter.h"

namespace bench {

template <class Call>
double AllocationsPerCall(HMODULE kovrim, Call&& call, int calls) {
  refhost::AllocCounter counter(kovrim);
  if (counter.Patched() == 0) return -1.0;
  counter.Reset();
  for (int i = 0; i < calls; ++i) call();
  const refhost::AllocCounts c = counter.Counts();
  // Allocations only: frees are counted by the counter too, but they are not new blocks.
  const double allocations = static_cast<double>(c.malloc) + c.calloc + c.realloc + c.heapAlloc +
                             c.heapReAlloc + c.localAlloc + c.globalAlloc;
  return allocations / calls;
}

}  // namespace bench
