// Heap allocations per call of an export, counted by the reference host's allocation counter
// (an import-address-table patch of Kovrim.dll's allocation functions). Negative when this
// build has no counter.
#pragma once

#include <windows.h>

#if __has_include("refhost/alloc_counter.h")
#include "refhost/alloc_counter.h"
#define KOVRIM_BENCH_HAS_ALLOC_COUNTER 1
#endif

namespace bench {

template <class Call>
double AllocationsPerCall(HMODULE kovrim, Call&& call, int calls) {
#if defined(KOVRIM_BENCH_HAS_ALLOC_COUNTER)
  refhost::AllocCounter counter(kovrim);
  if (counter.Patched() == 0) return -1.0;
  counter.Reset();
  for (int i = 0; i < calls; ++i) call();
  const refhost::AllocCounts c = counter.Counts();
  // Allocations only: frees are counted by the counter too, but they are not new blocks.
  const double allocations = static_cast<double>(c.malloc) + c.calloc + c.realloc + c.heapAlloc +
                             c.heapReAlloc + c.localAlloc + c.globalAlloc;
  return allocations / calls;
#else
  (void)kovrim;
  (void)call;
  (void)calls;
  return -1.0;
#endif
}

}  // namespace bench
